#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// The net unit price (MFee less its discount percent) of the latest purchase line of a
// barcode (the largest ID among the lines of purchase invoices, TransType 1 and DocType
// NULL): parameter the barcode. No row for a good never bought.
RecordsetPtr sp_tblWhs_QTYDocD_GetLastBuyPrice(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
