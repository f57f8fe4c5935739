/*
 * Builds the SQL of the goods list, picks its stock colours and does the writes that take a good
 * out of it. Both list queries start from BaseQuery, whose columns follow the grid of
 * GoodListModel from column 1. Deactivating keeps the Goods row and clears ISActive, which the
 * list filters on, while deleting removes the good together with the rows that hang on it. Both
 * run inside RunWrite and call RemoveScaleItems for a barcode before touching its rows.
 */
#include "goods/GoodList_Data.h"

#include "core/TextRoutines.h"
#include "database/Connection.h"
#include "database/WriteLocks.h"
#include "goods/GoodSearch_Query.h"
#include "goods/ScaleExports.h"

namespace goods {

namespace {

// The empty Tick column makes each row start untouched. The inner join leaves out a good without a
// Stock row, while the left joins keep a good whose levels match no Types row and show those names
// as empty text. The text ends inside WHERE, so a further condition can follow with AND.
QString BaseQuery() {
  QString sql = QStringLiteral(
      "SELECT '' AS Tick, COALESCE(Goods.EAN_Code, '') AS EAN_Code, COALESCE(Goods.Spec_Code, '') AS Spec_Code,"
      " COALESCE(Goods.Name, '') AS Name, COALESCE(Goods.Cost, 0) AS Cost,"
      " COALESCE(Goods.ArticlePrice, 0) AS ArticlePrice, COALESCE(Goods.TaxValue, 0) AS TaxValue,"
      " COALESCE(Goods.G_Min, 0) AS G_Min, COALESCE(Stock.Stock, 0) AS Stock");
  for (int level = 1; level <= 5; ++level)
    sql += QStringLiteral(", COALESCE(L%1.Name, '') AS Level%1").arg(level);
  sql += QStringLiteral(" FROM Goods INNER JOIN Stock ON Goods.EAN_Code = Stock.Barcode");
  for (int level = 1; level <= 5; ++level)
    sql += QStringLiteral(" LEFT OUTER JOIN Types L%1 ON L%1.Counter = Goods.LevelID%1").arg(level);
  sql += QStringLiteral(" WHERE Goods.ISActive = 1");
  return sql;
}

// The barcode breaks ties, so equal names list the same way on every backend.
const QString kByName = QStringLiteral(" ORDER BY COALESCE(Goods.Name, ''), Goods.EAN_Code");

}  // namespace

GoodListQuery GoodListAll(const QString& limitClause) { return {BaseQuery() + limitClause, {}}; }

// At most one filter applies: the BelowMinimum tab ignores both search texts, and a barcode that
// is not empty after cleaning wins over the name. With none of them, all active goods that the
// base query finds are listed by name.
GoodListQuery GoodListFiltered(db::Connection& connection, GoodListTab tab, const QString& name, const QString& barcode,
                               const QString& limitClause, bool indexed) {
  GoodListQuery query{BaseQuery(), {}};
  GoodCondition condition;
  QString order = kByName;
  if (tab == GoodListTab::BelowMinimum) {
    // BelowMinimum flags the goods that have a Stock row below their minimum (kept
    // by triggers); the comparison itself still decides for each row.
    condition.sql = QStringLiteral("COALESCE(Stock.Stock, 0) < COALESCE(Goods.G_Min, 0)");
    if (indexed) condition.sql.prepend(QStringLiteral("Goods.BelowMinimum = 1 AND "));
  } else if (const QString code = MainModule::TrimBlanks(MainModule::CleanOutsideText(barcode))
                                       .left(MainModule::kLongestSearchText);
             !code.isEmpty()) {
    condition = BarcodeBeginsWith(connection, code, indexed);
    order = QStringLiteral(" ORDER BY Goods.EAN_Code");
  } else if (const QString words = CleanSearchText(name); !words.isEmpty()) {
    condition = NameHasWords(connection, words, indexed);
  }
  if (!condition.sql.isEmpty()) query.sql += QStringLiteral(" AND ") + condition.sql;
  query.params = condition.params;
  query.sql += order + limitClause;
  return query;
}

// With a minimum of 5, a stock of 4 is red, 5 up to just under 15 is orange, and 15 or more is
// green.
QColor StockColour(double stock, double minimum) {
  if (stock < minimum) return QColor(255, 0, 0);
  if (stock - minimum < 10.0) return QColor(255, 128, 0);
  return QColor(0, 128, 0);
}

int DeactivateGoods(db::Connection& connection, const QStringList& barcodes, const ScaleSystems& scales) {
  return db::RunWrite(connection, [&] {
    // Counted inside the block, so each run of it starts from 0; a barcode without a Goods row
    // adds nothing.
    int changed = 0;
    for (const QString& barcode : barcodes) {
      RemoveScaleItems(connection, scales, barcode);
      long affected = 0;
      connection.Execute(QStringLiteral("UPDATE Goods SET ISActive = 0 WHERE EAN_Code = ?"), {barcode}, &affected);
      changed += static_cast<int>(affected);
    }
    return changed;
  });
}

// One line in either document table is enough to forbid deletion. DeleteGood does not ask this
// itself, so its caller has to check first.
bool YouCanDelete(db::Connection& connection, const QString& barcode) {
  const QVariant lines = connection.Scalar(
      QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocD WHERE EAN_Code = ?)"
                     " + (SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE EAN_Code = ?)"),
      {barcode, barcode});
  return lines.toLongLong() == 0;
}

void DeleteGood(db::Connection& connection, const QString& barcode, const ScaleSystems& scales) {
  // The order matters: items of the good's own sets are found through "set", so they go before
  // those sets, and the Goods row goes last. Each statement must have exactly one placeholder,
  // because the loop binds just the barcode.
  static const char* const kStatements[] = {
      "DELETE FROM BarcodeWarehouse WHERE EanCode = ?",
      "DELETE FROM DiscountD WHERE Ean_Code = ?",
      "DELETE FROM ItemLock WHERE Ean_Code = ?",
      "DELETE FROM SetItem WHERE SetId IN (SELECT Id FROM \"set\" WHERE Ean_Code = ?)",
      "DELETE FROM \"set\" WHERE Ean_Code = ?",
      "DELETE FROM SetItem WHERE Ean_Code = ?",
      "DELETE FROM Stock WHERE Barcode = ?",
      "DELETE FROM tblRelatedCode WHERE Ean_Code = ?",
      "DELETE FROM Serial WHERE Ean_Code = ?",
      "DELETE FROM Whs_Warehousing WHERE Barcode = ?",
      "DELETE FROM Goods WHERE EAN_Code = ?",
  };
  db::RunWrite(connection, [&] {
    RemoveScaleItems(connection, scales, barcode);
    for (const char* statement : kStatements) connection.Execute(QString::fromLatin1(statement), {barcode});
    return true;
  });
}

}  // namespace goods
