/*
 * Deletes a voucher in two separate calls, lines by DocumentHID and header by ID. Neither opens a
 * transaction here, so a caller that wants both or nothing must wrap the pair.
 */
#include "database/procedures/VoucherDelete.h"

#include "database/procedures/ProcedureArgs.h"

namespace db::procedures {

RecordsetPtr sp_tblDocumentD_DeleteRow(Connection& connection, Parameters& parameters) {
  connection.Execute(QStringLiteral("DELETE FROM tblDocumentD WHERE DocumentHID = ?"),
                     {WholeArg(Arg(parameters, "HID", 0))});
  return {};
}

RecordsetPtr sp_tblDocumentH_DeleteRow(Connection& connection, Parameters& parameters) {
  connection.Execute(QStringLiteral("DELETE FROM tblDocumentH WHERE ID = ?"), {WholeArg(Arg(parameters, "ID", 0))});
  return {};
}

}  // namespace db::procedures
