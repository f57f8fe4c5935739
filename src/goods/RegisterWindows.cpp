#include "goods/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "goods/frmGood.h"
#include "goods/frmGoodSearch.h"

namespace goods {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmGood"), [] { return new frmGood; });
  WindowRegistry::Register(QStringLiteral("frmGoodSearch"), [] { return new frmGoodSearch; });
}

}  // namespace goods
