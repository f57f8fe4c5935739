#pragma once

// Windows of an MDI area as staff leave them. A window closed in any way (its own
// close() from an exit button or after its save box, hide(), Ctrl+F4, the frame's close
// box) takes its sub-window frame with it, and the window shown behind it becomes
// active with its focus back in it. A window that refuses its close keeps its frame.

class QMdiArea;
class QMdiSubWindow;

namespace platform {

// Installs the rule on the area, once; every sub-window the area gets follows it.
void CloseFramesWithTheirWindows(QMdiArea* area);

// Whether the frame has closed for good (its deletion, and that of the window inside,
// waits for the event loop's next turn).
bool FrameIsGoing(const QMdiSubWindow* sub);

// The shown window of the area that was active last before sub; nullptr when none is.
QMdiSubWindow* WindowBehind(const QMdiArea* area, const QMdiSubWindow* sub);

// Makes sub the area's active window with the focus in the control that last had it.
void ActivateSubWindow(QMdiArea* area, QMdiSubWindow* sub);

}  // namespace platform
