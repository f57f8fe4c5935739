#include "parties/RegisterWindows.h"

#include "core/WindowRegistry.h"

namespace parties {

void RegisterWindows() {}

}  // namespace parties
