/*
 * Runs the window in which a stored invoice is reopened and changed. The constructor creates the
 * line handler with callbacks into this window, builds the controls and fills the combos;
 * frmBuyUdateSetup then loads the invoice named by Code, header first and lines after it.
 * CalculateSum works out the totals from the lines and the discount and side-cost boxes. Typing in
 * the header sets headerEdited_, and closeEvent offers to save when HeaderUnsaved reports pending
 * changes. Closing also empties the window and repeats Form_Load, so one object can serve several
 * invoices in turn.
 */
#include "purchase/frmBuyUpdate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/WindowTeardown.h"
#include "platform/ErrObject.h"
#include "platform/Controls.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"
#include "purchase/PurchaseData.h"
#include "purchase/PurchaseEdit.h"

using namespace MainModule;

namespace {

// Stands for "no date" in the date box. The header query in frmBuyUdateSetup repeats the same text
// in its COALESCE, so the two have to change together.
const QString kEmptyDate = QStringLiteral("____/__/__");

}  // namespace

// The order matters: BuildUi calls lines_->Build and lines_->Wire, so lines_ must exist first, and
// Form_Load fills combos that BuildUi creates.
frmBuyUpdate::frmBuyUpdate(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmBuyUpdate"));
  // The callbacks are matched by position and have the same shape, so reordering them would tie a
  // key or button to the wrong action without a compile error. They capture this, so they must not
  // run after the window is gone.
  lines_ = new DocumentLines::Body(this, Barcode, {colNo, colBarcode, colName, colQty, colFee, colDiscount, colTax, colPrice, colUnit, colID},
                                   {[this] { AfterGoodSelect(); }, [this] { cmdOk_Click(); }, [this] { cmdDel_Click(); },
                                    [this] { EditRowRoutine(); }, [this] { btnGoodList_Click(); },
                                    [this] { btnSelectAccout_Click(); }, [this] { btnTemporarySave_Click(); }});
  // Reloads the invoice from the database, then empties the entry row. CalculateSum comes last
  // because it reads the reloaded lines and replaces the stored DocSum that the header query put
  // in txtSum.
  lines_->readAgain = [this] {
    frmBuyUdateSetup();
    ClearRowFields();
    CalculateSum();
  };
  BuildUi();
  platform::ScrollContent(this);
  // Shown in the main window's inner area, it takes all of it, as the new-invoice window does.
  platform::FillMdiAreaAtEachShowing(this);
  Form_Load();
}

// The child controls outlive this body: ~QWidget deletes them after this class's own members are
// gone, and a signal or filtered event at that moment would reach a partly destroyed window.
frmBuyUpdate::~frmBuyUpdate() { WindowTeardown::DetachControls(this); }

