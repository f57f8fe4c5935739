#include "core/WindowRegistry.h"

#include <QApplication>

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/SubWindows.h"

namespace WindowRegistry {

namespace {

struct Entry {
  Factory factory;
  bool single = true;
  QPointer<QWidget> instance;
};

QHash<QString, Entry>& Entries() {
  static QHash<QString, Entry> entries;
  return entries;
}

}  // namespace

void Register(const QString& className, Factory factory, bool singleInstance) {
  Entry& entry = Entries()[className];
  entry.factory = std::move(factory);
  entry.single = singleInstance;
}

bool IsRegistered(const QString& className) { return Entries().contains(className); }

QStringList RegisteredNames() {
  QStringList names;
  for (auto it = Entries().cbegin(); it != Entries().cend(); ++it)
    if (it->factory) names.append(it.key());
  names.sort();
  return names;
}

QWidget* Instance(const QString& className) {
  auto it = Entries().find(className);
  if (it == Entries().end() || !it->factory) return nullptr;
  if (!it->single) return it->factory();
  if (!it->instance) {
    it->instance = it->factory();
    if (it->instance && it->instance->objectName().isEmpty()) it->instance->setObjectName(className);
  } else if (auto* frame = qobject_cast<QMdiSubWindow*>(it->instance->parentWidget());
             frame && platform::FrameIsGoing(frame)) {
    // Its frame was closed and is deleted at the event loop's next turn, the window with
    // it: opened again before that, the window leaves the frame for a new one.
    frame->setWidget(nullptr);
  }
  return it->instance;
}

QWidget* NewInstance(const QString& className) {
  auto it = Entries().find(className);
  if (it == Entries().end() || !it->factory) return nullptr;
  QWidget* window = it->factory();
  if (window && window->objectName().isEmpty()) window->setObjectName(className);
  return window;
}

QWidget* Existing(const QString& className) {
  auto it = Entries().find(className);
  return it == Entries().end() ? nullptr : it->instance.data();
}

void DestroyAll() {
  // Taken first: deleting one window may delete others (its children) or reach the registry.
  QList<QPointer<QWidget>> windows;
  for (Entry& entry : Entries()) {
    if (entry.instance) windows << entry.instance;
    entry.instance.clear();
  }
  for (const QPointer<QWidget>& window : windows) delete window.data();
}

QWidget* MainWindow(const QWidget* from) {
  if (from) {
    QWidget* own = from->window();
    if (own && own->objectName() == QLatin1String("frmMain")) return own;
  }
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == QLatin1String("frmMain")) return top;
  return nullptr;
}

void ShowBeside(const QWidget* from, QWidget* window) {
  QMdiArea* area = nullptr;
  for (QWidget* w = from->parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QMdiArea*>(w);
  if (!area) {
    window->show();
    window->raise();
    window->activateWindow();
    return;
  }
  QMdiSubWindow* sub = nullptr;
  for (QMdiSubWindow* candidate : area->subWindowList())
    if (candidate->widget() == window) sub = candidate;
  // Taking the window into a frame clears its focus: the control it chose as it loaded
  // gets the focus back once it shows.
  const QPointer<QWidget> first = window->focusWidget();
  if (!sub) sub = area->addSubWindow(window);
  window->show();
  if (sub->isMinimized()) sub->showNormal();
  sub->show();
  area->setActiveSubWindow(sub);
  sub->raise();
  if (first && first != window && window->isAncestorOf(first) && first->isVisible() && first->isEnabled() &&
      !first->hasFocus())
    first->setFocus(Qt::OtherFocusReason);
}

}  // namespace WindowRegistry
