/*
 * Gives the internal documents their keys and numbers, runs the stock repair and deletes
 * documents, on the connection the caller passes in. Both numbering routines work on the same
 * header table.
 */
#include "branchreceive/InternalDocuments.h"

#include <QLineEdit>

#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "database/Command.h"
#include "database/Dialect.h"
#include "database/Numbering.h"

namespace branchreceive {

double BoxNumber(const QLineEdit* box) { return Numeric::NumericPrefix(MainModule::RemoveCommas(box->text())); }

QString PlainNumber(double value) { return QString::number(value, 'g', 15); }

QString DocNoNumber(db::Connection& connection) {
  return db::Dialect::DigitsAsNumber(connection.GetBackend(), QStringLiteral("DocNo"));
}

qint64 TakeNextCode(db::Connection& connection) {
  return db::TakeNextNumber(connection, kHeaderTable, QStringLiteral("Code"));
}

qint64 TakeNextDocNo(db::Connection& connection, const QString& kinds) {
  // DocNo is compared as a number because as text "9" would rank above "10".
  return db::TakeNextNumber(connection, kHeaderTable, DocNoNumber(connection), kinds);
}

void RunStockRepair(db::Connection& connection) {
  db::Command command;
  // shared_from_this() needs a connection that is already owned by a shared_ptr.
  command.ActiveConnection = connection.shared_from_this();
  command.CommandType = db::adCmdStoredProc;
  command.CommandText = QStringLiteral("sp_StockRepair");
  command.Execute();
}

void DeleteInternalDocument(db::Connection& connection, qint64 code) {
  // No transaction is opened here, so the two deletes stand or fall together only inside the
  // caller's.
  connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal WHERE Code = ?"), {code});
  connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocHInternal WHERE Code = ?"), {code});
}

}  // namespace branchreceive
