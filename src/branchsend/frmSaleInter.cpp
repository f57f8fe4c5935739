/*
 * Builds and runs the entry window for goods sent to a branch (mode_ 2) or returned from one
 * (mode_ 3). The constructor creates the line helper lines_, BuildLayout makes and wires the
 * controls, and Form_Load then sets the starting state, an order that matters because each step
 * uses what the one before made. Showing or reactivating the window runs Form_Activate, which
 * proposes a document number. The branch is held in branchId_, set from the list or from a typed
 * number. The totals are worked out again from the cells of Grid1 whenever a discount or extra
 * cost changes.
 */
#include "branchsend/frmSaleInter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <span>

#include "branchsend/InterRoutines.h"
#include "core/ConnectionScope.h"
#include "core/ConnectionTrouble.h"
#include "core/DocumentLines.h"
#include "core/ErrorReport.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "database/Dialect.h"
#include "platform/WindowFit.h"
#include "core/mduShellCommand.h"
#include "core/WindowTeardown.h"
#include "platform/Controls.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"

using namespace MainModule;
using branchsend::FormatAmountBox;
using branchsend::Plain;
using branchsend::Value;

namespace {

// The columns are read by position, ID first and Name second, and ApplyBranchRow relies on the ID
// being in column 0 of the list. The TypeNo = 2 condition also stands in txtSearch_Validate, so
// that a typed number finds the same branches as the list.
const QString kBranchQuery =
    QStringLiteral("SELECT COALESCE(ID, 0), COALESCE(Name, '') FROM tblCenterBranches WHERE TypeNo = 2 ORDER BY ") +
    db::Dialect::NullsLowest(QStringLiteral("Name"));
const QString kWarning = QStringLiteral("اخطار!");

// Lets pending paints and input through. Other handlers may run inside it, so state must be
// consistent before it is called.
void Yield() { QCoreApplication::processEvents(); }

QLineEdit* NewBox(QWidget* parent, const char* name, bool readOnly = false) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QLatin1String(name));
  box->setReadOnly(readOnly);
  return box;
}

using platform::NewLabel;

// The object name is set to the member's name, as in NewBox, so that a control can be found by
// name.
QPushButton* NewButton(QWidget* parent, const QString& text, const char* name) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

}  // namespace

frmSaleInter::frmSaleInter(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmSaleInter"));
  setWindowTitle(QStringLiteral("فرم ارسال"));
  // Made before BuildLayout, which calls lines_->Build. The numbers are grid columns; the last of
  // them, 6, is the one LinesTotal adds up, so the two must change together.
  lines_ = new DocumentLines::Body(this, barcode_, {1, 2, 3, 4, 5, -1, -1, 6}, {});
  lines_->connectionBox = true;
  lines_->amounts.rule = DocumentLines::LineRule::Plain;
  BuildLayout();
  platform::ScrollContent(this);
  // The window takes the main window's inner area, so its lines take the height left.
  platform::FillMdiAreaAtEachShowing(this);
  Form_Load();
}

frmSaleInter::~frmSaleInter() {
  // Done first, while this object is still whole: the child controls are deleted only by the
  // QWidget destructor, after the members of this class are gone.
  WindowTeardown::DetachControls(this);
  // The global would otherwise keep pointing at a destroyed window.
  if (gActiveForm == this) gActiveForm = nullptr;
}

