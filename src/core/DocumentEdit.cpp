#include "core/DocumentEdit.h"

#include "database/Procedure.h"

namespace DocumentEdit {

DocumentState LockForChange(db::Connection& connection, const QString& headerTable, qint64 code, qint16 kind) {
  QString filter = QStringLiteral("Code = ?");
  QVariantList params{code};
  if (kind != 0) {
    filter += QStringLiteral(" AND TransType = ?");
    params << kind;
  }
  const db::RecordsetPtr row =
      db::LockDocument(connection, headerTable, QStringLiteral("COALESCE(IsUpdatable, 0) AS IsUpdatable"), filter, params);
  if (row->Eof()) return DocumentState::Gone;
  return row->Fields(0).Double() != 0 ? DocumentState::Editable : DocumentState::Final;
}

void WriteTotals(db::Connection& connection, qint64 code, const HeaderTotals& totals) {
  const double lines =
      connection.Scalar(QStringLiteral("SELECT COALESCE(SUM(Price), 0) FROM Whs_QTYDocD WHERE Code = ?"), {code})
          .toDouble();
  const double docSum = lines - totals.discount + totals.sarbar;
  if (totals.base)
    connection.Execute(
        QStringLiteral("UPDATE Whs_QTYDocH SET Discount = ?, Sarbar = ?, DocSum = ?, Base = ? WHERE Code = ?"),
        {totals.discount, totals.sarbar, docSum, totals.base->trimmed(), code});
  else
    connection.Execute(QStringLiteral("UPDATE Whs_QTYDocH SET Discount = ?, Sarbar = ?, DocSum = ? WHERE Code = ?"),
                       {totals.discount, totals.sarbar, docSum, code});
}

void DeleteLineRows(db::Connection& connection, qint64 code, qint64 lineId, const HeaderTotals& totals) {
  connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocD WHERE ID = ? AND Code = ?"), {lineId, code});
  db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
  WriteTotals(connection, code, totals);
}

VoucherHeader ReadVoucherHeader(db::Connection& connection, qint64 voucherId) {
  VoucherHeader header;
  auto row = db::CallProcedure(connection, QStringLiteral("sp_tblDocumentH_SelectRow"), {{"@ID", voucherId}});
  if (!row || row->Eof()) return header;
  header.found = true;
  header.code = row->Long(QStringLiteral("Code"));
  header.permanent = row->Long(QStringLiteral("Permanent")) != 0;
  return header;
}

void RewriteVoucherHeader(db::Connection& connection, qint64 voucherId, qint64 voucherCode, const QString& date,
                          const QString& time, qint32 userId) {
  const QVariant none(QMetaType::fromType<QString>());
  db::CallProcedure(connection, QStringLiteral("sp_tblDocumentH_Update"),
                    {{"@ID", voucherId}, {"@Code", voucherCode}, {"@Date", date}, {"@Time", time}, {"@UserID", userId},
                     {"@Transfer", false}, {"@Permanent", false}, {"@Serial", none}, {"@Note", none}});
}

}  // namespace DocumentEdit
