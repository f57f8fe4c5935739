/*
 * Ties the names of six goods windows to functions that build them, so that other code can open
 * one by its name, as frmGood does with the goods list.
 */
#include "goods/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "goods/frmGood.h"
#include "goods/frmGoodList.h"
#include "goods/frmGoodSearch.h"
#include "goods/frmRelatedCode.h"
#include "goods/frmSerial.h"
#include "goods/frmWarehousing.h"

namespace goods {

void RegisterWindows() {
  // What is handed over is a function, not a window: the constructor runs when that function is
  // called.
  WindowRegistry::Register(QStringLiteral("frmGood"), [] { return new frmGood; });
  WindowRegistry::Register(QStringLiteral("frmGoodList"), [] { return new frmGoodList; });
  WindowRegistry::Register(QStringLiteral("frmGoodSearch"), [] { return new frmGoodSearch; });
  WindowRegistry::Register(QStringLiteral("frmRelatedCode"), [] { return new frmRelatedCode; });
  WindowRegistry::Register(QStringLiteral("frmSerial"), [] { return new frmSerial; });
  WindowRegistry::Register(QStringLiteral("frmWarehousing"), [] { return new frmWarehousing; });
}

}  // namespace goods