// Lays the window out from top to bottom in a grid seven columns wide, with row as the running
// position, so a new row needs its own ++row. Key filters and signals come last, when the controls
// they refer to exist.
void frmSaleInter::BuildLayout() {
  auto* grid = new QGridLayout(this);
  grid->setVerticalSpacing(3);  // the window fits the inner area of a 1024×768 screen
  int row = 0;
  txtNo = NewBox(this, "txtNo");
  txtDate1 = new platform::MaskedBox(this, "txtDate1", QStringLiteral("9999/99/99;_"));
  rdoType[0] = new QRadioButton(QStringLiteral("ارسال"), this);
  rdoType[1] = new QRadioButton(QStringLiteral("مرجوعي "), this);
  rdoType[0]->setObjectName(QStringLiteral("rdoType0"));
  rdoType[1]->setObjectName(QStringLiteral("rdoType1"));
  Label13 = NewLabel(this, QStringLiteral(":شماره فاکتور مرجوعي خريد"), "Label13");
  txtReturnBNo = NewBox(this, "txtReturnBNo");
  lblReturn = NewLabel(this, QStringLiteral("مرجوعي"), "lblReturn");
  Label13->setBuddy(txtReturnBNo);
  // The number, the date, the kind and, for a return, the returned purchase's number on
  // one row; the branch and the price the goods go with on the next, so a return fits
  // the inner area of a 1024×768 screen beside the explorer bar as a send does.
  auto* headRow = new QHBoxLayout;
  for (QWidget* widget : std::initializer_list<QWidget*>{NewLabel(this, QStringLiteral(": شماره فاكتور")), txtNo,
                                                         NewLabel(this, QStringLiteral(": تاريخ")), txtDate1,
                                                         NewLabel(this, QStringLiteral(" :نوع فاكتور")), rdoType[0],
                                                         rdoType[1], Label13, txtReturnBNo, lblReturn})
    headRow->addWidget(widget);
  headRow->addStretch(1);
  grid->addLayout(headRow, row, 0, 1, 7);
  ++row;
  txtSearch = NewBox(this, "txtSearch");
  cmdCombo = NewButton(this, QStringLiteral("▼"), "cmdCombo");
  txtCustomerName = NewBox(this, "txtCustomerName", true);
  cmdNewCustomer = NewButton(this, QStringLiteral("+"), "cmdNewCustomer");
  frmFeeType = new QGroupBox(QStringLiteral("ارسال با قيمت"), this);
  frmFeeType->setObjectName(QStringLiteral("frmFeeType"));
  auto* feeLayout = new QHBoxLayout(frmFeeType);
  feeLayout->setContentsMargins(6, 0, 6, 0);
  const QString feeCaptions[3] = {QStringLiteral("خريد"), QStringLiteral("فروش روز"), QStringLiteral("فروش در تاريخ")};
  for (int i = 0; i < 3; ++i) {
    rdoFee[i] = new QRadioButton(feeCaptions[i], frmFeeType);
    rdoFee[i]->setObjectName(QStringLiteral("rdoFee%1").arg(i));
    feeLayout->addWidget(rdoFee[i]);
  }
  // The three price choices have frmFeeType as their parent and so exclude only one another. The
  // first is the choice a new window starts with.
  rdoFee[0]->setChecked(true);
  auto* branchRow = new QHBoxLayout;
  for (QPushButton* button : {cmdCombo, cmdNewCustomer}) button->setFixedWidth(36);
  QLabel* branchCaption = NewLabel(this, QStringLiteral("شعبه:"));
  branchCaption->setBuddy(txtSearch);
  QLabel* nameCaption = NewLabel(this, QStringLiteral(": نام شعبه"));
  nameCaption->setBuddy(txtCustomerName);
  for (QWidget* widget : std::initializer_list<QWidget*>{branchCaption, txtSearch, cmdCombo, nameCaption,
                                                         txtCustomerName, cmdNewCustomer})
    branchRow->addWidget(widget);
  branchRow->addStretch(1);
  branchRow->addWidget(frmFeeType);
  grid->addLayout(branchRow, row, 0, 1, 7);
  ++row;
  Grid2 = new platform::Grid(this);
  Grid2->setObjectName(QStringLiteral("Grid2"));
  Grid2->SetFixedCols(0);
  // Works as a drop-down list: cmdCombo_Click shows and hides it, and a click on a row hides it
  // after taking the branch.
  Grid2->hide();
  grid->addWidget(Grid2, row, 1, 1, 4);
  ++row;
  lblUser = NewLabel(this, QStringLiteral("فروشنده"), "lblUser");
  cmbUser = new QComboBox(this);
  cmbUser->setObjectName(QStringLiteral("cmbUser"));
  rdoSalesType[0] = new QRadioButton(QStringLiteral("فروش معمولي"), this);
  rdoSalesType[1] = new QRadioButton(QStringLiteral("فروش عمده"), this);
  rdoSalesType[0]->setObjectName(QStringLiteral("rdoSalesType0"));
  rdoSalesType[1]->setObjectName(QStringLiteral("rdoSalesType1"));
  // The kind and the price source are two choices: each pair excludes only its own.
  for (QRadioButton* const* pair : {rdoType, rdoSalesType}) {
    // The four buttons share the window as parent, and Qt makes radio buttons with one parent
    // exclude each other; without the groups, choosing a sales type would clear the send or return
    // choice.
    auto* choice = new QButtonGroup(this);
    choice->addButton(pair[0]);
    choice->addButton(pair[1]);
  }
  grid->addWidget(lblUser, row, 0);
  grid->addWidget(cmbUser, row, 1);
  grid->addWidget(rdoSalesType[0], row, 2);
  grid->addWidget(rdoSalesType[1], row, 3);
  ++row;
  DocumentLines::EntryNames names;
  // These belong to entry boxes this window does not have; the Build call below passes no pointer
  // for them either.
  names.unit = names.discountPercent = names.discountFee = names.afterDiscount = names.taxPercent = names.taxFee =
      names.withTax = names.sellPrice = nullptr;
  names.goodList = "btnGoodSearch";
  names.ok = "cmdOK";
  // Fills the member pointers whose addresses it is given. The lines after it use txtBarcode,
  // Grid1 and the others at once, so nothing may touch them earlier.
  lines_->Build({.barcode = &txtBarcode, .name = &txtName, .stock = &txtSTOCK, .qty = &txtQTY, .fee = &txtFEE,
                 .price = &txtPRICE, .goodList = &btnGoodSearch, .ok = &cmdOK, .del = &cmdDel, .grid = &Grid1},
                names);
  btnGoodSearch->setToolTip(QStringLiteral("Ctrl + 8"));
  cmdDel->setToolTip(QStringLiteral("حذف رديف Ctrl+D"));
  for (QLineEdit* box : {txtName, txtPRICE, txtSTOCK}) box->setReadOnly(true);
  txtQTY->setMaxLength(9);
  // The order in which Tab visits the entry controls is stated here because it differs from the
  // order on the screen, where cmdOK and cmdDel stand beside the name.
  platform::TabChain({txtBarcode, btnGoodSearch, txtName, txtQTY, txtFEE, txtPRICE, txtSTOCK, cmdOK, cmdDel, Grid1});
  // The line being entered on two rows, the good and then its amounts, so the window
  // keeps to the width of the other document windows.
  const std::pair<QString, QWidget*> good[] = {
      {QStringLiteral(": كد كالا"), txtBarcode}, {{}, btnGoodSearch}, {QStringLiteral(": شرح"), txtName}};
  const std::pair<QString, QWidget*> amounts[] = {
      {QStringLiteral(": تعداد"), txtQTY}, {QStringLiteral(": قيمت واحد"), txtFEE},
      {QStringLiteral(": مبلغ كل"), txtPRICE}, {QStringLiteral(": تعداد موجود در انبار"), txtSTOCK}};
  // Spans let one loop body handle both arrays, although they have three and four entries.
  for (const auto& line : {std::span<const std::pair<QString, QWidget*>>(good),
                           std::span<const std::pair<QString, QWidget*>>(amounts)}) {
    auto* entryRow = new QHBoxLayout;
    for (const auto& [caption, widget] : line) {
      // An empty caption marks a control that explains itself, here the search button beside the
      // barcode.
      if (!caption.isEmpty()) {
        QLabel* label = NewLabel(this, caption);
        label->setBuddy(widget);
        entryRow->addWidget(label);
      }
      // Only the name box stretches, so it takes the spare width of the first row while the others
      // keep their size.
      entryRow->addWidget(widget, widget == txtName ? 1 : 0);
    }
    // The span's start address tells the first array from the second.
    if (line.data() == good) {
      // Beside the good, so the amounts' row fits the inner area of a 1024×768 screen.
      entryRow->addWidget(cmdOK);
      entryRow->addWidget(cmdDel);
    } else {
      entryRow->addStretch(1);
    }
    grid->addLayout(entryRow, row, 0, 1, 7);
    ++row;
  }
  Grid1->SetMinimumRows(3);
  grid->addWidget(Grid1, row, 0, 1, 7);
  grid->setRowStretch(row, 1);  // the lines take the height that is left
  ++row;
  lblQty = NewLabel(this, {}, "lblQty");
  txtSum = NewBox(this, "txtSum", true);
  Check1 = new QCheckBox(QStringLiteral(" تخفيف : "), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  // Starts read-only to match the unticked Check1; Check1_Click swaps which of the two discount
  // boxes can be typed in.
  txtDiscountPercent = NewBox(this, "txtDiscountPercent", true);
  txtDiscount = NewBox(this, "txtDiscount");
  txtOther = NewBox(this, "txtOther");
  txtSumReceived = NewBox(this, "txtSumReceived");
  Label15 = NewLabel(this, QStringLiteral(": مبلغ دريافت شده "), "Label15");
  auto* quantity = new QHBoxLayout;
  quantity->addWidget(NewLabel(this, QStringLiteral(": جمع تعداد")));
  quantity->addWidget(lblQty, 1);
  lblQty->setToolTip(QStringLiteral("جمع تعداد"));
  grid->addLayout(quantity, row, 0);
  grid->addWidget(NewLabel(this, QStringLiteral(": قيمت كل")), row, 1);
  grid->addWidget(txtSum, row, 2);
  grid->addWidget(Check1, row, 3);
  grid->addWidget(txtDiscountPercent, row, 4);
  grid->addWidget(NewLabel(this, QStringLiteral("%")), row, 5);
  ++row;
  grid->addWidget(NewLabel(this, QStringLiteral(": تخفيف")), row, 0);
  grid->addWidget(txtDiscount, row, 1);
  grid->addWidget(NewLabel(this, QStringLiteral(": هزينه هاي جانبي")), row, 2);
  grid->addWidget(txtOther, row, 3);
  grid->addWidget(Label15, row, 4);
  grid->addWidget(txtSumReceived, row, 5);
  ++row;
  txtNote = new QPlainTextEdit(this);
  txtNote->setObjectName(QStringLiteral("txtNote"));
  txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Room for two lines of text plus the frame and 8 pixels: with a line spacing of 16 and a frame
  // of 1 that is 32 + 2 + 8 = 42. Longer notes scroll.
  txtNote->setMaximumHeight(txtNote->fontMetrics().lineSpacing() * 2 + 2 * txtNote->frameWidth() + 8);
  grid->addWidget(NewLabel(this, QStringLiteral(" :توضيحات")), row, 0);
  grid->addWidget(txtNote, row, 1, 1, 6);
  ++row;
  lblPrevFactor = NewLabel(this, {}, "lblPrevFactor");
  lblPrevPrice = NewLabel(this, {}, "lblPrevPrice");
  lblDailyPrice = NewLabel(this, {}, "lblDailyPrice");
  lblDailyReceivedPrice = NewLabel(this, {}, "lblDailyReceivedPrice");
  lblDailyPrice->hide();
  lblDailyReceivedPrice->hide();
  grid->addWidget(NewLabel(this, QStringLiteral(": شماره فاكتور قبلي ")), row, 0);
  grid->addWidget(lblPrevFactor, row, 1);
  grid->addWidget(NewLabel(this, QStringLiteral(" : مبلغ فاكتور قبلي")), row, 2);
  grid->addWidget(lblPrevPrice, row, 3);
  grid->addWidget(lblDailyPrice, row, 4);
  grid->addWidget(lblDailyReceivedPrice, row, 5);
  ++row;
  lblWait = NewLabel(this, QStringLiteral("... لطفا منتظر بمانيد "), "lblWait");
  lblWait->hide();
  cmdSave = NewButton(this, QStringLiteral(" Ctrl+Enter  ثبت فاكتور"), "cmdSave");
  cmdExit = NewButton(this, QStringLiteral("انصراف"), "cmdExit");
  btnRePrint = NewButton(this, QStringLiteral("چاپ مجدد"), "btnRePrint");
  btnPrintBarcode = NewButton(this, QStringLiteral("چاپ بارکد"), "btnPrintBarcode");
  btnImportData = NewButton(this, QStringLiteral("..."), "btnImportData");
  btnImportData->setToolTip(QStringLiteral("کپي اقلام از سند ديگر"));
  auto* buttons = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(lblWait), static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(btnRePrint),
                     static_cast<QWidget*>(btnPrintBarcode), static_cast<QWidget*>(btnImportData),
                     static_cast<QWidget*>(cmdExit)})
    buttons->addWidget(w);
  grid->addLayout(buttons, row, 0, 1, 7);

  // Key filters.
  using KF = KeyFilter;
  KF::Attach(txtBarcode, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::EnglishKeyboard);
  KF::Attach(txtName, FieldKind::ReadOnly);
  KF::Attach(txtQTY, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  KF::Attach(txtFEE, FieldKind::Text);
  KF::Attach(txtPRICE, FieldKind::ReadOnly, FieldOption::SelectAllOnFocus);
  KF::Attach(txtSTOCK, FieldKind::ReadOnly, FieldOption::SelectAllOnFocus);
  KF::Attach(txtNo, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  KF::Attach(txtSearch, FieldKind::Text);
  KF::Attach(txtDiscountPercent, FieldKind::Numeric);
  // These boxes are regrouped with thousands separators on leaving, so the totals read their text
  // through Value instead of converting it directly.
  for (QLineEdit* box : {txtDiscount, txtOther, txtSumReceived})
    KF::Attach(box, FieldKind::Numeric, FieldOption::ThousandsOnLeave);
  txtBarcode->installEventFilter(this);
  txtQTY->installEventFilter(this);
  txtSearch->installEventFilter(this);
  Grid1->installEventFilter(this);
  Grid2->installEventFilter(this);
  for (QWidget* w : std::initializer_list<QWidget*>{txtBarcode, txtQTY, txtFEE, txtPRICE, txtSTOCK, txtNo, txtNote,
                                                    txtDiscount, txtDiscountPercent, txtOther, txtSumReceived, cmbUser,
                                                    rdoType[0], rdoType[1], Grid1}) {
    // Marks the controls whose keys belong to the window as a whole. The boxes watched only for
    // their own keys, such as txtSearch and Grid2, do not carry the mark.
    w->setProperty("dovrinFormKeys", true);
    // Some of these were already given the filter above. Qt does not add the same filter twice but
    // moves it to the front, so an event still reaches the window's filter once, and before
    // filters installed earlier on that control.
    w->installEventFilter(this);
  }
  for (QRadioButton* option : rdoSalesType) option->installEventFilter(this);

  // Events.
  connect(cmdCombo, &QPushButton::clicked, this, [this] { cmdCombo_Click(); });
  // Moving through the list with the keys applies each branch at once and leaves the list open;
  // only a click, handled below, also closes it.
  connect(Grid2, &platform::Grid::RowColChange, this, [this] { ApplyBranchRow(); });
  connect(Grid2, &QTableWidget::cellClicked, this, [this] {
    ApplyBranchRow();
    Grid2->hide();
  });
  // editingFinished comes on Enter and on leaving the box, not on setText, so a number written by
  // ApplyBranchRow does not by itself start a search.
  connect(txtSearch, &QLineEdit::editingFinished, this, [this] { txtSearch_Validate(); });
  connect(cmdNewCustomer, &QPushButton::clicked, this, [this] { cmdNewCustomer_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
  connect(btnGoodSearch, &QPushButton::clicked, this, [this] { btnGoodSearch_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
  connect(Grid1, &platform::Grid::RowColChange, this, [this] { EditRowRoutine(); });
  connect(Grid1, &QTableWidget::cellClicked, this, [this] {
    EditRowRoutine();
    // Rows() counts the heading row, so more than 2 means at least two rows below it.
    if (Grid1->Row() >= 1 && Grid1->Rows() > 2) btnGoodSearch->setEnabled(false);
  });
  connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this] {
    txtQTY->setFocus(Qt::OtherFocusReason);
    txtQTY->selectAll();
  });
  // The amount of the line being entered is worked out when the quantity or unit price is
  // finished, not at each key.
  const auto reprice = [this] { lines_->amounts.Recompute(); };
  connect(txtQTY, &QLineEdit::editingFinished, this, reprice);
  connect(txtFEE, &QLineEdit::editingFinished, this, reprice);
  connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
  // textEdited reports typing only. The totals write into txtDiscount with setText, which does not
  // emit it, so calculating cannot set itself off again.
  connect(txtDiscount, &QLineEdit::textEdited, this, [this] {
    if (!Check1->isChecked()) {
      Yield();
      CalculateSum();
    }
  });
  connect(txtDiscount, &QLineEdit::editingFinished, this, [this] {
    Yield();
    CalculateSum();
  });
  connect(txtDiscountPercent, &QLineEdit::textEdited, this, [this] {
    // Must run before CalculateSum, which subtracts whatever txtDiscount then holds.
    ComputePercentDiscount();
    Yield();
    CalculateSum();
  });
  connect(txtOther, &QLineEdit::textEdited, this, [this] {
    Yield();
    CalculateSum();
  });
  connect(rdoType[0], &QRadioButton::clicked, this, [this] { rdoType_Click(0); });
  connect(rdoType[1], &QRadioButton::clicked, this, [this] { rdoType_Click(1); });
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  connect(btnRePrint, &QPushButton::clicked, this, [this] { btnRePrint_Click(); });
  connect(btnPrintBarcode, &QPushButton::clicked, this, [this] { btnPrintBarcode_Click(); });
  connect(btnImportData, &QPushButton::clicked, this, [this] { btnImportData_Click(); });
}

// Puts the window into its starting state: a send dated today, no branch, no document. The lists
// are filled before the current user is looked up in one of them, and loaded_ is set only near the
// end, so changeEvent does not activate a window whose loading broke off.
void frmSaleInter::Form_Load() {
  try {
    rdoSalesType[0]->hide();
    rdoSalesType[1]->hide();
    Label13->hide();
    txtReturnBNo->hide();
    searchCancel_ = false;
    move(10, 10);
    editRow_ = 0;
    entryRow_ = 0;
    barcode_.clear();
    weightText_.clear();
    branchId_ = 0;
    docCode_ = 0;
    lblQty->clear();
    txtDate1->setText(gToday);
    // 2 is a send and 3 a return, as the titles in Form_Activate show; set before NewFactor so
    // that it starts from a send.
    mode_ = 2;
    setStyleSheet(QStringLiteral("frmSaleInter { background-color: rgb(239, 235, 222); }"));
    // A QWidget subclass paints a style sheet background only with this attribute. The class name
    // in the selector keeps the colour off the child controls.
    setAttribute(Qt::WA_StyledBackground);
    FillBranchList();
    FillComboUser();
    // If the current user is not in the list, for instance because the account is not active, the
    // loop changes nothing and the selection stays where filling left it.
    for (int i = 0; i < cmbUser->count(); ++i)
      if (cmbUser->itemData(i).toInt() == gUserID) {
        cmbUser->setCurrentIndex(i);
        break;
      }
    // The salesperson can be changed only when gChangeSaler is 2. Otherwise the box is hidden but
    // still holds the user chosen above.
    lblUser->setVisible(gChangeSaler == 2);
    cmbUser->setVisible(gChangeSaler == 2);
    NewFactor();
    loaded_ = true;
    // The first box of the tab order.
    txtBarcode->setFocus(Qt::OtherFocusReason);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("Form_Load"));
  }
  // Held saves are settled whatever an earlier step met.
  saveKey_.SettleKept(this);
}

// Reads the whole result before binding it, so a query that fails midway leaves the earlier list
// in the grid.
void frmSaleInter::FillBranchList() {
  RunOnConnection([&] {
    auto rows = gConnection->Execute(kBranchQuery);
    QVector<QVector<QVariant>> data;
    for (; !rows->Eof(); rows->MoveNext()) data.append({rows->Fields(0).Value(), rows->Fields(1).Value()});
    Grid2->BindRows({QStringLiteral("ID"), QStringLiteral("Name")}, data);
    Yield();
  });
}

void frmSaleInter::FillComboUser() {
  RunOnConnection([&] {
    // Only users who may still sign in are offered as salespeople.
    auto rows = gConnection->Execute(QStringLiteral(
        "SELECT ID, COALESCE(UserName, '') AS UserName FROM Users WHERE COALESCE(Active, 0) <> 0 ORDER BY ID"));
    // Cleared only after the query has succeeded, so an error does not empty the box. The user's
    // ID goes in as item data, which Form_Load compares with gUserID.
    cmbUser->clear();
    for (; !rows->Eof(); rows->MoveNext())
      cmbUser->addItem(rows->Text(QStringLiteral("UserName")), rows->Int(QStringLiteral("ID")));
  });
}

// Runs at each showing and when the window becomes the active form again. The number box is
// overwritten with a fresh proposal for the current mode_, a copy of which stays in
// proposedDocNo_, and the name of the good is read again for the barcode in the box.
void frmSaleInter::Form_Activate() {
  const QString next = GetNewDocNo(mode_);
  txtNo->setText(next);
  proposedDocNo_ = next;
  if (mode_ == 2) setWindowTitle(QStringLiteral("ارسال به شعب"));
  else if (mode_ == 3) setWindowTitle(QStringLiteral("مرجوعي از شعب"));
  barcode_ = txtBarcode->text().trimmed();
  txtName->setText(GetName(barcode_));
  gActiveForm = this;
}

void frmSaleInter::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Form_Activate();
}

void frmSaleInter::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Activation also changes when a message box over the window closes. As long as gActiveForm is
  // still this window, nothing happens then and the number in txtNo is kept. For a child widget
  // isActiveWindow speaks of its top-level window, so it does not say on its own that this form is
  // the current one.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && gActiveForm != this && loaded_) Form_Activate();
}

