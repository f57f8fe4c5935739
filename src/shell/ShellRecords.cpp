/*
 * Runs each write as a lambda handed to db::RunWrite, so a check and the statements that rest on
 * it stand or fall together. WriteFirstUser passes the lambda's answer on to its caller.
 */
#include "shell/ShellRecords.h"

#include "core/Passwords.h"
#include "database/WriteLocks.h"

namespace ShellRecords {

bool WriteFirstUser(db::Connection& connection, const QString& userName, const QString& password) {
  return db::RunWrite(
      connection,
      [&] {
        // Taken before the count: a count read first could be out of date by the time the row goes
        // in.
        db::TakeLock(connection, QStringLiteral("Users"));
        const qint64 users = connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toLongLong();
        if (users != 0 || userName.isEmpty() || password.trimmed().isEmpty()) return false;
        connection.Execute(QStringLiteral("INSERT INTO Users (Name, UserName, Password, PermissionLevel, Location) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {QStringLiteral("کاربر ارشد"), userName, MainModule::HashPassword(password),
                            QStringLiteral("8"), userName});
        return true;
      });
}

void MoveActiveShift(db::Connection& connection, qint64 from, qint64 to) {
  db::RunWrite(connection, [&] {
    // Cleared first, so equal codes also work: from 3 to 3 sets 0, then 1, and the shift ends
    // marked.
    connection.Execute(QStringLiteral("UPDATE tblShift SET LastActiveShift = 0 WHERE Code = ?"), {from});
    // The shift chosen, deleted at another station meanwhile, is refused: no shift left marked.
    db::ExecuteChange(connection, QStringLiteral("UPDATE tblShift SET LastActiveShift = 1 WHERE Code = ?"), {to},
                      QStringLiteral("شيفت مورد نظر وجود ندارد"));
    return true;
  });
}

}  // namespace ShellRecords
