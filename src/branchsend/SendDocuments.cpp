/*
 * Records sends and returns and looks up what the send window needs while one is entered: a
 * number, an earlier return, a good with its price. SaveDocument does its work inside RunWrite
 * under a save key, so a save whose commit was cut off can be recognised later. Fingerprint
 * describes the content for that key, and ToSaveRef and FromSaveRef carry the result as text. The
 * number shown earlier is only a proposal and is settled again during the save.
 */
#include "branchsend/SendDocuments.h"

#include <QRegularExpression>

#include "core/PriceCheck.h"
#include "database/InsertRows.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"

namespace branchsend {

namespace {

bool IsWholeNumber(const QString& text) {
  // The limit of 18 digits keeps the conversions in ExistingReturnCode within a qint64.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
  return digits.match(text.trimmed()).hasMatch();
}

}  // namespace

QString NextDocNo(db::Connection& connection, qint16 transType) {
  return QString::number(InternalDocuments::ProposedDocNo(connection, {transType}));
}

qint64 ExistingReturnCode(db::Connection& connection, const QString& returnNo) {
  if (!IsWholeNumber(returnNo)) return 0;
  auto rows = connection.Execute(
      QStringLiteral("SELECT Code, Atf FROM Whs_QTYDocHInternal WHERE TransType = ? AND Atf IS NOT NULL ORDER BY Code"),
      {kReturnFromBranch});
  // Leading zeros and outer spaces do not matter in the comparison: " 0015" and "15" are the same
  // return.
  const qint64 wanted = returnNo.trimmed().toLongLong();
  for (; !rows->Eof(); rows->MoveNext()) {
    const QString atf = rows->Text(QStringLiteral("Atf"));
    if (IsWholeNumber(atf) && atf.trimmed().toLongLong() == wanted) return rows->Long(QStringLiteral("Code"));
  }
  return 0;
}

QString Fingerprint(const InternalDocument& d) {
  db::Fingerprint print("send");
  // The document number is left out because a proposed one may change during the save. Every other
  // field added here changes the result, so the order and the set of fields must stay the same for
  // prints that are compared.
  print << d.transType << d.companyId << d.docDate << d.userId << d.docSum << d.discount << d.sarbar
        << d.receivedPrice << d.stationId << d.note << d.salesType << d.returnNo << static_cast<qint64>(d.lines.size());
  for (const InternalLine& line : d.lines) print << line.barcode << line.qty << line.fee << line.price;
  return print.Result();
}

QString ToSaveRef(const SaveResult& result) { return QStringLiteral("%1;%2").arg(result.code).arg(result.docNo); }

void FromSaveRef(const QString& ref, SaveResult& result) {
  result = {};
  result.code = ref.section(u';', 0, 0).toLongLong();
  // Takes everything after the first semicolon, so a typed number may contain one: "57;A;3" gives
  // code 57 and number "A;3".
  result.docNo = ref.section(u';', 1);
}

SaveResult SaveDocument(db::Connection& connection, const InternalDocument& document, db::SaveKey* key) {
  // Stands in for a missing key and lives only for this call, so such a save cannot be recognised
  // by a later one.
  db::SaveKey once;
  return db::RunWrite(
      connection, key ? *key : once,
      [&] {
        // The amounts and quantities are checked before the first write, under the name of the
        // window's save action.
        MainModule::RequireStorable({document.docSum, document.discount, document.sarbar, document.receivedPrice},
                                    QStringLiteral("cmdSave_Click"));
        for (const InternalLine& line : document.lines) {
          MainModule::RequireStorable({line.fee, line.price}, QStringLiteral("cmdSave_Click"));
          MainModule::RequireStorableQuantity(line.qty, QStringLiteral("cmdSave_Click"));
        }
        SaveResult result;
        // The replaced return under its row lock; then the numbers, held to the commit.
        if (document.replaceCode != 0)
          InternalDocuments::DeleteReplaced(connection, document.replaceCode, kReturnFromBranch);
        result.docNo = document.docNo.trimmed();
        // Checked after the replaced return is deleted, so its number is free for the new one.
        if (InternalDocuments::DocNoTaken(connection, document.transType, result.docNo)) {
          if (!document.docNoProposed) {
            // The last function given to RunWrite returns false for this outcome, which marks the
            // result as one not to keep; the deletion above must not survive a refusal.
            result.outcome = SaveOutcome::RepeatedNumber;
            return result;
          }
          result.docNo = QString::number(InternalDocuments::TakeNextDocNo(connection, {document.transType}));
        }
        // Taken only once the number is settled, so a refused document uses up no key.
        result.code = InternalDocuments::TakeNextCode(connection);

        QString columns = QStringLiteral(
            "Code, DocNo, TransType, CompanyID, DocDate, UserID, DocSum, Discount, DocTime, Sarbar, ReceivedPrice, "
            "StationID, Note, SalesType");
        QVariantList values{result.code,          result.docNo,        document.transType,   document.companyId,
                            document.docDate.trimmed(), document.userId, document.docSum,    document.discount,
                            document.docTime,     document.sarbar,     document.receivedPrice, document.stationId,
                            document.note.trimmed(), document.salesType};
        if (document.transType == kReturnFromBranch) {
          columns += QStringLiteral(", Atf");
          values << document.returnNo.trimmed();
        }
        connection.Execute(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (%1) VALUES (%2)")
                               .arg(columns, QStringLiteral("?, ").repeated(values.size() - 1) + QStringLiteral("?")),
                           values);
        QList<QVariantList> rows;
        for (const InternalLine& line : document.lines) {
          // Lines without a barcode are left out here, but the fingerprint above still counts
          // them.
          if (line.barcode.trimmed().isEmpty()) continue;
          rows.append({result.code, line.barcode.trimmed(), line.qty, line.fee, line.price});
        }
        db::InsertRows(connection, QStringLiteral("Whs_QTYDocDInternal"),
                       {QStringLiteral("Code"), QStringLiteral("EAN_Code"), QStringLiteral("Qty"), QStringLiteral("Fee"),
                        QStringLiteral("Price")},
                       rows);
        // Needs the new lines in place, and also takes account of the replaced return's lines
        // being gone.
        db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
        return result;
      },
      [](const SaveResult& result) { return result.outcome != SaveOutcome::RepeatedNumber; });
}

db::RecordsetPtr GoodAtInternalPrice(db::Connection& connection, const QString& barcode, const QString& date) {
  // The newest line is the one with the highest ID, not the latest date. NULLIF turns a price of 0
  // into NULL so that the outer COALESCE moves on to Cost: a last price of 950 is used as it is,
  // while 0 or no line with a Cost of 800 gives 800. Dates are compared as texts, so they must
  // share one layout with the year first. The date is bound before the barcode, as the
  // placeholders stand.
  return connection.Execute(
      QStringLiteral(
          "SELECT COALESCE(g.Name, '') AS Name, COALESCE(s.Stock, 0) AS Stock, "
          "COALESCE(NULLIF(COALESCE((SELECT d.Fee FROM Whs_QTYDocDInternal d JOIN Whs_QTYDocHInternal h ON h.Code = d.Code "
          "WHERE d.EAN_Code = g.EAN_Code AND h.DocDate <= ? ORDER BY d.ID DESC LIMIT 1), 0), 0), g.Cost) AS Fee, "
          "g.TaxValue AS Tax FROM Goods g LEFT JOIN Stock s ON g.EAN_Code = s.Barcode WHERE COALESCE(g.EAN_Code, '') = ?"),
      {date, barcode});
}

}  // namespace branchsend
