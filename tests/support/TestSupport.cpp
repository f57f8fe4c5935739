/*
 * Builds the temporary surroundings of a test and tears them down: folders, launch-logging
 * scripts, connection values and a catalogue of its own. DatabaseTest::SetUp creates a
 * ProgramFolder, whose constructor sets the environment variables, and then points the global
 * connection string at the folder's catalogue. The query helpers run on the shared connection
 * unless they are handed another. UsePostgres decides which backend applies, and PgAddress
 * translates between the environment variable's form and the connection values. TearDown releases
 * the shared connection first, because the folder with the SQLite files is deleted after it.
 */
#include <QDeadlineTimer>
#include <QThread>
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <QCoreApplication>
#include <thread>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "database/Connection.h"
#include "platform/ErrObject.h"

namespace testsupport {

namespace {

// The script appends its own name and its arguments to the log: Ketrol started with a and b writes
// "Ketrol a b". "$*" joins arguments with spaces, so the log cannot show where one containing a
// space ended.
void WriteScript(const QString& path, const QString& name, const QString& log) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  QTextStream out(&file);
  out << "#!/bin/sh\n"
      << "printf '%s %s\\n' '" << name << "' \"$*\" >> '" << log << "'\n";
  file.close();
  // A newly written file has no execute permission, and without it the program could not start the
  // script.
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

}  // namespace

bool UsePostgres() { return qEnvironmentVariable("DOVRIN_TEST_BACKEND") == u"pg"; }

db::Backend CurrentBackend() { return UsePostgres() ? db::Backend::PostgreSQL : db::Backend::SQLite; }

// The process id keeps test programs running side by side apart, and the random part, at most
// 0xFFFFFF, separates the catalogues of one process. The result, such as t_4711_90210, is used
// unquoted as a schema name in TearDown, so the stem should hold only characters valid there.
QString UniqueCatalogueName(const QString& stem) {
  return QStringLiteral("%1_%2_%3")
      .arg(stem)
      .arg(QCoreApplication::applicationPid())
      .arg(QRandomGenerator::global()->generate() & 0xFFFFFF);
}

QStringList ProviderValues(const QString& catalogue, const QString& dataFolder) {
  if (!UsePostgres()) {
    return {QStringLiteral("Provider=QSQLITE;"), QStringLiteral("Data Source=%1;").arg(dataFolder),
            QStringLiteral("Initial Catalog=%1;").arg(catalogue), QStringLiteral("User ID=;"),
            QStringLiteral("Password=;"), QStringLiteral("Persist Security Info=False;")};
  }
  return PgProviderValues(PgAddress::FromEnvironment(), catalogue);
}

// Text such as "tester:pw@db:5433/shop" is cut at the first @, then at the first slash after it:
// user tester, password pw, host db, port 5433, database shop. Parts left out keep their defaults,
// so "db/shop" has user postgres and port 0.
PgAddress PgAddress::Parse(const QString& text) {
  PgAddress server;
  QString address = text;
  const qsizetype at = address.indexOf(u'@');
  if (at >= 0) {
    const QString credentials = address.left(at);
    address = address.mid(at + 1);
    const qsizetype colon = credentials.indexOf(u':');
    server.user = colon < 0 ? credentials : credentials.left(colon);
    if (colon >= 0) server.password = credentials.mid(colon + 1);
  }
  const qsizetype slash = address.indexOf(u'/');
  QString hostPort = slash < 0 ? address : address.left(slash);
  if (slash >= 0) server.database = address.mid(slash + 1);
  const qsizetype colon = hostPort.lastIndexOf(u':');
  if (colon >= 0) {
    server.port = hostPort.mid(colon + 1).toInt();
    hostPort.truncate(colon);
  }
  server.host = hostPort;
  return server;
}

PgAddress PgAddress::FromEnvironment() { return Parse(qEnvironmentVariable("DOVRIN_TEST_PG")); }

// A port of 0 is left out: db and shop give "db/shop", with port 5433 "db:5433/shop".
QString PgAddress::DataSource() const {
  return port > 0 ? QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database)
                  : QStringLiteral("%1/%2").arg(host, database);
}

