/*
 * Runs the window in which a new purchase, or in mode 4 a purchase return, is entered. The
 * constructor builds the boxes and leaves line entry to mLines; the first showing runs Form_Load,
 * and every showing or activation goes through Activate. The number box follows mNoTouched: a
 * proposed number is renewed at activation, a typed one is kept. SetParty and SetAccount just
 * store a choice, which the button handlers display after their search window has closed.
 */
#include "purchase/frmBuy.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/DocumentLines.h"
#include "core/ErrorReport.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "core/mduShellCommand.h"
#include "core/WindowTeardown.h"
#include "platform/ErrObject.h"
#include "platform/Controls.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"
#include "purchase/PurchaseWindows.h"

using namespace MainModule;

namespace {

constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

QString Plain(double value) { return platform::Grid::ValueText(QVariant(value)); }
// One pass can post events that the next pass handles, hence the repetition. User input is handled
// here too, so other slots of the window may run before this returns.
void Yield(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

}  // namespace

frmBuy::frmBuy(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmBuy"));
  // An accepted close deletes the window, so pointers to it must be dropped in closeEvent.
  setAttribute(Qt::WA_DeleteOnClose);
  mLines = new DocumentLines::Body(this, Barcode, {1, 2, 3, 4, 5, 6, 7, 8, 9},
                                   {[this] { AfterGoodSelect(); }, [this] { cmdOk_Click(); }, [this] { cmdDel_Click(); },
                                    [this] { EditRowRoutine(); }, [this] { btnGoodList_Click(); },
                                    [this] { btnSelectAccout_Click(); },
                                    [this] {
                                      // The flag is set before the call, so a value left by an
                                      // earlier save does not decide this one.
                                      mTemporarySave = true;
                                      btnTemporarySave_Click();
                                    }});
  BuildUi();
  platform::ScrollContent(this);
  // The window takes the main window's inner area, so its lines take the height left.
  platform::FillMdiAreaAtEachShowing(this);
}

frmBuy::~frmBuy() { WindowTeardown::DetachControls(this); }

void frmBuy::Form_Load() {
  // Set first, so that a further showEvent does not load again and SetMode starts to act on the
  // open window.
  mLoaded = true;
  setProperty("HelpContextID", mode_ == 1 ? 5002 : 5003);
  MessageBox::FormInit(this);
  FillComboPayType();
  // NewFactor leaves the account alone, so FillAccountingGroup has to supply it for the current
  // mode. The number is not fetched here: showEvent calls Activate right after loading.
  NewFactor();
  FillAccountingGroup(mode_ == 1 ? 1 : 4);
  FillComboWarehouseSelector();
  btnSerial->setVisible(mduPublicMethod::IsSerialEnable());
  saveKey_.SettleKept(this);
}

void frmBuy::SetMode(int mode) {
  const bool changed = mode != mode_;
  mode_ = mode;
  // Before loading it is enough to store the mode, because Form_Load reads it. Setting the same
  // mode again must not reset an account the user has chosen.
  if (!mLoaded || !changed) return;
  setProperty("HelpContextID", mode == 1 ? 5002 : 5003);
  // The open window changes its kind: the account and the number follow it.
  FillAccountingGroup(mode == 1 ? 1 : 4);
  // Numbers are proposed per kind, so even a typed number is given up; the next Activate fetches a
  // new one and also changes the title.
  mNoTouched = true;
}

// Creates the widgets, places them and then connects them. The order matters: a box can be placed
// or connected only after the call that creates it.
void frmBuy::BuildUi() {
  // The header, the line being entered and the totals each align their own columns, so
  // the window fits the inner area of a 1024×768 screen; the lines grid takes the height left.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(3);
  auto* headerGrid = new QGridLayout;
  auto* entryGrid = new QGridLayout;
  auto* totalsGrid = new QGridLayout;
  for (QGridLayout* grid : {headerGrid, entryGrid, totalsGrid}) grid->setSpacing(3);
  platform::FormGrid form(this, headerGrid);
  platform::FormGrid entry(this, entryGrid);
  platform::FormGrid totals(this, totalsGrid);
  auto box = [this](const char* name) { return platform::NewBox(this, name); };
  auto button = [this](const char* name, const QString& caption) { return platform::NewButton(this, name, caption); };
  purchase::BuildHeader(this, {&txtNo, &txtDate1, &txtSearch, &txtAccountingGroupName, &cmbWarehouseSelector, &cmbPayType,
                               &txtBase});
  txtBase->setToolTip(QStringLiteral("شماره فاکتور خريد طبق فاکتور منبع خريد را وارد نمائيد"));
  txtNote = new QPlainTextEdit(this);
  txtNote->setObjectName(QStringLiteral("txtNote"));
  // Two lines of note: the height left goes to the lines grid.
  txtNote->setMaximumHeight(txtNote->fontMetrics().lineSpacing() * 2 + 2 * txtNote->frameWidth() + 8);
  txtDiscount = box("txtDiscount");
  txtOther = box("txtOther");
  txtSum = box("txtSum");
  txtSum->setReadOnly(true);
  txtSumTaxValue = box("txtSumTaxValue");
  txtSumTaxValue->setReadOnly(true);
  lblQty = new QLabel(this);
  lblQty->setObjectName(QStringLiteral("lblQty"));
  // Framed like the totals beside it, so the sum stands beside its own caption.
  lblQty->setFrameShape(QFrame::StyledPanel);
  lblQty->setFrameShadow(QFrame::Sunken);
  lblWait = new QLabel(QStringLiteral("...لطفآ منتظر بمانيد"), this);
  lblWait->setObjectName(QStringLiteral("lblWait"));
  lblWait->hide();
  btnSelectAccout = button("btnSelectAccout", QStringLiteral("..."));
  btnSearchAccount = button("btnSearchAccount", QStringLiteral("..."));

  form.Row({{QStringLiteral("شماره فاکتور :"), txtNo}, {QStringLiteral("تاريخ :"), txtDate1},
            {QStringLiteral("انبار :"), cmbWarehouseSelector}});
  form.Row({{QStringLiteral("طرف حساب : بستانکار"), txtSearch}, {btnSelectAccout},
            {QStringLiteral("کد حسابداري : بدهکار"), txtAccountingGroupName}, {btnSearchAccount}});
  form.Row({{QStringLiteral("نحوه پرداخت :"), cmbPayType}, {QStringLiteral("شماره فاکتور مبنا :"), txtBase},
            {QStringLiteral("توضيحات :"), txtNote}});

  // Build creates the line's boxes, buttons and grid through these addresses, so the code that
  // sets or places them has to come after it.
  mLines->Build({&txtBarcode, &txtName, &txtSTOCK, &txtUnit, &txtQTY, &txtFEE, &txtPRICE, &txtDiscountPercent,
                 &txtDiscountFee, &txtTotalAfterDiscount, &txtTaxPercent, &txtTaxFee, &txtTotalwithTax, &txtSellPrice,
                 &btnGoodList, &cmdOk, &cmdDel, &Grid1});
  // These limits count characters, the decimal point included: 12345.678 fills the nine of the
  // quantity, 12.75 the five of the tax percent.
  txtQTY->setMaxLength(9);
  txtDiscountPercent->setMaxLength(10);
  txtTaxPercent->setMaxLength(5);
  cmdDel->setToolTip(QStringLiteral("حذف رديف"));
  // At most four boxes a row.
  for (QPushButton* b : {btnSelectAccout, btnSearchAccount, btnGoodList}) b->setFixedWidth(36);
  auto* barcode = new QHBoxLayout;
  barcode->setSpacing(2);
  barcode->addWidget(txtBarcode, 1);
  barcode->addWidget(btnGoodList);
  entry.Row({{QStringLiteral("کد کالا :"), barcode}, {QStringLiteral("شرح :"), txtName, 3},
             {QStringLiteral("موجود در انبار :"), txtSTOCK}});
  entry.Row({{QStringLiteral("مقدار|تعداد :"), txtQTY}, {QStringLiteral("في واحد :"), txtFEE},
             {QStringLiteral("مبلغ کل :"), txtPRICE}, {QStringLiteral("قيمت فروش :"), txtSellPrice}});
  entry.Row({{QStringLiteral("درصد تخفيف :"), txtDiscountPercent}, {QStringLiteral("مبلغ تخفيف :"), txtDiscountFee},
             {QStringLiteral("مبلغ کل پس از تخفيف :"), txtTotalAfterDiscount}, {QStringLiteral("واحد کالا :"), txtUnit}});
  entry.Row({{QStringLiteral("درصد ماليات :"), txtTaxPercent}, {QStringLiteral("مبلغ ماليات :"), txtTaxFee},
             {QStringLiteral("مبلغ کل بعلاوه ماليات :"), txtTotalwithTax}, {cmdOk}, {cmdDel}});

  // Captions and widths are matched by position, ten of each. Column 0 is hidden, so the row
  // number is column 1, the barcode column 2, and the amounts sampled below are the unit price in
  // 5 and the total in 8. Inserting a column shifts all of these indexes.
  mLines->SetGridColumns({QString(), QStringLiteral("رديف"), QStringLiteral("کد کالا"), QStringLiteral("شرح کالا"),
                          QStringLiteral("تعداد"), QStringLiteral("قيمت واحد"), QStringLiteral("تخفيف"),
                          QStringLiteral("ماليات"), QStringLiteral("قيمت کل"), QStringLiteral("واحد شمارش")},
                         {0, 465, 1590, 2550, 900, 1170, 915, 960, 1725, 1200});
  Grid1->SetColHidden(0, true);
  Grid1->SetColSample(2, platform::Grid::kBarcodeSample);
  for (int c : {5, 8}) Grid1->SetColSample(c, platform::Grid::kAmountSample);
  Grid1->SetMinimumRows(3);
  totals.Row({{QStringLiteral("جمع تعداد"), lblQty}, {QStringLiteral("تخفيف :"), txtDiscount},
              {QStringLiteral("هزينههاي جانبي :"), txtOther}});
  totals.Row({{QStringLiteral("قيمت کل :"), txtSum}, {QStringLiteral("مبلغ کل ماليات :"), txtSumTaxValue}, {lblWait}});
  btnTemporarySave = button("btnTemporarySave", QStringLiteral("ثبت موقت"));
  btnFinalSave = button("btnFinalSave", QStringLiteral("ثبت نهايي"));
  cmdExit = button("cmdExit", QStringLiteral("خروج"));
  btnPrintBarcode = button("btnPrintBarcode", QStringLiteral("چاپ بارکد"));
  btnCheque = button("btnCheque", QStringLiteral("پرداخت چک"));
  btnCash = button("btnCash", QStringLiteral("پرداخت نقدي"));
  btnSerial = button("btnSerial", QStringLiteral("سريال"));
  btnImportData = button("btnImportData", QStringLiteral("ورود اطلاعات"));
  // The buttons side by side across the window, whatever the widths of the columns above.
  auto* commands = new QHBoxLayout;
  for (QPushButton* b :
       {btnTemporarySave, btnFinalSave, btnImportData, btnPrintBarcode, btnCheque, btnCash, btnSerial, cmdExit})
    commands->addWidget(b);
  commands->addStretch(1);
  layout->addLayout(headerGrid);
  layout->addLayout(entryGrid);
  layout->addWidget(Grid1, 1);
  layout->addLayout(totalsGrid);
  layout->addLayout(commands);

  // Keys and focus.
  KeyFilter::Attach(txtNo, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtSearch, FieldKind::ReadOnly, FieldOption::SelectAllOnFocus | FieldOption::PersianKeyboard);
  KeyFilter::Attach(txtBase, FieldKind::Text);
  for (QLineEdit* b : {txtDiscount, txtOther}) KeyFilter::Attach(b, FieldKind::Numeric, FieldOption::ThousandsOnLeave);
  mLines->Wire();
  // The Tab key passes over the sale price, but a click still reaches it.
  txtSellPrice->setFocusPolicy(Qt::ClickFocus);

  // textEdited fires for typing and not for setText, so a number set by SetNumberBox does not
  // count as the user's.
  connect(txtNo, &QLineEdit::textEdited, this, [this] { mNoTouched = false; });
  // editingFinished comes on Enter or when the box loses focus, so the sum is not recomputed at
  // each keystroke.
  for (QLineEdit* b : {txtDiscount, txtOther}) connect(b, &QLineEdit::editingFinished, this, &frmBuy::CalculateSum);
  connect(btnSelectAccout, &QPushButton::clicked, this, &frmBuy::btnSelectAccout_Click);
  connect(btnSearchAccount, &QPushButton::clicked, this, &frmBuy::btnSearchAccount_Click);
  connect(btnTemporarySave, &QPushButton::clicked, this, [this] {
    mTemporarySave = true;
    btnTemporarySave_Click();
  });
  connect(btnFinalSave, &QPushButton::clicked, this, &frmBuy::btnFinalSave_Click);
  // Goes through closeEvent, so the button asks the same question as the window's own close.
  connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
  connect(btnPrintBarcode, &QPushButton::clicked, this, &frmBuy::btnPrintBarcode_Click);
  connect(btnCheque, &QPushButton::clicked, this, &frmBuy::btnCheque_Click);
  connect(btnCash, &QPushButton::clicked, this, &frmBuy::btnCash_Click);
  connect(btnSerial, &QPushButton::clicked, this, &frmBuy::btnSerial_Click);
  connect(btnImportData, &QPushButton::clicked, this, &frmBuy::btnImportData_Click);
}

// ---- boxes ----

void frmBuy::SetBox(QLineEdit* box, double value) { DocumentLines::SetBox(box, value); }

double frmBuy::BoxValue(const QLineEdit* box) const { return DocumentLines::BoxValue(box); }

void frmBuy::RecomputeLine() { mLines->amounts.Recompute(); }

// Discount and tax are worked out by the same call, so this and CalculateTax do the same.
void frmBuy::CalculateDiscount() { mLines->amounts.Calculate(); }

void frmBuy::CalculateTax() { mLines->amounts.Calculate(); }

double frmBuy::CalculateRowPrice() const { return mLines->amounts.RowPrice(); }

// ---- header ----

void frmBuy::FillAccountingGroup(int kind) {
  // Another kind would leave the account as it was; Form_Load and SetMode pass just 1 or 4.
  // AccountingGroupID and the text are set together so the box shows the account in use.
  if (kind == 1) {
    AccountingGroupID = 29;
    txtAccountingGroupName->setText(QStringLiteral("خريد کالا"));
  } else if (kind == 4) {
    AccountingGroupID = 30;
    txtAccountingGroupName->setText(QStringLiteral("برگشت از خريد"));
  }
}

void frmBuy::FillComboWarehouseSelector() { purchase::FillComboWarehouseSelector(cmbWarehouseSelector, this); }

void frmBuy::FillComboPayType() { purchase::FillComboPayType(cmbPayType, this); }

// Resets the document's state, date and supplier. The grid, the number box, the account and the
// two lists are not touched here, so the caller has to see to them.
void frmBuy::NewFactor() {
  saveKey_.NewDocument();
  mEditRow = 0;
  mNewRow = 0;
  Code = 0;
  Barcode.clear();
  lblQty->clear();
  CompanyId = 0;
  gCost = 0;
  // Puts the question in closeEvent back in force for the new document.
  mSaved = false;
  mTemporarySave = true;
  // Comes before gToday is read, so a window left open past midnight does not start with
  // yesterday's date.
  mduDate::RefreshToday();
  txtDate1->setText(gToday);
  txtSearch->clear();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(239, 235, 222));
  setPalette(pal);
}

