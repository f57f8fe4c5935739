/*
 * Saves a new purchase from the window to the database in one call. Both save buttons pass through
 * btnTemporarySave_Click, which checks the entries before SaveRoutine gathers boxes and grid into
 * a PurchaseDocument and hands it to SavePurchase. The window closes after a successful save and
 * otherwise stays open with its contents. Serials entered through btnSerial_Click join the
 * purchase through an owner key for this window, so that dialog has to come before the save.
 */
#include <QCoreApplication>

#include "core/ConnectionScope.h"
#include "core/ConnectionTrouble.h"
#include "core/ErrorReport.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/PendingSerials.h"
#include "core/TextRoutines.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduShellCommand.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "purchase/PurchaseWindows.h"
#include "purchase/frmBuy.h"

using namespace MainModule;

namespace {

constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

void Warn(const QString& text) {
  MessageBox::MsgBox(text, MessageBox::vbInformation | kRight, QStringLiteral("اخطار!"));
}

QString Plain(double value) { return platform::Grid::ValueText(QVariant(value)); }

}  // namespace

// Anything but Yes leaves the purchase unsaved. Yes clears mTemporarySave, which SaveRoutine
// copies into the document, and then takes the same route as a temporary save.
void frmBuy::btnFinalSave_Click() {
  const int answer = MessageBox::MsgBox(QStringLiteral("بعد از ثبت نهايي ") + QStringLiteral("\r\n") +
                                            QStringLiteral("ديگر قادر به ويرايش اين فاکتور نخواهيد بود") +
                                            QStringLiteral("\r\n") + QStringLiteral("آيا ادامه مي دهيد ؟"),
                                        MessageBox::vbYesNo | MessageBox::vbInformation | kRight);
  if (answer != MessageBox::vbYes) return;
  mTemporarySave = false;
  btnTemporarySave_Click();
}

// Runs the checks in order and stops at the first one that fails, before anything is written.
void frmBuy::btnTemporarySave_Click() {
  if (txtSearch->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("منبع خريد را مشخص کنيد"));
    // The supplier search opens at once, but the save does not resume after it; the user has to
    // press the button again.
    btnSelectAccout_Click();
    return;
  }
  // Lines are filled from row 1 downwards, so an empty barcode there means there are no lines at
  // all. The row count is tested first so that row 1 exists when it is read.
  if (Grid1->Rows() < 2 || Grid1->TextMatrix(1, 2).trimmed().isEmpty()) {
    Warn(QStringLiteral("!كالايي جهت خريد انتخاب نشده است"));
    return;
  }
  if (txtNo->text().trimmed().isEmpty()) {
    Warn(QStringLiteral(" !شماره فاكتور وارد نشده است"));
    return;
  }
  if (AccountingGroupID <= 0) {
    Warn(QStringLiteral("کد حسابداري را مشخص نمائيد"));
    btnSearchAccount->setFocus();
    return;
  }
  if (!purchase::DateAccepted(txtDate1)) return;
  lblWait->show();
  // The save blocks the event loop, so the wait label has to be painted now or it would not appear
  // in time.
  QCoreApplication::processEvents();
  if (SaveRoutine()) {
    MessageBox::MsgBox(QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد."), MessageBox::vbInformation | kRight,
                       QStringLiteral("توجه!"));
    // Set before close(), which delivers its close event immediately, so the close handling
    // already sees the purchase as saved.
    mSaved = true;
    close();
    return;
  }
  lblWait->hide();
}

