#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// The prices a good can be sold at to a customer: parameters the barcode and the
// customer's Types.Counter (0 = none). One column, one price per row: the sale price
// Cost, then the good's extra prices (tblRelatedCode) from the lowest, then, for a
// customer, the unit price of the latest sale line of the good to that customer; a
// price already listed is not repeated, and a price of 0 is left out.
RecordsetPtr sp_CalculatePrice(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
