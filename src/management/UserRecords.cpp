/*
 * Guards and writes the rows of the Users table. SaveUser and DeleteUser each take the Users lock,
 * run the checks and then write, all within one RunWrite; the checks are also open to callers on
 * their own, but an answer obtained without the lock can be outdated by the time of a write.
 * IsLastAdministrator is shared by both paths, so neither an edit nor a deletion removes the last
 * active administrator.
 */
#include "management/UserRecords.h"

#include <QStringList>

#include "database/StoredValues.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"

namespace UserRecords {

namespace {

// A change of a user deleted at another station meanwhile.
const QString kUserGone = QStringLiteral(" ثبت انجام نشد") + QLatin1Char('\n') + QStringLiteral("رديف مورد نظر حذف شده است");

// Compares whole tokens: "3;8" holds the administrator's 8, while "18;28" does not, though a plain
// text search would find an 8 there.
bool HoldsAdministrator(const QString& permissions) {
  return permissions.split(u';').contains(QString::number(kAdministratorToken));
}

}  // namespace

// exceptId lets a user keep their own name while other fields change. A new user passes 0.
bool UserNameExists(db::Connection& connection, const QString& userName, qint64 exceptId) {
  return connection
             .Scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE TRIM(UserName) = ? AND ID <> ?"),
                     {userName.trimmed(), exceptId})
             .toLongLong() > 0;
}

// A NULL Active counts as inactive. With active administrators 3 and 5 the answer is false for
// both; once 5 is inactive it is true for 3. An id that is not an active administrator gets false,
// even if no administrator exists.
bool IsLastAdministrator(db::Connection& connection, qint64 id) {
  const db::RecordsetPtr rs =
      connection.Execute(QStringLiteral("SELECT ID, PermissionLevel FROM Users WHERE COALESCE(Active, 0) <> 0"));
  bool holds = false;
  int others = 0;
  for (; !rs->Eof(); rs->MoveNext()) {
    if (!HoldsAdministrator(rs->Text(QStringLiteral("PermissionLevel")))) continue;
    if (rs->Long(QStringLiteral("ID")) == id)
      holds = true;
    else
      ++others;
  }
  return holds && others == 0;
}

bool CanYouDelete(db::Connection& connection, qint64 id) {
  // Documents made by the user, sale lines naming the user as salesperson, price changes.
  for (const char* table : {"Whs_QTYDocH", "Whs_QTYDocHInternal", "Whs_QTYDocD", "Price_History"}) {
    // A table name cannot be bound as a parameter, so it is put into the text; it comes only from
    // the fixed list above.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserID = ?").arg(QLatin1String(table));
    if (connection.Scalar(sql, {id}).toLongLong() > 0) return false;
  }
  return !IsLastAdministrator(connection, id);
}

Saved SaveUser(db::Connection& connection, const UserWrite& user) {
  return db::RunWrite(
      connection,
      [&] {
        db::TakeLock(connection, QStringLiteral("Users"));
        if (UserNameExists(connection, user.userName, user.id)) return Saved::NameTaken;
        // Applies to an existing user only, and only when the edit deactivates them or drops the
        // token; other edits of the last administrator go through.
        if (user.id != 0 && IsLastAdministrator(connection, user.id) &&
            (user.active == 0 || !HoldsAdministrator(user.permissions)))
          return Saved::LastAdministrator;
        if (user.id == 0) {
          connection.Execute(QStringLiteral("INSERT INTO Users (Name, UserName, Password, PermissionLevel, Location, Active, "
                                            "UserGroupId) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {user.name, user.userName, user.password, db::StoredText(user.permissions), user.location,
                              user.active, user.group});
          return Saved::Saved;
        }
        // The values must follow the order of the SET list. The optional password comes after them
        // and the ID last, matching the WHERE clause.
        QVariantList params{user.name, user.userName, user.location, db::StoredText(user.permissions), user.active, user.group};
        QString sql = QStringLiteral("UPDATE Users SET Name = ?, UserName = ?, Location = ?, PermissionLevel = ?, "
                                     "Active = ?, UserGroupId = ?");
        // With an empty password the column is left out of the statement, so the stored one is not
        // overwritten.
        if (!user.password.isEmpty()) {
          sql += QStringLiteral(", Password = ?");
          params.append(user.password);
        }
        sql += QStringLiteral(" WHERE ID = ?");
        params.append(user.id);
        db::ExecuteChange(connection, sql, params, kUserGone);
        return Saved::Saved;
      },
      [](Saved saved) { return saved == Saved::Saved; });
}

bool DeleteUser(db::Connection& connection, qint64 id) {
  return db::RunWrite(
      connection,
      [&] {
        db::TakeLock(connection, QStringLiteral("Users"));
        // Checked under the lock: if two stations each delete one of the last two administrators,
        // the second sees the first deletion and is refused. An id without a row or references
        // passes, and the call returns true.
        if (!CanYouDelete(connection, id)) return false;
        connection.Execute(QStringLiteral("DELETE FROM Users WHERE ID = ?"), {id});
        return true;
      },
      [](bool deleted) { return deleted; });
}

}  // namespace UserRecords
