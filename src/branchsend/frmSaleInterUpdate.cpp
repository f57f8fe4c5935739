/*
 * Builds the window that edits one stored internal document and fills it from the header and line
 * tables by Code. The constructor ends with Form_Load, which zeroes mode and Code, so the opener
 * sets both afterwards and then calls SaleInterUdateSetup to read the document. Line entry goes
 * through lines_, which calls back into this class when a good is picked or a line is confirmed,
 * deleted or taken for editing. CompanyId, rowId_, oldQty_ and oldBarcode_ carry the state between
 * those calls: the first names the branch to store, the others the grid line being edited.
 */
#include "branchsend/frmSaleInterUpdate.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "branchsend/InterRoutines.h"
#include "core/ConnectionScope.h"
#include "core/ConnectionTrouble.h"
#include "core/DocumentLines.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowTeardown.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"

using namespace MainModule;
using branchsend::FormatAmountBox;
using branchsend::Plain;
using branchsend::Value;

namespace {

// What the date box shows while no digit is typed: the mask 9999/99/99 with _ as its blank.
// cmdSave_Click compares the displayed text with the same literal, so the mask and both strings
// have to change together.
const QString kEmptyDate = QStringLiteral("____/__/__");

// Handles pending events, user input included, before the caller goes on. Other handlers of this
// window can therefore run in the middle of the calling method.
void Yield(int times = 1) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

QLabel* Caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

}  // namespace

frmSaleInterUpdate::frmSaleInterUpdate(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSaleInterUpdate"));
  setWindowTitle(QStringLiteral("بروزرساني فاکتور ارسال شعب"));
  setLayoutDirection(Qt::RightToLeft);
  // The column list follows the Column enum of Grid1; -1 stands in the two places for which this
  // grid has no column. The routines are the callbacks through which the shared line handling
  // reaches this window.
  lines_ = new DocumentLines::Body(
      this, Barcode, {0, colBarcode, colName, colQty, colFee, -1, colTax, colPrice, -1, colID},
      DocumentLines::RoutinesOf(this, &frmSaleInterUpdate::AfterGoodSelect, &frmSaleInterUpdate::cmdOk_Click,
                                &frmSaleInterUpdate::cmdDel_Click, &frmSaleInterUpdate::EditRowRoutine,
                                &frmSaleInterUpdate::cmdGood_Click));
  lines_->unknownGood = DocumentLines::UnknownGood::Refuse;
  lines_->notFoundFlags = MessageBox::vbInformation;
  lines_->connectionBox = true;
  lines_->amounts.rule = DocumentLines::LineRule::Plain;
  // Setup comes first because it refills the grid, the discount and the side costs, which
  // CalculateSum then reads. cmdNew_Click drops the line being edited, whose id and old quantity
  // belong to the earlier reading.
  lines_->readAgain = [this] {
    SaleInterUdateSetup();
    cmdNew_Click();
    CalculateSum();
  };
  lines_->ActiveOnShow();
  BuildLayout();
  platform::ScrollContent(this);
  // Has to follow BuildLayout, since it hides Grid2, which does not exist before that.
  Form_Load();
}

frmSaleInterUpdate::~frmSaleInterUpdate() {
  WindowTeardown::DetachControls(this);
  // Cleared only when it still points here, so no dangling pointer stays behind and another window
  // that has become active meanwhile keeps its place.
  if (gActiveForm == this) gActiveForm = nullptr;
}

