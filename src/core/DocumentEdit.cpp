/*
 * Holds the database steps from which a change to a saved invoice is put together: lock the
 * header, change lines, recompute the total, rewrite the voucher header. No function here begins
 * or commits a transaction, so the caller has to wrap the steps in one, with LockForChange first.
 * Totals are computed from the stored lines, not from what a window shows.
 */
#include "core/DocumentEdit.h"

#include "core/PriceCheck.h"
#include "database/Procedure.h"

namespace DocumentEdit {

DocumentState LockForChange(db::Connection& connection, const QString& headerTable, qint64 code, qint16 kind) {
  QString filter = QStringLiteral("Code = ?");
  QVariantList params{code};
  // Kind 0 leaves TransType out of the filter, so the code alone finds the header.
  if (kind != 0) {
    filter += QStringLiteral(" AND TransType = ?");
    params << kind;
  }
  const db::RecordsetPtr row =
      db::LockDocument(connection, headerTable, QStringLiteral("COALESCE(IsUpdatable, 0) AS IsUpdatable"), filter, params);
  if (row->Eof()) return DocumentState::Gone;
  // A NULL IsUpdatable is read as 0 and so makes the document Final.
  return row->Fields(0).Double() != 0 ? DocumentState::Editable : DocumentState::Final;
}

double StoredTotal(db::Connection& connection, const QString& linesTable, qint64 code, double discount, double sarbar) {
  const double lines =
      connection.Scalar(QStringLiteral("SELECT COALESCE(SUM(Price), 0) FROM %1 WHERE Code = ?").arg(linesTable), {code})
          .toDouble();
  // Lines of 900, a discount of 100 and side costs of 50 give 850. Without lines the sum is 0, and
  // discount and side costs still count.
  const double total = lines - discount + sarbar;
  MainModule::RequireStorable({lines, total}, QStringLiteral("StoredTotal"));
  return total;
}

double ReceivedWith(double shownTotal, double shownReceived, double storedTotal) {
  // Shown 1000 of 1000 with a stored total of 1200 gives 1200; shown 400 of 1000 stays 400.
  return shownReceived == shownTotal ? storedTotal : shownReceived;
}

QString NoWarehouseText() { return QStringLiteral("انبار انتخاب نشده است !"); }

QString LineGoneText() { return QStringLiteral("رديف انتخاب شده در فاکتور موجود نيست ، فاکتور دوباره خوانده شد."); }

void RaiseLineGone(const QString& routine) {
  throw platform::RuntimeError(platform::errnum::kIllegalOperation, LineGoneText(), routine);
}

bool IsLineGone(const platform::ErrObject& err) {
  // The number alone is shared with other errors, so the text is compared too; RaiseLineGone and
  // this test must keep using the same LineGoneText.
  return err.Number == platform::errnum::kIllegalOperation && err.Description == LineGoneText();
}

void WriteTotals(db::Connection& connection, qint64 code, const QString& headerTable, const QString& linesTable) {
  auto saved = connection.Execute(
      QStringLiteral("SELECT COALESCE(Discount, 0) AS Discount, COALESCE(Sarbar, 0) AS Sarbar FROM %1 WHERE Code = ?")
          .arg(headerTable),
      {code});
  // A header that is gone is left alone without an error.
  if (saved->Eof()) return;
  const double docSum = StoredTotal(connection, linesTable, code, saved->Double(QStringLiteral("Discount")),
                                    saved->Double(QStringLiteral("Sarbar")));
  connection.Execute(QStringLiteral("UPDATE %1 SET DocSum = ? WHERE Code = ?").arg(headerTable), {docSum, code});
}

void DeleteLineRows(db::Connection& connection, qint64 code, qint64 lineId) {
  connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocD WHERE ID = ? AND Code = ?"), {lineId, code});
  // Stock repair and total both work on the stored rows, so they have to follow the DELETE. The
  // default tables of WriteTotals match the Whs_QTYDocD used above.
  db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
  WriteTotals(connection, code);
}

VoucherHeader ReadVoucherHeader(db::Connection& connection, qint64 voucherId) {
  VoucherHeader header;
  auto row = db::CallProcedure(connection, QStringLiteral("sp_tblDocumentH_SelectRow"), {{"@ID", voucherId}});
  // Without a row, found stays false and the other two fields keep their defaults, so callers must
  // test found before using them.
  if (!row || row->Eof()) return header;
  header.found = true;
  header.code = row->Long(QStringLiteral("Code"));
  header.permanent = row->Long(QStringLiteral("Permanent")) != 0;
  return header;
}

void RewriteVoucherHeader(db::Connection& connection, qint64 voucherId, qint64 voucherCode, const QString& date,
                          const QString& time, qint32 userId) {
  // A null of string type, passed for the serial and the note.
  const QVariant none(QMetaType::fromType<QString>());
  db::CallProcedure(connection, QStringLiteral("sp_tblDocumentH_Update"),
                    {{"@ID", voucherId}, {"@Code", voucherCode}, {"@Date", date}, {"@Time", time}, {"@UserID", userId},
                     {"@Transfer", false}, {"@Permanent", false}, {"@Serial", none}, {"@Note", none}});
}

}  // namespace DocumentEdit
