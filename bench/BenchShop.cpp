/*
 * Fills a catalogue with generated goods, campaigns and stock documents in set-based SQL, then
 * times two reference ways of writing a sale on the same connection. The seed goes first, because
 * IndexedBaseline copies the rows it finds and numbers its own after them; the bare tables must
 * exist before the bare insert. Each timed insert begins and commits its own transaction, and an
 * exception leaves that transaction for the caller to roll back.
 */
#include "BenchShop.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>

#include "core/SharedState.h"
#include "support/TestSupport.h"

namespace bench {

// SeedShop repeats this sum in its SQL text, so the base must change in both places. Good 1 is
// 6260000000001.
QString Barcode(qint64 i) { return QString::number(6260000000000LL + i); }

void SeedShop(db::Connection& cn, int historyLines, qint64 goods) {
  const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
  cn.BeginTrans();
  cn.Execute(numbers.arg(goods) +
             QStringLiteral("INSERT INTO Goods (EAN_Code, Spec_Code, Name, Cost, Cost2, TaxValue, GType, "
                            "ISActive, AQIS) SELECT CAST(6260000000000 + i AS VARCHAR(20)), "
                            "'S' || CAST(i AS VARCHAR(20)), 'good ' || CAST(i AS VARCHAR(20)), "
                            "1000 + (i % 500), 900, i % 10, 1, 1, 0 FROM n"));
  cn.Execute(QStringLiteral("INSERT INTO DiscountH (Code, Name, FDate, SDate) VALUES (1, 'Old', '1390/01/01', '1399/12/29'), "
                            "(2, 'Now', '1400/01/01', '1499/12/29')"));
  // Row i takes good i * 10 and i % 2 picks the campaign: good 10 gets campaign 2, dated 1400 to
  // 1499, and good 20 gets campaign 1, which ends in 1399.
  cn.Execute(numbers.arg(goods / 10) +
             QStringLiteral("INSERT INTO DiscountD (Code, Ean_Code, NewCost) "
                            "SELECT 1 + (i % 2), CAST(6260000000000 + i * 10 AS VARCHAR(20)), 800 FROM n"));
  cn.Execute(numbers.arg(goods / 20) +
             QStringLiteral("INSERT INTO tblRelatedCode (Ean_Code, Price) "
                            "SELECT CAST(6260000000000 + i * 20 AS VARCHAR(20)), 1200 FROM n"));
  cn.Execute(numbers.arg(historyLines / 20) +
             QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, WarehouseCode) "
                            "SELECT i, CAST(i AS VARCHAR(20)), 1 + (i % 4), '1404/01/01', 1 FROM n"));
  // Goods come in by the thousand (the even documents bring goods in) and go out a few
  // at a time, so a good has stock to sell and a sale seldom takes it below its minimum.
  cn.Execute(numbers.arg(historyLines) +
             QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee, Fee, Price) "
                            "SELECT 1 + ((i - 1) / 20), CAST(6260000000000 + 1 + ((CAST(i AS BIGINT) * 7919) "
                            "% %1) AS VARCHAR(20)), CASE WHEN (1 + (i - 1) / 20) % 2 = 0 THEN 1000 ELSE 1 + (i % 3) END, "
                            "1000, 1000, 1000 FROM n")
                 .arg(goods));
  cn.CommitTrans();
  if (cn.GetBackend() == db::Backend::PostgreSQL) cn.Execute(QStringLiteral("ANALYZE"));
}

// Works on its own copy because nth_element reorders it. The rank p * (n - 1) is cut to a whole
// number, not interpolated: 2000 values at p = 0.5 give 999.5, hence index 999. No values give 0.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  const auto at = static_cast<size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

