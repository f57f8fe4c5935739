#pragma once

// Shared fixtures of every test: a temporary program folder with Provider.txt and
// fake companion programs, a temporary settings folder, and a fresh catalogue on
// the backend the test runs on (SQLite, or PostgreSQL when DOVRIN_TEST_BACKEND=pg).

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "database/Ado.h"
#include "database/Recordset.h"
#include "support/BoxRecorder.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace testsupport {

// True when this run is the PostgreSQL copy of a database test.
bool UsePostgres();
db::Backend CurrentBackend();

// A unique catalogue name for one test (its own file or schema).
QString UniqueCatalogueName(const QString& stem = QStringLiteral("t"));

// The six Provider.txt values for a catalogue on the current backend.
QStringList ProviderValues(const QString& catalogue, const QString& dataFolder);

// A PostgreSQL server in DOVRIN_TEST_PG's form: user[:password]@host[:port]/database.
struct PgAddress {
  QString user = QStringLiteral("postgres");
  QString password;
  QString host;
  int port = 0;  // 0: the driver's default
  QString database;

  static PgAddress Parse(const QString& text);
  static PgAddress FromEnvironment();  // DOVRIN_TEST_PG
  QString DataSource() const;          // host[:port]/database, the Provider.txt form
  QString ToString() const;            // the DOVRIN_TEST_PG form
};

// The six Provider.txt values, and the connection string the program builds of them,
// for a catalogue (schema) on the given PostgreSQL server.
QStringList PgProviderValues(const PgAddress& server, const QString& catalogue);
QString PgConnectionString(const PgAddress& server, const QString& catalogue);

// A temporary program folder: Provider.txt, Program/, Data/ (SQLite files), fake
// companion programs (DovrinAcc/DovrinAcc, Program/Fenwik, ...) that append their
// argument string to Launch.log, and a temporary settings folder. The constructor
// points DOVRIN_HOME and DOVRIN_SETTINGS_DIR at them.
class ProgramFolder {
 public:
  explicit ProgramFolder(bool writeProvider = true);
  ~ProgramFolder();

  QString Path() const;                    // no trailing separator
  QString FilePath(const QString& relative) const;
  QString DataFolder() const;
  QString SettingsFolder() const;
  QString Catalogue() const { return catalogue_; }
  QString ConnectionString() const;        // the six values joined, as the program builds it
  void WriteProvider(const QStringList& values) const;
  QStringList LaunchLog() const;           // one line per start: "<program> <arguments>"
  // The launch log once it holds at least count lines (what it holds at the time-out).
  // The programs run detached, so lines of starts close together may come in any order.
  QStringList WaitForLaunches(qsizetype count, int timeoutMs = 5000) const;
  QString ErrorLog() const;                // ErrorLog.txt as text, "" when absent

 private:
  QTemporaryDir dir_;
  QTemporaryDir settings_;
  QString catalogue_;
};

// Fixture: a program folder, the shared connection string pointed at its fresh
// catalogue (schema created), and every box answered and recorded.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // Readers of the catalogue. Without a connection each opens a level of the shared
  // connection for its statement and closes it again; given one, they run on it (and
  // see what its open transaction has written).
  static QVariant Scalar(const QString& sql, const QVariantList& params = {});
  // COUNT(*) of a FROM clause: "Goods WHERE ISActive = ?".
  static int Count(const QString& from, const QVariantList& params = {});
  static int Count(db::Connection& connection, const QString& from, const QVariantList& params = {});
  // A field as Rows writes it; empty: its text, NULL as "".
  using Cell = std::function<QString(const db::Field&)>;
  // A cell: the field's text, NULL as "-".
  static QString TextOrDash(const db::Field& field);
  // Each row of a query, its fields written by cell and joined by separator.
  static QStringList Rows(const QString& sql, const QVariantList& params = {}, const Cell& cell = {},
                          const QString& separator = QStringLiteral("|"));
  static QStringList Rows(db::Connection& connection, const QString& sql, const QVariantList& params = {},
                          const Cell& cell = {}, const QString& separator = QStringLiteral("|"));
  // Runs the statement as another station would: on a connection of its own, in a
  // thread of its own, committed before it returns.
  static void AtAnotherStation(const QString& sql, const QVariantList& params = {});

 protected:
  std::unique_ptr<ProgramFolder> folder;
  std::unique_ptr<BoxRecorder> boxes;
};

}  // namespace testsupport
