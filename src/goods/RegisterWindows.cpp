#include "goods/RegisterWindows.h"

#include "core/WindowRegistry.h"

namespace goods {

void RegisterWindows() {}

}  // namespace goods
