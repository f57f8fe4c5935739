#include "branchreceive/RegisterWindows.h"

#include "branchreceive/frmSettings.h"
#include "core/WindowRegistry.h"

namespace branchreceive {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmSettings"), [] { return new frmSettings; });
}

}  // namespace branchreceive
