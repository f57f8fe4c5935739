// The account lists, the customer and vehicle fields, the entry row, the line changes
// and the totals of the sale invoice edit window.

#include <QApplication>
#include <cmath>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/ConnectionScope.h"
#include "core/DocumentLines.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/PriceCheck.h"
#include "core/SaleInvoice.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "salemaint/SaleEdit.h"
#include "salemaint/frmSaleUpdate.h"

using namespace MainModule;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
const QString kNotFound = QStringLiteral(" !كالاي مورد نظر يافت نشد ");
constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

// Every message goes through the right-to-left flags, which the Persian text needs to read in its
// proper direction.
void Inform(const QString& text, const QString& title = kWarning) {
  MessageBox::MsgBox(text, MessageBox::vbInformation | kRtl, title);
}

// Half to the even neighbour.
double RoundEven(double value) { return std::nearbyint(value); }

// Fifteen digits avoid exponent notation: 2500000 stays 2500000 and does not turn into 2.5e+06.
QString Plain(double value) { return QString::number(value, 'g', 15); }

}  // namespace

// Fills one account combo and picks its entry in three steps: the account the saved voucher used
// on this side, then the reserved account, then the first entry. The parents text is joined into
// the SQL as it stands, so callers must pass fixed lists of codes and no user input.
void frmSaleUpdate::FillAccounts(QComboBox* combo, const QString& parents, bool debitSide, int reservedCode,
                                 const QString& routine) {
  lines_->Run(routine, [&](db::Connection&) {
    auto rows = gConnection->Execute(QStringLiteral("SELECT ID, Name FROM tblAccountingGroup WHERE ParentCode IN (") +
                                     parents + QStringLiteral(") ORDER BY ID"));
    combo->clear();
    for (; !rows->Eof(); rows->MoveNext()) combo->addItem(rows->Text(QStringLiteral("Name")), rows->Int(QStringLiteral("ID")));
    // Without entries there is nothing to select, and the index 0 used as the last resort below
    // would not exist.
    if (combo->count() == 0) return;
    // The account this side of the saved voucher used, found by its id.
    auto lines = gConnection->Execute(
        QStringLiteral("SELECT D.AccountingGroupID FROM tblDocumentD D JOIN Whs_QTYDocH H ON H.DocumentHID = D.DocumentHID "
                       "WHERE H.Code = ? AND ") +
            (debitSide ? QStringLiteral("COALESCE(D.Credit, 0) = 0") : QStringLiteral("COALESCE(D.Debt, 0) = 0")) +
            QStringLiteral(" ORDER BY D.ID"),
        {static_cast<qint64>(Code)});
    int index = -1;
    // Stops at the first voucher line whose account is in the combo. Lines booked to accounts
    // outside the listed parents give -1 and are passed over.
    for (; index < 0 && !lines->Eof(); lines->MoveNext()) index = combo->findData(lines->Int(QStringLiteral("AccountingGroupID")));
    if (index < 0)
      index = combo->findData(salemaint::ReservedAccountId(*gConnection, static_cast<salemaint::ReservedAccount>(reservedCode)));
    combo->setCurrentIndex(index >= 0 ? index : 0);
  });
}

// The debit list of a sale has fewer parent groups than that of a return, which also offers 6, 19
// and 20. The return needs them because its debit side is what the credit side is for a sale.
void frmSaleUpdate::FillComboAccountingGroupDebit(int transType) {
  if (transType == 3)
    FillAccounts(cmbAccountingGroupDebit, QStringLiteral("1, 9, 10, 6, 19, 20"), true,
                 static_cast<int>(salemaint::ReservedAccount::SalesReturns), QStringLiteral("FillComboAccountingGroupDebit"));
  else
    FillAccounts(cmbAccountingGroupDebit, QStringLiteral("1, 9, 10"), true,
                 static_cast<int>(salemaint::ReservedAccount::CashBox), QStringLiteral("FillComboAccountingGroupDebit"));
}

