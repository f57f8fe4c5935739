#include "database/Session.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <algorithm>
#include <map>

#include "database/Dialect.h"
#include "database/Schema.h"
#include "database/WriteErrors.h"
#include "platform/ErrObject.h"

namespace db {

namespace {

QAtomicInt gSessionCounter;
constexpr int kPreparedCacheLimit = 128;

thread_local std::map<QString, std::shared_ptr<Session>>* tSessions = nullptr;

[[noreturn]] void RaiseConnectionError(const QString& description) {
  throw platform::RuntimeError(platform::errnum::kConnectionFailed, description, QStringLiteral("Connection"));
}

// A NUL ends a text wherever the drivers hand it on as a C string: Qt's PostgreSQL
// driver writes every value into the EXECUTE text it sends, SQLite's full-text query
// and statement parsers stop at it, and PostgreSQL's text cannot hold one at all. So
// no stored text holds one: a value loses its NULs before it is bound (what is looked
// up or stored is the text as shown), and a statement whose own text holds one is
// refused, since taking characters out of it could change what it does.
QVariant WithoutNul(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) {
    QString text = value.toString();
    if (!text.contains(QChar(0))) return value;
    return text.remove(QChar(0));
  }
  if (value.typeId() == QMetaType::QStringList) {
    QStringList texts = value.toStringList();
    for (QString& text : texts) text.remove(QChar(0));
    return texts;
  }
  return value;
}

bool HoldsNul(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) return value.toString().contains(QChar(0));
  if (value.typeId() == QMetaType::QStringList) {
    const QStringList texts = value.toStringList();
    return std::any_of(texts.cbegin(), texts.cend(), [](const QString& text) { return text.contains(QChar(0)); });
  }
  return false;
}

// The parameters as given, unless one holds a NUL: then a copy without them.
QVariantList StorableParameters(const QVariantList& params) {
  if (std::none_of(params.cbegin(), params.cend(), HoldsNul)) return params;
  QVariantList out = params;
  for (QVariant& value : out) value = WithoutNul(value);
  return out;
}

void RequireStorableStatement(const QString& sql) {
  if (sql.contains(QChar(0)))
    throw platform::RuntimeError(kUnstorableTextError, kUnstorableText, QStringLiteral("Connection"));
}

}  // namespace

void RaiseQueryError(const QSqlError& error, const QString& sql) {
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.text().trimmed();
  throw platform::RuntimeError(IsWriteConflict(error) ? db::kWriteConflict : platform::errnum::kProviderError,
                               text, QStringLiteral("Database: %1").arg(sql.simplified().left(200)));
}

Session::Session(QString connectionString_, ConnectionInfo info_)
    : connectionString(std::move(connectionString_)), info(std::move(info_)) {
  name_ = QStringLiteral("dovrin-%1").arg(gSessionCounter.fetchAndAddRelaxed(1));
}

Session::~Session() {
  ClosePhysical();
  QSqlDatabase::removeDatabase(name_);
}

void Session::ClosePhysical() {
  prepared_.clear();
  retired_.clear();
  plain_ = QSqlQuery();
  attached.clear();
  transactionDepth = 0;
  serverProcessId = 0;
  serverProcessStart.clear();
  if (db.isValid()) {
    db.close();
    db = QSqlDatabase();
  }
}

void Session::LookReadOnly(const QString& file, bool wal) {
  db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                     : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
  const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Dialect::kSqliteBusyTimeoutMs);
  // A journal left by a writer that stopped is rolled back on a copy: read-only, SQLite
  // reads no further than it, and the file alone is half written.
  QTemporaryDir copy;
  if (!wal && QFileInfo::exists(file + QStringLiteral("-journal"))) {
    const QString copied = copy.filePath(QStringLiteral("look.db"));
    if (!copy.isValid() || !QFile::copy(file, copied) ||
        !QFile::copy(file + QStringLiteral("-journal"), copied + QStringLiteral("-journal")))
      RaiseConnectionError(QStringLiteral("'%1' cannot be copied to be read").arg(file));
    db.setDatabaseName(copied);
    db.setConnectOptions(busy);
  } else {
    db.setDatabaseName(Dialect::ReadOnlyName(file, wal));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;") + busy);
  }
  try {
    if (!db.open()) RaiseQueryError(db.lastError(), file);
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    Schema::Check(*this, true);
  } catch (...) {
    ClosePhysical();
    throw;
  }
  ClosePhysical();
}

