// The goods list on a catalogue of 100k goods: the real window, offscreen, a filter
// typed and applied (name words, barcode beginning, below the minimum, the whole list),
// timed from the click until the rows are in the model and the view has painted.
// Run with the program's default list limit and with no limit. Each case is timed
// alone; the median per filter is a counter.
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
#include <memory>
#include <vector>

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

constexpr int kGoods = 100000;

void Seed() {
  const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
  gConnection->BeginTrans();
  gConnection->Execute(numbers.arg(50) + QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name) "
                                                        "SELECT 9000 + i, 501, 'group ' || CAST(i AS VARCHAR(20)) FROM n"));
  gConnection->Execute(numbers.arg(kGoods) +
                       QStringLiteral("INSERT INTO Goods (EAN_Code, Spec_Code, Name, Cost, ArticlePrice, TaxValue, G_Min, "
                                      "LevelID1, LevelID2, ISActive) SELECT CAST(6260000000000 + i AS VARCHAR(20)), "
                                      "'S' || CAST(i AS VARCHAR(20)), 'برنج كيسه ' || CAST(i AS VARCHAR(20)), "
                                      "1000 + (i % 500), 1500, i % 10, i % 7, 9001 + (i % 50), 9001 + (i % 13), 1 FROM n"));
  gConnection->Execute(numbers.arg(kGoods) +
                       QStringLiteral("INSERT INTO Stock (Barcode, Stock) "
                                      "SELECT CAST(6260000000000 + i AS VARCHAR(20)), i % 40 FROM n"));
  gConnection->CommitTrans();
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
  if (pg && qEnvironmentVariableIsEmpty("DOVRIN_TEST_PG")) {
    state.SkipWithError("DOVRIN_TEST_PG not set");
    return;
  }
  qputenv("DOVRIN_TEST_BACKEND", pg ? "pg" : "sqlite");
  auto folder = std::make_unique<testsupport::ProgramFolder>();
  testsupport::BoxRecorder boxes;
  gConnectionString = folder->ConnectionString();
  gListLimit = unlimited ? QStringLiteral(" 100 Percent ") : QStringLiteral(" 100 ");
  if (!OpenConnection()) {
    state.SkipWithError("cannot open the catalogue");
    return;
  }
  Seed();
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
      {"name_words", 0, QStringLiteral("برنج کیسه 123"), {}, false},
      {"barcode_prefix", 0, {}, QStringLiteral("62600000012"), false},
      {"below_minimum", 1, {}, {}, false},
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
  for (size_t i = 0; i < std::size(filters); ++i) state.counters[std::string(filters[i].label) + "_ms"] = Median(ms[i]);
  state.counters["rows_whole_list"] = list->Model()->rowCount();
  if (empty != 0 || boxes.Count() != 0)
    state.SkipWithError(QStringLiteral("%1 filters listed nothing, %2 boxes").arg(empty).arg(boxes.Count()).toStdString().c_str());
  WindowRegistry::DestroyAll();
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

BENCHMARK(BM_GoodListFilter)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"pg", "unlimited"})
    ->UseManualTime()
    ->Iterations(40)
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
  WindowRegistry::DestroyAll();
  db::CloseAllSessions();
  return 0;
}
