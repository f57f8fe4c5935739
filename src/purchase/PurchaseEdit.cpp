/*
 * Changes a stored invoice: CommitLine and DeleteLine work on its lines, SaveHeader on its header
 * and voucher, each as one db::RunSave transaction. All three begin by locking the header row and
 * reading whether it may still change, and return Final before any write if it may not. A line
 * change ends by recomputing stock and the header total; a header save takes the total from the
 * stored lines and puts the same figure in the voucher lines and the header. Refusals come back as
 * results, failures are raised, so a refusal has to be decided before the first write.
 */
#include "purchase/PurchaseEdit.h"

#include "core/Numeric.h"
#include "core/PriceCheck.h"
#include "database/Procedure.h"
#include "platform/ErrObject.h"
#include "purchase/PurchaseData.h"
#include "database/WriteLocks.h"

namespace purchase {


namespace {

[[noreturn]] void Fail1010(const QString& description) {
  throw platform::RuntimeError(1010, description, QStringLiteral("btnTemporarySave_Click"));
}

// The invoice exists and is still marked updatable, read inside the change's transaction
// under its header row's lock (the one its deletion takes).
bool StillUpdatable(db::Connection& connection, qint64 code) {
  return DocumentEdit::LockForChange(connection, QStringLiteral("Whs_QTYDocH"), code) ==
         DocumentEdit::DocumentState::Editable;
}

// MFee keeps the gross unit price, Fee the net one and Price the row total. All three are checked
// before the INSERT, so an amount that cannot be stored raises here, and the rollback also
// restores a line CommitLine had just deleted.
void InsertLine(db::Connection& connection, qint64 code, const EditLine& l) {
  const double netFee = NetFee(l.fee, l.discountPercent, l.taxPercent);
  const double price = CalculateRowPrice(l.fee, l.qty, l.discountPercent, l.taxPercent);
  MainModule::RequireStorable({l.fee, netFee, price}, QStringLiteral("SaveRoutine"));
  connection.Execute(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee, Discount, Fee, Price, TaxValue) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {code, l.barcode, l.qty, l.fee, l.discountPercent, netFee, price, l.taxPercent});
}

// The account of the party row; found false when the party has no Types row.
qint64 PartyAccount(db::Connection& connection, qint32 counter, bool& found) {
  // An account of 0 does not tell a missing party from one whose account is 0, so callers have to
  // read found.
  auto row = db::CallProcedure(connection, QStringLiteral("sp_Types_SelectRow"), {{"@Counter", counter}});
  found = row && !row->Eof();
  return found ? row->Long(QStringLiteral("AccountingGroupID")) : 0;
}

// The line of the voucher on the account (the first by line order), skipping one line.
qint64 VoucherLine(db::Connection& connection, qint64 voucherId, qint64 account, qint64 skip = 0) {
  // A line without an account matches account 0, because of the COALESCE. No match gives an
  // invalid value, which toLongLong turns into 0, and SaveHeader reads that as a missing line.
  return connection
      .Scalar(QStringLiteral("SELECT ID FROM tblDocumentD WHERE DocumentHID = ? AND COALESCE(AccountingGroupID, 0) = ? "
                             "AND ID <> ? ORDER BY ID LIMIT 1"),
              {voucherId, account, skip})
      .toLongLong();
}

void UpdateVoucherLine(db::Connection& connection, qint64 id, qint64 voucherId, qint64 account, double debt,
                       double credit, const QString& comment) {
  // The comment is cut to its first 255 characters: a text of 300 loses the last 45.
  connection.Execute(
      QStringLiteral("UPDATE tblDocumentD SET DocumentHID = ?, AccountingGroupID = ?, Debt = ?, Credit = ?, Comment = ? "
                     "WHERE ID = ?"),
      {voucherId, account, debt, credit, comment.left(255), id});
}

}  // namespace

