/*
 * Turns the connection file into a connection string and keeps the shared database objects in
 * nested open/close pairs. ReadProviderValues splits the file, BuildConnectionString joins the
 * values with the fiscal-year catalogue put in, and LoadPrimary stores the result in
 * gConnectionString for OpenConnection. So gYearDatabase must be set before LoadPrimary, and
 * LoadPrimary must run before the first open. OpenConnection stacks shared objects that are still
 * in use and CloseConnection hands them back. The reading and building helpers raise RuntimeError;
 * the open routines return false, and ShowConnectionError then reports the last failed
 * OpenConnection.
 */
#include "core/MainModule.h"

#include "core/CatalogueNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <optional>
#include <vector>

#include "core/ConnectionScope.h"
#include "core/MessageBox.h"
#include "core/mduPublicMethod_settings.h"
#include "database/Connection.h"
#include "database/CatalogueNames.h"
#include "database/ConnectionInfo.h"
#include "database/Schema.h"
#include "platform/Settings.h"

namespace MainModule {

namespace {

// The outer routines' shared objects while a nested routine has the connection open.
struct SharedObjects {
  db::ConnectionPtr connection;
  db::CommandPtr command;
  db::RecordsetPtr recordset;
  db::RecordsetPtr recordsetB;
  db::RecordsetPtr recordsetC;
};
// Last in, first out: the back entry belongs to the routine directly outside the current one.
std::vector<SharedObjects> gOuterObjects;
// The driver's error of the last failed open, until the connection box logs it.
std::optional<platform::ErrObject> gOpenFailure;

[[noreturn]] void Raise(int number, const QString& description) {
  throw platform::RuntimeError(number, description, QStringLiteral("MainModule"));
}

bool IsOpen(const db::ConnectionPtr& cn) { return cn && cn->State() == db::adStateOpen; }

}  // namespace

QString ProgramFolder() {
  const QString home = qEnvironmentVariable("DOVRIN_HOME");
  // The loop below stops at one character, so a root folder "/" stays "/" and does not become
  // empty.
  QString folder = home.isEmpty() ? QCoreApplication::applicationDirPath() : home;
  while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
  return folder;
}

QString ProgramPath(const QString& relative) { return QDir(ProgramFolder()).filePath(relative); }

void LoadYearDatabase() { mduPublicMethod::LoadYearDatabase(); }

// Returns exactly count values or raises. An empty field between two commas counts as a value,
// whereas empty lines are skipped.
QStringList ReadProviderValues(const QString& path, int count) {
  QFile file(path);
  if (!file.exists()) Raise(platform::errnum::kFileNotFound, QStringLiteral("File not found"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) Raise(platform::errnum::kPathNotFound, QStringLiteral("Path/File access error"));
  // The file was opened in Text mode, so a CR LF pair arrives here as a single line feed.
  const QString text = QString::fromUtf8(file.readAll());
  file.close();

  QStringList values;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (values.size() < count) {
    // Skip blanks and empty lines between values.
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
    if (i >= n) Raise(platform::errnum::kInputPastEnd, QStringLiteral("Input past end of file"));
    QString value;
    // Commas and line feeds inside the quotes belong to the value, and its blanks are kept;
    // whatever stands between the closing quote and the next separator is dropped. For example "a,
    // b" x,c gives the values a, b and c, the first one being the whole quoted text.
    if (text[i] == u'"') {
      ++i;
      while (i < n && text[i] != u'"') value += text[i++];
      if (i < n) ++i;
      while (i < n && text[i] != u',' && text[i] != u'\n') ++i;
    } else {
      while (i < n && text[i] != u',' && text[i] != u'\n') value += text[i++];
      value = value.trimmed();
    }
    // Takes one separator only, so that a second comma right after it still yields an empty value.
    if (i < n && (text[i] == u',' || text[i] == u'\n')) ++i;
    values << value;
  }
  return values;
}

namespace {

const QString kYearSetting = QStringLiteral("Year/Year");
const QString kProviderSetting = QStringLiteral("Provider.txt (Initial Catalog)");

// The name in a value beginning with "Init": "Initial Catalog=" is 16 characters, and
// the value ends with its ";".
QString CatalogueOfValue(const QString& value) {
  // 16 characters of key plus the closing ";" make 17, the shortest value that can be cut; at
  // exactly 17 the name is empty. "Initial Catalog=Shop;" has 21 characters, so 21 - 17 = 4 are
  // taken from position 16: "Shop".
  if (value.size() < 17) Raise(platform::errnum::kInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
  return value.mid(16, value.size() - 17);
}

bool IsCatalogueValue(const QString& value) {
  return value.left(4).compare(QStringLiteral("Init"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Collects the refusals of both sources first, so the user sees them together in one box. Nothing
// is changed here; the caller decides what to do on false.
bool CatalogueNamesAllowed() {
  QStringList refusals;
  // An unreadable file or a catalogue value that is too short ends the loop quietly; refusals
  // found before that still count, and the year name is checked regardless.
  try {
    for (const QString& value : ReadProviderValues(ProgramPath(QStringLiteral("Provider.txt")), 6)) {
      if (!IsCatalogueValue(value)) continue;
      const QString refusal = db::CatalogueNameRefusal(CatalogueOfValue(value).trimmed(), kProviderSetting);
      if (!refusal.isEmpty()) refusals << refusal;
    }
  } catch (const platform::RuntimeError&) {
    // LoadPrimary reports a file it cannot read.
  }
  if (!gYearDatabase.trimmed().isEmpty()) {
    const QString refusal = db::CatalogueNameRefusal(gYearDatabase.trimmed(), kYearSetting);
    if (!refusal.isEmpty()) refusals << refusal;
  }
  if (refusals.isEmpty()) return true;
  const QString text = refusals.join(QStringLiteral("\r\n"));
  // Logged under the routine name LoadPrimary, so look for these entries there and not under
  // CatalogueNamesAllowed.
  MessageBox::WriteErrorLog(MessageBox::ModuleErrorRecord({platform::errnum::kInvalidArgument, text, QStringLiteral("MainModule")},
                                                          QStringLiteral("MainModule"), QStringLiteral("LoadPrimary")));
  MessageBox::MsgBox(text, MessageBox::vbInformation + MessageBox::vbMsgBoxRight + MessageBox::vbMsgBoxRtlReading,
                     QStringLiteral("اخطار!"));
  return false;
}

QString BuildConnectionString(const QStringList& values, const QString& yearDatabase) {
  QString joined;
  for (const QString& value : values) {
    if (!IsCatalogueValue(value)) {
      joined += value;
      continue;
    }
    const QString catalogue = CatalogueOfValue(value);
    QString entry = value;
    // An empty year name, or one equal to the file's catalogue but for case, leaves the value as
    // the file spells it.
    if (!yearDatabase.isEmpty() && yearDatabase.compare(catalogue, Qt::CaseInsensitive) != 0) {
      // The fiscal-year name only ever takes the catalogue's place.
      if (!db::IsPlainCatalogueName(yearDatabase))
        Raise(platform::errnum::kInvalidArgument, db::CatalogueNameRefusal(yearDatabase, kYearSetting));
      // Keeps the 16 characters of key and the tail after the old name. With the year name
      // "Shop1402", "Initial Catalog=Shop;" becomes "Initial Catalog=Shop1402;".
      entry = value.left(16) + yearDatabase + value.mid(16 + catalogue.size());
    }
    joined += entry;
  }
  return joined;
}

bool YearCatalogueExists() {
  const QString year = gYearDatabase.trimmed();
  if (year.isEmpty()) return true;
  // The empty year name keeps the catalogue of the file, so the look-up does not open the very
  // catalogue whose existence is in question.
  const QString own = BuildConnectionString(ReadProviderValues(ProgramPath(QStringLiteral("Provider.txt")), 6), QString());
  if (year.compare(db::ConnectionInfo::Parse(own).catalogue, Qt::CaseInsensitive) == 0) return true;
  // A local connection: the shared one and its stack stay untouched, and gConnectionString need
  // not be loaded yet.
  db::Connection connection;
  connection.Open(own);
  const bool exists = connection.CatalogueExists(year);
  connection.Close();
  return exists;
}

bool LoadPrimary() {
  // Cleared before reading, so after a failure no earlier string is left for OpenConnection to
  // use.
  gConnectionString.clear();
  try {
    gConnectionString = BuildConnectionString(ReadProviderValues(ProgramPath(QStringLiteral("Provider.txt")), 6), gYearDatabase);
    return true;
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportModuleError(e.Err(), QStringLiteral("MainModule"), QStringLiteral("LoadPrimary"));
    gConnectionString.clear();
    return false;
  }
}

void NewRecordset(db::RecordsetPtr& recordset) {
  // A new object rather than a reset one: stacked SharedObjects or other holders of the old
  // pointer keep their recordset as it was.
  recordset = std::make_shared<db::Recordset>();
  recordset->CursorLocation = db::adUseServer;
  recordset->CursorType = db::adOpenDynamic;
  recordset->LockType = db::adLockOptimistic;
}

// Each successful call needs exactly one CloseConnection. After a false result none is due: the
// shared objects are still the outer routine's, and closing would hit its connection.
bool OpenConnection() {
  try {
    auto connection = std::make_shared<db::Connection>();
    connection->CommandTimeout = 0;
    // Opened through a local pointer, so a failure here leaves the shared objects and the stack as
    // they were.
    connection->Open(gConnectionString);
    // Must come before the assignments below, which would otherwise drop the outer objects. A
    // connection that is already closed is not stacked, just replaced.
    if (IsOpen(gConnection)) gOuterObjects.push_back({gConnection, gCommand, gRecordset, gRecordsetB, gRecordsetC});
    gConnection = std::move(connection);
    gCommand = std::make_shared<db::Command>();
    gCommand->CommandTimeout = 0;
    gCommand->ActiveConnection = gConnection;
    gCommand->CommandType = db::adCmdText;
    NewRecordset(gRecordset);
    NewRecordset(gRecordsetB);
    NewRecordset(gRecordsetC);
    gOpenFailure.reset();
    return true;
  } catch (const platform::RuntimeError& e) {
    gOpenFailure = e.Err();
    return false;
  }
}

bool CloseConnection() {
  bool ok = true;
  try {
    if (IsOpen(gConnection)) gConnection->Close();
    if (gRecordset && gRecordset->State() == db::adStateOpen) gRecordset->Close();
  } catch (const platform::RuntimeError&) {
    ok = false;
  }
  // Outside the try block, so the outer routine gets its objects back even when closing the inner
  // ones failed. With an empty stack the closed objects simply stay in the globals.
  if (!gOuterObjects.empty()) {
    SharedObjects outer = std::move(gOuterObjects.back());
    gOuterObjects.pop_back();
    gConnection = std::move(outer.connection);
    gCommand = std::move(outer.command);
    gRecordset = std::move(outer.recordset);
    gRecordsetB = std::move(outer.recordsetB);
    gRecordsetC = std::move(outer.recordsetC);
  }
  return ok;
}

// Stacked levels plus the current one: after two nested opens the stack holds 1 entry and
// gConnection is open, giving 2.
int ConnectionLevels() { return static_cast<int>(gOuterObjects.size()) + (IsOpen(gConnection) ? 1 : 0); }

bool OpenSecondConnection() {
  try {
    // The string stays filled in, so later calls use the same one until other code changes
    // gConnectionString2.
    if (gConnectionString2.isEmpty()) gConnectionString2 = gConnectionString;
    auto connection = std::make_shared<db::Connection>();
    connection->Open(gConnectionString2);
    // Unlike the first connection there is no stack: a pair from an earlier call is replaced and
    // not given back.
    gConnection2 = std::move(connection);
    gCommand2 = std::make_shared<db::Command>();
    gCommand2->ActiveConnection = gConnection2;
    gCommand2->CommandType = db::adCmdText;
    NewRecordset(gRecordset2);
    return true;
  } catch (const platform::RuntimeError&) {
    return false;
  }
}

void CloseSecondConnection() {
  try {
    if (gRecordset2 && gRecordset2->State() == db::adStateOpen) gRecordset2->Close();
    if (IsOpen(gConnection2)) gConnection2->Close();
  } catch (const platform::RuntimeError&) {
    // Closing the second connection reports nothing.
  }
}

void ShowConnectionError() {
  QString text = QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي");
  if (gOpenFailure) {
    MessageBox::WriteErrorLog(MessageBox::ModuleErrorRecord(*gOpenFailure, QStringLiteral("MainModule"),
                                                            QStringLiteral("OpenConnection")));
    // A catalogue the program refuses to use says why.
    if (gOpenFailure->Number == db::Schema::kLaterVersion || gOpenFailure->Number == db::Schema::kNotACatalogue)
      text = gOpenFailure->Description;
    // Forgotten once logged, so a second call shows the general text and does not log the same
    // failure again.
    gOpenFailure.reset();
  }
  MessageBox::MsgBox(text, MessageBox::vbCritical, QStringLiteral("اخطار!"));
}

}  // namespace MainModule
