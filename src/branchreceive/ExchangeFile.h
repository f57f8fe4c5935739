#pragma once

// The goods exchange file between two installations: table TransferTemp with one
// row per good (Ean_Code, Name, cost, Spec_Code, Cost2). Ours is an SQLite file named
// "dbTransfer.db", written whole under a temporary name and then renamed over the
// old one, so a failed send leaves the earlier file as it was. A legacy Access file
// "dbTransfer.mdb" is read, never written, through mdbtools' mdb-export.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "database/Connection.h"

namespace branchreceive {

inline const QString kExchangeFileName = QStringLiteral("dbTransfer.db");
inline const QString kLegacyExchangeFileName = QStringLiteral("dbTransfer.mdb");

// One good as the file holds it.
struct ExchangeRow {
  QString ean;
  QString name;
  double cost = 0;   // sale price
  QString specCode;
  double cost2 = 0;  // wholesale price
};

enum class ExchangePath { Empty, Wrong, Ours, Legacy };
// The trimmed path ends (letter case aside) in our file's name or the legacy one.
ExchangePath CheckExchangePath(const QString& path);

using Progress = std::function<void(int done, int total)>;

// Every good of the catalogue (all of them, active or not).
QList<ExchangeRow> ReadGoods(db::Connection& connection);

// Writes the rows as the whole file at path. False, with the reason, when the file
// could not be written; the file that was there is then unchanged.
bool WriteExchangeFile(const QString& path, const QList<ExchangeRow>& rows, const Progress& progress, QString& error);

// The row (from 1) and the column (its name in TransferTemp) of a refused field.
struct RefusedField {
  int row = 0;  // 0: no row was refused
  QString column;
};

// The rows of the file at path (ours or legacy), in table order, as the receiving side
// takes them: each text as MainModule::CleanOutsideText leaves it, barcode and
// equivalent code trimmed, the name without single quotes and trimmed, the prices as
// numbers or by their leading number; every other character kept. False, with the
// reason (and no rows), when the file cannot be read, holds no table TransferTemp, or a
// row holds a NUL in a text, a text longer than db::kIndexedTextLimit or a price that
// is not a storable amount (the reason names the row and the column, and so does
// refused).
bool ReadExchangeFile(const QString& path, QList<ExchangeRow>& rows, QString& error, RefusedField* refused = nullptr);
// The same for mdb-export's CSV output of the table (a header line of column names).
bool ParseExportedTable(const QByteArray& csv, QList<ExchangeRow>& rows, QString& error,
                        RefusedField* refused = nullptr);

// How many goods of the catalogue the rows would change (name, prices or equivalent code).
int CountChangedGoods(db::Connection& connection, const QList<ExchangeRow>& rows);

// Adds the goods that are new here (each with a zero Stock row), updates the name,
// prices and equivalent code of those that exist, and records each sale price in the price
// history, all in one transaction; a failure rolls everything back and raises. Rows
// without a barcode are passed over.
void ReceiveGoods(db::Connection& connection, const QList<ExchangeRow>& rows, const Progress& progress);

}  // namespace branchreceive
