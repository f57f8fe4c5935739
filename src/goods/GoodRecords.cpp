/*
 * Runs the writes for goods, extra prices, serial numbers and the stock-taking list, each as a
 * lambda handed to db::RunWrite or db::RunSave, which wraps it in a transaction. Where a decision
 * rests on what the tables hold, the lock is taken first and the check made after it, so the
 * answer still stands when the rows are written. WriteGood and SaveSerials can also end without
 * writing by returning a result that their last lambda rejects. Serial numbers go through
 * NormalisedSerial before they are compared or stored, so different spellings of one number meet
 * as the same text.
 */
#include "goods/GoodRecords.h"

#include <QRegularExpression>

#include "core/Numeric.h"
#include "core/mduPublicMethod_lookups.h"
#include "database/Connection.h"
#include "database/Dialect.h"
#include "database/Numbering.h"
#include "database/Procedure.h"
#include "database/StoredValues.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

namespace goods {

namespace {
// A good's change that found the good gone.
const QString kGoodGone = QStringLiteral(" !كالاي مورد نظر يافت نشد ");
}  // namespace

// Probes the table once per candidate: with 100 and 101 taken, a start at 100 returns "102". The
// result stays free only while the caller holds the Goods lock, as both callers here do.
QString FirstFreeBarcode(db::Connection& connection, double number) {
  for (;;) {
    const QString text = platform::Grid::ValueText(QVariant(number));
    if (!GoodRows::Exists(connection, text)) return text;
    number += 1;
  }
}

// The proposal is not reserved. Another station may save it before this window does, which is why
// WriteGood tests it again under the lock.
QString ProposeBarcode(db::Connection& connection) {
  QString proposal;
  db::RunWrite(connection, [&] {
    db::TakeLock(connection, QStringLiteral("Goods"));
    // Newest means the highest ID, not the highest barcode. A null barcode reads as '0', so the
    // search starts at 1; an empty table gives an invalid value and so an empty proposal. After a
    // newest good "120" the first candidate is 121.
    const QVariant newest =
        connection.Scalar(QStringLiteral("SELECT COALESCE(EAN_Code, '0') FROM Goods ORDER BY ID DESC LIMIT 1"));
    proposal = newest.isValid() ? FirstFreeBarcode(connection, Numeric::NumericPrefix(newest.toString()) + 1) : QString();
    return true;
  });
  return proposal;
}

GoodWritten WriteGood(db::Connection& connection, const GoodWrite& write) {
  GoodWritten written;
  // Attaching a catalogue needs a connection outside a transaction.
  if (!AttachScaleCatalogues(connection, write.scales).isEmpty()) {
    // Returned before the transaction starts, so the barcode in the answer is still empty.
    written.outcome = GoodWritten::NoScaleCatalogue;
    return written;
  }
  db::RunWrite(
      connection,
      [&] {
        // The answer is built from scratch on each run of the body, so a renumbering or taken name
        // from an earlier run cannot survive into it.
        written = GoodWritten{};
        written.barcode = write.barcode;
        db::TakeLock(connection, QStringLiteral("Goods"));
        // An update skips this test, since its barcode is expected to exist.
        if (!write.update && GoodRows::Exists(connection, written.barcode)) {
          if (!write.proposed) {
            written.outcome = GoodWritten::Taken;
            written.takenName = GoodRows::NameOf(connection, written.barcode);
            // False reaches the last lambda below, which tells RunWrite not to keep the
            // transaction.
            return false;
          }
          // The search goes on from the taken proposal: if 121 was saved meanwhile and 122 is
          // free, the good becomes 122.
          written.barcode = FirstFreeBarcode(connection, Numeric::NumericPrefix(written.barcode) + 1);
          written.renumbered = true;
        }
        if (write.scales.Any()) {
          // Must be read before the update below, which may overwrite Spec_Code: the export is
          // given the code the good had until now. A new good has no row yet and passes an empty
          // text.
          const QVariant previous = connection.Scalar(
              QStringLiteral("SELECT Spec_Code FROM Goods WHERE trim(EAN_Code) = ?"), {written.barcode});
          // Copied because write is const and the barcode may just have been renumbered.
          ScaleItem item = write.item;
          item.barcode = written.barcode;
          ExportScaleItem(connection, write.scales, item, previous.toString().trimmed());
        }
        GoodRows::Fields fields = write.fields;
        if (write.update) {
          fields.Add(QStringLiteral("SyncUpdate"), 1);
          // The good deleted at another station since the window looked: nothing is written.
          db::RequireChanged(GoodRows::Update(connection, written.barcode, fields), kGoodGone);
        } else {
          fields.Add(QStringLiteral("SyncInsert"), 1);
          GoodRows::Insert(connection, written.barcode, fields);
        }
        // Uses the barcode actually written, so a renumbered good's price is not recorded under
        // the other station's good.
        mduPublicMethod::SetPriceHistory(written.barcode, write.cost);
        return true;
      },
      [](bool saved) { return saved; });
  return written;
}

void SaveRelatedPrices(db::Connection& connection, const QString& barcode, const QList<double>& prices) {
  db::RunWrite(connection, [&] {
    // A good deleted at another station since the window looked keeps no prices.
    db::RequireChanged(
        connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ?"), {barcode}).toLongLong(),
        kGoodGone);
    // The old prices go first, so an empty list simply clears them.
    connection.Execute(QStringLiteral("DELETE FROM tblRelatedCode WHERE Ean_Code = ?"), {barcode});
    // Extra prices are not sale-price changes: the price history is left alone.
    for (const double price : prices)
      connection.Execute(QStringLiteral("INSERT INTO tblRelatedCode (Ean_Code, Price) VALUES (?, ?)"), {barcode, price});
    return true;
  });
}

void DeleteRelatedPrice(db::Connection& connection, const QString& barcode, double price) {
  db::RunWrite(connection, [&] {
    // Rows are matched by value, so if the good has the same price twice both go.
    connection.Execute(QStringLiteral("DELETE FROM tblRelatedCode WHERE Ean_Code = ? AND Price = ?"), {barcode, price});
    return true;
  });
}

CountListStamp ReadCountListStamp(db::Connection& connection) {
  const db::RecordsetPtr rs =
      connection.Execute(QStringLiteral("SELECT COUNT(*) AS N, COALESCE(MAX(ID), 0) AS LastId FROM Whs_Warehousing"));
  return {rs->Long(QStringLiteral("N")), rs->Long(QStringLiteral("LastId"))};
}

void SaveCountList(db::Connection& connection, const QList<CountedGood>& goods, const CountListStamp& expected) {
  db::RunWrite(connection, [&] {
    db::TakeLock(connection, QStringLiteral("Whs_Warehousing"));
    // Compared only once the lock is held; a check made earlier would let another save slip in
    // before the DELETE. The throw comes before any change to the list.
    if (!(ReadCountListStamp(connection) == expected))
      throw platform::RuntimeError(platform::errnum::kProviderError,
                                   QStringLiteral("ليست انبار گرداني هم اکنون در ايستگاه ديگري ثبت شد."),
                                   QStringLiteral("frmWarehousing"));
    connection.Execute(QStringLiteral("DELETE FROM Whs_Warehousing"));
    for (const CountedGood& good : goods)
      connection.Execute(QStringLiteral("INSERT INTO Whs_Warehousing (Barcode, Qty) VALUES (?, ?)"),
                         {good.barcode, good.qty});
    return true;
  });
}

QString NormalisedSerial(const QString& text) {
  // Every part is optional, so the match succeeds even on text without a leading digit, giving an
  // empty capture and "0". "007" becomes "7", "12.50abc" becomes "12.5", and "-5" becomes "0".
  static const QRegularExpression leading(QStringLiteral("^\\d*(\\.\\d*)?"));
  const QString digits = leading.match(text.trimmed()).captured(0);
  const double value = digits.isEmpty() || digits == u"." ? 0.0 : digits.toDouble();
  if (value == 0) return QStringLiteral("0");
  return QString::number(value, 'g', 15).toUpper();
}

namespace {

// The numbers of the automatic rows, taken under the numbering lock: no other station
// takes a number until this save ends. A number typed in another row is skipped.
QHash<int, QString> TakeAutomaticNumbers(db::Connection& connection, const QList<SerialRow>& rows) {
  QList<int> automatic;
  QSet<QString> typed;
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i].automatic)
      automatic << i;
    else
      typed.insert(NormalisedSerial(rows[i].number));
  }
  QHash<int, QString> numbers;
  // Without automatic rows no number is drawn from the numbering.
  if (automatic.isEmpty()) return numbers;
  qint64 next = db::TakeNextNumber(connection, QStringLiteral("Serial"),
                                   db::Dialect::DigitsAsNumber(connection.GetBackend(), QStringLiteral("SerialNo")));
  // With next at 50, a typed 51 and three automatic rows, the rows get 50, 52 and 53. Typed
  // numbers were normalised above, so "051" blocks 51 too.
  for (const int i : automatic) {
    while (typed.contains(QString::number(next))) ++next;
    numbers.insert(i, QString::number(next++));
  }
  return numbers;
}

}  // namespace