void frmBuyUpdate::BuildUi() {
  // Laid out as the new-invoice window: the header, the line being entered and the
  // totals each align their own columns, so the window fits the inner area of a
  // 1024×768 screen; the lines grid takes the height left.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(3);
  auto* headerGrid = new QGridLayout;
  auto* entryGrid = new QGridLayout;
  auto* totalsGrid = new QGridLayout;
  for (QGridLayout* grid : {headerGrid, entryGrid, totalsGrid}) {
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(2);
  }
  platform::FormGrid form(this, headerGrid);
  platform::FormGrid entry(this, entryGrid);
  platform::FormGrid totals(this, totalsGrid);
  auto box = [this](const char* name) { return platform::NewBox(this, name); };
  auto button = [this](const char* name, const QString& caption, const QString& tip = {}) {
    return platform::NewButton(this, name, caption, tip);
  };

  // Fills the header pointers through their addresses, so the order of the list counts, and this
  // must run before the rows below use those pointers.
  purchase::BuildHeader(this, {&txtNo, &txtDate1, &txtSearch, &txtAccountingGroupName, &cmbWarehouseSelector, &cmbPayType,
                               &txtBase});
  txtNote = box("txtNote");
  btnSelectAccout = button("btnSelectAccout", QStringLiteral("..."), QStringLiteral("انتخاب طرف حساب"));
  btnSearchAccount = button("btnSearchAccount", QStringLiteral("..."), QStringLiteral("انتخاب کد حسابداري"));
  form.Row({{QStringLiteral("شماره فاکتور :"), txtNo}, {QStringLiteral("تاريخ :"), txtDate1},
            {QStringLiteral("انبار :"), cmbWarehouseSelector}});
  // The captions name the two sides of the booking: the party is the creditor and the accounting
  // code is the debtor.
  form.Row({{QStringLiteral("طرف حساب : بستانکار"), txtSearch}, {btnSelectAccout},
            {QStringLiteral("کد حسابداري : بدهکار"), txtAccountingGroupName}, {btnSearchAccount}});
  form.Row({{QStringLiteral("نحوه پرداخت :"), cmbPayType}, {QStringLiteral("مبنا :"), txtBase},
            {QStringLiteral("توضيحات :"), txtNote}});

  // Creates the entry controls and Grid1; until this call their pointers must not be used. The
  // list is positional, like the header's.
  lines_->Build({&txtBarcode, &txtName, &txtSTOCK, &txtUnit, &txtQTY, &txtFEE, &txtPRICE, &txtDiscountPercent,
                 &txtDiscountFee, &txtTotalAfterDiscount, &txtTaxPercent, &txtTaxFee, &txtTotalwithTax,
                 &txtSellPrice, &btnGoodList, &cmdOk, &cmdDel, &Grid1});
  // Nine characters include the decimal point, so 12345.678 just fits. QLineEdit also cuts longer
  // text that code sets.
  txtQTY->setMaxLength(9);
  btnGoodList->setToolTip(QStringLiteral("جستجوي کالا"));
  for (QPushButton* picture : {btnSelectAccout, btnSearchAccount, btnGoodList}) picture->setFixedWidth(36);
  auto* barcode = new QHBoxLayout;
  barcode->setSpacing(2);
  barcode->addWidget(txtBarcode, 1);
  barcode->addWidget(btnGoodList);
  entry.Row({{QStringLiteral("کد کالا :"), barcode}, {QStringLiteral("شرح :"), txtName, 3},
             {QStringLiteral("موجودي انبار :"), txtSTOCK}});
  entry.Row({{QStringLiteral("تعداد|مقدار :"), txtQTY}, {QStringLiteral("قيمت واحد :"), txtFEE},
             {QStringLiteral("مبلغ کل :"), txtPRICE}, {QStringLiteral("واحد کالا :"), txtUnit}});
  entry.Row({{QStringLiteral("درصد تخفيف :"), txtDiscountPercent}, {QStringLiteral("مبلغ تخفيف :"), txtDiscountFee},
             {QStringLiteral("مبلغ کل پس از تخفيف :"), txtTotalAfterDiscount}, {QStringLiteral("قيمت فروش :"), txtSellPrice}});
  entry.Row({{QStringLiteral("درصد ماليات :"), txtTaxPercent}, {QStringLiteral("مبلغ ماليات :"), txtTaxFee},
             {QStringLiteral("مبلغ کل بعلاوه ماليات :"), txtTotalwithTax}, {cmdOk}, {cmdDel}});

  Grid1->setToolTip(QStringLiteral("براي تغيير دوبار كليك كنيد"));
  // Ten titles and ten widths, in the same order as the column constants given to the line handler
  // in the constructor. Adding a column means changing these lists together with the SELECT and
  // the cell filling in frmBuyUdateSetup.
  lines_->SetGridColumns({QString(), QStringLiteral("كد كالا"), QStringLiteral("نام"), QStringLiteral("تعداد/مقدار"),
                          QStringLiteral("قيمت واحد"), QStringLiteral(" % تخفيف"), QStringLiteral("% ماليات"),
                          QStringLiteral("مبلغ كل"), QStringLiteral("واحد کالا"), QStringLiteral("ID")},
                         {345, 1305, 2505, 915, 1290, 960, 960, 1410, 960, 1425});
  Grid1->SetFixedCols(1);
  Grid1->SetMinimumRows(3);
  // Holds the Whs_QTYDocD ID of each line, which still ties a grid row to its stored row after
  // sorting has moved it.
  Grid1->SetColHidden(colID, true);
  Grid1->SetColSample(1, platform::Grid::kBarcodeSample);
  Grid1->SetUserSort(true);

  txtDiscount = box("txtDiscount");
  txtOther = box("txtOther");
  txtSum = box("txtSum");
  txtSumTaxValue = box("txtSumTaxValue");
  // Read-only because the figure is purely derived: CalculateSum writes it from the lines' tax.
  txtSumTaxValue->setReadOnly(true);
  lblQty = new QLabel(this);
  lblQty->setObjectName(QStringLiteral("lblQty"));
  lblQty->setToolTip(QStringLiteral("جمع تعداد"));
  lblQty->setFrameShape(QFrame::StyledPanel);
  lblQty->setFrameShadow(QFrame::Sunken);
  totals.Row({{QStringLiteral("جمع تعداد"), lblQty}, {QStringLiteral("تخفيف :"), txtDiscount},
              {QStringLiteral("هزينههاي جانبي :"), txtOther}});
  totals.Row({{QStringLiteral("مبلغ کل :"), txtSum}, {QStringLiteral("مبلغ کل ماليات :"), txtSumTaxValue}});

  // Its caption beside the choices, not above them: no taller than the buttons beside it.
  auto* printFrame = new QGroupBox(this);
  printFrame->setObjectName(QStringLiteral("fraPrint"));
  auto* printLayout = new QHBoxLayout(printFrame);
  printLayout->setContentsMargins(6, 0, 6, 0);
  printLayout->addWidget(new QLabel(QStringLiteral("چاپ گزارش با"), printFrame));
  // The two radio buttons exclude each other because they share printFrame as parent; moving one
  // to another parent would let both be checked.
  optTypeRepot1 = new QRadioButton(QStringLiteral("قيمت خريد"), printFrame);
  optTypeRepot1->setObjectName(QStringLiteral("optTypeRepot1"));
  optTypeRepot1->setChecked(true);
  optTypeRepot2 = new QRadioButton(QStringLiteral("قيمت فروش"), printFrame);
  optTypeRepot2->setObjectName(QStringLiteral("optTypeRepot2"));
  cmdPrint = new QPushButton(QStringLiteral("چاپ"), printFrame);
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  printLayout->addWidget(optTypeRepot1);
  printLayout->addWidget(optTypeRepot2);
  printLayout->addWidget(cmdPrint);
  btnTemporarySave = button("btnTemporarySave", QStringLiteral("ثبت موقت"));
  btnFinalSave = button("btnFinalSave", QStringLiteral("ثبت نهايي"));
  btnPrintBarcode = button("btnPrintBarcode", QStringLiteral("چاپ بارکد"));
  btnPayment = button("btnPayment", QStringLiteral("پرداخت چک"));
  cmdExit = button("cmdExit", QStringLiteral("خروج"));
  auto* commands = new QHBoxLayout;
  for (QPushButton* b : {btnTemporarySave, btnFinalSave, btnPrintBarcode, btnPayment, cmdExit}) commands->addWidget(b);
  commands->addWidget(printFrame);
  commands->addStretch(1);
  layout->addLayout(headerGrid);
  layout->addLayout(entryGrid);
  layout->addWidget(Grid1, 1);
  layout->addLayout(totalsGrid);
  layout->addLayout(commands);

  // Keys and focus.
  const FieldOptions select = FieldOption::SelectAllOnFocus;
  KeyFilter::Attach(txtSearch, FieldKind::ReadOnly, select);
  KeyFilter::Attach(txtName, FieldKind::Text, select);
  for (QLineEdit* b : {txtPRICE, txtSTOCK, txtNo, txtDate1, txtSum}) KeyFilter::Attach(b, FieldKind::Numeric, select);
  KeyFilter::Attach(txtDiscount, FieldKind::Numeric, select | FieldOption::ThousandsOnLeave);
  KeyFilter::Attach(txtOther, FieldKind::Numeric, FieldOption::ThousandsOnLeave);
  KeyFilter::Attach(txtBase, FieldKind::Text);
  KeyFilter::Attach(txtNote, FieldKind::Text);
  lines_->Wire();

  // editingFinished comes on Enter or on leaving the box, so the totals follow a completed amount
  // and not each keystroke.
  for (QLineEdit* b : {txtDiscount, txtOther}) connect(b, &QLineEdit::editingFinished, this, &frmBuyUpdate::CalculateSum);
  // Header edits wait for the header save.
  for (QLineEdit* b : {txtNo, txtDate1, txtDiscount, txtOther, txtBase, txtNote})
    connect(b, &QLineEdit::textEdited, this, [this] { headerEdited_ = true; });
  // activated, like textEdited above, is emitted for user actions only. Filling the controls from
  // code with setText or setCurrentIndex therefore does not mark the header as edited, which
  // textChanged or currentIndexChanged would do.
  for (QComboBox* c : {cmbWarehouseSelector, cmbPayType})
    connect(c, &QComboBox::activated, this, [this] { headerEdited_ = true; });
  // Sorting carries the row numbers along with their rows, so they are written afresh from the
  // top.
  connect(Grid1, &platform::Grid::AfterSort, this, [this] { lines_->Renumber(Grid1->Rows()); });
  connect(btnSelectAccout, &QPushButton::clicked, this, &frmBuyUpdate::btnSelectAccout_Click);
  connect(btnSearchAccount, &QPushButton::clicked, this, &frmBuyUpdate::btnSearchAccount_Click);
  connect(btnTemporarySave, &QPushButton::clicked, this, [this] { btnTemporarySave_Click(); });
  connect(btnFinalSave, &QPushButton::clicked, this, &frmBuyUpdate::btnFinalSave_Click);
  connect(btnPrintBarcode, &QPushButton::clicked, this, &frmBuyUpdate::btnPrintBarcode_Click);
  connect(btnPayment, &QPushButton::clicked, this, &frmBuyUpdate::btnPayment_Click);
  connect(cmdPrint, &QPushButton::clicked, this, &frmBuyUpdate::cmdPrint_Click);
  // Goes through close() so that closeEvent can still ask about unsaved changes; hiding the window
  // would skip the question.
  connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
}

