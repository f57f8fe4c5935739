/*
 * Runs a statement, a registered procedure or a whole table's SELECT on an open connection, with
 * its parameters kept in an ordered list. Command::Execute checks the connection first and then
 * picks the route by CommandType: a procedure receives the whole Parameters object, plain text
 * only the input values. Errors found here are thrown as platform::RuntimeError with the source
 * "Command".
 */
#include "database/Command.h"

#include "database/Connection.h"
#include "database/Procedure.h"
#include "platform/ErrObject.h"

namespace db {

namespace {

[[noreturn]] void Raise(int number, const QString& description) {
  throw platform::RuntimeError(number, description, QStringLiteral("Command"));
}

// Both sides of a name comparison pass through here, so " @Id" and "id" meet as the same
// parameter. One "@" is removed, after the trim.
QString Bare(const QString& name) {
  QString out = name.trimmed();
  if (out.startsWith(u'@')) out.remove(0, 1);
  return out;
}

}  // namespace

Parameter& Parameters::Item(int index) const {
  if (index < 0 || index >= items_.size()) Raise(platform::errnum::kItemNotFound, QStringLiteral("Item cannot be found in the collection."));
  return *items_[index];
}

Parameter& Parameters::Item(const QString& name) const {
  const QString wanted = Bare(name);
  // Append does not refuse duplicates; with two parameters of one name, the first one added is
  // found.
  for (const ParameterPtr& p : items_) {
    if (Bare(p->Name).compare(wanted, Qt::CaseInsensitive) == 0) return *p;
  }
  Raise(platform::errnum::kItemNotFound, QStringLiteral("Item cannot be found in the collection: %1").arg(name));
}

bool Parameters::Has(const QString& name) const {
  const QString wanted = Bare(name);
  for (const ParameterPtr& p : items_) {
    if (Bare(p->Name).compare(wanted, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QVariantList Parameters::InputValues() const {
  QVariantList values;
  for (const ParameterPtr& p : items_) {
    // Output and return-value parameters take up no placeholder: input a, output b, input c yields
    // a, c for two "?" marks.
    if (p->Direction == adParamInput || p->Direction == adParamInputOutput) values << p->Value;
  }
  return values;
}

ParameterPtr Command::CreateParameter(const QString& name, int type, int direction, int size, const QVariant& value) {
  auto p = std::make_shared<Parameter>();
  p->Name = name;
  p->Type = type;
  p->Direction = direction;
  p->Size = size;
  p->Value = value;
  return p;
}

void Command::AddParameter(const QString& name, int type, const QVariant& value) {
  Parameters.Append(CreateParameter(name, type, adParamInput, 0, value));
}

RecordsetPtr Command::Execute(long* recordsAffected) {
  if (!ActiveConnection || ActiveConnection->State() != adStateOpen)
    Raise(platform::errnum::kConnectionUnusable, QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."));
  if (CommandType == adCmdStoredProc) {
    RecordsetPtr result = CallProcedure(*ActiveConnection, CommandText, Parameters);
    // -1 stands for "no row count", as Connection::Execute reports it for a SELECT.
    if (recordsAffected) *recordsAffected = -1;
    return result;
  }
  if (CommandType == adCmdTable) return ActiveConnection->Execute(QStringLiteral("SELECT * FROM ") + CommandText);
  return ActiveConnection->Execute(CommandText, Parameters.InputValues(), recordsAffected);
}

}  // namespace db
