/*
 * Changes a saved invoice's lines and header inside db::RunSave transactions. Each of the three
 * writes starts with Refusal, which locks the header row and stops the change if the invoice is
 * gone or final. Line changes then end in a recomputed header total, while SaveHeader computes the
 * total from the stored lines and rewrites the voucher to match it. Refusals come back as result
 * values; broken preconditions are thrown through Fail, so the transaction rolls back.
 */
#include "salemaint/SaleEdit.h"

#include "core/DocumentEdit.h"
#include "core/PriceCheck.h"
#include "database/Procedure.h"
#include "platform/ErrObject.h"
#include "database/WriteLocks.h"

namespace salemaint {


namespace {

// An empty text becomes a typed null, so the column gets NULL and not an empty string.
QVariant NullIfEmpty(const QString& text) {
  return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant NullIfZero(qint32 id) { return id == 0 ? QVariant(QMetaType::fromType<qint32>()) : QVariant(id); }

// Throws out of the RunSave body, which undoes whatever that transaction has written.
[[noreturn]] void Fail(const QString& description, const QString& source) {
  throw platform::RuntimeError(platform::errnum::kIllegalOperation, description, source);
}

// The invoice as the change finds it under its header row's lock.
EditResult Refusal(db::Connection& connection, qint64 code) {
  // Done here means only that the change may go on. The lock must be taken within the caller's
  // transaction, before anything is read or written.
  switch (DocumentEdit::LockForChange(connection, QStringLiteral("Whs_QTYDocH"), code)) {
    case DocumentEdit::DocumentState::Gone: return EditResult::Gone;
    case DocumentEdit::DocumentState::Final: return EditResult::Final;
    case DocumentEdit::DocumentState::Editable: break;
  }
  return EditResult::Done;
}

}  // namespace

QString RefusalText(EditResult result) {
  if (result == EditResult::Gone) return QStringLiteral("فاكتور مورد نظر يافت نشد.");
  if (result == EditResult::LineGone) return DocumentEdit::LineGoneText();
  return QStringLiteral("شما مجاز به ويرايش فاکتور مورد نظر نيستيد") + QStringLiteral("\r\n") +
         QStringLiteral("براي اطلاعات بيشتر در رابطه با چگونگي ويرايش فاکتور با مدير سيستم تماس حاصل فرمائيد.");
}

EditResult CommitLine(db::Connection& connection, qint64 code, qint16 mode, qint64 rowId, const EditLine& line) {
  return db::RunSave(connection, [&] {
    if (const EditResult refused = Refusal(connection, code); refused != EditResult::Done) return refused;
    MainModule::RequireStorableQuantity(line.qty, QStringLiteral("SaveRoutine"));
    qint16 tax = line.tax;
    // rowId 0 adds a line and skips this block. Otherwise the old line must still belong to this
    // invoice, or the change ends as LineGone before any write.
    if (rowId != 0) {
      auto saved = connection.Execute(
          QStringLiteral("SELECT TaxValue, COALESCE(EAN_Code, '') AS EAN_Code FROM Whs_QTYDocD WHERE ID = ? AND Code = ?"),
          {rowId, code});
      if (saved->Eof()) return EditResult::LineGone;
      // The same good entered again keeps its saved tax; a line that becomes another
      // good takes that good's, as a new line does.
      if (mode == 2 && saved->Text(QStringLiteral("EAN_Code")).trimmed() == line.barcode)
        tax = static_cast<qint16>(qRound(saved->Double(QStringLiteral("TaxValue"))));
      // Replacing is a delete followed by an insert that names no ID, so callers must not count on
      // rowId still naming the line.
      connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocD WHERE ID = ?"), {rowId});
    }
    // A failure here comes after the old line's deletion, and the rollback brings that line back.
    MainModule::RequireStorable({line.fee, line.price}, QStringLiteral("SaveRoutine"));
    // The same fee fills both MFee and Fee.
    connection.Execute(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee, Discount, Fee, Price, TaxValue) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {code, line.barcode, line.qty, line.fee, line.discount, line.fee, line.price, tax});
    // Both steps need the new line in place: stock is recomputed from the changed rows, then the
    // header total is written.
    db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
    DocumentEdit::WriteTotals(connection, code);
    return EditResult::Done;
  });
}

EditResult DeleteLine(db::Connection& connection, qint64 code, qint64 lineId) {
  return db::RunSave(connection, [&] {
    if (const EditResult refused = Refusal(connection, code); refused != EditResult::Done) return refused;
    DocumentEdit::DeleteLineRows(connection, code, lineId);
    return EditResult::Done;
  });
}

// The enum's numeric value is the Code searched for, so CashBox looks for Code 12; the lowest ID
// wins among duplicates.
qint32 ReservedAccountId(db::Connection& connection, ReservedAccount account) {
  return connection
      .Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Code = ? ORDER BY ID LIMIT 1"),
              {static_cast<int>(account)})
      .toInt();
}

qint32 PartyAccountId(db::Connection& connection, qint32 counter) {
  if (counter == 0) return 0;
  return connection
      .Scalar(QStringLiteral("SELECT COALESCE(AccountingGroupID, 0) FROM Types WHERE Counter = ?"), {counter})
      .toInt();
}

