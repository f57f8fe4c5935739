// Stations taking "largest + 1" numbers at once never get the same number.

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

#include "core/MainModule.h"
#include "database/Connection.h"
#include "database/Numbering.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

namespace {

using Numbering = testsupport::DatabaseTest;

// Each station runs on its own thread with its own connection. It takes a Code and a DocNo,
// inserts the row that uses them and commits, 25 times over. The main thread then compares the
// numbers handed out with the rows stored.
TEST_F(Numbering, ConcurrentStationsNeverShareANumber) {
  // The totals checked below follow from this: 8 * 25 = 200 rows on Postgres, 2 * 25 = 50
  // otherwise.
  const int stations = testsupport::UsePostgres() ? 8 : 2;
  const int perStation = 25;
  const QString connectionString = MainModule::gConnectionString;
  // Sized before any thread starts, so each thread appends only to its own element and no lock is
  // needed.
  std::vector<std::vector<qint64>> taken(stations);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int s = 0; s < stations; ++s) {
    threads.emplace_back([&, s] {
      try {
        db::Connection cn;
        cn.Open(connectionString);
        for (int i = 0; i < perStation; ++i) {
          cn.BeginTrans();
          const qint64 code = db::TakeNextNumber(cn, QStringLiteral("Whs_QTYDocH"), QStringLiteral("Code"));
          // DocNo is bound as text in the insert, so the cast makes the comparison numeric. In
          // text order "9" sorts above "10", and the series would stop advancing at 10.
          const qint64 docNo = db::TakeNextNumber(cn, QStringLiteral("Whs_QTYDocH"), QStringLiteral("CAST(DocNo AS INTEGER)"),
                                                  QStringLiteral("TransType = ?"), {2});
          // Gives other stations a chance to run between taking the numbers and inserting the row,
          // the moment when two of them could see the same largest value.
          QThread::yieldCurrentThread();
          cn.Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, UserID) VALUES (?, ?, 2, ?)"),
                     {code, QString::number(docNo), s});
          cn.CommitTrans();
          // Reached only after the commit, so a code from a failed transaction is not counted as
          // taken.
          taken[s].push_back(code);
        }
        cn.Close();
      } catch (const platform::RuntimeError& e) {
        // An exception leaving a thread function would end the whole process, so it is counted
        // here and the main thread asserts on the total after joining.
        ++failures;
        ADD_FAILURE() << e.what();
      }
      db::CloseAllSessions();
    });
  }
  for (auto& t : threads) t.join();
  ASSERT_EQ(failures.load(), 0);

  std::set<qint64> all;
  for (const auto& list : taken) all.insert(list.begin(), list.end());
  // The set drops duplicates: with 200 codes taken, one repeat would leave 199.
  EXPECT_EQ(all.size(), static_cast<size_t>(stations * perStation)) << "a number was taken twice";

  ASSERT_TRUE(MainModule::OpenConnection());
  auto& cn = *MainModule::gConnection;
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH")).toInt(), stations * perStation)
      << "a save was lost";
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(DISTINCT DocNo) FROM Whs_QTYDocH")).toInt(), stations * perStation);
  // Together with the row count this shows there are no gaps: 200 different codes with a maximum
  // of 200 must be 1 to 200.
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT MAX(Code) FROM Whs_QTYDocH")).toLongLong(), stations * perStation);
  MainModule::CloseConnection();
}

TEST_F(Numbering, SeriesStartAtOneAndNeedATransaction) {
  ASSERT_TRUE(MainModule::OpenConnection());
  auto& cn = *MainModule::gConnection;
  EXPECT_THROW(db::TakeNextNumber(cn, QStringLiteral("Types"), QStringLiteral("Counter")), platform::RuntimeError);
  cn.BeginTrans();
  EXPECT_EQ(db::TakeNextNumber(cn, QStringLiteral("Types"), QStringLiteral("Counter")), 1);
  cn.Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name) VALUES (41, 10, 'x')"));
  // The row inserted just above is not committed yet but already counts, so the next number is 41
  // + 1 = 42.
  EXPECT_EQ(db::TakeNextNumber(cn, QStringLiteral("Types"), QStringLiteral("Counter")), 42);
  // The condition limits which rows are looked at. No row has TypeNo 11, so that series starts at
  // 1 although 41 exists under TypeNo 10.
  EXPECT_EQ(db::TakeNextNumber(cn, QStringLiteral("Types"), QStringLiteral("Counter"), QStringLiteral("TypeNo = ?"), {11}), 1);
  cn.RollbackTrans();
  MainModule::CloseConnection();
}


// A deleted document's code is never given again: an edit window still holding the
// deleted document must find it gone, not write into the next one.
TEST_F(Numbering, DocumentCodesOfDeletedHeadersAreNotTakenAgain) {
  ASSERT_TRUE(MainModule::OpenConnection());
  auto& cn = *MainModule::gConnection;
  for (const QString& table : {QStringLiteral("Whs_QTYDocH"), QStringLiteral("Whs_QTYDocHInternal")}) {
    SCOPED_TRACE(table.toStdString());
    const auto take = [&] {
      cn.BeginTrans();
      const qint64 code = db::TakeNextDocumentCode(cn, table);
      cn.Execute(QStringLiteral("INSERT INTO %1 (Code, DocNo, TransType, UserID) VALUES (?, ?, 1, 1)").arg(table),
                 {code, QString::number(code)});
      cn.CommitTrans();
      return code;
    };
    const qint64 first = take();
    const qint64 second = take();
    EXPECT_EQ(second, first + 1);
    // Leaves first as the largest code in the table, so a plain largest + 1 would return second
    // again. With codes 1 and 2, deleting 2 must still lead to 3.
    cn.Execute(QStringLiteral("DELETE FROM %1 WHERE Code = ?").arg(table), {second});
    EXPECT_EQ(take(), second + 1) << "the deleted newest code was given again";
    // A deleted code below the newest changes nothing.
    cn.Execute(QStringLiteral("DELETE FROM %1 WHERE Code = ?").arg(table), {first});
    EXPECT_EQ(take(), second + 2);
  }
  MainModule::CloseConnection();
}

}  // namespace
