/*
 * Works out a party's balance from the voucher lines on its ledger account.
 */
#include "database/procedures/RemainAccount.h"

namespace db::procedures {

RecordsetPtr SP_RemainAccount(Connection& connection, Parameters& parameters) {
  // Without a parameter named @Counter, the first one is taken whatever its name.
  const QVariant counter = parameters.Has(QStringLiteral("@Counter")) ? parameters.Item(QStringLiteral("@Counter")).Value
                                                                       : parameters.Item(0).Value;
  // Debits of 500 and credits of 200 give 300.
  return connection.Execute(
      QStringLiteral("SELECT COALESCE(SUM(COALESCE(d.Debt, 0) - COALESCE(d.Credit, 0)), 0) AS RemainAccount "
                     "FROM Types t JOIN tblDocumentD d ON d.AccountingGroupID = t.AccountingGroupID "
                     "WHERE t.Counter = ?"),
      {counter});
}

}  // namespace db::procedures
