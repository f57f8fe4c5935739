/*
 * Gives WindowRegistry a factory for each of four windows, keyed by the window's name. The lambdas
 * put off construction until they are called, and each call makes a new window.
 */
#include "shell/RegisterWindows.h"

#include "core/WindowRegistry.h"
#include "shell/frmLogin.h"
#include "shell/frmMsgModal.h"
#include "shell/frmRePass.h"
#include "shell/frmShift.h"

namespace shell {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmRePass"), [] { return new frmRePass; });
  WindowRegistry::Register(QStringLiteral("frmLogin"), [] { return new frmLogin; });
  WindowRegistry::Register(QStringLiteral("frmShift"), [] { return new frmShift; });
  WindowRegistry::Register(QStringLiteral("frmMsgModal"), [] { return new frmMsgModal; });
}

}  // namespace shell