// Creates the controls from top to bottom and connects them last, because the key filters and
// signal connections take the pointers set further up.
void frmSaleInterUpdate::BuildLayout() {
  using platform::NewBox;
  using platform::NewButton;
  auto* layout = new QVBoxLayout(this);
  auto* header = new QGridLayout;
  txtNo = NewBox(this, "txtNo");
  txtCompany = NewBox(this, "txtCompany");
  btnSearch = NewButton(this, "btnSearch", QStringLiteral("..."), QStringLiteral("فهرست شعبه ها"));
  txtDate1 = new platform::MaskedBox(this, "txtDate1", QStringLiteral("9999/99/99;_"));
  platform::FormGrid(this, header).Row({{QStringLiteral(": شماره فاكتور"), txtNo}, {QStringLiteral("شعبه:"), txtCompany},
                                        {btnSearch}, {QStringLiteral(": تاريخ"), txtDate1}});
  Grid2 = new platform::Grid(this);
  Grid2->setObjectName(QStringLiteral("Grid2"));
  // With no fixed column the bound fields start at column 0, so the branch ID is column 0 and the
  // name column 1, as Grid2_Click reads them. Grid1 keeps one fixed column for the row number, and
  // its fields start at 1.
  Grid2->SetFixedCols(0);
  Grid2->setMaximumHeight(160);
  Grid2->hide();
  header->addWidget(Grid2, 1, 3, 1, 2);
  layout->addLayout(header);

  auto* entry = new QGridLayout;
  // The entry boxes, the line buttons and Grid1 are not created in this method itself, so this
  // call must come before the lines below that use them.
  BuildEntry(*lines_);
  cmdGood->setToolTip(QStringLiteral("جستجوي كالا"));
  platform::TabChain({cmdNew, cmdDel, Grid1});
  platform::FormGrid form(this, entry);
  form.Row({{QStringLiteral(": كد كالا"), txtBarcode}, {cmdGood}, {QStringLiteral(": شرح"), txtName, 3}});
  auto* percent = new QHBoxLayout;
  percent->addWidget(txtDiscountPercent);
  percent->addWidget(Caption(this, QStringLiteral("%")));
  form.Row({{QStringLiteral(": تعداد/مقدار "), txtQTY}, {nullptr}, {QStringLiteral(": قيمت واحد"), txtFEE},
            {QStringLiteral(":در صد تخفيف"), percent}});
  auto* lineButtons = new QHBoxLayout;
  for (QPushButton* button : {cmdOK, cmdNew, cmdDel}) lineButtons->addWidget(button);
  form.Row({{QStringLiteral(": مبلغ كل + ماليات"), txtPRICE}, {nullptr}, {QStringLiteral(":  موجود در انبار"), txtSTOCK},
            {QString(), lineButtons, 2}});
  layout->addLayout(entry);

  Grid1->SetFixedCols(1);
  Grid1->setMinimumHeight(120);
  layout->addWidget(Grid1, 1);
  auto* hint = Caption(this, QStringLiteral("*براي تغيير دوبار كليك كنيد*"));
  layout->addWidget(hint);

  auto* totals = new QGridLayout;
  txtDiscount = NewBox(this, "txtDiscount");
  txtOther = NewBox(this, "txtOther");
  txtTaxValue = NewBox(this, "txtTaxValue");
  txtSum = NewBox(this, "txtSum");
  txtReceivedPrice = NewBox(this, "txtReceivedPrice");
  txtNote = NewBox(this, "txtNote");
  platform::FormGrid sums(this, totals);
  sums.Row({{QStringLiteral(": تخفيف"), txtDiscount}, {QStringLiteral(": هزينه هاي جانبي"), txtOther},
            {QStringLiteral("ماليات ارزش افزوده :"), txtTaxValue}});
  sums.Row({{QStringLiteral(": قيمت كل"), txtSum}, {QStringLiteral("مبلغ دريافت شده  :"), txtReceivedPrice}});
  sums.Row({{QStringLiteral(" :توضيحات"), txtNote, 5}});
  layout->addLayout(totals);

  auto* buttons = new QHBoxLayout;
  btnPrintBarcode = NewButton(this, "btnPrintBarcode", QStringLiteral("چاپ بارکد"));
  cmdSave = NewButton(this, "cmdSave", QStringLiteral("ثبت فاکتور"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  buttons->addWidget(btnPrintBarcode);
  buttons->addStretch(1);
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdExit);
  layout->addLayout(buttons);

  // Key filters: the barcode and the name take any key, the numbers digits only.
  KeyFilter::Attach(txtBarcode, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::EnglishKeyboard);
  KeyFilter::Attach(txtName, FieldKind::Text, FieldOption::SelectAllOnFocus);
  for (QLineEdit* box : {txtCompany, txtNo, txtPRICE, txtSTOCK, txtSum, txtDate1, txtQTY, txtFEE, txtDiscount, txtOther,
                         txtDiscountPercent})
    KeyFilter::Attach(box, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtReceivedPrice, FieldKind::Text, FieldOption::SelectAllOnFocus);
  // txtBarcode_KeyPress depends on this: it turns Enter into a Tab and leaves the lookup to the
  // loss of focus.
  lines_->LookUpOnLeave();
  // Routes the key releases of the branch list to eventFilter.
  Grid2->installEventFilter(this);

  connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearch_Click(); });
  connect(Grid2, &QTableWidget::cellClicked, this, [this](int row) { Grid2_Click(row); });
  lines_->WireCommands(true);
  connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
  connect(txtQTY, &QLineEdit::editingFinished, this, [this] { RecomputeLinePrice(); });
  connect(txtFEE, &QLineEdit::editingFinished, this, [this] { RecomputeLinePrice(); });
  // Both amounts enter the document total, so leaving either box recalculates it. The same step
  // sets the received amount to the new total.
  for (QLineEdit* box : {txtDiscount, txtOther})
    connect(box, &QLineEdit::editingFinished, this, [this] {
      CalculateSum();
      SetTextFormatting();
    });
  connect(btnPrintBarcode, &QPushButton::clicked, this, [this] { btnPrintBarcode_Click(); });
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
}

