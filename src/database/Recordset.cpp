/*
 * Holds a query's whole result in memory and walks it with a cursor, while Field converts single
 * values leniently. Rows arrive through Open, Load or Assign, which set the position to the first
 * row. The position counts from 0 and may rest one step outside either end, where Eof or Bof tells
 * it. Moving does not raise; reading a field without a current row does, in Value, through which
 * both Fields overloads read.
 */
#include "database/Recordset.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "database/Connection.h"
#include "platform/ErrObject.h"

namespace db {

namespace {

const QString kSource = QStringLiteral("Recordset");

[[noreturn]] void Raise(int number, const QString& description) {
  throw platform::RuntimeError(number, description, kSource);
}

}  // namespace

QString Field::Text() const {
  if (IsNull()) return {};
  if (value_.typeId() == QMetaType::Double) {
    const double d = value_.toDouble();
    // Whole numbers print as integers; others keep 15 significant digits, which hides binary
    // rounding: 0.1 + 0.2 reads "0.3".
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
  }
  return value_.toString();
}

double Field::Double() const {
  if (IsNull()) return 0;
  bool ok = false;
  const double d = value_.toDouble(&ok);
  return ok ? d : 0;
}

qint64 Field::Long() const {
  if (IsNull()) return 0;
  const int type = value_.typeId();
  // Text goes through double so that "12.7" gives 13 rather than failing as an integer; halves
  // round away from zero. Integer values skip this route and so stay exact beyond 2^53.
  if (type == QMetaType::Double || type == QMetaType::QString) return std::llround(Double());
  bool ok = false;
  const qint64 v = value_.toLongLong(&ok);
  return ok ? v : 0;
}

bool Field::Bool() const {
  if (IsNull()) return false;
  if (value_.typeId() == QMetaType::QString) {
    const QString s = value_.toString().trimmed().toLower();
    // "f" is PostgreSQL's text for false. Other non-empty text counts as true, even "no".
    return !(s.isEmpty() || s == u"0" || s == u"false" || s == u"f");
  }
  return value_.toBool();
}

void Recordset::Open(const QString& source, const ConnectionPtr& connection, int cursorType, int lockType, int) {
  if (open_) Raise(platform::errnum::kObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
  if (!connection || connection->State() != adStateOpen)
    Raise(platform::errnum::kConnectionUnusable, QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."));
  CursorType = cursorType;
  LockType = lockType;
  // If the statement raises, the recordset is still closed and can be opened again.
  RecordsetPtr result = connection->Execute(source);
  names_ = result->names_;
  rows_ = std::move(result->rows_);
  position_ = 0;
  open_ = true;
}

void Recordset::Close() {
  if (!open_) Raise(platform::errnum::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
  open_ = false;
  names_.clear();
  rows_.clear();
  position_ = 0;
}

// An empty open recordset is at both ends at once: position 0 is not below its size of 0.
bool Recordset::Eof() const { return !open_ || position_ >= rows_.size(); }
bool Recordset::Bof() const { return !open_ || position_ < 0 || rows_.isEmpty(); }
void Recordset::MoveFirst() { position_ = 0; }
void Recordset::MoveNext() {
  if (position_ < rows_.size()) ++position_;
}
void Recordset::MovePrevious() {
  if (position_ >= 0) --position_;
}
// Stays at 0 when there are no rows, because -1 would make Eof() false on an empty recordset.
void Recordset::MoveLast() { position_ = rows_.isEmpty() ? 0 : rows_.size() - 1; }
int Recordset::RecordCount() const { return open_ ? rows_.size() : -1; }
// Takes a position counted from 1 and does not check it; one out of range shows up when a field is
// read.
void Recordset::SetAbsolutePosition(int position) { position_ = position - 1; }

// Of several fields with the same name the first is found; the others can be reached by index
// only.
int Recordset::IndexOf(const QString& name) const {
  for (int i = 0; i < names_.size(); ++i) {
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

const QVariant& Recordset::Value(int index) const {
  if (!open_) Raise(platform::errnum::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
  if (index < 0 || index >= names_.size())
    Raise(platform::errnum::kItemNotFound, QStringLiteral("Item cannot be found in the collection."));
  if (position_ < 0 || position_ >= rows_.size())
    Raise(platform::errnum::kNoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
  return rows_[position_][index];
}

Field Recordset::Fields(const QString& name) const {
  const int index = IndexOf(name);
  if (index < 0) Raise(platform::errnum::kItemNotFound, QStringLiteral("Item cannot be found in the collection: %1").arg(name));
  return Field(names_[index], Value(index));
}

// value() gives an empty name for a bad index, which leaves it to Value to raise the error.
Field Recordset::Fields(int index) const { return Field(names_.value(index), Value(index)); }

void Recordset::Load(QSqlQuery& query) {
  names_.clear();
  rows_.clear();
  position_ = 0;
  const QSqlRecord record = query.record();
  const int count = record.count();
  names_.reserve(count);
  for (int i = 0; i < count; ++i) names_.push_back(record.fieldName(i));
  while (query.next()) {
    QVector<QVariant> row(count);
    for (int i = 0; i < count; ++i) row[i] = query.value(i);
    rows_.push_back(std::move(row));
  }
  // A statement without result columns, such as a plain INSERT, leaves the recordset closed, while
  // a SELECT that finds no rows leaves it open and empty.
  open_ = count > 0;
}

void Recordset::RestoreFieldCase(const QString& sql) {
  // Each field takes the spelling of the first word of the statement (outside string
  // literals) that matches it; the scan ends once every field has one.
  QList<bool> spelt(names_.size(), false);
  qsizetype left = names_.size();
  const qsizetype n = sql.size();
  for (qsizetype i = 0; i < n && left > 0;) {
    const QChar c = sql[i];
    if (c == u'\'') {  // skip string literals
      for (++i; i < n && sql[i] != u'\''; ++i) {
      }
      // Steps over the closing quote. A doubled quote inside a literal simply ends one literal and
      // starts the next.
      ++i;
      continue;
    }
    if (c.isLetter() || c == u'_') {
      const qsizetype start = i;
      while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_')) ++i;
      const QStringView word = QStringView(sql).mid(start, i - start);
      for (qsizetype f = 0; f < names_.size(); ++f) {
        // For "SELECT DocNo, SUM(Qty) AS Total", the fields "docno" and "total" become "DocNo" and
        // "Total". The loop goes on after a match, so fields of the same name are all respelt by
        // one word.
        if (spelt[f] || names_[f].size() != word.size() || word.compare(names_[f], Qt::CaseInsensitive) != 0) continue;
        names_[f] = word.toString();
        spelt[f] = true;
        --left;
      }
      continue;
    }
    ++i;
  }
}

// Each row must hold a value for every name, as Value checks the index against the names alone.
void Recordset::Assign(QStringList names, QVector<QVector<QVariant>> rows) {
  names_ = std::move(names);
  rows_ = std::move(rows);
  position_ = 0;
  open_ = true;
}

}  // namespace db
