#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// Inserts a tblAccountingGroup row. Parameters by name, or in this order: @MaxID
// (output: the new row's ID), @Code, @ParentCode, @Name (cut to 200 characters),
// @IsOpen, @Reminder, @Behavior, @CreditLimit, @DebtLimit, @ShortCut (cut to 50),
// @Note (cut to 255). A missing or NULL value is stored as NULL.
RecordsetPtr sp_tblAccountingGroup_Insert(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
