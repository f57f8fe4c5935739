/*
 * Ties window names to factories in WindowRegistry; registering builds no window, and each factory
 * call returns a new one without a parent.
 */
#include "salemaint/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "salemaint/frmDeleteFactor.h"
#include "salemaint/frmDeleteFactorGroup.h"
#include "salemaint/frmDocumetType.h"
#include "salemaint/frmRePrint.h"
#include "salemaint/frmSaleList.h"
#include "salemaint/frmSaleUpdate.h"

namespace salemaint {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmDeleteFactor"), [] { return new frmDeleteFactor; });
  WindowRegistry::Register(QStringLiteral("frmDeleteFactorGroup"), [] { return new frmDeleteFactorGroup; });
  WindowRegistry::Register(QStringLiteral("frmRePrint"), [] { return new frmRePrint; });
  WindowRegistry::Register(QStringLiteral("frmSaleList"), [] { return new frmSaleList; });
  WindowRegistry::Register(QStringLiteral("frmSaleUpdate"), [] { return new frmSaleUpdate; });
  // The key is spelled just like the class, and a look-up by name has to use this same spelling.
  WindowRegistry::Register(QStringLiteral("frmDocumetType"), [] { return new frmDocumetType; });
}

}  // namespace salemaint
