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
// indexes and commits: the bare cost of the rows and the commit on this machine. The
// save/baseline ratio of the medians is a counter, and a summary closes the run.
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
#include "platform/Settings.h"
#include "sale/RegisterWindows.h"
#include "sale/SaleSave.h"
#include "sale/SaleState.h"
#include "sale/frmSale.h"
#include "support/TestSupport.h"

#include "BenchGoods.h"

using namespace MainModule;

namespace {

// The sale save's catalogue; the barcode look-up runs on each count of BenchGoodsCounts.
constexpr int kGoods = 100000;
constexpr int kHistoryLines = 200000;  // in 20-line documents of warehouse 1
constexpr int kLinesPerInvoice = 50;
constexpr int kScans = 2000;

QString Barcode(qint64 i) { return QString::number(6260000000000LL + i); }

// Goods 1..goods (every 10th on a running campaign, every 20th with extra prices)
// and the document history of the catalogue's warehouse 1.
void Seed(int historyLines = kHistoryLines, int64_t goods = kGoods) {
  const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
  gConnection->BeginTrans();
  gConnection->Execute(numbers.arg(goods) +
                       QStringLiteral("INSERT INTO Goods (EAN_Code, Spec_Code, Name, Cost, Cost2, TaxValue, GType, "
                                      "ISActive, AQIS) SELECT CAST(6260000000000 + i AS VARCHAR(20)), "
                                      "'S' || CAST(i AS VARCHAR(20)), 'good ' || CAST(i AS VARCHAR(20)), "
                                      "1000 + (i % 500), 900, i % 10, 1, 1, 0 FROM n"));
  gConnection->Execute(
      QStringLiteral("INSERT INTO DiscountH (Code, Name, FDate, SDate) VALUES (1, 'Old', '1390/01/01', '1399/12/29'), "
                     "(2, 'Now', '1400/01/01', '1499/12/29')"));
  gConnection->Execute(numbers.arg(goods / 10) +
                       QStringLiteral("INSERT INTO DiscountD (Code, Ean_Code, NewCost) "
                                      "SELECT 1 + (i % 2), CAST(6260000000000 + i * 10 AS VARCHAR(20)), 800 FROM n"));
  gConnection->Execute(numbers.arg(goods / 20) +
                       QStringLiteral("INSERT INTO tblRelatedCode (Ean_Code, Price) "
                                      "SELECT CAST(6260000000000 + i * 20 AS VARCHAR(20)), 1200 FROM n"));
  gConnection->Execute(numbers.arg(historyLines / 20) +
                       QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, WarehouseCode) "
                                      "SELECT i, CAST(i AS VARCHAR(20)), 1 + (i % 4), '1404/01/01', 1 FROM n"));
  gConnection->Execute(numbers.arg(historyLines) +
                       QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee, Fee, Price) "
                                      "SELECT 1 + ((i - 1) / 20), CAST(6260000000000 + 1 + ((CAST(i AS BIGINT) * 7919) "
                                      "% %1) AS VARCHAR(20)), 1 + (i % 3), 1000, 1000, 1000 FROM n")
                           .arg(goods));
  gConnection->CommitTrans();
  if (gConnection->GetBackend() == db::Backend::PostgreSQL) gConnection->Execute(QStringLiteral("ANALYZE"));
}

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

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  const auto at = static_cast<size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

void BM_BarcodeToInvoiceLine(benchmark::State& state) {
  const bool pg = state.range(0) == 1;
  const int64_t goods = state.range(1);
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
  Seed(kHistoryLines, goods);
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
  gConnection.reset();
  gCommand.reset();
  if (pg) {
    try {
      db::Connection cn;
      cn.Open(folder->ConnectionString());
      cn.Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(folder->Catalogue()));
    } catch (...) {
    }
  }
  folder.reset();
}

void DropCatalogue(bool pg, testsupport::ProgramFolder& folder) {
  gConnection.reset();
  gCommand.reset();
  if (!pg) return;
  try {
    db::Connection cn;
    cn.Open(folder.ConnectionString());
    cn.Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(folder.Catalogue()));
  } catch (...) {
  }
}

constexpr int kSaves = 300;
constexpr int kSaveLines = 20;

// Plain tables of the bare baseline, in the bench's catalogue.
void CreateBaselineTables(db::Connection& cn) {
  cn.Execute(QStringLiteral("CREATE TABLE BareH (Code BIGINT, DocNo VARCHAR(20), TransType SMALLINT, "
                            "DocDate VARCHAR(10), DocSum NUMERIC(19,4))"));
  cn.Execute(QStringLiteral("CREATE TABLE BareD (Code BIGINT, EAN_Code VARCHAR(20), Qty DOUBLE PRECISION, "
                            "Fee NUMERIC(19,4), Price NUMERIC(19,4))"));
}

