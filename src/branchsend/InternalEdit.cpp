/*
 * Changes stored internal documents: single lines, the header, or the whole document. Each write
 * runs inside RunSave and first locks the header through StillThere, so a document deleted at
 * another station is noticed before anything is written. Changes to lines end in AfterLineChange,
 * which keeps the stock and the header total in step with the lines within the same transaction.
 * SaveHeader works out the total itself, because it also changes the discount and the side costs.
 */
#include "branchsend/InternalEdit.h"

#include "core/DocumentEdit.h"
#include "core/InternalDocuments.h"
#include "core/PriceCheck.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"

namespace branchsend {

namespace {

// The document is still there, under its header row's lock (the one its deletion takes).
bool StillThere(db::Connection& connection, qint64 code) {
  return DocumentEdit::LockForChange(connection, QStringLiteral("Whs_QTYDocHInternal"), code) !=
         DocumentEdit::DocumentState::Gone;
}

// Stock, then the header's total from its lines and its own discount and side costs.
void AfterLineChange(db::Connection& connection, qint64 code) {
  db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
  DocumentEdit::WriteTotals(connection, code, QStringLiteral("Whs_QTYDocHInternal"), QStringLiteral("Whs_QTYDocDInternal"));
}

}  // namespace

qint64 LineOfBarcode(db::Connection& connection, qint64 code, const QString& barcode) {
  // When the barcode stands on several lines, the one with the lowest ID is taken, so repeated
  // entries add to the same line.
  const QVariant id = connection.Scalar(
      QStringLiteral("SELECT ID FROM Whs_QTYDocDInternal WHERE Code = ? AND lower(TRIM(EAN_Code)) = lower(?) "
                     "ORDER BY ID LIMIT 1"),
      {code, barcode.trimmed()});
  return id.isValid() && !id.isNull() ? id.toLongLong() : 0;
}

qint64 CommitLine(db::Connection& connection, qint64 code, qint64 rowId, const EditLine& line) {
  return db::RunSave(connection, [&]() -> qint64 {
    if (!StillThere(connection, code)) return 0;
    qint64 id = rowId;
    double qty = line.qty;
    if (id != 0) {
      // Only a line of this document is changed.
      const QVariant owner =
          connection.Scalar(QStringLiteral("SELECT Code FROM Whs_QTYDocDInternal WHERE ID = ?"), {id});
      // A line that has vanished or belongs to another document is handled like a new entry: it
      // joins a line of the same barcode or is added.
      if (!owner.isValid() || owner.toLongLong() != code) id = 0;
    }
    if (id == 0) {
      id = LineOfBarcode(connection, code, line.barcode);
      // A stored quantity of 3 and an entered 2 give 5. At an entered price of 1000 the whole line
      // then costs 5000, whatever its old price was.
      if (id != 0)
        qty += connection.Scalar(QStringLiteral("SELECT COALESCE(Qty, 0) FROM Whs_QTYDocDInternal WHERE ID = ?"), {id})
                   .toDouble();
    }
    // Checked after the merge, because the summed quantity and its product with the price are what
    // gets stored.
    MainModule::RequireStorableQuantity(qty, QStringLiteral("SaveRoutine"));
    MainModule::RequireStorable({line.fee, qty * line.fee}, QStringLiteral("SaveRoutine"));
    // The order serves both statements below, which add the line's ID or the document's Code as
    // the seventh value. The discount is stored but does not lower the price: 5 at 1000 with 10
    // percent stays 5000.
    const QVariantList values{line.barcode.trimmed(), qty, line.fee, line.discount, line.fee, qty * line.fee};
    if (id != 0) {
      connection.Execute(QStringLiteral("UPDATE Whs_QTYDocDInternal SET EAN_Code = ?, Qty = ?, MFee = ?, Discount = ?, "
                                        "Fee = ?, Price = ? WHERE ID = ?"),
                         QVariantList(values) << id);
    } else {
      id = connection
               .Scalar(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (EAN_Code, Qty, MFee, Discount, Fee, Price, Code) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                       QVariantList(values) << code)
               .toLongLong();
    }
    AfterLineChange(connection, code);
    return id;
  });
}

bool DeleteLine(db::Connection& connection, qint64 code, qint64 lineId) {
  return db::RunSave(connection, [&] {
    if (!StillThere(connection, code)) return false;
    // A line that is already gone deletes nothing, yet the totals are still recomputed and the
    // result is true.
    connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal WHERE ID = ? AND Code = ?"), {lineId, code});
    AfterLineChange(connection, code);
    return true;
  });
}

bool IsBranch(db::Connection& connection, qint32 id) {
  return id != 0 &&
         connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCenterBranches WHERE ID = ? AND TypeNo = 2"), {id})
                 .toLongLong() > 0;
}

HeaderOutcome SaveHeader(db::Connection& connection, const HeaderSave& save, double* docSum) {
  return db::RunSave(connection, [&] {
    if (!StillThere(connection, save.code)) return HeaderOutcome::NoDocument;
    // The document's own code is passed along so that saving it with an unchanged number is not
    // refused.
    if (InternalDocuments::DocNoTakenByAnother(connection, save.kind, save.docNo, save.code))
      return HeaderOutcome::NumberTaken;
    if (!IsBranch(connection, save.companyId)) return HeaderOutcome::NoBranch;
    // Uses the discount and side costs being saved, since the header still holds the old ones.
    // Lines of 5000 with a discount of 500 and side costs of 200 give 4700.
    const double total = DocumentEdit::StoredTotal(connection, QStringLiteral("Whs_QTYDocDInternal"), save.code,
                                                   save.discount, save.sarbar);
    connection.Execute(QStringLiteral("UPDATE Whs_QTYDocHInternal SET DocNo = ?, DocDate = ?, Discount = ?, DocSum = ?, "
                                      "ReceivedPrice = ?, CompanyID = ?, Note = ?, Sarbar = ? WHERE Code = ?"),
                       {save.docNo.trimmed(), save.docDate.trimmed(), save.discount, total,
                        DocumentEdit::ReceivedWith(save.docSum, save.receivedPrice, total), save.companyId,
                        save.note.trimmed(), save.sarbar, save.code});
    // Set inside the transaction, so the caller may rely on it only after the call has returned
    // Saved.
    if (docSum) *docSum = total;
    return HeaderOutcome::Saved;
  });
}

bool IsSent(db::Connection& connection, qint64 code) {
  // The kind must be checked too: a return keeps the branch's own number in Atf, so a return
  // numbered 1 would otherwise count as sent. A NULL Atf means not sent.
  return connection
             .Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE Code = ? AND TransType = ? "
                                    "AND TRIM(COALESCE(Atf, '')) = '1'"),
                     {code, InternalDocuments::kSendToBranch})
             .toLongLong() > 0;
}

bool DeleteDocument(db::Connection& connection, qint64 code) {
  return db::RunSave(connection, [&] {
    if (!StillThere(connection, code)) return false;
    InternalDocuments::DeleteDocument(connection, code);
    // Runs after the deletion, so the stock is worked out without the document's lines.
    db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
    return true;
  });
}

}  // namespace branchsend
