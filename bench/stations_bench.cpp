// Many stations saving at once. Each station is a process of its own with its own
// connection and station number, saving 20-line sale invoices the way the sale window's
// save does (the number proposed, then voucher, header, lines and stock in one
// transaction) for a fixed time, on a catalogue of 100k goods and 100k history lines.
// Beside it, the bare baseline: as many processes inserting one header and 20 lines
// into two plain tables and committing. Printed per backend and number of stations:
// invoices/s, the median and 99th percentile save time, and failures.
//
// Run:
//   build/bench/dovrin_stations_bench                      SQLite shared file; PostgreSQL too
//                                                          when DOVRIN_TEST_PG is set
//   DOVRIN_TEST_PG=postgres@127.0.0.1:5432/dovrin_bench build/bench/dovrin_stations_bench
//   build/bench/dovrin_stations_bench --seconds 3 --stations 1,8 --backends pg
// Options: --seconds S (each run, default 10), --stations N,N,... (default 1,4,8,16),
// --backends sqlite,pg (default both; pg needs DOVRIN_TEST_PG=user@host:port/database).
// The server must take at least 2 x the largest N connections.

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "database/Command.h"
#include "database/Connection.h"
#include "platform/ErrObject.h"
#include "support/BoxRecorder.h"
#include "support/SaleStation.h"
#include "support/TestSupport.h"

#include "BenchShop.h"

using namespace MainModule;

