#pragma once

#include <QString>
#include <functional>

#include "database/Command.h"
#include "database/Connection.h"
#include "database/Recordset.h"

namespace db {

// A database procedure: runs on the caller's connection, inside the caller's
// transaction, reads and writes its parameters, and may return rows.
using ProcedureFn = std::function<RecordsetPtr(Connection& connection, Parameters& parameters)>;

// Looks a procedure up by name without regard to case; nullptr when unknown.
const ProcedureFn* FindProcedure(const QString& name);
// A copy of the procedure, taken under the registry's lock (empty when unknown): a
// double registered meanwhile cannot pull it from under a running call.
ProcedureFn LookUpProcedure(const QString& name);
// Adds or replaces a procedure (tests use it for doubles).
void RegisterProcedure(const QString& name, ProcedureFn procedure);

}  // namespace db
