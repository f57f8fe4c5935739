// Shared connection open/close, and sp_StockRepair after one saved document on
// catalogues of growing history and of 100k goods (DOVRIN_BENCH_GOODS, see
// BenchGoods.h). PostgreSQL runs too when DOVRIN_TEST_PG names a server
// (user@host:port/database).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <tuple>

#include "BenchGoods.h"

#include "core/MainModule.h"
#include "database/Command.h"
#include "database/Connection.h"
#include "database/procedures/StockRepair.h"

namespace {

// Made on first use and shared by the SQLite catalogues; being static, it is deleted with its
// contents at process exit.
QTemporaryDir& DataFolder() {
  static QTemporaryDir dir;
  return dir;
}

// The server text is split at the first @: user@host:port/database gives User ID user and Data
// Source host:port/database. Without an @ the whole text is the address and the user stays
// postgres.
QString ConnectionString(bool pg, const QString& catalogue) {
  if (!pg)
    return QStringLiteral("Provider=QSQLITE;Data Source=%1;Initial Catalog=%2;").arg(DataFolder().path(), catalogue);
  QString address = qEnvironmentVariable("DOVRIN_TEST_PG");
  QString user = QStringLiteral("postgres");
  if (const qsizetype at = address.indexOf(u'@'); at >= 0) {
    user = address.left(at);
    address = address.mid(at + 1);
  }
  return QStringLiteral("Provider=QPSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;").arg(address, catalogue, user);
}

// The process id keeps simultaneous runs apart on one server. main rebuilds these names to drop
// the schemas.
QString CatalogueName(int lines, int64_t goods) {
  return QStringLiteral("bench_%1_%2_%3").arg(lines).arg(goods).arg(QCoreApplication::applicationPid());
}

// A catalogue of `goods` goods and `lines` invoice lines in 20-line documents, stock repaired.
QString Seeded(bool pg, int lines, int64_t goods) {
  // Google Benchmark may call a benchmark function several times while it settles the iteration
  // count, so a seeded catalogue is kept for reuse. The entry is written last, so a seed that
  // throws is not remembered.
  static std::map<std::tuple<bool, int, int64_t>, QString> done;
  auto it = done.find({pg, lines, goods});
  if (it != done.end()) return it->second;
  const QString catalogue = CatalogueName(lines, goods);
  const QString cs = ConnectionString(pg, catalogue);
  db::Connection cn;
  cn.Open(cs);
  cn.BeginTrans();
  const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
  cn.Execute(numbers.arg(goods) +
             QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) SELECT CAST(6260000000000 + i AS VARCHAR(20)), "
                            "'good ' || CAST(i AS VARCHAR(20)), 1000 FROM n"));
  // Must agree with the 20 in the line insert: 100000 lines make documents 1 to 5000, and the last
  // line gets 1 + 99999 / 20 = 5000.
  const int docs = lines / 20;
  cn.Execute(numbers.arg(docs) +
             QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate) "
                            "SELECT i, CAST(i AS VARCHAR(20)), 1 + (i % 4), '1405/01/01' FROM n"));
  cn.Execute(numbers.arg(lines) +
             QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee, Fee, Price) "
                            "SELECT 1 + ((i - 1) / 20), CAST(6260000000000 + 1 + ((CAST(i AS BIGINT) * 7919) % %1) AS VARCHAR(20)), "
                            "1 + (i % 3), 1000, 1000, 1000 FROM n")
                 .arg(goods));
  db::procedures::RepairAllStock(cn);
  cn.CommitTrans();
  // VACUUM cannot run inside a transaction block, so it has to follow the commit.
  if (pg) cn.Execute(QStringLiteral("VACUUM ANALYZE"));
  cn.Close();
  done[{pg, lines, goods}] = cs;
  return cs;
}

bool HavePg() { return !qEnvironmentVariableIsEmpty("DOVRIN_TEST_PG"); }

void BM_OpenCloseSharedConnection(benchmark::State& state) {
  const bool pg = state.range(0) == 1;
  if (pg && !HavePg()) {
    state.SkipWithError("DOVRIN_TEST_PG not set");
    return;
  }
  MainModule::gConnectionString = Seeded(pg, 20, BenchGoodsCounts().front());
  // This first open checks the catalogue and stays outside the timed loop.
  if (!MainModule::OpenConnection()) {
    state.SkipWithError("cannot open the catalogue");
    return;
  }
  MainModule::CloseConnection();
  for (auto _ : state) {
    MainModule::OpenConnection();
    MainModule::CloseConnection();
  }
}

void BM_StockRepairAfterOneDocument(benchmark::State& state) {
  const bool pg = state.range(0) == 1;
  const int lines = static_cast<int>(state.range(1));
  const int64_t goods = state.range(2);
  if (pg && !HavePg()) {
    state.SkipWithError("DOVRIN_TEST_PG not set");
    return;
  }
  auto cn = std::make_shared<db::Connection>();
  cn->Open(Seeded(pg, lines, goods));
  db::Command repair;
  repair.ActiveConnection = cn;
  repair.CommandType = db::adCmdStoredProc;
  repair.CommandText = QStringLiteral("sp_StockRepair");
  // Starts far above the seeded codes, which end at 50000 for 1000000 lines, so new documents do
  // not collide with them.
  qint64 code = 10000000;
  for (auto _ : state) {
    // The rollback at the end of each pass gives the next one the same catalogue. The repair runs
    // on this same connection and so sees the uncommitted rows.
    cn->BeginTrans();
    ++code;
    cn->Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType) VALUES (?, ?, 2)"), {code, QString::number(code)});
    // With 100000 goods, code 10000001 takes goods 32, 5031, 10030 and so on. The largest step, 19
    // * 4999 = 94981, stays below 100000, so the 20 goods are distinct; a smaller count may repeat
    // some.
    for (int l = 0; l < 20; ++l)
      cn->Execute(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty) VALUES (?, ?, 1)"),
                  {code, QString::number(6260000000000LL + 1 + (code * 31 + l * 4999) % goods)});
    QElapsedTimer timer;
    timer.start();
    repair.Execute();
    // With UseManualTime this value, in seconds, is the reported time, so the inserts and the
    // rollback stay out of it.
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    cn->RollbackTrans();
  }
}

}  // namespace

BENCHMARK(BM_OpenCloseSharedConnection)->Arg(0)->Arg(1);
// The goods counts are read during static initialisation, before main. One count gives 2 * 2 * 1 =
// 4 cases.
BENCHMARK(BM_StockRepairAfterOneDocument)
    ->ArgsProduct({{0, 1}, {100000, 1000000}, BenchGoodsCounts()})
    ->ArgNames({"pg", "lines", "goods"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (HavePg()) {
    db::Connection cn;
    for (const int64_t goods : BenchGoodsCounts()) {
      // These must cover the line counts given to Seeded: 20 for opening and closing, the other
      // two for the repair.
      for (int lines : {20, 100000, 1000000}) {
        // A filtered run may not have seeded every name, so a failure moves on to the next.
        try {
          cn.Open(ConnectionString(true, CatalogueName(lines, goods)));
          cn.Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(cn.Catalogue()));
          cn.Close();
        } catch (...) {
        }
      }
    }
  }
  // Comes before the static data folder is deleted at exit, while the SQLite files still exist.
  db::CloseAllSessions();
  return 0;
}
