#include "platform/WindowFit.h"

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace platform {

namespace {

// A scroll area that asks for the whole size of its content: Qt's own caps its hint
// at a few dozen lines, which would open every window small.
class ContentScroller : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

  QSize sizeHint() const override {
    const int frame = 2 * frameWidth();
    return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
  }
};

// The screen a dialog centres itself on: its visible parent's, else the one under the
// mouse pointer.
const QScreen* DialogScreen(const QWidget* dialog) {
  const QWidget* parent = dialog->parentWidget();
  if (parent && parent->window()->isVisible()) return parent->window()->screen();
  if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
  return dialog->screen();
}

// Keeps a top-level window inside its screen each time it is shown.
class ScreenFitter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) return QObject::eventFilter(watched, event);
    if (framePending_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        window->frameGeometry().size() != window->size()) {
      // The window manager has framed the window since it was shown: now the whole frame
      // can be kept inside the screen.
      framePending_ = false;
      FitIntoScreen(window);
    }
    if (event->type() == QEvent::Hide) framePending_ = false;
    if (event->type() != QEvent::Show) return QObject::eventFilter(watched, event);
    // Before its first showing the window has no frame yet: the frame of the window it
    // opens over stands in for it until the window manager has added its own.
    framePending_ = window->frameGeometry().size() == window->size();
    // A dialog places itself after this (centred on its parent, inside the screen)
    // unless it was moved: it is only shrunk here. Other windows are moved too.
    if (qobject_cast<QDialog*>(window)) {
      if (const QScreen* screen = DialogScreen(window)) {
        QSize frame = window->frameGeometry().size() - window->size();
        const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        if (framePending_ && parent && parent->isVisible()) frame = parent->frameGeometry().size() - parent->size();
        const QSize room = screen->availableGeometry().size() - frame;
        // Unless the window was given a size, it opens as large as its content asks
        // (Qt alone stops a new window at two thirds of the screen).
        if (!window->testAttribute(Qt::WA_Resized))
          window->resize(window->sizeHint().expandedTo(window->size()).boundedTo(room));
        else if (window->width() > room.width() || window->height() > room.height())
          window->resize(window->size().boundedTo(room));
        // Placed for its size before it was fitted: moved back inside where it now reaches out.
        const QRect placed(window->pos(), window->size() + frame);
        const QRect inside = FittedInto(placed, screen->availableGeometry());
        if (inside.topLeft() != placed.topLeft()) window->move(inside.topLeft());
      }
    } else {
      FitIntoScreen(window);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool framePending_ = false;  // shown before the window manager framed it
};