EditResult CommitLine(db::Connection& connection, qint64 code, int mode, qint64 lineId, const EditLine& line) {
  return db::RunSave(connection, [&] {
    if (!StillUpdatable(connection, code)) return EditResult::Final;
    MainModule::RequireStorableQuantity(line.qty, QStringLiteral("SaveRoutine"));
    if (lineId != 0) {
      // The ID is looked up together with the invoice code, so a line that belongs to another
      // invoice counts as gone too.
      const QVariant found =
          connection.Scalar(QStringLiteral("SELECT ID FROM Whs_QTYDocD WHERE ID = ? AND Code = ?"), {lineId, code});
      if (!found.isValid()) DocumentEdit::RaiseLineGone(QStringLiteral("SaveRoutine"));
    }
    // A purchase line is updated in place and keeps its ID, hence its position. Any other mode
    // deletes the row and inserts a new one, which gets a new ID. A lineId of 0 skips the DELETE
    // and just inserts.
    if (lineId != 0 && mode == 1) {
      MainModule::RequireStorable({line.fee, NetFee(line.fee, line.discountPercent, line.taxPercent),
                                   CalculateRowPrice(line.fee, line.qty, line.discountPercent, line.taxPercent)},
                                  QStringLiteral("SaveRoutine"));
      connection.Execute(
          QStringLiteral("UPDATE Whs_QTYDocD SET Code = ?, EAN_Code = ?, Qty = ?, MFee = ?, Discount = ?, Fee = ?, "
                         "Price = ?, TaxValue = ? WHERE ID = ?"),
          {code, line.barcode, line.qty, line.fee, line.discountPercent,
           NetFee(line.fee, line.discountPercent, line.taxPercent),
           CalculateRowPrice(line.fee, line.qty, line.discountPercent, line.taxPercent), line.taxPercent, lineId});
    } else {
      if (lineId != 0) connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocD WHERE ID = ?"), {lineId});
      InsertLine(connection, code, line);
    }
    // Both steps work from stored rows, so they have to follow the line write and stay in its
    // transaction.
    db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
    DocumentEdit::WriteTotals(connection, code);
    return EditResult::Done;
  });
}

EditResult DeleteLine(db::Connection& connection, qint64 code, qint64 lineId) {
  return db::RunSave(connection, [&] {
    if (!StillUpdatable(connection, code)) return EditResult::Final;
    DocumentEdit::DeleteLineRows(connection, code, lineId);
    return EditResult::Done;
  });
}

