/*
 * Stores a window's key on the window itself as a dynamic property, so later calls read it back
 * instead of making another. window must not be null.
 */
#include "core/PendingSerials.h"

#include <QUuid>
#include <QVariant>

#include "core/SharedState.h"

namespace PendingSerials {

QString OwnerKey(QObject* window) {
  static const char* const kProperty = "pendingSerialOwner";
  const QVariant kept = window->property(kProperty);
  if (kept.isValid()) return kept.toString();
  const QString key = QStringLiteral("%1:%2").arg(MainModule::gStationID).arg(
      QUuid::createUuid().toString(QUuid::WithoutBraces));
  window->setProperty(kProperty, key);
  return key;
}

}  // namespace PendingSerials
