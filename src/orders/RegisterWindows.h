#pragma once

namespace orders {

// Registers the windows of this folder with the window registry; main calls it once.
void RegisterWindows();

}  // namespace orders
