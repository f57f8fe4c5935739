// Save keys: a save's key is stored with its work, a held key is looked up before the
// work is written again, and a cut transaction still running on the server is ended
// before the look-up.

#include <gtest/gtest.h>

#include <QDateTime>
#include <atomic>
#include <future>
#include <optional>
#include <thread>

#include "core/MainModule.h"
#include "database/Connection.h"
#include "database/SaveKey.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

class SaveKeyTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(OpenConnection());
  }
  void TearDown() override {
    CloseConnection();
    DatabaseTest::TearDown();
  }
  // On the open connection, inside the write when a body counts.
  static qint64 Count(const QString& from) { return DatabaseTest::Count(*gConnection, from); }
  // A write of one user row whose result is the row count the body saw.
  static qint64 AddUser(int& runs) {
    ++runs;
    const QString name = QStringLiteral("k%1").arg(Count(QStringLiteral("Users")));
    gConnection->Execute(QStringLiteral("INSERT INTO Users (Name, UserName, Password) VALUES (?, ?, 'x')"), {name, name});
    return Count(QStringLiteral("Users"));
  }
};

TEST_F(SaveKeyTest, AKeyIsStoredWithItsWorkAndARefusalStoresNone) {
  db::SaveKey key;
  int runs = 0;
  const QString first = key.Value();
  EXPECT_EQ(first.size(), 32);
  const qint64 seen = db::RunWrite(*gConnection, key, [&] { return AddUser(runs); });
  EXPECT_EQ(Count(QStringLiteral("SaveKeys")), 1);
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT Ref FROM SaveKeys WHERE SaveKey = ?"), {first}).toString(),
            QString::number(seen));
  EXPECT_FALSE(key.Pending());
  EXPECT_NE(key.Value(), first) << "a settled save's next save has a new key";

  // Refused by keep: rolled back, no key.
  const QString refused = key.Value();
  db::RunWrite(*gConnection, key, [&] { return AddUser(runs); }, [](qint64) { return false; });
  EXPECT_EQ(Count(QStringLiteral("SaveKeys")), 1);
  EXPECT_EQ(Count(QStringLiteral("Users")), seen);
  EXPECT_NE(key.Value(), refused);

  // A failing body: rolled back, no key, a new key next time.
  const QString failed = key.Value();
  EXPECT_THROW(db::RunWrite(*gConnection, key,
                            [&]() -> qint64 {
                              AddUser(runs);
                              throw platform::RuntimeError(5, QStringLiteral("refused"), QStringLiteral("test"));
                            }),
               platform::RuntimeError);
  EXPECT_EQ(Count(QStringLiteral("SaveKeys")), 1);
  EXPECT_NE(key.Value(), failed);

  // Master records keep no key.
  db::RunWrite(*gConnection, [&] { return AddUser(runs); });
  EXPECT_EQ(Count(QStringLiteral("SaveKeys")), 1);
}

TEST_F(SaveKeyTest, AHeldKeyIsLookedUpBeforeTheWorkIsWrittenAgain) {
  int runs = 0;
  db::SaveKey key;
  const QString stored = key.Value();
  const qint64 seen = db::RunWrite(*gConnection, key, [&] { return AddUser(runs); });
  ASSERT_EQ(runs, 1);

  // Its COMMIT's answer lost: held, then saved again.
  key.Hold(stored);
  EXPECT_TRUE(key.Pending());
  EXPECT_EQ(db::RunWrite(*gConnection, key, [&] { return AddUser(runs); }), seen) << "the stored result is read back";
  EXPECT_EQ(runs, 1) << "nothing written again";
  EXPECT_EQ(Count(QStringLiteral("Users")), seen);
  EXPECT_FALSE(key.Pending());

  // Held but never stored: written now, once.
  key.Hold(QStringLiteral("0123456789abcdef0123456789abcdef"));
  EXPECT_EQ(db::RunWrite(*gConnection, key, [&] { return AddUser(runs); }), seen + 1);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Count(QStringLiteral("SaveKeys")), 2);
}