// Puts the window into the state of no document and no edited line. Anything the opener sets
// before this runs is lost.
void frmSaleInterUpdate::Form_Load() {
  CompanyId = 0;
  oldQty_ = 0;
  rowId_ = 0;
  oldBarcode_.clear();
  Code = 0;
  mode = 0;
  Barcode.clear();
  Grid2->hide();
}

void frmSaleInterUpdate::ReportError(const platform::RuntimeError& error, const QString& routine) { lines_->Report(error, routine); }

// Keyboard handling of the branch list. The arrow keys keep the focus in the list so that the user
// can move through it; another key, Enter included, sends the focus back to the branch box. The
// event still goes on to QDialog.
bool frmSaleInterUpdate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease && watched == Grid2) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier)
      Grid2->hide();
    if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right && key->key() != Qt::Key_Up &&
        key->key() != Qt::Key_Down)
      txtCompany->setFocus(Qt::OtherFocusReason);
  }
  return QDialog::eventFilter(watched, event);
}

void frmSaleInterUpdate::txtBarcode_KeyPress(int keyCode) {
  if (keyCode != 13) return;
  // Enter leaves the box, which looks the barcode up; a code a reader put into the box
  // while the focus was elsewhere is looked up at once.
  if (txtBarcode->hasFocus()) SendTabKeystroke(txtBarcode);
  else txtBarcode_Validate();
}

// Reads the document again from the database, on opening and after each line change, so the grid
// shows what is stored and not what was typed. The sum box gets the stored DocSum here; callers
// that want it worked out from the lines call CalculateSum afterwards. A RuntimeError is reported
// and does not reach the caller.
void frmSaleInterUpdate::SaleInterUdateSetup() {
  if (mode == 2) setWindowTitle(QStringLiteral("ويرايش فاکتور ارسال شده"));
  else if (mode == 3) setWindowTitle(QStringLiteral("ويرايش فاکتور برگشت از ارسال"));
  // Mode 3, the return, gets an orange number box and every other mode a blue one.
  txtNo->setStyleSheet(mode == 3 ? QStringLiteral("background-color: rgb(255, 192, 128);")
                                 : QStringLiteral("background-color: rgb(128, 169, 255);"));
  try {
    LoadHeader();
    LoadLines();
    SetTextFormatting();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("SaleInterUdateSetup"));
  }
}

// Fills the header boxes and CompanyId from one row. The left join keeps a document readable when
// its branch is no longer in tblCenterBranches.
void frmSaleInterUpdate::LoadHeader() {
  RunOnConnection([&] {
    auto rows = gConnection->Execute(
        QStringLiteral("SELECT H.DocNo, B.Name AS BranchName, H.DocDate, H.Discount, H.DocSum, H.ReceivedPrice, "
                       "B.ID AS BranchID, H.Sarbar, H.Note FROM Whs_QTYDocHInternal H "
                       "LEFT JOIN tblCenterBranches B ON H.CompanyID = B.ID WHERE H.Code = ?"),
        {Code});
    const auto text = [&](const char* field) { return rows->Text(QLatin1String(field)).trimmed(); };
    const auto number = [&](const char* field) { return Plain(rows->Double(QLatin1String(field))); };
    // No header with this Code: the boxes are emptied so that no values of an earlier reading
    // remain, and CompanyId becomes 0, which cmdSave_Click treats as no branch chosen.
    if (rows->Eof()) {
      txtNo->clear();
      txtCompany->clear();
      txtNote->clear();
      txtDate1->setText(kEmptyDate);
      for (QLineEdit* box : {txtDiscount, txtSum, txtReceivedPrice, txtOther}) box->setText(QStringLiteral("0"));
      CompanyId = 0;
      return;
    }
    txtNo->setText(text("DocNo"));
    txtCompany->setText(text("BranchName"));
    const QString date = text("DocDate");
    txtDate1->setText(date.isEmpty() ? kEmptyDate : date);
    txtDiscount->setText(number("Discount"));
    txtSum->setText(number("DocSum"));
    txtReceivedPrice->setText(number("ReceivedPrice"));
    CompanyId = rows->Double(QStringLiteral("BranchID"));
    // A null Sarbar leaves the box empty instead of showing a number.
    txtOther->setText(rows->Fields(QStringLiteral("Sarbar")).Value().isNull() ? QString() : number("Sarbar"));
    txtNote->setText(text("Note"));
  });
}

