/*
 * Edits a stored internal document: a line is added, replaced or deleted, or the header is
 * rewritten. Each edit runs inside db::RunSave, first locks the header and checks that the
 * document may still change, then writes, and is kept when it yields Done. Line edits run the
 * stock repair and then write DocSum anew, so stock and total follow the lines. ReadLineGood
 * writes nothing; it looks up a good by its barcode.
 */
#include "branchreceive/InternalEdit.h"

#include "core/DocumentEdit.h"
#include "core/InternalDocuments.h"
#include "core/PriceCheck.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"

namespace branchreceive {

namespace {

// An edit is kept only when done: a refusal rolls it back like a failure.
bool Done(EditResult result) { return result == EditResult::Done; }

// The receipt still exists as a document of the kind and may be edited, read under its
// header row's lock (the one its deletion takes).
bool StillUpdatable(db::Connection& connection, qint64 code, qint16 kind) {
  // States other than Editable all count as a refusal, so callers report a missing document and a
  // locked one alike as NotUpdatable.
  return DocumentEdit::LockForChange(connection, QStringLiteral("Whs_QTYDocHInternal"), code, kind) ==
         DocumentEdit::DocumentState::Editable;
}

const QString kLines = QStringLiteral("Whs_QTYDocDInternal");

// DocSum from the lines and the discount and side costs the header holds.
void WriteDocSum(db::Connection& connection, qint64 code) {
  DocumentEdit::WriteTotals(connection, code, QStringLiteral("Whs_QTYDocHInternal"), kLines);
}

}  // namespace

QString NotEditableMessage() {
  return QStringLiteral("شما مجاز به ويرايش فاکتور مورد نظر نيستيد") + QLatin1Char('\n') +
         QStringLiteral("براي اطلاعات بيشتر در رابطه با چگونگي ويرايش فاکتور با مدير سيستم تماس حاصل فرمائيد.");
}

LineGood ReadLineGood(db::Connection& connection, const QString& barcode) {
  // The left joins keep a good that has no unit or Stock row. LastFee is the MFee of the line with
  // the highest ID among documents of TransType 1, or 0 when there is none.
  const db::RecordsetPtr rs = connection.Execute(
      QStringLiteral(
          "SELECT COALESCE(g.Name, '') AS Name, COALESCE(s.Stock, 0) AS Stock, COALESCE(t.Name, '') AS UnitName, "
          "COALESCE((SELECT d.MFee FROM Whs_QTYDocDInternal d INNER JOIN Whs_QTYDocHInternal h ON h.Code = d.Code "
          "WHERE d.EAN_Code = g.EAN_Code AND h.TransType = 1 ORDER BY d.ID DESC LIMIT 1), 0) AS LastFee "
          "FROM Goods g LEFT JOIN Types t ON g.Unit = t.Counter LEFT JOIN Stock s ON g.EAN_Code = s.Barcode "
          "WHERE COALESCE(g.EAN_Code, '') = ?"),
      {barcode});
  LineGood good;
  if (rs->Eof()) return good;
  good.found = true;
  good.name = rs->Text(QStringLiteral("Name")).trimmed();
  good.stock = rs->Double(QStringLiteral("Stock"));
  good.lastFee = rs->Double(QStringLiteral("LastFee"));
  good.unitName = rs->Text(QStringLiteral("UnitName")).trimmed();
  return good;
}

EditResult CommitLine(db::Connection& connection, qint64 code, qint16 kind, qint64 lineId, const InternalLine& line) {
  return db::RunSave(
      connection,
      [&] {
        // Checked inside the routine, so a run repeated after a write conflict checks again.
        if (!StillUpdatable(connection, code, kind)) return EditResult::NotUpdatable;
        MainModule::RequireStorableQuantity(line.qty, QStringLiteral("SaveRoutine"));
        // A lineId of 0 means a new line. An edited line is deleted and inserted anew, and the
        // INSERT below carries no ID.
        if (lineId != 0) {
          long removed = 0;
          // The Code condition keeps an ID that belongs to another document from being deleted.
          connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal WHERE ID = ? AND Code = ?"),
                             {lineId, code}, &removed);
          // The line was deleted in the meantime; stopping here keeps the edit from bringing it
          // back.
          if (removed == 0) return EditResult::LineGone;
        }
        // The net fee and the price come from the line's methods, so they are checked along with
        // the entered fee.
        MainModule::RequireStorable({line.fee, line.NetFee(), line.Price()}, QStringLiteral("SaveRoutine"));
        connection.Execute(
            QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, MFee, Discount, Fee, Price) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {code, line.barcode, line.qty, line.fee, line.discount, line.NetFee(), line.Price()});
        // Comes after the insert, so the repair sees the new line.
        db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
        WriteDocSum(connection, code);
        return EditResult::Done;
      },
      Done);
}

EditResult DeleteLine(db::Connection& connection, qint64 code, qint16 kind, qint64 lineId) {
  return db::RunSave(
      connection,
      [&] {
        if (!StillUpdatable(connection, code, kind)) return EditResult::NotUpdatable;
        // The number of deleted rows is not asked for: a line that is already gone still ends in
        // Done.
        connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal WHERE ID = ? AND Code = ?"), {lineId, code});
        db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
        WriteDocSum(connection, code);
        return EditResult::Done;
      },
      Done);
}

EditResult SaveHeader(db::Connection& connection, const InternalHeader& h, double* docSum) {
  return db::RunSave(
      connection,
      [&] {
        if (!StillUpdatable(connection, h.code, h.kind)) return EditResult::NotUpdatable;
        // The document's own code is passed along so that keeping its present number is not taken
        // for a clash.
        if (InternalDocuments::DocNoTakenByAnother(connection, h.kind, h.docNo, h.code)) return EditResult::NumberTaken;
        // Computed from the discount and side costs in h, not from those in the header row, which
        // still holds the old ones until the UPDATE below.
        const double total = DocumentEdit::StoredTotal(connection, kLines, h.code, h.discount, h.sarbar);
        connection.Execute(
            QStringLiteral(
                "UPDATE Whs_QTYDocHInternal SET DocNo = ?, DocDate = ?, Discount = ?, DocSum = ?, CompanyID = ?, "
                "Atf = ?, Note = ?, PayType = ?, Sarbar = ? WHERE Code = ?"),
            {h.docNo, h.docDate, h.discount, total, h.companyId, h.atf, h.note, h.payType, h.sarbar, h.code});
        // Set before the transaction commits, so the value counts only when the call returns Done.
        if (docSum) *docSum = total;
        return EditResult::Done;
      },
      Done);
}

}  // namespace branchreceive
