#include "goods/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "goods/frmGood.h"

namespace goods {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmGood"), [] { return new frmGood; });
}

}  // namespace goods
