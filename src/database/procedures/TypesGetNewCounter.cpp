/*
 * Combines two sources for the next Counter, the one TakeNextNumber gives for the Types rows and
 * the last one stored in TypesCounter, and writes the outcome back to TypesCounter for the next
 * call. The procedure form only wraps the C++ function and puts its result in the output
 * parameter.
 */
#include "database/procedures/TypesGetNewCounter.h"

#include <algorithm>
#include <limits>

#include "database/Numbering.h"
#include "platform/ErrObject.h"

namespace db::procedures {

qint32 TakeNewTypesCounter(Connection& connection) {
  const qint64 fromRows = TakeNextNumber(connection, QStringLiteral("Types"), QStringLiteral("Counter"));
  const QVariant last = connection.Scalar(QStringLiteral("SELECT MAX(LastCounter) FROM TypesCounter"));
  // With fromRows 8 and a stored last counter of 11 the result is 12; an empty TypesCounter counts
  // as 0.
  const qint64 next = std::max(fromRows, (last.isNull() ? 0 : last.toLongLong()) + 1);
  if (next > std::numeric_limits<qint32>::max())
    throw platform::RuntimeError(6, QStringLiteral("Overflow: no Types counter is left."),
                                 QStringLiteral("sp_Types_GetNewCounter"));
  long affected = 0;
  connection.Execute(QStringLiteral("UPDATE TypesCounter SET LastCounter = ?"), {next}, &affected);
  // No row updated means TypesCounter is still empty, so its first row is inserted.
  if (affected <= 0) connection.Execute(QStringLiteral("INSERT INTO TypesCounter (LastCounter) VALUES (?)"), {next});
  return static_cast<qint32>(next);
}

RecordsetPtr sp_Types_GetNewCounter(Connection& connection, Parameters& parameters) {
  Parameter& counter = parameters.Has(QStringLiteral("@Counter")) ? parameters.Item(QStringLiteral("@Counter"))
                                                                   : parameters.Item(1);
  counter.Value = TakeNewTypesCounter(connection);
  return {};
}

}  // namespace db::procedures
