/*
 * Keeps the levels of the grouping code, the values under them with their parent links, and the
 * goods columns that refer to those values. A program number becomes a family filter and a base
 * number, from which new levels get their numbers. The small checks can be called alone for an
 * early answer, but the writers repeat them inside their own transaction after taking the lock on
 * Types, and only that second answer counts. A refusal comes back as a result value, while a
 * database failure leaves as an exception. The main window hooks at the end are one object shared
 * by the whole program.
 */
#include "codes/CodeLevels.h"

#include <algorithm>

#include "database/Command.h"
#include "database/Dialect.h"
#include "database/Numbering.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"

namespace codes {

namespace {

const QString kLevels = QStringLiteral("Code_Parameters");
const QString kTypes = QStringLiteral("Types");

// MAX over no rows gives NULL, which becomes 0 here, so the callers' "+ 1" starts an empty table
// at 1.
qint64 Number(const QVariant& value) { return value.isValid() && !value.isNull() ? value.toLongLong() : 0; }

}  // namespace

// Another station may take these numbers before the dialog is saved, so AddLevel takes its own and
// does not accept these.
LevelNumbers NextLevelNumbers(db::Connection& connection, int program) {
  const QString family = FamilyCondition(program);
  LevelNumbers numbers;
  // With goods levels up to 507 this gives 508; with none it is max(0 + 1, 501) = 501.
  numbers.typeNo = std::max<qint64>(
      Number(connection.Scalar(QStringLiteral("SELECT MAX(TypeNo) FROM Code_Parameters WHERE ") + family)) + 1,
      FamilyBase(program) + 1);
  numbers.level =
      Number(connection.Scalar(QStringLiteral("SELECT MAX(ParameterLevel) FROM Code_Parameters WHERE ") + family)) + 1;
  numbers.counter = Number(connection.Scalar(QStringLiteral("SELECT MAX(Counter) FROM Code_Parameters"))) + 1;
  return numbers;
}

namespace {

// The goods column that holds values of the TypeNo: LevelID1 to LevelID15, or empty.
QString GoodsColumnOf(int typeNo) {
  // TypeNo 503 gives level 3 and so LevelID3. 516 gives 16 and 201 gives -299, both out of range,
  // so they have no column.
  const int level = typeNo - 500;
  if (level < 1 || level > kLevelCount) return {};
  return QStringLiteral("LevelID") + QString::number(level);
}

}  // namespace

int FamilyBase(int program) { return program == 2 ? 200 : 500; }

// Both bounds are strict: a row with TypeNo 300 belongs to neither family.
QString FamilyCondition(int program) {
  return program == 2 ? QStringLiteral("TypeNo < 300") : QStringLiteral("TypeNo > 300");
}

// Lowered here because the column side is compared in lower case; a capital left in the pattern
// could miss its row.
QString ContainsPattern(const QString& text) { return db::Dialect::LikeContains(text.toLower()); }

// Goes by the highest TypeNo, not by the number of levels: 515 still fits the goods family and 516
// does not, even if a lower level was deleted and left a gap.
bool HasRoomFor(const LevelNumbers& numbers, int program) {
  return numbers.typeNo <= FamilyBase(program) + kLevelCount;
}

LevelSave AddLevel(db::Connection& connection, int program, const Level& level, LevelNumbers* taken) {
  return db::RunWrite(connection, [&] {
    const QString family = FamilyCondition(program);
    LevelNumbers numbers;
    // The first level of a family has no larger number to follow, so the floor lifts it to 501 or
    // 201.
    numbers.typeNo = std::max<qint64>(db::TakeNextNumber(connection, kLevels, QStringLiteral("TypeNo"), family),
                                      FamilyBase(program) + 1);
    numbers.level = db::TakeNextNumber(connection, kLevels, QStringLiteral("ParameterLevel"), family);
    // Filled before the room check, so the caller also sees the numbers when the answer is NoRoom.
    if (taken) *taken = numbers;
    if (!HasRoomFor(numbers, program)) return LevelSave::NoRoom;
    // Counter is left out of the columns because the database assigns it.
    connection.Execute(
        QStringLiteral("INSERT INTO Code_Parameters (TypeNo, Name, NameEnglish, DigitQty, ParameterLevel) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {numbers.typeNo, level.name, level.nameEnglish, level.digitQty, numbers.level});
    return LevelSave::Saved;
  }, [](LevelSave result) { return result == LevelSave::Saved; });
}

const QString& RowGoneText() {
  static const QString text =
      QStringLiteral("! قادر به ثبت نميباشيد") + QLatin1Char('\n') + QStringLiteral(".رديف مورد نظر حذف شده است ");
  return text;
}

void UpdateLevel(db::Connection& connection, qint64 counter, const Level& level) {
  db::RunWrite(connection, [&] {
    // Values refer to their level by TypeNo, which this statement leaves alone, so they stay
    // attached after a rename.
    db::ExecuteChange(connection,
                      QStringLiteral("UPDATE Code_Parameters SET Name = ?, NameEnglish = ?, DigitQty = ? WHERE Counter = ?"),
                      {level.name, level.nameEnglish, level.digitQty, counter}, RowGoneText());
    return true;
  });
}

qint64 ValueCount(db::Connection& connection, qint64 typeNo) {
  return Number(connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = ?"), {typeNo}));
}

// The values are counted by typeNo but the row is deleted by counter, so both must come from the
// same level row.
bool DeleteLevel(db::Connection& connection, qint64 counter, qint64 typeNo) {
  return db::RunWrite(connection, [&] {
    // SaveValue takes the same lock, so no value can be added between the count and the delete and
    // be left without its level.
    db::TakeLock(connection, kTypes);
    if (ValueCount(connection, typeNo) > 0) return false;
    connection.Execute(QStringLiteral("DELETE FROM Code_Parameters WHERE Counter = ?"), {counter});
    return true;
  }, [](bool deleted) { return deleted; });
}

// For a new value exceptCounter is 0, which excludes no numbered row; for a saved one its own
// Counter keeps it from clashing with itself.
bool CodeTaken(db::Connection& connection, int typeNo, const QString& code, qint64 exceptCounter) {
  return Number(connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = ? AND Code = ? AND Counter <> ?"),
                                  {typeNo, code, exceptCounter})) > 0;
}

ValueSave SaveValue(db::Connection& connection, LevelValue& value) {
  const qint64 before = value.counter;
  ValueSave result = ValueSave::Saved;
  try {
    result = db::RunWrite(connection, [&] {
      // A run again after a write conflict starts from the value as given: a new one
      // takes a Counter anew, as the one taken before was rolled back.
      value.counter = before;
      db::TakeLock(connection, kTypes);
      // Must follow the lock: checked earlier, two stations could both find the code free.
      if (CodeTaken(connection, value.typeNo, value.code, value.counter)) return ValueSave::CodeTaken;
      if (value.counter == 0) {
        db::Parameters parameters = db::NamedInputs({{"@TypeNo", value.typeNo}});
        parameters.Append(db::Command::CreateParameter(QStringLiteral("@Counter"), db::adInteger, db::adParamOutput, 0, 0));
        db::CallProcedure(connection, QStringLiteral("sp_Types_GetNewCounter"), parameters);
        value.counter = parameters.Item(QStringLiteral("@Counter")).Value.toLongLong();
        connection.Execute(
            QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name, NameEng, Code, Note) VALUES (?, ?, ?, ?, ?, ?)"),
            {value.counter, value.typeNo, value.name, value.nameEnglish, value.code, value.note});
      } else {
        long affected = 0;
        connection.Execute(QStringLiteral("UPDATE Types SET Name = ?, NameEng = ?, Code = ?, Note = ? WHERE Counter = ?"),
                           {value.name, value.nameEnglish, value.code, value.note, value.counter}, &affected);
        // Returns before the links are touched, so parents are not inserted for a value that has
        // no row.
        if (affected == 0) return ValueSave::Gone;  // deleted at another station meanwhile
        // The old links go first, and the loop below writes the given list whole; a parent missing
        // from value.parents is thereby unlinked.
        connection.Execute(QStringLiteral("DELETE FROM TypesLink WHERE Counter = ?"), {value.counter});
      }
      for (const qint64 parent : std::as_const(value.parents))
        connection.Execute(QStringLiteral("INSERT INTO TypesLink (Counter, Link) VALUES (?, ?)"), {value.counter, parent});
      return ValueSave::Saved;
    }, [](ValueSave saved) { return saved == ValueSave::Saved; });
  } catch (...) {
    // The Counter taken was rolled back. Left in value, it would make the next try an UPDATE of a
    // row that does not exist instead of an INSERT.
    value.counter = before;
    throw;
  }
  if (result != ValueSave::Saved) value.counter = before;
  return result;
}

bool ValueInUse(db::Connection& connection, int typeNo, qint64 counter) {
  // A column name cannot be a bound parameter, so it is put into the text; it comes only from
  // GoodsColumnOf. Values of the second family have no goods column and are reported as not in
  // use.
  const QString column = GoodsColumnOf(typeNo);
  if (column.isEmpty()) return false;
  return Number(connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE %1 = ?").arg(column), {counter})) > 0;
}

// The join drops links whose child value no longer exists, so a leftover link does not block a
// delete.
bool ValueIsParent(db::Connection& connection, qint64 counter) {
  return Number(connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM TypesLink INNER JOIN Types ON "
                                                 "Types.Counter = TypesLink.Counter WHERE TypesLink.Link = ?"),
                                  {counter})) > 0;
}

QList<qint64> ParentsOf(db::Connection& connection, qint64 counter) {
  QList<qint64> parents;
  const db::RecordsetPtr rs =
      connection.Execute(QStringLiteral("SELECT Link FROM TypesLink WHERE Counter = ? ORDER BY Link"), {counter});
  for (; !rs->Eof(); rs->MoveNext()) parents.append(rs->Long(QStringLiteral("Link")));
  return parents;
}

ValueDelete DeleteValue(db::Connection& connection, int typeNo, qint64 counter) {
  return db::RunWrite(connection, [&] {
    db::TakeLock(connection, kTypes);
    // Goods are checked first, so a value that is both used and a parent is reported as InUse.
    if (ValueInUse(connection, typeNo, counter)) return ValueDelete::InUse;
    if (ValueIsParent(connection, counter)) return ValueDelete::Parent;
    connection.Execute(QStringLiteral("DELETE FROM Types WHERE Counter = ?"), {counter});
    connection.Execute(QStringLiteral("DELETE FROM TypesLink WHERE Counter = ?"), {counter});
    return ValueDelete::Deleted;
  }, [](ValueDelete result) { return result == ValueDelete::Deleted; });
}

long WriteGrouping(db::Connection& connection, const QStringList& barcodes, const QString& complexCode,
                   const LevelIds& levelIds) {
  // The statement is built once for all goods. Its parameters follow the order of the text: the
  // code, the fifteen ids, then the barcode, 17 in all.
  QString sql = QStringLiteral("UPDATE Goods SET ComplexCode = ?");
  QVariantList params{complexCode.trimmed()};
  for (int level = 1; level <= kLevelCount; ++level) {
    sql += QStringLiteral(", LevelID%1 = ?").arg(level);
    params << static_cast<qint64>(levelIds[static_cast<size_t>(level)]);
  }
  sql += QStringLiteral(" WHERE EAN_Code = ?");
  return db::RunWrite(connection, [&] {
    // Counted inside the transaction body, so a run after a write conflict starts again from 0.
    long changed = 0;
    for (const QString& barcode : barcodes) {
      if (barcode.trimmed().isEmpty()) continue;
      // Each good gets its own copy, since appending to params itself would pile up barcodes. A
      // barcode that matches no good adds 0 and does not stop the rest.
      QVariantList row = params;
      row << barcode.trimmed();
      long affected = 0;
      connection.Execute(sql, row, &affected);
      // A negative row count is taken as 0, so it cannot lower the total.
      changed += std::max(affected, 0L);
    }
    return changed;
  });
}

namespace {
MainWindowLevels& Levels() {
  // Created on first use, so the hooks can be set at any point of start-up.
  static MainWindowLevels levels;
  return levels;
}
}  // namespace

void SetMainWindowLevels(MainWindowLevels levels) { Levels() = std::move(levels); }
const MainWindowLevels& CurrentMainWindowLevels() { return Levels(); }

void RefreshMainLevelCaptions(qint16 family) {
  // Calling an empty std::function throws, so an unwired hook is tested first.
  if (Levels().setMainLevelCaptions) Levels().setMainLevelCaptions(family);
}

void SuspendMainLevelItems(bool suspended) {
  if (Levels().suspendLevelItems) Levels().suspendLevelItems(suspended);
}

}  // namespace codes
