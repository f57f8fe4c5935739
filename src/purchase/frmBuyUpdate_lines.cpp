// The entry row, the look-ups and the line changes of the purchase edit window.

#include <QCoreApplication>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduShellCommand.h"
#include "platform/ErrObject.h"
#include "purchase/PurchaseEdit.h"
#include "purchase/frmBuyUpdate.h"

using namespace MainModule;

namespace {

constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

// Each pass lets Qt handle the events already queued, such as repaints and pending clicks, before
// the caller goes on. User input can therefore run handlers in the middle of the calling method,
// so a caller must block whatever may not be re-entered.
void Yield(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

}  // namespace

// Shown when a write comes back as Final, from a line change or from the header save. In both
// cases the caller then returns false and keeps its unsaved flags.
void frmBuyUpdate::RefuseFinal() {
  MessageBox::MsgBox(QStringLiteral("شما مجاز به ويرايش فاکتور مورد نظر نيستيد"), MessageBox::vbInformation | kRight,
                     QStringLiteral("توجه!"));
}

void frmBuyUpdate::txtBarcode_KeyPress(int keyAscii) {
  if (keyAscii == 13) txtQTY->setFocus();
}

void frmBuyUpdate::txtBarcode_Validate() { lines_->ValidateBarcode(); }

void frmBuyUpdate::LookUpResult(QString& value) { lines_->LookUpResult(value); }

void frmBuyUpdate::btnGoodList_Click() { lines_->GoodList(); }

// The dialog delivers its choice through the public members SupplierId, CompanyNo and CompanyName,
// so they are read only after the modal call returns. With CompanyNo 12 the box shows " 12 "
// followed by the name. A SupplierId of 0 leaves the box as it was.
void frmBuyUpdate::btnSelectAccout_Click() {
  Openers::ShowModal(QStringLiteral("frmCompanySearch"), this);
  if (SupplierId != 0) {
    txtSearch->setText(QStringLiteral(" ") + mduShellCommand::Number(CompanyNo) + QStringLiteral(" ") + CompanyName);
    headerEdited_ = true;
  }
  txtBarcode->setFocus();
}

void frmBuyUpdate::btnSearchAccount_Click() {
  Openers::ShowModal(QStringLiteral("frmSearchAccount"), this);
  // Both the id and a non-blank name are needed; otherwise the shown account and the edited flag
  // stay untouched.
  if (AccountingGroupID != 0 && !AccountingGroupName.trimmed().isEmpty()) {
    txtAccountingGroupName->setText(AccountingGroupName);
    headerEdited_ = true;
  }
}

// Without a connection, or after a failed look-up, the focus stays where it is. Any other result,
// including a barcode that was not found, moves on to the quantity.
void frmBuyUpdate::AfterGoodSelect() {
  const purchase::GoodTaken taken = purchase::TakeGood(*lines_, Barcode, false, this);
  if (taken == purchase::GoodTaken::NoConnection || taken == purchase::GoodTaken::Failed) return;
  txtQTY->setFocus();
  Yield(3);
}

// Loads the current grid row into the entry boxes for editing. Row 0 holds the headings, so it is
// refused together with an out-of-range row.
void frmBuyUpdate::EditRowRoutine() {
  const int r = Grid1->Row();
  if (r < 1 || r >= Grid1->Rows()) return;
  // SaveRoutine hands this id to CommitLine, which ties the next OK to this saved line until
  // ClearRowFields sets it back to 0.
  EditLineID = CellValue(r, colID);
  const QString barcode = Grid1->TextMatrix(r, colBarcode);
  lines_->LoadRow(r);
  lines_->ShowRowAmounts();
  // Stock and sell price have no grid column, so they are looked up by barcode. A row without a
  // barcode empties both boxes, so the figures of the row shown before do not remain.
  if (barcode.trimmed().isEmpty()) {
    txtSTOCK->clear();
    txtSellPrice->clear();
  } else {
    purchase::SetBox(txtSTOCK, mduPublicMethod::GetStock(barcode));
    purchase::SetBox(txtSellPrice, mduPublicMethod::GetSellPrice(barcode));
  }
  Barcode = barcode.trimmed();
}

void frmBuyUpdate::ClearRowFields() {
  EditLineID = 0;
  lines_->ClearEntry();
}

void frmBuyUpdate::cmdOk_Click() {
  if (!lines_->DocumentCurrent()) return;
  if (!lines_->OkAccepted()) return;
  // Disabling the button before the events are pumped means a second click waiting in the queue is
  // dropped instead of starting another save of the same line.
  cmdOk->setEnabled(false);
  Yield(3);
  SaveRoutine();
  // Totals and quantity are refreshed whether or not the line was written, since SaveRoutine
  // returns no result.
  CalculateSum();
  lblQty->setText(GetSumQty());
  Grid1->SetRowCol(Grid1->Rows() - 1, colName);
  Grid1->ShowCell(Grid1->Rows() - 1, colName);
  cmdOk->setEnabled(true);
  txtBarcode->setFocus();
}

// Writes the entry row as one line of the invoice. Modes other than 1 and 4 return without writing
// or reporting anything.
void frmBuyUpdate::SaveRoutine() {
  if (mode != 1 && mode != 4) return;
  // The amounts are recomputed before the boxes are read, so the line is built from the boxes as
  // they stand after that step.
  lines_->amounts.Recompute();
  purchase::EditLine line;
  line.barcode = txtBarcode->text().trimmed();
  line.qty = purchase::BoxValue(txtQTY);
  line.fee = purchase::BoxValue(txtFEE);
  line.discountPercent = purchase::BoxValue(txtDiscountPercent);
  line.taxPercent = purchase::BoxValue(txtTaxPercent);
  // The header keeps its saved discount and side costs; the reload shows them.
  RunLineChange(QStringLiteral("SaveRoutine"), [&](db::Connection& connection) {
    return purchase::CommitLine(connection, static_cast<qint64>(Code), mode, static_cast<qint64>(EditLineID), line);
  });
}

// Common path of cmdOk_Click and cmdDel_Click to the database. An error or a Final result gives
// false; a written change marks the header unsaved, reloads the invoice and clears the entry row.
// The result variable lives outside the lambda because the connection call itself only tells
// whether an error occurred.
bool frmBuyUpdate::RunLineChange(const QString& routine,
                                 const std::function<purchase::EditResult(db::Connection&)>& change) {
  purchase::EditResult result = purchase::EditResult::Done;
  if (!RunOnConnection([&] { result = change(*gConnection); },
                       [&](const platform::RuntimeError& e) {
                         if (!DocumentEdit::IsLineGone(e.Err())) {
                           lines_->Report(e, routine);
                           return;
                         }
                         // Deleted at another station: nothing was written, the invoice is read again.
                         MessageBox::MsgBox(DocumentEdit::LineGoneText(), MessageBox::vbInformation | kRight,
                                            QStringLiteral("اخطار!"));
                         // The grid still shows the line that is gone, so the invoice is reloaded
                         // here although the method returns false. Clearing the entry row also
                         // drops EditLineID, which may point at that line.
                         frmBuyUdateSetup();
                         ClearRowFields();
                       }))
    return false;
  if (result == purchase::EditResult::Final) {
    RefuseFinal();
    return false;
  }
  // Keeps HeaderUnsaved() true until btnTemporarySave_Click has written the header.
  linesChanged_ = true;
  frmBuyUdateSetup();
  ClearRowFields();
  return true;
}

void frmBuyUpdate::cmdDel_Click() {
  const int r = Grid1->Row();
  if (r < 1 || r >= Grid1->Rows() || Grid1->TextMatrix(r, colBarcode).isEmpty()) return;
  if (!lines_->DocumentCurrent()) return;
  // Cancel is the default button, so pressing Enter by reflex does not delete the line.
  gMsgResult = MessageBox::MsgBox(QStringLiteral("آيا براي حذف اطمينان داريد؟"),
                                  MessageBox::vbOKCancel | MessageBox::vbDefaultButton2 | MessageBox::vbInformation | kRight,
                                  CompanyName);
  if (gMsgResult != MessageBox::vbOK) return;
  // The id is taken from the grid before RunLineChange reloads it, because afterwards row r may
  // hold another line.
  const qint64 lineId = static_cast<qint64>(CellValue(r, colID));
  if (!RunLineChange(QStringLiteral("cmdDel_Click"), [&](db::Connection& connection) {
        return purchase::DeleteLine(connection, static_cast<qint64>(Code), lineId);
      }))
    return;
  CalculateSum();
  lblQty->setText(GetSumQty());
}

void frmBuyUpdate::btnPrintBarcode_Click() { lines_->PrintLabels(); }

void frmBuyUpdate::btnPayment_Click() { mduShellCommand::StartDovrinAcc(QStringLiteral("mnuSourcePayment1")); }

void frmBuyUpdate::cmdPrint_Click() { PrintFactor(optTypeRepot1->isChecked() ? 1 : 2); }

// Kind 1 picks the purchase report and any other value the one with sale prices. Only the invoice
// code is passed on, not the contents of the boxes.
void frmBuyUpdate::PrintFactor(int kind) {
  const QString code = mduShellCommand::Number(Code);
  mduShellCommand::SendCommand(kind == 1 ? QStringLiteral("mnuRptBuyFactor") : QStringLiteral("mnuRptBuyFactorSalePrice"),
                               {code});
}
