// The tools of the lost-COMMIT tests, on PostgreSQL: the relay that cuts a COMMIT's
// answer, the hold that keeps a COMMIT running on the server, and a cluster of the
// test's own stopped as in a crash.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <functional>
#include <optional>

#include "core/MainModule.h"
#include "database/Connection.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "support/CommitHold.h"
#include "support/CommitRelay.h"
#include "support/PrivateCluster.h"
#include "support/TestSupport.h"

using testsupport::CommitHold;
using testsupport::CommitRelay;

namespace {

// Polls until the condition holds; false at the time-out.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 3000) {
  // The condition is tested before the clock, so it runs at least once, and one that already holds
  // returns without a sleep. A condition that blocks can overrun the time-out, which is looked at
  // only between two tests.
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(5);
  }
  return true;
}

// The error a statement raised, if it raised one.
std::optional<platform::ErrObject> ErrorOf(const std::function<void()>& statement) {
  // Only platform::RuntimeError becomes a result. An exception of another kind passes through and
  // fails the test that called.
  try {
    statement();
  } catch (const platform::RuntimeError& e) {
    return e.Err();
  }
  return std::nullopt;
}

// The fixture keeps two ways to the same catalogue: each test opens its own connection, mostly
// through a relay, and cuts it, while "direct" goes straight to the server and tells what was
// stored there.
class CommitRelayTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    direct.Open(MainModule::gConnectionString);
    // Made on the direct connection, so that no relay counts a commit for it.
    direct.Execute(QStringLiteral("CREATE TABLE RelayProbe (ID INTEGER NOT NULL, Note TEXT)"));
  }
  void TearDown() override {
    direct.Close();
    DatabaseTest::TearDown();
  }
  // Counts the rows instead of asking whether one exists, so a save stored twice would show as 2.
  int Stored(int id) {
    return direct.Scalar(QStringLiteral("SELECT COUNT(*) FROM RelayProbe WHERE ID = ?"), {id}).toInt();
  }
  // BEGIN, INSERT, COMMIT on the connection; the COMMIT's error, if any.
  static std::optional<platform::ErrObject> Save(db::Connection& cn, int id) {
    // BEGIN and INSERT stand outside ErrorOf: if one of them fails, its exception ends the test,
    // so a returned error comes from the COMMIT.
    cn.BeginTrans();
    cn.Execute(QStringLiteral("INSERT INTO RelayProbe (ID, Note) VALUES (?, ?)"), {id, QStringLiteral("saved")});
    return ErrorOf([&] { cn.CommitTrans(); });
  }
  // The server process's state and query in pg_stat_activity, "" when it has ended.
  QString Activity(qint64 pid) {
    db::RecordsetPtr rs = direct.Execute(
        QStringLiteral("SELECT state, query, wait_event_type FROM pg_stat_activity WHERE pid = ?"), {pid});
    if (rs->Eof()) return {};
    // The three parts are joined by blanks, as in "active COMMIT Lock". A process that still
    // exists gives at least the two blanks, so an empty result means that its row is gone.
    return QStringLiteral("%1 %2 %3").arg(rs->Fields(0).Value().toString(), rs->Fields(1).Value().toString(),
                                          rs->Fields(2).Value().toString());
  }

  db::Connection direct;
};

// A plain TEST without the fixture, since IsCommit only looks at the text and needs no server.
TEST(CommitRelayMatch, TakesForACommitOnlyTheCommitStatements) {
  const struct {
    const char* text;
    bool commit;
  } cases[] = {
      {"COMMIT", true},        {"commit;", true},          {"  End ; ", true},
      {"COMMIT WORK", true},   {"end\ttransaction;", true}, {"COMMIT PREPARED 'x'", false},
      {"SELECT 'COMMIT'", false}, {"COMMITTED", false},    {"ROLLBACK", false},
      {"", false},             {"RELEASE SAVEPOINT dovrin_sp1", false},
  };
  // Case, outer blanks and a final semicolon make no difference, and END counts as COMMIT. The
  // word alone is not enough: COMMIT PREPARED, COMMITTED and a quoted 'COMMIT' are turned down.
  for (const auto& c : cases) EXPECT_EQ(CommitRelay::IsCommit(QString::fromLatin1(c.text)), c.commit) << c.text;
}

