// Every writer of document lines refuses a quantity no backend stores, or Stock sums,
// exactly before it writes anything: the purchase, the send, the receipt and the edits
// of a sale, a purchase, a send and a receipt. The refusal carries the system's word
// for a wrong quantity, the save rolls back whole and Stock stays its recomputation.

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "branchreceive/InternalEdit.h"
#include "branchreceive/ReceiptSave.h"
#include "branchsend/InternalEdit.h"
#include "branchsend/SendDocuments.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "database/procedures/Procedures.h"
#include "platform/ErrObject.h"
#include "purchase/PurchaseData.h"
#include "purchase/PurchaseEdit.h"
#include "salemaint/SaleEdit.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The refusal is compared with this text as a whole, so a change of one letter on either side
// fails the tests.
const QString kBadQty = QStringLiteral("تعداد وارده غير مجاز مي باشد");
const QString kDay = QStringLiteral("1403/05/12");

// Prepares one document head for each kind of edit: 100 is the purchase and 101 the sale in
// Whs_QTYDocH, 1 is the send and 2 the receipt in Whs_QTYDocHInternal. The edit writers below name
// these codes, so the two must change together. The send's IsUpdatable is NULL, and its edit is
// still expected to store an accepted quantity.
class QuantityWriters : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gUserID = 1;
    gStationID = 1;
    ASSERT_TRUE(OpenConnection());
    for (const char* sql : {
             "INSERT INTO Goods (EAN_Code, Name, Cost, TaxValue) VALUES ('100', 'Tea', 0, 0)",
             "INSERT INTO Types (Counter, TypeNo, Code, Name, AccountingGroupID) VALUES (7, 10, '12', 'Supplier', 512)",
             "INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (1, 'Centre', 1), (2, 'Branch', 2)",
             // A purchase and a sale, both updatable; a send and a receipt.
             "INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, IsUpdatable, WarehouseCode) VALUES "
             "(100, '1', 1, '1403/05/01', 1, 1), (101, '7', 2, '1403/05/10', 1, 1)",
             "INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, IsUpdatable) VALUES "
             "(1, '1', 2, 2, '1403/05/12', NULL), (2, '5', 1, 1, '1403/05/12', 1)",
         })
      gConnection->Execute(QString::fromLatin1(sql));
    // Runs after the inserts, so the kept Stock starts out in step with the rows above and a later
    // difference comes from a writer.
    db::Parameters none;
    (*db::FindProcedure(QStringLiteral("sp_StockRepairAll")))(*gConnection, none);
    // Each test opens the connection itself, around the single write it examines.
    CloseConnection();
  }

  // Every row of the document tables, for "nothing was written".
  static QString Written() {
    // Joins the row counts with '/', so one string comparison covers all seven tables. SaveKeys is
    // among them, so a key left behind by a refused save shows too. Counts reveal added or removed
    // rows but not a changed value; a test of an in-place change has to read the column as well.
    QStringList counts;
    for (const char* table : {"Whs_QTYDocH", "Whs_QTYDocD", "Whs_QTYDocHInternal", "Whs_QTYDocDInternal", "tblDocumentH",
                              "tblDocumentD", "SaveKeys"})
      counts << QString::number(Count(QString::fromLatin1(table)));
    return counts.join(u'/');
  }
};

// A writer given one line of tea (price 0, so that no amount is refused) of a quantity.
struct Writer {
  const char* what;
  // Takes only the quantity; everything else a writer needs is fixed inside its lambda, so a
  // refusal can be put down to the quantity.
  std::function<void(double qty)> write;
};

