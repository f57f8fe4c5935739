#include "database/procedures/StockRepair.h"

#include <QHash>
#include <QStringList>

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

// Holds the stock recomputation to one writer at a time on PostgreSQL, so two
// stations saving lines of one barcode never overwrite each other's totals.
void LockStock(Connection& cn, bool& ownTransaction) {
  ownTransaction = !cn.InTransaction();
  if (ownTransaction) cn.BeginTrans();
  cn.LockTable(QStringLiteral("Stock"));
}

void Finish(Connection& cn, bool ownTransaction) {
  if (ownTransaction) cn.CommitTrans();
}

template <typename Fn>
void InTransaction(Connection& cn, Fn&& body) {
  bool own = false;
  LockStock(cn, own);
  try {
    body();
  } catch (...) {
    if (own) cn.RollbackTrans();
    throw;
  }
  Finish(cn, own);
}

}  // namespace

void RepairChangedStock(Connection& cn) {
  InTransaction(cn, [&] {
    // Take the record first and apply exactly what was taken: a change recorded by
    // a writer that commits meanwhile stays in the record for the next run.
    RecordsetPtr taken = cn.Execute(QStringLiteral("DELETE FROM StockChanges RETURNING Barcode, QtyIn, QtyOut"));
    QHash<QString, std::pair<double, double>> changes;
    QStringList order;
    for (; !taken->Eof(); taken->MoveNext()) {
      const Field barcode = taken->Fields(0);
      if (barcode.IsNull()) continue;
      const QString key = barcode.Text();
      auto it = changes.find(key);
      if (it == changes.end()) {
        it = changes.insert(key, {0.0, 0.0});
        order << key;
      }
      it->first += taken->Fields(1).Double();
      it->second += taken->Fields(2).Double();
    }
    constexpr int kChunk = 300;
    for (int from = 0; from < order.size(); from += kChunk) {
      const QStringList chunk = order.mid(from, kChunk);
      QStringList rows;
      QVariantList deltas;
      QVariantList barcodes;
      for (const QString& barcode : chunk) {
        rows << QStringLiteral("(?, ?, ?)");
        deltas << barcode << changes[barcode].first << changes[barcode].second;
        barcodes << barcode;
      }
      cn.Execute(QStringLiteral("UPDATE Stock SET Import = COALESCE(Import, 0) + t.QtyIn, "
                                "Export = COALESCE(Export, 0) + t.QtyOut, "
                                "Stock = COALESCE(Import, 0) + t.QtyIn - (COALESCE(Export, 0) + t.QtyOut) "
                                "FROM (SELECT column1 AS Barcode, CAST(column2 AS DOUBLE PRECISION) AS QtyIn, "
                                "CAST(column3 AS DOUBLE PRECISION) AS QtyOut FROM (VALUES %1) v) t "
                                "WHERE Stock.Barcode = t.Barcode")
                     .arg(rows.join(u',')),
                 deltas);
      // A barcode without a Stock row gets one from its whole history.
      RecordsetPtr missing = cn.Execute(
          QStringLiteral("SELECT v.column1 FROM (VALUES %1) v WHERE NOT EXISTS "
                         "(SELECT 1 FROM Stock s WHERE s.Barcode = v.column1)")
              .arg(QStringList(chunk.size(), QStringLiteral("(?)")).join(u',')),
          barcodes);
      QVariantList lacking;
      for (; !missing->Eof(); missing->MoveNext()) lacking << missing->Fields(0).Text();
      if (!lacking.isEmpty()) {
        const QString source = QStringLiteral("(SELECT column1 AS Barcode FROM (VALUES %1) v)")
                                   .arg(QStringList(lacking.size(), QStringLiteral("(?)")).join(u','));
        InsertMissing(cn, source, lacking);
      }
    }
  });
}

void RepairAllStock(Connection& cn) {
  InTransaction(cn, [&] {
    const QString every = QStringLiteral(
        "(SELECT EAN_Code AS Barcode FROM Goods WHERE EAN_Code IS NOT NULL "
        "UNION SELECT EAN_Code FROM Whs_QTYDocD WHERE EAN_Code IS NOT NULL "
        "UNION SELECT EAN_Code FROM Whs_QTYDocDInternal WHERE EAN_Code IS NOT NULL "
        "UNION SELECT Barcode FROM Stock WHERE Barcode IS NOT NULL)");
    RecomputeWith(cn, every, {});
    cn.Execute(QStringLiteral("DELETE FROM StockChanges"));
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
