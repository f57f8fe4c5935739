/*
 * Carries one line from the entry boxes into the stored document, or removes one, and keeps the
 * totals in step. Choosing a good fills name, stock and price; confirming runs the checks in
 * cmdOk_Click and then SaveRoutine, which writes the line, reads the document again and clears the
 * entry. rowId_, oldQty_ and oldBarcode_ are set when a grid line is taken for editing and tell
 * the write and the stock check which line is meant. After a change CalculateSum works out the
 * total from the grid, so it has to follow the reload.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "branchsend/InterRoutines.h"
#include "branchsend/InternalEdit.h"
#include "branchsend/SendDocuments.h"
#include "branchsend/frmSaleInterUpdate.h"
#include "core/ConnectionScope.h"
#include "core/DocumentLines.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/PriceCheck.h"
#include "core/SharedState.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;
using branchsend::FormatAmountBox;
using branchsend::Plain;
using branchsend::Value;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
// The document was deleted at another station since the window read it.
void DocumentGone() {
  MessageBox::MsgBox(QStringLiteral("فاكتور مورد نظر يافت نشد."), MessageBox::vbInformation, kWarning);
}

}  // namespace

void frmSaleInterUpdate::txtBarcode_Validate() { lines_->ValidateBarcode(); }

// Looks the good up by Barcode and the date in the window. If nothing is found, Barcode is cleared
// and the price becomes 0, so no values of the previous good remain. The focus moves to the
// quantity in either case.
void frmSaleInterUpdate::AfterGoodSelect() {
  lines_->Run(QStringLiteral("AfterGoodSelect"), [&](db::Connection&) {
    auto rows = branchsend::GoodAtInternalPrice(*gConnection, Barcode, txtDate1->displayText());
    if (rows->Eof()) {
      Barcode.clear();
      txtName->clear();
      txtSTOCK->clear();
      txtFEE->setText(QStringLiteral("0"));
    } else {
      txtName->setText(rows->Text(QStringLiteral("Name")).trimmed());
      txtSTOCK->setText(Plain(rows->Double(QStringLiteral("Stock"))));
      txtFEE->setText(Plain(rows->Double(QStringLiteral("Fee"))));
    }
  });
  txtQTY->setFocus(Qt::OtherFocusReason);
  txtQTY->selectAll();
}

// Internal lines carry no tax: the line total is quantity x unit price.
void frmSaleInterUpdate::RecomputeLinePrice() { lines_->amounts.Recompute(); }

// Takes the selected grid line into the entry boxes and remembers its id, barcode and quantity for
// the later write and stock check.
void frmSaleInterUpdate::EditRowRoutine() {
  const int row = Grid1->Row();
  if (row < 1 || row >= Grid1->Rows()) return;
  try {
    rowId_ = Value(Grid1->TextMatrix(row, colID));
    oldBarcode_ = Grid1->TextMatrix(row, colBarcode).trimmed();
    lines_->LoadRowText(row);
    // Read from the box, so it must come after LoadRowText has filled it and before the user can
    // change it.
    oldQty_ = Value(txtQTY->text());
    // The grid has no column for a discount percentage, so editing starts from 0.
    txtDiscountPercent->setText(QStringLiteral("0"));
    txtPRICE->setText(Plain(Value(Grid1->TextMatrix(row, colPrice))));
    txtSTOCK->setText(Plain(mduPublicMethod::GetStock(Grid1->TextMatrix(row, colBarcode))));
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("EditRowRoutine"));
  }
}

bool frmSaleInterUpdate::BarcodeExists() { return lines_->GoodExists(txtBarcode->text()); }

bool frmSaleInterUpdate::ChecKStock() {
  const QString barcode = txtBarcode->text().trimmed();
  const double stock = mduPublicMethod::GetStock(barcode);
  const double quantity = Value(txtQTY->text());
  // The stock already holds the edited line's own quantity of that good.
  const bool sameLine = rowId_ != 0 && oldQty_ > 0 && barcode.compare(oldBarcode_, Qt::CaseInsensitive) == 0;
  // Example: with 3 in stock and a line of 5 being edited, a new quantity of 7 needs 2 more and
  // passes, while 9 needs 4 and is refused. Lowering 5 to 2 gives -3, which passes even at stock
  // 0. For a different barcode the full quantity counts.
  if (stock >= (sameLine ? quantity - oldQty_ : quantity)) return true;
  MessageBox::MsgBox(QStringLiteral("تعداد وارده غير مجاز مي باشد"), MessageBox::vbInformation);
  txtQTY->setFocus(Qt::OtherFocusReason);
  txtQTY->selectAll();
  return false;
}

// The checks run before anything is written, and the first refusal leaves the entry as typed so
// that it can be corrected.
void frmSaleInterUpdate::cmdOk_Click() {
  if (!lines_->DocumentCurrent()) return;
  if (!BarcodeExists()) {
    lines_->SayNotFound();
    return;
  }
  // Only a send takes goods out of the centre's stock, so a return is not checked, nor is a send
  // when IsExistQty answers false.
  if (mode == 2 && mduPublicMethod::IsExistQty() && !ChecKStock()) return;
  if (!MainModule::QuantityAccepted(Value(txtQTY->text()), txtQTY)) return;
  if (!MainModule::PriceAccepted(Value(txtFEE->text()), txtFEE)) return;
  if (!SaveRoutine()) return;
  CalculateSum();
  SetTextFormatting();
  // The lines are ordered by ID, so the last row is the one with the highest ID. With only the
  // heading row there is nothing to show.
  if (Grid1->Rows() > 1) Grid1->ShowCell(Grid1->Rows() - 1, colBarcode);
  txtBarcode->setFocus(Qt::OtherFocusReason);
}

bool frmSaleInterUpdate::SaveRoutine() {
  if (mode == 2 || mode == 3) {
    branchsend::EditLine line;
    line.barcode = txtBarcode->text().trimmed();
    line.qty = Value(txtQTY->text());
    line.fee = Value(txtFEE->text());
    line.discount = Value(txtDiscountPercent->text());
    // Not opened: the window reads the document again all the same.
    bool opened = false;
    qint64 written = 0;
    const bool ran = lines_->Run(QStringLiteral("SaveRoutine"), [&](db::Connection& connection) {
      opened = true;
      written = branchsend::CommitLine(connection, static_cast<qint64>(Code), static_cast<qint64>(rowId_), line);
    });
    // A write that started and failed keeps the entry and rowId_, so the user can confirm again.
    if (opened && !ran) return false;
    // Zero from CommitLine is taken as the document no longer being there.
    if (opened && written == 0) {
      DocumentGone();
      return false;
    }
  }
  SaleInterUdateSetup();
  // Clears rowId_ after the write; otherwise the next confirmed line would be written under the id
  // of this one.
  cmdNew_Click();
  return true;
}

// Deletes the selected line once the user confirms. An answer other than OK leaves it in place.
void frmSaleInterUpdate::cmdDel_Click() {
  const int row = Grid1->Row();
  if (row < 1 || row >= Grid1->Rows()) return;
  if (!lines_->DocumentCurrent()) return;
  if (MessageBox::MsgBox(QStringLiteral("آيا براي حذف اطمينان داريد؟"),
                         MessageBox::vbOKCancel | MessageBox::vbInformation) != MessageBox::vbOK)
    return;
  // Not opened: the window reads the document again all the same.
  const qint64 lineId = static_cast<qint64>(Value(Grid1->TextMatrix(row, colID)));
  bool opened = false;
  bool deleted = false;
  const bool ran = lines_->Run(QStringLiteral("cmdDel_Click"), [&](db::Connection& connection) {
    opened = true;
    deleted = branchsend::DeleteLine(connection, static_cast<qint64>(Code), lineId);
  });
  if (opened && !ran) return;
  if (opened && !deleted) {
    DocumentGone();
    return;
  }
  SaleInterUdateSetup();
  CalculateSum();
  SetTextFormatting();
  // The deleted line may be the one in the entry boxes, so its id and old quantity are dropped as
  // well.
  cmdNew_Click();
}

// Total = line prices - discount + side costs. Lines of 100 and 50 with a discount of 10 and side
// costs of 5 give 145. The received amount is set to the same figure, and the tax is 0 because
// internal lines carry none.
void frmSaleInterUpdate::CalculateSum() {
  double lines = 0;
  for (int row = 1; row < Grid1->Rows(); ++row) lines += Value(Grid1->TextMatrix(row, colPrice));
  const double total = lines - Value(txtDiscount->text()) + Value(txtOther->text());
  txtSum->setText(Plain(total));
  txtReceivedPrice->setText(Plain(total));
  txtTaxValue->setText(QStringLiteral("0"));
  for (QLineEdit* box : {txtSum, txtReceivedPrice, txtTaxValue}) FormatAmountBox(box);
}
