#pragma once

// Whether a top-level window with exactly this title is open: one of this program's,
// or, on an X11 desktop, a window of any other program (the part-counter program's).

#include <QString>

namespace shell {

bool IsWindowOpen(const QString& title);

}  // namespace shell