// Fills outcome as it goes, so its fields can be set although the save is then refused or raises.
HeaderResult SaveHeader(db::Connection& connection, const HeaderSave& s, HeaderOutcome& outcome) {
  return db::RunSave(connection, [&] {
    // Under the header row's lock no other station finalises or deletes the invoice meanwhile.
    auto header = db::LockDocument(
        connection, QStringLiteral("Whs_QTYDocH"),
        QStringLiteral("COALESCE(IsUpdatable, 0) AS IsUpdatable, COALESCE(DocumentHID, 0) AS DocumentHID"),
        QStringLiteral("Code = ?"), {s.code});
    if (header->Eof()) Fail1010(QStringLiteral("کد سند حسابداري مشخص نيست"));
    if (header->Long(QStringLiteral("IsUpdatable")) == 0) return HeaderResult::Final;
    const qint64 voucherId = header->Long(QStringLiteral("DocumentHID"));

    QString docNo = s.docNoText.trimmed();
    if (static_cast<qint32>(Numeric::NumericPrefix(docNo)) != s.lastDocNo) {
      // A changed number is checked under the number lock, held to the commit.
      db::TakeLock(connection, QStringLiteral("Whs_QTYDocH"));
      // Passing s.code keeps the invoice's own row from counting as a clash. If 120 and 121 are
      // taken, a typed 120 becomes 121, then 122, and the loop ends there.
      while (DocNoTaken(connection, s.mode, docNo, s.code))
        docNo = QString::number(static_cast<qint64>(Numeric::NumericPrefix(docNo)) + 1);
    }
    outcome.docNo = docNo;
    // The voucher comment keeps the number as typed, spaces included, unless the loop moved it.
    const QString commentNo = docNo == s.docNoText.trimmed() ? s.docNoText : docNo;

    bool found = false;
    const qint64 formerSupplierAccount = PartyAccount(connection, s.oldSupplierId, found);
    // Copied now because the second PartyAccount call overwrites found. It also comes before the
    // voucher check, so the caller learns of the missing supplier even when that check raises.
    outcome.formerSupplierMissing = !found;
    if (voucherId == 0) Fail1010(QStringLiteral("کد سند حسابداري مشخص نيست"));
    const qint64 supplierLine = VoucherLine(connection, voucherId, formerSupplierAccount);
    if (supplierLine == 0) Fail1010(QStringLiteral("کد سند حسابداري مشخص نيست"));
    const QString comment = s.mode == 1 || s.mode == 4 ? VoucherComment(s.mode, commentNo, s.date) : QString();
    const qint64 supplierAccount = PartyAccount(connection, s.supplierId, found);
    if (!found) Fail1010(QStringLiteral("کد طرف حساب مشخص نيست"));

    const DocumentEdit::VoucherHeader voucher = DocumentEdit::ReadVoucherHeader(connection, voucherId);
    // This is a normal return like Saved, not a raise, so nothing would undo earlier writes: it
    // must stay above the first UPDATE.
    if (voucher.permanent) return HeaderResult::VoucherPermanent;
    // The supplier's line is skipped: if both accounts were the same, this search would otherwise
    // find that line again and one row would be written twice.
    const qint64 purchaseLine = VoucherLine(connection, voucherId, s.oldAccountingGroupId, supplierLine);
    if (purchaseLine == 0) Fail1010(QStringLiteral("کد سند حسابداري مشخص نيست"));
    if (!s.warehouseCode.isValid())
      throw platform::RuntimeError(platform::errnum::kIllegalOperation, DocumentEdit::NoWarehouseText(),
                                   QStringLiteral("btnTemporarySave_Click"));
    const double total = DocumentEdit::StoredTotal(connection, QStringLiteral("Whs_QTYDocD"), s.code, s.discount, s.sarbar);
    outcome.total = total;

    DocumentEdit::RewriteVoucherHeader(connection, voucherId, voucher.found ? voucher.code : 0, s.date, s.time,
                                       s.userId);
    const bool isReturn = s.mode == 4;
    UpdateVoucherLine(connection, supplierLine, voucherId, supplierAccount, isReturn ? total : 0, isReturn ? 0 : total,
                      comment);
    UpdateVoucherLine(connection, purchaseLine, voucherId, s.accountingGroupId, isReturn ? 0 : total,
                      isReturn ? total : 0, comment);
    // DocSum gets the total just written to the voucher, so the two agree. Writing IsUpdatable as
    // 0 makes later calls of CommitLine, DeleteLine and SaveHeader return Final.
    connection.Execute(
        QStringLiteral("UPDATE Whs_QTYDocH SET DocNo = ?, DocDate = ?, Discount = ?, DocSum = ?, CompanyID = ?, Base = ?, "
                       "Note = ?, PayType = ?, Sarbar = ?, IsUpdatable = ?, WarehouseCode = ? WHERE Code = ?"),
        {docNo, s.date, s.discount, total, s.supplierId, s.base.trimmed(), s.note.trimmed(), s.payType, s.sarbar,
         s.keepUpdatable ? 1 : 0, s.warehouseCode.toInt(), s.code});
    return HeaderResult::Saved;
  });
}

// SaveHeader updates voucher lines in place, so their IDs, and with them which line is first here,
// survive a header save.
qint32 VoucherAccount(db::Connection& connection, qint64 code) {
  return connection
      .Scalar(QStringLiteral("SELECT D.AccountingGroupID FROM tblDocumentD D INNER JOIN Whs_QTYDocH H "
                             "ON H.DocumentHID = D.DocumentHID WHERE H.Code = ? ORDER BY D.ID LIMIT 1"),
              {code})
      .toInt();
}

}  // namespace purchase
