/*
 * Finds a saved invoice, tells whether payments hang on it, and deletes it with its dependent
 * rows. The caller runs the three steps in that order: FindInvoice yields the keys that
 * CanFactorDelete and DelRoutine take. DelRoutine does not check payments itself, so
 * CanFactorDelete has to be asked first.
 */
#include "salemaint/InvoiceDeletion.h"

#include "database/Procedure.h"
#include "database/WriteLocks.h"

namespace salemaint {

namespace {

// The DiscountTypeId whose deletion takes one off the party's DiscountTakenTotal.
constexpr qint16 kLoyaltyGift = 4;

}  // namespace

std::optional<InvoiceKey> FindInvoice(db::Connection& connection, qint16 transType, const QString& docDate,
                                      const QString& docNo) {
  // NULL keys come back as 0, and where several invoices match, the lowest Code wins.
  auto rows = connection.Execute(
      QStringLiteral("SELECT COALESCE(Code, 0) AS Code, COALESCE(DocumentHID, 0) AS DocumentHID, "
                     "COALESCE(DiscountTypeId, 0) AS DiscountTypeId, COALESCE(CompanyID, 0) AS CompanyID "
                     "FROM Whs_QTYDocH WHERE TransType = ? AND DocDate = ? AND trim(DocNo) = ? AND DocType IS NULL "
                     "ORDER BY Code LIMIT 1"),
      {transType, docDate, docNo.trimmed()});
  if (rows->Eof()) return std::nullopt;
  InvoiceKey key;
  key.code = rows->Long(QStringLiteral("Code"));
  key.documentHID = rows->Long(QStringLiteral("DocumentHID"));
  key.discountTypeId = static_cast<qint16>(rows->Int(QStringLiteral("DiscountTypeId")));
  key.companyId = rows->Int(QStringLiteral("CompanyID"));
  return key;
}

// Both counts must be 0: payments joined to the invoice by Code and kind, then payments on its
// voucher. The second query runs only when the first finds none.
bool CanFactorDelete(db::Connection& connection, qint64 code, qint16 transType, qint64 documentHID) {
  const qint64 payments =
      connection
          .Scalar(QStringLiteral("SELECT COUNT(*) FROM OtherPayment o JOIN Whs_QTYDocH h ON o.Code = h.Code "
                                 "WHERE h.Code = ? AND h.TransType = ?"),
                  {code, transType})
          .toLongLong();
  if (payments > 0) return false;
  return connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblSourcePayment WHERE DocumentHID = ?"), {documentHID})
             .toLongLong() == 0;
}

bool IsSaleKind(qint16 transType) { return transType == 2 || transType == 3; }

bool DelRoutine(db::Connection& connection, qint64 code, qint16 transType, qint64 documentHID,
                qint16 discountTypeId, qint32 companyId) {
  return db::RunSave(
      connection,
      [&] {
        // The header row's lock first: an edit of the invoice waits for the deletion
        // and then finds it gone, or the deletion waits for the edit.
        if (db::LockDocument(connection, QStringLiteral("Whs_QTYDocH"), QStringLiteral("Code"),
                             QStringLiteral("Code = ? AND TransType = ? AND DocType IS NULL"), {code, transType})
                ->Eof())
          return false;
        // Lines go before their header, and both before sp_StockRepair, so that the stock is
        // worked out without this invoice.
        connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocD WHERE Code = ?"), {code});
        connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocH WHERE Code = ? AND DocType IS NULL"), {code});
        db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
        if (IsSaleKind(transType)) {
          // A total of 3 becomes 2. NULL is taken as 0 first, since NULL - 1 would stay NULL in
          // SQL.
          if (discountTypeId == kLoyaltyGift)
            connection.Execute(QStringLiteral(
                                   "UPDATE Types SET DiscountTakenTotal = COALESCE(DiscountTakenTotal, 0) - 1 WHERE Counter = ?"),
                               {companyId});
          connection.Execute(QStringLiteral("DELETE FROM tblGiftCardItem WHERE DocHCode = ?"), {code});
        }
        // The voucher's lines are removed by the header's ID before the header itself goes.
        db::CallProcedure(connection, QStringLiteral("sp_tblDocumentD_DeleteRow"), {{"@HID", documentHID}});
        db::CallProcedure(connection, QStringLiteral("sp_tblDocumentH_DeleteRow"), {{"@ID", documentHID}});
        return true;
      },
      [](bool deleted) { return deleted; });
}

}  // namespace salemaint
