// A new good's Stock row and a writer that holds the Stock lock while it creates the
// barcode's row from the history (as a document's stock step or a recomputation does):
// the good's save waits for it and finds the row, so the barcode keeps one Stock row,
// the other writer's.

#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include "core/GoodRows.h"
#include "core/MainModule.h"
#include "database/Connection.h"
#include "database/WriteLocks.h"
#include "goods/GoodRecords.h"
#include "platform/ErrObject.h"
#include "sale/GoodDefinition.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

using NewGoodStockRow = testsupport::DatabaseTest;

// How long the writer keeps its transaction open after signalling. The save is asked to take at
// least half of it, 200 ms, because part of the hold may pass before the main thread wakes and
// starts its clock.
constexpr int kHeldMs = 400;

TEST_F(NewGoodStockRow, WaitsForTheWriterHoldingTheStockLock) {
  const struct {
    const char* writer;
    const char* barcode;
    std::function<void(db::Connection&, const QString&)> save;
  } writers[] = {
      {"goods window", "7701",
       [](db::Connection& cn, const QString& barcode) {
         goods::GoodWrite write;
         write.barcode = barcode;
         write.fields.Add(QStringLiteral("Name"), QStringLiteral("Tea"));
         write.fields.Add(QStringLiteral("Cost"), 100);
         write.cost = 100;
         ASSERT_EQ(goods::WriteGood(cn, write).outcome, goods::GoodWritten::Saved);
       }},
      {"sale's quick good", "7702",
       [](db::Connection& cn, const QString& barcode) {
         sale::DefineGood(cn, barcode, QString(), QStringLiteral("Tea"), 100);
       }},
  };
  // A local copy, so the station thread does not read the global while the main thread is opening
  // its connection.
  const QString connectionString = gConnectionString;
  for (const auto& w : writers) {
    SCOPED_TRACE(w.writer);
    const QString barcode = QString::fromLatin1(w.barcode);
    // Fulfilled once the lock is held and the row inserted. Without this signal the save could run
    // first and find nothing to wait for.
    std::promise<void> holding;
    std::thread station([&] {
      try {
        db::Connection other;
        other.Open(connectionString);
        other.BeginTrans();
        db::TakeLock(other, QStringLiteral("Stock"));
        // Uncommitted until the hold is over. The stock of 5 marks the row as the writer's in the
        // last check.
        other.Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES (?, 5, 0, 5)"), {barcode});
        holding.set_value();
        QThread::msleep(kHeldMs);
        other.CommitTrans();
        other.Close();
      } catch (const platform::RuntimeError& e) {
        ADD_FAILURE() << e.what();
        holding.set_value();
      }
      db::CloseAllSessions();
    });
    holding.get_future().wait();

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(OpenConnection());
    // A save that throws is recorded as a failure and control still goes on to the join;
    // destroying a joinable std::thread ends the process.
    try {
      w.save(*gConnection, barcode);
    } catch (const platform::RuntimeError& e) {
      ADD_FAILURE() << "the save raised " << e.what();
    }
    const qint64 waited = clock.elapsed();
    // The station has committed and finished before the rows are counted, and its lambda holds
    // references to locals of this round.
    station.join();

    EXPECT_GE(waited, kHeldMs / 2) << "the save did not wait for the Stock lock";
    EXPECT_TRUE(GoodRows::Exists(*gConnection, barcode));
    EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE Barcode = ?"), {barcode}).toLongLong(), 1)
        << "a second Stock row for the new good";
    // A count of one does not tell whose row it is; the sum of 5 shows that the writer's figures
    // were kept.
    EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT SUM(Stock) FROM Stock WHERE Barcode = ?"), {barcode}).toDouble(), 5);
    CloseConnection();
  }
}

}  // namespace
