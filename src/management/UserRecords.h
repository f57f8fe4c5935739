#pragma once

// The program's users in the database, written from plain values on an open
// connection. A save or a deletion runs its guards and its write in one transaction
// under the Users series lock, so two stations cannot both save one user name or
// both leave no administrator; a refused or failed write leaves every row as it was.

#include <QString>
#include <QVariant>

#include "database/Connection.h"

namespace UserRecords {

// The permission token of the administrator.
constexpr int kAdministratorToken = 8;

// True when a Users row other than exceptId has the trimmed user name (the database's
// own comparison).
bool UserNameExists(db::Connection& connection, const QString& userName, qint64 exceptId = 0);
// True when user id is active, holds the administrator token and no other active user does.
bool IsLastAdministrator(db::Connection& connection, qint64 id);
// True when user id is named by no document and no price change and is not the last
// active administrator.
bool CanYouDelete(db::Connection& connection, qint64 id);

struct UserWrite {
  qint64 id = 0;  // the user changed; 0 for a new one
  QString name, userName, location;
  QString permissions;  // tokens joined by ';'; none: the empty text, stored as such
  int active = 0;
  QVariant group;  // UserGroupId, NULL for none
  QString password;  // the stored form; empty keeps a changed user's password
};

enum class Saved { Saved, NameTaken, LastAdministrator };
// Inserts (id 0) or updates the user. Refused, nothing written: the name is another
// user's, or the change would leave no active administrator. Raises kNoCurrentRecord
// when the user changed was deleted meanwhile.
Saved SaveUser(db::Connection& connection, const UserWrite& user);

// Deletes user id; false, nothing written, when CanYouDelete refuses.
bool DeleteUser(db::Connection& connection, qint64 id);

}  // namespace UserRecords
