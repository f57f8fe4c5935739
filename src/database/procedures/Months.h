#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// A good's figures month by month in one Solar Hijri year, over the invoices (DocType
// NULL) of one TransType: parameters @EAN_Code, @TransType (1 purchase, 2 sale,
// 3 sale return, 4 purchase return), @Year and @Kind (1 the quantity, 2 the highest
// and 3 the lowest net unit price, MFee less its discount percent). One row of twelve
// columns M1 .. M12, NULL for a month without lines.
RecordsetPtr SP_Months(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