// The shared connection and command are let go before the drop, which uses a connection of its
// own. Exceptions from the drop end here, so a failed one does not stop the remaining benches.
void DropCatalogue(bool pg, const testsupport::ProgramFolder& folder) {
  MainModule::gConnection.reset();
  MainModule::gCommand.reset();
  if (!pg) return;
  try {
    db::Connection cn;
    cn.Open(folder.ConnectionString());
    cn.Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(folder.Catalogue()));
  } catch (...) {
  }
}

void CreateBareTables(db::Connection& cn) {
  cn.Execute(QStringLiteral("CREATE TABLE BareH (Code BIGINT, DocNo VARCHAR(20), TransType SMALLINT, "
                            "DocDate VARCHAR(10), DocSum NUMERIC(19,4))"));
  cn.Execute(QStringLiteral("CREATE TABLE BareD (Code BIGINT, EAN_Code VARCHAR(20), Qty DOUBLE PRECISION, "
                            "Fee NUMERIC(19,4), Price NUMERIC(19,4))"));
}

// The clock covers BeginTrans through CommitTrans, so the commit's wait counts. 20 barcodes make
// 21 inserts.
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

namespace {

// The tables a sale writes, each copied as Idx_<table>.
const char* const kWritten[] = {"tblDocumentH", "tblDocumentD", "Whs_QTYDocH", "Whs_QTYDocD", "Stock"};

QString CopyOf(const QString& table) { return QStringLiteral("Idx_") + table; }

// The table's definition and its indexes under the copy's names (SQLite keeps the
// statements that made them; triggers are not copied).
void CopySqlite(db::Connection& cn, const QString& table) {
  // The keyword in front tells table from column: Stock is both, and only the name after TABLE or
  // ON may change.
  const QRegularExpression name(QStringLiteral("\\b(TABLE|ON)\\s+%1\\b").arg(table),
                                QRegularExpression::CaseInsensitiveOption);
  // SQLite index names are unique across a database, so copied indexes need new names too: INDEX A
  // ON Stock(Barcode) becomes INDEX Idx_A ON Idx_Stock(Barcode).
  const QRegularExpression index(QStringLiteral("\\bINDEX\\s+(IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)"),
                                 QRegularExpression::CaseInsensitiveOption);
  // Indexes SQLite makes itself for PRIMARY KEY and UNIQUE have a null sql and come back with the
  // table definition. The ORDER BY comparison is 0 for the table, so it is created before its
  // indexes.
  const db::RecordsetPtr rows =
      cn.Execute(QStringLiteral("SELECT sql FROM sqlite_master WHERE lower(tbl_name) = lower(?) AND sql IS NOT NULL "
                                "AND type IN ('table', 'index') ORDER BY type = 'index'"),
                 {table});
  for (; !rows->Eof(); rows->MoveNext()) {
    QString sql = rows->Fields(0).Text();
    sql.replace(name, QStringLiteral("\\1 ") + CopyOf(table));
    sql.replace(index, QStringLiteral("INDEX \\1Idx_\\2"));
    cn.Execute(sql);
  }
}

}  // namespace

// Runs once per catalogue, since a second run would meet the Idx_ tables already there. The
// connection is kept by reference and must outlive the object.
IndexedBaseline::IndexedBaseline(db::Connection& cn) : connection_(cn) {
  const bool pg = cn.GetBackend() == db::Backend::PostgreSQL;
  for (const char* written : kWritten) {
    const QString table = QString::fromLatin1(written);
    if (pg)
      cn.Execute(QStringLiteral("CREATE TABLE %1 (LIKE %2 INCLUDING ALL)").arg(CopyOf(table), table));
    else
      CopySqlite(cn, table);
    cn.Execute(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(CopyOf(table), table));
  }
  // The copies' own identity columns go on after the rows copied.
  if (pg) {
    // Rows inserted with explicit IDs do not advance a PostgreSQL identity, so without the restart
    // new rows would reuse copied IDs. A highest ID of 5000 restarts at 5001, an empty table at 1.
    for (const char* identity : {"tblDocumentH", "tblDocumentD", "Whs_QTYDocD"}) {
      const QString copy = CopyOf(QString::fromLatin1(identity));
      const qint64 next = cn.Scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM %1").arg(copy)).toLongLong();
      cn.Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN ID RESTART WITH %2").arg(copy).arg(next));
    }
    cn.Execute(QStringLiteral("ANALYZE"));
  }
  nextCode_ = cn.Scalar(QStringLiteral("SELECT COALESCE(MAX(Code), 0) + 1 FROM Idx_Whs_QTYDocH")).toLongLong();
  nextVoucher_ = cn.Scalar(QStringLiteral("SELECT COALESCE(MAX(Code), 0) + 1 FROM Idx_tblDocumentH")).toLongLong();
}

