// The main window purges old save keys at its load and once a day while it stays up.

#include <QTimer>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "shell/StartupJobs.h"
#include "shell/frmMain.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

class SaveKeyPurgeTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    frmMain::SetProcessEnder([] {});
  }
  void TearDown() override {
    frmMain::DestroyShared();
    frmMain::SetProcessEnder({});
    StartupJobs::SetJobs({});
    DatabaseTest::TearDown();
  }
  // A key saved days ago by the database's clock.
  static void SaveKeyAged(const QString& key, int days) {
    ASSERT_TRUE(OpenConnection());
    const QString now = testsupport::UsePostgres() ? QStringLiteral("CAST(EXTRACT(EPOCH FROM now()) AS BIGINT)")
                                                   : QStringLiteral("CAST(strftime('%s', 'now') AS INTEGER)");
    gConnection->Execute(QStringLiteral("INSERT INTO SaveKeys (SaveKey, SavedAt, Ref) VALUES (?, %1 - ?, '')").arg(now),
                         {key, static_cast<qint64>(days) * 24 * 3600});
    CloseConnection();
  }
  static QString Keys() { return Rows(QStringLiteral("SELECT SaveKey FROM SaveKeys ORDER BY SaveKey")).join(u' '); }
};

TEST_F(SaveKeyPurgeTest, OldKeysGoAtTheLoadAndOnceADayAfter) {
  SaveKeyAged(QStringLiteral("a-old"), 31);
  SaveKeyAged(QStringLiteral("b-kept"), 29);
  frmMain* main = frmMain::LoadShared();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(Keys(), QStringLiteral("b-kept")) << "purged at the load";

  // Weeks later on a station that stayed up: the day's run purges what has aged since.
  auto* daily = main->findChild<QTimer*>(QStringLiteral("tmPurgeSaveKeys"));
  ASSERT_NE(daily, nullptr);
  EXPECT_TRUE(daily->isActive());
  EXPECT_EQ(daily->interval(), 24 * 3600 * 1000);
  SaveKeyAged(QStringLiteral("c-old"), 40);
  QMetaObject::invokeMethod(daily, "timeout");
  EXPECT_EQ(Keys(), QStringLiteral("b-kept"));
}

}  // namespace
