#pragma once

// The data routines behind the windows of this folder: the levels of the grouping
// code (Code_Parameters), the values of a level with their parent links (Types and
// TypesLink) and the grouping written to many goods at once. Each routine runs on a
// connection the caller opened; the writers run in a transaction of their own
// (db::RunWrite: a savepoint inside an outer one of the caller), take back everything
// when they fail and run again from what they were given after a write conflict.
//
// Families: a level window's Program 2 is the second family (TypeNo below 300,
// numbered from 201); any other Program is the goods family (above 300, from 501).
// A family has at most fifteen levels.

#include <QList>
#include <QString>
#include <QVariantList>
#include <array>
#include <functional>

#include "core/mduCodePara.h"
#include "database/Connection.h"

namespace codes {

inline constexpr int kLevelCount = mduCodePara::kLevelCount;

// 500 for the goods family, 200 for the second.
int FamilyBase(int program);
// The filter of a family's Code_Parameters rows: "TypeNo > 300" or "TypeNo < 300".
QString FamilyCondition(int program);

// A LIKE pattern that finds the text anywhere, every character literally; the
// statement compares lower(column) with it and names "\" as the escape.
QString ContainsPattern(const QString& text);

// The numbers of the next level of a family: the largest TypeNo + 1 (an empty
// family: base + 1), the largest ParameterLevel + 1 (empty: 1) and the largest
// Counter of the whole table + 1 (only shown; the database gives the real one).
struct LevelNumbers {
  qint64 typeNo = 0;
  qint64 level = 0;
  qint64 counter = 0;
};
// As they stand now, without a lock: what the level dialog shows.
LevelNumbers NextLevelNumbers(db::Connection& connection, int program);
// True when the family has room for the level of these numbers (no sixteenth level).
bool HasRoomFor(const LevelNumbers& numbers, int program);

struct Level {
  QString name;
  QString nameEnglish;
  int digitQty = 0;
};

enum class LevelSave { Saved, NoRoom };
// A new level: its TypeNo and level number are taken under the numbering lock of
// Code_Parameters, so two stations never add the same level. The numbers taken go
// into *taken when given.
LevelSave AddLevel(db::Connection& connection, int program, const Level& level, LevelNumbers* taken = nullptr);
// The refusal of a change to a level or a value deleted at another station meanwhile.
const QString& RowGoneText();
// The names and digit count of a saved level; TypeNo and level number stay. A level
// deleted meanwhile is refused (db::RowGone, RowGoneText).
void UpdateLevel(db::Connection& connection, qint64 counter, const Level& level);
// The number of values whose TypeNo is the level's.
qint64 ValueCount(db::Connection& connection, qint64 typeNo);
// Deletes the level row unless values of its TypeNo exist (checked under the lock of
// Types, the table values are added to). False when it had values.
bool DeleteLevel(db::Connection& connection, qint64 counter, qint64 typeNo);

// A value of a level and its parents (Counters of values of the level above).
struct LevelValue {
  qint64 counter = 0;  // 0 for a new value: the save gives it one
  int typeNo = 0;
  QString code;
  QString name;
  QString nameEnglish;
  QString note;
  QList<qint64> parents;
};

// True when another value of the TypeNo has the code.
bool CodeTaken(db::Connection& connection, int typeNo, const QString& code, qint64 exceptCounter);

enum class ValueSave { Saved, CodeTaken, Gone };
// Adds the value (counter 0: sp_Types_GetNewCounter gives it one, written back into
// value) or rewrites a saved one, and replaces its parent links, all in one
// transaction under the lock of Types; a code another value of the level holds is
// refused there, so two stations never save one code twice. A saved value no longer
// there (Gone) writes nothing.
ValueSave SaveValue(db::Connection& connection, LevelValue& value);

// True when a good holds the value in its column of the level (goods levels 1 to 15).
bool ValueInUse(db::Connection& connection, int typeNo, qint64 counter);
// True when an existing value names it as its parent.
bool ValueIsParent(db::Connection& connection, qint64 counter);
// Counters of the values that are parents of the value.
QList<qint64> ParentsOf(db::Connection& connection, qint64 counter);

enum class ValueDelete { Deleted, InUse, Parent };
// Deletes the value and its own links unless a good uses it or a value links to it;
// both are checked again inside the transaction.
ValueDelete DeleteValue(db::Connection& connection, int typeNo, qint64 counter);

// Level ids of a grouping, index 1 to 15 (0: no value); index 0 unused.
using LevelIds = std::array<double, kLevelCount + 1>;
// Gives every good of the barcodes (trimmed, empty ones skipped) the grouping code and
// the fifteen level ids, in one transaction: all goods or none. The number of goods
// rows changed.
long WriteGrouping(db::Connection& connection, const QStringList& barcodes, const QString& complexCode,
                   const LevelIds& levelIds);

// What the level windows ask of the main window; the program wires it at start-up.
// Unwired (no main window), they do nothing.
struct MainWindowLevels {
  // Shows and captions the main menu's level items of the family.
  std::function<void(qint16 family)> setMainLevelCaptions;
  // While a value dialog is open the level items are held disabled; released, each
  // item has back the state the user's rights give it.
  std::function<void(bool suspended)> suspendLevelItems;
};
void SetMainWindowLevels(MainWindowLevels levels);
const MainWindowLevels& CurrentMainWindowLevels();
void RefreshMainLevelCaptions(qint16 family);
void SuspendMainLevelItems(bool suspended);

}  // namespace codes
