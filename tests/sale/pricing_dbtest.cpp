// Pricing a good on a small catalogue: campaigns, sale and wholesale prices, stock per
// warehouse, last purchase price, the price list of the price choice, invoice numbers.

#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SaleInvoice.h"
#include "core/SharedState.h"
#include "database/Ado.h"
#include "platform/Settings.h"
#include "sale/SaleData.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Gives each test the same four goods and four campaigns, a fixed day and unset flags. The
// connection is closed again at the end of the set-up, so a test opens it around its own Exec
// calls and around the routines that expect it open.
class PricingTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Settings are cached in the process; without this, the numbering setting saved by one test
    // could still be seen by the next.
    platform::ClearSettingsCache();
    gShiftChanged = false;
    // Fixed, because the daily invoice numbering compares document dates with it: rows dated
    // 1403/05/09 are yesterday's and rows of 1403/05/10 are today's.
    gToday = QStringLiteral("1403/05/10");
    // Exec runs on gConnection, so it must be open before the first insert. A failure here also
    // keeps the test body from running.
    ASSERT_TRUE(OpenConnection());
    // Goods: name, sale price, wholesale price, tax, GType.
    Exec("INSERT INTO Goods (EAN_Code, Spec_Code, Name, Cost, Cost2, TaxValue, GType, ISActive) VALUES "
         "('100', 'S100', ' Tea ', 1000, 900, 9, 1, 1), ('200', NULL, 'Rice', 2000, 0, 0, 2, 1), "
         "('300', NULL, NULL, NULL, NULL, NULL, NULL, 1), ('400', 'S400', 'Old', 50, 40, 0, 1, 0)");
    // Campaigns: 1 and 2 overlap on 1403/05/10; 3 gives a price of 0; 4 ended before.
    Exec("INSERT INTO DiscountH (Code, FDate, SDate) VALUES (1, '1403/05/01', '1403/05/10'), "
         "(2, '1403/05/10', '1403/05/20'), (3, '1403/05/01', '1403/05/30'), (4, '1403/04/01', '1403/05/09')");
    // Good 100 has a price in both overlapping campaigns, 800 and 750. Good 200 has the 0 of
    // campaign 3 and the 10 of campaign 4, which would show up as its price if an ended campaign
    // were still applied.
    Exec("INSERT INTO DiscountD (Code, Ean_Code, NewCost) VALUES (1, '100', 800), (2, '100', 750), "
         "(3, '200', 0), (4, '200', 10)");
    CloseConnection();
  }

  // Needs an open connection; it neither opens nor closes one.
  void Exec(const char* sql, const QVariantList& params = {}) { gConnection->Execute(QString::fromUtf8(sql), params); }
};

