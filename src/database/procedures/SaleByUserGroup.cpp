/*
 * Totals one day's sales less returns for each user group.
 */
#include "database/procedures/SaleByUserGroup.h"

#include "database/procedures/ProcedureArgs.h"

namespace db::procedures {

RecordsetPtr sp_CalculateSaleByUserGroup(Connection& connection, Parameters& parameters) {
  // The WHERE clause lets through only types 2 and 3, so ELSE means a return: sales of 500 and a
  // return of 120 give 380. A missing date matches no invoice.
  return connection.Execute(
      QStringLiteral("SELECT g.Name AS Name, SUM(CASE WHEN h.TransType = 2 THEN COALESCE(h.DocSum, 0) "
                     "ELSE -COALESCE(h.DocSum, 0) END) AS DocSum "
                     "FROM Whs_QTYDocH h JOIN Users u ON u.ID = h.UserID JOIN UserGroup g ON g.Id = u.UserGroupId "
                     "WHERE h.TransType IN (2, 3) AND h.DocType IS NULL AND h.DocDate = ? "
                     "GROUP BY g.Id, g.Name ORDER BY g.Id"),
      {TextArg(Arg(parameters, "Date", 0), 10)});
}

}  // namespace db::procedures