void frmSaleUpdate::FillComboAccountingGroupCredit(int transType) {
  FillAccounts(cmbAccountingGroupCredit, QStringLiteral("1, 9, 10, 6, 19, 20"), false,
               static_cast<int>(transType == 3 ? salemaint::ReservedAccount::CashBox
                                               : salemaint::ReservedAccount::SalesRevenue),
               QStringLiteral("FillComboAccountingGroupCredit"));
}

void frmSaleUpdate::cmdCustomerSearch_Click() {
  // These are the party kinds that SetAccountInfo accepts as TypeNo; the two places have to stay
  // in step.
  Openers::ShowModal(QStringLiteral("frmCompanySearch"), this,
                     {{QStringLiteral("PartyKinds"), QVariantList{11, 10}}});
  if (CompanyId != 0) txtAccountSearch->setText(CompanyNo + QStringLiteral(" ") + CompanyName);
}

void frmSaleUpdate::FillCustomerDetail(double counter) {
  if (counter == 0) return;
  lines_->Run(QStringLiteral("FillCustomerDetail"), [&](db::Connection&) {
    auto rows = gConnection->Execute(
        QStringLiteral("SELECT COALESCE(Value2, '') AS V2, COALESCE(Value3, '') AS V3, COALESCE(Value4, '') AS V4, "
                       "COALESCE(Value5, '') AS V5, COALESCE(Value7, '') AS V7 FROM Types "
                       "WHERE Counter = ? AND COALESCE(Active, 0) = 1"),
        {static_cast<qint64>(counter)});
    if (!rows->Eof()) {
      QStringList parts;
      for (int field = 0; field < 5; ++field) parts << rows->Fields(field).Text();
      txtCustomerDetail->setText(parts.join(QStringLiteral("  ")));
    }
  });
}

// Treats the text of the customer box as a party code and replaces it with a line of code, name
// and contact details. Afterwards the box no longer holds a bare code, so a caller has to put the
// code in first, as OnChassisEnter does. If no active party of kinds 10 or 11 has the code, both
// the box and CompanyId are cleared.
void frmSaleUpdate::SetAccountInfo() {
  bool opened = false;
  lines_->Run(QStringLiteral("SetAccountInfo"), [&](db::Connection&) {
    opened = true;
    // The cast lets the typed text be compared whatever type the Code column has. Should several
    // parties share a code, the one with the lowest Counter is taken.
    auto rows = gConnection->Execute(
        QStringLiteral("SELECT Counter, COALESCE(Code, '0') AS Code, COALESCE(Name, '') AS Name, "
                       "COALESCE(Value1, '') AS Family, COALESCE(Value2, '') AS Tel, COALESCE(Value5, '') AS Mobile, "
                       "COALESCE(Value7, '') AS Address, COALESCE(Value9, '') AS Birthday FROM Types "
                       "WHERE COALESCE(Active, 0) = 1 AND TypeNo IN (10, 11) AND CAST(Code AS TEXT) = ? ORDER BY Counter"),
        {txtAccountSearch->text().trimmed()});
    if (rows->Eof()) {
      CompanyId = 0;
      txtAccountSearch->clear();
    } else {
      CompanyId = rows->Double(QStringLiteral("Counter"));
      const auto t = [&](const char* name) { return rows->Text(QString::fromLatin1(name)).trimmed(); };
      txtAccountSearch->setText(rows->Text(QStringLiteral("Code")) + QStringLiteral(" ") + t("Name") + QStringLiteral(" ") + t("Family") +
                                QStringLiteral("  ") + t("Tel") + QStringLiteral("  ") + t("Mobile") +
                                QStringLiteral("  ") + t("Birthday") + QStringLiteral("  ") + t("Address"));
    }
  });
  if (opened) QCoreApplication::processEvents();
}

// Gives "0" for an unknown party or one without a code; the result is empty only when the read
// itself failed.
QString frmSaleUpdate::GetAccountCodeByCounter(int counter) {
  QString code;
  lines_->Run(QStringLiteral("GetAccountCodeByCounter"), [&](db::Connection&) {
    auto rows = gConnection->Execute(QStringLiteral("SELECT COALESCE(Code, '0') AS Code FROM Types WHERE Counter = ?"), {counter});
    code = rows->Eof() ? QStringLiteral("0") : rows->Text(QStringLiteral("Code"));
  });
  return code;
}

