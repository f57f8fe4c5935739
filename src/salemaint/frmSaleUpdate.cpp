/*
 * Shows one saved sale or sale return for correction. The constructor builds the window and blanks
 * its state; mode and Code are set after that, and frmSaleUdateSetup then reads the header, the
 * lines and the account lists for them into the boxes, Grid1 and the combos. Queries run through
 * lines_, which also ties the entry row, its buttons and the grid to the handlers of this class.
 * Leaving a quantity, price, discount or side cost box recomputes the amounts in the event filter.
 * The amount boxes hold text with separators, so they are read through Number.
 */
#include "salemaint/frmSaleUpdate.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/ConnectionTrouble.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/DocumentLines.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduShellCommand.h"
#include "database/Dialect.h"
#include "platform/ErrObject.h"
#include "platform/Controls.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"

using namespace MainModule;

namespace {

using platform::NewBox;
using platform::NewButton;

// What the mask of txtDate1 shows while nothing is typed. The header query gives the same text for
// an invoice without a date, so a missing date and a missing invoice look alike in the box.
const QString kEmptyDate = QStringLiteral("____/__/__");

QComboBox* NewCombo(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  return combo;
}

// The order is that of the Column enum from column 1 on, and of the fields in the line query of
// frmSaleUdateSetup. A column that is added or moved has to change in all three and in the column
// map given to lines_.
const QStringList& LineCaptions() {
  static const QStringList captions = {QStringLiteral("كد كالا"),    QStringLiteral("نام"),
                                       QStringLiteral("تعداد/مقدار"), QStringLiteral("قيمت واحد"),
                                       QStringLiteral("ماليات"),     QStringLiteral("مبلغ كل"), QStringLiteral("ID")};
  return captions;
}

}  // namespace

// The order matters: lines_ must exist before BuildLayout, which hands it to BuildEntry, and the
// boxes must exist before Form_Load, which hides some of them and fills the warehouse list.
// Form_Load also sets mode and Code to 0, so values for them count only when they are set after
// construction.
frmSaleUpdate::frmSaleUpdate(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSaleUpdate"));
  setWindowTitle(QStringLiteral("بروزرساني فاکتور فروش"));
  // The list maps the line fields to columns of Grid1, with column 0 for the row number. The two
  // -1 entries are fields this grid has no column for.
  lines_ = new DocumentLines::Body(
      this, Barcode, {0, colBarcode, colName, colQty, colFee, -1, colTax, colPrice, -1, colID},
      DocumentLines::RoutinesOf(this, &frmSaleUpdate::AfterGoodSelect, &frmSaleUpdate::cmdOk_Click,
                                &frmSaleUpdate::cmdDel_Click, &frmSaleUpdate::EditRowRoutine, &frmSaleUpdate::cmdGood_Click));
  lines_->connectionBox = true;
  lines_->amounts.rule = DocumentLines::LineRule::WithTax;
  // Reading the invoice again also empties the entry row. A line chosen before the reload would
  // otherwise keep its RowID and OldQty although the grid behind it has been replaced.
  lines_->readAgain = [this] {
    frmSaleUdateSetup();
    cmdNew_Click();
  };
  lines_->ActiveOnShow();
  BuildLayout();
  Form_Load();
}

