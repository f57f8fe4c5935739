/*
 * Registers the two purchase windows by name, each with a factory that creates a new window when
 * called.
 */
#include "purchase/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "purchase/frmBuy.h"
#include "purchase/frmBuyUpdate.h"

namespace purchase {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmBuy"), [] { return new frmBuy; });
  WindowRegistry::Register(QStringLiteral("frmBuyUpdate"), [] { return new frmBuyUpdate; });
}

}  // namespace purchase
