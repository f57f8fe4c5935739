#pragma once

// Driving a modal window: the trigger opens it (and returns once it is closed); the
// step runs while it is the active modal window.

#include <QString>
#include <functional>

class QWidget;

namespace testsupport {

struct ModalRun {
  bool shown = false;         // the step ran
  bool closedByStep = false;  // the step closed the window itself
};

// Runs step once the window registered under className is shown as the active modal
// window; a window the step leaves open is rejected. A window that stays up for
// timeoutMs without showing the step (or whose step never returns) is rejected too.
ModalRun WhenShown(const QString& className, const std::function<void(QWidget*)>& step,
                   const std::function<void()>& trigger, int timeoutMs = 20000);

}  // namespace testsupport