void Session::EnsureOpen() {
  if (db.isValid() && db.isOpen()) return;
  ClosePhysical();
  bool existingFile = false;
  if (info.backend == Backend::SQLite) {
    if (!QDir(info.dataSource).exists() && !QDir().mkpath(info.dataSource))
      RaiseConnectionError(QStringLiteral("Data Source folder '%1' cannot be created").arg(info.dataSource));
    const QString file = QDir(info.dataSource).filePath(info.catalogue + QStringLiteral(".db"));
    // A file not known to be ours is opened read-only until it is: one refused stays
    // as it was, its -wal and -shm included.
    const Schema::CatalogueFile found = Schema::ReadCatalogueFile(file, info.catalogue);
    existingFile = found.state != Schema::CatalogueFile::New;
    if (found.state == Schema::CatalogueFile::Unmarked) LookReadOnly(file, found.wal);
    db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                       : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Dialect::kSqliteBusyTimeoutMs));
  } else {
    db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                       : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    db.setHostName(info.host);
    db.setPort(info.port);
    db.setDatabaseName(info.database);
    db.setUserName(info.user);
    db.setPassword(info.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=15"));
  }
  if (!db.open()) {
    const QString text = db.lastError().text();
    ClosePhysical();
    RaiseConnectionError(text);
  }
  db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  plain_ = QSqlQuery(db);
  try {
    // Before the set-up writes to it: a file another program or a later version made
    // is left as it is.
    if (info.backend == Backend::SQLite) Schema::Check(*this, existingFile);
    Dialect::Prepare(*this);
    if (schemaChecked) Dialect::PrepareJournal(*this);
  } catch (...) {
    ClosePhysical();
    throw;
  }
}

bool Session::Alive() {
  if (!db.isValid() || !db.isOpen()) return false;
  QSqlQuery probe(db);
  return probe.exec(QStringLiteral("SELECT 1"));
}

bool Session::Reachable() {
  if (!db.isValid() || !db.isOpen()) return false;
  QSqlQuery probe(db);
  // Inside a failed transaction the server still answers, with a refusal.
  return probe.exec(QStringLiteral("SELECT 1")) || !IsConnectionLoss(probe.lastError());
}

void Session::Retire(const QString& sql) {
  auto it = prepared_.find(sql);
  if (it == prepared_.end()) return;
  retired_.push_back(std::move(*it));
  prepared_.erase(it);
}

void Session::RetireAll() {
  for (auto& query : prepared_) retired_.push_back(std::move(query));
  prepared_.clear();
}

QSqlQuery* Session::Prepared(const QString& sql, QSqlError& error) {
  auto it = prepared_.find(sql);
  if (it != prepared_.end()) return it->get();
  if (prepared_.size() >= kPreparedCacheLimit) RetireAll();
  auto query = std::make_shared<QSqlQuery>(db);
  query->setForwardOnly(true);
  query->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  if (!query->prepare(sql)) {
    error = query->lastError();
    return nullptr;
  }
  return prepared_.insert(sql, query)->get();
}

QSqlQuery& Session::Succeeded(QSqlQuery& query) {
  lastSucceeded_ = true;
  // A ROLLBACK, COMMIT or write left no rows to read: the retired statements can go now.
  if (!retired_.empty() && !query.isSelect()) retired_.clear();
  return query;
}

QSqlQuery& Session::Run(const QString& sql, const QVariantList& givenParams) {
  RequireStorableStatement(sql);
  const QVariantList params = StorableParameters(givenParams);
  // The last statement went through, so the server takes statements again, and the
  // results read before this one are done with.
  if (lastSucceeded_) retired_.clear();
  for (int attempt = 0;; ++attempt) {
    EnsureOpen();
    QSqlError error;
    if (params.isEmpty()) {
      plain_.finish();
      plain_.setForwardOnly(true);
      plain_.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
      if (plain_.exec(sql)) return Succeeded(plain_);
      error = plain_.lastError();
    } else if (QSqlQuery* query = Prepared(sql, error)) {
      query->finish();
      const bool lite = info.backend == Backend::SQLite;
      for (int i = 0; i < params.size(); ++i) query->bindValue(i, lite ? Dialect::SqliteParameter(params[i]) : params[i]);
      if (query->exec()) return Succeeded(*query);
      error = query->lastError();
    }
    // A dropped server connection is opened again once, outside transactions.
    if (attempt == 0 && transactionDepth == 0 && info.backend == Backend::PostgreSQL && !Alive()) {
      ClosePhysical();
      continue;
    }
    lastSucceeded_ = false;
    if (!params.isEmpty()) Retire(sql);
    // A connection that broke inside a transaction ends it: the caller hears of the
    // loss, and the next statement outside a transaction connects again.
    if (info.backend == Backend::PostgreSQL && IsConnectionLoss(error) && !Reachable()) {
      const QString text = error.text().trimmed();
      ClosePhysical();
      RaiseConnectionError(text);
    }
    RaiseQueryError(error, sql);
  }
}

std::shared_ptr<Session> ThreadSession(const QString& connectionString) {
  if (!tSessions) tSessions = new std::map<QString, std::shared_ptr<Session>>();
  auto it = tSessions->find(connectionString);
  if (it != tSessions->end()) return it->second;
  auto session = std::make_shared<Session>(connectionString, ConnectionInfo::Parse(connectionString));
  tSessions->emplace(connectionString, session);
  return session;
}

bool AnyTransactionOpen() {
  if (!tSessions) return false;
  for (const auto& [name, session] : *tSessions) {
    if (session->transactionDepth > 0) return true;
  }
  return false;
}

void CloseAllSessions() {
  if (!tSessions) return;
  delete tSessions;
  tSessions = nullptr;
}

}  // namespace db
