#pragma once

// The module-wide values every window and module reads and writes by name.
// One user-interface thread: nothing here is locked.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

#include "database/Command.h"
#include "database/Connection.h"
#include "database/Recordset.h"

namespace MainModule {

// Database access.
inline QString gConnectionString;
inline db::ConnectionPtr gConnection;
inline db::CommandPtr gCommand;
inline db::RecordsetPtr gRecordset;
inline db::RecordsetPtr gRecordsetB;
inline db::RecordsetPtr gRecordsetC;
inline QString gSQL;
inline QString gConnectionString2;
inline db::ConnectionPtr gConnection2;
inline db::CommandPtr gCommand2;
inline db::RecordsetPtr gRecordset2;

// Environment.
inline QString gYearDatabase;
inline QString gAppPath;  // program folder followed by "/"
inline QString gToday;
inline QString gVersionText;
inline QPointer<QWidget> gActiveForm;
inline int gMsgResult = 0;
inline QString gShellParams;

// Sign-in state.
inline qint16 gUserID = 0;
inline QString gUserName;
inline QString gUserDisplayName;
inline QString gCashierName;
inline QString gUserLocation;
inline QString gPermissionLevel;
inline qint16 gStationID = 0;
inline qint16 gChangeSaler = 0;
inline bool gPermissionGroup2 = false;
inline bool gRePassOK = false;

// Shift.
inline qint16 gShiftCode = 0;
inline QString gShiftName;
inline bool gShiftChanged = false;

// Company, receipt and sale settings.
inline QString gCompanyName;
inline QString gCompanyTel;
inline QString gCompanyAddress;
inline QString gFishNote;
inline QString gDisplayText;
inline qint16 gFishType = 0;
inline qint16 gFishCount = 0;
inline qint16 gSalesType = 0;
inline qint16 gSaleTypeSit = 0;
inline QString gWeightCode;
inline qint32 gBuyFactor = 0;
inline qint32 gAmountRebate = 0;

// Cached registry settings.
inline QString gListLimit;
inline qint16 gSalesAddToListQty = 0;
inline qint16 gCardex = 0;
inline bool gIsActivePort = false;
inline qint16 gSearchCustomerTypeNo = 0;
inline qint16 gSearchSupplierTypeNo = 0;

// Lookup results.
inline double gCost = 0;
inline QString gLastComplexeCode;  // grouping code of the good last saved in the goods window
inline double gArticlePrice = 0;
inline QString gLevel1Name;
inline QString gLevel2Name;
inline QString gLevel3Name;
inline QString gLevel4Name;
inline QString gLevel5Name;
inline double gRemainAccount = 0;
// The party chosen in the party search for a sale window; 0 when nothing is pending.
// The sale window reads it when the search closes and sets it back to 0.
inline qint32 gSelectedCounter = 0;
inline std::array<qint16, 16> gCodeDigits{};  // digit counts of goods grouping levels 1 to 15 (index 0 unused)

}  // namespace MainModule
