#pragma once

// The lock discipline of every writer of documents and stock. Locks live inside the
// writer's transaction and end with it; a writer takes them in this order:
//   1. the document it changes or deletes: its header row (LockDocument);
//   2. the check locks of what it spends (TakeLock: gift card uses, scale baskets) and
//      the series of master records (goods, parties, users, ...);
//   3. the numbering locks, as late as the save allows: the document code and number
//      (Whs_QTYDocH, Whs_QTYDocHInternal), then the voucher code (tblDocumentH);
//   4. Stock rows, in barcode order (the stock recomputation after the lines).
// Connection::LockTable is the primitive under TakeLock; no writer calls it directly.
// A writer's transaction runs through RunWrite, which runs the whole body again when
// the database reports a deadlock or a serialization failure.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <utility>

#include "database/Connection.h"
#include "database/SaveKey.h"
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

// Locks the header row of one document, the row lock its edits and its deletion both
// take, and returns the columns asked for; no row when the document is gone. `filter`
// is an SQL condition with "?" placeholders for params.
RecordsetPtr LockDocument(Connection& connection, const QString& headerTable, const QString& columns,
                          const QString& filter, const QVariantList& params);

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

// The number a write conflict is raised with (the transaction was rolled back).
constexpr int kWriteConflict = 1205;
constexpr int kWriteAttempts = 4;

namespace detail {
inline constexpr const char* kUnsettled = "COMMIT";
inline constexpr const char* kNotStored = "COMMIT not stored";
inline constexpr const char* kUnknown = "COMMIT unknown";
void RollbackQuietly(Connection& connection, int outerLevel);
void PauseBeforeRetry(int attempt);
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
// answers only for the document it was held for (SaveKey::For): for another, the held
// question is settled first and, stored, raised as HeldOtherStored with nothing written.
template <typename Body, typename Keep>
auto RunWrite(Connection& connection, SaveKey* key, Body body, Keep keep) {
  using Result = decltype(body());
  const int outerLevel = connection.TransactionLevel();
  const bool keyed = key != nullptr && outerLevel == 0;
  auto storedBefore = [](const QString& ref) {
    Result result{};
    FromSaveRef(ref, result);
    return result;
  };
  if (keyed && key->Pending()) {
    // A question held for another document is settled on its own: stored, this save
    // writes nothing and says so; not stored, this document is saved with a new key.
    const bool other = key->HoldsOther();
    if (const std::optional<QString> ref = detail::SettleSaveKey(connection, *key)) {
      if (other) detail::RaiseHeldStored(*ref);
      return storedBefore(*ref);
    }
  }
  for (int attempt = 1;; ++attempt) {
    std::optional<Result> result;
    bool committing = false;
    ServerProcessKey process;
    connection.BeginTrans();
    try {
      result.emplace(body());
      if (keep(*result)) {
        if (keyed) {
          try {
            detail::WriteSaveKey(connection, key->Value(), ToSaveRef(*result));
          } catch (const platform::RuntimeError& e) {
            if (IsConnectionLoss(e.Err())) throw;
            detail::RollbackQuietly(connection, outerLevel);
            if (const std::optional<QString> ref = detail::FindSaveKey(connection, key->Value())) {
              key->Renew();
              return storedBefore(*ref);
            }
            throw;
          }
          process = connection.ServerProcess();
        }
        committing = true;
        connection.CommitTrans();
      } else {
        connection.RollbackTrans();
      }
      if (keyed) key->Renew();
      return std::move(*result);
    } catch (const platform::RuntimeError& e) {
      detail::RollbackQuietly(connection, outerLevel);
      if (committing && keyed && IsConnectionLoss(e.Err())) {
        key->Hold(key->Value(), process);
        if (detail::SettleSaveKey(connection, *key)) return std::move(*result);
        detail::RaiseNotStored(e.Err().Description);
      }
      if (outerLevel == 0 && attempt < kWriteAttempts && IsWriteConflict(e.Err())) {
        detail::PauseBeforeRetry(attempt);
        continue;
      }
      if (keyed && !key->Pending()) key->Renew();
      throw;
    } catch (...) {
      detail::RollbackQuietly(connection, outerLevel);
      if (keyed) key->Renew();
      throw;
    }
  }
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
