#include "database/procedures/StockRepair.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "database/Dialect.h"
#include "database/WriteLocks.h"

namespace db::procedures {

namespace {

// Inbound: purchase (1) and sale return (3) invoices; internal receipts from the
// centre (1) and returns from a branch (3). Outbound: sale (2), purchase return (4);
// internal sends to a branch (2) and returns to the centre (4). Warehouse documents
// (DocType 1 to 4) do not count.
const char* const kTotalsOf = R"SQL(
SELECT x.Barcode AS Barcode, SUM(x.QtyIn) AS QtyIn, SUM(x.QtyOut) AS QtyOut FROM (
    SELECT d.EAN_Code AS Barcode,
           CASE WHEN h.TransType IN (1, 3) THEN COALESCE(d.Qty, 0) ELSE 0 END AS QtyIn,
           CASE WHEN h.TransType IN (2, 4) THEN COALESCE(d.Qty, 0) ELSE 0 END AS QtyOut
    FROM %1 b JOIN Whs_QTYDocD d ON d.EAN_Code = b.Barcode JOIN Whs_QTYDocH h ON h.Code = d.Code
    WHERE h.DocType IS NULL
    UNION ALL
    SELECT d.EAN_Code,
           CASE WHEN h.TransType IN (1, 3) THEN COALESCE(d.Qty, 0) ELSE 0 END,
           CASE WHEN h.TransType IN (2, 4) THEN COALESCE(d.Qty, 0) ELSE 0 END
    FROM %1 b JOIN Whs_QTYDocDInternal d ON d.EAN_Code = b.Barcode JOIN Whs_QTYDocHInternal h ON h.Code = d.Code
    UNION ALL
    SELECT b.Barcode, 0, 0 FROM %1 b
) x GROUP BY x.Barcode
)SQL";

// The whole-history totals of the barcodes listed in `source` (a subquery with a
// Barcode column holding each barcode once).
QString Totals(const QString& source) {
  QString totals = QString::fromLatin1(kTotalsOf);
  totals.replace(QStringLiteral("%1"), source);
  return totals;
}

// The source appears three times in the totals; its parameters repeat with it.
QVariantList Thrice(const QVariantList& params) { return params + params + params; }

void InsertMissing(Connection& cn, const QString& source, const QVariantList& params) {
  cn.Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) "
                            "SELECT t.Barcode, t.QtyIn, t.QtyOut, t.QtyIn - t.QtyOut FROM (%1) t "
                            "WHERE NOT EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = t.Barcode)")
                 .arg(Totals(source)),
             Thrice(params));
}

// Writes the whole-history totals of the listed barcodes into Stock, one row per barcode.
void RecomputeWith(Connection& cn, const QString& source, const QVariantList& params) {
  cn.Execute(QStringLiteral("UPDATE Stock SET Import = t.QtyIn, Export = t.QtyOut, Stock = t.QtyIn - t.QtyOut "
                            "FROM (%1) t WHERE Stock.Barcode = t.Barcode")
                 .arg(Totals(source)),
             Thrice(params));
  InsertMissing(cn, source, params);
}

bool OnPostgres(Connection& cn) { return cn.GetBackend() == Backend::PostgreSQL; }

// Inside the caller's transaction a step of it (no savepoint: the caller rolls back
// whole); on its own a write of its own through RunWrite.
template <typename Fn>
void InCallersOrOwnWrite(Connection& cn, Fn&& body) {
  if (cn.InTransaction()) {
    body();
    return;
  }
  RunWrite(cn, [&] {
    body();
    return true;
  });
}

// The recorded changes this transaction applies, taken out of the record: its own and
// any a finished writer left behind (other running writers' rows are not visible).
// PostgreSQL skips rows another writer is taking, so writers never wait on each other
// here; SQLite has one writer at a time.
RecordsetPtr TakeChanges(Connection& cn) {
  if (!OnPostgres(cn)) return cn.Execute(QStringLiteral("DELETE FROM StockChanges RETURNING Barcode, QtyIn, QtyOut"));
  return cn.Execute(QStringLiteral(
      "DELETE FROM StockChanges WHERE ctid IN (SELECT ctid FROM StockChanges FOR UPDATE SKIP LOCKED) "
      "RETURNING Barcode, QtyIn, QtyOut"));
}

