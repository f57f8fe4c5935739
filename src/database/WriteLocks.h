#pragma once

// The lock discipline of every writer of documents and stock. Locks live inside the
// writer's transaction and end with it; a writer takes them in this order:
//   1. the document it changes or deletes: its header row (LockDocument);
//   2. the check locks of what it spends (TakeLock: gift card uses, scale baskets) and
//      the series of master records (goods, parties, users, ...);
//   3. the numbering locks, as late as the save allows: the document code and number
//      (Whs_QTYDocH, Whs_QTYDocHInternal), then the voucher code (tblDocumentH);
//   4. Stock rows, in barcode order (the stock recomputation after the lines), or the
//      whole Stock table for the recomputation of every row (HoldStockTable).
// Connection::LockTable is the primitive under TakeLock; no writer calls it directly.
// A writer's transaction runs through RunWrite (RunSave for a document whose window
// keeps no key), which runs the whole body again when the database reports a deadlock
// or a serialization failure, and settles a COMMIT cut with the connection by the
// save's key (SaveKey.h). The failures it ends with are told apart in WriteErrors.h.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "database/Connection.h"
#include "database/SaveKey.h"
#include "database/WriteErrors.h"
#include "platform/ErrObject.h"

namespace db {

// Takes the transaction-level write lock of a table's series (PostgreSQL advisory
// lock; SQLite's write transaction already excludes other writers). Raises outside a
// transaction.
void TakeLock(Connection& connection, const QString& table);

// Locks the Stock rows of the barcodes in barcode order (PostgreSQL; SQLite's write
// transaction already holds them), taking the Stock lock first when one of them has no
// row yet, as creating a row needs. A writer that takes the sale's numbering locks and
// then changes stock calls it before them, as the sale holds its rows when it numbers.
void LockStockRows(Connection& connection, const QStringList& barcodes);

// Holds the whole Stock table still for the recomputation of every row: writers of
// stock wait until the transaction ends, readers do not (PostgreSQL: a table lock;
// SQLite's write transaction already excludes other writers); then the Stock lock.
void HoldStockTable(Connection& connection);

// Locks the header row of one document, the row lock its edits and its deletion both
// take, and returns the columns asked for; no row when the document is gone. `filter`
// is an SQL condition with "?" placeholders for params.
RecordsetPtr LockDocument(Connection& connection, const QString& headerTable, const QString& columns,
                          const QString& filter, const QVariantList& params);

// Runs the statement that carries a clerk's change to a row chosen on screen and
// returns the rows it changed. None (the row was deleted, or changed, at another
// station meanwhile) raises RowGone with refusal, the module's words for it, so the
// writer's transaction rolls back whole and the error reporters tell the refusal to the
// clerk without logging it.
long ExecuteChange(Connection& connection, const QString& sql, const QVariantList& params, const QString& refusal);
// The same rule for a change whose rows the writer counted itself.
void RequireChanged(long changed, const QString& refusal);

constexpr int kWriteAttempts = 4;

namespace detail {
void RollbackQuietly(Connection& connection, int outerLevel);
void PauseBeforeRetry(int attempt);
// A save without a step after its commit.
struct NoStep {
  template <typename Result>
  void operator()(Result&) const {}
};
// Runs the step after the commit of a stored save. With a key, a lost connection holds
// the key pending on the stored save's question (hold) and is raised as a COMMIT whose
// outcome is unsettled (CommitUnknown for a key that is not kept).
void RunAfterCommit(SaveKey* key, const std::function<void()>& hold, const std::function<void()>& step);
}  // namespace detail

// Runs body inside a transaction of its own and commits it when keep(result) holds
// (rolls back otherwise). Inside a caller's transaction it is a savepoint and runs
// once. As the outermost transaction a write conflict rolls back and runs body again,
// up to kWriteAttempts times; any other failure rolls back and is raised.
//
// With a save key (the writers of documents and stock) the key is written with the work
// and committed with it. When the connection breaks during COMMIT the writer waits until
// the cut transaction has ended on the server and looks for its key: stored, the result
// is returned as after the commit; not stored, the loss is raised as CommitNotStored;
// the server out of reach, as CommitUnsettled with the key held pending. A save with a
// pending key looks first: stored, its result is read back from the key (FromSaveRef)
// and nothing is written again. A key refused as stored before counts the same. A key
// answers only for the document it was held for (SaveKey::For, SaveKey::NewDocument):
// for another, the held question is settled first and, stored, raised as HeldOtherStored
// with the Ref of the stored save (after its step after the commit) and nothing written.
//
// afterCommit(result) runs once the work is stored: after the commit, or on a result
// read back from a stored key (not after a rollback that keep chose); it reads into the
// result what only the commit settled. When it loses the connection the key is held
// pending on the stored save's question and the loss is raised as CommitUnsettled: the
// next save with the key finds the work stored and runs the step again.
template <typename Body, typename Keep, typename After = detail::NoStep>
auto RunWrite(Connection& connection, SaveKey* key, Body body, Keep keep, After afterCommit = {}) {
  using Result = decltype(body());
  const int outerLevel = connection.TransactionLevel();
  const bool keyed = key != nullptr && outerLevel == 0;
  auto storedBefore = [](const QString& ref) {
    Result result{};
    FromSaveRef(ref, result);
    return result;
  };
  // The work is stored: the step after the commit; hold holds its question again when
  // the step loses the connection.
  auto stored = [&](Result result, const auto& hold) {
    if constexpr (!std::is_same_v<After, detail::NoStep>)
      detail::RunAfterCommit(keyed ? key : nullptr, hold, [&] { afterCommit(result); });
    return result;
  };
  if (keyed && key->Pending()) {
    // A question held for another document is settled on its own: stored, this save
    // writes nothing and says what was stored; not stored, this document is saved with
    // a new key.
    const bool other = key->HoldsOther();
    const SaveKey question = *key;
    if (const std::optional<QString> ref = detail::SettleSaveKey(connection, *key)) {
      Result result = stored(storedBefore(*ref), [&] { key->HoldAgain(question); });
      if (other) detail::RaiseHeldStored(ToSaveRef(result));
      return result;
    }
  }
  for (int attempt = 1;; ++attempt) {
    std::optional<Result> result;
    std::optional<QString> storedRef;  // the key found stored before: its Ref
    QString value;
    bool committing = false;
    bool committed = false;
    ServerProcessKey process;
    connection.BeginTrans();
    try {
      result.emplace(body());
      if (keep(*result)) {
        if (keyed) {
          value = key->Value();
          try {
            detail::WriteSaveKey(connection, value, ToSaveRef(*result));
          } catch (const platform::RuntimeError& e) {
            if (IsConnectionLoss(e.Err())) throw;
            detail::RollbackQuietly(connection, outerLevel);
            storedRef = detail::FindSaveKey(connection, value);
            if (!storedRef) throw;
          }
          if (!storedRef) process = connection.ServerProcess();
        }
        if (!storedRef) {
          committing = true;
          connection.CommitTrans();
          committed = true;
        }
      } else {
        connection.RollbackTrans();
      }
      if (keyed) key->Renew();
    } catch (const platform::RuntimeError& e) {
      detail::RollbackQuietly(connection, outerLevel);
      if (committing && keyed && IsConnectionLoss(e.Err())) {
        key->Hold(value, process);
        if (!detail::SettleSaveKey(connection, *key)) detail::RaiseNotStored(e.Err().Description);
        committed = true;
      } else if (outerLevel == 0 && attempt < kWriteAttempts && IsWriteConflict(e.Err())) {
        detail::PauseBeforeRetry(attempt);
        continue;
      } else {
        if (keyed && !key->Pending()) key->Renew();
        throw;
      }
    } catch (...) {
      detail::RollbackQuietly(connection, outerLevel);
      if (keyed) key->Renew();
      throw;
    }
    const auto hold = [&] { key->Hold(value, process); };
    if (storedRef) return stored(storedBefore(*storedRef), hold);
    if (committed) return stored(std::move(*result), hold);
    return std::move(*result);
  }
}

template <typename Body, typename Keep, typename After>
auto RunWrite(Connection& connection, SaveKey& key, Body body, Keep keep, After afterCommit) {
  return RunWrite(connection, &key, std::move(body), std::move(keep), std::move(afterCommit));
}

template <typename Body, typename Keep>
auto RunWrite(Connection& connection, SaveKey& key, Body body, Keep keep) {
  return RunWrite(connection, &key, std::move(body), std::move(keep));
}

template <typename Body>
auto RunWrite(Connection& connection, SaveKey& key, Body body) {
  return RunWrite(connection, &key, std::move(body), [](const auto&) { return true; });
}

// A writer of documents or stock whose window keeps no key (changes, deletions,
// imports): the save has a key of its own, so a cut COMMIT is settled all the same, but
// an outcome still unknown is gone with it (CommitUnknown).
template <typename Body, typename Keep>
auto RunSave(Connection& connection, Body body, Keep keep) {
  SaveKey once(false);
  return RunWrite(connection, &once, std::move(body), std::move(keep));
}

template <typename Body>
auto RunSave(Connection& connection, Body body) {
  return RunSave(connection, std::move(body), [](const auto&) { return true; });
}

// Without a key: writers of master records, which store no document.
template <typename Body, typename Keep>
auto RunWrite(Connection& connection, Body body, Keep keep) {
  return RunWrite(connection, static_cast<SaveKey*>(nullptr), std::move(body), std::move(keep));
}

template <typename Body>
auto RunWrite(Connection& connection, Body body) {
  return RunWrite(connection, static_cast<SaveKey*>(nullptr), std::move(body), [](const auto&) { return true; });
}

}  // namespace db