// Copies the rows out while the connection is in use and binds them afterwards. If the read fails,
// the method returns before BindRows and the grid keeps its former lines.
void frmSaleInterUpdate::LoadLines() {
  QVector<QVector<QVariant>> data;
  if (!RunOnConnection([&] {
        // Internal lines carry no tax of their own, and none is added to them.
        auto rows = gConnection->Execute(
            QStringLiteral("SELECT D.EAN_Code, G.Name, D.Qty, D.Fee, 0 AS TaxValue, D.Price, D.ID "
                           "FROM Whs_QTYDocDInternal D LEFT JOIN Goods G ON D.EAN_Code = G.EAN_Code "
                           "WHERE D.Code = ? ORDER BY D.ID"),
            {Code});
        for (; !rows->Eof(); rows->MoveNext()) {
          QVector<QVariant> row;
          // The seven fields stand in the order of the Column enum, one place lower: field 0 is
          // colBarcode and field 6 is colID. A change to the SELECT must keep that order.
          for (int field = 0; field < 7; ++field) row.append(rows->Fields(field).Value());
          data.append(row);
        }
      }))
    return;
  Grid1->BindRows({QStringLiteral("EAN_Code"), QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Fee"),
                   QStringLiteral("TaxValue"), QStringLiteral("Price"), QStringLiteral("ID")},
                  data);
  Grid1->SetColWidth(colName, 220);
  Grid1->SetColSample(colBarcode, platform::Grid::kBarcodeSample);
  for (int col : {colQty, colFee, colPrice}) Grid1->SetColFormat(col, QStringLiteral("#,##0.###"));
  Yield();
  // Row 0 is the heading, so numbering starts at 1. The numbers go into the fixed column, which
  // the query does not fill.
  for (int row = 1; row < Grid1->Rows(); ++row) Grid1->SetTextMatrix(row, 0, QString::number(row));
}

// Opens or closes the branch list. The list is read again on each click, and when that fails the
// old content stays while the visibility still changes.
void frmSaleInterUpdate::btnSearch_Click() {
  QVector<QVector<QVariant>> data;
  if (lines_->Run(QStringLiteral("btnSearch_Click"), [&](db::Connection& connection) {
        auto rows = connection.Execute(
            QStringLiteral("SELECT COALESCE(ID, 0) AS ID, COALESCE(Name, '') AS Name FROM tblCenterBranches "
                           "WHERE TypeNo = 2 ORDER BY Name"));
        for (; !rows->Eof(); rows->MoveNext()) data.append({rows->Fields(0).Value(), rows->Fields(1).Value()});
      }))
    Grid2->BindRows({QStringLiteral("ID"), QStringLiteral("Name")}, data);
  Grid2->setVisible(!Grid2->isVisible());
}

void frmSaleInterUpdate::Grid2_Click(int row) {
  // Clicks on the heading and rows outside the grid choose nothing.
  if (row < Grid2->FixedRows() || row >= Grid2->Rows()) return;
  txtCompany->setText(Grid2->TextMatrix(row, 1).trimmed());
  // This number is what the save writes as the branch. The text in txtCompany is only for display,
  // and typing there does not change CompanyId.
  CompanyId = Value(Grid2->TextMatrix(row, 0));
  Grid2->hide();
}

void frmSaleInterUpdate::cmdGood_Click() {
  // Errors are caught here because the call starts from a user event, and Qt does not carry
  // exceptions through its event loop.
  try {
    lines_->GoodList();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("cmdGood_Click"));
  }
}

// Starts an empty entry. A rowId_ of 0 means that no grid line is being edited, so ChecKStock no
// longer allows for an old quantity.
void frmSaleInterUpdate::cmdNew_Click() {
  oldQty_ = 0;
  rowId_ = 0;
  oldBarcode_.clear();
  lines_->ResetEntry(true);
}

void frmSaleInterUpdate::SetTextFormatting() {
  for (QLineEdit* box : {txtDiscount, txtOther, txtTaxValue, txtSum, txtReceivedPrice}) FormatNumberBox(box);
}

void frmSaleInterUpdate::btnPrintBarcode_Click() { lines_->PrintLabels(); }
