/*
 * Stores one call as a row of tblCallerID, cutting texts to fixed lengths and keeping missing
 * values as NULL.
 */
#include "database/procedures/CallerLog.h"

#include "database/procedures/ProcedureArgs.h"

namespace db::procedures {

RecordsetPtr sp_CallerID_Insert(Connection& connection, Parameters& parameters) {
  // Positions for unnamed parameters start at 1 because the ignored @ID holds position 0.
  connection.Execute(
      QStringLiteral("INSERT INTO tblCallerID (PhoneNumber, CallDate, StartTime, EndTime, TypesCounter) VALUES (?, ?, ?, ?, ?)"),
      {TextArg(Arg(parameters, "PhoneNumber", 1), 50), TextArg(Arg(parameters, "Date", 2), 10),
       TextArg(Arg(parameters, "StartTime", 3), 8), TextArg(Arg(parameters, "EndTime", 4), 8),
       WholeArg(Arg(parameters, "TypesCounter", 5))});
  return {};
}

}  // namespace db::procedures