// Runs from the constructor and again at the end of closeEvent. The combos are filled here, before
// any invoice is loaded, because frmBuyUdateSetup selects their entries by stored code and finds
// nothing in an empty combo.
void frmBuyUpdate::Form_Load() {
  Code = 0;
  mode = 0;
  EditLineID = 0;
  Barcode.clear();
  MessageBox::FormInit(this);
  purchase::FillComboPayType(cmbPayType, this);
  FillSearch();
  purchase::FillComboWarehouseSelector(cmbWarehouseSelector, this);
}

void frmBuyUpdate::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  gActiveForm = this;
  // An empty Barcode clears the name without a lookup.
  txtName->setText(Barcode.isEmpty() ? QString() : mduPublicMethod::GetName(Barcode));
}

void frmBuyUpdate::closeEvent(QCloseEvent* event) {
  // closingSaved_ is true only while the save below runs. If that save closes the window itself,
  // this handler is entered a second time and skips the question.
  if (!closingSaved_ && HeaderUnsaved()) {
    // The voucher still holds the amounts of the last header save.
    const int answer = MessageBox::MsgBox(
        QStringLiteral("تغييرات اين فاکتور هنوز ثبت نشده است") + QStringLiteral("\r\n") +
            QStringLiteral("آيا فاکتور ثبت شود ؟"),
        MessageBox::vbYesNoCancel | MessageBox::vbInformation | MessageBox::vbMsgBoxRight |
            MessageBox::vbMsgBoxRtlReading,
        QStringLiteral("اخطار!"));
    // Cancel keeps the window and its edits. An answer of No matches neither this test nor the
    // next, so the window closes and the edits are dropped.
    if (answer == MessageBox::vbCancel) {
      event->ignore();
      return;
    }
    if (answer == MessageBox::vbYes) {
      closingSaved_ = true;  // the save's own question to leave is not asked again
      const bool saved = btnTemporarySave_Click();
      closingSaved_ = false;
      // A save that did not succeed keeps the window open, so what was typed is not lost.
      if (!saved) {
        event->ignore();
        return;
      }
    }
  }
  // Another window may have made itself the active one in the meantime, so the shared pointer is
  // cleared only while it still names this window.
  if (gActiveForm == this) gActiveForm = nullptr;
  event->accept();
  // Closed as unloaded: the next opening starts from a fresh load.
  ClearRowFields();
  // Goes down to the heading row before returning to two rows, so that row 1 is a new row and not
  // the last invoice's first line.
  Grid1->SetRows(1);
  Grid1->SetRows(2);
  for (QComboBox* c : {cmbPayType, cmbWarehouseSelector}) c->clear();
  SupplierId = 0;
  AccountingGroupID = 0;
  // Form_Load sets Code to 0, so 0 here could pass for an invoice already loaded; -1 makes the
  // next setup see a new one and reset linesChanged_.
  loadedCode_ = -1;
  linesChanged_ = headerEdited_ = false;
  for (QLineEdit* b : {txtNo, txtSearch, txtAccountingGroupName, txtDiscount, txtOther, txtSum, txtSumTaxValue, txtBase,
                       txtNote})
    b->clear();
  // Must follow the clearing above, since it refills the two combos. With SupplierId already 0,
  // its FillSearch call returns at once.
  Form_Load();
}

