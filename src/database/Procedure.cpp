/*
 * Looks up a procedure by name and runs it on an open connection, passing values in and out
 * through one parameter list. The overload with plain inputs builds that list and hands over to
 * the other.
 */
#include "database/Procedure.h"

#include "database/procedures/Procedures.h"
#include "platform/ErrObject.h"

namespace db {

Parameters NamedInputs(const QList<ProcedureInput>& inputs) {
  Parameters parameters;
  for (const ProcedureInput& input : inputs)
    parameters.Append(Command::CreateParameter(input.name, adVarWChar, adParamInput, 0, input.value));
  return parameters;
}

// The list lives only for this call, so a caller who needs output values must use the overload
// that takes Parameters.
RecordsetPtr CallProcedure(Connection& connection, const QString& name, const QList<ProcedureInput>& inputs) {
  Parameters parameters = NamedInputs(inputs);
  return CallProcedure(connection, name, parameters);
}

RecordsetPtr CallProcedure(Connection& connection, const QString& name, Parameters& parameters) {
  if (connection.State() != adStateOpen)
    throw platform::RuntimeError(platform::errnum::kConnectionUnusable,
                                 QStringLiteral("The connection cannot be used to perform this operation. It is either "
                                                "closed or invalid in this context."),
                                 QStringLiteral("Command"));
  const ProcedureFn procedure = LookUpProcedure(name);
  if (!procedure)
    throw platform::RuntimeError(platform::errnum::kProcedureNotFound,
                                 QStringLiteral("Could not find stored procedure '%1'.").arg(name),
                                 QStringLiteral("Command"));
  RecordsetPtr rows = procedure(connection, parameters);
  // A procedure may return a null pointer; the closed recordset given instead lets callers test
  // Eof() without a null check.
  return rows ? rows : std::make_shared<Recordset>();
}

}  // namespace db