namespace {

constexpr int kHistoryLines = 100000;
constexpr int kLines = 20;
constexpr int kMaxStations = 16;
const char* const kConnectionVariable = "DOVRIN_BENCH_CONNECTION";

// The value of --name in the arguments, or fallback.
QString Option(const QStringList& arguments, const QString& name, const QString& fallback) {
  const qsizetype at = arguments.indexOf(QStringLiteral("--") + name);
  return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
}

// Distinct goods for each invoice of each station, spread over the catalogue: each
// station sells from its own share of it, so two stations never sell one good at once.
QStringList InvoiceBarcodes(int station, int index) {
  constexpr qint64 share = bench::kGoods / kMaxStations;
  QStringList barcodes;
  for (int n = 0; n < kLines; ++n) {
    const qint64 good = (station - 1) * share + (static_cast<qint64>(index) * kLines + n) % share;
    barcodes << bench::Barcode(1 + (good * 7919) % bench::kGoods);  // 7919 is prime to kGoods: distinct goods
  }
  return barcodes;
}

// One station: waits for the common start, then saves (or, bare, inserts plain rows)
// until the time is up. Writes "<saves> <failures> <first error>" and then each save's
// milliseconds, a line each, to the output file.
int RunStation(const QStringList& arguments) {
  testsupport::BoxRecorder boxes;
  const bool bare = Option(arguments, QStringLiteral("child"), {}) == u"bare";
  const int station = Option(arguments, QStringLiteral("station"), QStringLiteral("1")).toInt();
  const qint64 start = Option(arguments, QStringLiteral("start"), QStringLiteral("0")).toLongLong();
  const qint64 end = start + static_cast<qint64>(Option(arguments, QStringLiteral("seconds"), QStringLiteral("10")).toDouble() * 1000);
  gYearDatabase.clear();
  gConnectionString = qEnvironmentVariable(kConnectionVariable);
  gStationID = static_cast<qint16>(station);
  gUserID = 1;
  gShiftChanged = false;
  mduDate::RefreshToday();
  // Held open for the run, as the program keeps its physical connection.
  if (!OpenConnection()) return 1;
  const testsupport::CashSaleAccounts accounts = testsupport::ReadCashSaleAccounts(*gConnection);

  std::vector<double> ms;
  int failures = 0;
  QString firstError;
  const qint64 wait = start - QDateTime::currentMSecsSinceEpoch();
  if (wait > 0) QThread::msleep(static_cast<unsigned long>(wait));
  for (int i = 0; QDateTime::currentMSecsSinceEpoch() < end; ++i) {
    const QStringList barcodes = InvoiceBarcodes(station, i);
    QElapsedTimer timer;
    timer.start();
    try {
      if (bare) {
        bench::BareInsertAndCommit(*gConnection, static_cast<qint64>(station) * 10000000 + i, barcodes);
      } else {
        QVector<sale::InvoiceLine> lines;
        for (const QString& barcode : barcodes) lines.append({barcode, 1, 1000, 1000, 0, 0});
        testsupport::SaveAsSaleWindow(testsupport::CashSale(lines, static_cast<qint16>(station), accounts));
      }
      ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    } catch (const std::exception& e) {
      if (gConnection->InTransaction()) gConnection->RollbackTrans();
      if (failures++ == 0) firstError = QString::fromUtf8(e.what()).simplified();
    }
  }
  if (boxes.Count() > 0 && firstError.isEmpty()) firstError = QStringLiteral("box: ") + boxes.Prompts().first();
  CloseConnection();

  QFile out(Option(arguments, QStringLiteral("out"), {}));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  QString text = QStringLiteral("%1 %2 %3\n").arg(ms.size()).arg(failures + boxes.Count()).arg(firstError);
  for (double one : ms) text += QString::number(one, 'f', 3) + u'\n';
  out.write(text.toUtf8());
  return 0;
}

struct Run {
  double perSecond = 0;
  double medianMs = 0;
  double p99Ms = 0;
  int failures = 0;
  QString firstError;
  qint64 saves = 0;
};

// N station processes for the time given; what they did together.
Run RunStations(const testsupport::ProgramFolder& folder, int stations, bool bare, double seconds) {
  QProcessEnvironment extra;
  extra.insert(QString::fromLatin1(kConnectionVariable), folder.ConnectionString());
  // Time enough for every process to start and connect before the common start.
  const qint64 start = QDateTime::currentMSecsSinceEpoch() + 1000 + 150 * stations;
  testsupport::Children children;
  QStringList outputs;
  for (int s = 1; s <= stations; ++s) {
    outputs << folder.FilePath(QStringLiteral("station-%1.out").arg(s));
    QFile::remove(outputs.last());
    children.Start({QStringLiteral("--child"), bare ? QStringLiteral("bare") : QStringLiteral("save"),
                    QStringLiteral("--station"), QString::number(s), QStringLiteral("--start"), QString::number(start),
                    QStringLiteral("--seconds"), QString::number(seconds), QStringLiteral("--out"), outputs.last()},
                   extra);
  }
  Run run;
  const QStringList crashed = children.WaitAll(static_cast<int>(seconds * 1000) + 120000);
  run.failures = static_cast<int>(crashed.size());
  if (!crashed.isEmpty()) run.firstError = crashed.first().simplified().left(300);
  std::vector<double> ms;
  for (const QString& output : outputs) {
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty()) continue;
    const QStringList head = lines.first().split(u' ');
    run.failures += head.value(1).toInt();
    const QString error = head.mid(2).join(u' ');
    if (run.firstError.isEmpty() && !error.isEmpty()) run.firstError = error.left(300);
    for (qsizetype n = 1; n < lines.size(); ++n) ms.push_back(lines[n].toDouble());
  }
  run.saves = static_cast<qint64>(ms.size());
  run.perSecond = static_cast<double>(ms.size()) / seconds;
  run.medianMs = bench::Percentile(ms, 0.5);
  run.p99Ms = bench::Percentile(ms, 0.99);
  return run;
}

