#pragma once

// The failures a writer's transaction can end with, told apart by their number and
// source: a write conflict (run the work again), a connection lost, and what became of a
// save whose COMMIT broke with the connection. The driver's errors are sorted here
// (the QSqlError forms), and so are the errors raised from them (the ErrObject forms).

#include <QSqlError>
#include <QString>

#include "platform/ErrObject.h"

namespace db {

// The number a write conflict is raised with (the transaction was rolled back).
constexpr int kWriteConflict = 1205;
// The number the settle of a held question for another document is raised with.
constexpr int kHeldSaveSettled = 1207;
// The number a change that found no row to change is raised with (ExecuteChange).
constexpr int kRowGone = 1208;

namespace detail {
// The sources of a broken COMMIT's outcome, raised with kConnectionFailed.
inline constexpr const char* kUnsettled = "COMMIT";
inline constexpr const char* kNotStored = "COMMIT not stored";
inline constexpr const char* kUnknown = "COMMIT unknown";
// The sources of a held question's settle, raised with kHeldSaveSettled.
inline constexpr const char* kHeldStored = "held save stored";
inline constexpr const char* kHeldUnknown = "held save unknown";
// The source of a change that found no row, raised with kRowGone.
inline constexpr const char* kRowGoneSource = "row gone";

// Raises a COMMIT whose outcome is not known yet: CommitUnsettled for a kept key (it
// holds the question), CommitUnknown for a key of one save only.
[[noreturn]] void RaiseUnsettled(bool kept, const QString& description);
// Raises the loss of a save known not to be stored (CommitNotStored).
[[noreturn]] void RaiseNotStored(const QString& description);
// Raises, for a save of another document than the held one, that the held one was
// stored (HeldOtherStored; its Ref is the description); nothing of this save is written.
[[noreturn]] void RaiseHeldStored(const QString& ref);
// Raises that a held question older than the keys kept was not found (HeldUnknown).
[[noreturn]] void RaiseHeldUnknown(const QString& description);
}  // namespace detail

// PostgreSQL: the failure says the connection is gone.
bool IsConnectionLoss(const QSqlError& error);
// A deadlock or serialization failure (SQLite: the database stayed locked).
bool IsWriteConflict(const QSqlError& error);

// A deadlock or serialization failure: the transaction was rolled back and may run again.
bool IsWriteConflict(const platform::ErrObject& err);
// The server could not be reached or the connection broke.
bool IsConnectionLoss(const platform::ErrObject& err);
// The connection broke during COMMIT and the server stayed out of reach: whether the
// work was stored is not known yet (the writer's save key keeps the question).
bool CommitUnsettled(const platform::ErrObject& err);
// The same for a save whose key is not kept: nothing keeps the question.
bool CommitUnknown(const platform::ErrObject& err);
// The connection broke during COMMIT and the work is known not to be stored.
bool CommitNotStored(const platform::ErrObject& err);

// The held question was for another document and that document is stored: the save on
// hand wrote nothing; its key is new.
inline bool HeldOtherStored(const platform::ErrObject& err) {
  return err.Number == kHeldSaveSettled && err.Source == QLatin1String(detail::kHeldStored);
}
// The held question was held longer than keys are kept and its key is not found: it
// may have been stored; the save on hand wrote nothing. The key is new.
inline bool HeldUnknown(const platform::ErrObject& err) {
  return err.Number == kHeldSaveSettled && err.Source == QLatin1String(detail::kHeldUnknown);
}

// The statement carrying a clerk's change to a row chosen on screen changed no row:
// the row was deleted, or changed, at another station meanwhile. The transaction was
// rolled back; the description is the refusal in the module's own words.
inline bool RowGone(const platform::ErrObject& err) {
  return err.Number == kRowGone && err.Source == QLatin1String(detail::kRowGoneSource);
}

}  // namespace db
