#pragma once

// Serial numbers typed before their invoice is saved wait in Serial under the
// placeholder Code 1, owned by the window that recorded them: the invoice's save
// moves only the rows of its own window, never another station's or window's.

#include <QObject>
#include <QString>

namespace PendingSerials {

inline constexpr qint64 kPlaceholderCode = 1;

// The owner key of a window: "<station>:<key unique to this window's life>". The
// same window always gets the same key.
QString OwnerKey(QObject* window);

}  // namespace PendingSerials
