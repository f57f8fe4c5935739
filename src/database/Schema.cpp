#include "database/Schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <map>

#include "database/Dialect.h"
#include "database/Session.h"
#include "platform/ErrObject.h"

namespace db::Schema {

namespace {

struct Step {
  QStringList common;   // resource paths for both backends
  QStringList sqlite;
  QStringList pg;
};

const std::map<int, Step>& Steps() {
  static const std::map<int, Step> steps = [] {
    std::map<int, Step> out;
    static const QRegularExpression name(QStringLiteral("^(\\d{3})_.*?(\\.sqlite|\\.pg)?\\.sql$"));
    const QStringList files = QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
      const QRegularExpressionMatch m = name.match(file);
      if (!m.hasMatch()) continue;
      Step& step = out[m.captured(1).toInt()];
      const QString path = QStringLiteral(":/schema/") + file;
      if (m.captured(2) == u".sqlite") step.sqlite << path;
      else if (m.captured(2) == u".pg") step.pg << path;
      else step.common << path;
    }
    return out;
  }();
  return steps;
}

QString ReadResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw platform::RuntimeError(platform::errnum::kFileNotFound, QStringLiteral("Schema file %1 is missing").arg(path),
                                 QStringLiteral("Schema"));
  return QString::fromUtf8(file.readAll());
}

void Exec(Session& session, const QString& sql) {
  QSqlQuery query(session.db);
  if (!query.exec(sql)) RaiseQueryError(query.lastError(), sql);
}

QVariant Scalar(Session& session, const QString& sql) {
  QSqlQuery query(session.db);
  if (!query.exec(sql)) RaiseQueryError(query.lastError(), sql);
  return query.next() ? query.value(0) : QVariant();
}

bool HasVersionTable(Session& session) {
  if (session.info.backend == Backend::SQLite)
    return Scalar(session, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                          "AND lower(name) = 'schemaversion'"))
               .toInt() > 0;
  return Scalar(session, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = '%1' "
                                        "AND table_name = 'schemaversion'")
                             .arg(session.info.catalogue.toLower()))
             .toInt() > 0;
}

[[noreturn]] void Refuse(int number, const QString& description) {
  throw platform::RuntimeError(number, description, QStringLiteral("Schema"));
}

// Tables of the catalogue other than the backend's own.
int TableCount(Session& session) {
  if (session.info.backend == Backend::SQLite)
    return Scalar(session, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'"))
        .toInt();
  return Scalar(session, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = '%1'")
                             .arg(session.info.catalogue.toLower()))
      .toInt();
}

// SchemaVersion as this program makes it: one column Version, a whole number, NOT NULL.
bool HasOwnVersionShape(Session& session) {
  const bool lite = session.info.backend == Backend::SQLite;
  const QString sql = lite ? QStringLiteral("SELECT name, upper(type), \"notnull\" FROM pragma_table_info('SchemaVersion')")
                           : QStringLiteral("SELECT column_name, upper(data_type), CASE WHEN is_nullable = 'NO' THEN 1 ELSE 0 END "
                                            "FROM information_schema.columns WHERE table_schema = '%1' "
                                            "AND table_name = 'schemaversion'")
                                 .arg(session.info.catalogue.toLower());
  QSqlQuery query(session.db);
  if (!query.exec(sql)) RaiseQueryError(query.lastError(), sql);
  int columns = 0;
  bool own = true;
  while (query.next()) {
    ++columns;
    const QString type = query.value(1).toString();
    // SQLite's rule for a column of whole numbers; PostgreSQL's SMALLINT, INTEGER, BIGINT.
    const bool whole = lite ? type.contains(QLatin1String("INT"))
                            : type == u"SMALLINT" || type == u"INTEGER" || type == u"BIGINT";
    own = own && whole && query.value(2).toInt() == 1 &&
          query.value(0).toString().compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0;
  }
  return own && columns == 1;
}

QString ForeignCatalogue(const QString& name) {
  return QStringLiteral("بانک اطلاعاتي %1 مربوط به اين برنامه نمي باشد").arg(name);
}

// The step a catalogue of this program holds, read exactly; 0 for a new, empty one.
// Raises kNotACatalogue or kLaterVersion for one this program cannot use.
qint64 CheckedVersion(Session& session, bool existingFile = false) {
  const bool lite = session.info.backend == Backend::SQLite;
  const QString name = session.info.catalogue;
  const QString foreign = ForeignCatalogue(name);
  int tables = 0;
  qint64 mark = 0;
  bool versioned = false;
  try {
    tables = TableCount(session);
    if (lite) mark = Scalar(session, QStringLiteral("PRAGMA application_id")).toLongLong();
    versioned = tables > 0 && HasVersionTable(session);
  } catch (const platform::RuntimeError& e) {
    // SQLite: a file that is no database at all.
    if (lite) Refuse(kNotACatalogue, foreign);
    throw;
  }
  // Another program's mark, with or without tables of its own.
  if (mark != 0 && mark != kCatalogueMark) Refuse(kNotACatalogue, foreign);
  if (tables == 0) {
    // A file that holds data is no new catalogue, even without tables.
    if (lite && existingFile) Refuse(kNotACatalogue, foreign);
    return 0;  // a new catalogue
  }
  // Our SQLite catalogues carry the mark; every catalogue of this program, those of
  // earlier versions and the PostgreSQL ones too, has its SchemaVersion: that shape,
  // and rows of whole numbers from step 1 on.
  if (!versioned || !HasOwnVersionShape(session)) Refuse(kNotACatalogue, foreign);
  const QString sql =
      QStringLiteral("SELECT COUNT(*), COUNT(CASE WHEN %1 THEN 1 END), CAST(MIN(Version) AS TEXT), "
                     "CAST(MAX(Version) AS TEXT) FROM SchemaVersion")
          .arg(lite ? QStringLiteral("typeof(Version) <> 'integer' OR Version < 1") : QStringLiteral("Version < 1"));
  QSqlQuery query(session.db);
  if (!query.exec(sql)) RaiseQueryError(query.lastError(), sql);
  if (!query.next()) Refuse(kNotACatalogue, foreign);
  const qint64 rows = query.value(0).toLongLong();
  bool first = false, last = false;
  const qint64 lowest = query.value(2).toString().toLongLong(&first);
  const qint64 version = query.value(3).toString().toLongLong(&last);
  // A text, blob, real, NULL, zero or negative is no step of any version of the program.
  if (rows == 0 || query.value(1).toLongLong() != 0 || !first || !last || lowest != 1) Refuse(kNotACatalogue, foreign);
  if (version > LatestVersion())
    Refuse(kLaterVersion, QStringLiteral("بانک اطلاعاتي %1 با نسخه جديدتري از برنامه ساخته شده است ، "
                                         "نسخه جديد برنامه را نصب نمائيد")
                              .arg(name));
  // Each step run is recorded once under its number, from 1 to the version: more rows
  // than that are no record this program kept.
  if (rows > version) Refuse(kNotACatalogue, foreign);
  return version;
}

}  // namespace