TEST_F(CommitRelayTest, ACutCommitFailsAtTheClientAndIsStoredOnTheServer) {
  const struct {
    CommitRelay::Mode mode;
    bool secondCut;
  } cases[] = {{CommitRelay::Mode::CutNextCommit, false}, {CommitRelay::Mode::CutEveryCommit, true}};
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondCut ? "every COMMIT" : "the next COMMIT");
    // A new relay for each case starts its counters at zero, which the exact counts below depend
    // on.
    CommitRelay relay;
    relay.SetRecording(true);
    db::Connection cn;
    cn.Open(relay.ConnectionString(folder->Catalogue()));
    // Set only after the open: the schema check made while opening commits too, and would
    // otherwise be the COMMIT that is cut.
    relay.SetMode(c.mode);

    // The ids run on over both cases, 1 and 2, then 3 and 4, because the table is shared and
    // Stored must find one row for each id.
    const std::optional<platform::ErrObject> err = Save(cn, ++id);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->Number, platform::errnum::kConnectionFailed);
    EXPECT_EQ(err->Source, QStringLiteral("Connection"));
    EXPECT_TRUE(db::IsConnectionLoss(*err)) << err->Description.toStdString();
    EXPECT_FALSE(cn.InTransaction());
    EXPECT_EQ(relay.CommitsCut(), 1);
    // Polled, because the client learns of the cut without waiting for the server to finish the
    // COMMIT.
    EXPECT_TRUE(WaitUntil([&] { return Stored(id) == 1; }));
    // The driver sends COMMIT as a simple query, the form the relay cuts.
    EXPECT_TRUE(relay.Recorded().contains(QStringLiteral("Q COMMIT"))) << relay.Recorded().join(u'\n').toStdString();

    // The next save connects again through the relay.
    const std::optional<platform::ErrObject> second = Save(cn, ++id);
    // CutNextCommit falls back to PassThrough after one cut, so the second save succeeds.
    // CutEveryCommit stays set and cuts that one as well.
    EXPECT_EQ(second.has_value(), c.secondCut);
    EXPECT_EQ(relay.CommitsCut(), c.secondCut ? 2 : 1);
    EXPECT_EQ(relay.CommitsSeen(), 3);  // the schema check's, then both saves'
    EXPECT_EQ(relay.GetMode(), c.secondCut ? c.mode : CommitRelay::Mode::PassThrough);
    EXPECT_TRUE(WaitUntil([&] { return Stored(id) == 1; }));
    // One connection for the open and one for the second save. With three commits seen in all, the
    // reconnect did not commit a schema check again.
    EXPECT_EQ(relay.ConnectionsAccepted(), 2);
  }
}

TEST_F(CommitRelayTest, AHeldCommitStillRunsOnTheServerAfterTheCut) {
  // The hold works over a connection string of its own, outside the relay, so the cut does not
  // touch it.
  CommitHold hold(MainModule::gConnectionString, QStringLiteral("RelayProbe"));
  CommitRelay relay;
  db::Connection cn;
  cn.Open(relay.ConnectionString(folder->Catalogue()));
  // Read before the cut, since afterwards the connection has lost this server process and the test
  // could no longer name it.
  const qint64 pid = cn.ServerProcessId();
  ASSERT_GT(pid, 0);

  // The hold must be in place before the save, or the COMMIT would be through before the server
  // could be seen running it.
  ASSERT_TRUE(hold.Hold(2000)) << hold.Error().toStdString();
  relay.SetMode(CommitRelay::Mode::CutNextCommit);
  const std::optional<platform::ErrObject> err = Save(cn, 7);
  ASSERT_TRUE(err.has_value());
  EXPECT_TRUE(db::IsConnectionLoss(*err));

  // Right after the cut the server still runs the COMMIT, waiting for the hold.
  EXPECT_TRUE(hold.WaitForWaiters(1, 1000));
  // State, query and kind of wait as Activity joins them: the process is busy with the COMMIT and
  // waits for a lock.
  EXPECT_EQ(Activity(pid), QStringLiteral("active COMMIT Lock"));
  // The client has its error, yet the row is still invisible to others because the transaction has
  // not ended.
  EXPECT_EQ(Stored(7), 0);

  hold.Release();
  EXPECT_TRUE(WaitUntil([&] { return Activity(pid).isEmpty(); })) << Activity(pid).toStdString();
  // No polling here: the process ended only after its COMMIT had run through, so the row must be
  // visible by now.
  EXPECT_EQ(Stored(7), 1);
  EXPECT_EQ(hold.Waiters(), 0);

  // Without a hold the trigger lets a COMMIT through at once; removed, it is gone.
  EXPECT_FALSE(Save(cn, 8).has_value());
  hold.Remove();
  // The table name is in lower case because PostgreSQL folds unquoted names that way, so
  // RelayProbe is stored as relayprobe.
  EXPECT_EQ(direct.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_trigger WHERE tgname LIKE 'dovrin_commit_hold%'"
                                         " AND tgrelid = 'relayprobe'::regclass"))
                .toInt(),
            0);
}

