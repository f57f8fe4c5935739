/*
 * Finds the net unit price on the latest purchase line of a barcode.
 */
#include "database/procedures/LastBuyPrice.h"

namespace db::procedures {

RecordsetPtr sp_tblWhs_QTYDocD_GetLastBuyPrice(Connection& connection, Parameters& parameters) {
  // An MFee of 200 with a Discount of 10 gives 200 - 200 * 10 / 100 = 180; a NULL discount counts
  // as 0.
  return connection.Execute(
      QStringLiteral("SELECT COALESCE(d.MFee, 0) - COALESCE(d.MFee, 0) * COALESCE(d.Discount, 0) / 100 AS Price "
                     "FROM Whs_QTYDocD d JOIN Whs_QTYDocH h ON h.Code = d.Code "
                     "WHERE d.EAN_Code = ? AND h.TransType = 1 AND h.DocType IS NULL "
                     "ORDER BY d.ID DESC LIMIT 1"),
      {parameters.Item(0).Value});
}

}  // namespace db::procedures
