#include "core/Openers.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "core/ErrorReport.h"
#include "core/WindowRegistry.h"

namespace Openers {

namespace {

// "Object required": the window asked for could not be made.
constexpr int kCannotOpen = 424;

// Ends a nested event loop when the watched window is hidden.
class HideWatcher : public QObject {
 public:
  explicit HideWatcher(QEventLoop* loop) : loop_(loop) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) loop_->quit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop* loop_;
};

}  // namespace

void Exec(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window)) {
    dialog->exec();
    return;
  }
  QPointer<QWidget> guard(window);
  QEventLoop loop;
  HideWatcher watcher(&loop);
  window->installEventFilter(&watcher);
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  window->raise();
  window->activateWindow();
  if (window->isVisible()) loop.exec(QEventLoop::DialogExec);
  if (guard) {
    guard->removeEventFilter(&watcher);
    guard->setWindowModality(Qt::NonModal);
  }
}

bool ShowModal(const QString& className, QWidget* opener, const QVariantMap& options) {
  QWidget* window = WindowRegistry::Instance(className);
  if (!window) {
    // A class this build does not register is not available here, as the menu treats
    // it: logged only. A registered window that cannot be made is also said.
    MessageBox::ReportFormError({kCannotOpen, QStringLiteral("پنجره %1 باز نشد.").arg(className),
                                 QStringLiteral("Openers")},
                                opener, QStringLiteral("ShowModal"), WindowRegistry::IsRegistered(className));
    return false;
  }
  if (auto* dialog = dynamic_cast<Dialog*>(window)) dialog->SetOpener(opener, options);
  Exec(window);
  return true;
}

}  // namespace Openers