// Watches the area's viewport for new sub-windows and fits each one when it shows.
class SubWindowFitter : public QObject {
 public:
  explicit SubWindowFitter(QMdiArea* area) : QObject(area), viewport_(area->viewport()) {
    setObjectName(QStringLiteral("subWindowFitter"));
    area->viewport()->installEventFilter(this);
    for (QMdiSubWindow* sub : area->subWindowList()) sub->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The viewport, not the area: while the area is being destroyed its viewport still
    // sends events, and the area is no longer an area to ask.
    if (!viewport_) return QObject::eventFilter(watched, event);
    if (watched == viewport_) {
      if (event->type() == QEvent::ChildAdded) {
        // A sub-window is still being built when it is added (a plain QWidget so far):
        // every child is watched, and only sub-windows are fitted.
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
      } else if (event->type() == QEvent::Resize) {
        // The area shrank or grew (a bar shown or hidden): the frames stay inside it,
        // and one that scrolls takes the room it needs where the area now has it.
        for (QObject* child : viewport_->children())
          if (auto* sub = qobject_cast<QMdiSubWindow*>(child); sub && sub->isVisible()) {
            Fit(sub);
            Grow(sub);
          }
      }
    } else if (event->type() == QEvent::Show) {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && sub->parentWidget() == viewport_) {
        Fit(sub);
        // After the window has filled its grids on showing.
        QTimer::singleShot(0, sub, [this, sub] { Grow(sub); });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Fit(QMdiSubWindow* sub) const {
    if (sub->isMaximized() || sub->isMinimized()) return;
    const QRect bounds = viewport_->rect();
    if (bounds.isEmpty()) return;
    const QRect fitted = FittedInto(sub->geometry(), bounds);
    if (fitted != sub->geometry()) sub->setGeometry(fitted);
  }

  // A window whose grid hides columns or rows, or whose content scrolls, takes the
  // room they need, as far as the area has it: a list shows its columns whole, and its
  // rows, where the screen allows; a window shows its controls without scrolling.
  void Grow(QMdiSubWindow* sub) const {
    if (!viewport_ || !sub->isVisible() || sub->isMaximized() || sub->isMinimized() || !sub->widget()) return;
    QSize missing(0, 0);
    if (const auto* scroller =
            sub->widget()->findChild<QScrollArea*>(QStringLiteral("contentScroller"), Qt::FindDirectChildrenOnly)) {
      // A scroll bar takes room from the other direction too.
      const QScrollBar* across = scroller->horizontalScrollBar();
      const QScrollBar* down = scroller->verticalScrollBar();
      if (across->isVisible()) missing.rwidth() += across->maximum() + (down->isVisible() ? down->width() : 0);
      if (down->isVisible()) missing.rheight() += down->maximum() + (across->isVisible() ? across->height() : 0);
    }
    for (const QTableView* grid : sub->widget()->findChildren<QTableView*>()) {
      if (!grid->isVisible()) continue;
      if (grid->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        missing.setWidth(std::max(missing.width(), grid->horizontalHeader()->length() - grid->viewport()->width()));
      if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        missing.setHeight(std::max(missing.height(), grid->verticalHeader()->length() - grid->viewport()->height()));
    }
    if (missing.width() <= 0 && missing.height() <= 0) return;
    const QRect bounds = viewport_->rect();
    QRect larger = sub->geometry();
    larger.setSize((larger.size() + missing.expandedTo(QSize(0, 0))).boundedTo(bounds.size()));
    if (larger.size() != sub->size()) sub->setGeometry(FittedInto(larger, bounds));
  }

  QPointer<QWidget> viewport_;
};

// Fills the area with the window each time the window shows in a sub-window that is
// neither maximised nor minimised, and again each time the area changes size (a bar
// shown or hidden, the main window resized) while the window fills it.
class AreaFiller : public QObject {
 public:
  AreaFiller(QWidget* window, const QString& name) : QObject(window), window_(window) {
    setObjectName(name);
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) {
      if (QMdiSubWindow* sub = Frame()) {
        FillMdiArea(window_);
        if (QMdiArea* area = sub->mdiArea(); area && area->viewport() != viewport_) {
          if (viewport_) viewport_->removeEventFilter(this);
          viewport_ = area->viewport();
          viewport_->installEventFilter(this);
        }
      }
    } else if (watched == viewport_ && event->type() == QEvent::Resize) {
      // Only a frame that filled the area as it was: one moved or resized by hand stays.
      const QSize before = static_cast<QResizeEvent*>(event)->oldSize();
      QMdiSubWindow* sub = window_ && window_->isVisible() ? Frame() : nullptr;
      if (sub && before.isValid() && sub->pos() == QPoint(0, 0) && sub->width() >= before.width() &&
          sub->height() >= before.height())
        FillMdiArea(window_);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The window's sub-window when it is neither maximised nor minimised.
  QMdiSubWindow* Frame() const {
    auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget());
    return sub && !sub->isMaximized() && !sub->isMinimized() ? sub : nullptr;
  }

  QPointer<QWidget> window_;
  QPointer<QWidget> viewport_;
};

}  // namespace

QScrollArea* ScrollContent(QWidget* window) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("content"));
  if (QLayout* layout = window->layout()) content->setLayout(layout);  // takes the layout and its controls
  // Controls the layout does not hold move along, keeping whether they were hidden.
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    const bool hidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
    const QRect geometry = child->geometry();
    child->setParent(content);
    child->setGeometry(geometry);
    if (!hidden) child->show();
  }

  auto* scroller = new ContentScroller(window);
  scroller->setObjectName(QStringLiteral("contentScroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  // The window's first control takes the focus as the window opens, not the scroller.
  scroller->setFocusPolicy(Qt::NoFocus);
  scroller->setWidgetResizable(true);
  scroller->setBackgroundRole(QPalette::Window);
  scroller->viewport()->setAutoFillBackground(false);
  scroller->setWidget(content);
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(scroller);
  KeepInsideScreen(window);
  return scroller;
}

QWidget* OnePlaceForPages(QWidget* parent, std::initializer_list<QWidget*> pages) {
  auto* place = new QWidget(parent);
  auto* layout = new QGridLayout(place);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* page : pages) {
    // A hidden page keeps its room in the layout, under the page shown.
    QSizePolicy policy = page->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    page->setSizePolicy(policy);
    layout->addWidget(page, 0, 0);
  }
  return place;
}

void KeepInsideScreen(QWidget* window) {
  static const QString kName = QStringLiteral("screenFitter");
  if (window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
  auto* fitter = new ScreenFitter(window);
  fitter->setObjectName(kName);
  window->installEventFilter(fitter);
}

QRect FittedInto(const QRect& frame, const QRect& bounds) {
  QRect fitted(frame.topLeft(), frame.size().boundedTo(bounds.size()));
  if (fitted.right() > bounds.right()) fitted.moveRight(bounds.right());
  if (fitted.bottom() > bounds.bottom()) fitted.moveBottom(bounds.bottom());
  if (fitted.left() < bounds.left()) fitted.moveLeft(bounds.left());
  if (fitted.top() < bounds.top()) fitted.moveTop(bounds.top());
  return fitted;
}

void FitIntoScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen || window->isMaximized() || window->isFullScreen()) return;
  const QRect frame = window->frameGeometry();
  const QRect fitted = FittedInto(frame, screen->availableGeometry());
  if (fitted == frame) return;
  const QRect client = window->geometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
  window->setGeometry(fitted.marginsRemoved(margins));
}

void KeepSubWindowsInside(QMdiArea* area) {
  if (area->findChild<QObject*>(QStringLiteral("subWindowFitter"), Qt::FindDirectChildrenOnly)) return;
  new SubWindowFitter(area);
}

void FillMdiAreaAtEachShowing(QWidget* window) {
  static const QString kName = QStringLiteral("areaFiller");
  if (!window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) new AreaFiller(window, kName);
}

QMdiSubWindow* FillMdiArea(QWidget* window) {
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  if (!sub) return nullptr;
  if (const QMdiArea* area = sub->mdiArea()) sub->setGeometry(area->viewport()->rect());
  return sub;
}

}  // namespace platform
