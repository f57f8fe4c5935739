#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// Recomputes Stock for the barcodes the document triggers recorded, then clears
// the record: Import = inbound lines, Export = outbound lines, Stock = Import - Export.
RecordsetPtr sp_StockRepair(Connection& connection, Parameters& parameters);
// Recomputes Stock for every good and every barcode that has lines.
RecordsetPtr sp_StockRepairAll(Connection& connection, Parameters& parameters);

void RepairChangedStock(Connection& connection);
void RepairAllStock(Connection& connection);

}  // namespace db::procedures
