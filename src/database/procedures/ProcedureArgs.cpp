/*
 * Finds a procedure's parameters and converts their values for binding; Arg and SetArg both go
 * through FindArg, so reading and writing follow the same rule.
 */
#include "database/procedures/ProcedureArgs.h"

namespace db::procedures {

namespace {
bool Missing(const QVariant& value) { return !value.isValid() || value.isNull(); }
}  // namespace

Parameter* FindArg(Parameters& parameters, const char* name, int index) {
  const QString named = QString::fromLatin1(name);  // "@" is optional on both sides
  if (parameters.Has(named)) return &parameters.Item(named);
  // Position counts only for a parameter without a name. One named differently is not taken, so an
  // omitted optional parameter reads as missing instead of picking up its neighbour's value.
  if (index >= 0 && index < parameters.Count() && parameters.Item(index).Name.trimmed().isEmpty())
    return &parameters.Item(index);
  return nullptr;
}

QVariant Arg(Parameters& parameters, const char* name, int index) {
  const Parameter* parameter = FindArg(parameters, name, index);
  return parameter ? parameter->Value : QVariant();
}

void SetArg(Parameters& parameters, const char* name, int index, const QVariant& value) {
  if (Parameter* parameter = FindArg(parameters, name, index)) parameter->Value = value;
}

QVariant TextArg(const QVariant& value, int size) { return Missing(value) ? QVariant() : QVariant(value.toString().left(size)); }
// Text that does not parse as a number becomes 0, not NULL; AmountArg does the same.
QVariant WholeArg(const QVariant& value) { return Missing(value) ? QVariant() : QVariant(value.toLongLong()); }
QVariant FlagArg(const QVariant& value) { return Missing(value) ? QVariant() : QVariant(value.toBool() ? 1 : 0); }
QVariant AmountArg(const QVariant& value) { return Missing(value) ? QVariant() : QVariant(value.toDouble()); }

}  // namespace db::procedures
