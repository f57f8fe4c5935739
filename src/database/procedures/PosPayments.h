#pragma once

#include "database/procedures/Procedures.h"

namespace db::procedures {

// A card payment the Parsian terminal approved, into tblPOS. @MaxID (output, the new
// Id), @MerchantId, @TerminalId, @DocNo, DateTime (text, no "@"), @TranType,
// @PaymentAmount, @PRN, @Stan, @ErrorCode, @ErrorDiscription, @PosId.
RecordsetPtr sp_POS_Insert(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
