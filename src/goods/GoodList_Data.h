#pragma once

// The goods list's statements and its writes, apart from the window: the list query
// and its filters, the stock colour of a row, deactivation and the deletion of a good
// with the rows that depend on it. Typed text only ever travels as parameters.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {
class Connection;
}

namespace goods {

struct ScaleSystems;

// The list's columns after the row number and the tick box, in grid order 2 to 14.
enum GoodListColumn {
  kListNumber = 0,
  kListTick = 1,
  kListBarcode = 2,
  kListSpecCode = 3,
  kListName = 4,
  kListCost = 5,
  kListArticlePrice = 6,
  kListTax = 7,
  kListMinimum = 8,
  kListStock = 9,
  kListLevel1 = 10,
  kListColumns = 15,
};

struct GoodListQuery {
  QString sql;
  QVariantList params;
};

enum class GoodListTab { NameAndBarcode, BelowMinimum };

// Every active good with a Stock row, capped by limitClause.
GoodListQuery GoodListAll(const QString& limitClause);
// The filter of a tab. Both texts are taken as the outside-text rule leaves them
// (MainModule::CleanOutsideText), at most MainModule::kLongestSearchText characters.
// NameAndBarcode: a barcode (trimmed, not empty) lists the goods whose barcode begins
// with it; otherwise every word of name (CleanSearchText, NameWords) must occur in the
// name, ordered by name. BelowMinimum:
// the goods whose stock is below their minimum, by name.
// With indexed false the filters read every good (see NameHasWords).
GoodListQuery GoodListFiltered(db::Connection& connection, GoodListTab tab, const QString& name, const QString& barcode,
                               const QString& limitClause, bool indexed = true);

// The text colour of a row: red below the minimum, orange less than 10 above it,
// green otherwise.
QColor StockColour(double stock, double minimum);

// Sets ISActive = 0 on every barcode and removes their scale items, in one transaction
// of the connection (the scale catalogues attached); returns the number of goods
// changed. Raises (after the rollback) when a statement fails.
int DeactivateGoods(db::Connection& connection, const QStringList& barcodes, const ScaleSystems& scales);

// True when no document line, of any kind, names the barcode.
bool YouCanDelete(db::Connection& connection, const QString& barcode);

// Deletes the good and the rows that belong to it (warehouse assignments, campaign
// prices, locks, its own sets and their items, its place in other sets, stock, extra
// prices, serial numbers, stock-taking counts, its scale items) in one transaction; its
// price history stays. Raises after the rollback when a statement fails.
void DeleteGood(db::Connection& connection, const QString& barcode, const ScaleSystems& scales);

}  // namespace goods
