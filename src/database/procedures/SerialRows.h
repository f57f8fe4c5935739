#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// Serial numbers of goods.
// @MaxID (output, the new Id), @SerialNo, @Ean_Code, @Code, @ExpireDate, @Note; an
// optional @PendingOwner names the window whose pending row (Code 1) this is.
RecordsetPtr sp_Serial_Insert(Connection& connection, Parameters& parameters);
// @Id, @SerialNo, @Ean_Code, @Code, @ExpireDate, @Note (+ optional @PendingOwner);
// @Id 0 names no row.
RecordsetPtr sp_Serial_Update(Connection& connection, Parameters& parameters);
// @SerialNo: deletes the row of that number (compared as text in normalised form).
RecordsetPtr sp_Serial_DeleteRow(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
