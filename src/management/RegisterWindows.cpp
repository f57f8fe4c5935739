/*
 * Ties each window name to a function that makes a new window when called, so registering builds
 * none by itself; the name is the key given to WindowRegistry.
 */
#include "management/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "management/frmNewYear.h"
#include "management/frmRepair.h"
#include "management/frmSetUp.h"
#include "management/frmUsers.h"

namespace management {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmUsers"), [] { return new frmUsers; });
  WindowRegistry::Register(QStringLiteral("frmNewYear"), [] { return new frmNewYear; });
  WindowRegistry::Register(QStringLiteral("frmRepair"), [] { return new frmRepair; });
  WindowRegistry::Register(QStringLiteral("frmSetUp"), [] { return new frmSetUp; });
}

}  // namespace management
