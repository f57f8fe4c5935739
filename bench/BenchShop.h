#pragma once

// The catalogue the sale benches run on and the baselines they compare a save with.

#include <QString>
#include <QStringList>
#include <vector>

#include "database/Connection.h"

namespace testsupport {
class ProgramFolder;
}

namespace bench {

constexpr int kGoods = 100000;

// The barcode of good i (1..kGoods).
QString Barcode(qint64 i);

// Goods 1..goods (every 10th on a running campaign, every 20th with extra prices)
// and historyLines lines of history in 20-line documents of warehouse 1, committed.
void SeedShop(db::Connection& connection, int historyLines, qint64 goods = kGoods);

// The value below which the fraction p of the values lie (p in 0..1).
double Percentile(std::vector<double> values, double p);

// Releases the shared connection and, on PostgreSQL, drops the folder's catalogue.
void DropCatalogue(bool pg, const testsupport::ProgramFolder& folder);

// The bare baseline: two plain tables without indexes, one header and its lines
// inserted one statement each and committed; returns the elapsed nanoseconds.
void CreateBareTables(db::Connection& connection);
qint64 BareInsertAndCommit(db::Connection& connection, qint64 code, const QStringList& barcodes);

// The indexed baseline: copies of the tables a sale writes (voucher header and lines,
// invoice header and lines, Stock) with the same indexes and the same rows, made once
// after the seed. Each save's rows (a voucher header, two voucher lines, the header,
// the lines, one stock row per line) go in a statement per table and are committed
// once; returns the elapsed nanoseconds.
class IndexedBaseline {
 public:
  explicit IndexedBaseline(db::Connection& connection);
  qint64 InsertAndCommit(const QStringList& barcodes);

 private:
  db::Connection& connection_;
  qint64 nextCode_ = 1;
  qint64 nextVoucher_ = 1;
};

}  // namespace bench
