/*
 * Enters this module's six windows in WindowRegistry, each under a text name with a function that
 * creates it.
 */
#include "branchreceive/RegisterWindows.h"

#include "branchreceive/frmBuyInter.h"
#include "branchreceive/frmBuyInterList.h"
#include "branchreceive/frmBuyInterUpdate.h"
#include "branchreceive/frmReceiveFactor.h"
#include "branchreceive/frmSettings.h"
#include "branchreceive/frmTransfer.h"
#include "core/WindowRegistry.h"

namespace branchreceive {

// No window is built here; each lambda makes a new one when called. The name is plain text the
// compiler does not compare with the class, so keep both in step.
void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmSettings"), [] { return new frmSettings; });
  WindowRegistry::Register(QStringLiteral("frmReceiveFactor"), [] { return new frmReceiveFactor; });
  WindowRegistry::Register(QStringLiteral("frmBuyInter"), [] { return new frmBuyInter; });
  WindowRegistry::Register(QStringLiteral("frmBuyInterList"), [] { return new frmBuyInterList; });
  WindowRegistry::Register(QStringLiteral("frmBuyInterUpdate"), [] { return new frmBuyInterUpdate; });
  WindowRegistry::Register(QStringLiteral("frmTransfer"), [] { return new frmTransfer; });
}

}  // namespace branchreceive