// A number set by the program counts as untouched, so the next Activate may replace it.
void frmBuy::SetNumberBox(const QString& number) {
  txtNo->setText(number);
  mNoTouched = true;
}

void frmBuy::Activate() {
  // The Yield calls and the error box below let events run that can activate the window again; the
  // flag turns such nested calls away. A return added further down would have to reset it, or the
  // window would never refresh again.
  if (mActivating) return;
  mActivating = true;
  // Only a number the user has not typed is replaced by a fresh proposal.
  if (mNoTouched) {
    try {
      SetNumberBox(purchase::GetNewDocNo(mode_));
    } catch (const platform::RuntimeError& e) {
      // The box is left empty but still counts as untouched, so the next activation tries again.
      SetNumberBox(QString());
      MessageBox::ReportFormError(e.Err(), this, QStringLiteral("GetNewDocNo"));
    }
  }
  if (mode_ == 1) setWindowTitle(QStringLiteral("خريد"));
  else if (mode_ == 4) setWindowTitle(QStringLiteral("مرجوعي خريد"));
  // The barcode is taken from the box again and its name looked up anew, since the good may have
  // been changed while another window was active.
  Barcode = txtBarcode->text().trimmed();
  txtName->setText(Barcode.isEmpty() ? QString() : mduPublicMethod::GetName(Barcode));
  gActiveForm = this;
  // Pending events are handled around each focus change, so that one still queued does not move
  // the focus afterwards. The cursor ends in the quantity box when the barcode has a name,
  // otherwise in the barcode box.
  Yield(12);
  txtBarcode->setFocus();
  Yield(12);
  if (!txtName->text().isEmpty()) txtQTY->setFocus();
  Yield(12);
  mActivating = false;
}

