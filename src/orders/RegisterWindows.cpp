/*
 * Ties the names frmOrders and frmOrderItem to factories that build a new, parentless window on
 * each call.
 */
#include "orders/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "orders/frmOrderItem.h"
#include "orders/frmOrders.h"

namespace orders {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmOrders"), [] { return new frmOrders; });
  WindowRegistry::Register(QStringLiteral("frmOrderItem"), [] { return new frmOrderItem; });
}

}  // namespace orders