// A held key answers only for the document it was held for: another document settles
// the held question first and never takes its result.
TEST_F(SaveKeyTest, AHeldKeyAnswersOnlyForItsOwnDocument) {
  enum class Then { ReadBack, Written, OtherStored, Unknown };
  const qint64 longAgo = QDateTime::currentSecsSinceEpoch() - (db::kSaveKeyDays + 1) * 24 * 3600;
  struct Case {
    const char* name;
    bool heldStored;
    bool sameDocument;
    bool heldLongAgo;
    Then then;
  } cases[] = {
      {"stored, the same document", true, true, false, Then::ReadBack},
      {"stored, another document", true, false, false, Then::OtherStored},
      {"not stored, the same document", false, true, false, Then::Written},
      {"not stored, another document", false, false, false, Then::Written},
      {"held long ago and stored, the same document", true, true, true, Then::ReadBack},
      {"held long ago and stored, another document", true, false, true, Then::OtherStored},
      {"held long ago, not found, the same document", false, true, true, Then::Unknown},
      {"held long ago, not found, another document", false, false, true, Then::Unknown},
  };
  const QString documentX = db::Fingerprint("x").Result();
  const QString documentY = (db::Fingerprint("x") << QStringLiteral("one line more")).Result();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int runs = 0;
    db::SaveKey key;
    key.For(documentX);
    QString held = key.Value();
    qint64 seen = 0;
    if (c.heldStored) {
      seen = db::RunWrite(*gConnection, key, [&] { return AddUser(runs); });
    } else {
      held = QStringLiteral("%1").arg(QDateTime::currentMSecsSinceEpoch(), 32, 16, QLatin1Char('0'));
    }
    key.Adopt(held, {}, documentX, c.heldLongAgo ? longAgo : QDateTime::currentSecsSinceEpoch());
    key.For(c.sameDocument ? documentX : documentY);
    EXPECT_EQ(key.HoldsOther(), !c.sameDocument);
    const qint64 users = Count(QStringLiteral("Users"));
    const int runsBefore = runs;
    std::optional<platform::ErrObject> raised;
    qint64 result = 0;
    try {
      result = db::RunWrite(*gConnection, key, [&] { return AddUser(runs); });
    } catch (const platform::RuntimeError& e) {
      raised = e.Err();
    }
    EXPECT_FALSE(key.Pending()) << "the held question is settled";
    switch (c.then) {
      case Then::ReadBack:
        EXPECT_FALSE(raised);
        EXPECT_EQ(result, seen) << "the stored result is read back";
        EXPECT_EQ(runs, runsBefore) << "nothing written again";
        break;
      case Then::Written:
        EXPECT_FALSE(raised);
        EXPECT_EQ(runs, runsBefore + 1);
        EXPECT_EQ(Count(QStringLiteral("Users")), users + 1);
        break;
      case Then::OtherStored:
        ASSERT_TRUE(raised);
        EXPECT_TRUE(db::HeldOtherStored(*raised));
        EXPECT_EQ(raised->Description, QString::number(seen)) << "the held save's Ref, for the clerk";
        EXPECT_EQ(runs, runsBefore) << "the other document is not written in its place";
        EXPECT_NE(key.Value(), held) << "the other document has a key of its own";
        EXPECT_EQ(db::RunWrite(*gConnection, key, [&] { return AddUser(runs); }), users + 1) << "then saved";
        break;
      case Then::Unknown:
        ASSERT_TRUE(raised);
        EXPECT_TRUE(db::HeldUnknown(*raised)) << "never taken for not stored";
        EXPECT_EQ(runs, runsBefore);
        EXPECT_EQ(Count(QStringLiteral("Users")), users);
        break;
    }
  }
}

