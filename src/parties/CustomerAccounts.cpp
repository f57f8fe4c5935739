/*
 * Works out customer balances from invoices inside SQL and copies the figures into plain structs.
 * Both list functions wrap the same inner SELECT, kInvoices, so the invoices of one party and the
 * totals of the customer list follow one rule for what counts and what was received. NetSalesSql
 * stands apart: it runs nothing, returns a subquery for use in another query, and leaves payments
 * out. The code only reads, and keeps nothing between calls.
 */
#include "parties/CustomerAccounts.h"

namespace parties {

namespace {

// The invoices of the balance, one row each: CompanyID, Code, DocNo, TransType,
// DocDate, Amount and Received.
const QString kInvoices = QStringLiteral(
    "SELECT h.CompanyID, h.Code, COALESCE(h.DocNo, '') AS DocNo, h.TransType, COALESCE(h.DocDate, '') AS DocDate, "
    "COALESCE(h.DocSum, 0) AS Amount, COALESCE(h.ReceivedPrice, 0) + "
    "COALESCE((SELECT SUM(o.ReceivedPrice) FROM OtherPayment o WHERE o.Code = h.Code), 0) AS Received "
    "FROM Whs_QTYDocH h WHERE h.TransType IN (2, 3) AND h.DocType IS NULL");

}  // namespace

QList<InvoiceBalance> CustomerInvoices(db::Connection& connection, qint32 counter) {
  const db::RecordsetPtr rs =
      connection.Execute(QStringLiteral("SELECT * FROM (%1) i WHERE i.CompanyID = ? ORDER BY i.Code").arg(kInvoices), {counter});
  QList<InvoiceBalance> out;
  for (; !rs->Eof(); rs->MoveNext()) {
    InvoiceBalance row;
    row.Code = rs->Long(QStringLiteral("Code"));
    row.DocNo = rs->Text(QStringLiteral("DocNo"));
    row.TransType = static_cast<qint16>(rs->Long(QStringLiteral("TransType")));
    row.DocDate = rs->Text(QStringLiteral("DocDate"));
    row.Amount = rs->Double(QStringLiteral("Amount"));
    row.Received = rs->Double(QStringLiteral("Received"));
    out.append(row);
  }
  return out;
}

double TotalRemaining(const QList<InvoiceBalance>& invoices) {
  // An empty list gives 0. A sale of 100 with 60 received adds 40, a return of 30 with 10 paid
  // back adds -20, so the two together leave 20.
  double total = 0;
  for (const InvoiceBalance& invoice : invoices) total += invoice.Remaining();
  return total;
}

QList<AccountStatus> CustomersWithSales(db::Connection& connection) {
  // The join drops invoices whose CompanyID has no Types row. HAVING counts sale rows instead of
  // testing their sum, so a party whose sales add up to 0 is still listed, while one with nothing
  // but returns is not.
  const db::RecordsetPtr rs = connection.Execute(
      QStringLiteral("SELECT t.Counter, COALESCE(t.Code, '') AS Code, "
                     "COALESCE(t.Value1, '') || ' ' || COALESCE(t.Name, '') AS CustomerName, "
                     "SUM(CASE WHEN i.TransType = 2 THEN i.Amount ELSE 0 END) AS Sales, "
                     "SUM(CASE WHEN i.TransType = 2 THEN i.Received ELSE 0 END) AS Received, "
                     "SUM(CASE WHEN i.TransType = 3 THEN i.Amount ELSE 0 END) AS Returns, "
                     "SUM(CASE WHEN i.TransType = 3 THEN i.Received ELSE 0 END) AS PaidBack "
                     "FROM (%1) i JOIN Types t ON t.Counter = i.CompanyID "
                     "GROUP BY t.Counter, t.Code, t.Value1, t.Name "
                     "HAVING SUM(CASE WHEN i.TransType = 2 THEN 1 ELSE 0 END) > 0 "
                     "ORDER BY CustomerName, t.Counter")
          .arg(kInvoices));
  QList<AccountStatus> out;
  for (; !rs->Eof(); rs->MoveNext()) {
    AccountStatus row;
    row.Counter = static_cast<qint32>(rs->Long(QStringLiteral("Counter")));
    row.Code = rs->Text(QStringLiteral("Code"));
    row.Name = rs->Text(QStringLiteral("CustomerName"));
    row.Sales = rs->Double(QStringLiteral("Sales"));
    row.Received = rs->Double(QStringLiteral("Received"));
    row.Returns = rs->Double(QStringLiteral("Returns"));
    row.PaidBack = rs->Double(QStringLiteral("PaidBack"));
    out.append(row);
  }
  return out;
}

QString NetSalesSql(const QString& counterExpression) {
  // The expression is pasted in as SQL, so it must be a column or the like from the outer query,
  // not a value typed by a user. It must not use the alias s, which would bind to the inner table.
  return QStringLiteral(
             "COALESCE((SELECT SUM(CASE WHEN s.TransType = 2 THEN COALESCE(s.DocSum, 0) ELSE -COALESCE(s.DocSum, 0) END) "
             "FROM Whs_QTYDocH s WHERE s.CompanyID = %1 AND s.TransType IN (2, 3) AND s.DocType IS NULL), 0)")
      .arg(counterExpression);
}

}  // namespace parties
