#pragma once

// A good's row and its Stock row, as the goods window and the sale's quick new good
// write them, inside the caller's write (db::RunWrite) and after its Goods lock.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace db {
class Connection;
}

namespace GoodRows {

// Columns of Goods and their values, in the order given.
struct Fields {
  QStringList columns;
  QVariantList values;
  void Add(const QString& column, const QVariant& value) {
    columns << column;
    values << value;
  }
};

// True when a good has the barcode (blanks around a stored barcode ignored).
bool Exists(db::Connection& connection, const QString& barcode);
// The trimmed name of the first good of the barcode; empty when none.
QString NameOf(db::Connection& connection, const QString& barcode);

// A new good of the barcode with the fields, and its zero Stock row unless it has one.
// The Stock row is looked for and made under the Stock lock (db::LockStockRows), so it
// waits for a writer that is creating or recomputing Stock rows.
void Insert(db::Connection& connection, const QString& barcode, const Fields& fields);

// Writes the fields into the good of the barcode; the number of rows changed.
long Update(db::Connection& connection, const QString& barcode, const Fields& fields);

}  // namespace GoodRows
