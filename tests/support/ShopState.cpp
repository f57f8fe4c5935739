/*
 * Prepares the shop state that window tests start from and checks the stock kept in the database.
 * SetCashierState sets process-wide globals, while SeedDemoShopWithADay writes documents into the
 * catalogue and RecomputeStock runs a repair over it. The latter two open the shared connection
 * themselves and close it at their end, so gConnectionString must already name a catalogue.
 */
#include "support/ShopState.h"

#include <QStringList>
#include <gtest/gtest.h>

#include "app/DemoShop.h"
#include "branchsend/SendDocuments.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "database/Command.h"
#include "platform/Settings.h"
#include "sale/SaleSave.h"
#include "sale/SaleState.h"

namespace testsupport {

void SetCashierState(const QDateTime& now) {
  using namespace MainModule;
  platform::ClearSettingsCache();
  // The clock has to be fixed first, since RefreshToday takes today's date from it. The lambda
  // holds its own copy of now, so the caller's value may go out of scope.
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
  // Ordering by barcode makes the two texts comparable: stock 5 of good 100 and 2 of good 200
  // reads "100=5/200=2" both times if nothing changed.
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

void SeedDemoShopWithADay() {
  using MainModule::gConnection;
  // A failed ASSERT returns from this function only, so a caller that needs the data should check
  // HasFatalFailure().
  ASSERT_EQ(app::SeedDemoShop(), app::DemoSeed::Seeded);
  ASSERT_TRUE(MainModule::OpenConnection());
  db::Connection& cn = *gConnection;
  const QString today = MainModule::gToday;
  const auto id = [&](const QString& sql) { return cn.Scalar(sql).toInt(); };
  const qint32 cash = id(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Name = 'صندوق'"));
  const qint32 revenue = id(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Name = 'درآمد فروش کالا'"));
  const qint32 customer = id(QStringLiteral("SELECT Counter FROM Types WHERE TypeNo = 11"));
  const qint32 branch = id(QStringLiteral("SELECT ID FROM tblCenterBranches WHERE TypeNo = 2"));
  const qint32 warehouse = id(QStringLiteral("SELECT Code FROM tblWarehouse WHERE ISActive = 1 ORDER BY Code LIMIT 1"));
  QStringList barcodes;
  QList<double> prices;
  for (db::RecordsetPtr rs = cn.Execute(QStringLiteral("SELECT EAN_Code, Cost FROM Goods ORDER BY EAN_Code LIMIT 4"));
       !rs->Eof(); rs->MoveNext()) {
    barcodes << rs->Fields(0).Text();
    prices << rs->Fields(1).Double();
  }
  // Four goods are needed because the sale starting at index 2 also takes index 3, and the branch
  // documents use index 3 alone.
  ASSERT_EQ(barcodes.size(), 4);

  struct Sale {
    qint16 transType;
    int first;  // the first of the two goods sold
    double qty;
  };
  const Sale sales[] = {{2, 0, 2}, {2, 1, 1}, {2, 2, 3}, {3, 0, 1}};
  // Counted per transType, which is the index: the three sales of type 2 get numbers 1, 2 and 3,
  // and the one of type 3 starts at 1 again.
  qint64 docNo[5] = {};
  for (const Sale& s : sales) {
    sale::Invoice invoice;
    invoice.today = today;
    invoice.voucherDate = today;
    invoice.voucherTime = QStringLiteral("10:00");
    invoice.voucherUserId = 1;
    invoice.voucherComment = QStringLiteral("demo day");
    sale::InvoiceHeader& h = invoice.header;
    h.docNo = ++docNo[s.transType];
    h.transType = s.transType;
    h.companyId = customer;
    h.docDate = today;
    h.docTime = QStringLiteral("10:00:00");
    h.userId = 1;
    h.stationId = 1;
    h.payType = 1;
    h.warehouseCode = warehouse;
    for (int n = s.first; n < s.first + 2; ++n) {
      const double fee = prices[n];
      invoice.lines.append({barcodes[n], s.qty, fee, fee * s.qty, 0, 0});
      // The header total grows with the lines: quantity 2 at prices 10 and 15 gives 20 + 30 = 50,
      // which is then also the amount received.
      h.docSum += fee * s.qty;
    }
    h.received = h.docSum;
    // Both entries carry the same total, so the voucher balances; type 3 swaps the sides, debiting
    // revenue and crediting cash.
    invoice.voucher = s.transType == 2 ? QVector<sale::VoucherLine>{{cash, h.docSum, 0}, {revenue, 0, h.docSum}}
                                       : QVector<sale::VoucherLine>{{revenue, h.docSum, 0}, {cash, 0, h.docSum}};
    cn.BeginTrans();
    sale::WriteInvoice(cn, invoice);
    cn.CommitTrans();
  }

  for (const qint16 kind : {branchsend::kSendToBranch, branchsend::kReturnFromBranch}) {
    branchsend::InternalDocument document;
    document.transType = kind;
    document.docNo = branchsend::NextDocNo(cn, kind);
    document.companyId = branch;
    document.docDate = today;
    document.docTime = QStringLiteral("11:00:00");
    document.userId = 1;
    document.stationId = 1;
    if (kind == branchsend::kReturnFromBranch) document.returnNo = QStringLiteral("1");
    const double fee = prices[3];
    document.lines.append({barcodes[3], 2, fee, fee * 2});
    document.docSum = document.receivedPrice = fee * 2;
    branchsend::SaveDocument(cn, document);
  }
  MainModule::CloseConnection();
}

}  // namespace testsupport
