// A scanned barcode to an invoice line on a catalogue of 100k goods (DOVRIN_BENCH_GOODS,
// see BenchGoods.h): the real sale
// window, offscreen, the code written into txtBarcode and Enter pressed. Each Enter is
// timed alone (the look-up, pricing, stock, the line added to the grid and the totals);
// the window is replaced every kLinesPerInvoice scans, untimed. The median and the 90th
// percentile per barcode are reported as counters.
//
// Saving a 20-line sale invoice (voucher, header, lines, stock, in one transaction)
// over a history of 100k and 1M document lines: each save is timed alone. After each
// save the same connection (the program's settings: on SQLite WAL with a full sync at
// commit) inserts one header row and 20 line rows into two plain tables without
// indexes and commits: the bare cost of the rows and the commit on this machine. Then
// the same rows the save writes (voucher header and lines, header, lines, stock rows)
// go into copies of the program's tables with the same indexes and history, a
// statement per table, committed once: the single save's real limit. The ratios
// save/baseline and save/indexed of the medians are counters, and a summary closes
// the run.
//
// PostgreSQL runs too when DOVRIN_TEST_PG names a server (user@host:port/database).

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <map>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "database/Connection.h"
#include "goods/RegisterWindows.h"
#include "platform/Grid.h"
#include "database/Command.h"
#include "database/WriteLocks.h"
#include "platform/Settings.h"
#include "sale/RegisterWindows.h"
#include "sale/SaleSave.h"
#include "sale/SaleState.h"
#include "sale/frmSale.h"
#include "support/SaleStation.h"
#include "support/TestSupport.h"

#include "BenchGoods.h"
#include "BenchShop.h"

using namespace MainModule;

