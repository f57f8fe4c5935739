#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

#include "database/Ado.h"
#include "database/Recordset.h"

namespace db {

struct Parameter {
  QString Name;
  int Type = adVarWChar;
  int Direction = adParamInput;
  int Size = 0;
  QVariant Value;
};
using ParameterPtr = std::shared_ptr<Parameter>;

class Parameters {
 public:
  void Append(const ParameterPtr& parameter) { items_.push_back(parameter); }
  int Count() const { return items_.size(); }
  void Clear() { items_.clear(); }
  // By position, or by name without regard to case (a leading "@" is ignored); raises 3265 when missing.
  Parameter& Item(int index) const;
  Parameter& Item(const QString& name) const;
  Parameter& operator[](int index) const { return Item(index); }
  Parameter& operator[](const QString& name) const { return Item(name); }
  bool Has(const QString& name) const;
  // Input values in order, for "?" placeholders.
  QVariantList InputValues() const;

 private:
  QVector<ParameterPtr> items_;
};

// A statement or procedure call on a connection; "?" placeholders take the input parameters in order.
class Command {
 public:
  ConnectionPtr ActiveConnection;
  QString CommandText;
  int CommandType = adCmdText;
  int CommandTimeout = 0;
  db::Parameters Parameters;

  static ParameterPtr CreateParameter(const QString& name, int type, int direction = adParamInput,
                                      int size = 0, const QVariant& value = {});
  // Shorthand: appends an input parameter.
  void AddParameter(const QString& name, int type, const QVariant& value);

  // Runs the text or the registered procedure; the result set may be empty and closed.
  RecordsetPtr Execute(long* recordsAffected = nullptr);
};

using CommandPtr = std::shared_ptr<Command>;

}  // namespace db
