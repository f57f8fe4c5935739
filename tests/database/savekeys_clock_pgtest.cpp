// Save keys are dated and purged by the server's clock: a station whose own clock is a
// month off neither purges the other stations' fresh keys nor writes keys that look old.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

#include <QDateTime>
#include <atomic>

#include "core/MainModule.h"
#include "database/Connection.h"
#include "database/SaveKey.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The station's clock as the process reads it, moved by this many seconds.
std::atomic<long> gStationSkew{0};

}  // namespace

// The wall clock of this process, skewed while a test asks for it (the monotonic clocks
// are left alone); the server's clock is not.
extern "C" int clock_gettime(clockid_t clock, struct timespec* when) noexcept {
  using Real = int (*)(clockid_t, struct timespec*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_gettime"));
  const int rc = real(clock, when);
  if (rc == 0 && clock == CLOCK_REALTIME) when->tv_sec += gStationSkew.load();
  return rc;
}

extern "C" int gettimeofday(struct timeval* when, void* zone) noexcept {
  using Real = int (*)(struct timeval*, void*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "gettimeofday"));
  const int rc = real(when, zone);
  if (rc == 0) when->tv_sec += gStationSkew.load();
  return rc;
}

extern "C" time_t time(time_t* out) noexcept {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  if (out) *out = now.tv_sec;
  return now.tv_sec;
}

namespace {

constexpr long kDay = 24 * 3600;

class StationClock {
 public:
  explicit StationClock(long skew) { gStationSkew = skew; }
  ~StationClock() { gStationSkew = 0; }
  StationClock(const StationClock&) = delete;
  StationClock& operator=(const StationClock&) = delete;
};

class SaveKeyClockTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(OpenConnection());
  }
  void TearDown() override {
    CloseConnection();
    DatabaseTest::TearDown();
  }
  static bool Kept(const QString& key) {
    return gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM SaveKeys WHERE SaveKey = ?"), {key}).toInt() == 1;
  }
};

TEST_F(SaveKeyClockTest, AStationClockAMonthOffNeitherPurgesFreshKeysNorWritesOldOnes) {
  {
    const qint64 real = QDateTime::currentSecsSinceEpoch();
    StationClock ahead(31 * kDay);
    ASSERT_NEAR(static_cast<double>(QDateTime::currentSecsSinceEpoch() - real), 31.0 * kDay, 60)
        << "the station's clock is moved";
  }
  struct Case {
    const char* what;
    long writer;  // the skew of the station that saves
    long purger;  // the skew of the station that purges
  };
  const Case cases[] = {
      {"the saving station a month ahead", 31 * kDay, 0},
      {"the saving station a month behind", -31 * kDay, 0},
      {"the purging station a month ahead", 0, 31 * kDay},
      {"the purging station a month behind", 0, -31 * kDay},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString fresh = QStringLiteral("fresh%1").arg(++n);
    const QString old = QStringLiteral("old%1").arg(n);
    {
      StationClock clock(c.writer);
      gConnection->BeginTrans();
      db::detail::WriteSaveKey(*gConnection, fresh, QString());
      gConnection->CommitTrans();
    }
    // A key saved 31 days ago by the server's clock.
    gConnection->Execute(QStringLiteral("INSERT INTO SaveKeys (SaveKey, SavedAt, Ref) "
                                        "VALUES (?, CAST(EXTRACT(EPOCH FROM now()) AS BIGINT) - ?, '')"),
                         {old, static_cast<qint64>(31 * kDay)});
    {
      StationClock clock(c.purger);
      db::PurgeSaveKeys(*gConnection);
    }
    EXPECT_TRUE(Kept(fresh)) << "a key saved now is kept";
    EXPECT_FALSE(Kept(old)) << "a key older than the days kept is purged";
  }
}

}  // namespace