// The branches are read again at each press, so one added meanwhile appears. If reading fails, the
// error is shown and the list still opens or closes with the rows it had.
void frmSaleInter::cmdCombo_Click() {
  try {
    FillBranchList();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("cmdCombo_Click"));
  }
  Grid2->setVisible(!Grid2->isVisible());
  txtSearch->setFocus(Qt::OtherFocusReason);
}

void frmSaleInter::ApplyBranchRow() {
  // Row 0 is the heading: a grid with one row has no branches, and a current row below 1 is not a
  // branch.
  if (Grid2->Rows() <= 1 || Grid2->Row() < 1) return;
  try {
    // The box is filled first because the ID is then taken from its text; GetBranchName in turn
    // needs branchId_ to be set.
    txtSearch->setText(Grid2->TextMatrix(Grid2->Row(), 0).trimmed());
    branchId_ = static_cast<qint32>(Value(txtSearch->text()));
    GetBranchName();
  } catch (const platform::RuntimeError&) {
    // A row that cannot be applied leaves the branch as it was.
  }
}

void frmSaleInter::GetBranchName() {
  lines_->Run(QStringLiteral("GetBranchName"), [&](db::Connection& connection) {
    const QVariant name =
        connection.Scalar(QStringLiteral("SELECT COALESCE(Name, '') FROM tblCenterBranches WHERE ID = ?"), {branchId_});
    // An invalid result means that no branch has this ID, and the name box is then emptied.
    txtCustomerName->setText(name.isValid() ? name.toString().trimmed() : QString());
  });
}

