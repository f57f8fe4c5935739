// The header save of the purchase edit window: the checks, then the voucher and the
// header in one transaction.

#include <QCoreApplication>
#include <QTime>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "platform/ErrObject.h"
#include "purchase/PurchaseEdit.h"
#include "purchase/frmBuyUpdate.h"

using namespace MainModule;

namespace {

constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

// Shared box for the warnings of the header save; it only informs, so the caller must still return
// by itself.
void Warn(const QString& text) { MessageBox::MsgBox(text, MessageBox::vbInformation | kRight, QStringLiteral("اخطار!")); }

}  // namespace

// The final save is the ordinary header save with IsUpdatableFlag cleared, which reaches
// SaveHeader as keepUpdatable = false. The same checks and refusals therefore apply to it.
void frmBuyUpdate::btnFinalSave_Click() {
  const int answer = MessageBox::MsgBox(QStringLiteral("بعد از ثبت نهايي ") + QStringLiteral("\r\n") +
                                            QStringLiteral("ديگر قادر به ويرايش اين فاکتور نخواهيد بود") +
                                            QStringLiteral("\r\n") + QStringLiteral("آيا ادامه مي دهيد ؟"),
                                        MessageBox::vbYesNo | MessageBox::vbInformation | kRight);
  gMsgResult = answer;
  if (answer == MessageBox::vbNo) return;
  IsUpdatableFlag = false;
  btnTemporarySave_Click();
}

// Checks the header, copies it into a HeaderSave and has SaveHeader write it. Each failed check
// returns false before the connection is used. True means the header was written, even when the
// user then chooses to stay in the window.
bool frmBuyUpdate::btnTemporarySave_Click() {
  if (!lines_->DocumentCurrent()) return false;
  if (txtSearch->text().trimmed().isEmpty()) {
    // An emptied search box counts as no supplier, so the id chosen earlier is dropped with it and
    // cannot be saved unseen.
    SupplierId = 0;
    Warn(QStringLiteral("منبع خريد را مشخص کنيد"));
    txtSearch->setFocus();
    return false;
  }
  if (AccountingGroupID <= 0) {
    Warn(QStringLiteral("کد حسابداري را مشخص نماييد"));
    btnSearchAccount->setFocus();
    return false;
  }
  // Neither an empty number nor an empty date is written.
  if (txtNo->text().trimmed().isEmpty()) {
    Warn(QStringLiteral(" !شماره فاكتور وارد نشده است"));
    txtNo->setFocus();
    return false;
  }
  if (!purchase::DateAccepted(txtDate1)) return false;

  purchase::HeaderSave save;
  save.code = static_cast<qint64>(Code);
  save.mode = mode;
  save.lastDocNo = LastDocNo;
  save.docNoText = txtNo->text();
  save.date = txtDate1->displayText().trimmed();
  save.discount = purchase::BoxValue(txtDiscount);
  save.total = purchase::BoxValue(txtSum);
  save.sarbar = purchase::BoxValue(txtOther);
  save.supplierId = static_cast<qint32>(SupplierId);
  // The former supplier and account travel with the new ones, so SaveHeader knows both sides of a
  // change. If the supplier goes from 5 to 8, it receives 8 here and 5 as the old id.
  save.oldSupplierId = static_cast<qint32>(OldSupplierId);
  save.accountingGroupId = AccountingGroupID;
  save.oldAccountingGroupId = OldAccountingGroupID;
  save.base = txtBase->text();
  save.note = txtNote->text();
  // With nothing selected the pay type is sent as 0, while the warehouse code below keeps the
  // default of HeaderSave.
  save.payType = cmbPayType->currentIndex() >= 0 ? cmbPayType->currentData().toInt() : 0;
  if (cmbWarehouseSelector->currentIndex() >= 0) save.warehouseCode = cmbWarehouseSelector->currentData();
  save.keepUpdatable = IsUpdatableFlag;
  save.userId = gUserID;
  save.time = QTime::currentTime().toString(QStringLiteral("HH:mm"));

  // Declared outside the call so that the error handler can still read what SaveHeader filled in
  // before it raised the error.
  purchase::HeaderOutcome outcome;
  purchase::HeaderResult result = purchase::HeaderResult::Saved;
  if (!RunOnConnection([&] { result = purchase::SaveHeader(*gConnection, save, outcome); },
                       [&](const platform::RuntimeError& e) {
                         if (outcome.formerSupplierMissing) Warn(QStringLiteral("منبع خريد بروزرساني مي شود"));
                         lines_->Report(e, QStringLiteral("btnTemporarySave_Click"));
                       }))
    return false;
  if (outcome.formerSupplierMissing) Warn(QStringLiteral("منبع خريد بروزرساني مي شود"));
  // Both refusals leave before the flags below are reset, so HeaderUnsaved() still reports the
  // pending edits.
  switch (result) {
    case purchase::HeaderResult::Final: RefuseFinal(); return false;
    case purchase::HeaderResult::VoucherPermanent:
      Warn(QStringLiteral("سند حسابداري اين فاکتور دائم شده است و قابل تغيير نمي باشد !"));
      return false;
    case purchase::HeaderResult::Saved: break;
  }
  // The number and the total are shown as the save returned them, because the stored number can
  // differ from the one typed.
  if (outcome.docNo != txtNo->text().trimmed()) txtNo->setText(outcome.docNo);
  ShowTotal(txtSum, outcome.total);
  linesChanged_ = false;
  headerEdited_ = false;
  // The saved values become the old ones for the next save. After the change from 5 to 8, a second
  // save from the open window must compare against 8.
  OldSupplierId = SupplierId;
  OldAccountingGroupID = AccountingGroupID;
  // The window is already closing in this case, so neither the success question nor another
  // close() may follow.
  if (closingSaved_) return true;
  gMsgResult = MessageBox::MsgBox(QStringLiteral("عمليات با موفقيت انجام شد") + QStringLiteral("\r\n") +
                                      QStringLiteral(" آيا از اين فرم خارج مي شويد ؟"),
                                  MessageBox::vbOKCancel | MessageBox::vbInformation | kRight);
  if (gMsgResult == MessageBox::vbOK) {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    // The unsaved flags were cleared above, so HeaderUnsaved() is already false when close()
    // delivers its event.
    close();
  }
  return true;
}
