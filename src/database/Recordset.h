#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

#include "database/Ado.h"

class QSqlQuery;

namespace db {

class Connection;
using ConnectionPtr = std::shared_ptr<Connection>;

// One field of the current row; the readers guard against NULL.
class Field {
 public:
  Field(QString name, QVariant value) : name_(std::move(name)), value_(std::move(value)) {}
  const QString& Name() const { return name_; }
  const QVariant& Value() const { return value_; }
  bool IsNull() const { return value_.isNull() || !value_.isValid(); }
  QString Text() const;      // "" when NULL
  double Double() const;     // 0 when NULL or not a number
  qint64 Long() const;       // 0 when NULL, rounded
  int Int() const { return static_cast<int>(Long()); }
  bool Bool() const;         // false when NULL

 private:
  QString name_;
  QVariant value_;
};

// Rows fetched into memory, fields found by name without regard to case.
class Recordset {
 public:
  Recordset() = default;

  // Runs a SELECT on the connection and fetches its rows.
  void Open(const QString& source, const ConnectionPtr& connection, int cursorType = adOpenForwardOnly,
            int lockType = adLockReadOnly, int options = -1);
  void Close();
  int State() const { return open_ ? adStateOpen : adStateClosed; }

  int CursorLocation = adUseServer;
  int CursorType = adOpenForwardOnly;
  int LockType = adLockReadOnly;

  bool Eof() const;
  bool Bof() const;
  void MoveFirst();
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  int RecordCount() const;
  int AbsolutePosition() const { return position_ + 1; }
  void SetAbsolutePosition(int position);

  int FieldCount() const { return names_.size(); }
  QString FieldName(int index) const { return names_.value(index); }
  const QStringList& FieldNames() const { return names_; }
  bool HasField(const QString& name) const { return IndexOf(name) >= 0; }
  // Current row's field; raises 3265 for an unknown name, 3021 when there is no current row.
  Field Fields(const QString& name) const;
  Field Fields(int index) const;
  // Shorthands of Fields(name).Text() and friends.
  QString Text(const QString& name) const { return Fields(name).Text(); }
  double Double(const QString& name) const { return Fields(name).Double(); }
  qint64 Long(const QString& name) const { return Fields(name).Long(); }
  int Int(const QString& name) const { return Fields(name).Int(); }

  // Whole result, for binding a grid.
  const QVector<QVector<QVariant>>& Rows() const { return rows_; }

  // Fills the recordset from an executed query (used by the connection).
  void Load(QSqlQuery& query);
  // PostgreSQL folds unquoted names to lower case: give each field the spelling
  // the statement used for it.
  void RestoreFieldCase(const QString& sql);
  // Fills the recordset from given columns and rows (used by procedures).
  void Assign(QStringList names, QVector<QVector<QVariant>> rows);

 private:
  int IndexOf(const QString& name) const;
  const QVariant& Value(int index) const;

  bool open_ = false;
  QStringList names_;
  QVector<QVector<QVariant>> rows_;
  int position_ = 0;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

}  // namespace db