// What a change adds to a Stock row (the changes as t).
const char* const kAddToRow =
    "Import = COALESCE(Import, 0) + t.QtyIn, Export = COALESCE(Export, 0) + t.QtyOut, "
    "Stock = COALESCE(Import, 0) + t.QtyIn - (COALESCE(Export, 0) + t.QtyOut) ";

// PostgreSQL: the changes of the barcodes as common table expressions <name>_t (the
// changes), <name>_l (their rows, locked in barcode order) and <name> (the update,
// returning the barcodes changed); with allOrNone nothing is locked or changed when a
// barcode has no row. The parameters come in the order of the text.
StockStep ChangesAsCtes(const QString& name, const QStringList& barcodes,
                        const QHash<QString, std::pair<double, double>>& changes, bool allOrNone) {
  // Three arrays: the statement is the same for any number of barcodes.
  QVariantList ins;
  QVariantList outs;
  for (const QString& barcode : barcodes) {
    ins << changes[barcode].first;
    outs << changes[barcode].second;
  }
  StockStep step;
  step.params << Dialect::ArrayLiteral(QVariantList(barcodes.begin(), barcodes.end())) << Dialect::ArrayLiteral(ins)
              << Dialect::ArrayLiteral(outs);
  const QString complete = allOrNone ? QStringLiteral(
                                           "AND NOT EXISTS (SELECT 1 FROM %1_t t WHERE NOT EXISTS "
                                           "(SELECT 1 FROM Stock m WHERE m.Barcode = t.Barcode)) ")
                                           .arg(name)
                                     : QString();
  step.ctes = QStringLiteral(
                  "%1_t (Barcode, QtyIn, QtyOut) AS (SELECT * FROM unnest(CAST(? AS VARCHAR[]), "
                  "CAST(? AS DOUBLE PRECISION[]), CAST(? AS DOUBLE PRECISION[]))), "
                  "%1_l AS MATERIALIZED (SELECT s.Barcode FROM Stock s WHERE s.Barcode IN (SELECT Barcode FROM %1_t) "
                  "%2ORDER BY s.Barcode FOR UPDATE), "
                  "%1 AS (UPDATE Stock SET %3"
                  "FROM %1_t t WHERE Stock.Barcode = t.Barcode AND Stock.Barcode IN (SELECT Barcode FROM %1_l) "
                  "RETURNING Stock.Barcode)")
                  .arg(name, complete, QLatin1String(kAddToRow));
  step.name = name;
  return step;
}

// Adds the changes to the Stock rows of their barcodes and returns the barcodes that
// have a row. PostgreSQL locks the rows in barcode order first, so two writers never
// wait on each other in a circle; with allOrNone it changes and locks nothing when a
// barcode has no row, so a writer that must create rows takes the Stock lock before
// any row (it never holds a row while it waits for that lock).
QSet<QString> ApplyChanges(Connection& cn, const QStringList& barcodes,
                           const QHash<QString, std::pair<double, double>>& changes, bool allOrNone = false) {
  QString sql;
  QVariantList deltas;
  if (OnPostgres(cn)) {
    const StockStep step = ChangesAsCtes(QStringLiteral("changed"), barcodes, changes, allOrNone);
    sql = QStringLiteral("WITH %1 SELECT Barcode FROM %2").arg(step.ctes, step.name);
    deltas = step.params;
  } else {
    QStringList rows;
    for (const QString& barcode : barcodes) {
      rows << QStringLiteral("(?, CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION))");
      deltas << barcode << changes[barcode].first << changes[barcode].second;
    }
    sql = QStringLiteral(
              "UPDATE Stock SET %1FROM (SELECT column1 AS Barcode, column2 AS QtyIn, column3 AS QtyOut FROM (VALUES %2) v) t "
              "WHERE Stock.Barcode = t.Barcode RETURNING Stock.Barcode")
              .arg(QLatin1String(kAddToRow), rows.join(u','));
  }
  QSet<QString> found;
  for (RecordsetPtr updated = cn.Execute(sql, deltas); !updated->Eof(); updated->MoveNext())
    found.insert(updated->Fields(0).Text());
  return found;
}

