/*
 * Numbers, writes and reads voucher headers and adds voucher lines, binding the converted
 * arguments in the order of the SQL text. For a new voucher, the code from
 * sp_tblDocumentH_GetNewCode goes into sp_tblDocumentH_Insert, and the ID that call puts in @MaxID
 * serves as DocumentHID for the lines. The calls that write or take a number refuse to run outside
 * a transaction, so one commit or rollback covers them together; reading a header needs none.
 */
#include "database/procedures/Vouchers.h"

#include "database/Numbering.h"
#include "database/procedures/ProcedureArgs.h"
#include "platform/ErrObject.h"
#include "database/WriteLocks.h"

namespace db::procedures {

namespace {

// Called first in each procedure that uses it, so a missing transaction raises before a lock is
// taken or a statement is sent.
void RequireTransaction(Connection& connection, const char* procedure) {
  if (!connection.InTransaction())
    throw platform::RuntimeError(platform::errnum::kIllegalOperation,
                                 QStringLiteral("The procedure runs only inside a transaction."),
                                 QString::fromLatin1(procedure));
}

}  // namespace

RecordsetPtr sp_tblDocumentH_GetNewCode(Connection& connection, Parameters&) {
  RequireTransaction(connection, "sp_tblDocumentH_GetNewCode");
  // No header row is written here, so the insert that uses the number belongs in the same
  // transaction.
  const qint64 code = TakeNextNumber(connection, QStringLiteral("tblDocumentH"), QStringLiteral("Code"));
  auto rows = std::make_shared<Recordset>();
  rows->Assign({QStringLiteral("NewCode")}, {{code}});
  return rows;
}

RecordsetPtr sp_tblDocumentH_Insert(Connection& connection, Parameters& parameters) {
  RequireTransaction(connection, "sp_tblDocumentH_Insert");
  db::TakeLock(connection, QStringLiteral("tblDocumentH"));
  const RecordsetPtr inserted = connection.Execute(
      QStringLiteral("INSERT INTO tblDocumentH (Code, Date, Time, UserID, Transfer, Permanent, Serial, Note) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
      {WholeArg(Arg(parameters, "Code", 1)), TextArg(Arg(parameters, "Date", 2), 10),
       TextArg(Arg(parameters, "Time", 3), 8), WholeArg(Arg(parameters, "UserID", 4)),
       FlagArg(Arg(parameters, "Transfer", 5)), FlagArg(Arg(parameters, "Permanent", 6)),
       TextArg(Arg(parameters, "Serial", 7), 50), TextArg(Arg(parameters, "Note", 8), 255)});
  // RETURNING delivers the generated ID with the insert itself, so no second query is needed; 0
  // means that no row came back. @MaxID holds position 0, which is why the input arguments start
  // at 1.
  SetArg(parameters, "MaxID", 0, inserted->Eof() ? 0 : inserted->Long(QStringLiteral("ID")));
  return {};
}

RecordsetPtr sp_tblDocumentH_SelectRow(Connection& connection, Parameters& parameters) {
  return connection.Execute(
      QStringLiteral("SELECT ID, Code, Date, Time, UserID, Transfer, Permanent, Serial, Note FROM tblDocumentH WHERE ID = ?"),
      {WholeArg(Arg(parameters, "ID", 0))});
}

RecordsetPtr sp_tblDocumentH_Update(Connection& connection, Parameters& parameters) {
  RequireTransaction(connection, "sp_tblDocumentH_Update");
  // @ID is argument 0 but is bound last, because WHERE ends the text. All eight other columns are
  // overwritten, so the caller passes the values to keep as well. An ID without a row changes
  // nothing and raises no error here.
  connection.Execute(
      QStringLiteral("UPDATE tblDocumentH SET Code = ?, Date = ?, Time = ?, UserID = ?, Transfer = ?, Permanent = ?, "
                     "Serial = ?, Note = ? WHERE ID = ?"),
      {WholeArg(Arg(parameters, "Code", 1)), TextArg(Arg(parameters, "Date", 2), 10),
       TextArg(Arg(parameters, "Time", 3), 8), WholeArg(Arg(parameters, "UserID", 4)),
       FlagArg(Arg(parameters, "Transfer", 5)), FlagArg(Arg(parameters, "Permanent", 6)),
       TextArg(Arg(parameters, "Serial", 7), 50), TextArg(Arg(parameters, "Note", 8), 255),
       WholeArg(Arg(parameters, "ID", 0))});
  return {};
}

RecordsetPtr sp_tblDocumentD_Insert(Connection& connection, Parameters& parameters) {
  RequireTransaction(connection, "sp_tblDocumentD_Insert");
  // A null amount is stored as 0.0: a line with Debt 500 and no Credit becomes 500 and 0.
  const QVariant debt = AmountArg(Arg(parameters, "Debt", 2));
  const QVariant credit = AmountArg(Arg(parameters, "Credit", 3));
  connection.Execute(QStringLiteral("INSERT INTO tblDocumentD (DocumentHID, AccountingGroupID, Debt, Credit, Comment) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {WholeArg(Arg(parameters, "DocumentHID", 0)), WholeArg(Arg(parameters, "AccountingGroupID", 1)),
                      debt.isNull() ? QVariant(0.0) : debt, credit.isNull() ? QVariant(0.0) : credit,
                      TextArg(Arg(parameters, "Comment", 4), 255)});
  return {};
}

}  // namespace db::procedures
