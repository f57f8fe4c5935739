/*
 * Finds saved documents of twelve kinds by number and reads their lines, although the kinds live
 * in different tables. StatementOf turns a kind into the parts of one SELECT: columns, tables,
 * filter, parameters and header key. Documents and ReadDocumentLines both build their query from
 * these parts, so they agree on which documents a number means. When a number fits several
 * documents, an entry of Documents can be handed to ReadDocumentLines to read that one alone. A
 * kind or catalogue that cannot be used is refused with a RuntimeError before the document query
 * runs.
 */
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
  // A catalogue name becomes part of the SQL text and cannot be bound as a parameter, so only a
  // name from this list is accepted. The listed spelling is used, not the caller's.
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
  // Indexed by kind - 1, so the order is fixed and kind must be 1 to 8. Kind 3 gives {2, 2} and
  // kind 5 gives {2, 0}: both have TransType 2, and only DocType tells them apart.
  static const HeaderKind kinds[] = {{1, 1}, {4, 4}, {2, 2}, {3, 3}, {2, 0}, {3, 0}, {1, 0}, {4, 0}};
  return kinds[kind - 1];
}

// One kind's statement in parts: what a line reads, the tables, the filter, and the
// header's key (Code; a pre-invoice's ID; a request's BranchCode and Code).
struct Statement {
  QString columns;
  QString from;
  QString where;
  QVariantList params;
  QString key = QStringLiteral("H.Code");
  // A constant for kinds without a branch: the filter "0 = ?" in ReadDocumentLines then holds for
  // the branch 0 that Documents returned.
  QString branch = QStringLiteral("0");
  QString date = QStringLiteral("COALESCE(H.DocDate, '')");
  QString sum = QStringLiteral("COALESCE(H.DocSum, 0)");
};

// Lines of Whs_QTYDocH/D (kinds 1 to 8) or of the internal tables (10, 11).
Statement InvoiceLines(const QString& prefix, const QString& suffix, const QString& taxValue) {
  Statement s;
  s.columns = QStringLiteral(
                  "D.Ean_Code AS Ean_Code, G.Name AS Name, D.Qty AS Qty, COALESCE(D.Fee, 0) AS Fee, "
                  "COALESCE(D.Price, 0) AS Price, COALESCE(H.DocSum, 0) AS DocSum, COALESCE(H.Discount, 0) AS Discount, "
                  "COALESCE(H.Base, '') AS Base, COALESCE(H.Note, '') AS Note, %1 AS TaxValue, "
                  "COALESCE(D.Discount, 0) AS DiscountRow")
                  .arg(taxValue);
  // Inner joins: a line whose good is not in Goods is left out, and a header without lines is not
  // found at all.
  s.from = QStringLiteral(
               "%1Whs_QTYDocD%2 D INNER JOIN %1Whs_QTYDocH%2 H ON H.Code = D.Code "
               "INNER JOIN %1Goods G ON D.Ean_Code = G.Ean_Code")
               .arg(prefix, suffix);
  return s;
}

