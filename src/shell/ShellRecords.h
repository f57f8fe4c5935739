#pragma once

// The rows the sign-in and shift windows write, from plain values on an open
// connection; each writer runs in one transaction of its own.

#include <QString>

#include "database/Connection.h"

namespace ShellRecords {

// The first administrator ("کاربر ارشد", permission 8, the user name as location) with
// the password hashed, written only while Users is empty and both texts are given
// (the password trimmed); under the Users lock, so two stations seeing an empty table
// at once make one. True when it was written.
bool WriteFirstUser(db::Connection& connection, const QString& userName, const QString& password);

// Moves the last-active mark from shift from to shift to: no moment, and no failure,
// leaves two shifts marked or none.
void MoveActiveShift(db::Connection& connection, qint64 from, qint64 to);

}  // namespace ShellRecords