// Besides answering, it sets CarId: to the car found, or to 0 when there is none. The counter it
// hands out is the party linked to the car. If several cars share the chassis number, the one with
// the lowest Id counts.
bool frmSaleUpdate::ValidateChassisNo(const QString& chassisNo, int& counter) {
  bool found = false;
  lines_->Run(QStringLiteral("ValidateChassisNo"), [&](db::Connection&) {
    auto rows = gConnection->Execute(
        QStringLiteral("SELECT Id, COALESCE(Counter, 0) AS Counter FROM Car WHERE ChassisNo = ? ORDER BY Id LIMIT 1"),
        {chassisNo});
    if (rows->Eof()) {
      CarId = 0;
      counter = 0;
      return;
    }
    CarId = rows->Int(QStringLiteral("Id"));
    counter = rows->Int(QStringLiteral("Counter"));
    found = true;
  });
  return found;
}

QString frmSaleUpdate::GetChassisNo(int carId) {
  QString chassisNo;
  lines_->Run(QStringLiteral("GetChassisNo"), [&](db::Connection&) {
    auto rows =
        gConnection->Execute(QStringLiteral("SELECT COALESCE(ChassisNo, '') AS ChassisNo FROM Car WHERE Id = ?"), {carId});
    chassisNo = rows->Eof() ? QStringLiteral("0") : rows->Text(QStringLiteral("ChassisNo"));
  });
  return chassisNo;
}

// Goes from the chassis number to the car, from there to the party's counter, then to its code,
// which SetAccountInfo resolves as if it had been typed. The customer is therefore held to the
// same rules on this path: active and of kind 10 or 11.
void frmSaleUpdate::OnChassisEnter() {
  txtChassisNo->setText(txtChassisNo->text().trimmed());
  if (txtChassisNo->text().isEmpty()) return;
  int counter = 0;
  if (ValidateChassisNo(txtChassisNo->text(), counter)) {
    txtAccountSearch->setText(GetAccountCodeByCounter(counter));
    SetAccountInfo();
    txtBarcode->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
  } else {
    Inform(QStringLiteral("شماره شاسي مورد نظر يافت نشد"), QStringLiteral("توجه!"));
    txtChassisNo->selectAll();
  }
}

void frmSaleUpdate::SetTextFormatting() {
  for (QLineEdit* box : {txtDiscount, txtOther, txtTaxValue, txtSum, txtSumReceived, txtKilometerEntry})
    box->setText(FormatNumberBox(box));
}

// A RowID of 0 makes the next confirmation a new entry, and clearing OldQty and editBarcode_ keeps
// ChecKStock from deducting the quantity of a line that is no longer chosen.
void frmSaleUpdate::cmdNew_Click() {
  OldQty = 0;
  RowID = 0;
  editBarcode_.clear();
  lines_->ResetEntry(true);
  taxValue_ = 0;
}

void frmSaleUpdate::cmdGood_Click() { lines_->GoodList(); }

void frmSaleUpdate::txtBarcode_Validate() {
  const QString text = txtBarcode->text().trimmed();
  // Leaving the box empty is no error, so the user can pass through it without a message.
  if (text.isEmpty()) return;
  if (!mduPublicMethod::BarcodeExists(text)) {
    Inform(kNotFound);
    return;
  }
  Barcode = text;
  AfterGoodSelect();
}

// Fills the entry row for the good in Barcode, which must be set before. An empty result from
// ReadGoodPrice leaves the row as it is, while a good that was not found empties it. The focus
// goes to the quantity in each case, even after an error.
void frmSaleUpdate::AfterGoodSelect() {
  try {
    const std::optional<SaleInvoice::GoodPrice> good = SaleInvoice::ReadGoodPrice(Barcode, false, txtDate1->text().trimmed());
    if (good) {
      if (!good->found) {
        Barcode.clear();
        txtName->clear();
        txtSTOCK->clear();
        txtFEE->setText(QStringLiteral("0"));
        // Without this the tax percent of the previous good would enter the next line price.
        taxValue_ = 0;
      } else {
        txtName->setText(good->name);
        txtSTOCK->setText(Plain(mduPublicMethod::GetStock(Barcode)));
        txtFEE->setText(Plain(good->price));
        taxValue_ = good->tax;
      }
    }
  } catch (const platform::RuntimeError& e) {
    Report(e, QStringLiteral("AfterGoodSelect"));
  }
  txtQTY->setFocus(Qt::OtherFocusReason);
}

