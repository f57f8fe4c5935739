/*
 * Maps procedure names to the C++ functions that do their work. The table is filled with the
 * built-in procedures on first use and then shared by the whole program. Lookups and registrations
 * trim the name, turn it to lower case and hold the table's mutex while they touch it. The mutex
 * is released when they return, so a procedure that is running may look up another one.
 */
#include "database/procedures/Procedures.h"

#include <QHash>
#include <QMutex>

#include "database/procedures/CalculatePrice.h"
#include "database/procedures/CallerLog.h"
#include "database/procedures/ComputeWarehouseQty.h"
#include "database/procedures/LastBuyPrice.h"
#include "database/procedures/Months.h"
#include "database/procedures/PosPayments.h"
#include "database/procedures/AccountingGroupInsert.h"
#include "database/procedures/GetNewAccountingCode.h"
#include "database/procedures/GiftCards.h"
#include "database/procedures/RemainAccount.h"
#include "database/procedures/SaleByUserGroup.h"
#include "database/procedures/SerialRows.h"
#include "database/procedures/StockRepair.h"
#include "database/procedures/TypesGetNewCounter.h"
#include "database/procedures/TypesSelectRow.h"
#include "database/procedures/Vouchers.h"
#include "database/procedures/VoucherDelete.h"

namespace db {

namespace {

// The table together with the mutex that guards it. The constructor fills the table without
// locking, because the object is still out of other threads' reach while it is being built.
struct Registry {
  QMutex mutex;
  QHash<QString, ProcedureFn> procedures;

  // Keys are written in lower case because the lookups lower the name they are given; a key with a
  // capital letter here would never be found.
  Registry() {
    // The database's own procedures.
    procedures.insert(QStringLiteral("sp_stockrepair"), procedures::sp_StockRepair);
    procedures.insert(QStringLiteral("sp_stockrepairall"), procedures::sp_StockRepairAll);
    procedures.insert(QStringLiteral("sp_remainaccount"), procedures::SP_RemainAccount);
    procedures.insert(QStringLiteral("sp_calculateprice"), procedures::sp_CalculatePrice);
    procedures.insert(QStringLiteral("sp_computewarehouseqtybyeancode"), procedures::SP_ComputeWarehouseQtyByEanCode);
    procedures.insert(QStringLiteral("sp_tblwhs_qtydocd_getlastbuyprice"), procedures::sp_tblWhs_QTYDocD_GetLastBuyPrice);
    procedures.insert(QStringLiteral("sp_types_getnewcounter"), procedures::sp_Types_GetNewCounter);
    procedures.insert(QStringLiteral("sp_getnewaccountingcode"), procedures::SP_GetNewAccountingCode);
    procedures.insert(QStringLiteral("sp_tblaccountinggroup_insert"), procedures::sp_tblAccountingGroup_Insert);
    procedures.insert(QStringLiteral("sp_tbldocumenth_getnewcode"), procedures::sp_tblDocumentH_GetNewCode);
    procedures.insert(QStringLiteral("sp_tbldocumenth_insert"), procedures::sp_tblDocumentH_Insert);
    procedures.insert(QStringLiteral("sp_tbldocumentd_insert"), procedures::sp_tblDocumentD_Insert);
    procedures.insert(QStringLiteral("sp_tbldocumenth_selectrow"), procedures::sp_tblDocumentH_SelectRow);
    procedures.insert(QStringLiteral("sp_tbldocumenth_update"), procedures::sp_tblDocumentH_Update);
    procedures.insert(QStringLiteral("sp_tbldocumentd_deleterow"), procedures::sp_tblDocumentD_DeleteRow);
    procedures.insert(QStringLiteral("sp_tbldocumenth_deleterow"), procedures::sp_tblDocumentH_DeleteRow);
    procedures.insert(QStringLiteral("sp_types_selectrow"), procedures::sp_Types_SelectRow);
    procedures.insert(QStringLiteral("sp_serial_insert"), procedures::sp_Serial_Insert);
    procedures.insert(QStringLiteral("sp_serial_update"), procedures::sp_Serial_Update);
    procedures.insert(QStringLiteral("sp_serial_deleterow"), procedures::sp_Serial_DeleteRow);
    procedures.insert(QStringLiteral("sp_months"), procedures::SP_Months);
    procedures.insert(QStringLiteral("sp_pos_insert"), procedures::sp_POS_Insert);
    procedures.insert(QStringLiteral("sp_callerid_insert"), procedures::sp_CallerID_Insert);
    procedures.insert(QStringLiteral("sp_tblgiftcard_selectrow"), procedures::sp_tblGiftCard_SelectRow);
    procedures.insert(QStringLiteral("sp_tblgiftcarditem_insert"), procedures::sp_tblGiftCardItem_Insert);
    procedures.insert(QStringLiteral("sp_syncinsertgiftcarditem"), procedures::sp_SyncInsertGiftCardItem);
    procedures.insert(QStringLiteral("sp_calculatesalebyusergroup"), procedures::sp_CalculateSaleByUserGroup);
  }
};

// A local static is built once, on the first call, even when several threads arrive together, so a
// registration made during program start already finds the built-in entries in place.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

// The result points into the table, and the lock ends on return, so the pointer holds only while
// no registration changes the table. Use LookUpProcedure where one may happen meanwhile.
const ProcedureFn* FindProcedure(const QString& name) {
  Registry& registry = TheRegistry();
  QMutexLocker lock(&registry.mutex);
  auto it = registry.procedures.constFind(name.trimmed().toLower());
  return it == registry.procedures.constEnd() ? nullptr : &*it;
}

// An unknown name gives an empty function, and calling that throws std::bad_function_call, so test
// the result before the call.
ProcedureFn LookUpProcedure(const QString& name) {
  Registry& registry = TheRegistry();
  QMutexLocker lock(&registry.mutex);
  return registry.procedures.value(name.trimmed().toLower());
}

// Names that differ only in case or outer spaces share one entry: registering " SP_Months "
// replaces the built-in sp_months for later lookups, while copies already taken keep the old
// function.
void RegisterProcedure(const QString& name, ProcedureFn procedure) {
  Registry& registry = TheRegistry();
  QMutexLocker lock(&registry.mutex);
  registry.procedures.insert(name.trimmed().toLower(), std::move(procedure));
}

}  // namespace db
