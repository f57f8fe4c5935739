#include "branchsend/RegisterWindows.h"

#include "branchsend/frmDeleteFactor.h"
#include "branchsend/frmRePrint.h"
#include "branchsend/frmSaleInter.h"
#include "branchsend/frmTransFactor.h"
#include "core/WindowRegistry.h"

namespace branchsend {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmSaleInter"), [] { return new frmSaleInter; });
  WindowRegistry::Register(QStringLiteral("frmTransFactor"), [] { return new frmTransFactor; });
  WindowRegistry::Register(QStringLiteral("frmDeleteFactor"), [] { return new frmDeleteFactor; });
  WindowRegistry::Register(QStringLiteral("frmRePrint"), [] { return new frmRePrint; });
}

}  // namespace branchsend
