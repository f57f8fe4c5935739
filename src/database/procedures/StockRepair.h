#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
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

// AddToStock's first step for a PostgreSQL writer that sends it inside a statement of
// its own, when the changes have at most kStockStepBarcodes barcodes: common table
// expressions (to follow "WITH" or a comma) that add the changes to their rows, locked
// in barcode order, all or none; the one called `name` returns the barcodes changed.
// The writer then hands those barcodes to CompleteAddToStock, which does the rest.
constexpr int kStockStepBarcodes = 300;
struct StockStep {
  QString ctes;
  QVariantList params;  // in the order of the text
  QString name;         // the expression that returns the barcodes changed
};
StockStep AddToStockStep(const QString& name, const QHash<QString, std::pair<double, double>>& changes);
void CompleteAddToStock(Connection& connection, const QHash<QString, std::pair<double, double>>& changes,
                        const QSet<QString>& added);

}  // namespace db::procedures
