#pragma once

#include <QHash>
#include <utility>

#include "database/procedures/Procedures.h"

namespace db::procedures {

// Recomputes Stock for the barcodes the document triggers recorded, then clears
// the record: Import = inbound lines, Export = outbound lines, Stock = Import - Export.
RecordsetPtr sp_StockRepair(Connection& connection, Parameters& parameters);
// Recomputes Stock for every good and every barcode that has lines.
RecordsetPtr sp_StockRepairAll(Connection& connection, Parameters& parameters);

void RepairChangedStock(Connection& connection);
// Adds inbound and outbound quantities (barcode -> {in, out}) of lines not yet
// written to Stock inside the caller's transaction, locking the rows in barcode
// order; a barcode without a row gets one from its stored history plus the change.
// For a writer that counts its own lines (they record no change when written).
void AddToStock(Connection& connection, const QHash<QString, std::pair<double, double>>& changes);
void RepairAllStock(Connection& connection);

}  // namespace db::procedures