// The barcodes of the chunk that the all-or-none step did not find: a barcode without
// a Stock row gets one from its whole history, one creator at a time; a row another
// writer created meanwhile takes the change instead.
void AddLacking(Connection& cn, const QStringList& chunk, const QSet<QString>& found,
                const QHash<QString, std::pair<double, double>>& changes, bool linesWritten) {
  QStringList lacking;
  for (const QString& barcode : chunk)
    if (!found.contains(barcode)) lacking << barcode;
  if (lacking.isEmpty()) return;
  TakeLock(cn, QStringLiteral("Stock"));
  const QSet<QString> created = ApplyChanges(cn, lacking, changes);
  QVariantList missing;
  for (const QString& barcode : lacking)
    if (!created.contains(barcode)) missing << barcode;
  if (missing.isEmpty()) return;
  const QString source = QStringLiteral("(SELECT column1 AS Barcode FROM (VALUES %1) v)")
                             .arg(QStringList(missing.size(), QStringLiteral("(?)")).join(u','));
  InsertMissing(cn, source, missing);
  if (!linesWritten) {
    QStringList inserted;
    for (const QVariant& barcode : missing) inserted << barcode.toString();
    ApplyChanges(cn, inserted, changes);
  }
}

QStringList InBarcodeOrder(const QHash<QString, std::pair<double, double>>& changes) {
  QStringList order = changes.keys();
  std::sort(order.begin(), order.end());
  return order;
}

// linesWritten: the lines the changes come from are stored (a created row's history
// holds them); otherwise they are written later and a created row takes the change too.
void AddChanges(Connection& cn, const QHash<QString, std::pair<double, double>>& changes, bool linesWritten) {
  const QStringList order = InBarcodeOrder(changes);
  for (int from = 0; from < order.size(); from += kStockStepBarcodes) {
    const QStringList chunk = order.mid(from, kStockStepBarcodes);
    AddLacking(cn, chunk, ApplyChanges(cn, chunk, changes, true), changes, linesWritten);
  }
}

}  // namespace

void AddToStock(Connection& connection, const QHash<QString, std::pair<double, double>>& changes) {
  InCallersOrOwnWrite(connection, [&] { AddChanges(connection, changes, false); });
}

StockStep AddToStockStep(const QString& name, const QHash<QString, std::pair<double, double>>& changes) {
  return ChangesAsCtes(name, InBarcodeOrder(changes), changes, true);
}

void CompleteAddToStock(Connection& connection, const QHash<QString, std::pair<double, double>>& changes,
                        const QSet<QString>& added) {
  AddLacking(connection, InBarcodeOrder(changes), added, changes, false);
}

void RepairChangedStock(Connection& cn) {
  InCallersOrOwnWrite(cn, [&] {
    // Take the record first and apply exactly what was taken: a change recorded by
    // a writer that commits meanwhile stays in the record for that writer.
    RecordsetPtr taken = TakeChanges(cn);
    QHash<QString, std::pair<double, double>> changes;
    for (; !taken->Eof(); taken->MoveNext()) {
      const Field barcode = taken->Fields(0);
      if (barcode.IsNull()) continue;
      auto it = changes.find(barcode.Text());
      if (it == changes.end()) it = changes.insert(barcode.Text(), {0.0, 0.0});
      it->first += taken->Fields(1).Double();
      it->second += taken->Fields(2).Double();
    }
    AddChanges(cn, changes, true);
    return true;
  });
}

void RepairAllStock(Connection& cn) {
  InCallersOrOwnWrite(cn, [&] {
    // The whole table held still: running writers' changes land after the recomputation.
    HoldStockTable(cn);
    const QString every = QStringLiteral(
        "(SELECT EAN_Code AS Barcode FROM Goods WHERE EAN_Code IS NOT NULL "
        "UNION SELECT EAN_Code FROM Whs_QTYDocD WHERE EAN_Code IS NOT NULL "
        "UNION SELECT EAN_Code FROM Whs_QTYDocDInternal WHERE EAN_Code IS NOT NULL "
        "UNION SELECT Barcode FROM Stock WHERE Barcode IS NOT NULL)");
    RecomputeWith(cn, every, {});
    cn.Execute(QStringLiteral("DELETE FROM StockChanges"));
    return true;
  });
}

RecordsetPtr sp_StockRepair(Connection& connection, Parameters&) {
  RepairChangedStock(connection);
  return std::make_shared<Recordset>();
}

RecordsetPtr sp_StockRepairAll(Connection& connection, Parameters&) {
  RepairAllStock(connection);
  return std::make_shared<Recordset>();
}

}  // namespace db::procedures
