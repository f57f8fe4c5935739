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

TEST_F(Numbering, ConcurrentStationsNeverShareANumber) {
  const int stations = testsupport::UsePostgres() ? 8 : 2;
  const int perStation = 25;
  const QString connectionString = MainModule::gConnectionString;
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
          const qint64 docNo = db::TakeNextNumber(cn, QStringLiteral("Whs_QTYDocH"), QStringLiteral("CAST(DocNo AS INTEGER)"),
                                                  QStringLiteral("TransType = ?"), {2});
          QThread::yieldCurrentThread();
          cn.Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, UserID) VALUES (?, ?, 2, ?)"),
                     {code, QString::number(docNo), s});
          cn.CommitTrans();
          taken[s].push_back(code);
        }
        cn.Close();
      } catch (const platform::RuntimeError& e) {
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
  EXPECT_EQ(all.size(), static_cast<size_t>(stations * perStation)) << "a number was taken twice";

  ASSERT_TRUE(MainModule::OpenConnection());
  auto& cn = *MainModule::gConnection;
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH")).toInt(), stations * perStation)
      << "a save was lost";
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(DISTINCT DocNo) FROM Whs_QTYDocH")).toInt(), stations * perStation);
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
  EXPECT_EQ(db::TakeNextNumber(cn, QStringLiteral("Types"), QStringLiteral("Counter")), 42);
  EXPECT_EQ(db::TakeNextNumber(cn, QStringLiteral("Types"), QStringLiteral("Counter"), QStringLiteral("TypeNo = ?"), {11}), 1);
  cn.RollbackTrans();
  MainModule::CloseConnection();
}

}  // namespace