// Settles a typed branch number. Typing 12 looks for branch 12: if it exists, branchId_ becomes 12
// and its name is shown; if not, branchId_ becomes 0 and the name is cleared. An emptied box also
// gives 0. Throughout, 0 means that no branch is chosen, and the name box must then be empty.
void frmSaleInter::txtSearch_Validate() {
  if (branchId_ == 0) txtCustomerName->clear();
  const double typed = Value(txtSearch->text());
  if (typed != 0) {
    // When the query could not be run the method stops here and leaves branchId_ as it was, since
    // the typed number was neither confirmed nor refused.
    if (!lines_->Run(QStringLiteral("txtSearch_Validate"), [&](db::Connection& connection) {
          auto rows = connection.Execute(
              QStringLiteral("SELECT COALESCE(ID, 0) AS ID, COALESCE(Name, '') AS Name FROM tblCenterBranches "
                             "WHERE TypeNo = 2 AND ID = ?"),
              {typed});
          if (rows->Eof()) {
            branchId_ = 0;
            txtCustomerName->clear();
          } else {
            branchId_ = rows->Int(QStringLiteral("ID"));
            txtCustomerName->setText(rows->Text(QStringLiteral("Name")).trimmed());
          }
        }))
      return;
  }
  // Leaving the box.
  if (txtSearch->text().trimmed().isEmpty()) branchId_ = 0;
  if (branchId_ == 0) txtCustomerName->clear();
}

