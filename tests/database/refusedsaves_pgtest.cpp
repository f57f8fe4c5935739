// Saves the server refuses leave no prepared statement behind on the connection, and
// the driver has no statement it cannot free.

#include <gtest/gtest.h>

#include <optional>

#include "core/MainModule.h"
#include "database/Connection.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "support/MessageCount.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

class RefusedSaves : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    freeWarnings_.emplace(QStringLiteral("Unable to free statement"));
  }
  void TearDown() override {
    freeWarnings_.reset();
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

  std::optional<testsupport::MessageCount> freeWarnings_;  // "Unable to free statement"
};

TEST_F(RefusedSaves, LeaveNoPreparedStatementOnTheConnection) {
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Users (Name, UserName) VALUES (?, ?)"),
                       {QStringLiteral("first"), QStringLiteral("admin")});
  RefusedSave(0);
  const int afterOne = PreparedStatements();
  for (int n = 1; n <= 100; ++n) RefusedSave(n);
  EXPECT_EQ(PreparedStatements(), afterOne) << "each refused save left its statements on the server";
  EXPECT_EQ(freeWarnings_->Count(), 0);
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
  EXPECT_EQ(freeWarnings_->Count(), 0);
}

}  // namespace