TEST_F(CommitRelayTest, ClosingEverythingCutsBetweenStatementsAndRefusingKeepsTheServerAway) {
  CommitRelay relay;
  db::Connection cn;
  cn.Open(relay.ConnectionString(folder->Catalogue()));
  const qint64 pid = cn.ServerProcessId();
  cn.BeginTrans();
  cn.Execute(QStringLiteral("INSERT INTO RelayProbe (ID, Note) VALUES (1, 'cut')"));
  // The cut falls while no statement is running, so the client notices it only at the next one.
  relay.CloseAll();
  const std::optional<platform::ErrObject> err =
      ErrorOf([&] { cn.Execute(QStringLiteral("INSERT INTO RelayProbe (ID, Note) VALUES (2, 'cut')")); });
  ASSERT_TRUE(err.has_value());
  EXPECT_TRUE(db::IsConnectionLoss(*err));
  // The loss must also clear the client's transaction state, or later statements would be taken
  // for part of a transaction that the server has dropped.
  EXPECT_FALSE(cn.InTransaction());
  // The server ends the session and its transaction with it.
  EXPECT_TRUE(WaitUntil([&] { return Activity(pid).isEmpty(); }));
  EXPECT_EQ(Stored(1), 0);
  EXPECT_EQ(relay.CommitsSeen(), 1);  // the schema check's only

  // With the relay refusing, the attempt to connect again fails too, and that must be reported as
  // a connection loss like the cut itself.
  relay.SetMode(CommitRelay::Mode::Refuse);
  const std::optional<platform::ErrObject> refused =
      ErrorOf([&] { cn.Execute(QStringLiteral("SELECT 1")); });
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(db::IsConnectionLoss(*refused));

  relay.SetMode(CommitRelay::Mode::PassThrough);
  // The same connection object works again without an explicit Open. The count of 0 covers both
  // inserts, the one rolled back and the one that failed.
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM RelayProbe")).toInt(), 0);
}

TEST_F(CommitRelayTest, APrivateClusterKeepsACommittedRowThroughAnImmediateStop) {
  // A cluster of its own, because the stop below hits every session of the server it is sent to.
  testsupport::PrivateCluster cluster;
  ASSERT_TRUE(cluster.Running()) << cluster.Error().toStdString();
  db::Connection cn;
  cn.Open(cluster.ConnectionString(folder->Catalogue()));
  // With fsync or synchronous_commit off, a crash may lose a commit that has returned, and the row
  // found at the end would prove nothing.
  EXPECT_EQ(cn.Scalar(QStringLiteral("SHOW fsync")).toString(), QStringLiteral("on"));
  EXPECT_EQ(cn.Scalar(QStringLiteral("SHOW synchronous_commit")).toString(), QStringLiteral("on"));
  cn.Execute(QStringLiteral("CREATE TABLE RelayProbe (ID INTEGER NOT NULL)"));
  cn.BeginTrans();
  cn.Execute(QStringLiteral("INSERT INTO RelayProbe (ID) VALUES (1)"));
  cn.CommitTrans();

  // An immediate stop skips the shutdown checkpoint, so the next start has to recover from the
  // write-ahead log.
  ASSERT_TRUE(cluster.StopImmediate()) << cluster.Error().toStdString();
  EXPECT_FALSE(cluster.Running());
  const std::optional<platform::ErrObject> away = ErrorOf([&] { cn.Execute(QStringLiteral("SELECT 1")); });
  ASSERT_TRUE(away.has_value());
  EXPECT_TRUE(db::IsConnectionLoss(*away));

  ASSERT_TRUE(cluster.Start()) << cluster.Error().toStdString();
  // The connection opened before the stop is used again and reaches the restarted server by
  // itself.
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM RelayProbe WHERE ID = 1")).toInt(), 1);
  // PostgreSQL writes this line when it starts after an unclean stop. It shows that the row came
  // through recovery and not through an orderly shutdown.
  EXPECT_TRUE(cluster.ServerLog().contains(QStringLiteral("database system was interrupted")))
      << cluster.ServerLog().right(1000).toStdString();
}

}  // namespace
