/*
 * Enters the party windows in WindowRegistry, each under its class name with a function that
 * creates it. No window is built during registration; each call of such a function makes a new one
 * without a parent.
 */
#include "parties/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "parties/frmCompanySearch.h"
#include "parties/frmCustomerInfo.h"
#include "parties/frmCustomerPara.h"
#include "parties/frmCustomerSelector.h"
#include "parties/frmCustomers.h"
#include "parties/frmCustomersAccount.h"
#include "parties/frmSearchAccount.h"
#include "parties/frmSources.h"
#include "parties/frmSupplierGroup.h"

namespace parties {

void RegisterWindows() {
  // The text is the key a window is asked for by; frmCustomerInfo, for one, opens
  // "frmCustomerPara" with the same spelling, so a changed key must be changed at its callers too.
  WindowRegistry::Register(QStringLiteral("frmCompanySearch"), [] { return new frmCompanySearch; });
  WindowRegistry::Register(QStringLiteral("frmSearchAccount"), [] { return new frmSearchAccount; });
  WindowRegistry::Register(QStringLiteral("frmCustomers"), [] { return new frmCustomers; });
  WindowRegistry::Register(QStringLiteral("frmCustomerInfo"), [] { return new frmCustomerInfo; });
  WindowRegistry::Register(QStringLiteral("frmCustomerPara"), [] { return new frmCustomerPara; });
  // This class, like frmCustomersBuy below, has no include of its own and is declared by one of
  // the headers above.
  WindowRegistry::Register(QStringLiteral("frmNewCustomerPara"), [] { return new frmNewCustomerPara; });
  WindowRegistry::Register(QStringLiteral("frmSources"), [] { return new frmSources; });
  WindowRegistry::Register(QStringLiteral("frmSupplierGroup"), [] { return new frmSupplierGroup; });
  WindowRegistry::Register(QStringLiteral("frmCustomersAccount"), [] { return new frmCustomersAccount; });
  WindowRegistry::Register(QStringLiteral("frmCustomersBuy"), [] { return new frmCustomersBuy; });
  WindowRegistry::Register(QStringLiteral("frmCustomerSelector"), [] { return new frmCustomerSelector; });
}

}  // namespace parties
