#include "core/ConnectionTrouble.h"

#include "core/ErrorReport.h"
#include "core/MainModule.h"
#include "database/WriteLocks.h"

namespace MessageBox {

bool ReportConnectionTrouble(const platform::ErrObject& err, QWidget* form, const QString& routineName) {
  if (!db::IsConnectionLoss(err) && !db::IsWriteConflict(err)) return false;
  ReportFormError(err, form, routineName, false);
  MainModule::ShowConnectionError();
  return true;
}

}  // namespace MessageBox