QString PgAddress::ToString() const {
  const QString credentials = password.isEmpty() ? user : user + u':' + password;
  return credentials + u'@' + DataSource();
}

QStringList PgProviderValues(const PgAddress& server, const QString& catalogue) {
  return {QStringLiteral("Provider=QPSQL;"), QStringLiteral("Data Source=%1;").arg(server.DataSource()),
          QStringLiteral("Initial Catalog=%1;").arg(catalogue), QStringLiteral("User ID=%1;").arg(server.user),
          QStringLiteral("Password=%1;").arg(server.password), QStringLiteral("Persist Security Info=False;")};
}

QString PgConnectionString(const PgAddress& server, const QString& catalogue) {
  return PgProviderValues(server, catalogue).join(QString());
}

// The environment variables belong to the whole process, so two folders should not live at once:
// the later one takes over, and the first destructor to run unsets both.
ProgramFolder::ProgramFolder(bool writeProvider) : catalogue_(UniqueCatalogueName()) {
  QDir root(dir_.path());
  root.mkpath(QStringLiteral("Program"));
  root.mkpath(QStringLiteral("Data"));
  const QString log = FilePath(QStringLiteral("Launch.log"));
  const struct {
    const char* path;
    const char* name;
  } programs[] = {
      {"DovrinAcc/DovrinAcc", "DovrinAcc"}, {"DovrinAcc/VastorinScale", "VastorinScale"},
      {"Program/Fenwik", "Fenwik"},         {"Program/Ketrol", "Ketrol"},
      {"Morlap/Morlap", "Morlap"},          {"Gremba/Gremba", "Gremba"},
  };
  for (const auto& program : programs)
    WriteScript(FilePath(QString::fromLatin1(program.path)), QString::fromLatin1(program.name), log);
  if (writeProvider) WriteProvider(ProviderValues(catalogue_, DataFolder()));
  qputenv("DOVRIN_HOME", Path().toLocal8Bit());
  qputenv("DOVRIN_SETTINGS_DIR", SettingsFolder().toLocal8Bit());
}

ProgramFolder::~ProgramFolder() {
  // Sessions are closed while the folder still exists; the temporary directories are removed after
  // this body, when the members are destroyed.
  db::CloseAllSessions();
  qunsetenv("DOVRIN_HOME");
  qunsetenv("DOVRIN_SETTINGS_DIR");
}

QString ProgramFolder::Path() const { return dir_.path(); }
QString ProgramFolder::FilePath(const QString& relative) const { return QDir(dir_.path()).filePath(relative); }
QString ProgramFolder::DataFolder() const { return FilePath(QStringLiteral("Data")); }
QString ProgramFolder::SettingsFolder() const { return settings_.path(); }
QString ProgramFolder::ConnectionString() const { return ProviderValues(catalogue_, DataFolder()).join(QString()); }