TEST_F(PricingTest, PriceOfAGood) {
  struct Case {
    const char* what;
    const char* barcode;
    bool wholesale;
    const char* date;
    bool found;
    double price;
    int tax;
    int gtype;
  };
  // Both end dates of a campaign belong to it, which the rows for 05/01 and 05/20 pin down, with
  // 05/21 the first day back at Cost. A 0 is treated differently by source: from a campaign it
  // falls back to Cost, as a wholesale price it stands.
  const Case cases[] = {
      {"two campaigns on the day: the larger Code", "100", false, "1403/05/10", true, 750, 9, 1},
      {"first day of campaign 1 only", "100", false, "1403/05/01", true, 800, 9, 1},
      {"last day of campaign 2", "100", false, "1403/05/20", true, 750, 9, 1},
      {"no campaign on the day: Cost", "100", false, "1403/05/21", true, 1000, 9, 1},
      {"wholesale ignores campaigns", "100", true, "1403/05/10", true, 900, 9, 1},
      {"a campaign price of 0 counts as none", "200", false, "1403/05/10", true, 2000, 0, 2},
      {"wholesale price 0 stays 0", "200", true, "1403/05/10", true, 0, 0, 2},
      {"NULL name, price, tax and GType", "300", false, "1403/05/10", true, 0, 0, 1},
      {"unknown barcode", "999", false, "1403/05/10", false, 0, 0, 1},
  };
  for (const Case& c : cases) {
    const std::optional<SaleInvoice::GoodPrice> good =
        SaleInvoice::ReadGoodPrice(QString::fromLatin1(c.barcode), c.wholesale, QString::fromLatin1(c.date));
    // An unknown barcode still yields a value, with found false, price 0 and GType 1. An empty
    // optional is therefore something other than "no such good", and must stop the test before the
    // dereferences below.
    ASSERT_TRUE(good.has_value()) << c.what;
    EXPECT_EQ(good->found, c.found) << c.what;
    EXPECT_DOUBLE_EQ(good->price, c.price) << c.what;
    EXPECT_EQ(good->tax, c.tax) << c.what;
    EXPECT_EQ(good->gtype, c.gtype) << c.what;
  }
  // The name is stored as ' Tea ' and comes back without its blanks.
  EXPECT_EQ(SaleInvoice::ReadGoodPrice(QStringLiteral("100"), false, QStringLiteral("1403/05/10"))->name, QStringLiteral("Tea"));
  // None of the look-ups shows a message, not even the one for the unknown 999; telling the
  // cashier is left to the caller.
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(PricingTest, GoodsLookedUpByTheBarcodeBox) {
  EXPECT_TRUE(sale::FindActiveGood(QStringLiteral("100"))->found);
  EXPECT_FALSE(sale::FindActiveGood(QStringLiteral("400"))->found) << "inactive";
  // A quote in the scanned text is part of the code, so this is simply a barcode no good has.
  EXPECT_FALSE(sale::FindActiveGood(QStringLiteral("100'"))->found);
  // The conversion of a Spec_Code runs on the connection opened here, unlike the look-ups around
  // it, which are called with it closed.
  ASSERT_TRUE(OpenConnection());
  EXPECT_EQ(sale::ConvertSpecCodeToEanCode(QStringLiteral("S100")), QStringLiteral("100"));
  EXPECT_EQ(sale::ConvertSpecCodeToEanCode(QStringLiteral("S400")), QString()) << "inactive good";
  EXPECT_EQ(sale::ConvertSpecCodeToEanCode(QStringLiteral("nope")), QString());
  CloseConnection();
  EXPECT_TRUE(sale::BarcodeExists(QStringLiteral(" 400 "))) << "any good, trimmed";
  EXPECT_FALSE(sale::BarcodeExists(QStringLiteral("999")));
}

TEST_F(PricingTest, StockLastPurchaseAndPriceList) {
  ASSERT_TRUE(OpenConnection());
  // Purchases (1) in warehouses 1 and 2, a sale (2) and a return (3) in warehouse 1,
  // and a warehouse document (DocType set) that never counts.
  Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, WarehouseCode, DocType, CompanyID) VALUES "
       "(1, '1', 1, 1, NULL, 0), (2, '2', 1, 2, NULL, 0), (3, '1', 2, 1, NULL, 7), (4, '1', 3, 1, NULL, 0), "
       "(5, '9', 1, 1, 5, 0)");
  Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee, Discount, Fee) VALUES "
       "(1, '100', 10, 12.5, 0, 0), (2, '100', 4, 15, 10, 0), (3, '100', 3, 0, 0, 1100), (4, '100', 1, 0, 0, 0), "
       "(5, '100', 100, 99, 0, 0), (1, '200', 2, 12.5, 0, 0)");
  // Inserted out of order and with a 1000 equal to the good's Cost, to show both the sorting and
  // the dropping of the repeat.
  Exec("INSERT INTO tblRelatedCode (Ean_Code, Price) VALUES ('100', 1200), ('100', 950.5), ('100', 1000)");
  CloseConnection();

  // Purchases and returns add, sales subtract: 10 - 3 + 1 = 8. The 100 pieces of document 5 would
  // make it 108 if its DocType were overlooked.
  EXPECT_DOUBLE_EQ(sale::GetWarehouseStock(1, QStringLiteral("100")), 10 - 3 + 1);
  EXPECT_DOUBLE_EQ(sale::GetWarehouseStock(2, QStringLiteral("100")), 4);
  EXPECT_DOUBLE_EQ(sale::GetWarehouseStock(-1, QStringLiteral("100")), 0);
  EXPECT_DOUBLE_EQ(sale::GetWarehouseStock(1, QString()), 0);

  EXPECT_EQ(sale::GetLastBuyPrice(QStringLiteral("100")), 14) << "latest line: 15 less 10 % = 13.5, halves to even";
  // Ordinary rounding would give 13 here; the 14 above comes out the same under both rules, so
  // this line is the one that proves halves go to even.
  EXPECT_EQ(sale::GetLastBuyPrice(QStringLiteral("200")), 12) << "12.5, halves to even";
  EXPECT_EQ(sale::GetLastBuyPrice(QStringLiteral("300")), 0) << "never bought";

  // The price list: Cost, the extra prices from the lowest, the customer's last price.
  QList<double> list;
  // Runs the procedure and collects the first column of its rows in list, in the order returned,
  // since that order is part of what is tested.
  const auto take = [&](const QString& barcode, int customer) {
    ASSERT_TRUE(OpenConnection());
    gCommand->CommandType = db::adCmdStoredProc;
    gCommand->CommandText = QStringLiteral("sp_CalculatePrice");
    gCommand->Parameters.Clear();
    // The parameters have no names, so their order counts: barcode first, then customer.
    gCommand->AddParameter(QString(), db::adVarWChar, barcode);
    gCommand->AddParameter(QString(), db::adInteger, customer);
    auto rows = gCommand->Execute();
    // gCommand is shared, so its parameters and its type are put back; a later text command would
    // otherwise be sent as a procedure call with these arguments.
    gCommand->Parameters.Clear();
    gCommand->CommandType = db::adCmdText;
    list.clear();
    for (; !rows->Eof(); rows->MoveNext()) list.append(rows->Fields(0).Double());
    CloseConnection();
  };
  take(QStringLiteral("100"), 0);
  EXPECT_EQ(list, (QList<double>{1000, 950.5, 1200})) << "Cost first, a repeated price once";
  // Customer 7 bought the good at a Fee of 1100 in document 3, and that price goes last although
  // it is lower than 1200.
  take(QStringLiteral("100"), 7);
  EXPECT_EQ(list, (QList<double>{1000, 950.5, 1200, 1100})) << "the customer's last price";
  // No extra prices and no sale of this good to customer 7, so Cost stands alone; its purchase at
  // 12.5 is not offered.
  take(QStringLiteral("200"), 7);
  EXPECT_EQ(list, (QList<double>{2000}));
}