// Runs each of the seven writers with each of the seven quantities. The one accepted quantity
// comes last, so a writer stores once at most and the fixed document numbers "9" and "6" are not
// used twice.
TEST_F(QuantityWriters, EveryWriterRefusesAQuantityPastTheBoundBeforeWriting) {
  const Writer writers[] = {
      {"purchase",
       [](double qty) {
         purchase::PurchaseDocument doc;
         doc.docNoText = QStringLiteral("9");
         doc.date = kDay;
         doc.companyId = 7;
         doc.accountId = 29;
         doc.userId = 1;
         doc.warehouseCode = 1;
         doc.time = QStringLiteral("09:05:07");
         doc.lines = {{QStringLiteral("100"), qty, 0, 0, 0, 0}};
         db::SaveKey key;
         purchase::SavePurchase(*gConnection, doc, key);
       }},
      {"send",
       [](double qty) {
         branchsend::InternalDocument send;
         // The send takes the next free number from the database instead of a fixed one.
         send.docNo = branchsend::NextDocNo(*gConnection, branchsend::kSendToBranch);
         send.companyId = 2;
         send.docDate = kDay;
         send.userId = 1;
         send.docTime = QStringLiteral("11:00:00");
         send.stationId = 1;
         send.lines = {{QStringLiteral("100"), qty, 0, 0}};
         branchsend::SaveDocument(*gConnection, send);
       }},
      {"receipt",
       [](double qty) {
         branchreceive::Receipt receipt;
         receipt.companyId = 1;
         receipt.date = kDay;
         receipt.userId = 1;
         receipt.time = QStringLiteral("11:00:00");
         receipt.lines = {{QStringLiteral("100"), qty, 0, 0, 0}};
         db::SaveKey key;
         branchreceive::SaveReceipt(*gConnection, receipt, QString(), QStringLiteral("6"), false, key);
       }},
      {"sale edit",
       [](double qty) {
         salemaint::CommitLine(*gConnection, 101, 2, 0, {QStringLiteral("100"), qty, 0, 0, 0, 0});
       }},
      {"purchase edit",
       [](double qty) { purchase::CommitLine(*gConnection, 100, 1, 0, {QStringLiteral("100"), qty, 0, 0, 0}); }},
      {"send edit", [](double qty) { branchsend::CommitLine(*gConnection, 1, 0, {QStringLiteral("100"), qty, 0, 0}); }},
      {"receipt edit",
       [](double qty) { branchreceive::CommitLine(*gConnection, 2, 1, 0, {QStringLiteral("100"), qty, 0, 0}); }},
  };
  const struct {
    const char* what;
    double qty;
    // The bound lies above 999,999,999.999 and no higher than 10^9, and it holds for negative
    // quantities too. 9,007,199,254,740,993 is 2^53 + 1, which a double cannot hold, so the writer
    // really receives a neighbouring number. Infinity and NaN need their own cases because a NaN
    // compares false with every bound.
    bool stored;
  } quantities[] = {
      {"10^16", 1e16, false},
      {"9,007,199,254,740,993", 9007199254740993.0, false},
      {"10^9", 1e9, false},
      {"minus 10^9", -1e9, false},
      {"infinite", INFINITY, false},
      {"not a number", std::nan(""), false},
      {"999,999,999.999", 999999999.999, true},
  };
  for (const Writer& writer : writers) {
    for (const auto& q : quantities) {
      SCOPED_TRACE(std::string(writer.what) + ", " + q.what);
      // Taken afresh for each pair, since the rows an earlier writer stored with the accepted
      // quantity remain in the tables.
      const QString before = Written();
      ASSERT_TRUE(OpenConnection());
      // Stays empty when nothing is thrown, which is what the accepted quantity expects. An
      // exception of another type is not caught here and fails the test.
      QString refusal;
      try {
        writer.write(q.qty);
      } catch (const platform::RuntimeError& e) {
        refusal = e.Err().Description;
      }
      // Has to be asked before CloseConnection, while a transaction left open by the refused save
      // could still be seen.
      EXPECT_FALSE(gConnection->InTransaction());
      const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
      CloseConnection();
      EXPECT_EQ(refusal, q.stored ? QString() : kBadQty);
      if (!q.stored) EXPECT_EQ(Written(), before);
      else EXPECT_NE(Written(), before);
      // Checked for the accepted quantity as well: a stored line must move the kept Stock by
      // exactly what a recomputation finds.
      EXPECT_EQ(stock.recomputed, stock.kept);
    }
  }
}

// A purchase line changed in place is bounded as a new one is: a unit price no backend
// stores is refused whole, even where the discount leaves the line's total at 0.
TEST_F(QuantityWriters, APurchaseLineChangedInPlaceRefusesAnAmountNoBackendStores) {
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocD (ID, Code, EAN_Code, Qty, MFee, Discount, Fee, Price, "
                                      "TaxValue) VALUES (500, 100, '100', 1, 0, 0, 0, 0, 0)"));
  CloseConnection();
  const struct {
    const char* what;
    // With a fee of 10^16 and a discount of 100 % the line's total is 1 x 10^16 x 0 = 0, so a
    // check of the total alone would let the fee through. The unit price has to be bounded by
    // itself.
    double fee, discountPercent;
  } cases[] = {{"10^16", 1e16, 0}, {"10^16 at 100 %", 1e16, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = Written();
    ASSERT_TRUE(OpenConnection());
    QString refusal;
    try {
      purchase::CommitLine(*gConnection, 100, 1, 500, {QStringLiteral("100"), 1, c.fee, c.discountPercent, 0});
    } catch (const platform::RuntimeError& e) {
      refusal = e.Err().Description;
    }
    EXPECT_FALSE(gConnection->InTransaction());
    CloseConnection();
    EXPECT_EQ(refusal, QStringLiteral("قيمت وارد شده صحيح نمي باشد"));
    EXPECT_EQ(Written(), before);
    // An update leaves the row counts as they were, so the old price 0 is read back to prove that
    // the line is untouched. The cast makes the text "0" whatever number of decimals the column
    // shows.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CAST(MFee AS INTEGER) FROM Whs_QTYDocD WHERE ID = 500")),
              QStringList{QStringLiteral("0")});
  }
}

}  // namespace
