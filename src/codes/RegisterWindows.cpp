#include "codes/RegisterWindows.h"

#include "core/WindowRegistry.h"

namespace codes {

void RegisterWindows() {}

}  // namespace codes
