#include "core/DocumentKinds.h"

#include <algorithm>

#include "database/Dialect.h"
#include "platform/ErrObject.h"

namespace DocumentKinds {

namespace {

[[noreturn]] void Refuse(const QString& description) {
  throw platform::RuntimeError(platform::errnum::kInvalidArgument, description, QStringLiteral("ReadDocumentLines"));
}

// "Catalogue." in front of every table of another catalogue, "" for this one.
QString TablePrefix(db::Connection& connection, const QString& catalogue) {
  const QString name = catalogue.trimmed();
  if (name.isEmpty() || name.compare(connection.Catalogue(), Qt::CaseInsensitive) == 0) return {};
  const QStringList listed = connection.ListCatalogues();
  const auto found = std::find_if(listed.begin(), listed.end(), [&](const QString& each) {
    return each.compare(name, Qt::CaseInsensitive) == 0;
  });
  if (found == listed.end()) Refuse(QStringLiteral("'%1' is not a catalogue of this installation.").arg(name));
  if (!connection.AttachCatalogue(*found)) Refuse(QStringLiteral("The catalogue '%1' cannot be opened.").arg(name));
  return *found + QLatin1Char('.');
}

// The invoice and warehouse document kinds: header TransType and DocType (0: NULL).
struct HeaderKind {
  int transType;
  int docType;
};

HeaderKind HeaderKindOf(int kind) {
  static const HeaderKind kinds[] = {{1, 1}, {4, 4}, {2, 2}, {3, 3}, {2, 0}, {3, 0}, {1, 0}, {4, 0}};
  return kinds[kind - 1];
}

// Lines of Whs_QTYDocH/D (kinds 1 to 8) or of the internal tables (10, 11).
QString InvoiceLines(const QString& prefix, const QString& suffix, const QString& taxValue) {
  return QStringLiteral(
             "SELECT D.Ean_Code AS Ean_Code, G.Name AS Name, D.Qty AS Qty, COALESCE(D.Fee, 0) AS Fee, "
             "COALESCE(D.Price, 0) AS Price, COALESCE(H.DocSum, 0) AS DocSum, COALESCE(H.Discount, 0) AS Discount, "
             "COALESCE(H.Base, '') AS Base, COALESCE(H.Note, '') AS Note, %1 AS TaxValue, "
             "COALESCE(D.Discount, 0) AS DiscountRow "
             "FROM %2Whs_QTYDocD%3 D INNER JOIN %2Whs_QTYDocH%3 H ON H.Code = D.Code "
             "INNER JOIN %2Goods G ON D.Ean_Code = G.Ean_Code ")
      .arg(taxValue, prefix, suffix);
}

}  // namespace

const QList<KindText>& All() {
  static const QList<KindText> kinds = {
      {Receipt, QStringLiteral("رسيد")},
      {ReceiptReturn, QStringLiteral("برگشت از رسيد")},
      {Dispatch, QStringLiteral("حواله")},
      {DispatchReturn, QStringLiteral("برگشت از حواله")},
      {Sale, QStringLiteral("فروش")},
      {SaleReturn, QStringLiteral("برگشت از فروش")},
      {Purchase, QStringLiteral("خريد")},
      {PurchaseReturn, QStringLiteral("برگشت از خريد")},
      {PreInvoice, QStringLiteral("پيش فاکتور")},
      {InternalSend, QStringLiteral("فاکتور ارسال")},
      {InternalSendReturn, QStringLiteral("فاکتور برگشت از ارسال")},
      {WarehouseRequest, QStringLiteral("درخواست از انبار")},
  };
  return kinds;
}

QString Text(int kind) { return kind >= Receipt && kind <= WarehouseRequest ? All().at(kind - 1).text : QString(); }

db::RecordsetPtr ReadDocumentLines(db::Connection& connection, int kind, double number, const QString& catalogue,
                                   const QString& date) {
  if (kind < Receipt || kind > WarehouseRequest) Refuse(QStringLiteral("Unknown document kind %1.").arg(kind));
  const QString p = TablePrefix(connection, catalogue);
  QString sql;
  QVariantList params;
  if (kind <= PurchaseReturn) {
    const HeaderKind header = HeaderKindOf(kind);
    sql = InvoiceLines(p, QString(), QStringLiteral("COALESCE(D.TaxValue, 0)")) +
          QStringLiteral("WHERE H.TransType = ? AND ");
    params << header.transType;
    if (header.docType == 0) {
      sql += QStringLiteral("H.DocType IS NULL");
    } else {
      sql += QStringLiteral("H.DocType = ?");
      params << header.docType;
    }
    sql += QStringLiteral(" AND %1 = CAST(? AS NUMERIC)")
               .arg(db::Dialect::DigitsAsNumber(connection.GetBackend(), QStringLiteral("H.DocNo")));
    params << number;
    if (!date.isEmpty()) {
      sql += QStringLiteral(" AND H.DocDate = ?");
      params << date;
    }
  } else if (kind == PreInvoice) {
    sql = QStringLiteral(
              "SELECT D.EAN_Code AS EAN_Code, G.Name AS Name, D.Qty AS Qty, H.Code AS Code, H.DocSum AS DocSum, "
              "H.Discount AS Discount, COALESCE(H.Note, '') AS Note, '' AS Base, D.Price AS Fee, "
              "COALESCE(H.CompanyID, 0) AS CompanyID, 0 AS TaxValue "
              "FROM %1tblPreFactorH H INNER JOIN %1tblPreFactorD D ON H.ID = D.PreFactorHID "
              "INNER JOIN %1Goods G ON D.EAN_Code = G.EAN_Code WHERE H.Code = CAST(? AS NUMERIC)")
              .arg(p);
    params << number;
  } else if (kind == InternalSend || kind == InternalSendReturn) {
    sql = InvoiceLines(p, QStringLiteral("Internal"), QStringLiteral("0")) +
          QStringLiteral("WHERE H.TransType = ? AND H.DocNo = ?");
    params << (kind == InternalSend ? 2 : 3) << QString::number(number, 'g', 15);
  } else {
    sql = QStringLiteral(
              "SELECT D.Ean_Code AS Ean_Code, G.Name AS Name, D.Qty AS Qty, COALESCE(G.Cost, 0) AS Fee, "
              "COALESCE(G.Cost, 0) * D.Qty AS Price, 0 AS DocSum, 0 AS Discount, '' AS Base, "
              "COALESCE(H.Note, '') AS Note, 0 AS TaxValue, 0 AS DiscountRow, G.Gtype AS Gtype "
              "FROM %1RequestH H INNER JOIN %1RequestD D ON H.BranchCode = D.BranchCode AND H.Code = D.RequestCode "
              "LEFT JOIN %1Goods G ON D.BranchCode = G.BranchCode AND D.Ean_Code = G.Ean_Code "
              "WHERE H.DocType = 2 AND H.DocNo = ?")
              .arg(p);
    params << QString::number(number, 'g', 15);
  }
  return connection.Execute(sql + QStringLiteral(" ORDER BY D.ID"), params);
}

}  // namespace DocumentKinds