// A fresh catalogue of the backend with the goods, history, stock, stations and the
// bare baseline's tables.
std::unique_ptr<testsupport::ProgramFolder> PrepareCatalogue(bool pg) {
  qputenv("DOVRIN_TEST_BACKEND", pg ? "pg" : "sqlite");
  auto folder = std::make_unique<testsupport::ProgramFolder>();
  gYearDatabase.clear();
  gConnectionString = folder->ConnectionString();
  if (!OpenConnection()) return nullptr;
  db::Connection& cn = *gConnection;
  bench::SeedShop(cn, kHistoryLines);
  db::Command repair;
  repair.ActiveConnection = gConnection;
  repair.CommandType = db::adCmdStoredProc;
  repair.CommandText = QStringLiteral("sp_StockRepairAll");
  repair.Execute();
  while (cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Stations")).toInt() < kMaxStations)
    cn.Execute(QStringLiteral("INSERT INTO Stations (Station_Name) VALUES ('station')"));
  bench::CreateBareTables(cn);
  if (pg) cn.Execute(QStringLiteral("VACUUM ANALYZE"));
  CloseConnection();
  db::CloseAllSessions();
  return folder;
}

qint64 StoredInvoices() {
  if (!OpenConnection()) return -1;
  const qint64 count = gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = 2")).toLongLong();
  CloseConnection();
  return count;
}

int RunBench(const QStringList& arguments) {
  const double seconds = Option(arguments, QStringLiteral("seconds"), QStringLiteral("10")).toDouble();
  QList<int> counts;
  for (const QString& n : Option(arguments, QStringLiteral("stations"), QStringLiteral("1,4,8,16")).split(u','))
    if (n.toInt() > 0) counts << std::min(n.toInt(), kMaxStations);
  const QStringList backends = Option(arguments, QStringLiteral("backends"), QStringLiteral("sqlite,pg")).split(u',');
  int status = 0;
  for (const bool pg : {false, true}) {
    if (!backends.contains(pg ? QStringLiteral("pg") : QStringLiteral("sqlite"))) continue;
    const char* name = pg ? "PostgreSQL" : "SQLite shared file";
    if (pg && qEnvironmentVariableIsEmpty("DOVRIN_TEST_PG")) {
      std::printf("%s: DOVRIN_TEST_PG names no server, skipped\n", name);
      continue;
    }
    std::printf("%s, %d goods, %d history lines, %.0f s per run, %d lines per invoice\n", name, bench::kGoods,
                kHistoryLines, seconds, kLines);
    std::fflush(stdout);
    auto folder = PrepareCatalogue(pg);
    if (!folder) {
      std::printf("  cannot open the catalogue\n");
      status = 1;
      continue;
    }
    if (pg) {
      // The figures depend on how durable the server's commits are.
      db::Connection probe;
      probe.Open(gConnectionString);
      const auto setting = [&](const char* name) {
        return probe.Scalar(QStringLiteral("SELECT current_setting(?)"), {QString::fromLatin1(name)}).toString().toStdString();
      };
      std::printf("  server: fsync %s, synchronous_commit %s\n", setting("fsync").c_str(),
                  setting("synchronous_commit").c_str());
      probe.Close();
      db::CloseAllSessions();
    }
    std::printf("  %8s | %10s %9s %9s %8s | %10s %9s %9s %8s\n", "stations", "invoices/s", "median ms", "p99 ms",
                "failures", "bare /s", "median ms", "p99 ms", "failures");
    double single = 0;
    for (const int n : counts) {
      const qint64 before = StoredInvoices();
      const Run save = RunStations(*folder, n, false, seconds);
      const qint64 stored = StoredInvoices() - before;
      const Run bare = RunStations(*folder, n, true, seconds);
      if (n == 1) single = save.perSecond;
      std::printf("  %8d | %10.1f %9.2f %9.2f %8d | %10.1f %9.2f %9.2f %8d", n, save.perSecond, save.medianMs,
                  save.p99Ms, save.failures, bare.perSecond, bare.medianMs, bare.p99Ms, bare.failures);
      if (single > 0 && n > 1) std::printf("   x%.2f of one station", save.perSecond / single);
      std::printf("\n");
      if (stored != save.saves)
        std::printf("    %lld invoices stored, %lld saves reported\n", static_cast<long long>(stored),
                    static_cast<long long>(save.saves));
      for (const Run* run : {&save, &bare})
        if (!run->firstError.isEmpty())
          std::printf("    %s, first failure: %s\n", run == &save ? "save" : "bare", run->firstError.toUtf8().constData());
      std::fflush(stdout);
      if (save.failures + bare.failures > 0 || stored != save.saves) status = 1;
    }
    bench::DropCatalogue(pg, *folder);
    db::CloseAllSessions();
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dovrin"));
  const QStringList arguments = QApplication::arguments();
  const int status = arguments.contains(QStringLiteral("--child")) ? RunStation(arguments) : RunBench(arguments);
  db::CloseAllSessions();
  return status;
}
