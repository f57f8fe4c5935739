#include "database/procedures/AccountingGroupInsert.h"

#include <array>

namespace db::procedures {

namespace {

constexpr std::array<const char*, 11> kNames = {"MaxID",    "Code",      "ParentCode", "Name",     "IsOpen", "Reminder",
                                                "Behavior", "CreditLimit", "DebtLimit", "ShortCut", "Note"};

QVariant Value(const Parameters& parameters, int index) {
  const QString name = QString::fromLatin1(kNames[index]);
  if (parameters.Has(name)) return parameters.Item(name).Value;
  // Unnamed parameters are taken by position.
  if (index < parameters.Count() && parameters.Item(index).Name.trimmed().isEmpty()) return parameters.Item(index).Value;
  return {};
}

QVariant Text(const QVariant& value, int size) {
  if (value.isNull() || !value.isValid()) return {};
  return value.toString().left(size);
}

QVariant Whole(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return {};
  return value.toLongLong();
}

QVariant Flag(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return {};
  return value.toBool() ? 1 : 0;
}

QVariant Amount(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return {};
  return value.toDouble();
}

}  // namespace

RecordsetPtr sp_tblAccountingGroup_Insert(Connection& connection, Parameters& parameters) {
  const RecordsetPtr inserted = connection.Execute(
      QStringLiteral("INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen, Reminder, Behavior, CreditLimit, "
                     "DebtLimit, ShortCut, Note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
      {Whole(Value(parameters, 1)), Whole(Value(parameters, 2)), Text(Value(parameters, 3), 200),
       Flag(Value(parameters, 4)), Whole(Value(parameters, 5)), Whole(Value(parameters, 6)),
       Amount(Value(parameters, 7)), Amount(Value(parameters, 8)), Text(Value(parameters, 9), 50),
       Text(Value(parameters, 10), 255)});
  const int id = inserted->Eof() ? 0 : inserted->Int(QStringLiteral("ID"));
  if (parameters.Has(QStringLiteral("MaxID")))
    parameters.Item(QStringLiteral("MaxID")).Value = id;
  else if (parameters.Count() > 0 && parameters.Item(0).Name.trimmed().isEmpty())
    parameters.Item(0).Value = id;
  return {};
}

}  // namespace db::procedures
