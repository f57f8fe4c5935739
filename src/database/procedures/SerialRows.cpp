/*
 * Inserts, updates and deletes the serial-number rows of goods. Insert and update share the same
 * conversions and the same rule, in Owner, for which rows may carry a pending owner.
 */
#include "database/procedures/SerialRows.h"

#include "database/procedures/ProcedureArgs.h"

namespace db::procedures {

namespace {

// The PendingOwner value to store. A Code other than 1, or a missing one, gives NULL even when the
// caller names an owner.
QVariant Owner(Parameters& parameters, const QVariant& code) {
  // Only a pending row belongs to a window.
  if (code.toLongLong() != 1) return QVariant(QMetaType(QMetaType::QString));
  return TextArg(Arg(parameters, "PendingOwner", 6), 100);
}

}  // namespace

RecordsetPtr sp_Serial_Insert(Connection& connection, Parameters& parameters) {
  const QVariant code = WholeArg(Arg(parameters, "Code", 3));
  const RecordsetPtr inserted = connection.Execute(
      QStringLiteral("INSERT INTO Serial (SerialNo, Ean_Code, Code, ExpireDate, Note, PendingOwner) "
                     "VALUES (?, ?, ?, ?, ?, ?) RETURNING Id"),
      {TextArg(Arg(parameters, "SerialNo", 1), 50), TextArg(Arg(parameters, "Ean_Code", 2), 30), code,
       TextArg(Arg(parameters, "ExpireDate", 4), 10), TextArg(Arg(parameters, "Note", 5), 150),
       Owner(parameters, code)});
  // The new Id goes out through @MaxID, the parameter whose place @Id takes in an update.
  SetArg(parameters, "MaxID", 0, inserted->Eof() ? 0 : inserted->Long(QStringLiteral("Id")));
  return {};
}

RecordsetPtr sp_Serial_Update(Connection& connection, Parameters& parameters) {
  const QVariant code = WholeArg(Arg(parameters, "Code", 3));
  // All the columns are written, so a parameter left out sets its column to NULL; changing Code
  // from 1 to another value also clears the owner.
  connection.Execute(
      QStringLiteral("UPDATE Serial SET SerialNo = ?, Ean_Code = ?, Code = ?, ExpireDate = ?, Note = ?, "
                     "PendingOwner = ? WHERE Id = ?"),
      {TextArg(Arg(parameters, "SerialNo", 1), 50), TextArg(Arg(parameters, "Ean_Code", 2), 30), code,
       TextArg(Arg(parameters, "ExpireDate", 4), 10), TextArg(Arg(parameters, "Note", 5), 150),
       Owner(parameters, code), WholeArg(Arg(parameters, "Id", 0))});
  return {};
}

RecordsetPtr sp_Serial_DeleteRow(Connection& connection, Parameters& parameters) {
  const QVariant number = Arg(parameters, "SerialNo", 0);
  connection.Execute(QStringLiteral("DELETE FROM Serial WHERE SerialNo = ?"), {number.toString()});
  return {};
}

}  // namespace db::procedures
