#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "database/Ado.h"
#include "database/ConnectionInfo.h"
#include "database/Recordset.h"

namespace db {

class Session;

// A server process, told from a later one given the same id by its start time.
struct ServerProcessKey {
  qint64 id = 0;
  QString started;
};

// A connection object. Every connection opened on a thread with the same connection
// string shares one physical connection and its transaction: opening and closing is
// cheap, and a routine that opens its own connection inside another's transaction
// works inside that transaction without closing or committing it.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Throws platform::RuntimeError when the string is bad or the server refuses.
  void Open(const QString& connectionString, const QString& user = {}, const QString& password = {},
            int options = -1);
  // Rolls back the transaction levels this object began and still holds, then detaches.
  void Close();
  int State() const { return session_ ? adStateOpen : adStateClosed; }

  int CommandTimeout = 0;
  int ConnectionTimeout = 15;
  QString ConnectionString() const { return connectionString_; }
  Backend GetBackend() const;
  QString Catalogue() const;
  const ConnectionInfo& Info() const;

  // Runs one statement; "?" placeholders take params in order. Returns the rows
  // of a SELECT (an empty closed recordset otherwise).
  RecordsetPtr Execute(const QString& sql, const QVariantList& params = {}, long* recordsAffected = nullptr);
  // The first field of the first row, or an invalid QVariant when there is no row.
  QVariant Scalar(const QString& sql, const QVariantList& params = {});

  // Transactions nest: an inner level is a savepoint. SQLite's outer level takes
  // the write lock at once (BEGIN IMMEDIATE).
  int BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const;
  int TransactionLevel() const;

  // Serialises writers of one table until the transaction ends (PostgreSQL advisory
  // lock; SQLite's write transaction already excludes other writers).
  void LockTable(const QString& table);
  // The PostgreSQL advisory lock key LockTable takes for the table.
  qint64 TableLockKey(const QString& table);
  // PostgreSQL: the id of the server process serving this connection (read once per
  // physical connection).
  qint64 ServerProcessId();
  // PostgreSQL: that process's id and start time (read with the id); empty on SQLite.
  ServerProcessKey ServerProcess();

  // Makes Catalogue.Table usable for another catalogue (SQLite attaches its file).
  // Returns false when the catalogue does not exist.
  bool AttachCatalogue(const QString& catalogue);
  QStringList ListCatalogues();
  bool CatalogueExists(const QString& catalogue);

  // Physical connection, for drivers' native calls.
  QSqlDatabase Database() const;

 private:
  void RequireOpen() const;

  QString connectionString_;
  std::shared_ptr<Session> session_;
  int ownedLevels_ = 0;  // transaction levels begun through this object and not yet ended
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Closes every physical connection of the calling thread (tests, and shutdown).
void CloseAllSessions();

// True while a transaction is open on any connection of the calling thread. Nothing
// may wait for the user then: other stations would wait for the lock with it.
bool AnyTransactionOpen();

}  // namespace db
