/*
 * Picks lost connections and write conflicts out of a failed save's errors, records them for the
 * form and tells the user what became of a cut COMMIT.
 */
#include "core/ConnectionTrouble.h"

#include "core/ErrorReport.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "database/WriteLocks.h"

namespace MessageBox {

void ShowConnectionBox(const platform::ErrObject& err) {
  const QString box = QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي");
  QString outcome;
  if (db::CommitNotStored(err))
    outcome = QStringLiteral("اطلاعات ثبت نشد");
  else if (db::CommitUnsettled(err))
    outcome = QStringLiteral("پس از برقراري ارتباط دوباره ثبت کنيد؛ دو بار ثبت نمي شود");
  else if (db::CommitUnknown(err))
    outcome = QStringLiteral("پس از برقراري ارتباط، ثبت شدن اطلاعات را بررسي کنيد");
  // None of the commit tests matched, so nothing can be said about the data and the plain box is
  // shown.
  if (outcome.isEmpty())
    MainModule::ShowConnectionError();
  else
    MessageBox::MsgBox(box + QStringLiteral("\n") + outcome, MessageBox::vbCritical, QStringLiteral("اخطار!"));
}

bool ReportConnectionTrouble(const platform::ErrObject& err, QWidget* form, const QString& routineName) {
  // Any other error stays with the caller, which has to deal with it when false comes back.
  if (!db::IsConnectionLoss(err) && !db::IsWriteConflict(err)) return false;
  ReportFormError(err, form, routineName, false);
  ShowConnectionBox(err);
  return true;
}

}  // namespace MessageBox
