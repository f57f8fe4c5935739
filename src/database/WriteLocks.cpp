/*
 * Takes the locks a writer needs and supplies the parts of RunWrite that need no template: the
 * guarded step after a commit, the rollback and the pause between attempts. The locks are taken on
 * the caller's connection and last as long as its transaction. On SQLite the row and table lock
 * statements are left out, since its write transaction already keeps other writers away.
 */
#include "database/WriteLocks.h"

#include <QRandomGenerator>
#include <QThread>

namespace db {

void TakeLock(Connection& connection, const QString& table) { connection.LockTable(table); }

void LockStockRows(Connection& connection, const QStringList& barcodes) {
  if (connection.GetBackend() != Backend::PostgreSQL) return;
  QStringList order = barcodes;
  order.removeAll(QString());
  order.sort();
  // Sorting gives writers one common locking order, so they do not deadlock. Dropping duplicates
  // keeps the count below honest: A, A, B must compare as 2 barcodes, not 3.
  order.removeDuplicates();
  if (order.isEmpty()) return;
  const QString list = QStringList(order.size(), QStringLiteral("?")).join(u',');
  QVariantList params;
  for (const QString& barcode : order) params << barcode;
  const qint64 rows =
      connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE Barcode IN (%1)").arg(list), params).toLongLong();
  // With three barcodes and two rows found, one row is still to be created; FOR UPDATE cannot lock
  // a row that does not exist, so the Stock lock covers it.
  if (rows < order.size()) TakeLock(connection, QStringLiteral("Stock"));
  connection.Execute(QStringLiteral("SELECT Barcode FROM Stock WHERE Barcode IN (%1) ORDER BY Barcode FOR UPDATE").arg(list),
                     params);
}

RecordsetPtr LockDocument(Connection& connection, const QString& headerTable, const QString& columns,
                          const QString& filter, const QVariantList& params) {
  // Outside a transaction the row lock would end with its own statement and protect nothing
  // afterwards.
  if (!connection.InTransaction())
    throw platform::RuntimeError(platform::errnum::kIllegalOperation, QStringLiteral("A document lock needs a transaction."),
                                 QStringLiteral("LockDocument"));
  QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns, headerTable, filter);
  // SQLite's write transaction already holds every row still.
  if (connection.GetBackend() == Backend::PostgreSQL) sql += QStringLiteral(" FOR UPDATE");
  return connection.Execute(sql, params);
}

void HoldStockTable(Connection& connection) {
  if (connection.GetBackend() == Backend::PostgreSQL)
    connection.Execute(QStringLiteral("LOCK TABLE Stock IN SHARE ROW EXCLUSIVE MODE"));
  TakeLock(connection, QStringLiteral("Stock"));
}

void RequireChanged(long changed, const QString& refusal) {
  if (changed <= 0) throw platform::RuntimeError(kRowGone, refusal, QString::fromLatin1(detail::kRowGoneSource));
}

long ExecuteChange(Connection& connection, const QString& sql, const QVariantList& params, const QString& refusal) {
  long changed = 0;
  connection.Execute(sql, params, &changed);
  RequireChanged(changed, refusal);
  return changed;
}

namespace detail {

void RunAfterCommit(SaveKey* key, const std::function<void()>& hold, const std::function<void()>& step) {
  try {
    step();
  } catch (const platform::RuntimeError& e) {
    // Without a key nothing can hold the question, and other errors are no doubt about the
    // connection, so both pass on unchanged.
    if (key == nullptr || !IsConnectionLoss(e.Err())) throw;
    // Stored, but not read back: the next save with the key finds it by the key.
    hold();
    RaiseUnsettled(key->Kept(), e.Err().Description);
  }
}

void RollbackQuietly(Connection& connection, int outerLevel) {
  try {
    // The level shows whether the writer's own transaction is still open; rolling back without
    // this test could undo the caller's.
    if (connection.TransactionLevel() > outerLevel) connection.RollbackTrans();
  } catch (const platform::RuntimeError&) {
    // A broken connection has ended the transaction already.
  }
}

void PauseBeforeRetry(int attempt) {
  // A short random pause, longer at each attempt, so two writers do not meet again.
  QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(5, 20) * attempt));
}

}  // namespace detail

}  // namespace db