void frmSaleUpdate::BuildLayout() {
  auto* layout = new QVBoxLayout(this);
  auto* header = new QGridLayout;
  txtNo = NewBox(this, "txtNo");
  txtDate1 = new platform::MaskedBox(this, "txtDate1", QStringLiteral("9999/99/99;_"));
  txtAccountSearch = NewBox(this, "txtAccountSearch");
  cmdCustomerSearch = NewButton(this, "cmdCustomerSearch", QStringLiteral("..."), QStringLiteral("جستجوي مشتري"));
  btnCustomerDetail = NewButton(this, "btnCustomerDetail", QStringLiteral("+"), QStringLiteral("مشخصات مشتري"));
  txtCustomerDetail = NewBox(this, "txtCustomerDetail");
  txtCustomerDetail->setReadOnly(true);
  txtCustomerDetail->setToolTip(QStringLiteral("مشخصات مشتري"));
  txtNote = NewBox(this, "txtNote");
  // Number, date and note on one row, the customer on the next: the lines get the height.
  platform::FormGrid top(this, header);
  top.Row({{QStringLiteral(": شماره فاكتور"), txtNo}, {QStringLiteral(": تاريخ"), txtDate1},
           {QStringLiteral(" :توضيحات"), txtNote, 3}});
  top.Row({{QStringLiteral("مشتري :"), txtAccountSearch, 3}, {cmdCustomerSearch}, {btnCustomerDetail},
           {txtCustomerDetail, 2}});
  header->setColumnStretch(5, 0);
  header->setColumnStretch(6, 1);
  layout->addLayout(header);

  auto* entry = new QGroupBox(this);
  entry->setObjectName(QStringLiteral("Frame1"));
  auto* entryLayout = new QGridLayout(entry);
  // The statements below use the entry boxes, their buttons and Grid1 directly, so this call has
  // to stay ahead of them.
  BuildEntry(*lines_, entry);
  cmdGood->setToolTip(QStringLiteral("جستجوي کالا"));
  platform::FormGrid lineRow(entry, entryLayout);
  lineRow.Row({{QStringLiteral(": كد كالا"), txtBarcode}, {QStringLiteral(": شرح"), txtName},
               {QStringLiteral(": تعداد/مقدار "), txtQTY}, {QStringLiteral(": قيمت واحد"), txtFEE}});
  lineRow.Row({{QStringLiteral(":در صد تخفيف"), txtDiscountPercent}, {QStringLiteral(": مبلغ كل + ماليات"), txtPRICE},
               {QStringLiteral(":  موجود در انبار"), txtSTOCK}, {cmdGood}, {cmdOK}, {cmdNew}});
  layout->addWidget(entry);

  layout->addWidget(new QLabel(QStringLiteral("*براي تغيير دوبار كليك كنيد*"), this));
  Grid1->SetFixedCols(1);
  Grid1->setMinimumHeight(150);
  layout->addWidget(Grid1, 1);

  auto* totals = new QGridLayout;
  txtDiscount = NewBox(this, "txtDiscount");
  txtOther = NewBox(this, "txtOther");
  txtTaxValue = NewBox(this, "txtTaxValue");
  txtTaxValue->setReadOnly(true);
  txtSum = NewBox(this, "txtSum");
  txtSumReceived = NewBox(this, "txtSumReceived");
  // Carries the Tab order from the entry row over the grid and the delete button to the totals. It
  // needs txtDiscount, so it cannot move above the creation of the totals boxes.
  platform::TabChain({cmdNew, Grid1, cmdDel, txtDiscount});
  auto* reminder = new QLabel(QStringLiteral("بعد از اعمال تغييرات در اين فاکتور به مبلغ دريافت شده توجه فرمائيد ."), this);
  reminder->setObjectName(QStringLiteral("Label13"));
  reminder->setWordWrap(true);
  platform::FormGrid sums(this, totals);
  sums.Row({{cmdDel}, {QStringLiteral(": تخفيف"), txtDiscount}, {QStringLiteral(": هزينه هاي جانبي"), txtOther},
            {QStringLiteral("ماليات ارزش افزوده :"), txtTaxValue}});
  sums.Row({{nullptr}, {QStringLiteral(": قيمت كل"), txtSum}, {QStringLiteral("مبلغ دريافت شده  :"), txtSumReceived},
            {reminder, 2}});
  layout->addLayout(totals);

  frmDetail = new QGroupBox(this);
  frmDetail->setObjectName(QStringLiteral("frmDetail"));
  auto* detail = new QGridLayout(frmDetail);
  txtBase = NewBox(frmDetail, "txtBase");
  txtBase->setToolTip(QStringLiteral("شماره فاکتور خريد طبق فاکتور منبع خريد را وارد نمائيد"));
  cmbAccountingGroupDebit = NewCombo(frmDetail, "cmbAccountingGroupDebit");
  cmbAccountingGroupCredit = NewCombo(frmDetail, "cmbAccountingGroupCredit");
  cmbWarehouseSelector = NewCombo(frmDetail, "cmbWarehouseSelector");
  platform::FormGrid(frmDetail, detail)
      .Row({{QStringLiteral("شماره فاکتور مبنا :"), txtBase}, {QStringLiteral("انبار :"), cmbWarehouseSelector},
            {QStringLiteral("حساب بدهکار :"), cmbAccountingGroupDebit},
            {QStringLiteral("حساب بستانکار :"), cmbAccountingGroupCredit}});
  // The vehicle box is a child of frmDetail, so btnDetail hides and shows it together with the
  // base number, the warehouse and the accounts.
  frmCarSystem = new QGroupBox(frmDetail);
  frmCarSystem->setObjectName(QStringLiteral("frmCarSystem"));
  auto* car = new QGridLayout(frmCarSystem);
  txtChassisNo = NewBox(frmCarSystem, "txtChassisNo");
  txtKilometerEntry = NewBox(frmCarSystem, "txtKilometerEntry");
  txtTransporter = NewBox(frmCarSystem, "txtTransporter");
  btnNewChassis = NewButton(frmCarSystem, "btnNewChassis", QStringLiteral("تعريف شاسي جديد"));
  platform::FormGrid(frmCarSystem, car)
      .Row({{QStringLiteral("ش شاسي :"), txtChassisNo}, {QStringLiteral("کيلومتر ورودي :"), txtKilometerEntry},
            {QStringLiteral("آورنده :"), txtTransporter}, {btnNewChassis}});
  detail->addWidget(frmCarSystem, 1, 0, 1, 8);
  for (QComboBox* account : {cmbAccountingGroupDebit, cmbAccountingGroupCredit}) account->setMinimumWidth(180);
  for (int col : {1, 5, 7}) detail->setColumnStretch(col, 1);
  layout->addWidget(frmDetail);

  auto* buttons = new QHBoxLayout;
  btnDetail = NewButton(this, "btnDetail", QStringLiteral("جزئيات"), QStringLiteral("نمايش جزئيات فاکتور"));
  btnCheque = NewButton(this, "btnCheque", QStringLiteral("دريافت چک"));
  btnCash = NewButton(this, "btnCash", QStringLiteral("دريافت نقدي"));
  cmdSave = NewButton(this, "cmdSave", QStringLiteral("ثبت فاکتور"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  for (QPushButton* button : {btnDetail, btnCheque, btnCash, cmdSave, cmdExit}) buttons->addWidget(button);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  platform::ScrollContent(this);

  const FieldOptions select = FieldOption::SelectAllOnFocus;
  KeyFilter::Attach(txtBarcode, FieldKind::Text, select | FieldOption::EnglishKeyboard);
  for (QLineEdit* box : {txtAccountSearch, txtName, txtChassisNo, txtBase}) KeyFilter::Attach(box, FieldKind::Text, select);
  for (QLineEdit* box : {txtDate1, txtNo, txtQTY, txtFEE, txtPRICE, txtSTOCK, txtDiscountPercent, txtDiscount, txtOther,
                         txtSum})
    KeyFilter::Attach(box, FieldKind::Numeric, select);
  KeyFilter::Attach(txtTransporter, FieldKind::Text, select | FieldOption::PersianKeyboard);
  KeyFilter::Attach(txtKilometerEntry, FieldKind::Numeric, select | FieldOption::ThousandsWhileTyping);
  // Qt calls the event filter installed last first, so on these boxes the window sees a key or a
  // focus change ahead of any filter that Attach has put there. Moving this loop above the Attach
  // calls could change which of them handles Enter.
  for (QLineEdit* box : {txtQTY, txtFEE, txtDiscount, txtOther, txtAccountSearch, txtChassisNo, txtKilometerEntry,
                         txtTransporter})
    box->installEventFilter(this);
  // The code is looked up when the focus leaves txtBarcode. That is why txtBarcode_KeyPress only
  // has to move the focus on Enter and does no lookup itself.
  lines_->LookUpOnLeave([this] { txtBarcode_Validate(); });
  Grid1->installEventFilter(this);

  connect(cmdCustomerSearch, &QPushButton::clicked, this, [this] { cmdCustomerSearch_Click(); });
  connect(btnCustomerDetail, &QPushButton::clicked, this, [this] {
    txtCustomerDetail->setVisible(!txtCustomerDetail->isVisible());
    // The visibility was switched just before, so this tests the new state: the details are read
    // when the box opens, not when it closes, and only while a customer is known.
    if (txtCustomerDetail->isVisible() && CompanyId != 0) FillCustomerDetail(CompanyId);
  });
  lines_->WireCommands(true);
  connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
  connect(btnDetail, &QPushButton::clicked, this, [this] { frmDetail->setVisible(!frmDetail->isVisible()); });
  // This and the next two buttons only pass the name of a menu entry to DovrinAcc. Nothing of the
  // invoice goes with it, so unsaved header fields are not seen there.
  connect(btnCheque, &QPushButton::clicked, this,
          [] { mduShellCommand::StartDovrinAcc(QStringLiteral("mnuChequeAndTravelRecept")); });
  connect(btnCash, &QPushButton::clicked, this, [] { mduShellCommand::StartDovrinAcc(QStringLiteral("mnuSourcePayment2")); });
  connect(btnNewChassis, &QPushButton::clicked, this, [] { mduShellCommand::StartDovrinAcc(QStringLiteral("mnuCar")); });
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  // Leaving this way drops edits to the header boxes only. Lines confirmed or deleted before have
  // already been written by their own commands.
  connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });
}

