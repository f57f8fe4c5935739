#pragma once

// The goods windows' writes, apart from the windows: the goods window's save and its
// proposed barcode, a good's extra prices, its serial numbers and the stock-taking
// count list. Each runs its own transaction (db::RunWrite, or db::RunSave for serial
// numbers) on the connection given, over plain values the window gathered.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/GoodRows.h"
#include "goods/ScaleExports.h"

namespace db {
class Connection;
}

namespace goods {

// The barcode after number: the first of number, number + 1, ... that no good has,
// written as plain decimal text.
QString FirstFreeBarcode(db::Connection& connection, double number);

// The barcode proposed for a new good: the first free one after the newest good's,
// looked for under the Goods lock; empty when there is no good.
QString ProposeBarcode(db::Connection& connection);

// What the goods window writes.
struct GoodWrite {
  QString barcode;        // trimmed
  bool update = false;    // the good of the barcode is overwritten
  bool proposed = false;  // the barcode is the window's proposal for a new good
  GoodRows::Fields fields;
  double cost = 0;          // the sale price, for the price history
  ScaleSystems scales;      // the systems the good's item goes to
  ScaleItem item;           // the good's item (its barcode set by the save)
};

struct GoodWritten {
  enum Outcome {
    Saved,
    NoScaleCatalogue,  // a scale system's catalogue is not on the server: nothing written
    Taken,             // another station saved the barcode since the window looked: nothing written
  };
  Outcome outcome = Saved;
  QString barcode;          // Saved: the barcode written
  bool renumbered = false;  // Saved: the proposal was taken meanwhile, the next free one written
  QString takenName;        // Taken: the name of the good saved meanwhile
};

// Under the Goods lock: the good's scale items, then an update of the good of the
// barcode, or a new good with its zero Stock row, and its price history, in one
// transaction. A new good whose barcode was saved meanwhile is written under the next
// free barcode when it was the window's proposal, else answered with Taken. Raises
// after the rollback when a statement fails.
GoodWritten WriteGood(db::Connection& connection, const GoodWrite& write);

// The extra prices of a good: replaces every price the barcode has with prices.
void SaveRelatedPrices(db::Connection& connection, const QString& barcode, const QList<double>& prices);
// Removes one extra price of the good.
void DeleteRelatedPrice(db::Connection& connection, const QString& barcode, double price);

// The stock-taking count list as a station last saw it.
struct CountListStamp {
  qint64 rows = 0;
  qint64 lastId = 0;
  bool operator==(const CountListStamp&) const = default;
};
CountListStamp ReadCountListStamp(db::Connection& connection);

struct CountedGood {
  QString barcode;
  double qty = 0;
};
// Replaces the count list with goods, in their order, under the list's lock; raises
// (nothing written) when the list is no longer as expected, another station's save
// having come between.
void SaveCountList(db::Connection& connection, const QList<CountedGood>& goods, const CountListStamp& expected);

// The form in which a serial number reaches the server: the leading number of the text
// (digits with at most one "."), as a double in its shortest text (15 significant
// digits, exponent form from 1E+15 up); an empty text gives "0".
QString NormalisedSerial(const QString& text);

// A row of the serial window's list.
struct SerialRow {
  QString id;          // empty: not saved yet
  QString number;      // as listed
  QString code;        // the invoice column: rows of saved invoices ("1" is this window's) stay
  QString expireDate;
  QString note;
  bool automatic = false;  // proposed by the automatic button, numbered afresh by the save
  bool foreign = false;    // another window's pending row, left alone
};

struct SerialSave {
  QString barcode;
  int code = 0;          // the invoice the numbers belong to
  QVariant owner;        // the pending owner written with them (null for a saved invoice)
  QList<SerialRow> rows;
};

struct SerialsSaved {
  int duplicateIndex = -1;    // the first row (index into rows) whose number another row has: nothing written
  QString duplicate;          // its number
  QHash<int, QString> renumbered;  // the numbers given to the automatic rows, by index
};

// What a stored save leaves in its key: the numbers given to the automatic rows.
QString ToSaveRef(const SerialsSaved& saved);
void FromSaveRef(const QString& ref, SerialsSaved& saved);

// Writes the listed numbers of the good (new ones added, saved ones changed), the
// automatic rows numbered under the Serial numbering lock, in one transaction; when a
// number belongs to another row nothing is written.
SerialsSaved SaveSerials(db::Connection& connection, const SerialSave& save);

// Deletes the saved serial number.
void DeleteSerial(db::Connection& connection, const QString& number);

}  // namespace goods
