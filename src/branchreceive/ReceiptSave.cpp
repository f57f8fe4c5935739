/*
 * Saves a receipt or return with its lines and turns its content and result into the texts a save
 * key needs. SaveReceipt gathers all the writes in one lambda and hands it to db::RunWrite with
 * the key and a test on the resulting code, so a result with code 0 is not committed. Inside, the
 * order matters: value checks, removal of a replaced receipt, number, key, header, lines, stock.
 */
#include "branchreceive/ReceiptSave.h"

#include "core/PriceCheck.h"
#include "database/InsertRows.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"

namespace branchreceive {

// The line count goes in ahead of the lines, and the lines follow in list order, so the same lines
// in another order are fed in differently.
QString Fingerprint(const Receipt& r) {
  db::Fingerprint print("receipt");
  print << r.kind << r.companyId << r.date << r.docSum << r.discount << r.sarbar << r.payType << r.base << r.note
        << static_cast<qint64>(r.updatable) << static_cast<qint64>(r.lines.size());
  for (const ReceiptLine& line : r.lines) print << line.barcode << line.qty << line.mfee << line.discountPercent << line.price;
  return print.Result();
}

QString ToSaveRef(const SavedReceipt& saved) { return QStringLiteral("%1;%2").arg(saved.code).arg(saved.docNo); }

// Keys stored before the number was kept hold "1" alone: saved, its number not known.
void FromSaveRef(const QString& ref, SavedReceipt& saved) {
  // Only the first semicolon separates: "57;12" gives code 57 and number "12", and a number
  // holding a semicolon itself comes back whole. "1" gives code 1 and an empty number.
  saved = {};
  saved.code = ref.section(u';', 0, 0).toLongLong();
  saved.docNo = ref.section(u';', 1);
}

qint64 ReceivedBefore(db::Connection& connection, const QString& base) {
  // A NULL IsImported counts as typed; with several matches the lowest Code wins.
  const QVariant code = connection.Scalar(
      QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal WHERE TransType = 1 AND COALESCE(IsImported, 0) = 0 "
                     "AND Atf = ? ORDER BY Code LIMIT 1"),
      {base});
  return code.isValid() ? code.toLongLong() : 0;
}

SavedReceipt SaveReceipt(db::Connection& connection, const Receipt& r, const QString& typedNo,
                         const QString& suggestedNo, bool replaceReceived, db::SaveKey& key) {
  const bool receipt = r.kind == InternalDocuments::kReceiptFromCentre;
  const auto write = [&] {
    MainModule::RequireStorable({r.docSum, r.discount, r.sarbar}, QStringLiteral("cmdSave_Click"));
    for (const ReceiptLine& line : r.lines) {
      MainModule::RequireStorable({line.mfee, line.price}, QStringLiteral("cmdSave_Click"));
      MainModule::RequireStorableQuantity(line.qty, QStringLiteral("cmdSave_Click"));
    }
    SavedReceipt saved;
    // The replaced receipt under its row lock; then the numbers, held to the commit.
    if (replaceReceived) {
      // Deleting before the number check lets the new receipt carry the replaced one's number.
      if (const qint64 old = ReceivedBefore(connection, r.base))
        InternalDocuments::DeleteReplaced(connection, old, InternalDocuments::kReceiptFromCentre);
    }
    saved.docNo = typedNo;
    // An unchanged suggestion may be outdated by now, so the number returned can differ from the
    // one shown.
    if (typedNo == suggestedNo) {
      saved.docNo = QString::number(InternalDocuments::TakeNextDocNo(connection, kReceiptSeries));
    } else if (InternalDocuments::DocNoTaken(connection, r.kind, typedNo)) {
      // Code is still 0 here, which also undoes the deletion above.
      return saved;
    }
    saved.code = InternalDocuments::TakeNextCode(connection);
    // The order must match the column list below: 14 values for a receipt, 13 for a return, which
    // has no Atf.
    QVariantList values{saved.code, saved.docNo, r.kind, r.companyId, r.date,   r.userId,
                        r.docSum,   r.discount,  r.time, r.sarbar,    r.payType};
    if (receipt) values.append(r.base);
    values.append(r.note);
    values.append(r.updatable ? 1 : 0);
    connection.Execute(
        QStringLiteral(
            "INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, UserID, DocSum, "
            "Discount, DocTime, Sarbar, PayType, %1Note, IsUpdatable) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, %2?, ?)")
            .arg(receipt ? QStringLiteral("Atf, ") : QString(), receipt ? QStringLiteral("?, ") : QString()),
        values);
    connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal WHERE Code = ?"), {saved.code});
    QList<QVariantList> rows;
    // Fee is net of the line discount: mfee 200 at 10 percent stores 180. Price is stored as
    // given, not recomputed.
    for (const ReceiptLine& line : r.lines)
      rows.append({saved.code, line.barcode, line.qty, line.mfee, line.discountPercent,
                   line.mfee * (100 - line.discountPercent) / 100, line.price});
    db::InsertRows(connection, QStringLiteral("Whs_QTYDocDInternal"),
                   {QStringLiteral("Code"), QStringLiteral("EAN_Code"), QStringLiteral("Qty"), QStringLiteral("MFee"),
                    QStringLiteral("Discount"), QStringLiteral("Fee"), QStringLiteral("Price")},
                   rows);
    db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
    return saved;
  };
  return db::RunWrite(connection, key, write, [](const SavedReceipt& saved) { return saved.code != 0; });
}

}  // namespace branchreceive