void frmBuy::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!mLoaded) {
    Form_Load();
    // Connected at the first showing, when the window already sits in its MDI frame; in the
    // constructor that frame need not exist yet.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // Reacts just to the step from inactive to active. Other state changes of an active
        // window, such as maximising, pass by.
        if (!(before & Qt::WindowActive) && (now & Qt::WindowActive)) Activate();
      });
    }
  }
  Activate();
}

void frmBuy::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // This serves a window that stands alone. An MDI child also gets this event when the main window
  // becomes active, and its activation is already covered by the signal connected in showEvent.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && mLoaded && isVisible() &&
      !qobject_cast<QMdiSubWindow*>(parentWidget()))
    Activate();
}

void frmBuy::closeEvent(QCloseEvent* e) {
  // Asks only while the document is unsaved and the grid's row is past 1. Any answer but OK
  // ignores the event, which keeps the window open.
  if (!mSaved && Grid1->Row() > 1) {
    const int answer = MessageBox::MsgBox(QStringLiteral(" آيا از اين فرم خارج مي شويد ؟"),
                                          MessageBox::vbOKCancel | MessageBox::vbInformation | kRight);
    if (answer != MessageBox::vbOK) {
      e->ignore();
      return;
    }
  }
  // Another window may have become the active form since, so the pointer is cleared only if it
  // still names this one; left in place it would outlive the window.
  if (gActiveForm == this) gActiveForm = nullptr;
  e->accept();
}

