#include "salemaint/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "salemaint/frmDocumetType.h"

namespace salemaint {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmDocumetType"), [] { return new frmDocumetType; });
}

}  // namespace salemaint