// Builds the document, writes it and returns true only when a saved purchase came back. Errors are
// reported here, so the caller only has to hide its wait label.
bool frmBuy::SaveRoutine() {
  mduDate::RefreshToday();
  purchase::PurchaseDocument doc;
  doc.mode = mode_;
  doc.docNoText = txtNo->text();
  doc.date = txtDate1->displayText().trimmed();
  doc.companyId = CompanyId;
  doc.accountId = AccountingGroupID;
  doc.userId = gUserID;
  doc.docSum = BoxValue(txtSum);
  doc.discount = BoxValue(txtDiscount);
  doc.sarbar = BoxValue(txtOther);
  doc.payType = cmbPayType->currentIndex() >= 0 ? cmbPayType->currentData().toInt() : 0;
  doc.base = txtBase->text();
  doc.note = txtNote->toPlainText();
  if (cmbWarehouseSelector->currentIndex() >= 0) doc.warehouseCode = cmbWarehouseSelector->currentData();
  doc.temporary = mTemporarySave;
  // The owner key is passed only if the serial dialog was opened; otherwise the document keeps its
  // default and names no pending serials.
  if (mSerials) doc.serialOwner = PendingSerials::OwnerKey(this);
  for (int r = 1; r < Grid1->Rows(); ++r) {
    // Skips the trailing blank row, which belongs to the grid and not to the purchase.
    if (Grid1->TextMatrix(r, 2).trimmed().isEmpty()) continue;
    // The values follow the grid's column order 2, 4, 5, 6, 7, 8: barcode, quantity, fee, discount
    // percent, tax percent, price. Name and unit are not sent.
    doc.lines.append({Grid1->TextMatrix(r, 2).trimmed(), CellValue(r, 4), CellValue(r, 5), CellValue(r, 6),
                      CellValue(r, 7), CellValue(r, 8)});
  }
  // The fingerprint covers the whole document, so this must come after the last line is appended
  // and before Key() is used in the save.
  saveKey_.For(purchase::Fingerprint(doc), txtNo->text().trimmed(), doc.docSum);
  std::optional<purchase::SavedPurchase> written;
  if (!RunOnConnection(
          [&] {
            written = saveKey_.Run(this, [&] { return purchase::SavePurchase(*gConnection, doc, saveKey_.Key()); });
          },
          [&](const platform::RuntimeError& e) {
            // Connection trouble gets its own message first; the general form error appears only
            // if that did not handle it, so the user sees one report.
            if (!MessageBox::ReportConnectionTrouble(e.Err(), this, QStringLiteral("SaveRoutine")))
              MessageBox::ReportFormError(e.Err(), this, QStringLiteral("SaveRoutine"));
          }))
    return false;
  // Run can end without an error and still return nothing, which counts as not saved.
  if (!written) return false;
  Code = static_cast<double>(written->code);
  // The number actually stored may differ from the one typed, and the box then takes the stored
  // one.
  if (written->docNo != txtNo->text().trimmed()) SetNumberBox(written->docNo);
  return true;
}

// ---- side commands ----

void frmBuy::btnPrintBarcode_Click() { mLines->PrintLabels(); }

void frmBuy::btnCheque_Click() { mduShellCommand::StartDovrinAcc(QStringLiteral("mnuChequeAndTravel")); }

void frmBuy::btnCash_Click() { mduShellCommand::StartDovrinAcc(QStringLiteral("mnuSourcePayment1")); }

void frmBuy::btnSerial_Click() {
  const int r = Grid1->Row();
  if (r < 1 || Grid1->TextMatrix(r, 2).trimmed().isEmpty()) return;
  // What stands in the entry box wins over the grid cell, so with an empty name box the name comes
  // from column 3 of the current row.
  auto pick = [](const QLineEdit* box, const QString& cell) {
    return box->text().trimmed().isEmpty() ? cell.trimmed() : box->text().trimmed();
  };
  const QString qty = txtQTY->text().trimmed().isEmpty() ? Grid1->TextMatrix(r, 4).trimmed()
                                                         : Plain(BoxValue(txtQTY));
  // The purchase has no code of its own until SaveRoutine has run, so the dialog works under the
  // placeholder code.
  Openers::ShowModal(QStringLiteral("frmSerial"), this,
                     {{QStringLiteral("Ean_Code"), pick(txtBarcode, Grid1->TextMatrix(r, 2))},
                      {QStringLiteral("GoodName"), pick(txtName, Grid1->TextMatrix(r, 3))},
                      {QStringLiteral("Qty"), qty},
                      {QStringLiteral("Code"), static_cast<int>(PendingSerials::kPlaceholderCode)}});
  // Set once the dialog has been shown, even if no serial was entered, and makes SaveRoutine send
  // the owner key.
  mSerials = true;
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  txtFEE->setFocus();
}
