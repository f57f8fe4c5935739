#include "salemaint/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "salemaint/frmDeleteFactor.h"
#include "salemaint/frmDocumetType.h"
#include "salemaint/frmRePrint.h"

namespace salemaint {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmDeleteFactor"), [] { return new frmDeleteFactor; });
  WindowRegistry::Register(QStringLiteral("frmRePrint"), [] { return new frmRePrint; });
  WindowRegistry::Register(QStringLiteral("frmDocumetType"), [] { return new frmDocumetType; });
}

}  // namespace salemaint
