/*
 * Runs a test step inside the modal window's own event loop: a 2 ms poll finds the window and runs
 * the step, and a one-shot guard closes a window that stays up.
 */
#include "support/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "core/WindowRegistry.h"

namespace testsupport {

namespace {

void CloseModal(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
  else window->close();
}

}  // namespace

ModalRun WhenShown(const QString& className, const std::function<void(QWidget*)>& step,
                   const std::function<void()>& trigger, int timeoutMs) {
  ModalRun run;
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* window = WindowRegistry::Existing(className);
    if (!window || !window->isVisible() || QApplication::activeModalWidget() != window) return;
    // Stopped before the step, whose own event loops would otherwise let the poll run it again.
    poll.stop();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    run.shown = true;
    step(window);
    run.closedByStep = !window->isVisible();
    if (!run.closedByStep) CloseModal(window);
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    poll.stop();
    if (QWidget* window = WindowRegistry::Existing(className); window && window->isVisible()) CloseModal(window);
  });
  poll.start();
  guard.start(timeoutMs);
  // Blocks while the window is open, so both timers must already be running.
  trigger();
  poll.stop();
  guard.stop();
  return run;
}

}  // namespace testsupport
