/*
 * Walks the window's whole object tree and cuts its links one sender at a time; connections
 * between the controls themselves stay.
 */
#include "core/WindowTeardown.h"

#include <QCoreApplication>
#include <QObject>
#include <QWidget>

namespace WindowTeardown {

void DetachControls(QWidget* window) {
  if (!window) return;
  for (QObject* control : window->findChildren<QObject*>()) QObject::disconnect(control, nullptr, window, nullptr);
  if (QCoreApplication* application = QCoreApplication::instance())
    QObject::disconnect(application, nullptr, window, nullptr);
}

}  // namespace WindowTeardown
