#include "shell/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "shell/frmLogin.h"
#include "shell/frmRePass.h"

namespace shell {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmRePass"), [] { return new frmRePass; });
  WindowRegistry::Register(QStringLiteral("frmLogin"), [] { return new frmLogin; });
}

}  // namespace shell