void frmSaleUpdate::Report(const platform::RuntimeError& error, const QString& routine) { lines_->Report(error, routine); }

// Takes the separators out before the conversion, because a number is read only up to the first
// character that does not fit: "12,500" becomes "12500" and then 12500, where the raw text would
// stop at the comma.
double frmSaleUpdate::Number(const QLineEdit* box) { return Numeric::NumericPrefix(RemoveCommas(box->text())); }

// Only stores the chosen party. cmdCustomerSearch_Click puts the number and the name into
// txtAccountSearch after the search window has closed.
void frmSaleUpdate::SetParty(int id, const QString& name, const QString& code) {
  CompanyId = id;
  CompanyName = name;
  CompanyNo = code;
}

// Puts the window into the state of no invoice: Code 0, no chosen line (RowID 0) and an empty grid
// with its captions. Calling it again on an open invoice would lose mode and Code, and
// frmSaleUdateSetup would then find nothing to read.
void frmSaleUpdate::Form_Load() {
  CompanyId = 0;
  OldQty = 0;
  RowID = 0;
  Code = 0;
  mode = 0;
  Barcode.clear();
  editBarcode_.clear();
  txtCustomerDetail->hide();
  frmCarSystem->show();
  Grid1->BindRows(LineCaptions(), {});
  // These columns show thousands separators, so the code that reads quantities and prices back
  // from the grid strips commas before converting them.
  for (int col : {colQty, colFee, colPrice}) Grid1->SetColFormat(col, QStringLiteral("#,##0.###"));
  Grid1->SetColSample(1, platform::Grid::kBarcodeSample);
  // The list has to be filled before frmSaleUdateSetup runs, because that only selects an entry in
  // it and does not load it.
  FillComboWarehouseSelector();
}

