#include "support/ShopState.h"

#include <QStringList>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "database/Command.h"
#include "platform/Settings.h"
#include "sale/SaleState.h"

namespace testsupport {

void SetCashierState(const QDateTime& now) {
  using namespace MainModule;
  platform::ClearSettingsCache();
  mduDate::SetClock([now] { return now; });
  mduDate::RefreshToday();
  gShiftChanged = false;
  gShiftCode = 0;
  gStationID = 1;
  gUserID = 1;
  gChangeSaler = 1;
  gSaleTypeSit = 1;
  gSalesType = 1;
  gSalesAddToListQty = 0;
  gWeightCode.clear();
  gPermissionGroup2 = false;
  sale::gUserSelectRow = 0;
  sale::gSaleWindowCount = 0;
}

StockRecomputation RecomputeStock() {
  using MainModule::gConnection;
  const auto snapshot = [] {
    QStringList rows;
    for (db::RecordsetPtr rs = gConnection->Execute(QStringLiteral("SELECT Barcode, Stock FROM Stock ORDER BY Barcode"));
         !rs->Eof(); rs->MoveNext())
      rows << rs->Fields(0).Text() + u'=' + rs->Fields(1).Text();
    return rows.join(u'/');
  };
  StockRecomputation stock;
  EXPECT_TRUE(MainModule::OpenConnection());
  stock.kept = snapshot();
  gConnection->BeginTrans();
  db::Command repair;
  repair.ActiveConnection = gConnection;
  repair.CommandType = db::adCmdStoredProc;
  repair.CommandText = QStringLiteral("sp_StockRepairAll");
  repair.Execute();
  gConnection->CommitTrans();
  stock.recomputed = snapshot();
  MainModule::CloseConnection();
  return stock;
}

}  // namespace testsupport