// The percent has to be handed over before Recompute, which works with the WithTax rule chosen in
// the constructor.
void frmSaleUpdate::LinePrice() {
  lines_->amounts.goodTax = taxValue_;
  lines_->amounts.Recompute();
}

// Takes the selected line into the entry row and remembers its ID, barcode and quantity. The ID
// decides which stored line cmdOk_Click changes; the other two let ChecKStock ask for the increase
// only.
void frmSaleUpdate::EditRowRoutine() {
  const int row = Grid1->Row();
  if (row < 1 || row >= Grid1->Rows()) return;
  RowID = Numeric::NumericPrefix(Grid1->TextMatrix(row, colID));
  editBarcode_ = Grid1->TextMatrix(row, colBarcode).trimmed();
  lines_->LoadRowText(row);
  OldQty = Numeric::NumericPrefix(RemoveCommas(Grid1->TextMatrix(row, colQty)));
  // The grid has no discount column, so the percent starts at 0 and the line total is copied from
  // the grid instead of being computed.
  txtDiscountPercent->setText(QStringLiteral("0"));
  txtPRICE->setText(Plain(Numeric::NumericPrefix(RemoveCommas(Grid1->TextMatrix(row, colPrice)))));
  txtSTOCK->setText(Plain(mduPublicMethod::GetStock(Grid1->TextMatrix(row, colBarcode))));
  // The percent comes from the saved line and not from the good, so a tax rate changed since then
  // does not alter an old line merely by opening it.
  taxValue_ = Numeric::WholeOfPrefix(RemoveCommas(Grid1->TextMatrix(row, colTax)));
}

bool frmSaleUpdate::ChecKStock() {
  try {
    const QString barcode = txtBarcode->text().trimmed();
    const double stock = mduPublicMethod::GetStock(barcode);
    double need = Numeric::StrictNumber(RemoveCommas(txtQTY->text()));
    // Only the increase of the chosen line has to be in stock, while it stays that good.
    if (RowID != 0 && OldQty > 0 && barcode == editBarcode_) need -= OldQty;
    if (stock >= need) return true;
    MessageBox::MsgBox(QStringLiteral("تعداد وارده غير مجاز مي باشد"), MessageBox::vbInformation | kRtl);
    txtQTY->setFocus(Qt::OtherFocusReason);
    txtQTY->selectAll();
    return false;
  } catch (const platform::RuntimeError& e) {
    // A quantity that cannot be checked is not let through.
    Report(e, QStringLiteral("ChecKStock"));
    txtQTY->setFocus(Qt::OtherFocusReason);
    return false;
  }
}

