#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// A free account code under a parent account: @ParentCode (input, the first
// parameter). One row, one column (NewCode). Taken under the tblAccountingGroup lock
// inside the caller's transaction (raises without one).
//
// A child's code is its parent's digits followed by a serial number of a fixed width:
// the width the parent's children already have, else 1 under a one-digit parent and 6
// under a longer one (the party ledgers under 11 and 14: 11000001, 11000002, ...).
// The serial number after the highest child's; when that is past the width's last, the
// lowest one free (a code no account of the chart holds). Raises when none is free.
RecordsetPtr SP_GetNewAccountingCode(Connection& connection, Parameters& parameters);

qint32 TakeNewAccountingCode(Connection& connection, qint32 parentCode);

}  // namespace db::procedures
