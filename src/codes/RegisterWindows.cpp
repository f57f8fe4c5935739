#include "codes/RegisterWindows.h"

#include "codes/frmParametersList.h"
#include "core/WindowRegistry.h"

namespace codes {

void RegisterWindows() {
  WindowRegistry::Register(QStringLiteral("frmParametersList"), [] { return new frmParametersList; });
}

}  // namespace codes
