/*
 * Checks what the error reports append to ErrorLog.txt and what the message box shows beside it.
 * Each test reports an error, then reads the file back as raw bytes and looks at the boxes the
 * recorder collected. The user, date, version and company in a record come from MainModule
 * globals, which outlive a test, so the fixture blanks them before and after. The last test
 * reaches the log through a failed database open instead of a direct report.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/ConnectionScope.h"
#include "core/MessageBox.h"
#include "database/Connection.h"
#include "core/SharedState.h"
#include "support/BoxRecorder.h"
#include "support/TestSupport.h"

using namespace MessageBox;

namespace {

// Last text line inside each record's quotes. The tests build the expected record with it and also
// use it to cut the log into entries.
const QString kSeparator = QStringLiteral("*----------------------------------------------*");

// In the record the user follows "UserName : ", today stands before the time of day and version
// follows "Exe ". The company appears in the box title only.
void SetSignInState(const QString& user, const QString& today, const QString& version, const QString& company) {
  MainModule::gUserName = user;
  MainModule::gToday = today;
  MainModule::gVersionText = version;
  MainModule::gCompanyName = company;
}

class ErrorLog : public ::testing::Test {
 protected:
  void SetUp() override { SetSignInState({}, {}, {}, {}); }
  void TearDown() override { SetSignInState({}, {}, {}, {}); }

  // Opened without the Text flag, so the \r\n pairs reach the comparison unchanged. A log that is
  // absent or cannot be opened gives an empty array, the same as an empty file.
  QByteArray LogBytes() const {
    QFile file(folder.FilePath(QStringLiteral("ErrorLog.txt")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  testsupport::ProgramFolder folder{false};
  testsupport::BoxRecorder boxes;
};

struct RecordCase {
  const char* name;
  QString user, today, version, company;
  platform::ErrObject err;
  QString module;       // empty: a window error of frmSale
  QString routine;
  QString place;        // the expected line 5
};

// The time of day is the one thing the test cannot know: it is read back from the
// record, checked to lie in the call's interval and then put into the expected text.
TEST_F(ErrorLog, RecordIsWrittenByteForByteAndTheBoxShowsItsFirstThreeLines) {
  // A window's place line is its object name, two spaces and its title. A module has no title, so
  // its line ends in the two spaces. The third case expects quotes and line breaks inside a
  // description to be logged as they are, not doubled or escaped.
  const RecordCase cases[] = {
      {"window error",
       QStringLiteral("admin"), QStringLiteral("1403/01/15"), QStringLiteral("Ver 1.0.0"), QStringLiteral("فروشگاه نمونه"),
       {-2147217900, QStringLiteral("Violation of PRIMARY KEY"), QStringLiteral("Microsoft OLE DB Provider")},
       {}, QStringLiteral("cmdSave_Click"), QStringLiteral("Form : frmSale  فاکتور فروش")},
      {"module error before sign-in",
       {}, {}, {}, {},
       {53, QStringLiteral("File not found"), QStringLiteral("Dovrin")},
       QStringLiteral("MainModule"), QStringLiteral("LoadPrimary"), QStringLiteral("Module : MainModule  ")},
      {"description with line breaks and quotes",
       QStringLiteral("کاربر"), QStringLiteral("1402/12/29"), QString(), QString(),
       {5, QStringLiteral("first \"quoted\" line\r\nsecond line"), QStringLiteral("src \"x\"")},
       QStringLiteral("mduPublicMethod"), QStringLiteral("GetGoodName"),
       QStringLiteral("Module : mduPublicMethod  ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The final check compares the whole file, so the record of the case before must be gone.
    QFile::remove(folder.FilePath(QStringLiteral("ErrorLog.txt")));
    boxes.Clear();
    SetSignInState(c.user, c.today, c.version, c.company);

    QWidget form;
    form.setObjectName(QStringLiteral("frmSale"));
    form.setWindowTitle(QStringLiteral("فاکتور فروش"));
    const QTime now = QTime::currentTime();
    // The record holds whole seconds only. A call at 10:15:30.700 is logged as 10:15:30, which
    // would look earlier than its own start unless the milliseconds were dropped here.
    const QTime before(now.hour(), now.minute(), now.second());
    if (c.module.isEmpty())
      ReportFormError(c.err, &form, c.routine);
    else
      ReportModuleError(c.err, c.module, c.routine);
    const QTime after = QTime::currentTime();

    const QString head = QStringLiteral("ErrNumber : %1\r\nErrDescription : %2\r\nErrSource : %3\r\n")
                             .arg(c.err.Number)
                             .arg(c.err.Description, c.err.Source);
    // Has to stop the test on failure, as front() on an empty list is undefined.
    ASSERT_EQ(boxes.Count(), 1);
    const BoxRecord& box = boxes.Boxes().front();
    EXPECT_EQ(box.prompt, head);
    EXPECT_EQ(box.style, vbOKOnly + vbCritical + vbMsgBoxRtlReading);
    EXPECT_EQ(box.Icon(), vbCritical);
    EXPECT_EQ(box.ButtonAnswers(), QList<int>{vbOK});
    EXPECT_EQ(box.title, c.company);

    const QString log = QString::fromUtf8(LogBytes());
    // With a blank date the two spaces before the time remain, so "ErrTime : " is followed by two
    // more spaces and then the digits.
    const auto time = QRegularExpression(QStringLiteral("\r\nErrTime : ") + QRegularExpression::escape(c.today) +
                                         QStringLiteral("  (\\d\\d:\\d\\d:\\d\\d)\r\n"))
                          .match(log);
    ASSERT_TRUE(time.hasMatch()) << log.toStdString();
    const QTime written = QTime::fromString(time.captured(1), QStringLiteral("HH:mm:ss"));
    if (after >= before) {  // not across midnight
      EXPECT_TRUE(written >= before && written <= after) << time.captured(1).toStdString();
    }

    const QString record = head + QStringLiteral("RoutineName : ") + c.routine + QStringLiteral("\r\n") + c.place +
                           QStringLiteral("\r\nUserName : ") + c.user + QStringLiteral("\r\nErrTime : ") + c.today +
                           QStringLiteral("  ") + time.captured(1) + QStringLiteral("\r\nExe ") + c.version +
                           QStringLiteral("\r\n") + kSeparator + QStringLiteral("\r\n");
    // The closing quote comes after the separator's line break and so stands on a line of its own.
    // Comparing the whole file also catches a second record or a byte order mark.
    EXPECT_EQ(LogBytes(), (QLatin1Char('"') + record + QStringLiteral("\"\r\n")).toUtf8());
  }
}

TEST_F(ErrorLog, ReportsAppendEntriesAndLeaveEarlierContentAlone) {
  const QByteArray earlier = "\"earlier entry\r\n\"\r\n";
  {
    QFile file(folder.FilePath(QStringLiteral("ErrorLog.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(earlier);
  }
  QWidget form;
  // No window title is set, so the Form line checked below ends in two spaces.
  form.setObjectName(QStringLiteral("frmGood"));
  ReportFormError({1, QStringLiteral("one"), QStringLiteral("a")}, &form, QStringLiteral("cmdSave_Click"));
  ReportFormError({2, QStringLiteral("two"), QStringLiteral("b")}, &form, QStringLiteral("Form_Load"), false);

  EXPECT_EQ(boxes.Count(), 1);  // showMessage false: log only
  const QByteArray log = LogBytes();
  ASSERT_TRUE(log.startsWith(earlier));
  // The text split on takes in the closing quote, so each piece begins with its own opening quote.
  // Two entries give two pieces and an empty one after the last terminator, which SkipEmptyParts
  // drops.
  const QStringList entries = QString::fromUtf8(log.mid(earlier.size()))
                                  .split(kSeparator + QStringLiteral("\r\n\"\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(entries.size(), 2);
  EXPECT_TRUE(entries[0].startsWith(QStringLiteral("\"ErrNumber : 1\r\nErrDescription : one\r\n")));
  EXPECT_TRUE(entries[1].startsWith(QStringLiteral("\"ErrNumber : 2\r\nErrDescription : two\r\n")));
  EXPECT_TRUE(entries[1].contains(QStringLiteral("\r\nRoutineName : Form_Load\r\nForm : frmGood  \r\n")));
  // The split would give two pieces even if the last terminator were missing, so the ending is
  // checked separately.
  EXPECT_TRUE(log.endsWith(("\r\n" + kSeparator + "\r\n\"\r\n").toUtf8()));
}

TEST_F(ErrorLog, UnwritableLogIsLeftAloneAndTheBoxStillShows) {
  enum class Block { LogIsAFolder, FolderMissing, FolderReadOnly };
  for (const Block block : {Block::LogIsAFolder, Block::FolderMissing, Block::FolderReadOnly}) {
    SCOPED_TRACE(static_cast<int>(block));
    testsupport::ProgramFolder local(false);
    boxes.Clear();
    const QString logPath = local.FilePath(QStringLiteral("ErrorLog.txt"));
    switch (block) {
      case Block::LogIsAFolder:
        // A folder takes the log's own name, so opening that path for writing fails.
        ASSERT_TRUE(QDir().mkpath(logPath));
        break;
      case Block::FolderMissing:
        // The program folder now points to a subfolder that is never created, while logPath still
        // names the file one level up.
        qputenv("DOVRIN_HOME", (local.Path() + QStringLiteral("/absent")).toUtf8());
        break;
      case Block::FolderReadOnly:
        // Goes on to the next round of the loop, not just out of the switch; no permission has
        // been changed yet.
        if (geteuid() == 0) continue;  // root writes anyway
        ASSERT_TRUE(QFile::setPermissions(local.Path(), QFile::ReadOwner | QFile::ExeOwner));
        break;
    }
    ReportModuleError({53, QStringLiteral("File not found"), QStringLiteral("Dovrin")}, QStringLiteral("MainModule"),
                      QStringLiteral("LoadPrimary"));
    EXPECT_EQ(boxes.Count(), 1);
    // False for a folder as well as for nothing at all, so one check fits every case.
    EXPECT_FALSE(QFileInfo(logPath).isFile());
    // Gives write access back before local is destroyed, since entries of a read-only folder
    // cannot be deleted.
    QFile::setPermissions(local.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

// The connection box of a failed open (a wrong password, a server down, a missing
// folder) logs the driver's own text first, once per failure.
TEST_F(ErrorLog, AFailedConnectionLogsTheDriversText) {
  const QString saved = MainModule::gConnectionString;
  // A data folder that cannot be: a file stands where it would go.
  QFile blocker(folder.FilePath(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  MainModule::gConnectionString = QStringLiteral("Provider=QSQLITE;Data Source=") + folder.FilePath(QStringLiteral("blocker/data")) +
                                  QStringLiteral(";Initial Catalog=Dovrin1405;User ID=;Password=;Persist Security Info=False;");
  QString driverText;
  try {
    // Opens the same string directly to learn the driver's wording, which the log must then
    // contain. If Open does not throw, driverText stays empty and the assertion below ends the
    // test.
    db::Connection probe;
    probe.Open(MainModule::gConnectionString);
  } catch (const platform::RuntimeError& e) {
    driverText = e.Err().Description;
  }
  ASSERT_FALSE(driverText.isEmpty()) << "the open failed";
  {
    MainModule::ConnectionScope connection;
    EXPECT_FALSE(connection.OpenOrShowError());
  }
  // The box carries the fixed text alone; the driver's wording is looked for in the log.
  EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي")});
  const QString log = QString::fromUtf8(LogBytes());
  EXPECT_TRUE(log.contains(QStringLiteral("ErrDescription : ") + driverText)) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("RoutineName : OpenConnection\r\nModule : MainModule"))) << log.toStdString();
  // A second box for the same failure logs nothing more.
  MainModule::ShowConnectionError();
  EXPECT_EQ(QString::fromUtf8(LogBytes()), log);
  MainModule::gConnectionString = saved;
}

}  // namespace