// Opens the branch maintenance elsewhere and does not read the list again; the next press of
// cmdCombo does that.
void frmSaleInter::cmdNewCustomer_Click() { mduShellCommand::StartDovrinAcc(QStringLiteral("mnuCenterBranches")); }

void frmSaleInter::cmdExit_Click() { close(); }

void frmSaleInter::rdoSalesType_GotFocus() {
  // Text in column 2 of the first line shows that goods have been entered. The row count is tested
  // first, so the cell is read only if that row exists. The focus then goes back to the barcode,
  // because the sales type has to be settled before the goods are chosen.
  if (Grid1->Rows() > 1 && !Grid1->TextMatrix(1, 2).isEmpty()) {
    MessageBox::MsgBox(QStringLiteral("ابتدا بايد نحوه فروش تعيين گردد سپس كالاها انتخاب گردند. ") + u'\n' +
                           QStringLiteral("براي تعيين نحوه فروش كالاهاي اضافه شده به ليست را حذف و مجددا كالاها را انتخاب نماييد"),
                       MessageBox::vbInformation, kWarning);
    txtBarcode->setFocus(Qt::OtherFocusReason);
  }
}

void frmSaleInter::ReportError(const platform::RuntimeError& error, const QString& routine) { lines_->Report(error, routine); }

