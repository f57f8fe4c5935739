/*
 * Computes a barcode's stock in one warehouse as a single signed sum over its invoice lines.
 */
#include "database/procedures/ComputeWarehouseQty.h"

namespace db::procedures {

RecordsetPtr SP_ComputeWarehouseQtyByEanCode(Connection& connection, Parameters& parameters) {
  const QVariant warehouse = parameters.Item(0).Value;
  const QVariant barcode = parameters.Item(1).Value;
  // Lines of 10 in and 3 out give 7. A header with a NULL WarehouseCode counts as warehouse 0.
  return connection.Execute(
      QStringLiteral("SELECT COALESCE(SUM(CASE WHEN h.TransType IN (1, 3) THEN COALESCE(d.Qty, 0) "
                     "WHEN h.TransType IN (2, 4) THEN -COALESCE(d.Qty, 0) ELSE 0 END), 0) AS Qty "
                     "FROM Whs_QTYDocD d JOIN Whs_QTYDocH h ON h.Code = d.Code "
                     "WHERE d.EAN_Code = ? AND h.DocType IS NULL AND COALESCE(h.WarehouseCode, 0) = ?"),
      {barcode, warehouse});
}

}  // namespace db::procedures
