#pragma once

// Reading and writing a procedure's parameters: by name (with or without "@"), or,
// for parameters appended without a name, by position.

#include <QVariant>
#include <initializer_list>

#include "database/Command.h"

namespace db::procedures {

// The parameter called name, else the unnamed parameter at index; nullptr when neither.
Parameter* FindArg(Parameters& parameters, const char* name, int index);
// Its value; an invalid QVariant when there is no such parameter.
QVariant Arg(Parameters& parameters, const char* name, int index);
// Writes an output parameter when the caller gave it.
void SetArg(Parameters& parameters, const char* name, int index, const QVariant& value);

// NULL stays NULL; otherwise the value converted.
QVariant TextArg(const QVariant& value, int size);
QVariant WholeArg(const QVariant& value);
QVariant FlagArg(const QVariant& value);
QVariant AmountArg(const QVariant& value);

}  // namespace db::procedures
