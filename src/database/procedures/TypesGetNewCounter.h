#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// The Counter of a new Types row: @TypeNo (input, the kind of the row; every kind
// shares one numbering) and @Counter (output). Taken under the Types lock inside the
// caller's transaction (raises without one): the largest Counter of the table and the
// last one given, plus 1, so a Counter is never given twice. The caller inserts the row.
RecordsetPtr sp_Types_GetNewCounter(Connection& connection, Parameters& parameters);

// The same, for C++ callers inside their transaction.
qint32 TakeNewTypesCounter(Connection& connection);

}  // namespace db::procedures