// Focus changes recompute amounts and are passed on, so the box still gets its own focus handling.
// Enter is consumed only in the three vehicle boxes, where it moves to another control or starts
// the chassis lookup.
bool frmSaleUpdate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == txtQTY || watched == txtFEE) LinePrice();
    else if (watched == txtDiscount || watched == txtOther) {
      // CalculateSum writes plain numbers into the totals, so the formatting has to come after it.
      CalculateSum();
      SetTextFormatting();
    }
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter in an emptied customer box drops the customer, so the id chosen earlier does not stay
    // behind an empty text. The key itself is passed on.
    if (enter && watched == txtAccountSearch && txtAccountSearch->text().isEmpty()) CompanyId = 0;
    if (enter && watched == txtChassisNo) {
      OnChassisEnter();
      // Returning true keeps Enter from travelling on to the dialog, where Qt may press a default
      // button.
      return true;
    }
    if (enter && watched == txtKilometerEntry) {
      cmdGood->setFocus(Qt::OtherFocusReason);
      return true;
    }
    if (enter && watched == txtTransporter) {
      txtBarcode->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void frmSaleUpdate::txtBarcode_KeyPress(int keyAscii) {
  // The serial reader's Enter: leaving the box validates the code.
  if (keyAscii == 13) txtName->setFocus(Qt::OtherFocusReason);
}

// Reads the header and the lines for Code in two separate runs, so a failure in the first does not
// stop the second. It is called again after each accepted line change, which makes the boxes and
// the grid show what the database holds. Header edits not yet saved are overwritten by that.
void frmSaleUpdate::frmSaleUdateSetup() {
  if (mode == 2) setWindowTitle(QStringLiteral("فروش"));
  else if (mode == 3) setWindowTitle(QStringLiteral("مرجوعي فروش"));
  lines_->Run(QStringLiteral("frmSaleUdateSetup"), [&](db::Connection&) {
    // The left join keeps an invoice whose party is missing: its Counter then arrives as 0, which
    // CompanyId uses for no customer. WarehouseCode alone is read without a default, so that the
    // code below can tell null from a real code.
    auto rows = gConnection->Execute(
        QStringLiteral(
            "SELECT COALESCE(H.DocNo, '') AS DocNo, COALESCE(T.Name, '') || ' ' || COALESCE(T.Value1, '') AS Customer, "
            "COALESCE(H.DocDate, '____/__/__') AS DocDate, COALESCE(H.Discount, 0) AS Discount, "
            "COALESCE(H.DocSum, 0) AS DocSum, COALESCE(H.ReceivedPrice, 0) AS ReceivedPrice, "
            "COALESCE(T.Counter, 0) AS Counter, COALESCE(H.Sarbar, 0) AS Sarbar, COALESCE(H.Note, '') AS Note, "
            "H.WarehouseCode, COALESCE(H.CarId, 0) AS CarId, COALESCE(H.Transporter, '') AS Transporter, "
            "COALESCE(H.KilometerEntry, 0) AS KilometerEntry, COALESCE(H.Base, '') AS Base "
            "FROM Whs_QTYDocH H LEFT JOIN Types T ON H.CompanyID = T.Counter WHERE H.Code = ?"),
        {static_cast<qint64>(Code)});
    // Fifteen significant digits keep large amounts in plain form. With Qt's default of six,
    // 12500000 would appear as 1.25e+07.
    const auto number = [](double value) { return QString::number(value, 'g', 15); };
    if (rows->Eof()) {
      for (QLineEdit* box : {txtNo, txtAccountSearch, txtNote, txtTransporter, txtKilometerEntry, txtChassisNo, txtBase})
        box->clear();
      txtDate1->setText(kEmptyDate);
      for (QLineEdit* box : {txtDiscount, txtSum, txtSumReceived, txtOther}) box->setText(QStringLiteral("0"));
      CompanyId = 0;
      CarId = 0;
      if (cmbWarehouseSelector->count() > 0) cmbWarehouseSelector->setCurrentIndex(0);
    } else {
      txtNo->setText(rows->Text(QStringLiteral("DocNo")).trimmed());
      txtAccountSearch->setText(rows->Text(QStringLiteral("Customer")).trimmed());
      txtDate1->setText(rows->Text(QStringLiteral("DocDate")).trimmed());
      txtDiscount->setText(number(rows->Double(QStringLiteral("Discount"))));
      txtSum->setText(number(rows->Double(QStringLiteral("DocSum"))));
      txtSumReceived->setText(number(rows->Double(QStringLiteral("ReceivedPrice"))));
      CompanyId = rows->Double(QStringLiteral("Counter"));
      txtOther->setText(number(rows->Double(QStringLiteral("Sarbar"))));
      txtNote->setText(rows->Text(QStringLiteral("Note")).trimmed());
      CarId = rows->Int(QStringLiteral("CarId"));
      txtTransporter->setText(rows->Text(QStringLiteral("Transporter")).trimmed());
      txtKilometerEntry->setText(number(rows->Double(QStringLiteral("KilometerEntry"))));
      txtBase->setText(rows->Text(QStringLiteral("Base")).trimmed());
      // The first warehouse is the fallback. It stays selected when the invoice has no warehouse
      // or when its code is not in the list, which holds active warehouses only.
      if (cmbWarehouseSelector->count() > 0) cmbWarehouseSelector->setCurrentIndex(0);
      const QVariant warehouse = rows->Fields(QStringLiteral("WarehouseCode")).Value();
      if (!warehouse.isNull()) {
        const int index = cmbWarehouseSelector->findData(warehouse.toInt());
        if (index >= 0) cmbWarehouseSelector->setCurrentIndex(index);
      }
    }
  });
  // Needs the CarId just read from the header, so it has to follow that query. When no car has
  // that id the box shows 0.
  txtChassisNo->setText(GetChassisNo(CarId));
  QVector<QVector<QVariant>> data;
  // The rows are collected first and bound only if the whole read succeeded. After a failure the
  // grid keeps its former rows instead of showing part of an invoice.
  if (lines_->Run(QStringLiteral("frmSaleUdateSetup"), [&](db::Connection&) {
        auto rows = gConnection->Execute(
            QStringLiteral("SELECT D.EAN_Code, COALESCE(G.Name, '') AS Name, D.Qty, D.Fee, D.TaxValue, D.Price, D.ID "
                           "FROM Whs_QTYDocD D LEFT JOIN Goods G ON G.EAN_Code = D.EAN_Code WHERE D.Code = ? ORDER BY D.ID"),
            {static_cast<qint64>(Code)});
        for (; !rows->Eof(); rows->MoveNext()) {
          QVector<QVariant> row;
          // Field n of the query goes to column n + 1: field 0 is the barcode in column 1, field 6
          // the line ID in column 7.
          for (int field = 0; field < 7; ++field) row.append(rows->Fields(field).Value());
          data.append(row);
        }
      })) {
    Grid1->BindRows(LineCaptions(), data);
    // The ID is hidden but still needed: EditRowRoutine, cmdOk_Click and cmdDel_Click read it from
    // the grid to find the stored line.
    Grid1->SetColHidden(colID, true);
    QCoreApplication::processEvents();
    // Column 0 is not part of the data, so it is numbered here after each bind. Row 0 holds the
    // captions, which is why the loop starts at 1.
    for (int row = 1; row < Grid1->Rows(); ++row) Grid1->SetTextMatrix(row, 0, QString::number(row));
  }
  // The account lists depend on both mode and Code, since the preselected account comes from the
  // saved voucher. With other modes they are left as they are.
  if (mode == 2 || mode == 3) {
    FillComboAccountingGroupDebit(mode);
    FillComboAccountingGroupCredit(mode);
  }
  SetTextFormatting();
}

// Loads the active warehouses with their code as item data, which frmSaleUdateSetup searches with
// findData. If the query returns no row, the combo keeps what it had.
void frmSaleUpdate::FillComboWarehouseSelector() {
  bool opened = false;
  lines_->Run(QStringLiteral("FillComboWarehouseSelector"), [&](db::Connection&) {
    opened = true;
    auto rows = gConnection->Execute(
        QStringLiteral("SELECT Code, COALESCE(Name, '') AS Name FROM tblWarehouse WHERE ISActive = 1 ORDER BY ") +
        db::Dialect::NullsLowest(QStringLiteral("Code")));
    if (!rows->Eof()) {
      cmbWarehouseSelector->clear();
      for (; !rows->Eof(); rows->MoveNext())
        cmbWarehouseSelector->addItem(rows->Text(QStringLiteral("Name")), rows->Int(QStringLiteral("Code")));
    }
  });
  // The flag is set once the connection is open, so a run that never got that far leaves the
  // current selection alone.
  if (opened && cmbWarehouseSelector->count() > 0) cmbWarehouseSelector->setCurrentIndex(0);
}
