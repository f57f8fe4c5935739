#include "core/ConnectionTrouble.h"

#include "core/ErrorReport.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "database/WriteLocks.h"

namespace MessageBox {

bool ReportConnectionTrouble(const platform::ErrObject& err, QWidget* form, const QString& routineName) {
  if (!db::IsConnectionLoss(err) && !db::IsWriteConflict(err)) return false;
  ReportFormError(err, form, routineName, false);
  if (db::CommitNotStored(err)) {
    MessageBox::MsgBox(QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي") + QStringLiteral("\n") +
                           QStringLiteral("اطلاعات ثبت نشد"),
                       MessageBox::vbCritical, QStringLiteral("اخطار!"));
  } else if (db::CommitUnsettled(err)) {
    MessageBox::MsgBox(QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي") + QStringLiteral("\n") +
                           QStringLiteral("پس از برقراري ارتباط دوباره ثبت کنيد؛ دو بار ثبت نمي شود"),
                       MessageBox::vbCritical, QStringLiteral("اخطار!"));
  } else if (db::CommitUnknown(err)) {
    MessageBox::MsgBox(QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي") + QStringLiteral("\n") +
                           QStringLiteral("پس از برقراري ارتباط، ثبت شدن اطلاعات را بررسي کنيد"),
                       MessageBox::vbCritical, QStringLiteral("اخطار!"));
  } else {
    MainModule::ShowConnectionError();
  }
  return true;
}

}  // namespace MessageBox
