#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// The sales of one day by the groups of the users who saved them (@Date, a date
// text): one row per user group that has an invoice that day, in the groups' order,
// with the group's Name and DocSum, the day's sale invoices less its sale returns.
// Users without a group and warehouse documents do not count.
RecordsetPtr sp_CalculateSaleByUserGroup(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
