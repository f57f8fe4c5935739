#include "branchsend/RegisterWindows.h"

#include "branchsend/frmSaleInter.h"
#include "branchsend/frmTransFactor.h"
#include "core/WindowRegistry.h"

namespace branchsend {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmSaleInter"), [] { return new frmSaleInter; });
  WindowRegistry::Register(QStringLiteral("frmTransFactor"), [] { return new frmTransFactor; });
}

}  // namespace branchsend
