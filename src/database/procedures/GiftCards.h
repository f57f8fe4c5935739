#pragma once

// The gift-card procedures: the latest row of a card, a use row, and the use's copy
// in the central card catalogue.

#include "database/procedures/Procedures.h"

namespace db::procedures {

// @CardID; the card's row with the largest ID (ID first), none when absent.
RecordsetPtr sp_tblGiftCard_SelectRow(Connection& connection, Parameters& parameters);
// @MaxID (output, the new ID), @GiftCardID, @Date, @Time, @Amount, @UserID, @CustomerID, @DocHCode.
RecordsetPtr sp_tblGiftCardItem_Insert(Connection& connection, Parameters& parameters);
// @LinkedServer, @DatabaseName (the central catalogue), @ID, @GiftCardID (the card
// number), @Date, @Time, @Amount, @UserID, @CustomerID, @DocHCode: one row of the
// central GiftCardItem, which numbers it itself (the local @ID is not kept).
RecordsetPtr sp_SyncInsertGiftCardItem(Connection& connection, Parameters& parameters);

}  // namespace db::procedures