// The step after the commit runs on stored work only; a connection lost in it leaves
// the work stored and the key held, and the next save reads the result back and runs
// the step again.
TEST_F(SaveKeyTest, TheStepAfterTheCommitRunsOnStoredWorkAndALossInItHoldsTheKey) {
  struct Case {
    const char* name;
    bool kept;
    int number;
    const char* source;
    bool (*raisedAs)(const platform::ErrObject&);  // none: raised as the step raised it
  } cases[] = {
      {"connection lost, a kept key", true, platform::errnum::kConnectionFailed, "Connection", db::CommitUnsettled},
      {"connection lost, a key of one save", false, platform::errnum::kConnectionFailed, "Connection",
       db::CommitUnknown},
      {"another failure", true, 5, "test", nullptr},
  };
  const auto always = [](qint64) { return true; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gConnection->Execute(QStringLiteral("DELETE FROM Users"));
    int runs = 0;
    int steps = 0;
    bool stepFails = true;
    const auto step = [&](qint64& seen) {
      ++steps;
      if (stepFails)
        throw platform::RuntimeError(c.number, QStringLiteral("after"), QString::fromLatin1(c.source));
      seen += 100;
    };
    db::SaveKey key(c.kept);
    const QString value = key.Value();
    try {
      db::RunWrite(*gConnection, key, [&] { return AddUser(runs); }, always, step);
      ADD_FAILURE() << "the step's failure is raised";
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.Err().Number, c.number);
      if (c.raisedAs)
        EXPECT_TRUE(c.raisedAs(e.Err())) << e.Err().Source.toStdString();
      else
        EXPECT_EQ(e.Err().Source, QString::fromLatin1(c.source));
    }
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(Count(QStringLiteral("Users")), 1) << "the work stays stored";
    EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM SaveKeys WHERE SaveKey = ?"), {value}).toInt(), 1);
    if (!c.raisedAs) {
      EXPECT_FALSE(key.Pending()) << "stored and known: nothing to hold";
      continue;
    }
    ASSERT_TRUE(key.Pending());
    EXPECT_EQ(key.Current(), value) << "held on the stored save's key";
    stepFails = false;
    EXPECT_EQ(db::RunWrite(*gConnection, key, [&] { return AddUser(runs); }, always, step), 101)
        << "the stored result read back, the step run on it";
    EXPECT_EQ(runs, 1) << "nothing written again";
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(key.Pending());
  }

  // Refused by keep: rolled back, no step.
  int runs = 0;
  int steps = 0;
  db::SaveKey key;
  db::RunWrite(*gConnection, key, [&] { return AddUser(runs); }, [](qint64) { return false; },
               [&](qint64&) { ++steps; });
  EXPECT_EQ(steps, 0);

  // Inside a caller's transaction: the step runs after the savepoint, and a loss in it
  // is the caller's (no key held, raised as it came).
  gConnection->BeginTrans();
  try {
    db::RunWrite(*gConnection, key, [&] { return AddUser(runs); }, always, [&](qint64&) {
      ++steps;
      throw platform::RuntimeError(platform::errnum::kConnectionFailed, QStringLiteral("after"),
                                   QStringLiteral("Connection"));
    });
    ADD_FAILURE() << "the step's failure is raised";
  } catch (const platform::RuntimeError& e) {
    EXPECT_FALSE(db::CommitUnsettled(e.Err()));
    EXPECT_TRUE(db::IsConnectionLoss(e.Err()));
  }
  gConnection->RollbackTrans();
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(key.Pending());
}

TEST_F(SaveKeyTest, OldKeysArePurgedAndRecentOnesKept) {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const qint64 day = 24 * 3600;
  for (const auto& [key, age] : {std::pair{"old", 31 * day}, std::pair{"edge", 29 * day}, std::pair{"new", 0LL}})
    gConnection->Execute(QStringLiteral("INSERT INTO SaveKeys (SaveKey, SavedAt, Ref) VALUES (?, ?, '')"),
                         {QString::fromLatin1(key), now - age});
  db::PurgeSaveKeys(*gConnection);
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM SaveKeys WHERE SaveKey = 'old'")).toInt(), 0);
  EXPECT_EQ(Count(QStringLiteral("SaveKeys")), 2);
}

// A cut session whose transaction still runs on the server (here: idle inside it, its
// key written) is ended before its key is looked up, so the look-up's answer is final.
TEST_F(SaveKeyTest, TheCutSessionIsEndedBeforeItsKeyIsLookedUp) {
  if (!testsupport::UsePostgres()) GTEST_SKIP() << "a server process only on PostgreSQL";
  db::SaveKey key;
  const QString value = key.Value();
  std::promise<db::ServerProcessKey> started;
  std::atomic<bool> done{false};
  std::atomic<bool> lost{false};
  const QString connectionString = gConnectionString;
  std::thread other([&] {
    db::Connection cn;
    cn.Open(connectionString);
    cn.BeginTrans();
    db::detail::WriteSaveKey(cn, value, QStringLiteral("99"));
    started.set_value(cn.ServerProcess());
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    try {
      cn.CommitTrans();
    } catch (const platform::RuntimeError& e) {
      lost = db::IsConnectionLoss(e.Err());
    }
    cn.Close();
    db::CloseAllSessions();
  });
  const db::ServerProcessKey process = started.get_future().get();
  ASSERT_NE(process.id, 0);
  key.Hold(value, process);
  int runs = 0;
  // The other session holds the key's row: a look-up without ending it would wait or
  // miss it; ended, its work is rolled back and this save writes once.
  const qint64 seen = db::RunWrite(*gConnection, key, [&] { return AddUser(runs); });
  done = true;
  other.join();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(lost) << "the cut session was ended";
  EXPECT_EQ(Count(QStringLiteral("Users")), seen);
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM SaveKeys WHERE Ref = '99'")).toInt(), 0);
  EXPECT_EQ(Count(QStringLiteral("SaveKeys")), 1);
}

}  // namespace
