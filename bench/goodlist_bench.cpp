// The goods list on a catalogue of 100k goods (DOVRIN_BENCH_GOODS, see BenchGoods.h):
// the real window, offscreen, a filter typed and applied (name words: two every name
// holds and one that 300 names hold at any count; the same with a number that a
// share of the names hold, 300 of 100k and 3,999 of 1M; one word every name holds,
// barcode beginning, below the minimum, every good by name, the whole list), timed from the click until the rows are in the model and the view has
// painted. Run with the program's default list limit and with no limit. Each case is
// timed alone; the median per filter is a counter, and a summary gives each filter's
// medians per goods count and their ratio.
//
// PostgreSQL runs too when DOVRIN_TEST_PG names a server (user@host:port/database).

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BenchGoods.h"

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "database/Connection.h"
#include "goods/GoodListModel.h"
#include "goods/RegisterWindows.h"
#include "goods/frmGoodList.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

constexpr int64_t kRareHolders = 300;

void Seed(int64_t count) {
  const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
  gConnection->BeginTrans();
  gConnection->Execute(numbers.arg(50) + QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name) "
                                                        "SELECT 9000 + i, 501, 'group ' || CAST(i AS VARCHAR(20)) FROM n"));
  // Every name holds its two words and its number; the word "ممتاز" is as rare at any
  // count: kRareHolders names hold it.
  gConnection->Execute((numbers.arg(count) +
                       QStringLiteral("INSERT INTO Goods (EAN_Code, Spec_Code, Name, Cost, ArticlePrice, TaxValue, G_Min, "
                                      "LevelID1, LevelID2, ISActive) SELECT CAST(6260000000000 + i AS VARCHAR(20)), "
                                      "'S' || CAST(i AS VARCHAR(20)), 'برنج كيسه ' || CAST(i AS VARCHAR(20)) || "
                                      "CASE WHEN i % %2 = 0 THEN ' ممتاز' ELSE '' END, "
                                      "1000 + (i % 500), 1500, i % 10, i % 7, 9001 + (i % 50), 9001 + (i % 13), 1 FROM n"))
                           .arg(std::max<int64_t>(1, count / kRareHolders)));
  gConnection->Execute(numbers.arg(count) +
                       QStringLiteral("INSERT INTO Stock (Barcode, Stock) "
                                      "SELECT CAST(6260000000000 + i AS VARCHAR(20)), i % 40 FROM n"));
  gConnection->CommitTrans();
  // A server's statistics, as autovacuum keeps them.
  if (gConnection->GetBackend() == db::Backend::PostgreSQL) gConnection->Execute(QStringLiteral("ANALYZE"));
}

std::map<std::pair<int, int64_t>, std::unique_ptr<testsupport::ProgramFolder>>& Folders() {
  static std::map<std::pair<int, int64_t>, std::unique_ptr<testsupport::ProgramFolder>> folders;
  return folders;
}

