#pragma once

// Calling one of the database's registered procedures on an open connection. The
// procedure runs inside whatever transaction the caller holds on it, so a rollback
// takes back what it wrote.

#include <QList>
#include <QString>
#include <QVariant>

#include "database/Command.h"
#include "database/Connection.h"
#include "database/Recordset.h"

namespace db {

// One input of a call: the parameter's name as the procedure expects it ("@Code")
// and its value.
struct ProcedureInput {
  ProcedureInput(const QString& name, const QVariant& value) : name(name), value(value) {}
  ProcedureInput(const char* name, const QVariant& value) : name(QString::fromLatin1(name)), value(value) {}

  QString name;
  QVariant value;
};

// Named inputs as a parameter list, to which a caller appends output parameters.
Parameters NamedInputs(const QList<ProcedureInput>& inputs);

// Runs the procedure with named inputs and returns its rows (an empty closed
// recordset when it returns none). Raises platform::RuntimeError: kProcedureNotFound
// for a name that is not registered, kConnectionUnusable on a closed connection, and
// whatever the procedure raises.
RecordsetPtr CallProcedure(Connection& connection, const QString& name, const QList<ProcedureInput>& inputs = {});

// The same with a parameter list of the caller's: output parameters hold the
// procedure's values after the call.
RecordsetPtr CallProcedure(Connection& connection, const QString& name, Parameters& parameters);

}  // namespace db
