// A scanned barcode to an invoice line on a catalogue of 100k goods: the real sale
// window, offscreen, the code written into txtBarcode and Enter pressed. Each Enter is
// timed alone (the look-up, pricing, stock, the line added to the grid and the totals);
// the window is replaced every kLinesPerInvoice scans, untimed. The median and the 90th
// percentile per barcode are reported as counters. PostgreSQL runs too when
// DOVRIN_TEST_PG names a server (user@host:port/database).

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "database/Connection.h"
#include "goods/RegisterWindows.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "sale/RegisterWindows.h"
#include "sale/SaleState.h"
#include "sale/frmSale.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

constexpr int kGoods = 100000;
constexpr int kHistoryLines = 200000;  // in 20-line documents of warehouse 1
constexpr int kLinesPerInvoice = 50;
constexpr int kScans = 2000;

QString Barcode(qint64 i) { return QString::number(6260000000000LL + i); }

// Goods 1..kGoods (every 10th on a running campaign, every 20th with extra prices),
// one warehouse and its document history.
void Seed() {
  const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
  gConnection->BeginTrans();
  gConnection->Execute(numbers.arg(kGoods) +
                       QStringLiteral("INSERT INTO Goods (EAN_Code, Spec_Code, Name, Cost, Cost2, TaxValue, GType, "
                                      "ISActive, AQIS) SELECT CAST(6260000000000 + i AS VARCHAR(20)), "
                                      "'S' || CAST(i AS VARCHAR(20)), 'good ' || CAST(i AS VARCHAR(20)), "
                                      "1000 + (i % 500), 900, i % 10, 1, 1, 0 FROM n"));
  gConnection->Execute(QStringLiteral("INSERT INTO tblWarehouse (Code, Name, ISActive) VALUES (1, 'Main', 1)"));
  gConnection->Execute(
      QStringLiteral("INSERT INTO DiscountH (Code, Name, FDate, SDate) VALUES (1, 'Old', '1390/01/01', '1399/12/29'), "
                     "(2, 'Now', '1400/01/01', '1499/12/29')"));
  gConnection->Execute(numbers.arg(kGoods / 10) +
                       QStringLiteral("INSERT INTO DiscountD (Code, Ean_Code, NewCost) "
                                      "SELECT 1 + (i % 2), CAST(6260000000000 + i * 10 AS VARCHAR(20)), 800 FROM n"));
  gConnection->Execute(numbers.arg(kGoods / 20) +
                       QStringLiteral("INSERT INTO tblRelatedCode (Ean_Code, Price) "
                                      "SELECT CAST(6260000000000 + i * 20 AS VARCHAR(20)), 1200 FROM n"));
  gConnection->Execute(numbers.arg(kHistoryLines / 20) +
                       QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, WarehouseCode) "
                                      "SELECT i, CAST(i AS VARCHAR(20)), 1 + (i % 4), '1404/01/01', 1 FROM n"));
  gConnection->Execute(numbers.arg(kHistoryLines) +
                       QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee, Fee, Price) "
                                      "SELECT 1 + ((i - 1) / 20), CAST(6260000000000 + 1 + ((CAST(i AS BIGINT) * 7919) "
                                      "% %1) AS VARCHAR(20)), 1 + (i % 3), 1000, 1000, 1000 FROM n")
                           .arg(kGoods));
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
  Seed();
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
    const QString code = Barcode(1 + (static_cast<qint64>(scan) * 7919) % kGoods);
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

}  // namespace

BENCHMARK(BM_BarcodeToInvoiceLine)->Arg(0)->Arg(1)->Iterations(kScans)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dovrin"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  db::CloseAllSessions();
  return 0;
}
