/*
 * Stores one account group and hands its new ID back through the MaxID parameter; the returned
 * recordset pointer is empty. Each input is fetched by name or position and converted before it is
 * bound.
 */
#include "database/procedures/AccountingGroupInsert.h"

#include <array>

#include "database/procedures/ProcedureArgs.h"

namespace db::procedures {

namespace {

// The index here is also the position of an unnamed argument, so reordering the names changes what
// such callers store. MaxID holds 0, which is why the inputs start at 1.
constexpr std::array<const char*, 11> kNames = {"MaxID",    "Code",      "ParentCode", "Name",     "IsOpen", "Reminder",
                                                "Behavior", "CreditLimit", "DebtLimit", "ShortCut", "Note"};

QVariant Value(Parameters& parameters, int index) { return Arg(parameters, kNames[index], index); }

}  // namespace

RecordsetPtr sp_tblAccountingGroup_Insert(Connection& connection, Parameters& parameters) {
  const RecordsetPtr inserted = connection.Execute(
      QStringLiteral("INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen, Reminder, Behavior, CreditLimit, "
                     "DebtLimit, ShortCut, Note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
      {WholeArg(Value(parameters, 1)), WholeArg(Value(parameters, 2)), TextArg(Value(parameters, 3), 200),
       FlagArg(Value(parameters, 4)), WholeArg(Value(parameters, 5)), WholeArg(Value(parameters, 6)),
       AmountArg(Value(parameters, 7)), AmountArg(Value(parameters, 8)), TextArg(Value(parameters, 9), 50),
       TextArg(Value(parameters, 10), 255)});
  // Without a returned row the output becomes 0.
  const int id = inserted->Eof() ? 0 : inserted->Int(QStringLiteral("ID"));
  SetArg(parameters, "MaxID", 0, id);
  return {};
}

}  // namespace db::procedures
