/*
 * Saves an internal document, header and lines, in one transaction, and answers the questions
 * asked before a save: the next number, and whether a return was recorded already. Saving locks
 * the header table first, then deletes a replaced return, settles the number and the key, inserts
 * the rows and repairs the stock. That order matters, because the number check must see neither
 * the replaced return nor a number another station is just taking.
 */
#include "branchsend/InternalDocuments.h"

#include <QRegularExpression>

#include "database/Command.h"
#include "database/Numbering.h"
#include "database/procedures/Procedures.h"
#include "platform/ErrObject.h"

namespace branchsend {

namespace {

const QString kHeader = QStringLiteral("Whs_QTYDocHInternal");

bool IsWholeNumber(const QString& text) {
  // At most 18 digits, so a text that passes always fits a qint64 and the later toLongLong cannot
  // overflow.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
  return digits.match(text.trimmed()).hasMatch();
}

qint64 TakeDocNo(db::Connection& connection, qint16 transType) {
  // Numbers run separately for each TransType, so a send and a return may carry the same DocNo.
  return db::TakeNextNumber(connection, kHeader, QStringLiteral("CAST(DocNo AS BIGINT)"),
                            QStringLiteral("TransType = ?"), {transType});
}

bool DocNoUsed(db::Connection& connection, qint16 transType, const QString& docNo) {
  return connection
             .Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE TransType = ? AND trim(DocNo) = ?"),
                     {transType, docNo})
             .toLongLong() > 0;
}

}  // namespace

QString NextDocNo(db::Connection& connection, qint16 transType) {
  const QVariant last = connection.Scalar(
      QStringLiteral("SELECT COALESCE(MAX(CAST(DocNo AS BIGINT)), 0) FROM Whs_QTYDocHInternal WHERE TransType = ?"),
      {transType});
  // With 41 as the largest number this gives "42". Nothing is reserved here, so two stations may
  // be shown the same number.
  return QString::number((last.isValid() ? last.toLongLong() : 0) + 1);
}

qint64 ExistingReturnCode(db::Connection& connection, const QString& returnNo) {
  if (!IsWholeNumber(returnNo)) return 0;
  auto rows = connection.Execute(
      QStringLiteral("SELECT Code, Atf FROM Whs_QTYDocHInternal WHERE TransType = ? AND Atf IS NOT NULL ORDER BY Code"),
      {kReturnFromBranch});
  const qint64 wanted = returnNo.trimmed().toLongLong();
  // Both sides are compared as numbers, so a stored "007" matches a typed "7", and an Atf that is
  // not a whole number is passed over. The lowest Code wins when several match.
  for (; !rows->Eof(); rows->MoveNext()) {
    const QString atf = rows->Text(QStringLiteral("Atf"));
    if (IsWholeNumber(atf) && atf.trimmed().toLongLong() == wanted) return rows->Long(QStringLiteral("Code"));
  }
  return 0;
}

SaveResult SaveDocument(db::Connection& connection, const InternalDocument& document) {
  SaveResult result;
  // The caller may already have a transaction open; this level tells the handler below whether the
  // one begun here is still open.
  const int outerLevel = connection.TransactionLevel();
  connection.BeginTrans();
  try {
    // Held from before the number check until the transaction ends, so no other station can take
    // the same DocNo or Code in between.
    connection.LockTable(kHeader);
    // Deleted before the number check, so that the new return can keep the DocNo of the one it
    // replaces.
    if (document.replaceCode != 0) {
      connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal WHERE Code = ?"), {document.replaceCode});
      connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocHInternal WHERE Code = ? AND TransType = ?"),
                         {document.replaceCode, kReturnFromBranch});
    }
    result.docNo = document.docNo.trimmed();
    if (DocNoUsed(connection, document.transType, result.docNo)) {
      if (!document.docNoProposed) {
        // The rollback also brings back the replaced return deleted above, so a refusal changes
        // nothing.
        connection.RollbackTrans();
        result.outcome = SaveOutcome::RepeatedNumber;
        return result;
      }
      result.docNo = QString::number(TakeDocNo(connection, document.transType));
    }
    result.code = db::TakeNextNumber(connection, kHeader, QStringLiteral("Code"));

    QString columns = QStringLiteral(
        "Code, DocNo, TransType, CompanyID, DocDate, UserID, DocSum, Discount, DocTime, Sarbar, ReceivedPrice, "
        "StationID, Note, SalesType");
    QVariantList values{result.code,          result.docNo,        document.transType,   document.companyId,
                        document.docDate.trimmed(), document.userId, document.docSum,    document.discount,
                        document.docTime,     document.sarbar,     document.receivedPrice, document.stationId,
                        document.note.trimmed(), document.salesType};
    if (document.transType == kReturnFromBranch) {
      columns += QStringLiteral(", Atf");
      values << document.returnNo.trimmed();
    }
    // The placeholders follow the number of values: 14 for a send, 15 for a return with its Atf. A
    // column added above needs its value at the same position.
    connection.Execute(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (%1) VALUES (%2)")
                           .arg(columns, QStringLiteral("?, ").repeated(values.size() - 1) + QStringLiteral("?")),
                       values);
    for (const InternalLine& line : document.lines) {
      if (line.barcode.trimmed().isEmpty()) continue;
      connection.Execute(
          QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, Fee, Price) VALUES (?, ?, ?, ?, ?)"),
          {result.code, line.barcode.trimmed(), line.qty, line.fee, line.price});
    }
    const db::ProcedureFn* stockRepair = db::FindProcedure(QStringLiteral("sp_StockRepair"));
    if (!stockRepair)
      throw platform::RuntimeError(platform::errnum::kProcedureNotFound, QStringLiteral("sp_StockRepair"),
                                   QStringLiteral("SaveDocument"));
    db::Parameters none;
    (*stockRepair)(connection, none);
    connection.CommitTrans();
  } catch (...) {
    // An error may come after the transaction has already ended, for example from the commit; a
    // rollback then would hit the caller's transaction or none.
    if (connection.TransactionLevel() > outerLevel) connection.RollbackTrans();
    throw;
  }
  return result;
}

}  // namespace branchsend