// Median per (backend, unlimited, goods, filter), for the summary.
std::map<std::tuple<int, int, int64_t, std::string>, double>& Medians() {
  static std::map<std::tuple<int, int, int64_t, std::string>, double> medians;
  return medians;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

struct Filter {
  const char* label;
  int tab;
  QString name;
  QString barcode;
  bool whole;  // cmdCancelFilter
};

void BM_GoodListFilter(benchmark::State& state) {
  const bool pg = state.range(0) == 1;
  const bool unlimited = state.range(1) == 1;
  const int64_t count = state.range(2);
  if (pg && qEnvironmentVariableIsEmpty("DOVRIN_TEST_PG")) {
    state.SkipWithError("DOVRIN_TEST_PG not set");
    return;
  }
  qputenv("DOVRIN_TEST_BACKEND", pg ? "pg" : "sqlite");
  testsupport::BoxRecorder boxes;
  // One catalogue per backend and goods count, seeded once for both limits.
  std::unique_ptr<testsupport::ProgramFolder>& folder = Folders()[{pg ? 1 : 0, count}];
  const bool fresh = !folder;
  if (fresh) folder = std::make_unique<testsupport::ProgramFolder>();
  gConnectionString = folder->ConnectionString();
  gListLimit = unlimited ? QStringLiteral(" 100 Percent ") : QStringLiteral(" 100 ");
  if (!OpenConnection()) {
    state.SkipWithError("cannot open the catalogue");
    return;
  }
  if (fresh) Seed(count);
  CloseConnection();
  goods::RegisterWindows();
  auto* list = qobject_cast<frmGoodList*>(WindowRegistry::Instance(QStringLiteral("frmGoodList")));
  list->resize(1200, 700);
  list->show();
  auto* txtName = list->findChild<QLineEdit*>(QStringLiteral("txtName"));
  auto* txtBarcode = list->findChild<QLineEdit*>(QStringLiteral("txtBarcode"));
  auto* tabs = list->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
  auto* grid = list->findChild<QTableView*>(QStringLiteral("Grid1"));

  const Filter filters[] = {
      {"name_words", 0, QStringLiteral("برنج کیسه ممتاز"), {}, false},
      {"name_words_share", 0, QStringLiteral("برنج کیسه 123"), {}, false},
      {"name_common_word", 0, QStringLiteral("برنج"), {}, false},
      {"barcode_prefix", 0, {}, QStringLiteral("62600000012"), false},
      {"below_minimum", 1, {}, {}, false},
      {"by_name", 0, {}, {}, false},
      {"whole_list", 0, {}, {}, true},
  };
  std::vector<std::vector<double>> ms(std::size(filters));
  int empty = 0;
  size_t turn = 0;
  for (auto _ : state) {
    const size_t which = turn++ % std::size(filters);
    const Filter& f = filters[which];
    tabs->setCurrentIndex(f.tab);
    txtName->setText(f.name);
    txtBarcode->setText(f.barcode);
    QPushButton* button = list->findChild<QPushButton*>(f.whole ? QStringLiteral("cmdCancelFilter") : QStringLiteral("cmdStart"));
    QElapsedTimer timer;
    timer.start();
    button->click();
    grid->repaint();
    const qint64 ns = timer.nsecsElapsed();
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
    ms[which].push_back(static_cast<double>(ns) / 1e6);
    if (list->Model()->rowCount() == 0) ++empty;
  }
  for (size_t i = 0; i < std::size(filters); ++i) {
    const double median = Median(ms[i]);
    state.counters[std::string(filters[i].label) + "_ms"] = median;
    Medians()[{pg ? 1 : 0, unlimited ? 1 : 0, count, filters[i].label}] = median;
  }
  state.counters["rows_whole_list"] = list->Model()->rowCount();
  if (empty != 0 || boxes.Count() != 0)
    state.SkipWithError(QStringLiteral("%1 filters listed nothing, %2 boxes").arg(empty).arg(boxes.Count()).toStdString().c_str());
  WindowRegistry::DestroyAll();
  gConnection.reset();
  gCommand.reset();
}

void DropCatalogues() {
  for (auto& [key, folder] : Folders()) {
    if (key.first == 1) {
      try {
        db::Connection cn;
        cn.Open(folder->ConnectionString());
        cn.Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(folder->Catalogue()));
      } catch (...) {
      }
    }
    folder.reset();
  }
}

// Each filter's medians per goods count, and the largest count's over the smallest's.
void PrintSummary() {
  std::map<std::tuple<int, int, std::string>, std::map<int64_t, double>> byFilter;
  for (const auto& [key, median] : Medians())
    byFilter[{std::get<0>(key), std::get<1>(key), std::get<3>(key)}][std::get<2>(key)] = median;
  if (byFilter.empty()) return;
  std::printf("\nGoods list filters (medians, ms):\n");
  for (const auto& [key, perCount] : byFilter) {
    std::printf("  %-10s %-9s %-15s", std::get<0>(key) == 1 ? "PostgreSQL" : "SQLite",
                std::get<1>(key) == 1 ? "unlimited" : "limit 100", std::get<2>(key).c_str());
    for (const auto& [n, median] : perCount) std::printf("  %lld goods %9.2f", static_cast<long long>(n), median);
    if (perCount.size() > 1 && perCount.begin()->second > 0)
      std::printf("  ratio %.2f", perCount.rbegin()->second / perCount.begin()->second);
    std::printf("\n");
  }
  std::fflush(stdout);
}

BENCHMARK(BM_GoodListFilter)
    ->ArgsProduct({{0, 1}, {0, 1}, BenchGoodsCounts()})
    ->ArgNames({"pg", "unlimited", "goods"})
    ->UseManualTime()
    ->Iterations(70)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dovrin"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  DropCatalogues();
  WindowRegistry::DestroyAll();
  db::CloseAllSessions();
  return 0;
}
