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
// work was stored is not known yet.
bool CommitUnsettled(const platform::ErrObject& err);

// The number a write conflict is raised with (the transaction was rolled back).
constexpr int kWriteConflict = 1205;
constexpr int kWriteAttempts = 4;

namespace detail {
inline constexpr const char* kUnsettled = "COMMIT";
void RollbackQuietly(Connection& connection, int outerLevel);
void PauseBeforeRetry(int attempt);
}  // namespace detail

// Runs body inside a transaction of its own and commits it when keep(result) holds
// (rolls back otherwise). Inside a caller's transaction it is a savepoint and runs
// once. As the outermost transaction a write conflict rolls back and runs body again,
// up to kWriteAttempts times; any other failure rolls back and is raised. When the
// connection breaks during COMMIT the commit may have reached the server: landed (if
// given) looks on a new connection whether the work is stored; when it is, the result
// is returned, else (or when the server is still unreachable) the loss is raised.
template <typename Body, typename Keep>
auto RunWrite(Connection& connection, Body body, Keep keep, const std::function<bool()>& landed = {}) {
  using Result = decltype(body());
  const int outerLevel = connection.TransactionLevel();
  for (int attempt = 1;; ++attempt) {
    std::optional<Result> result;
    bool committing = false;
    connection.BeginTrans();
    try {
      result.emplace(body());
      if (keep(*result)) {
        committing = true;
        connection.CommitTrans();
      } else {
        connection.RollbackTrans();
      }
      return std::move(*result);
    } catch (const platform::RuntimeError& e) {
      detail::RollbackQuietly(connection, outerLevel);
      if (committing && outerLevel == 0 && landed && IsConnectionLoss(e.Err())) {
        bool stored = false;
        try {
          stored = landed();
        } catch (const platform::RuntimeError&) {
          // Still out of reach: nothing is run again, the caller looks later.
          throw platform::RuntimeError(e.Err().Number, e.Err().Description, QString::fromLatin1(detail::kUnsettled));
        }
        if (stored) return std::move(*result);
        throw;
      }
      if (outerLevel == 0 && attempt < kWriteAttempts && IsWriteConflict(e.Err())) {
        detail::PauseBeforeRetry(attempt);
        continue;
      }
      throw;
    } catch (...) {
      detail::RollbackQuietly(connection, outerLevel);
      throw;
    }
  }
}

template <typename Body>
auto RunWrite(Connection& connection, Body body) {
  return RunWrite(connection, std::move(body), [](const auto&) { return true; });
}

}  // namespace db
