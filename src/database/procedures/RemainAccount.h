#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// The remaining balance of a party (its Types Counter, the first parameter): the
// debits less the credits of the voucher lines on the party's ledger account
// (Types.AccountingGroupID). One row, one column; 0 for a party without an account
// or lines. Positive: the party owes the shop.
RecordsetPtr SP_RemainAccount(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
