#pragma once

// Deleting an accounting voucher: its lines, then its header.

#include "database/procedures/Procedures.h"

namespace db::procedures {

// @HID: deletes every tblDocumentD line of that voucher.
RecordsetPtr sp_tblDocumentD_DeleteRow(Connection& connection, Parameters& parameters);
// @ID: deletes the tblDocumentH row of that voucher.
RecordsetPtr sp_tblDocumentH_DeleteRow(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
