/*
 * Sorts database failures into kinds and raises those that tell what became of a save. The tests
 * on a QSqlError read the driver's state code; the tests on an ErrObject read the number and,
 * where outcomes share a number, the source as well. The raising functions and the tests meet in
 * the source constants of detail, so a text changed on one side only would leave its outcome
 * unrecognised.
 */
#include "database/WriteErrors.h"

namespace db {

namespace {

// The number alone is not enough: the unsettled, unknown and not stored outcomes share
// kConnectionFailed, and only the source parts them.
bool BrokenCommit(const platform::ErrObject& err, const char* source) {
  return err.Number == platform::errnum::kConnectionFailed && err.Source == QLatin1String(source);
}

}  // namespace

namespace detail {

void RaiseUnsettled(bool kept, const QString& description) {
  throw platform::RuntimeError(platform::errnum::kConnectionFailed, description,
                               QString::fromLatin1(kept ? kUnsettled : kUnknown));
}

void RaiseNotStored(const QString& description) {
  throw platform::RuntimeError(platform::errnum::kConnectionFailed, description, QString::fromLatin1(kNotStored));
}

void RaiseHeldStored(const QString& ref) {
  throw platform::RuntimeError(kHeldSaveSettled, ref, QString::fromLatin1(kHeldStored));
}

void RaiseHeldUnknown(const QString& description) {
  throw platform::RuntimeError(kHeldSaveSettled, description, QString::fromLatin1(kHeldUnknown));
}

}  // namespace detail

bool IsConnectionLoss(const QSqlError& error) {
  // No state from the server (the client lost it), a connection state, or the server
  // ending the session (pg_terminate_backend, shutdown).
  const QString state = error.nativeErrorCode();
  // An error without a code counts as a loss too. The prefix 57P0 takes in 57P01 (shutdown by an
  // administrator) but not 57014 (a cancelled query), which leaves the session usable.
  return state.isEmpty() || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P0"));
}

bool IsWriteConflict(const QSqlError& error) {
  const QString code = error.nativeErrorCode();
  // PostgreSQL: deadlock_detected, serialization_failure; SQLite: SQLITE_BUSY, SQLITE_LOCKED.
  return code == QLatin1String("40P01") || code == QLatin1String("40001") || code == QLatin1String("5") ||
         code == QLatin1String("6");
}

bool IsWriteConflict(const platform::ErrObject& err) { return err.Number == kWriteConflict; }

bool IsConnectionLoss(const platform::ErrObject& err) {
  // The connection's own failures; a procedure may raise the same number for others.
  return err.Number == platform::errnum::kConnectionFailed &&
         (err.Source == QLatin1String("Connection") || err.Source == QLatin1String(detail::kUnsettled) ||
          err.Source == QLatin1String(detail::kNotStored) || err.Source == QLatin1String(detail::kUnknown));
}

bool CommitUnsettled(const platform::ErrObject& err) { return BrokenCommit(err, detail::kUnsettled); }

bool CommitUnknown(const platform::ErrObject& err) { return BrokenCommit(err, detail::kUnknown); }

bool CommitNotStored(const platform::ErrObject& err) { return BrokenCommit(err, detail::kNotStored); }

}  // namespace db
