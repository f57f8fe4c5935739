#include "branchsend/RegisterWindows.h"

#include "branchsend/frmSaleInter.h"
#include "core/WindowRegistry.h"

namespace branchsend {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmSaleInter"), [] { return new frmSaleInter; });
}

}  // namespace branchsend
