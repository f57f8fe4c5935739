/*
 * Ties six window names to functions that create the windows, so other code can open them through
 * WindowRegistry by name alone. RegisterWindows must run before the first such request.
 */
#include "branchsend/RegisterWindows.h"

#include "branchsend/frmDeleteFactorInternal.h"
#include "branchsend/frmRePrintInter.h"
#include "branchsend/frmSaleInter.h"
#include "branchsend/frmSaleInterList.h"
#include "branchsend/frmSaleInterUpdate.h"
#include "branchsend/frmTransFactor.h"
#include "core/WindowRegistry.h"

namespace branchsend {

void RegisterWindows() {
  // Nothing is built at registration; each call of a function makes a new window without a parent,
  // which its caller has to manage.
  WindowRegistry::Register(QStringLiteral("frmSaleInter"), [] { return new frmSaleInter; });
  WindowRegistry::Register(QStringLiteral("frmTransFactor"), [] { return new frmTransFactor; });
  WindowRegistry::Register(QStringLiteral("frmSaleInterUpdate"), [] { return new frmSaleInterUpdate; });
  WindowRegistry::Register(QStringLiteral("frmSaleInterList"), [] { return new frmSaleInterList; });
  WindowRegistry::Register(QStringLiteral("frmRePrintInter"), [] { return new frmRePrintInter; });
  WindowRegistry::Register(QStringLiteral("frmDeleteFactorInternal"), [] { return new frmDeleteFactorInternal; });
}

}  // namespace branchsend