TEST_F(PricingTest, NextInvoiceNumber) {
  EXPECT_EQ(sale::GetNewDocNo(2), QStringLiteral("1")) << "empty table";
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, DocType) VALUES "
       "(1, '56', 2, '1403/05/09', NULL), (2, '57', 2, '1403/05/09', NULL), (3, '3', 3, '1403/05/09', NULL), "
       "(4, '900', 2, '1403/05/09', 4)");
  CloseConnection();
  // One more than the highest number of the same TransType: 57 gives 58, and 900 is passed over
  // because its DocType is set.
  EXPECT_EQ(sale::GetNewDocNo(2), QStringLiteral("58")) << "warehouse documents never count";
  EXPECT_EQ(sale::GetNewDocNo(3), QStringLiteral("4")) << "returns are their own series";
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate) VALUES (7, 'x99', 2, '1403/05/09'), "
       "(8, ' 12 ', 2, '1403/05/09')");
  CloseConnection();
  EXPECT_EQ(sale::GetNewDocNo(2), QStringLiteral("58")) << "a number that is not all digits is none";

  // From here only documents dated gToday are counted, and all rows so far are of the day before,
  // so numbering starts again at 1.
  platform::SaveSetting(platform::kAppName, QStringLiteral("Tools"), QStringLiteral("IsResetFactorNo"), QStringLiteral("1"));
  EXPECT_EQ(sale::GetNewDocNo(2), QStringLiteral("1")) << "first sale of the day";
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate) VALUES (5, '1', 2, '1403/05/10'), "
       "(6, '2', 2, '1403/05/10')");
  CloseConnection();
  EXPECT_EQ(sale::GetNewDocNo(2), QStringLiteral("3"));

  // A changed shift restarts the numbers even though 1 and 2 already exist for today.
  gShiftChanged = true;
  EXPECT_EQ(sale::GetNewDocNo(2), QStringLiteral("1"));
  // The flag is a global, so it is put back for whatever test runs next in the process.
  gShiftChanged = false;
}

}  // namespace
