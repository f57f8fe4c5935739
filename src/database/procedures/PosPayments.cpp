/*
 * Records one card payment in tblPOS and hands the new row's Id back through @MaxID.
 */
#include "database/procedures/PosPayments.h"

#include "database/procedures/ProcedureArgs.h"

namespace db::procedures {

RecordsetPtr sp_POS_Insert(Connection& connection, Parameters& parameters) {
  // RETURNING gives the Id from the insert itself, so no second query is needed that could pick up
  // another writer's row. Missing values are stored as NULL.
  const RecordsetPtr inserted = connection.Execute(
      QStringLiteral("INSERT INTO tblPOS (MerchantId, TerminalId, DocNo, DateTime, TranType, PaymentAmount, PRN, Stan, "
                     "ErrorCode, ErrorDiscription, PosId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING Id"),
      {WholeArg(Arg(parameters, "MerchantId", 1)), WholeArg(Arg(parameters, "TerminalId", 2)),
       WholeArg(Arg(parameters, "DocNo", 3)), TextArg(Arg(parameters, "DateTime", 4), 20),
       WholeArg(Arg(parameters, "TranType", 5)), AmountArg(Arg(parameters, "PaymentAmount", 6)),
       WholeArg(Arg(parameters, "PRN", 7)), WholeArg(Arg(parameters, "Stan", 8)), WholeArg(Arg(parameters, "ErrorCode", 9)),
       TextArg(Arg(parameters, "ErrorDiscription", 10), 50), WholeArg(Arg(parameters, "PosId", 11))});
  // Set after the insert, so a statement that raises leaves @MaxID as the caller passed it.
  SetArg(parameters, "MaxID", 0, inserted->Eof() ? 0 : inserted->Long(QStringLiteral("Id")));
  return {};
}

}  // namespace db::procedures