// The line handler sees each event first; a key it handles goes no further.
bool frmBuyUpdate::eventFilter(QObject* watched, QEvent* event) {
  if (lines_->HandleKey(watched, event)) return true;
  return QWidget::eventFilter(watched, event);
}

// Only stores the choice: txtSearch keeps its text until FillSearch reads the party by SupplierId.
// The code arrives as text and is reduced to a number for CompanyNo.
void frmBuyUpdate::SetParty(int id, const QString& name, const QString& code) {
  SupplierId = id;
  CompanyName = name;
  CompanyNo = Numeric::NumericPrefix(code);
}

// Stored but not shown here. A later FillAccountingGroup replaces this ID with the voucher's
// account if the voucher has one.
void frmBuyUpdate::SetAccount(int id, const QString& name) {
  AccountingGroupID = id;
  AccountingGroupName = name;
}

void frmBuyUpdate::SetCell(int row, int col, double value) { lines_->SetCell(row, col, value); }

double frmBuyUpdate::CellValue(int row, int col) const { return lines_->CellValue(row, col); }

// The voucher's account takes precedence, and 0 means it gave none. With AccountingGroupID at 7, a
// voucher account of 12 makes both the current and the old ID 12, while 0 leaves both at 7. When
// the name lookup yields no valid value, the box keeps its text.
void frmBuyUpdate::FillAccountingGroup() {
  lines_->Run(QStringLiteral("FillComboAccountingGroup"), [&](db::Connection&) {
    const qint32 account = purchase::VoucherAccount(*gConnection, static_cast<qint64>(Code));
    if (account != 0) AccountingGroupID = account;
    OldAccountingGroupID = AccountingGroupID;
    const QVariant name =
        gConnection->Scalar(QStringLiteral("SELECT Name FROM tblAccountingGroup WHERE ID = ?"), {AccountingGroupID});
    if (name.isValid()) txtAccountingGroupName->setText(name.toString());
  });
}