// Checks first, then writes, then reads back. The barcode is taken from the box and checked again,
// since it may have been edited after the last lookup. Nothing is stored until the good, stock,
// quantity and price have passed.
void frmSaleUpdate::cmdOk_Click() {
  if (!lines_->DocumentCurrent()) return;
  const QString barcode = txtBarcode->text().trimmed();
  if (!mduPublicMethod::BarcodeExists(barcode)) {
    Inform(kNotFound);
    txtBarcode->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Only a sale takes goods out, so a return (mode 3) skips the stock check.
  if (mduPublicMethod::IsExistQty() && mode == 2 && !ChecKStock()) return;
  if (!MainModule::QuantityAccepted(Number(txtQTY), txtQTY)) return;
  if (!MainModule::PriceAccepted(Number(txtFEE), txtFEE)) return;
  // Recomputes the total now, because confirming with the keyboard need not have moved the focus
  // out of the quantity or price box.
  LinePrice();
  salemaint::EditLine line;
  line.barcode = barcode;
  line.qty = Number(txtQTY);
  line.fee = Number(txtFEE);
  line.discount = Number(txtDiscountPercent);
  line.price = Number(txtPRICE);
  line.tax = taxValue_;
  // The chosen line is the one changed, whatever good it becomes; a new entry of a good
  // the invoice has already changes that good's first line.
  qint64 rowId = static_cast<qint64>(RowID);
  if (rowId == 0) {
    const int row = Grid1->FindRow(barcode, colBarcode);
    if (row > 0) rowId = static_cast<qint64>(Numeric::NumericPrefix(Grid1->TextMatrix(row, colID)));
  }
  // The header keeps its saved discount, side costs and base number; the reload shows them.
  salemaint::EditResult result = salemaint::EditResult::Done;
  // When the run fails, the short circuit skips Accepted, so result is never judged while it still
  // holds its initial Done.
  if (!lines_->Run(QStringLiteral("SaveRoutine"), [&](db::Connection& c) {
        result = salemaint::CommitLine(c, static_cast<qint64>(Code), static_cast<qint16>(mode), rowId, line);
      }) ||
      !Accepted(result))
    return;
  frmSaleUdateSetup();
  // The chosen line has to be forgotten after the reload; otherwise the next confirmed entry would
  // overwrite it instead of being treated as new.
  cmdNew_Click();
  CalculateSum();
  SetTextFormatting();
  if (Grid1->Rows() > 1) Grid1->ShowCell(Grid1->Rows() - 1, colBarcode);
  txtBarcode->setFocus(Qt::OtherFocusReason);
}

void frmSaleUpdate::cmdDel_Click() {
  if (!lines_->DocumentCurrent()) return;
  gMsgResult = MessageBox::MsgBox(QStringLiteral("آيا براي حذف اطمينان داريد؟"),
                                  MessageBox::vbOKCancel | MessageBox::vbInformation | kRtl);
  if (gMsgResult != MessageBox::vbOK) return;
  const int row = Grid1->Row();
  // Row 0 holds the captions. Without a valid row nothing is deleted, but the invoice is still
  // read again below.
  if (row >= 1 && row < Grid1->Rows()) {
    const qint64 lineId = static_cast<qint64>(Numeric::NumericPrefix(RemoveCommas(Grid1->TextMatrix(row, colID))));
    salemaint::EditResult result = salemaint::EditResult::Done;
    if (!lines_->Run(QStringLiteral("cmdDel_Click"),
                     [&](db::Connection& c) { result = salemaint::DeleteLine(c, static_cast<qint64>(Code), lineId); }) ||
        !Accepted(result))
      return;
  }
  frmSaleUdateSetup();
  CalculateSum();
  SetTextFormatting();
  cmdNew_Click();
}

// Shows the reason for any result but Done. LineGone still counts as accepted, so the callers go
// on to their reload and the vanished line leaves the grid.
bool frmSaleUpdate::Accepted(salemaint::EditResult result) {
  if (result == salemaint::EditResult::Done) return true;
  Inform(salemaint::RefusalText(result));
  // A line deleted at another station: the window reads the invoice again.
  return result == salemaint::EditResult::LineGone;
}

// Works from the grid, so it has to run after the rows are bound. The line prices already contain
// their tax, so tax is shown in its own box and not added to the total. Lines of 1,100 and 2,200
// with a discount of 300 and side costs of 50 give 3,300 - 300 + 50 = 3,050.
void frmSaleUpdate::CalculateSum() {
  double lines = 0;
  double tax = 0;
  for (int row = 1; row < Grid1->Rows(); ++row) {
    const auto cell = [&](int col) { return Numeric::NumericPrefix(RemoveCommas(Grid1->TextMatrix(row, col))); };
    lines += cell(colPrice);
    // colTax is a percent, and the running sum is rounded after each row, not once at the end. Two
    // lines with a fee of 25, a quantity of 1 and 10 percent add 2.5 each: the sum goes to 2, then
    // from 4.5 to 4.
    tax = RoundEven(tax + cell(colTax) * cell(colFee) / 100 * cell(colQty));
  }
  const double total = lines - Number(txtDiscount) + Number(txtOther);
  for (QLineEdit* box : {txtSum, txtSumReceived}) box->setText(Plain(total));
  txtTaxValue->setText(Plain(tax));
}