void Check(Session& session, bool existingFile) { CheckedVersion(session, existingFile); }

CatalogueFile ReadCatalogueFile(const QString& path, const QString& catalogue) {
  CatalogueFile found;
  QFile file(path);
  if (!file.exists() || file.size() == 0) return found;
  // SQLite's header: 100 bytes, the format's name first, the journal's kind at 18 and
  // 19, the mark (application_id) at 68, big-endian.
  static const QByteArray kFormat("SQLite format 3", 16);
  if (!file.open(QIODevice::ReadOnly))
    throw platform::RuntimeError(platform::errnum::kConnectionFailed,
                                 QStringLiteral("%1: %2").arg(path, file.errorString()), QStringLiteral("Schema"));
  const QByteArray header = file.read(100);
  if (header.size() < 100 || !header.startsWith(kFormat)) Refuse(kNotACatalogue, ForeignCatalogue(catalogue));
  const auto byte = [&](int i) { return static_cast<quint32>(static_cast<unsigned char>(header[i])); };
  const quint32 mark = byte(68) << 24 | byte(69) << 16 | byte(70) << 8 | byte(71);
  if (mark != 0 && mark != static_cast<quint32>(kCatalogueMark)) Refuse(kNotACatalogue, ForeignCatalogue(catalogue));
  found.state = mark == 0 ? CatalogueFile::Unmarked : CatalogueFile::Marked;
  found.wal = byte(18) == 2 || byte(19) == 2;
  return found;
}

int LatestVersion() { return Steps().empty() ? 0 : Steps().rbegin()->first; }

QStringList Statements(const QString& text, Backend backend, const QString& catalogue) {
  QStringList out;
  static const QRegularExpression separator(QStringLiteral("^\\s*;;\\s*$"), QRegularExpression::MultilineOption);
  for (const QString& chunk : Dialect::MapTypes(text, backend, catalogue).split(separator)) {
    QStringList lines;
    for (const QString& line : chunk.split(u'\n')) {
      if (!line.trimmed().startsWith(QStringLiteral("--"))) lines << line;
    }
    const QString statement = lines.join(u'\n').trimmed();
    if (!statement.isEmpty()) out << statement;
  }
  return out;
}

void Ensure(Session& session) {
  const Backend backend = session.info.backend;
  // Migration statements run raw: a failure must not look like a dropped connection.
  session.transactionDepth = 1;
  try {
    if (backend == Backend::SQLite) {
      Exec(session, QStringLiteral("BEGIN IMMEDIATE"));
    } else {
      Exec(session, QStringLiteral("BEGIN"));
      Exec(session, QStringLiteral("SELECT pg_advisory_xact_lock(%1)")
                        .arg(Dialect::LockKey(session.info.catalogue + QStringLiteral(".schema"))));
    }
    // Looked at again under the lock: another station may have made it meanwhile.
    const qint64 current = CheckedVersion(session);
    if (current == 0) Exec(session, QStringLiteral("CREATE TABLE SchemaVersion (Version INTEGER NOT NULL)"));
    for (const auto& [version, step] : Steps()) {
      if (version <= current) continue;
      QStringList files = step.common;
      files += backend == Backend::SQLite ? step.sqlite : step.pg;
      for (const QString& file : files) {
        for (const QString& statement : Statements(ReadResource(file), backend, session.info.catalogue))
          Exec(session, statement);
      }
      Exec(session, QStringLiteral("INSERT INTO SchemaVersion (Version) VALUES (%1)").arg(version));
    }
    // A catalogue made here, or by a version before the mark, takes it with its steps.
    if (backend == Backend::SQLite &&
        Scalar(session, QStringLiteral("PRAGMA application_id")).toLongLong() != kCatalogueMark)
      Exec(session, QStringLiteral("PRAGMA application_id = %1").arg(kCatalogueMark));
    Exec(session, QStringLiteral("COMMIT"));
  } catch (...) {
    QSqlQuery rollback(session.db);
    rollback.exec(QStringLiteral("ROLLBACK"));
    session.transactionDepth = 0;
    throw;
  }
  session.transactionDepth = 0;
}

}  // namespace db::Schema