// Loads the invoice named by Code; mode only picks the title here, and values other than 1 and 4
// leave the title as it is. The steps depend on each other: the header query sets SupplierId,
// FillSearch checks it, and only then are the old values and flags set as the baseline for later
// edits.
void frmBuyUpdate::frmBuyUdateSetup() {
  if (mode == 1) setWindowTitle(QStringLiteral("خريد"));
  else if (mode == 4) setWindowTitle(QStringLiteral("مرجوعي خريد"));
  // Tells a new invoice from a reload of the same one. After a close loadedCode_ is -1, so opening
  // 57 resets linesChanged_; when readAgain loads 57 once more the codes match and the flag
  // survives, so line changes are not forgotten.
  if (static_cast<qint64>(Code) != loadedCode_) {
    loadedCode_ = static_cast<qint64>(Code);
    linesChanged_ = false;
  }
  FillAccountingGroup();
  lines_->Run(QStringLiteral("frmBuyUdateSetup"), [&](db::Connection&) {
    // The LEFT JOIN keeps an invoice whose party is missing from Types; its Counter then comes
    // back as 0. WarehouseCode alone is read without a default, so that NULL can be told from a
    // real code further down.
    auto h = gConnection->Execute(
        QStringLiteral("SELECT COALESCE(H.DocNo, '') AS DocNo, COALESCE(H.DocDate, '____/__/__') AS DocDate, "
                       "COALESCE(H.Discount, 0) AS Discount, COALESCE(H.DocSum, 0) AS DocSum, "
                       "COALESCE(T.Counter, 0) AS Counter, COALESCE(H.Base, '') AS Base, "
                       "COALESCE(H.Sarbar, 0) AS Sarbar, COALESCE(H.Note, '') AS Note, "
                       "COALESCE(H.PayType, 0) AS PayType, H.WarehouseCode AS WarehouseCode "
                       "FROM Whs_QTYDocH H LEFT JOIN Types T ON H.CompanyID = T.Counter WHERE H.Code = ?"),
        {static_cast<qint64>(Code)});
    // No such invoice: the header is blanked and both combos fall back to their first entry, if
    // they have one.
    if (h->Eof()) {
      for (QLineEdit* b : {txtNo, txtDiscount, txtSum, txtBase, txtOther, txtNote, txtTaxPercent}) b->clear();
      txtDate1->setText(kEmptyDate);
      SupplierId = 0;
      if (cmbWarehouseSelector->count() > 0) cmbWarehouseSelector->setCurrentIndex(0);
      if (cmbPayType->count() > 0) cmbPayType->setCurrentIndex(0);
    } else {
      txtNo->setText(h->Text(QStringLiteral("DocNo")).trimmed());
      txtDate1->setText(h->Text(QStringLiteral("DocDate")).trimmed());
      // Amounts go in through purchase::SetBox because CalculateSum reads the discount and side
      // cost back with purchase::BoxValue.
      purchase::SetBox(txtDiscount, h->Double(QStringLiteral("Discount")));
      purchase::SetBox(txtSum, h->Double(QStringLiteral("DocSum")));
      SupplierId = h->Double(QStringLiteral("Counter"));
      txtBase->setText(h->Text(QStringLiteral("Base")).trimmed());
      purchase::SetBox(txtOther, h->Double(QStringLiteral("Sarbar")));
      txtNote->setText(h->Text(QStringLiteral("Note")).trimmed());
      const QVariant warehouse = h->Fields(QStringLiteral("WarehouseCode")).Value();
      // A NULL would turn into 0 through toInt and could select a warehouse coded 0. A code absent
      // from the combo gives index -1, which would blank the selection, so it is passed over too.
      if (!warehouse.isNull()) {
        const int index = cmbWarehouseSelector->findData(warehouse.toInt());
        if (index >= 0) cmbWarehouseSelector->setCurrentIndex(index);
      }
      const int payType = cmbPayType->findData(h->Int(QStringLiteral("PayType")));
      if (payType >= 0) cmbPayType->setCurrentIndex(payType);
    }
  });
  // Has to wait for the header query, which has just set SupplierId.
  FillSearch();
  QVector<QVector<QVariant>> lines;
  // The lines are first collected in a vector and the grid is touched only when the read
  // succeeded, so a failure midway cannot leave it half filled.
  if (lines_->Run(QStringLiteral("frmBuyUdateSetup"), [&](db::Connection&) {
        auto rows = gConnection->Execute(
            QStringLiteral("SELECT D.EAN_Code AS EAN_Code, COALESCE(G.Name, '') AS Name, COALESCE(D.Qty, 0) AS Qty, "
                           "COALESCE(D.MFee, 0) AS MFee, COALESCE(D.Discount, 0) AS Discount, "
                           "COALESCE(D.TaxValue, 0) AS TaxValue, COALESCE(D.Price, 0) AS Price, "
                           "COALESCE(T.Name, '') AS Unit, D.ID AS ID FROM Whs_QTYDocD D "
                           "LEFT JOIN Goods G ON D.EAN_Code = G.EAN_Code LEFT JOIN Types T ON G.Unit = T.Counter "
                           "WHERE D.Code = ? ORDER BY D.ID"),
            {static_cast<qint64>(Code)});
        for (; !rows->Eof(); rows->MoveNext()) {
          QVector<QVariant> line;
          // Fields are taken by position: 0 is EAN_Code, 1 Name, 2 Qty, 3 MFee, 4 Discount, 5
          // TaxValue, 6 Price, 7 Unit and 8 ID. Changing the SELECT list shifts the l[...] indexes
          // used below.
          for (int f = 0; f < 9; ++f) line.append(rows->Fields(f).Value());
          lines.append(line);
        }
      })) {
    Grid1->SetRows(1);
    // Two more rows than lines: the heading and a blank row at the end. Three lines give five
    // rows, with row 0 the heading, 1 to 3 the lines and 4 blank.
    Grid1->SetRows(static_cast<int>(lines.size()) + 2);
    for (int r = 1; r < Grid1->Rows(); ++r)
      for (int c = 0; c < Grid1->Cols(); ++c) Grid1->SetTextMatrix(r, c, QString());
    for (int i = 0; i < lines.size(); ++i) {
      const int r = i + 1;
      const QVector<QVariant>& l = lines[i];
      Grid1->SetTextMatrix(r, colNo, QString::number(r));
      Grid1->SetTextMatrix(r, colBarcode, l[0].toString());
      Grid1->SetTextMatrix(r, colName, l[1].toString());
      // Numbers go through SetCell, whose counterpart CellValue reads them back; text columns are
      // written as they are.
      SetCell(r, colQty, l[2].toDouble());
      SetCell(r, colFee, l[3].toDouble());
      SetCell(r, colDiscount, l[4].toDouble());
      SetCell(r, colTax, l[5].toDouble());
      SetCell(r, colPrice, l[6].toDouble());
      Grid1->SetTextMatrix(r, colUnit, l[7].toString());
      Grid1->SetTextMatrix(r, colID, QString::number(l[8].toLongLong()));
    }
    // Handlers of queued events can run inside this call, so the grid must be complete before it.
    QCoreApplication::processEvents();
  }
  // Taken after FillSearch, which can set SupplierId to 0, so the old value equals the party as
  // loaded.
  OldSupplierId = SupplierId;
  IsUpdatableFlag = true;
  EditLineID = 0;
  // The boxes now show the stored header, so nothing is pending.
  headerEdited_ = false;
  lblQty->setText(GetSumQty());
}

