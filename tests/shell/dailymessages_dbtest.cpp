// The main window's messages through DovrinAcc, against the fake DovrinAcc's log:
// the daily sales SMS, the SMS per user group (the database's own procedure), the
// birthday e-mails, the birthday SMS batch and the one SMS routine; each batch once a
// day, and nothing on a failure.

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "platform/Settings.h"
#include "shell/DailyMessages.h"
#include "shell/StartupJobs.h"
#include "shell/frmMain.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kEmailQuestion = QStringLiteral("به تمامي کساني که به تاريخ تولد آنها 3 روز مانده ايميل ارسال خواهد شد") +
                               QLatin1Char('\n') + QStringLiteral("آيا ادامه ميدهيد؟");

class DailyMessagesTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    gCompanyName = QStringLiteral("Shop");
    frmMain::SetProcessEnder([] {});
    ASSERT_TRUE(OpenConnection());
    // Users in groups A (two of them) and B, one without a group; group C sold nothing.
    gConnection->Execute(QStringLiteral("INSERT INTO UserGroup (Id, Code, Name) VALUES (1, '1', 'A'), (2, '2', 'B'), (3, '3', 'C')"));
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Users (ID, Name, UserName, UserGroupId) VALUES "
        "(1, 'Ali', 'ali', 1), (2, 'Bita', 'bita', 2), (3, 'Cyrus', 'cyrus', 1), (4, 'Dara', 'dara', NULL)"));
    // Yesterday three sales and a return; today's sale and a warehouse document do not count.
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocType, DocDate, ReceivedPrice, DocSum, UserID, StationID) VALUES "
        "(11, '1', 2, NULL, '1403/05/09', 1234567, 1500, 1, 1), (12, '2', 2, NULL, '1403/05/09', NULL, 20, 2, 1), "
        "(13, '1', 3, NULL, '1403/05/09', 2500.4, 250, 3, 1), (14, '3', 2, NULL, '1403/05/10', 999, 999, 1, 1), "
        "(15, '1', 2, 1, '1403/05/09', 777, 777, 1, 1), (16, '4', 2, NULL, '1403/05/09', NULL, 4000, 4, 1)"));
    // Birthdays three days ahead (05/13): one with an address, one who refused e-mail,
    // one without an address, one on another day, and a supplier.
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Value6, Value9, Email) VALUES "
        "(101, 11, 1, 'Sara', 'Karimi', 'sara@example.org', '1370/05/13', 0), "
        "(102, 11, 2, 'Omid', 'Rahimi', 'omid@example.org', '1365/05/13', 1), "
        "(103, 11, 3, 'Nima', NULL, '', '1380/05/13', 0), "
        "(104, 11, 4, 'Leila', 'Amini', 'leila@example.org', '1372/05/14', 0), "
        "(105, 10, 5, 'Alborz', 'Co', 'info@alborz.example', '1350/05/13', 0)"));
    CloseConnection();
  }

  void TearDown() override {
    frmMain::DestroyShared();
    frmMain::SetProcessEnder({});
    StartupJobs::SetJobs({});
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  static void Set(const QString& key, const QString& value) {
    platform::SaveSetting(platform::kAppName, QStringLiteral("PortNo"), key, value);
  }
  static QString Mark(const QString& key) {
    return platform::GetSetting(platform::kAppName, QStringLiteral("PortNo"), key, QStringLiteral("none"));
  }

  // The starts of the fake programs, each "<program> <argument string>" (an argument
  // may hold line breaks), sorted: starts close together come in any order. Waits for
  // count starts; with count 0 it gives a stray start a moment to show.
  QStringList Launches(int count) const {
    static const QRegularExpression start(QStringLiteral("\n(?=(DovrinAcc|Fenwik|Gremba|Ketrol|Morlap|VastorinScale) )"));
    QDeadlineTimer deadline(count == 0 ? 300 : 5000);
    QStringList entries;
    do {
      QFile file(folder->FilePath(QStringLiteral("Launch.log")));
      const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
      entries = text.isEmpty() ? QStringList() : text.chopped(1).split(start);
      if (count > 0 && entries.size() >= count) break;
      QThread::msleep(5);
    } while (!deadline.hasExpired());
    entries.sort();
    return entries;
  }
  void ForgetLaunches() const { QFile::remove(folder->FilePath(QStringLiteral("Launch.log"))); }
};

