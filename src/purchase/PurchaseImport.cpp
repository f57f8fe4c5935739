/*
 * Collects the lines of saved documents by kind and number for a new purchase. Pre-invoices are
 * read through DocumentKinds; the other eight kinds share one query that tells them apart by the
 * header's TransType and DocType. Both paths repeat the header's values on every line, and both
 * raise at the first quantity that cannot be stored, so the caller gets the full list or none.
 */
#include "purchase/PurchaseImport.h"

#include "core/DocumentKinds.h"
#include "core/PriceCheck.h"
#include "database/Dialect.h"
#include "platform/ErrObject.h"

namespace purchase {

// ReadImportLines relies on this range before it indexes its table with kind - 1.
bool CanImportKind(int kind) { return kind >= DocumentKinds::Receipt && kind <= DocumentKinds::PreInvoice; }

QVector<ImportLine> ReadImportLines(db::Connection& connection, int kind, double number) {
  if (!CanImportKind(kind))
    throw platform::RuntimeError(platform::errnum::kInvalidArgument,
                                 QStringLiteral("Unknown document kind %1.").arg(kind), QStringLiteral("FillFactor"));
  QVector<ImportLine> lines;
  if (kind == DocumentKinds::PreInvoice) {
    db::RecordsetPtr rows = DocumentKinds::ReadDocumentLines(connection, kind, number);
    for (; !rows->Eof(); rows->MoveNext()) {
      // The percents and the base number are not read for a pre-invoice and keep their defaults of
      // 0 and empty.
      ImportLine l;
      l.barcode = rows->Text(QStringLiteral("EAN_Code"));
      l.name = rows->Text(QStringLiteral("Name"));
      l.qty = rows->Double(QStringLiteral("Qty"));
      // A document that holds a quantity no line may take comes in not at all.
      MainModule::RequireStorableQuantity(l.qty, QStringLiteral("FillFactor"));
      l.fee = rows->Double(QStringLiteral("Fee"));
      l.discount = rows->Double(QStringLiteral("Discount"));
      l.docSum = rows->Double(QStringLiteral("DocSum"));
      l.note = rows->Text(QStringLiteral("Note"));
      lines.append(l);
    }
    return lines;
  }
  // Header TransType and DocType (0: NULL) of kinds 1 to 8.
  static const int kinds[][2] = {{1, 1}, {4, 4}, {2, 2}, {3, 3}, {2, 0}, {3, 0}, {1, 0}, {4, 0}};
  // Kind 9 has returned above, so the index runs from 0 to 7. Kind 5, for example, reads {2, 0}:
  // TransType 2 with DocType NULL.
  const int transType = kinds[kind - 1][0];
  const int docType = kinds[kind - 1][1];
  QVariantList params{transType};
  QString sql = QStringLiteral(
      "SELECT D.Ean_Code AS Ean_Code, G.Name AS Name, COALESCE(D.Qty, 0) AS Qty, COALESCE(D.MFee, 0) AS MFee, "
      "COALESCE(H.DocSum, 0) AS DocSum, COALESCE(H.Discount, 0) AS Discount, COALESCE(H.Base, '') AS Base, "
      "COALESCE(H.Note, '') AS Note, COALESCE(D.TaxValue, 0) AS TaxValue, COALESCE(D.Discount, 0) AS DiscountRow "
      "FROM Whs_QTYDocD D INNER JOIN Whs_QTYDocH H ON H.Code = D.Code INNER JOIN Goods G ON D.Ean_Code = G.Ean_Code "
      "WHERE H.TransType = ? AND ");
  // In SQL a comparison with NULL is never true, so these kinds need IS NULL and bind no DocType.
  // The values must follow the order of the question marks: kind 3 binds 2, 2, number, while kind
  // 5 binds 2, number.
  if (docType == 0) {
    sql += QStringLiteral("H.DocType IS NULL");
  } else {
    sql += QStringLiteral("H.DocType = ?");
    params << docType;
  }
  sql += QStringLiteral(" AND %1 = CAST(? AS NUMERIC) ORDER BY D.ID")
             .arg(db::Dialect::DigitsAsNumber(connection.GetBackend(), QStringLiteral("H.DocNo")));
  params << number;
  db::RecordsetPtr rows = connection.Execute(sql, params);
  for (; !rows->Eof(); rows->MoveNext()) {
    ImportLine l;
    l.barcode = rows->Text(QStringLiteral("Ean_Code"));
    l.name = rows->Text(QStringLiteral("Name"));
    l.qty = rows->Double(QStringLiteral("Qty"));
    MainModule::RequireStorableQuantity(l.qty, QStringLiteral("FillFactor"));
    l.fee = rows->Double(QStringLiteral("MFee"));
    // Line and header both have a Discount column. DiscountRow is the line's percent; Discount
    // below is the header's own.
    l.discountPercent = rows->Double(QStringLiteral("DiscountRow"));
    l.taxPercent = rows->Double(QStringLiteral("TaxValue"));
    l.discount = rows->Double(QStringLiteral("Discount"));
    l.docSum = rows->Double(QStringLiteral("DocSum"));
    l.base = rows->Text(QStringLiteral("Base"));
    l.note = rows->Text(QStringLiteral("Note"));
    lines.append(l);
  }
  return lines;
}

}  // namespace purchase