// Checks the party against Types and shows its name followed by Value1; trimming removes the
// trailing space when Value1 is empty. An ID not found under TypeNo 10 or 11 empties the box and
// sets SupplierId to 0, which later calls take as no party.
void frmBuyUpdate::FillSearch() {
  if (SupplierId == 0) return;
  lines_->Run(QStringLiteral("FillSearch"), [&](db::Connection&) {
    auto row = gConnection->Execute(
        QStringLiteral("SELECT Counter, COALESCE(Name, '') AS Name, COALESCE(Value1, '') AS Value1 FROM Types "
                       "WHERE TypeNo IN (10, 11) AND Counter = ?"),
        {static_cast<qint64>(SupplierId)});
    if (row->Eof()) {
      txtSearch->clear();
      SupplierId = 0;
    } else {
      txtSearch->setText((row->Text(QStringLiteral("Name")) + QStringLiteral(" ") + row->Text(QStringLiteral("Value1"))).trimmed());
      SupplierId = row->Double(QStringLiteral("Counter"));
    }
  });
}

void frmBuyUpdate::ShowTotal(QLineEdit* box, double value) { purchase::SetBox(box, value); }

// Takes the discount off the lines' total and adds the side cost: 1000 with a discount of 50 and a
// side cost of 20 gives 970. The tax is shown in its own box and not added here.
void frmBuyUpdate::CalculateSum() {
  const DocumentLines::Body::Totals lines = lines_->Sum();
  ShowTotal(txtSum, lines.total - purchase::BoxValue(txtDiscount) + purchase::BoxValue(txtOther));
  ShowTotal(txtSumTaxValue, lines.tax);
}

// Selects the row with this barcode, ignoring case and skipping the heading. The search does not
// stop at a hit, so the last match wins: with the code in rows 2 and 5, row 5 is selected. Without
// a match the selection stays.
void frmBuyUpdate::FindBarcode(const QString& barcode) {
  int found = -1;
  for (int r = 1; r < Grid1->Rows(); ++r)
    if (Grid1->TextMatrix(r, colBarcode).compare(barcode, Qt::CaseInsensitive) == 0) found = r;
  if (found < 0) return;
  Grid1->SetRowCol(found, colBarcode);
  Grid1->selectRow(found);
}

QString frmBuyUpdate::GetSumQty() const { return lines_->SumQty(); }

// Passes the invoice's own Code along with the number and mode. The result starts as false, so a
// caller also gets false if WithConnection does not run the check.
bool frmBuyUpdate::DocNORepeated() {
  bool taken = false;
  WithConnection(this, QStringLiteral("DocNORepeated"),
                 [&] { taken = purchase::DocNoTaken(*gConnection, mode, txtNo->text(), static_cast<qint64>(Code)); });
  return taken;
}
