// The connection scope: a routine's level of the shared connection goes back on every
// way out, and the routine that opened the outer level keeps its connection and transaction.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

namespace {

using namespace MainModule;

const QString kConnectionBox = QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي");

class ConnectionScopeTest : public testsupport::DatabaseTest {
 protected:
  static qint64 Rows() {
    ConnectionScope scope;
    EXPECT_TRUE(scope.IsOpen());
    return gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Stations WHERE Station_Name IN ('outer', 'inner')")).toLongLong();
  }
};

// An inner routine that writes inside the outer transaction and leaves by the way given.
enum class Exit { Normal, EarlyReturn, RuntimeError, OtherException, CloseThenReturn };

bool InnerRoutine(Exit exit) {
  ConnectionScope scope;
  if (!scope.OpenOrShowError()) return false;
  gConnection->Execute(QStringLiteral("INSERT INTO Stations (Station_Name) VALUES ('inner')"));
  switch (exit) {
    case Exit::EarlyReturn:
      return false;
    case Exit::RuntimeError:
      gConnection->Execute(QStringLiteral("SELECT NoSuchColumn FROM NoSuchTable"));
      break;
    case Exit::OtherException:
      throw std::runtime_error("inner");
    case Exit::CloseThenReturn:
      scope.Close();
      scope.Close();
      return true;
    case Exit::Normal:
      break;
  }
  return true;
}

TEST_F(ConnectionScopeTest, InnerRoutineGivesTheOuterLevelBackOnEveryWayOut) {
  const struct {
    const char* what;
    Exit exit;
    bool throws;
  } cases[] = {
      {"normal end", Exit::Normal, false},
      {"early return", Exit::EarlyReturn, false},
      {"database error", Exit::RuntimeError, true},
      {"other exception", Exit::OtherException, true},
      {"Close() twice, then the destructor", Exit::CloseThenReturn, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ConnectionLevels(), 0);
    {
      ConnectionScope outer;
      ASSERT_TRUE(outer.IsOpen());
      const db::ConnectionPtr outerConnection = gConnection;
      const db::RecordsetPtr outerRecordset = gRecordset;
      gConnection->BeginTrans();
      gConnection->Execute(QStringLiteral("INSERT INTO Stations (Station_Name) VALUES ('outer')"));

      bool threw = false;
      try {
        InnerRoutine(c.exit);
      } catch (const platform::RuntimeError&) {
        threw = true;
      } catch (const std::runtime_error&) {
        threw = true;
      }
      EXPECT_EQ(threw, c.throws);

      // The outer routine's objects and transaction are back, one level open.
      EXPECT_EQ(ConnectionLevels(), 1);
      EXPECT_EQ(gConnection, outerConnection);
      EXPECT_EQ(gRecordset, outerRecordset);
      ASSERT_EQ(gConnection->State(), db::adStateOpen);
      EXPECT_TRUE(gConnection->InTransaction());
      gConnection->RollbackTrans();
    }
    EXPECT_EQ(ConnectionLevels(), 0);
    EXPECT_EQ(gConnection->State(), db::adStateClosed);
    // The rollback took the inner routine's row too: it worked inside the outer transaction.
    EXPECT_EQ(Rows(), 0);
  }
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(ConnectionScopeTest, CloseEndsTheLevelOnceAndTheDestructorDoesNothingMore) {
  ConnectionScope outer;
  ASSERT_TRUE(outer.IsOpen());
  const db::ConnectionPtr outerConnection = gConnection;
  {
    ConnectionScope inner;
    ASSERT_TRUE(inner.IsOpen());
    EXPECT_EQ(ConnectionLevels(), 2);
    EXPECT_NE(gConnection, outerConnection);
    inner.Close();
    EXPECT_FALSE(inner.IsOpen());
    EXPECT_EQ(ConnectionLevels(), 1);
    EXPECT_EQ(gConnection, outerConnection);
  }
  // A second close by the destructor would have closed the outer level.
  EXPECT_EQ(ConnectionLevels(), 1);
  EXPECT_EQ(gConnection, outerConnection);
  EXPECT_EQ(gConnection->State(), db::adStateOpen);
  outer.Close();
  EXPECT_EQ(ConnectionLevels(), 0);
}

TEST_F(ConnectionScopeTest, FailedOpenShowsTheBoxOnlyWhenAskedAndClosesNothing) {
  ConnectionScope outer;
  ASSERT_TRUE(outer.IsOpen());
  const db::ConnectionPtr outerConnection = gConnection;
  const QString good = gConnectionString;
  gConnectionString = QStringLiteral("Provider=None;");
  {
    ConnectionScope quiet;
    EXPECT_FALSE(quiet.IsOpen());
    EXPECT_EQ(boxes->Count(), 0);
    ConnectionScope failed;
    EXPECT_FALSE(failed.OpenOrShowError());
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_EQ(boxes->Prompts().value(0), kConnectionBox);
    failed.Close();
  }
  gConnectionString = good;
  // The outer level is untouched by the scopes that never opened.
  EXPECT_EQ(ConnectionLevels(), 1);
  EXPECT_EQ(gConnection, outerConnection);
  EXPECT_EQ(gConnection->State(), db::adStateOpen);
}

}  // namespace
