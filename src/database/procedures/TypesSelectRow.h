#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// The Types row whose Counter is @Counter (no row when there is none).
RecordsetPtr sp_Types_SelectRow(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
