#pragma once

// The accounting voucher procedures: the next voucher number, a header, a line.
// Each runs inside the caller's transaction; the number is taken under the
// voucher table's lock, so two stations never book the same voucher number.

#include "database/procedures/Procedures.h"

namespace db::procedures {

// No parameters; one row, field NewCode: the largest Code + 1 (1 for none).
RecordsetPtr sp_tblDocumentH_GetNewCode(Connection& connection, Parameters& parameters);
// @MaxID (output, the new ID), @Code, @Date, @Time, @UserID, @Transfer, @Permanent, @Serial, @Note.
RecordsetPtr sp_tblDocumentH_Insert(Connection& connection, Parameters& parameters);
// @ID; the header row (ID, Code, Date, Time, UserID, Transfer, Permanent, Serial, Note), none when absent.
RecordsetPtr sp_tblDocumentH_SelectRow(Connection& connection, Parameters& parameters);
// @ID, @Code, @Date, @Time, @UserID, @Transfer, @Permanent, @Serial, @Note: rewrites that header.
RecordsetPtr sp_tblDocumentH_Update(Connection& connection, Parameters& parameters);
// @DocumentHID, @AccountingGroupID, @Debt, @Credit, @Comment.
RecordsetPtr sp_tblDocumentD_Insert(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