void ProgramFolder::WriteProvider(const QStringList& values) const {
  QFile file(FilePath(QStringLiteral("Provider.txt")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(values.join(QStringLiteral("\r\n")).toUtf8());
  file.write("\r\n");
}

QStringList ProgramFolder::LaunchLog() const {
  QFile file(FilePath(QStringLiteral("Launch.log")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Reads the log anew every 2 ms until it is long enough or time is up. No failure is raised at the
// time-out, so the caller has to check the number of lines.
QStringList ProgramFolder::WaitForLaunches(qsizetype count, int timeoutMs) const {
  QDeadlineTimer deadline(timeoutMs);
  QStringList lines = LaunchLog();
  while (lines.size() < count && !deadline.hasExpired()) {
    QThread::msleep(2);
    lines = LaunchLog();
  }
  return lines;
}

QString ProgramFolder::ErrorLog() const {
  QFile file(FilePath(QStringLiteral("ErrorLog.txt")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

void DatabaseTest::SetUp() {
  folder = std::make_unique<ProgramFolder>();
  boxes = std::make_unique<BoxRecorder>();
  MainModule::gYearDatabase.clear();
  MainModule::gConnectionString = folder->ConnectionString();
  try {
    // The probe runs first because its exception carries a reason for the failure message, which
    // the true or false of OpenConnection does not.
    db::Connection probe;
    probe.Open(MainModule::gConnectionString);
  } catch (const std::exception& e) {
    FAIL() << "cannot open the test catalogue: " << e.what();
  }
  ASSERT_TRUE(MainModule::OpenConnection());
  MainModule::CloseConnection();
}

void DatabaseTest::TearDown() {
  MainModule::gConnection.reset();
  MainModule::gCommand.reset();
  // The folder's own string is used for the drop, since a test may have changed the global one. On
  // SQLite nothing is dropped: the files go with the folder.
  if (UsePostgres()) {
    db::Connection cn;
    try {
      cn.Open(folder->ConnectionString());
      cn.Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(folder->Catalogue()));
    } catch (...) {
    }
  }
  folder.reset();
  boxes.reset();
}

QVariant DatabaseTest::Scalar(const QString& sql, const QVariantList& params) {
  MainModule::ConnectionScope scope;
  EXPECT_TRUE(scope.IsOpen()) << "cannot open the shared connection for: " << sql.toStdString();
  // EXPECT_TRUE records the failure but does not return, so the closed connection is caught here;
  // Count then turns the empty value into 0.
  if (!scope.IsOpen()) return {};
  return MainModule::gConnection->Scalar(sql, params);
}

void DatabaseTest::AtAnotherStation(const QString& sql, const QVariantList& params) {
  const QString connectionString = MainModule::gConnectionString;
  QString failure;
  std::thread station([&] {
    try {
      db::Connection connection;
      connection.Open(connectionString);
      connection.Execute(sql, params);
      connection.Close();
    } catch (const platform::RuntimeError& e) {
      failure = e.Err().Description;
    }
    db::CloseAllSessions();
  });
  // failure is written in the thread and read only after the join, so it needs no lock.
  station.join();
  EXPECT_TRUE(failure.isEmpty()) << "at another station: " << sql.toStdString() << ": " << failure.toStdString();
}

int DatabaseTest::Count(const QString& from, const QVariantList& params) {
  return Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + from, params).toInt();
}

int DatabaseTest::Count(db::Connection& connection, const QString& from, const QVariantList& params) {
  return connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + from, params).toInt();
}

QString DatabaseTest::TextOrDash(const db::Field& field) {
  return field.IsNull() ? QStringLiteral("-") : field.Text();
}

QStringList DatabaseTest::Rows(const QString& sql, const QVariantList& params, const Cell& cell,
                               const QString& separator) {
  MainModule::ConnectionScope scope;
  EXPECT_TRUE(scope.IsOpen()) << "cannot open the shared connection for: " << sql.toStdString();
  if (!scope.IsOpen()) return {};
  return Rows(*MainModule::gConnection, sql, params, cell, separator);
}

QStringList DatabaseTest::Rows(db::Connection& connection, const QString& sql, const QVariantList& params,
                               const Cell& cell, const QString& separator) {
  QStringList rows;
  for (db::RecordsetPtr rs = connection.Execute(sql, params); !rs->Eof(); rs->MoveNext()) {
    QStringList fields;
    // With TextOrDash as cell, a row of 7 and NULL becomes "7|-"; without a cell the field's text
    // is taken.
    for (int i = 0; i < rs->FieldCount(); ++i) fields << (cell ? cell(rs->Fields(i)) : rs->Fields(i).Text());
    rows << fields.join(separator);
  }
  return rows;
}

}  // namespace testsupport
