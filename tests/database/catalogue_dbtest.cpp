// Which catalogues the program opens: its own, of every earlier version, upgraded and
// marked; a version that is no whole number of its steps, another program's data and
// a later version's catalogue refused, with nothing in them changed.

#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "database/Connection.h"
#include "database/Schema.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

namespace {

using testsupport::UsePostgres;

struct Case {
  const char* what;
  QStringList statements;    // both backends
  QStringList sqlite, pg;    // the backend's own, after those
  int number;                // the refusal; 0: opened
};

class CatalogueTest : public testsupport::DatabaseTest {
 protected:
  void TearDown() override {
    db::CloseAllSessions();
    if (UsePostgres())
      for (const QString& name : made_) Raw(QString(), {QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(name)});
    DatabaseTest::TearDown();
  }

  QString NewName(const char* stem) {
    made_ << testsupport::UniqueCatalogueName(QLatin1String(stem));
    return made_.last();
  }
  QString FileOf(const QString& catalogue) const {
    return QDir(folder->DataFolder()).filePath(catalogue + QStringLiteral(".db"));
  }

  // A connection past the program: SQLite to the catalogue's file, PostgreSQL to the
  // server's database.
  QSqlDatabase RawDatabase(const QString& catalogue, bool readOnly) const {
    QSqlDatabase raw = QSqlDatabase::addDatabase(UsePostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                 QStringLiteral("raw"));
    if (UsePostgres()) {
      const testsupport::PgAddress server = testsupport::PgAddress::FromEnvironment();
      raw.setHostName(server.host);
      if (server.port > 0) raw.setPort(server.port);
      raw.setDatabaseName(server.database);
      raw.setUserName(server.user);
      raw.setPassword(server.password);
    } else {
      raw.setDatabaseName(FileOf(catalogue));
      if (readOnly) raw.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    return raw;
  }

  // Runs the statements in the catalogue past the program: SQLite on a connection of
  // its own to the file, left with the rollback journal (as a file copied from another
  // station may be); PostgreSQL in the schema (made when missing). An empty catalogue
  // runs them on the server's database.
  void Raw(const QString& catalogue, const QStringList& statements) {
    db::CloseAllSessions();
    {
      QSqlDatabase raw = RawDatabase(catalogue, false);
      ASSERT_TRUE(raw.open()) << raw.lastError().text().toStdString();
      QSqlQuery query(raw);
      QStringList all;
      if (UsePostgres() && !catalogue.isEmpty())
        all << QStringLiteral("SET client_min_messages TO warning")
            << QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(catalogue)
            << QStringLiteral("SET search_path TO %1").arg(catalogue);
      all << statements;
      if (!UsePostgres()) all << QStringLiteral("PRAGMA journal_mode=DELETE");
      for (const QString& sql : all) EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
      query = QSqlQuery();
      raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
  }

  // One value read past the program.
  QString RawValue(const QString& catalogue, const QString& sql) {
    db::CloseAllSessions();
    QString value;
    {
      QSqlDatabase raw = RawDatabase(catalogue, true);
      if (raw.open()) {
        QSqlQuery query(raw);
        if (UsePostgres()) query.exec(QStringLiteral("SET search_path TO %1").arg(catalogue));
        if (query.exec(sql) && query.next()) value = query.value(0).toString();
      }
      raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return value;
  }

  // What the catalogue holds: SQLite the file's bytes; PostgreSQL its tables, the
  // columns of its SchemaVersion and their values.
  QByteArray Contents(const QString& catalogue) {
    if (!UsePostgres()) {
      db::CloseAllSessions();
      QFile file(FileOf(catalogue));
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }
    const QString schema = catalogue.toLower();
    return (RawValue(catalogue, QStringLiteral("SELECT string_agg(table_name, ',' ORDER BY table_name) FROM "
                                               "information_schema.tables WHERE table_schema = '%1'")
                                    .arg(schema)) +
            u'#' +
            RawValue(catalogue, QStringLiteral("SELECT string_agg(column_name || ' ' || data_type || ' ' || is_nullable, ',') "
                                               "FROM information_schema.columns WHERE table_schema = '%1' "
                                               "AND table_name = 'schemaversion'")
                                    .arg(schema)) +
            u'#' +
            RawValue(catalogue, QStringLiteral("SELECT string_agg(COALESCE(CAST(Version AS TEXT), 'NULL'), ',' "
                                               "ORDER BY CAST(Version AS TEXT)) FROM SchemaVersion")))
        .toUtf8();
  }

  // The bytes of an SQLite catalogue's file, its -wal and its -shm, each "missing" when
  // there is none; PostgreSQL what Contents says.
  QByteArray Files(const QString& catalogue) {
    if (UsePostgres()) return Contents(catalogue);
    db::CloseAllSessions();
    QByteArray out;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      QFile file(FileOf(catalogue) + QLatin1String(suffix));
      out += QByteArray(suffix) + '=' + (file.open(QIODevice::ReadOnly) ? file.readAll().toHex() : QByteArray("missing")) + '\n';
    }
    return out;
  }

  // Opens the catalogue as the program does: 0 when it opened, else the error's number.
  int Open(const QString& catalogue) {
    db::CloseAllSessions();
    QString string = folder->ConnectionString();
    string.replace(folder->Catalogue(), catalogue);
    int number = 0;
    description.clear();
    try {
      db::Connection cn;
      cn.Open(string);
    } catch (const platform::RuntimeError& e) {
      number = e.Err().Number;
      description = e.Err().Description;
    }
    db::CloseAllSessions();
    return number;
  }

  // A catalogue of this version, made by the program.
  QString OwnCatalogue(const char* stem) {
    const QString name = NewName(stem);
    EXPECT_EQ(Open(name), 0) << description.toStdString();
    return name;
  }

  // Runs the case's statements in the catalogue past the program, then opens it: refused
  // with the case's number, nothing in it changed.
  void ExpectRefusedUnchanged(const QString& name, const Case& c) {
    Raw(name, c.statements + (UsePostgres() ? c.pg : c.sqlite));
    const QByteArray before = Contents(name);
    EXPECT_EQ(Open(name), c.number) << description.toStdString();
    EXPECT_TRUE(Contents(name) == before) << "the refused catalogue was changed";
  }

  QString description;

 private:
  QStringList made_;
};

// A version that is no step of this program's: the catalogue is refused and left as it
// was. 32 bits held the version before, and a text or blob read as 0.
TEST_F(CatalogueTest, AVersionIsReadExactlyOrRefused) {
  const QString widen = QStringLiteral("ALTER TABLE SchemaVersion ALTER COLUMN Version TYPE BIGINT");
  const QList<Case> cases = {
      {"a step beyond 32 bits (was read as 38)", {}, {QStringLiteral("INSERT INTO SchemaVersion VALUES (4294967334)")},
       {widen, QStringLiteral("INSERT INTO SchemaVersion VALUES (4294967334)")}, db::Schema::kLaterVersion},
      {"the last step beyond 32 bits (was read as 37)", {QStringLiteral("DELETE FROM SchemaVersion WHERE Version = 38")},
       {QStringLiteral("INSERT INTO SchemaVersion VALUES (4294967333)")},
       {widen, QStringLiteral("INSERT INTO SchemaVersion VALUES (4294967333)")}, db::Schema::kLaterVersion},
      {"the largest 64-bit step (was read as -1)", {},
       {QStringLiteral("INSERT INTO SchemaVersion VALUES (9223372036854775807)")},
       {widen, QStringLiteral("INSERT INTO SchemaVersion VALUES (9223372036854775807)")}, db::Schema::kLaterVersion},
      {"a text", {}, {QStringLiteral("INSERT INTO SchemaVersion VALUES ('1.2.3')")},
       {QStringLiteral("ALTER TABLE SchemaVersion ALTER COLUMN Version TYPE VARCHAR"),
        QStringLiteral("INSERT INTO SchemaVersion VALUES ('1.2.3')")},
       db::Schema::kNotACatalogue},
      {"a blob", {}, {QStringLiteral("INSERT INTO SchemaVersion VALUES (X'3339')")},
       {QStringLiteral("ALTER TABLE SchemaVersion ALTER COLUMN Version TYPE BYTEA USING convert_to(CAST(Version AS TEXT), 'UTF8')"),
        QStringLiteral("INSERT INTO SchemaVersion VALUES ('\\x3339')")},
       db::Schema::kNotACatalogue},
      {"a real", {}, {QStringLiteral("INSERT INTO SchemaVersion VALUES (38.5)")},
       {QStringLiteral("ALTER TABLE SchemaVersion ALTER COLUMN Version TYPE NUMERIC"),
        QStringLiteral("INSERT INTO SchemaVersion VALUES (38.5)")},
       db::Schema::kNotACatalogue},
      {"a NULL",
       {},
       {QStringLiteral("CREATE TABLE Versions (Version INTEGER)"),
        QStringLiteral("INSERT INTO Versions SELECT Version FROM SchemaVersion"), QStringLiteral("DROP TABLE SchemaVersion"),
        QStringLiteral("ALTER TABLE Versions RENAME TO SchemaVersion"), QStringLiteral("INSERT INTO SchemaVersion VALUES (NULL)")},
       {QStringLiteral("ALTER TABLE SchemaVersion ALTER COLUMN Version DROP NOT NULL"),
        QStringLiteral("INSERT INTO SchemaVersion VALUES (NULL)")},
       db::Schema::kNotACatalogue},
      {"a negative step", {QStringLiteral("INSERT INTO SchemaVersion VALUES (-1)")}, {}, {}, db::Schema::kNotACatalogue},
      {"a step 0", {QStringLiteral("INSERT INTO SchemaVersion VALUES (0)")}, {}, {}, db::Schema::kNotACatalogue},
      {"more rows than steps", {QStringLiteral("INSERT INTO SchemaVersion SELECT Version FROM SchemaVersion")}, {}, {},
       db::Schema::kNotACatalogue},
      {"no row of the first step", {QStringLiteral("DELETE FROM SchemaVersion WHERE Version = 1")}, {}, {},
       db::Schema::kNotACatalogue},
      {"no row", {QStringLiteral("DELETE FROM SchemaVersion")}, {}, {}, db::Schema::kNotACatalogue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefusedUnchanged(OwnCatalogue("version"), c);
  }
}

// Another program's data with a table named SchemaVersion is not taken for a catalogue
// of this program; catalogues of earlier versions, which carry no mark, open and are
// upgraded and marked.
TEST_F(CatalogueTest, OwnCataloguesAreKnownByTheirMarkOrTheirVersionTable) {
  QList<Case> cases = {
      {"an empty SchemaVersion", {QStringLiteral("CREATE TABLE SchemaVersion (Version INTEGER NOT NULL)")}, {}, {},
       db::Schema::kNotACatalogue},
      {"SchemaVersion holding '1.2.3'",
       {QStringLiteral("CREATE TABLE SchemaVersion (Version VARCHAR(20))"),
        QStringLiteral("INSERT INTO SchemaVersion VALUES ('1.2.3')"), QStringLiteral("CREATE TABLE Foo (A INTEGER)")},
       {}, {}, db::Schema::kNotACatalogue},
      {"'1.2.3' in a column of whole numbers", {QStringLiteral("CREATE TABLE SchemaVersion (Version INTEGER NOT NULL)")},
       {QStringLiteral("INSERT INTO SchemaVersion VALUES ('1.2.3')")}, {}, db::Schema::kNotACatalogue},
      {"SchemaVersion of two columns",
       {QStringLiteral("CREATE TABLE SchemaVersion (Version INTEGER NOT NULL, Name VARCHAR(20))"),
        QStringLiteral("INSERT INTO SchemaVersion VALUES (1, 'a')")},
       {}, {}, db::Schema::kNotACatalogue},
  };
  if (!UsePostgres()) {
    cases.append({"another program's mark", {QStringLiteral("PRAGMA application_id = 1"), QStringLiteral("CREATE TABLE Foo (A INTEGER)")},
                  {}, {}, db::Schema::kNotACatalogue});
    cases.append({"another program's mark on an empty file", {QStringLiteral("PRAGMA application_id = 1")}, {}, {},
                  db::Schema::kNotACatalogue});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefusedUnchanged(NewName("foreign"), c);
    EXPECT_TRUE(description.contains(QStringLiteral("مربوط به اين برنامه نمي باشد"))) << description.toStdString();
  }

  // Made by this version: marked.
  const QString fresh = OwnCatalogue("fresh");
  if (!UsePostgres()) {
    EXPECT_EQ(RawValue(fresh, QStringLiteral("PRAGMA application_id")).toLongLong(), db::Schema::kCatalogueMark);
  }
  // Made by earlier versions (no mark), at the last step and a step behind.
  const QString unmarked = QStringLiteral("PRAGMA application_id = 0");
  const QList<Case> earlier = {
      {"at the last step", {}, {unmarked}, {}, 0},
      {"a step behind",
       {QStringLiteral("DELETE FROM SchemaVersion WHERE Version = 38"), QStringLiteral("DROP INDEX ix_SaveKeys_SavedAt")},
       {unmarked}, {}, 0},
  };
  for (const Case& c : earlier) {
    SCOPED_TRACE(c.what);
    const QString name = OwnCatalogue("earlier");
    Raw(name, c.statements + (UsePostgres() ? c.pg : c.sqlite));
    ASSERT_EQ(Open(name), 0) << description.toStdString();
    EXPECT_EQ(RawValue(name, QStringLiteral("SELECT CAST(MAX(Version) AS TEXT) FROM SchemaVersion")),
              QString::number(db::Schema::LatestVersion()));
    EXPECT_EQ(RawValue(name, QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT Version) FROM SchemaVersion")),
              QStringLiteral("0"));
    if (!UsePostgres()) {
      EXPECT_EQ(RawValue(name, QStringLiteral("PRAGMA application_id")).toLongLong(), db::Schema::kCatalogueMark);
      EXPECT_EQ(RawValue(name, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
      EXPECT_EQ(RawValue(name, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_SaveKeys_SavedAt'")),
                QStringLiteral("1"));
    }
  }
}

// A catalogue that passes the checks and whose upgrade then fails is rolled back whole:
// SQLite's journal mode, which rewrites the file's header, is set only after the
// upgrade, so the file is byte for byte as it was.
TEST_F(CatalogueTest, AFailedUpgradeLeavesTheFileAsItWas) {
  const QString name = OwnCatalogue("failing");
  Raw(name, {QStringLiteral("DELETE FROM SchemaVersion WHERE Version = 38"), QStringLiteral("DROP INDEX ix_SaveKeys_SavedAt"),
             QStringLiteral("ALTER TABLE SaveKeys RENAME COLUMN SavedAt TO Saved")});
  const QByteArray before = Contents(name);
  EXPECT_EQ(Open(name), platform::errnum::kProviderError) << description.toStdString();
  EXPECT_TRUE(Contents(name) == before) << "the catalogue was changed";
  if (!UsePostgres()) {
    EXPECT_EQ(RawValue(name, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    EXPECT_FALSE(QFile::exists(FileOf(name) + QStringLiteral("-journal")));
  }
}

// "New" is no file or a file of zero bytes. Any other file that is not a catalogue of
// the program is refused and left byte for byte as it was, its -wal and -shm included
// (it is looked at read-only until it is known to be ours); the program's own
// catalogues, of earlier versions too, open also when left with a hot -wal. PostgreSQL
// has no files: there a missing or empty schema is new, another program's refused.
TEST_F(CatalogueTest, NewIsNoFileOrAnEmptyOneAndAnyOtherFileIsLeftAsItWas) {
  struct FileCase {
    const char* what;
    std::function<void(const QString& name)> make;
    int number;  // the refusal; 0: opened
  };
  const auto write = [this](const QString& name, const QByteArray& bytes) {
    QFile file(FileOf(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  // An SQLite file in write-ahead mode after the statements: closed, or left as by a
  // crash (its log written, not checkpointed), with or without its index.
  enum Left { Closed, Crashed, CrashedWithoutIndex };
  const auto wal = [this](const QString& name, const QStringList& statements, Left left) {
    const QString source = left == Closed ? FileOf(name) : FileOf(name) + QStringLiteral(".source");
    {
      QSqlDatabase maker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
      maker.setDatabaseName(source);
      ASSERT_TRUE(maker.open());
      QSqlQuery query(maker);
      for (const QString& sql : QStringList{QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA wal_autocheckpoint=0")} +
                                    statements)
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
      if (left != Closed) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
          if (left == CrashedWithoutIndex && QLatin1String(suffix) == QLatin1String("-shm")) continue;
          QFile::remove(FileOf(name) + QLatin1String(suffix));
          ASSERT_TRUE(QFile::copy(source + QLatin1String(suffix), FileOf(name) + QLatin1String(suffix))) << suffix;
        }
      }
      query = QSqlQuery();
      maker.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    if (left != Closed)
      for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(source + QLatin1String(suffix));
  };
  // An SQLite file in rollback mode after the committed statements, left as by a crash
  // in a later transaction: its journal hot, pages of the transaction spilled into the file.
  const auto journal = [this](const QString& name, const QStringList& committed) {
    const QString source = FileOf(name) + QStringLiteral(".source");
    {
      QSqlDatabase maker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
      maker.setDatabaseName(source);
      ASSERT_TRUE(maker.open());
      QSqlQuery query(maker);
      for (const QString& sql : committed) ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
      for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA cache_size=2", "BEGIN", "CREATE TABLE Junk (B BLOB)",
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                              "INSERT INTO Junk SELECT randomblob(3000) FROM n"})
        ASSERT_TRUE(query.exec(QLatin1String(sql))) << sql << ": " << query.lastError().text().toStdString();
      ASSERT_TRUE(QFile::exists(source + QStringLiteral("-journal")));
      for (const char* suffix : {"", "-journal"}) {
        QFile::remove(FileOf(name) + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(source + QLatin1String(suffix), FileOf(name) + QLatin1String(suffix))) << suffix;
      }
      query.exec(QStringLiteral("ROLLBACK"));
      query = QSqlQuery();
      maker.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    QFile::remove(source);
  };
  const QStringList foreignRows = {QStringLiteral("CREATE TABLE Foo (A INTEGER)"), QStringLiteral("INSERT INTO Foo VALUES (1)")};
  QList<FileCase> cases;
  if (UsePostgres()) {
    cases = {
        {"no schema", [](const QString&) {}, 0},
        {"an empty schema", [this](const QString& name) { Raw(name, {}); }, 0},
        {"another program's table", [&](const QString& name) { Raw(name, foreignRows); }, db::Schema::kNotACatalogue},
    };
  } else {
    cases = {
        {"no file", [](const QString&) {}, 0},
        {"a file of zero bytes", [&](const QString& name) { write(name, {}); }, 0},
        {"one byte 0 (was taken as new and written over)", [&](const QString& name) { write(name, QByteArray(1, '\0')); },
         db::Schema::kNotACatalogue},
        {"one byte 'x' (was taken as new and written over)", [&](const QString& name) { write(name, "x"); },
         db::Schema::kNotACatalogue},
        {"one byte 0xFF (was taken as new and written over)", [&](const QString& name) { write(name, "\xff"); },
         db::Schema::kNotACatalogue},
        {"a header cut short", [&](const QString& name) { write(name, QByteArray("SQLite format 3", 16) + QByteArray(50, '\0')); },
         db::Schema::kNotACatalogue},
        {"another program's database without tables (was taken as new)",
         [&](const QString& name) { Raw(name, {QStringLiteral("PRAGMA user_version = 7")}); }, db::Schema::kNotACatalogue},
        {"another program's file with a hot -wal (was checkpointed into it)",
         [&](const QString& name) { wal(name, foreignRows, Crashed); }, db::Schema::kNotACatalogue},
        {"another program's file with a hot -wal and no -shm",
         [&](const QString& name) { wal(name, foreignRows, CrashedWithoutIndex); }, db::Schema::kNotACatalogue},
        {"another program's mark with a hot -wal (was checkpointed into it)",
         [&](const QString& name) { wal(name, QStringList{QStringLiteral("PRAGMA application_id = 7")} + foreignRows, Crashed); },
         db::Schema::kNotACatalogue},
        {"another program's file with a hot journal", [&](const QString& name) { journal(name, foreignRows); },
         db::Schema::kNotACatalogue},
        {"another program's write-ahead file, closed",
         [&](const QString& name) { wal(name, foreignRows, Closed); },
         db::Schema::kNotACatalogue},
    };
  }
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = NewName("file");
    c.make(name);
    const QByteArray before = Files(name);
    EXPECT_EQ(Open(name), c.number) << description.toStdString();
    if (c.number != 0) {
      EXPECT_TRUE(description.contains(QStringLiteral("مربوط به اين برنامه نمي باشد"))) << description.toStdString();
      EXPECT_TRUE(Files(name) == before) << "the refused file was changed";
    } else {
      EXPECT_EQ(RawValue(name, QStringLiteral("SELECT CAST(MAX(Version) AS TEXT) FROM SchemaVersion")),
                QString::number(db::Schema::LatestVersion()));
    }
  }

  if (UsePostgres()) return;
  // This program's catalogue of a version before the mark, left with a hot -wal: looked
  // at through its log, opened, upgraded and marked, with what the log held.
  const QString own = OwnCatalogue("hotown");
  Raw(own, {QStringLiteral("PRAGMA application_id = 0")});
  const QString copy = NewName("hotcopy");
  ASSERT_TRUE(QFile::copy(FileOf(own), FileOf(copy) + QStringLiteral(".source")));
  wal(copy, {QStringLiteral("INSERT INTO tblShift (Code, Name, LastActiveShift) VALUES (7, 'Night', 1)")}, Crashed);
  ASSERT_EQ(Open(copy), 0) << description.toStdString();
  EXPECT_EQ(RawValue(copy, QStringLiteral("SELECT Name FROM tblShift WHERE Code = 7")), QStringLiteral("Night"));
  EXPECT_EQ(RawValue(copy, QStringLiteral("PRAGMA application_id")).toLongLong(), db::Schema::kCatalogueMark);

  // The same left with a hot journal: opened, its transaction rolled back, and marked.
  const QString rolled = NewName("hotjournal");
  ASSERT_TRUE(QFile::copy(FileOf(own), FileOf(rolled) + QStringLiteral(".source")));
  journal(rolled, {});
  ASSERT_EQ(Open(rolled), 0) << description.toStdString();
  EXPECT_FALSE(QFile::exists(FileOf(rolled) + QStringLiteral("-journal")));
  EXPECT_EQ(RawValue(rolled, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Junk'")), QStringLiteral("0"));
  EXPECT_EQ(RawValue(rolled, QStringLiteral("PRAGMA application_id")).toLongLong(), db::Schema::kCatalogueMark);
}

}  // namespace