// One header and its lines inserted and committed; the elapsed nanoseconds.
qint64 BareInsertAndCommit(db::Connection& cn, qint64 code, const QStringList& barcodes) {
  QElapsedTimer timer;
  timer.start();
  cn.BeginTrans();
  cn.Execute(QStringLiteral("INSERT INTO BareH (Code, DocNo, TransType, DocDate, DocSum) VALUES (?, ?, ?, ?, ?)"),
             {code, QString::number(code), 2, QStringLiteral("1404/02/01"), 1000.0 * barcodes.size()});
  for (const QString& barcode : barcodes)
    cn.Execute(QStringLiteral("INSERT INTO BareD (Code, EAN_Code, Qty, Fee, Price) VALUES (?, ?, ?, ?, ?)"),
               {code, barcode, 1.0, 1000.0, 1000.0});
  cn.CommitTrans();
  return timer.nsecsElapsed();
}

struct SaveFigures {
  double saveMs = 0;
  double baselineMs = 0;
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
  Seed(history);
  {
    db::Command repair;
    repair.ActiveConnection = gConnection;
    repair.CommandType = db::adCmdStoredProc;
    repair.CommandText = QStringLiteral("sp_StockRepairAll");
    repair.Execute();
  }
  // The seed's stock changes were taken by the recomputation: clear their dead rows.
  if (pg) gConnection->Execute(QStringLiteral("VACUUM ANALYZE"));
  const qint32 cash = gConnection->Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Name = 'صندوق'")).toInt();
  const qint32 revenue =
      gConnection->Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Name = 'درآمد فروش کالا'")).toInt();
  const qint64 linesBefore = gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD")).toLongLong();
  CreateBaselineTables(*gConnection);

  std::vector<double> ms;
  std::vector<double> baselineMs;
  ms.reserve(kSaves);
  baselineMs.reserve(kSaves);
  int save = 0;
  int failed = 0;
  QString firstError;
  db::Connection& cn = *gConnection;
  for (auto _ : state) {
    sale::Invoice invoice;
    invoice.today = QStringLiteral("1404/02/01");
    invoice.voucherDate = invoice.today;
    invoice.voucherTime = QStringLiteral("10:00");
    invoice.voucherUserId = 1;
    invoice.voucherComment = QStringLiteral("bench");
    sale::InvoiceHeader& h = invoice.header;
    h.docNo = save + 1;
    h.transType = 2;
    h.docDate = invoice.today;
    h.userId = 1;
    h.stationId = 1;
    h.warehouseCode = 1;
    double total = 0;
    QStringList barcodes;
    for (int n = 0; n < kSaveLines; ++n) {
      const QString barcode = Barcode(1 + (static_cast<qint64>(save * kSaveLines + n) * 7919) % kGoods);
      invoice.lines.append({barcode, 1, 1000, 1000, 0, 0});
      barcodes << barcode;
      total += 1000;
    }
    h.docSum = total;
    h.received = total;
    invoice.voucher = {{cash, total, 0}, {revenue, 0, total}};
    QElapsedTimer timer;
    timer.start();
    try {
      cn.BeginTrans();
      sale::WriteInvoice(cn, invoice);
      cn.CommitTrans();
    } catch (const std::exception& e) {
      if (cn.InTransaction()) cn.RollbackTrans();
      if (failed++ == 0) firstError = QString::fromUtf8(e.what());
    }
    const qint64 ns = timer.nsecsElapsed();
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
    ms.push_back(static_cast<double>(ns) / 1e6);
    try {
      baselineMs.push_back(static_cast<double>(BareInsertAndCommit(cn, save + 1, barcodes)) / 1e6);
    } catch (const std::exception& e) {
      if (cn.InTransaction()) cn.RollbackTrans();
      if (failed++ == 0) firstError = QString::fromUtf8(e.what());
    }
    ++save;
  }
  const qint64 written =
      gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD")).toLongLong() - linesBefore;
  CloseConnection();
  const double median = Percentile(ms, 0.5);
  const double baseline = Percentile(baselineMs, 0.5);
  state.counters["median_ms"] = median;
  state.counters["p90_ms"] = Percentile(ms, 0.9);
  state.counters["baseline_ms"] = baseline;
  state.counters["save/baseline"] = baseline > 0 ? median / baseline : 0;
  state.counters["history"] = history;
  SaveResults()[{pg ? 1 : 0, history}] = {median, baseline};
  if (failed != 0 || written != static_cast<qint64>(save) * kSaveLines)
    state.SkipWithError(QStringLiteral("%1 saves failed (first: %2), %3 lines written")
                            .arg(failed)
                            .arg(firstError)
                            .arg(written)
                            .toStdString()
                            .c_str());
  DropCatalogue(pg, *folder);
  folder.reset();
}

// Median save and bare baseline per backend and history, their ratio, and how the
// save grows from 100k to 1M history lines.
void PrintSaveSummary() {
  const auto& results = SaveResults();
  if (results.empty()) return;
  std::printf("\n20-line sale save against its bare baseline (medians):\n");
  for (const auto& [key, figures] : results) {
    std::printf("  %-10s %8d history lines: save %.3f ms, baseline %.3f ms, save/baseline %.2f\n",
                key.first == 1 ? "PostgreSQL" : "SQLite", key.second, figures.saveMs, figures.baselineMs,
                figures.baselineMs > 0 ? figures.saveMs / figures.baselineMs : 0.0);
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
