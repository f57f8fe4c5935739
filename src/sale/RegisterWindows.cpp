#include "sale/RegisterWindows.h"

#include "core/WindowRegistry.h"

namespace sale {

void RegisterWindows() {}

}  // namespace sale
