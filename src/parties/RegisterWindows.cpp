#include "parties/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "parties/frmCompanySearch.h"
#include "parties/frmSearchAccount.h"

namespace parties {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmCompanySearch"), [] { return new frmCompanySearch; });
  WindowRegistry::Register(QStringLiteral("frmSearchAccount"), [] { return new frmSearchAccount; });
}

}  // namespace parties