TEST_F(DailyMessagesTest, EachCommandReachesDovrinAcc) {
  ASSERT_EQ(gToday, QStringLiteral("1403/05/10"));
  const QString daily = QStringLiteral("Shop") + kCrLf + QStringLiteral("1403/05/09") + kCrLf +
                        QStringLiteral("تعداد ف فروش: 3") + kCrLf + QStringLiteral(" مبلغ فروش: 1.234.567") + kCrLf +
                        QStringLiteral("تعداد ف برگشتي: 1") + kCrLf + QStringLiteral(" مبلغ برگشتي: 2.500") + kCrLf;
  // Group A: 1,500 sold by one user less 250 taken back by the other.
  const QString group = QStringLiteral("1403/05/09") + kCrLf + QStringLiteral("فروش A") + kCrLf +
                        QStringLiteral("مبلغ 1250") + kCrLf + QStringLiteral("فروش B") + kCrLf +
                        QStringLiteral("مبلغ 20") + kCrLf;
  struct Case {
    const char* what;
    QList<std::pair<const char*, QString>> settings;  // PortNo keys
    std::function<void()> run;
    QStringList launches;  // sorted
    QList<std::pair<const char*, QString>> marks;  // PortNo keys afterwards
  };
  const QList<Case> cases = {
      {"one SMS: the text as it is, a comma kept from splitting it",
       {},
       [] { shell::SetSMSFactor(QStringLiteral("09121234567"), QStringLiteral("a,b") + QStringLiteral("\r\nc")); },
       {QStringLiteral("DovrinAcc mnuSMSFactor,09121234567,a;b\r\nc")},
       {}},
      {"the daily SMS to each number, an empty one included",
       {{"SendDailySaleTel", QStringLiteral("0912,,0935")}},
       shell::SendDailySMS,
       {QStringLiteral("DovrinAcc mnuSMSFactor,,") + daily, QStringLiteral("DovrinAcc mnuSMSFactor,0912,") + daily,
        QStringLiteral("DovrinAcc mnuSMSFactor,0935,") + daily},
       {{"LastDateSendSMS", QStringLiteral("1403/05/10")}}},
      {"the daily SMS already sent today",
       {{"SendDailySaleTel", QStringLiteral("0912")}, {"LastDateSendSMS", QStringLiteral("1403/05/10")}},
       shell::SendDailySMS,
       {},
       {}},
      {"no number: marked, nothing sent",
       {},
       shell::SendDailySMS,
       {},
       {{"LastDateSendSMS", QStringLiteral("1403/05/10")}}},
      {"the SMS per user group",
       {{"SendDailySaleTelUserGroup", QStringLiteral("0911")}, {"LastDateSendSMS", QStringLiteral("1403/05/09")}},
       shell::SendDailySMSUserGroup,
       {QStringLiteral("DovrinAcc mnuSMSFactor,0911,") + group},
       {{"LastDateSendSMSUserGroup", QStringLiteral("1403/05/10")}, {"LastDateSendSMS", QStringLiteral("1403/05/09")}}},
      {"no group sold on the day before: marked, nothing sent",
       {{"SendDailySaleTelUserGroup", QStringLiteral("0911")}},
       [] {
         mduDate::SetClock([] { return QDateTime(QDate(2024, 8, 5), QTime(10, 0)); });
         mduDate::RefreshToday();
         shell::SendDailySMSUserGroup();
         mduDate::SetClock([] { return QDateTime(QDate(2024, 7, 31), QTime(10, 0)); });
         mduDate::RefreshToday();
       },
       {},
       {{"LastDateSendSMSUserGroup", QStringLiteral("1403/05/15")}}},
      {"the birthday e-mails three days ahead",
       {{"SMSBirthdayDayBefor", QStringLiteral("3")}},
       shell::SendDailyEmail,
       {QStringLiteral("DovrinAcc mnuSendMail,info@alborz.example,Alborz Co"),
        QStringLiteral("DovrinAcc mnuSendMail,sara@example.org,Sara Karimi")},
       {{"LastDateSendEmail", QStringLiteral("1403/05/10")}}},
      {"the e-mails are offered once a day",
       {{"SMSBirthdayDayBefor", QStringLiteral("3")}, {"LastDateSendEmail", QStringLiteral("1403/05/10")}},
       shell::SendDailyEmail,
       {},
       {}},
      {"the birthday SMS batch and the backup at start-up",
       {{"SMSBirthday", QStringLiteral("1")}},
       [] { frmMain::LoadShared(); },
       {QStringLiteral("DovrinAcc mnuBackupRestore,False"), QStringLiteral("DovrinAcc mnuSendSMSBirthday")},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::DeleteSetting(platform::kAppName, QStringLiteral("PortNo"));
    for (const auto& [key, value] : c.settings) Set(QString::fromLatin1(key), value);
    ForgetLaunches();
    boxes->Clear();
    boxes->Answer(MessageBox::vbYes);
    c.run();
    EXPECT_EQ(Launches(static_cast<int>(c.launches.size())), c.launches);
    for (const auto& [key, value] : c.marks) EXPECT_EQ(Mark(QString::fromLatin1(key)), value) << key;
    frmMain::DestroyShared();
  }
}

TEST_F(DailyMessagesTest, AFailureSendsNothingAndLeavesTheDayUnmarked) {
  Set(QStringLiteral("SendDailySaleTel"), QStringLiteral("0912"));
  Set(QStringLiteral("SendDailySaleTelUserGroup"), QStringLiteral("0911"));
  // The group procedure fails (its table is gone): reported under its routine, the day unmarked.
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("DROP TABLE UserGroup"));
  CloseConnection();
  shell::SendDailySMSUserGroup();
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("RoutineName : SendDailySMSUserGroup")));
  EXPECT_EQ(Mark(QStringLiteral("LastDateSendSMSUserGroup")), QStringLiteral("none"));

  // No database: the connection box, no SMS with zeros, no mark.
  boxes->Clear();
  gConnectionString = QStringLiteral("Provider=NoSuchProvider;");
  shell::SendDailySMS();
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي")});
  EXPECT_EQ(Mark(QStringLiteral("LastDateSendSMS")), QStringLiteral("none"));

  // The e-mails: asked, then nothing sent and the day unmarked.
  boxes->Clear();
  boxes->Answer(MessageBox::vbYes);
  Set(QStringLiteral("SMSBirthdayDayBefor"), QStringLiteral("3"));
  shell::SendDailyEmail();
  EXPECT_EQ(boxes->Prompts(),
            (QStringList{kEmailQuestion, QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي")}));
  EXPECT_EQ(Mark(QStringLiteral("LastDateSendEmail")), QStringLiteral("none"));
  EXPECT_EQ(Launches(0), QStringList());
  gConnectionString = folder->ConnectionString();

  // Declined: not offered again today.
  boxes->Clear();
  boxes->Answer(MessageBox::vbNo);
  shell::SendDailyEmail();
  shell::SendDailyEmail();
  EXPECT_EQ(boxes->Prompts(), QStringList{kEmailQuestion});
  EXPECT_EQ(Launches(0), QStringList());
}

}  // namespace
