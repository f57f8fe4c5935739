#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// The stock of a barcode in one warehouse: parameters the warehouse code and the
// barcode. Inbound lines (kinds 1 and 3) less outbound lines (2 and 4) of the invoices
// (DocType NULL) whose header names that warehouse. One row, one column.
RecordsetPtr SP_ComputeWarehouseQtyByEanCode(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
