#pragma once

// The repair window's tools as data routines on an open connection. Each runs in one
// transaction of its own (the voucher rebuild: one per invoice), so a failure leaves
// the database as it was before the tool, or before the invoice.

#include <QList>
#include <QString>

#include "database/Connection.h"

namespace RepairTools {

// Deletes sale and sale-return headers without lines, then recomputes every stock row.
void RepairStock(db::Connection& connection);
// Folds the Arabic yeh (U+064A), alef maksura (U+0649) and kaf (U+0643) of the shop's
// texts (goods, parties, users, registers, shop identity) to the Persian U+06CC and U+06A9.
void RepairLetters(db::Connection& connection);
// Discount kind 1 on sale and sale-return headers that have none (0 or NULL).
void RepairDiscountKinds(db::Connection& connection);
// BarcodeWarehouse as every good in every warehouse, numbered again from 1.
void AssignGoodsToWarehouses(db::Connection& connection);
// UserWarehouse as every user in every warehouse, all active, numbered again from 1.
void AssignUsersToWarehouses(db::Connection& connection);
// Active 1 on every supplier (TypeNo 10) and customer (11).
void ActivateParties(db::Connection& connection);

// Ledger accounts for parties without one: customers under the receivables account
// customerParent, suppliers under the payables account supplierParent (the accounts'
// Codes). Purchase invoices that name no supplier get the supplier "Default Source",
// created once and reused by later runs. Returns the number of accounts made.
int RepairPartyLedgers(db::Connection& connection, qint32 customerParent, qint32 supplierParent);

struct VoucherRebuild {
  int total = 0;    // purchase and purchase-return invoices
  int rebuilt = 0;  // given a new two-line voucher
  QStringList skipped;  // "DocNo" of the invoices left with their old voucher: the supplier has no account
};
// Rewrites the voucher of every purchase (account buyAccount) and purchase-return
// (account returnAccount) invoice, each invoice in its own transaction: its old
// voucher is deleted and the new one written and linked together. An invoice whose
// supplier has no ledger account keeps what it had and is listed. Then links to
// vouchers that no longer exist are cleared. progress(done, total) after each invoice.
VoucherRebuild RebuildPurchaseVouchers(db::Connection& connection, qint32 buyAccount, qint32 returnAccount,
                                       const std::function<void(int, int)>& progress = {});

}  // namespace RepairTools
