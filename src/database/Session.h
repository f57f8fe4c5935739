#pragma once

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "database/ConnectionInfo.h"
#include "database/WriteErrors.h"

namespace db {

// One physical connection of one thread, shared by every Connection object opened
// on that thread with the same connection string.
class Session {
 public:
  Session(QString connectionString, ConnectionInfo info);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Opens the physical connection when it is not open. Throws on failure.
  void EnsureOpen();
  void ClosePhysical();

  // Runs one statement; the query is positioned before its first row.
  QSqlQuery& Run(const QString& sql, const QVariantList& params);

  const QString connectionString;
  const ConnectionInfo info;
  QSqlDatabase db;
  int transactionDepth = 0;
  bool schemaChecked = false;
  qint64 serverProcessId = 0;  // PostgreSQL: the server process of this connection, 0 until read
  QString serverProcessStart;  // PostgreSQL: when that process started (tells it from a later one of the same id)
  QSet<QString> attached;

 private:
  // Checks an SQLite catalogue's file on a read-only connection that changes nothing
  // of it, and closes that again; raises when it is not this program's.
  void LookReadOnly(const QString& file, bool wal);
  // The cached prepared statement; nullptr (and the error) when it cannot be prepared.
  QSqlQuery* Prepared(const QString& sql, QSqlError& error);
  bool Alive();
  bool Reachable();

  // Drops prepared queries from the cache. Their server statements are freed only once a
  // statement has succeeded: inside a transaction the server refused, freeing fails
  // and the statement would stay on the server until the connection closes.
  void Retire(const QString& sql);
  void RetireAll();
  QSqlQuery& Succeeded(QSqlQuery& query);

  QString name_;
  QHash<QString, std::shared_ptr<QSqlQuery>> prepared_;
  std::vector<std::shared_ptr<QSqlQuery>> retired_;
  bool lastSucceeded_ = true;
  QSqlQuery plain_;
};

// What a statement holding a NUL in its own text is refused with (kUnstorableTextError);
// NULs in bound texts are dropped.
constexpr int kUnstorableTextError = 3421;  // the value cannot be carried
inline const QString kUnstorableText = QStringLiteral("متن وارده داراي نويسه غير مجاز مي باشد");

// The calling thread's session for a connection string (created on first use).
std::shared_ptr<Session> ThreadSession(const QString& connectionString);

// Raises the provider error of a failed query (kWriteConflict for a write conflict).
[[noreturn]] void RaiseQueryError(const QSqlError& error, const QString& sql);

}  // namespace db
