/*
 * Turns a scanned scale label into basket items and keeps the record of the baskets already sold.
 * The label is cut into the values that select its rows in the scale's catalogue, the readers
 * match each row to a record of Goods, and BadBasketItem judges the quantities they return. A
 * separate taken key, prefixed with the scale system, identifies the basket in the ScaleBasket
 * table. AttachScaleCatalogue has to come before the readers, since their queries name the
 * catalogue's tables. ClaimBaskets has to come before WriteTakenBaskets, which replaces a record
 * without checking whose it is.
 */
#include "sale/SaleScale.h"

#include <cmath>

#include "core/Numeric.h"
#include "database/Connection.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "sale/SaleRoutines.h"

namespace sale {

bool WeightAccepted(double weight, double maxWeight) {
  return std::isfinite(weight) && weight > 0 && weight <= maxWeight;
}

namespace {

// The modulo cuts a year to its last two digits (2024 gives 24) and the padding keeps single
// digits two wide, so the date part of a key has a fixed length.
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0')); }

// The good of a basket item, looked up by one column; false when there is none.
bool FindGood(db::Connection& connection, const QString& column, const QString& value, BasketItem& item) {
  // A placeholder can bind a value but not a column name, so the column goes into the SQL text and
  // must be a fixed name, as both readers pass.
  const db::RecordsetPtr good = connection.Execute(
      QStringLiteral("SELECT Ean_Code, Name, Cost, TaxValue, Type FROM Goods WHERE %1 = ? LIMIT 1").arg(column), {value});
  if (good->Eof()) return false;
  item.barcode = good->Text(QStringLiteral("Ean_Code"));
  item.name = good->Text(QStringLiteral("Name")).trimmed();
  item.price = good->Double(QStringLiteral("Cost"));
  item.tax = Numeric::WholeNumber(good->Double(QStringLiteral("TaxValue")));
  item.weighed = good->Long(QStringLiteral("Type")) == 1;
  return true;
}

}  // namespace

bool CountAccepted(double count) { return std::isfinite(count) && count > 0 && count <= kMaxUsualCount; }

qsizetype BadBasketItem(const QVector<BasketItem>& items, double maxWeight) {
  for (qsizetype i = 0; i < items.size(); ++i) {
    const BasketItem& item = items.at(i);
    // A NaN quantity differs from 0, so it is not passed over: it reaches its rule and fails the
    // finite test there.
    if (item.qty != 0 && !(item.weighed ? WeightAccepted(item.qty, maxWeight) : CountAccepted(item.qty))) return i;
  }
  return -1;
}

// Label "21234567" on 5 March 2024 gives "00000" "1" "00000" "23456" "050324" "0", 23 characters.
// The label's first and eighth characters are not used, and the day must be the one the scale
// stored the basket under or no row matches.
QString MizanBasketKey(const QString& label, const QDate& day) {
  return QStringLiteral("00000") + label.mid(1, 1) + QStringLiteral("00000") + label.mid(2, 5) + TwoDigits(day.day()) +
         TwoDigits(day.month()) + TwoDigits(day.year()) + QStringLiteral("0");
}

// A label ending in "0042007" gives receipt 42 and scale 7; as numbers they lose their leading
// zeros, both in the query and in the taken key.
TakinLabel ParseTakinLabel(const QString& label) {
  TakinLabel parsed;
  parsed.receipt = static_cast<int>(Numeric::WholeNumber32(Numeric::StrictNumber(label.mid(11, 4))));
  parsed.scaleNo = static_cast<int>(Numeric::WholeNumber32(Numeric::StrictNumber(label.mid(15, 3))));
  return parsed;
}

QString TakinDate(const QString& persianDate) { return persianDate.right(8); }

QString MizanTakenKey(const QString& basketKey) { return QStringLiteral("Mizan:") + basketKey; }

// With the date "03/05/12", receipt 42 and scale 7 the key is "Takin:03/05/12:42:7". The prefix
// keeps the two systems' keys apart in the one table, and a change of format would make baskets
// recorded earlier look unsold.
QString TakinTakenKey(const QString& takinDate, const TakinLabel& label) {
  return QStringLiteral("Takin:%1:%2:%3").arg(takinDate).arg(label.receipt).arg(label.scaleNo);
}

void AttachScaleCatalogue(db::Connection& connection, const QString& catalogue) {
  if (!connection.AttachCatalogue(catalogue))
    throw platform::RuntimeError(platform::errnum::kProviderError,
                                 QStringLiteral("Database '%1' does not exist.").arg(catalogue),
                                 QStringLiteral("Microsoft OLE DB Provider for SQL Server"));
}

QVector<BasketItem> ReadMizanBasket(db::Connection& connection, const QString& basketKey) {
  QVector<BasketItem> items;
  const db::RecordsetPtr rows = connection.Execute(
      QStringLiteral("SELECT PluNo, CASE WHEN COALESCE(Weight, 0) = 0 THEN Qty ELSE Weight END AS Amount "
                     "FROM MizanNet.MizanNetDetail WHERE TotalBarcode = ?"),
      {basketKey});
  for (; !rows->Eof(); rows->MoveNext()) {
    BasketItem item;
    if (!FindGood(connection, QStringLiteral("Ean_Code"), QString::number(rows->Long(QStringLiteral("PluNo"))), item))
      continue;
    const double amount = rows->Double(QStringLiteral("Amount"));
    // The good's Type decides the unit, not the column the amount came from: 1250 becomes 1.25 for
    // a weighed good and stays 1250 for a counted one.
    item.qty = item.weighed ? amount / 1000 : amount;
    items.append(item);
  }
  return items;
}

QVector<BasketItem> ReadTakinBasket(db::Connection& connection, const QString& takinDate, const TakinLabel& label) {
  QVector<BasketItem> items;
  const db::RecordsetPtr rows = connection.Execute(
      QStringLiteral("SELECT COALESCE(ItemCode, 0) AS ItemCode, COALESCE(Amount, 0) AS Amount FROM OnlineSales.Sales "
                     "WHERE Date = ? AND Receipt = ? AND ScaleNo = ?"),
      {takinDate, label.receipt, label.scaleNo});
  for (; !rows->Eof(); rows->MoveNext()) {
    const qint64 code = rows->Long(QStringLiteral("ItemCode"));
    // A NULL code arrives here as 0 through COALESCE, so it is skipped without a lookup.
    if (code <= 0) continue;
    BasketItem item;
    if (!FindGood(connection, QStringLiteral("Spec_Code"), QString::number(code), item)) continue;
    // The amount is read as text, where NumericPrefix takes an infinite or NaN number for
    // 0; such a number held by the table stays one, so the basket is refused whole.
    const db::Field amount = rows->Fields(QStringLiteral("Amount"));
    const double held = amount.Value().typeId() == QMetaType::Double ? amount.Value().toDouble() : 0;
    // A field of another type leaves held at 0, which is finite, so its text is parsed. An
    // infinite or NaN double is kept as the quantity, which WeightAccepted and CountAccepted both
    // refuse.
    item.qty = std::isfinite(held) ? Numeric::NumericPrefix(amount.Text().trimmed()) : held;
    items.append(item);
  }
  return items;
}

QString BasketTakenBy(db::Connection& connection, const QString& takenKey) {
  // A record whose invoice was deleted since no longer holds the basket.
  const QVariant docNo = connection.Scalar(
      QStringLiteral("SELECT h.DocNo FROM ScaleBasket b JOIN Whs_QTYDocH h ON h.Code = b.DocHCode WHERE b.BasketKey = ?"),
      {takenKey});
  return docNo.isValid() && !docNo.isNull() ? docNo.toString().trimmed() : QString();
}

void ClaimBaskets(db::Connection& connection, const QStringList& takenKeys) {
  if (takenKeys.isEmpty()) return;
  // The lock must come before the check: a second station claiming baskets waits here until the
  // first commits, and then finds its record. Checked before the lock, both could see the same
  // basket as free.
  db::TakeLock(connection, QStringLiteral("ScaleBasket"));
  for (const QString& key : takenKeys) {
    if (!BasketTakenBy(connection, key).isEmpty())
      throw platform::RuntimeError(kScaleBasketTaken, QStringLiteral("The scale basket was sold already: ") + key,
                                   QStringLiteral("SaveRoutine"));
  }
}

void WriteTakenBaskets(db::Connection& connection, const QStringList& takenKeys, qint64 docCode) {
  for (const QString& key : takenKeys) {
    // ClaimBaskets lets a basket pass when the invoice that took it was deleted, so an old row may
    // still be there. Deleting first leaves one row for the key, also when the key stands twice in
    // the list.
    connection.Execute(QStringLiteral("DELETE FROM ScaleBasket WHERE BasketKey = ?"), {key});
    connection.Execute(QStringLiteral("INSERT INTO ScaleBasket (BasketKey, DocHCode) VALUES (?, ?)"), {key, docCode});
  }
}

void RecordTakenBaskets(db::Connection& connection, const QStringList& takenKeys, qint64 docCode) {
  // Every key is checked before the first record is written, so a basket already taken raises with
  // none of the records changed.
  ClaimBaskets(connection, takenKeys);
  WriteTakenBaskets(connection, takenKeys, docCode);
}

}  // namespace sale
