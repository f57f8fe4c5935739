#include "goods/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "goods/frmGood.h"
#include "goods/frmGoodSearch.h"
#include "goods/frmSerial.h"

namespace goods {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmGood"), [] { return new frmGood; });
  WindowRegistry::Register(QStringLiteral("frmGoodSearch"), [] { return new frmGoodSearch; });
  WindowRegistry::Register(QStringLiteral("frmSerial"), [] { return new frmSerial; });
}

}  // namespace goods
