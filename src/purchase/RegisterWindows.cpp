#include "purchase/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "purchase/frmBuy.h"

namespace purchase {

void RegisterWindows() { WindowRegistry::Register(QStringLiteral("frmBuy"), [] { return new frmBuy; }); }

}  // namespace purchase
