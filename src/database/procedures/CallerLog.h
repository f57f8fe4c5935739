#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// One call of the caller-ID unit, into tblCallerID: @ID (ignored, the row gets its own
// ID), @PhoneNumber, @Date, @StartTime, @EndTime, @TypesCounter (the party found, 0 = none).
RecordsetPtr sp_CallerID_Insert(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
