#include "branchreceive/RegisterWindows.h"

#include "branchreceive/frmBuyInter.h"
#include "branchreceive/frmReceiveFactor.h"
#include "branchreceive/frmSettings.h"
#include "core/WindowRegistry.h"

namespace branchreceive {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmSettings"), [] { return new frmSettings; });
  WindowRegistry::Register(QStringLiteral("frmReceiveFactor"), [] { return new frmReceiveFactor; });
  WindowRegistry::Register(QStringLiteral("frmBuyInter"), [] { return new frmBuyInter; });
}

}  // namespace branchreceive
