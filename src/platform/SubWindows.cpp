#include "platform/SubWindows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>

namespace platform {

namespace {

// A frame closed for good: deleted, with what it holds, at the event loop's next turn.
constexpr char kGoing[] = "frameGoing";

// Watches the area's sub-windows and the windows inside them.
class FrameCloser : public QObject {
 public:
  explicit FrameCloser(QMdiArea* area) : QObject(area), area_(area), viewport_(area->viewport()) {
    setObjectName(QStringLiteral("frameCloser"));
    viewport_->installEventFilter(this);
    for (QMdiSubWindow* sub : area->subWindowList()) {
      sub->installEventFilter(this);
      if (sub->widget()) sub->widget()->installEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The viewport, not the area: while the area is being destroyed its viewport still
    // sends events.
    if (!viewport_ || !Area()) return QObject::eventFilter(watched, event);
    if (watched == viewport_) {
      // A sub-window is still being built when it is added: every child is watched.
      if (event->type() == QEvent::ChildAdded) static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
      return QObject::eventFilter(watched, event);
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && sub->parentWidget() == viewport_) {
      if (event->type() == QEvent::Show && sub->widget()) sub->widget()->installEventFilter(this);
      if (event->type() == QEvent::Close && !closing_.contains(sub) && !leaving_.contains(sub))
        return CloseFrame(sub, static_cast<QCloseEvent*>(event));
      return QObject::eventFilter(watched, event);
    }
    auto* window = qobject_cast<QWidget*>(watched);
    auto* sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!sub || sub->widget() != window || sub->parentWidget() != viewport_) return QObject::eventFilter(watched, event);
    // The window has closed already and its frame follows: it is not asked again.
    if (event->type() == QEvent::Close && leaving_.contains(sub)) return true;
    // The window hid itself (a close it accepted, or a hide): its frame goes too. A
    // minimised frame hides its window itself; a closing frame closes its window.
    if (event->type() == QEvent::Hide && !event->spontaneous() && window->isHidden() && sub->isVisible() &&
        !sub->isMinimized() && !closing_.contains(sub) && !leaving_.contains(sub))
      FollowWindow(sub);
    return QObject::eventFilter(watched, event);
  }

 private:
  // The frame's own close (its close box, Ctrl+F4, a close() of the frame): the window
  // is asked as Qt asks it; once the frame is going, the window behind it becomes active
  // before it hides, so Qt does not hand the activation to another window.
  bool CloseFrame(QMdiSubWindow* sub, QCloseEvent* event) {
    const QPointer<QMdiSubWindow> frame = sub;
    QMdiArea* area = Area();
    const QPointer<QMdiSubWindow> behind = area->activeSubWindow() == sub ? WindowBehind(area, sub) : nullptr;
    const bool deletes = sub->testAttribute(Qt::WA_DeleteOnClose);
    closing_.insert(sub);
    QCoreApplication::sendEvent(sub, event);
    closing_.remove(sub);
    if (frame && event->isAccepted()) MarkGoing(frame, deletes);
    // A window kept for its next showing may hide its frame and refuse the close.
    area = Area();
    if (behind && area && (event->isAccepted() || !frame || !frame->isVisible())) ActivateSubWindow(area, behind);
    return true;
  }

  // The window inside has gone: its frame closes without asking it again.
  void FollowWindow(QMdiSubWindow* sub) {
    QMdiArea* area = Area();
    if (area->activeSubWindow() == sub)
      if (QMdiSubWindow* behind = WindowBehind(area, sub)) ActivateSubWindow(area, behind);
    const QPointer<QMdiSubWindow> frame = sub;
    const bool deletes = sub->testAttribute(Qt::WA_DeleteOnClose);
    leaving_.insert(sub);
    sub->close();
    leaving_.remove(sub);
    if (frame) MarkGoing(frame, deletes);
  }

  // Qt clears a closing frame's WA_DeleteOnClose as it schedules its deletion.
  static void MarkGoing(QMdiSubWindow* sub, bool deletedOnClose) {
    if (deletedOnClose && !sub->testAttribute(Qt::WA_DeleteOnClose)) sub->setProperty(kGoing, true);
  }

  // The area, or nullptr once it is being destroyed (its children still send events
  // then, and it is no longer a QMdiArea).
  QMdiArea* Area() const { return qobject_cast<QMdiArea*>(area_.data()); }

  QPointer<QObject> area_;
  QPointer<QObject> viewport_;
  QSet<const QMdiSubWindow*> closing_;  // frames closing by their own close
  QSet<const QMdiSubWindow*> leaving_;  // frames following the window they held
};

}  // namespace

void CloseFramesWithTheirWindows(QMdiArea* area) {
  if (area->findChild<QObject*>(QStringLiteral("frameCloser"), Qt::FindDirectChildrenOnly)) return;
  new FrameCloser(area);
}

bool FrameIsGoing(const QMdiSubWindow* sub) { return sub->property(kGoing).toBool(); }

QMdiSubWindow* WindowBehind(const QMdiArea* area, const QMdiSubWindow* sub) {
  const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (*it != sub && (*it)->isVisible() && !(*it)->isMinimized()) return *it;
  return nullptr;
}

void ActivateSubWindow(QMdiArea* area, QMdiSubWindow* sub) {
  area->setActiveSubWindow(sub);
  QWidget* inner = sub->widget();
  QWidget* focus = inner && inner->focusWidget() ? inner->focusWidget() : inner;
  (focus ? focus : sub)->setFocus(Qt::OtherFocusReason);
}

}  // namespace platform