// Totals.

double frmSaleInter::LinesTotal() const {
  double total = 0;
  for (int row = 1; row < Grid1->Rows(); ++row) total += Value(Grid1->TextMatrix(row, 6));
  return total;
}

// Turns the percentage into an amount: 10 percent of lines worth 250000 puts 25000 into
// txtDiscount. A percentage of 0 leaves the box empty, because it is cleared before the test.
void frmSaleInter::ComputePercentDiscount() {
  txtDiscount->clear();
  const double percent = Value(txtDiscountPercent->text());
  if (percent == 0) return;
  txtDiscount->setText(Plain(percent * LinesTotal() / 100.0));
  FormatAmountBox(txtDiscount);
}

// Lines less discount plus extra costs: 250000 - 25000 + 5000 gives 230000. A total that is not
// negative gets a blank in the place of the minus sign before the box is formatted.
void frmSaleInter::SumInto(QLineEdit* box) {
  const double total = LinesTotal() - Value(txtDiscount->text()) + Value(txtOther->text());
  box->setText(total < 0 ? Plain(total) : u' ' + Plain(total));
  FormatAmountBox(box);
}

void frmSaleInter::CalculateSumWithoutReceivedPrice() {
  // With a percentage discount the amount depends on the lines, so it is worked out again before
  // the total uses it; a discount typed by hand stays as it is.
  if (Check1->isChecked()) ComputePercentDiscount();
  SumInto(txtSum);
}

// Writes the same total to the sum and to the received amount, so an amount typed in
// txtSumReceived is replaced. Where that amount must stay, CalculateSumWithoutReceivedPrice is the
// one to call.
void frmSaleInter::CalculateSum() {
  CalculateSumWithoutReceivedPrice();
  SumInto(txtSumReceived);
}

// Switches between a discount typed as an amount and one worked out from a percentage; just one of
// the two boxes can be edited at a time. Unticking empties both, so a computed discount does not
// stay behind as if it had been typed.
void frmSaleInter::Check1_Click() {
  if (!Check1->isChecked()) {
    txtDiscount->clear();
    txtDiscountPercent->clear();
    txtDiscountPercent->setReadOnly(true);
    txtDiscount->setReadOnly(false);
  } else {
    txtDiscountPercent->setReadOnly(false);
    txtDiscount->setReadOnly(true);
    ComputePercentDiscount();
    txtDiscountPercent->setFocus(Qt::OtherFocusReason);
    // Selects the first four characters, enough for a value such as 12.5, so that typing replaces
    // it.
    txtDiscountPercent->setSelection(0, 4);
  }
  Yield();
  CalculateSum();
}