Statement StatementOf(db::Connection& connection, int kind, double number, const QString& catalogue,
                      const QString& date) {
  // This check also protects the table look-up in HeaderKindOf, which does not test its index.
  if (kind < Receipt || kind > WarehouseRequest) Refuse(QStringLiteral("Unknown document kind %1.").arg(kind));
  const QString p = TablePrefix(connection, catalogue);
  Statement s;
  if (kind <= PurchaseReturn) {
    const HeaderKind header = HeaderKindOf(kind);
    s = InvoiceLines(p, QString(), QStringLiteral("COALESCE(D.TaxValue, 0)"));
    // Each "?" added to the filter needs its value added to params in the same order: TransType,
    // DocType if there is one, number, then date.
    s.where = QStringLiteral("H.TransType = ? AND ");
    s.params << header.transType;
    if (header.docType == 0) {
      // "DocType = NULL" would match no row, so the NULL kinds need their own condition without a
      // parameter.
      s.where += QStringLiteral("H.DocType IS NULL");
    } else {
      s.where += QStringLiteral("H.DocType = ?");
      s.params << header.docType;
    }
    s.where += QStringLiteral(" AND %1 = CAST(? AS NUMERIC)")
                   .arg(db::Dialect::DigitsAsNumber(connection.GetBackend(), QStringLiteral("H.DocNo")));
    s.params << number;
    // Only these eight kinds filter by date; the other kinds ignore the argument.
    if (!date.isEmpty()) {
      s.where += QStringLiteral(" AND H.DocDate = ?");
      s.params << date;
    }
  } else if (kind == PreInvoice) {
    // These lines carry Code and CompanyID but no Price or DiscountRow column, and Fee is the
    // line's Price. Code reading several kinds has to allow for that.
    s.columns = QStringLiteral(
        "D.EAN_Code AS EAN_Code, G.Name AS Name, D.Qty AS Qty, H.Code AS Code, H.DocSum AS DocSum, "
        "H.Discount AS Discount, COALESCE(H.Note, '') AS Note, '' AS Base, D.Price AS Fee, "
        "COALESCE(H.CompanyID, 0) AS CompanyID, 0 AS TaxValue");
    s.from = QStringLiteral(
                 "%1tblPreFactorH H INNER JOIN %1tblPreFactorD D ON H.ID = D.PreFactorHID "
                 "INNER JOIN %1Goods G ON D.EAN_Code = G.EAN_Code")
                 .arg(p);
    s.where = QStringLiteral("H.Code = CAST(? AS NUMERIC)");
    s.params << number;
    // The number searched for is H.Code, but lines hang on H.ID, so the ID identifies one document
    // among several with the same code.
    s.key = QStringLiteral("H.ID");
    s.date = QStringLiteral("''");
  } else if (kind == InternalSend || kind == InternalSendReturn) {
    s = InvoiceLines(p, QStringLiteral("Internal"), QStringLiteral("0"));
    s.where = QStringLiteral("H.TransType = ? AND H.DocNo = ?");
    // DocNo is compared with text here. Fifteen digits keep 1234567 as "1234567"; the default
    // precision of six would give "1.23457e+06".
    s.params << (kind == InternalSend ? 2 : 3) << QString::number(number, 'g', 15);
  } else {
    // The amounts come from the good's present Cost, not from the request: 5 pieces at a cost of
    // 200 give a Price of 1000, and a missing cost counts as 0.
    s.columns = QStringLiteral(
        "D.Ean_Code AS Ean_Code, G.Name AS Name, D.Qty AS Qty, COALESCE(G.Cost, 0) AS Fee, "
        "COALESCE(G.Cost, 0) * D.Qty AS Price, 0 AS DocSum, 0 AS Discount, '' AS Base, "
        "COALESCE(H.Note, '') AS Note, 0 AS TaxValue, 0 AS DiscountRow, G.Gtype AS Gtype");
    // The LEFT JOIN keeps lines whose good is unknown in that branch; their Name and Gtype are
    // NULL. Header and lines are matched by branch and code together.
    s.from = QStringLiteral(
                 "%1RequestH H INNER JOIN %1RequestD D ON H.BranchCode = D.BranchCode AND H.Code = D.RequestCode "
                 "LEFT JOIN %1Goods G ON D.BranchCode = G.BranchCode AND D.Ean_Code = G.Ean_Code")
                 .arg(p);
    s.where = QStringLiteral("H.DocType = 2 AND H.DocNo = ?");
    s.params << QString::number(number, 'g', 15);
    s.branch = QStringLiteral("COALESCE(H.BranchCode, 0)");
    s.sum = QStringLiteral("0");
  }
  return s;
}

}  // namespace

const QList<KindText>& All() {
  // Text finds an entry at position kind - 1, so the list must stay in the order of the kind
  // numbers, without gaps.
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

QList<Document> Documents(db::Connection& connection, int kind, double number, const QString& catalogue,
                          const QString& date) {
  const Statement s = StatementOf(connection, kind, number, catalogue, date);
  // The tables are joined down to the lines, so a document with three lines comes back three
  // times; DISTINCT makes it one entry. The order by branch and key keeps the list stable.
  db::RecordsetPtr rs = connection.Execute(
      QStringLiteral("SELECT DISTINCT %1 AS DocBranch, %2 AS DocKey, %3 AS DocDate, %4 AS DocSum FROM %5 WHERE %6 "
                     "ORDER BY DocBranch, DocKey")
          .arg(s.branch, s.key, s.date, s.sum, s.from, s.where),
      s.params);
  QList<Document> documents;
  for (; !rs->Eof(); rs->MoveNext())
    documents.append({static_cast<qint64>(rs->Double(QStringLiteral("DocBranch"))),
                      static_cast<qint64>(rs->Double(QStringLiteral("DocKey"))), rs->Text(QStringLiteral("DocDate")),
                      rs->Double(QStringLiteral("DocSum"))});
  return documents;
}

db::RecordsetPtr ReadDocumentLines(db::Connection& connection, int kind, double number, const QString& catalogue,
                                   const QString& date, const Document* only) {
  Statement s = StatementOf(connection, kind, number, catalogue, date);
  // The number filter stays in force and the key narrows it further. Key and branch are bound last
  // because their conditions stand at the end of the filter.
  if (only) {
    s.where += QStringLiteral(" AND %1 = ? AND %2 = ?").arg(s.key, s.branch);
    s.params << only->key << only->branch;
  }
  // Without only, the lines of all matching documents come back mixed in the order of their line
  // IDs.
  return connection.Execute(
      QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY D.ID").arg(s.columns, s.from, s.where), s.params);
}

}  // namespace DocumentKinds
