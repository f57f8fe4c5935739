#pragma once

// The goods counts a bench seeds its catalogues with: DOVRIN_BENCH_GOODS, one count or
// several separated by commas (DOVRIN_BENCH_GOODS=100000,1000000); 100000 when unset.

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <vector>

inline std::vector<int64_t> BenchGoodsCounts() {
  std::vector<int64_t> counts;
  for (const QByteArray& item : qgetenv("DOVRIN_BENCH_GOODS").split(',')) {
    bool ok = false;
    const qint64 n = item.trimmed().toLongLong(&ok);
    if (ok && n > 0) counts.push_back(n);
  }
  if (counts.empty() && !qEnvironmentVariableIsEmpty("DOVRIN_BENCH_GOODS")) {
    std::fprintf(stderr, "DOVRIN_BENCH_GOODS: counts separated by commas, for example 100000,1000000\n");
    std::exit(2);
  }
  if (counts.empty()) counts.push_back(100000);
  return counts;
}