// Needs at least one barcode, or VALUES would have nothing after it. Both numbers are used up even
// if the insert fails, which leaves a gap but no duplicate.
qint64 IndexedBaseline::InsertAndCommit(const QStringList& barcodes) {
  db::Connection& cn = connection_;
  const qint64 code = nextCode_++;
  const qint64 voucher = nextVoucher_++;
  const double total = 1000.0 * barcodes.size();
  const QString day = QStringLiteral("1404/02/01");
  QStringList rows;
  QVariantList lines;
  QVariantList stock;
  for (const QString& barcode : barcodes) {
    rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?)");
    // Seven values in the column order of the Idx_Whs_QTYDocD insert; the QVariant made from a
    // type alone is null, so UserID is stored as NULL.
    lines << code << barcode << 1.0 << 1000.0 << 1000.0 << QVariant(QMetaType::fromType<qint32>()) << 0.0;
    stock << barcode << 1.0;
  }
  QElapsedTimer timer;
  timer.start();
  cn.BeginTrans();
  // The voucher header goes first because its generated ID is written into both voucher lines and
  // the invoice header.
  const qint64 voucherId =
      cn.Execute(QStringLiteral("INSERT INTO Idx_tblDocumentH (Code, Date, Time, UserID, Transfer, Permanent) "
                                "VALUES (?, ?, '10:00', 1, 0, 0) RETURNING ID"),
                 {voucher, day})
          ->Fields(0)
          .Long();
  cn.Execute(QStringLiteral("INSERT INTO Idx_tblDocumentD (DocumentHID, AccountingGroupID, Debt, Credit, Comment) "
                            "VALUES (?, 1, ?, 0, 'bench'), (?, 2, 0, ?, 'bench')"),
             {voucherId, total, voucherId, total});
  cn.Execute(QStringLiteral("INSERT INTO Idx_Whs_QTYDocH (Code, DocNo, TransType, DocDate, UserID, DocSum, Discount, "
                            "DocTime, Sarbar, ReceivedPrice, StationID, SalesType, PayType, DocumentHID, "
                            "WarehouseCode) VALUES (?, ?, 2, ?, 1, ?, 0, '10:00:00', 0, ?, 1, 1, 1, ?, 1)"),
             {code, QString::number(code), day, total, total, voucherId});
  cn.Execute(QStringLiteral("INSERT INTO Idx_Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price, UserID, TaxValue) VALUES %1")
                 .arg(rows.join(u',')),
             lines);
  // A barcode listed twice changes its row only once, and one without a row changes nothing. Nulls
  // count as 0: Stock 5 and Export null become 4 and 1.
  cn.Execute(QStringLiteral("UPDATE Idx_Stock SET Export = COALESCE(Export, 0) + t.Qty, "
                            "Stock = COALESCE(Stock, 0) - t.Qty FROM (SELECT column1 AS Barcode, "
                            "CAST(column2 AS DOUBLE PRECISION) AS Qty FROM (VALUES %1) v) t "
                            "WHERE Idx_Stock.Barcode = t.Barcode")
                 .arg(QStringList(barcodes.size(), QStringLiteral("(?, ?)")).join(u',')),
             stock);
  cn.CommitTrans();
  return timer.nsecsElapsed();
}

}  // namespace bench
