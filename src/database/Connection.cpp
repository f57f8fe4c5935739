/*
 * Implements connection objects that share one Session per thread and connection string, and with
 * it the physical connection and the transaction depth. Open attaches the session, most other
 * calls first go through RequireOpen, and SQL is sent by Session::Run. The session counts all open
 * levels in transactionDepth, while each object counts its own in ownedLevels_, so Close undoes no
 * more levels than the object began. Catalogues are database files on SQLite and schemas on
 * PostgreSQL.
 */
#include "database/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include "database/Dialect.h"
#include "database/Schema.h"
#include "database/Session.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"

namespace db {

namespace {

[[noreturn]] void Raise(int number, const QString& description) {
  throw platform::RuntimeError(number, description, QStringLiteral("Connection"));
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection() {
  try {
    Close();
  } catch (...) {
    // A destructor never throws; the session stays usable.
  }
}

void Connection::Open(const QString& connectionString, const QString&, const QString&, int) {
  if (session_) Raise(platform::errnum::kObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
  std::shared_ptr<Session> session = ThreadSession(connectionString);
  session->EnsureOpen();
  // The mark sits on the session, so later connections sharing it skip the check. It is set last:
  // if a step throws, the next Open tries again.
  if (!session->schemaChecked) {
    // The journal mode writes to an SQLite file: only once it is known to be ours.
    Schema::Ensure(*session);
    Dialect::PrepareJournal(*session);
    session->schemaChecked = true;
  }
  // The members change only after every step that can fail, so a failed Open leaves this object
  // closed.
  connectionString_ = connectionString;
  session_ = std::move(session);
  ownedLevels_ = 0;
}

void Connection::Close() {
  if (!session_) return;
  // Moving the session out first makes State() report closed at once and turns a second Close into
  // a no-op, while the local pointer keeps the session alive for the rollbacks.
  std::shared_ptr<Session> session = std::move(session_);
  session_.reset();
  // Levels this object began and left open are rolled back, innermost first.
  while (ownedLevels_ > 0 && session->transactionDepth > 0) {
    // Level 1 is the real transaction and level n above it is savepoint n-1, so depth 3 is undone
    // through dovrin_sp2.
    const int depth = session->transactionDepth;
    try {
      if (depth == 1) {
        session->Run(QStringLiteral("ROLLBACK"), {});
      } else {
        session->Run(QStringLiteral("ROLLBACK TO SAVEPOINT dovrin_sp%1").arg(depth - 1), {});
        // ROLLBACK TO undoes the work but leaves the savepoint defined; RELEASE removes it, so the
        // name is free for the next level.
        session->Run(QStringLiteral("RELEASE SAVEPOINT dovrin_sp%1").arg(depth - 1), {});
      }
    } catch (const platform::RuntimeError&) {
      // When the rollback itself fails, the physical connection is given up and the loop stops,
      // since the remaining levels can no longer be undone one by one.
      session->ClosePhysical();
      break;
    }
    session->transactionDepth = depth - 1;
    --ownedLevels_;
  }
  ownedLevels_ = 0;
}

void Connection::RequireOpen() const {
  if (!session_)
    Raise(platform::errnum::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

Backend Connection::GetBackend() const {
  RequireOpen();
  return session_->info.backend;
}

QString Connection::Catalogue() const {
  RequireOpen();
  return session_->info.catalogue;
}

const ConnectionInfo& Connection::Info() const {
  RequireOpen();
  return session_->info;
}

QSqlDatabase Connection::Database() const {
  RequireOpen();
  return session_->db;
}

RecordsetPtr Connection::Execute(const QString& sql, const QVariantList& params, long* recordsAffected) {
  RequireOpen();
  // Run returns a reference to a query the session holds, so the rows are loaded before finish()
  // ends its result.
  QSqlQuery& query = session_->Run(sql, params);
  auto result = std::make_shared<Recordset>();
  if (query.isSelect()) {
    result->Load(query);
    // PostgreSQL folds unquoted names to lower case, so the SQL text is handed over to recover the
    // spelling of the field names.
    if (session_->info.backend == Backend::PostgreSQL) result->RestoreFieldCase(sql);
  }
  if (recordsAffected) *recordsAffected = query.isSelect() ? -1 : query.numRowsAffected();
  query.finish();
  return result;
}

QVariant Connection::Scalar(const QString& sql, const QVariantList& params) {
  RecordsetPtr rs = Execute(sql, params);
  // An invalid QVariant also covers statements that return no rows at all; toInt() on it gives 0.
  if (rs->State() != adStateOpen || rs->Eof() || rs->FieldCount() == 0) return {};
  return rs->Fields(0).Value();
}

int Connection::BeginTrans() {
  RequireOpen();
  Session& s = *session_;
  if (s.transactionDepth == 0) {
    // Levels left over from a connection that broke ended with it.
    ownedLevels_ = 0;
    s.Run(s.info.backend == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), {});
  } else {
    // The name uses the depth before the increment: the first BeginTrans returns 1 without a
    // savepoint, the second creates dovrin_sp1 and returns 2. Both counters rise only once the
    // statement has succeeded.
    s.Run(QStringLiteral("SAVEPOINT dovrin_sp%1").arg(s.transactionDepth), {});
  }
  ++s.transactionDepth;
  ++ownedLevels_;
  return s.transactionDepth;
}

void Connection::CommitTrans() {
  RequireOpen();
  Session& s = *session_;
  // A connection that joined another's transaction has ownedLevels_ 0 and is refused here, so it
  // cannot commit work it did not begin.
  if (ownedLevels_ == 0 || s.transactionDepth == 0)
    Raise(platform::errnum::kIllegalOperation, QStringLiteral("No transaction is active."));
  if (s.transactionDepth == 1) {
    try {
      s.Run(QStringLiteral("COMMIT"), {});
    } catch (const platform::RuntimeError& e) {
      // PostgreSQL ends a transaction whose COMMIT it refuses (a deferred check): nothing
      // is left to roll back. SQLite keeps it open (a busy file) for the rollback; a lost
      // connection is settled by the caller.
      if (s.info.backend == Backend::PostgreSQL && s.transactionDepth == 1 && !IsConnectionLoss(e.Err())) {
        --s.transactionDepth;
        --ownedLevels_;
      }
      throw;
    }
  } else {
    // Releasing a savepoint merges its work into the level below; nothing is permanent until the
    // outer COMMIT.
    s.Run(QStringLiteral("RELEASE SAVEPOINT dovrin_sp%1").arg(s.transactionDepth - 1), {});
  }
  --s.transactionDepth;
  --ownedLevels_;
}

void Connection::RollbackTrans() {
  RequireOpen();
  Session& s = *session_;
  if (ownedLevels_ == 0 || s.transactionDepth == 0)
    Raise(platform::errnum::kIllegalOperation, QStringLiteral("No transaction is active."));
  // The counters drop before the statement runs, unlike in CommitTrans, so a level whose rollback
  // throws already counts as ended and Close does not try it again.
  const int depth = s.transactionDepth;
  --s.transactionDepth;
  --ownedLevels_;
  if (depth == 1) {
    s.Run(QStringLiteral("ROLLBACK"), {});
  } else {
    s.Run(QStringLiteral("ROLLBACK TO SAVEPOINT dovrin_sp%1").arg(depth - 1), {});
    s.Run(QStringLiteral("RELEASE SAVEPOINT dovrin_sp%1").arg(depth - 1), {});
  }
}

bool Connection::InTransaction() const { return session_ && session_->transactionDepth > 0; }
int Connection::TransactionLevel() const { return session_ ? session_->transactionDepth : 0; }

void Connection::LockTable(const QString& table) {
  RequireOpen();
  // The advisory lock taken below is bound to the transaction and freed by the server at commit or
  // rollback, so there is no unlock call.
  if (!InTransaction()) Raise(platform::errnum::kIllegalOperation, QStringLiteral("A table lock needs a transaction."));
  if (session_->info.backend == Backend::PostgreSQL)
    session_->Run(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(TableLockKey(table)), {}).finish();
}

qint64 Connection::ServerProcessId() { return ServerProcess().id; }

ServerProcessKey Connection::ServerProcess() {
  RequireOpen();
  if (session_->info.backend != Backend::PostgreSQL) return {};
  // An id of 0 means not read yet. The result is kept on the session, so all connections sharing
  // it use one lookup.
  if (session_->serverProcessId == 0) {
    QSqlQuery& query = session_->Run(
        QStringLiteral("SELECT pid, CAST(backend_start AS TEXT) FROM pg_stat_activity WHERE pid = pg_backend_pid()"), {});
    if (query.next()) {
      session_->serverProcessId = query.value(0).toLongLong();
      session_->serverProcessStart = query.value(1).toString();
    }
    query.finish();
  }
  return {session_->serverProcessId, session_->serverProcessStart};
}

qint64 Connection::TableLockKey(const QString& table) {
  RequireOpen();
  // The catalogue is part of the text, so tables of the same name in two catalogues do not share
  // one key text.
  return Dialect::LockKey(session_->info.catalogue + u'.' + table);
}

bool Connection::CatalogueExists(const QString& catalogue) {
  RequireOpen();
  // This check must come first: the name becomes part of a file path here and of the ATTACH
  // statement in AttachCatalogue.
  if (!IsPlainCatalogueName(catalogue)) return false;
  if (session_->info.backend == Backend::SQLite)
    return QFileInfo::exists(QDir(session_->info.dataSource).filePath(catalogue + QStringLiteral(".db")));
  return Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = ?"),
                {catalogue.toLower()})
             .toInt() > 0;
}

bool Connection::AttachCatalogue(const QString& catalogue) {
  RequireOpen();
  if (!CatalogueExists(catalogue)) return false;
  Session& s = *session_;
  if (s.info.backend == Backend::PostgreSQL) return true;
  if (catalogue.compare(s.info.catalogue, Qt::CaseInsensitive) == 0) return true;
  // Names are stored in lower case because SQLite ignores case in them: after "Shop", a request
  // for "SHOP" must not attach again.
  if (s.attached.contains(catalogue.toLower())) return true;
  // The name was checked to be plain; the file path goes as a parameter.
  s.Run(QStringLiteral("ATTACH DATABASE ? AS %1").arg(catalogue),
        {QDir(s.info.dataSource).filePath(catalogue + QStringLiteral(".db"))})
      .finish();
  Dialect::PrepareAttached(s, catalogue);
  s.attached.insert(catalogue.toLower());
  return true;
}

QStringList Connection::ListCatalogues() {
  RequireOpen();
  QStringList names;
  if (session_->info.backend == Backend::SQLite) {
    const QFileInfoList files =
        QDir(session_->info.dataSource).entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) names << file.completeBaseName();
  } else {
    // The backslash makes the underscore literal. Unescaped, LIKE would take it for any character
    // and also hide a catalogue named "pgshop".
    RecordsetPtr rs = Execute(QStringLiteral(
        "SELECT schema_name FROM information_schema.schemata WHERE schema_name NOT LIKE 'pg\\_%' "
        "AND schema_name NOT IN ('information_schema', 'public') ORDER BY schema_name"));
    for (; !rs->Eof(); rs->MoveNext()) names << rs->Text(QStringLiteral("schema_name"));
  }
  return names;
}

}  // namespace db
