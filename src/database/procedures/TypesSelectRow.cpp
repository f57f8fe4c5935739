/*
 * Reads Types by Counter, with the argument passed through WholeArg and bound to the query rather
 * than written into its text.
 */
#include "database/procedures/TypesSelectRow.h"

#include "database/procedures/ProcedureArgs.h"

namespace db::procedures {

RecordsetPtr sp_Types_SelectRow(Connection& connection, Parameters& parameters) {
  return connection.Execute(QStringLiteral("SELECT * FROM Types WHERE Counter = ?"),
                            {WholeArg(Arg(parameters, "Counter", 0))});
}

}  // namespace db::procedures
