/*
 * Binds seven window names to factories in WindowRegistry, so a window can be created from its
 * name alone. RegisterWindows has to run before one of these names is looked up.
 */
#include "codes/RegisterWindows.h"

#include "codes/frmCodeParameters.h"
#include "codes/frmListView.h"
#include "codes/frmNewCodePara.h"
#include "codes/frmNewPara.h"
#include "codes/frmParameters.h"
#include "codes/frmParametersList.h"
#include "codes/frmRelatedPara.h"
#include "core/WindowRegistry.h"

namespace codes {

void RegisterWindows() {
  // Each factory makes its window without a parent, at the time it is called.
  WindowRegistry::Register(QStringLiteral("frmParametersList"), [] { return new frmParametersList; });
  WindowRegistry::Register(QStringLiteral("frmCodeParameters"), [] { return new frmCodeParameters; });
  WindowRegistry::Register(QStringLiteral("frmNewCodePara"), [] { return new frmNewCodePara; });
  // frmNewPara::cmdSave_Click finds the open list by this exact name, so the two strings must stay
  // equal.
  WindowRegistry::Register(QStringLiteral("frmParameters"), [] { return new frmParameters; });
  WindowRegistry::Register(QStringLiteral("frmNewPara"), [] { return new frmNewPara; });
  WindowRegistry::Register(QStringLiteral("frmRelatedPara"), [] { return new frmRelatedPara; });
  WindowRegistry::Register(QStringLiteral("frmListView"), [] { return new frmListView; });
}

}  // namespace codes