// Rows 0 and 2 numbered 50 and 52 give "0=50;2=52", though the hash may list the pairs in another
// order. The duplicate fields are not carried.
QString ToSaveRef(const SerialsSaved& saved) {
  QStringList parts;
  for (auto it = saved.renumbered.cbegin(); it != saved.renumbered.cend(); ++it)
    parts << QString::number(it.key()) + u'=' + it.value();
  return parts.join(u';');
}

void FromSaveRef(const QString& ref, SerialsSaved& saved) {
  saved = {};
  for (const QString& part : ref.split(u';', Qt::SkipEmptyParts)) {
    const qsizetype at = part.indexOf(u'=');
    // A piece without "=" or with nothing before it is passed over.
    if (at > 0) saved.renumbered.insert(part.left(at).toInt(), part.mid(at + 1));
  }
}

SerialsSaved SaveSerials(db::Connection& connection, const SerialSave& save) {
  return db::RunSave(
      connection,
      [&] {
        SerialsSaved saved;
        saved.renumbered = TakeAutomaticNumbers(connection, save.rows);
        // Numbers written by this call. Without it, a second listing of a number would find the
        // row just inserted and be reported as a duplicate; "7" and "07" count as one number.
        QSet<QString> savedNow;
        for (int i = 0; i < save.rows.size(); ++i) {
          const SerialRow& row = save.rows[i];
          if (Numeric::NumericPrefix(row.code) != 1) continue;  // rows of saved invoices stay as they are
          if (!row.id.isEmpty() && row.foreign) continue;      // another window's pending row
          // Automatic rows take their fresh number by row index; the others fall back to the
          // listed one.
          const QString number = saved.renumbered.value(i, NormalisedSerial(row.number));
          // The number, not the row's id, decides between insert and update.
          if (connection.Scalar(QStringLiteral("SELECT COUNT(Id) FROM Serial WHERE SerialNo = ?"), {number})
                  .toLongLong() == 0) {
            db::CallProcedure(connection, QStringLiteral("sp_Serial_Insert"),
                              {{"@SerialNo", number},
                               {"@Ean_Code", save.barcode},
                               {"@Code", save.code},
                               {"@ExpireDate", row.expireDate.trimmed()},
                               {"@Note", db::StoredText(row.note.trimmed())},
                               {"@PendingOwner", save.owner}});
            savedNow.insert(number);
            continue;
          }
          if (savedNow.contains(number)) continue;  // listed twice: saved once
          const QString existing =
              connection.Scalar(QStringLiteral("SELECT Id FROM Serial WHERE SerialNo = ?"), {number}).toString();
          if (row.id.isEmpty() || existing != row.id) {
            // The number belongs to another row (another good, or another station's save).
            saved.duplicateIndex = i;
            saved.duplicate = number;
            // Stops at the first conflict. The index set above makes the last lambda answer false,
            // so rows already written in this loop are not kept.
            return saved;
          }
          db::CallProcedure(connection, QStringLiteral("sp_Serial_Update"),
                            {{"@Id", row.id.toLongLong()},
                             {"@SerialNo", number},
                             {"@Ean_Code", save.barcode},
                             {"@Code", save.code},
                             {"@ExpireDate", row.expireDate},
                             {"@Note", row.note},
                             {"@PendingOwner", save.owner}});
          savedNow.insert(number);
        }
        return saved;
      },
      [](const SerialsSaved& saved) { return saved.duplicateIndex < 0; });
}

void DeleteSerial(db::Connection& connection, const QString& number) {
  // The number travels as text, so numbers with a fraction or beyond 32 bits are deleted exactly.
  db::RunSave(connection, [&] {
    // Normalised as in SaveSerials, so "007" finds the row stored as "7".
    db::CallProcedure(connection, QStringLiteral("sp_Serial_DeleteRow"), {{"@SerialNo", NormalisedSerial(number)}});
    return true;
  });
}

}  // namespace goods