namespace {

using bench::Barcode;
using bench::kGoods;
using bench::Percentile;

constexpr int kHistoryLines = 200000;  // in 20-line documents of warehouse 1
constexpr int kLinesPerInvoice = 50;
constexpr int kScans = 2000;

void SetUpSaleState() {
  platform::ClearSettingsCache();
  mduDate::RefreshToday();
  gShiftChanged = false;
  gStationID = 1;
  gUserID = 1;
  gChangeSaler = 1;
  gSaleTypeSit = 1;
  gSalesType = 1;
  gSalesAddToListQty = 0;
  gWeightCode.clear();
  gCompanyName = QStringLiteral("Shop");
  sale::gUserSelectRow = 0;
  sale::gSaleWindowCount = 0;
  sale::RegisterWindows();
  goods::RegisterWindows();
}

void BM_BarcodeToInvoiceLine(benchmark::State& state) {
  const bool pg = state.range(0) == 1;
  const qint64 goods = state.range(1);
  if (pg && qEnvironmentVariableIsEmpty("DOVRIN_TEST_PG")) {
    state.SkipWithError("DOVRIN_TEST_PG not set");
    return;
  }
  qputenv("DOVRIN_TEST_BACKEND", pg ? "pg" : "sqlite");
  auto folder = std::make_unique<testsupport::ProgramFolder>();
  testsupport::BoxRecorder boxes;
  gYearDatabase.clear();
  gConnectionString = folder->ConnectionString();
  if (!OpenConnection()) {
    state.SkipWithError("cannot open the catalogue");
    return;
  }
  bench::SeedShop(*gConnection, kHistoryLines, goods);
  CloseConnection();
  SetUpSaleState();

  std::vector<double> ms;
  ms.reserve(kScans);
  std::unique_ptr<frmSale> window;
  int scan = 0;
  int lines = 0;
  int missing = 0;
  for (auto _ : state) {
    if (scan % kLinesPerInvoice == 0) {
      window = std::make_unique<frmSale>();
      window->show();
    }
    // Distinct goods spread over the catalogue: each scan adds a line.
    const QString code = Barcode(1 + (static_cast<qint64>(scan) * 7919) % goods);
    const int rowsBefore = window->Grid1->Rows();
    window->txtBarcode->setFocus();
    window->txtBarcode->setText(code);
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(window->txtBarcode, Qt::Key_Return);
    const qint64 ns = timer.nsecsElapsed();
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
    ms.push_back(static_cast<double>(ns) / 1e6);
    if (window->Grid1->Rows() == rowsBefore + 1 && window->Grid1->TextMatrix(rowsBefore - 1, 2) == code)
      ++lines;
    else
      ++missing;
    ++scan;
  }
  window.reset();
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p90_ms"] = Percentile(ms, 0.9);
  state.counters["lines"] = lines;
  if (missing != 0 || boxes.Count() != 0)
    state.SkipWithError(QStringLiteral("%1 scans added no line, %2 boxes (first: %3)")
                            .arg(missing)
                            .arg(boxes.Count())
                            .arg(boxes.Count() ? boxes.Boxes()[0].prompt : QString())
                            .toStdString()
                            .c_str());
  bench::DropCatalogue(pg, *folder);
  folder.reset();
}

constexpr int kSaves = 300;
constexpr int kSaveLines = 20;

struct SaveFigures {
  double saveMs = 0;
  double keylessMs = 0;
  double baselineMs = 0;
  double indexedMs = 0;
};
// By backend (0 SQLite, 1 PostgreSQL) and history lines, for the closing summary.
std::map<std::pair<int, int>, SaveFigures>& SaveResults() {
  static std::map<std::pair<int, int>, SaveFigures> results;
  return results;
}

// Args: backend (0 SQLite, 1 PostgreSQL), lines of history.
void BM_SaleSave(benchmark::State& state) {
  const bool pg = state.range(0) == 1;
  const int history = static_cast<int>(state.range(1));
  if (pg && qEnvironmentVariableIsEmpty("DOVRIN_TEST_PG")) {
    state.SkipWithError("DOVRIN_TEST_PG not set");
    return;
  }
  qputenv("DOVRIN_TEST_BACKEND", pg ? "pg" : "sqlite");
  auto folder = std::make_unique<testsupport::ProgramFolder>();
  gYearDatabase.clear();
  gConnectionString = folder->ConnectionString();
  if (!OpenConnection()) {
    state.SkipWithError("cannot open the catalogue");
    return;
  }
  bench::SeedShop(*gConnection, history);
  {
    db::Command repair;
    repair.ActiveConnection = gConnection;
    repair.CommandType = db::adCmdStoredProc;
    repair.CommandText = QStringLiteral("sp_StockRepairAll");
    repair.Execute();
  }
  bench::CreateBareTables(*gConnection);
  bench::IndexedBaseline indexed(*gConnection);
  // The seed's stock changes were taken by the recomputation: clear their dead rows.
  if (pg) gConnection->Execute(QStringLiteral("VACUUM ANALYZE"));
  mduDate::RefreshToday();
  const testsupport::CashSaleAccounts accounts = testsupport::ReadCashSaleAccounts(*gConnection);
  const qint64 linesBefore = gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD")).toLongLong();

  std::vector<double> ms;
  std::vector<double> keylessMs;
  std::vector<double> baselineMs;
  std::vector<double> indexedMs;
  ms.reserve(kSaves / 2);
  keylessMs.reserve(kSaves / 2);
  baselineMs.reserve(kSaves);
  indexedMs.reserve(kSaves);
  int save = 0;
  int failed = 0;
  QString firstError;
  db::Connection& cn = *gConnection;
  db::SaveKey saveKey;
  const auto fail = [&](const std::exception& e) {
    if (cn.InTransaction()) cn.RollbackTrans();
    if (failed++ == 0) firstError = QString::fromUtf8(e.what());
  };
  for (auto _ : state) {
    QVector<sale::InvoiceLine> lines;
    QStringList barcodes;
    for (int n = 0; n < kSaveLines; ++n) {
      const QString barcode = Barcode(1 + (static_cast<qint64>(save * kSaveLines + n) * 7919) % kGoods);
      lines.append({barcode, 1, 1000, 1000, 0, 0});
      barcodes << barcode;
    }
    sale::Invoice invoice = testsupport::CashSale(lines, 1, accounts);
    invoice.header.docNo = save + 1;
    invoice.voucherComment = QStringLiteral("bench");
    // As the sale window saves, one transaction with its save key (and the invoice's
    // fingerprint); every other save without the key, for what the key itself costs.
    const bool keyed = save % 2 == 0;
    QElapsedTimer timer;
    timer.start();
    try {
      const auto write = [&] { return sale::WriteInvoice(cn, invoice); };
      // The window's key is told which invoice it saves.
      if (keyed) saveKey.For(sale::Fingerprint(invoice));
      sale::SavedInvoice saved = keyed ? db::RunWrite(cn, saveKey, write) : db::RunWrite(cn, write);
      sale::TakeNumbers(cn, saved);
    } catch (const std::exception& e) {
      fail(e);
    }
    const qint64 ns = timer.nsecsElapsed();
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
    (keyed ? ms : keylessMs).push_back(static_cast<double>(ns) / 1e6);
    try {
      baselineMs.push_back(static_cast<double>(bench::BareInsertAndCommit(cn, save + 1, barcodes)) / 1e6);
      indexedMs.push_back(static_cast<double>(indexed.InsertAndCommit(barcodes)) / 1e6);
    } catch (const std::exception& e) {
      fail(e);
    }
    ++save;
  }
  const qint64 written =
      gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD")).toLongLong() - linesBefore;
  CloseConnection();
  const double median = Percentile(ms, 0.5);
  const double keyless = Percentile(keylessMs, 0.5);
  const double baseline = Percentile(baselineMs, 0.5);
  const double indexedMedian = Percentile(indexedMs, 0.5);
  state.counters["median_ms"] = median;
  state.counters["p90_ms"] = Percentile(ms, 0.9);
  state.counters["keyless_ms"] = keyless;
  state.counters["baseline_ms"] = baseline;
  state.counters["indexed_ms"] = indexedMedian;
  state.counters["save/baseline"] = baseline > 0 ? median / baseline : 0;
  state.counters["save/indexed"] = indexedMedian > 0 ? median / indexedMedian : 0;
  state.counters["history"] = history;
  SaveResults()[{pg ? 1 : 0, history}] = {median, keyless, baseline, indexedMedian};
  if (failed != 0 || written != static_cast<qint64>(save) * kSaveLines)
    state.SkipWithError(QStringLiteral("%1 saves failed (first: %2), %3 lines written")
                            .arg(failed)
                            .arg(firstError)
                            .arg(written)
                            .toStdString()
                            .c_str());
  bench::DropCatalogue(pg, *folder);
  folder.reset();
}

// Median save, bare and indexed baselines per backend and history, their ratios, and
// how the save grows from 100k to 1M history lines.
void PrintSaveSummary() {
  const auto& results = SaveResults();
  if (results.empty()) return;
  std::printf("\n20-line sale save against its bare and indexed baselines (medians):\n");
  const auto ratio = [](double save, double base) { return base > 0 ? save / base : 0.0; };
  for (const auto& [key, figures] : results) {
    std::printf("  %-10s %8d history lines: save %.3f ms, baseline %.3f ms, indexed %.3f ms, "
                "save/baseline %.2f, save/indexed %.2f; without its save key %.3f ms (the key %+.1f%%)\n",
                key.first == 1 ? "PostgreSQL" : "SQLite", key.second, figures.saveMs, figures.baselineMs,
                figures.indexedMs, ratio(figures.saveMs, figures.baselineMs), ratio(figures.saveMs, figures.indexedMs),
                figures.keylessMs, 100 * (ratio(figures.saveMs, figures.keylessMs) - 1));
  }
  for (int backend : {0, 1}) {
    const auto small = results.find({backend, 100000});
    const auto large = results.find({backend, 1000000});
    if (small == results.end() || large == results.end() || small->second.saveMs <= 0) continue;
    std::printf("  %-10s save at 1M / save at 100k: %.2f\n", backend == 1 ? "PostgreSQL" : "SQLite",
                large->second.saveMs / small->second.saveMs);
  }
  std::fflush(stdout);
}

}  // namespace

BENCHMARK(BM_BarcodeToInvoiceLine)
    ->ArgsProduct({{0, 1}, BenchGoodsCounts()})
    ->ArgNames({"pg", "goods"})
    ->Iterations(kScans)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaleSave)
    ->Args({0, 100000})
    ->Args({0, 1000000})
    ->Args({1, 100000})
    ->Args({1, 1000000})
    ->Iterations(kSaves)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dovrin"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSaveSummary();
  WindowRegistry::DestroyAll();
  db::CloseAllSessions();
  return 0;
}
