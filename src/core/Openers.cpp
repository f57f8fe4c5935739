#include "core/Openers.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "core/WindowRegistry.h"

namespace Openers {

bool ShowModal(const QString& className, QWidget* opener, const QVariantMap& options) {
  QWidget* window = WindowRegistry::Instance(className);
  auto* dialog = dynamic_cast<Dialog*>(window);
  if (!dialog) return false;
  dialog->SetOpener(opener, options);
  if (auto* modal = qobject_cast<QDialog*>(window)) {
    modal->exec();
    return true;
  }
  // A plain widget: application-modal until it hides.
  QPointer<QWidget> guard(window);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  QEventLoop loop;
  while (guard && guard->isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
  return true;
}

}  // namespace Openers