bool frmBuy::eventFilter(QObject* watched, QEvent* e) {
  // Returning true ends the event here, so the box does not also act on a key the line entry has
  // used.
  if (mLines->HandleKey(watched, e)) return true;
  return QWidget::eventFilter(watched, e);
}

void frmBuy::SetParty(int id, const QString& name, const QString& code) {
  CompanyId = id;
  CompanyName = name;
  // Just the leading number of the code is kept; btnSelectAccout_Click puts it in front of the
  // name.
  CompanyNo = Numeric::NumericPrefix(code);
}

void frmBuy::SetAccount(int id, const QString& name) {
  AccountingGroupID = id;
  AccountingGroupName = name;
}

void frmBuy::btnSelectAccout_Click() {
  Openers::ShowModal(QStringLiteral("frmCompanySearch"), this);
  // A CompanyId of 0 means that no party has been chosen, and the box stays as it is. After a
  // cancelled search an earlier choice is simply written again.
  if (CompanyId != 0)
    txtSearch->setText(QStringLiteral(" ") + Plain(CompanyNo) + QStringLiteral(" ") + CompanyName);
  txtBarcode->setFocus();
}

void frmBuy::btnSearchAccount_Click() {
  Openers::ShowModal(QStringLiteral("frmSearchAccount"), this);
  // In the code here the name comes from SetAccount and not from FillAccountingGroup, so closing a
  // first search without a choice leaves the default account's text in the box.
  if (!AccountingGroupName.trimmed().isEmpty() && AccountingGroupID != 0)
    txtAccountingGroupName->setText(AccountingGroupName);
}

bool frmBuy::DocNORepeated() {
  ConnectionScope connection;
  // False also stands for "could not be checked", here and after a failed read. That is no promise
  // that the number is free; SavePurchase settles it under the lock.
  if (!connection.IsOpen()) return false;
  bool taken = false;
  try {
    // No code is excepted, because a new invoice has no row of its own yet.
    taken = purchase::DocNoTaken(*gConnection, mode_, txtNo->text());
  } catch (const platform::RuntimeError& e) {
    // Closed before the message, so the connection is not held while the user reads it.
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("DocNORepeated"));
    return false;
  }
  return taken;
}