// The checks run from the row lock to the account look-ups, and the first write is
// RewriteVoucherHeader. A new check belongs above that call, so that a refusal still leaves
// nothing written.
SaveResult SaveHeader(db::Connection& connection, const HeaderSave& s, SavedTotals* written) {
  return db::RunSave(connection, [&] {
    switch (Refusal(connection, s.code)) {
      case EditResult::Gone:
      case EditResult::LineGone: return SaveResult::Gone;
      case EditResult::Final: return SaveResult::Final;
      case EditResult::Done: break;
    }
    // The window's total may be out of date. With 100 shown and 100 received, a stored total of
    // 120 makes the received amount 120; with only 50 received against a stored total of 40, the
    // save ends as Overpaid.
    const double total = DocumentEdit::StoredTotal(connection, QStringLiteral("Whs_QTYDocD"), s.code, s.discount, s.sarbar);
    const double received = DocumentEdit::ReceivedWith(s.total, s.received, total);
    // Filled before the comparison, so that the caller has the stored total when the answer is
    // Overpaid.
    if (written) *written = {total, received};
    if (received > total) return SaveResult::Overpaid;
    // Under the number lock: no other station takes the number meanwhile.
    db::TakeLock(connection, QStringLiteral("Whs_QTYDocH"));
    // The invoice's own row is left out by Code, so saving it under its unchanged number is no
    // clash.
    const qint64 taken =
        connection
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = ? AND DocType IS NULL "
                                   "AND trim(DocNo) = ? AND DocDate = ? AND Code <> ?"),
                    {s.mode, s.docNo, s.docDate, s.code})
            .toLongLong();
    if (taken > 0) return SaveResult::NumberTaken;

    const DocumentEdit::VoucherHeader voucher = DocumentEdit::ReadVoucherHeader(connection, s.documentHID);
    if (!voucher.found) Fail(QStringLiteral("کد سند حسابداري مشخص نيست"), QStringLiteral("sp_tblDocumentH_SelectRow"));
    if (voucher.permanent) return SaveResult::VoucherPermanent;
    if (s.receivedAccount == 0 || s.otherAccount == 0)
      Fail(QStringLiteral("کد حسابداري را مشخص نماييد"), QStringLiteral("cmdSave_Click"));
    if (s.warehouseCode < 0) Fail(DocumentEdit::NoWarehouseText(), QStringLiteral("cmdSave_Click"));
    const double owed = total - received;
    qint32 partyAccount = 0;
    // The customer's account is needed only when something is still owed; a fully paid invoice can
    // be saved without a customer.
    if (owed > 0) {
      partyAccount = PartyAccountId(connection, s.companyId);
      if (partyAccount == 0) Fail(QStringLiteral("کد طرف حساب مشخص نيست"), QStringLiteral("cmdSave_Click"));
    }

    DocumentEdit::RewriteVoucherHeader(connection, s.documentHID, voucher.code, s.docDate, s.voucherTime, s.userId);
    db::CallProcedure(connection, QStringLiteral("sp_tblDocumentD_DeleteRow"), {{"@HID", s.documentHID}});
    const bool sale = s.mode != 3;
    // One voucher line: the amount goes to the debit or the credit column, and the other gets 0.
    const auto book = [&](qint32 account, double amount, bool debit) {
      db::CallProcedure(connection, QStringLiteral("sp_tblDocumentD_Insert"),
                        {{"@DocumentHID", s.documentHID}, {"@AccountingGroupID", account},
                         {"@Debt", debit ? amount : 0.0}, {"@Credit", debit ? 0.0 : amount}, {"@Comment", s.comment}});
    };
    // The paying side: what was received to the chosen account, the rest to the customer.
    const auto paying = [&] {
      // For a total of 100 with 30 received, 30 goes to receivedAccount and 70 to the customer.
      // With nothing received only the customer's line is written. A total of 0 still books one
      // line of 0, so the paying side is never empty.
      if (received > 0 || owed <= 0) book(s.receivedAccount, received, sale);
      if (owed > 0) book(partyAccount, owed, sale);
    };
    // Debit lines come first in both kinds: the paying side for a sale, the sales returns account
    // for a return. The two sides add up to the same total because owed is total - received.
    if (sale) {
      paying();
      book(s.otherAccount, total, false);
    } else {
      book(s.otherAccount, total, true);
      paying();
    }

    // Total and received are the values just booked, not those the window sent, so header and
    // voucher agree.
    connection.Execute(
        QStringLiteral("UPDATE Whs_QTYDocH SET DocNo = ?, DocDate = ?, Discount = ?, DocSum = ?, ReceivedPrice = ?, "
                       "CompanyID = ?, Note = ?, Sarbar = ?, WarehouseCode = ?, CarId = ?, Transporter = ?, "
                       "KilometerEntry = ?, Base = ? WHERE Code = ?"),
        {s.docNo, s.docDate, s.discount, total, received, NullIfZero(s.companyId), NullIfEmpty(s.note), s.sarbar,
         s.warehouseCode, NullIfZero(s.carId), NullIfEmpty(s.transporter),
         s.kilometerEntry.isValid() ? s.kilometerEntry : QVariant(QMetaType::fromType<double>()), NullIfEmpty(s.base),
         s.code});
    return SaveResult::Saved;
  });
}

}  // namespace salemaint
