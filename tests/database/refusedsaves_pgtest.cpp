// Saves the server refuses leave no prepared statement behind on the connection, and
// the driver has no statement it cannot free.

#include <gtest/gtest.h>

#include <QtGlobal>
#include <atomic>

#include "core/MainModule.h"
#include "database/Connection.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

std::atomic<int> gFreeWarnings{0};
QtMessageHandler gPreviousHandler = nullptr;

void CountFreeWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("Unable to free statement"))) ++gFreeWarnings;
  if (gPreviousHandler) gPreviousHandler(type, context, message);
}

class RefusedSaves : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gFreeWarnings = 0;
    gPreviousHandler = qInstallMessageHandler(CountFreeWarnings);
  }
  void TearDown() override {
    qInstallMessageHandler(gPreviousHandler);
    DatabaseTest::TearDown();
  }

  static int PreparedStatements() {
    return gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt();
  }

  // A save of a few statements, the last refused by the server (a duplicate user).
  static void RefusedSave(int n) {
    try {
      db::RunWrite(*gConnection, [n] {
        gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name) VALUES (?, ?)"),
                             {QStringLiteral("G%1").arg(n), QStringLiteral("good")});
        gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ?"), {QStringLiteral("G%1").arg(n)});
        gConnection->Execute(QStringLiteral("INSERT INTO Users (Name, UserName) VALUES (?, ?)"),
                             {QStringLiteral("second"), QStringLiteral("admin")});
        return true;
      });
      ADD_FAILURE() << "the duplicate user must be refused";
    } catch (const platform::RuntimeError&) {
    }
  }
};

TEST_F(RefusedSaves, LeaveNoPreparedStatementOnTheConnection) {
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Users (Name, UserName) VALUES (?, ?)"),
                       {QStringLiteral("first"), QStringLiteral("admin")});
  RefusedSave(0);
  const int afterOne = PreparedStatements();
  for (int n = 1; n <= 100; ++n) RefusedSave(n);
  EXPECT_EQ(PreparedStatements(), afterOne) << "each refused save left its statements on the server";
  EXPECT_EQ(gFreeWarnings.load(), 0);
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), 0) << "every save rolled back whole";

  // The refused statement is prepared again and runs once the conflict is gone.
  gConnection->Execute(QStringLiteral("DELETE FROM Users"));
  db::RunWrite(*gConnection, [] {
    gConnection->Execute(QStringLiteral("INSERT INTO Users (Name, UserName) VALUES (?, ?)"),
                         {QStringLiteral("second"), QStringLiteral("admin")});
    return true;
  });
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT Name FROM Users")).toString(), QStringLiteral("second"));
  CloseConnection();
  EXPECT_EQ(gFreeWarnings.load(), 0);
}

}  // namespace
