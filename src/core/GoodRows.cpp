/*
 * Reads and writes a good's row in Goods and its companion row in Stock. Stored barcodes are
 * trimmed in the comparison but the barcode passed in is not, so it has to arrive already trimmed.
 * Column names are joined into the SQL text while values are bound, and both writes need at least
 * one field to form a valid statement.
 */
#include "core/GoodRows.h"

#include "database/Connection.h"
#include "database/WriteLocks.h"

namespace GoodRows {

bool Exists(db::Connection& connection, const QString& barcode) {
  return connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE trim(EAN_Code) = ?"), {barcode})
             .toLongLong() > 0;
}

QString NameOf(db::Connection& connection, const QString& barcode) {
  return connection
      .Scalar(QStringLiteral("SELECT Name FROM Goods WHERE trim(EAN_Code) = ? ORDER BY ID LIMIT 1"), {barcode})
      .toString()
      .trimmed();
}

void Insert(db::Connection& connection, const QString& barcode, const Fields& fields) {
  // One mark for the barcode plus one per column: two fields give VALUES (?, ?, ?).
  connection.Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, ") + fields.columns.join(QStringLiteral(", ")) +
                         QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(fields.columns.size()) +
                         QLatin1Char(')'),
                     QVariantList{barcode} + fields.values);
  db::LockStockRows(connection, {barcode});
  if (connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE trim(Barcode) = ?"), {barcode}).toLongLong() == 0)
    connection.Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES (?, 0, 0, 0)"),
                       {barcode});
}

long Update(db::Connection& connection, const QString& barcode, const Fields& fields) {
  QStringList assignments;
  for (const QString& column : fields.columns) assignments << column + QStringLiteral(" = ?");
  long changed = 0;
  // The barcode is bound last because its mark stands in the WHERE, after those of the SET.
  connection.Execute(QStringLiteral("UPDATE Goods SET ") + assignments.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE trim(EAN_Code) = ?"),
                     fields.values + QVariantList{barcode}, &changed);
  return changed;
}

}  // namespace GoodRows
