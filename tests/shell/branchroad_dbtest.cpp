// The main road across a centre and one of its branches, each on its own catalogue:
// the centre buys, sells and sends goods to the branch; the branch imports the
// transfer file and sells. Stock on both sides equals the recomputation.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "branchreceive/TransferFile.h"
#include "branchsend/SendDocuments.h"
#include "branchsend/TransferFile.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "platform/CodePage.h"
#include "purchase/PurchaseData.h"
#include "sale/SaleSave.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Plays one trade through two catalogues in a single test: the global connection string points
// first at the centre, then at the branch, and the static helpers act on whichever side is open.
// SetUp gives both sides the same two goods. The centre then buys, sells and sends, and its
// transfer file is the only thing that carries the documents across, so the branch's stock shows
// what the file delivered. Stock is compared with worked figures and with a recomputation.
const QString kDay = QStringLiteral("1405/09/24");
// The send is addressed to this id and the received lines are checked against it, so both uses
// must agree.
constexpr qint32 kBranchId = 2;

class BranchRoad : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    // The base set-up goes first: the centre's connection string and the data folder are read
    // right after it.
    DatabaseTest::SetUp();
    centre = gConnectionString;
    branchCatalogue = testsupport::UniqueCatalogueName();
    branch = testsupport::ProviderValues(branchCatalogue, folder->DataFolder()).join(QString());
    for (const QString& side : {centre, branch}) {
      Use(side);
      // Both sides need these goods, since the branch later expects no unknown barcode in the
      // file.
      for (const char* barcode : {"100", "200"})
        gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES (?, ?, 100)"),
                             {QString::fromLatin1(barcode), QStringLiteral("کالا ") + QString::fromLatin1(barcode)});
      CloseConnection();
    }
  }

  // The string goes back to the centre before the base class tears down, so that it works on its
  // own catalogue and not on the branch's.
  void TearDown() override {
    CloseConnection();
    // On PostgreSQL the branch is a schema, dropped through its own connection with everything in
    // it.
    if (testsupport::UsePostgres()) {
      Use(branch);
      gConnection->Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(branchCatalogue));
      CloseConnection();
    }
    gConnectionString = centre;
    DatabaseTest::TearDown();
  }

  static void Use(const QString& side) {
    // The old side is closed while the string still names it; only then is the string changed.
    CloseConnection();
    gConnectionString = side;
    ASSERT_TRUE(OpenConnection());
  }

  static qint32 Account(const QString& name) {
    // Looked up by name on the open side, so the two catalogues need not share account ids.
    return gConnection->Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Name = ?"), {name}).toInt();
  }

  // A cash sale of the lines {barcode, qty} at fee 500, saved as the sale window saves it.
  static void Sell(const QList<std::pair<QString, double>>& lines) {
    sale::Invoice invoice;
    invoice.today = invoice.voucherDate = kDay;
    invoice.voucherTime = QStringLiteral("10:00");
    invoice.voucherUserId = 1;
    invoice.voucherComment = QStringLiteral("sale");
    sale::InvoiceHeader& h = invoice.header;
    // A fixed number is enough because each catalogue gets one sale.
    h.docNo = 1;
    h.docDate = kDay;
    h.userId = 1;
    h.stationId = 1;
    h.warehouseCode = 1;
    for (const auto& [barcode, qty] : lines) {
      invoice.lines.append({barcode, qty, 500, 500 * qty, 0, 0});
      h.docSum += 500 * qty;
    }
    // Paid in full, so the two voucher rows balance: 3 pieces at 500 put 1500 on the cash account
    // and 1500 on the sales income.
    h.received = h.docSum;
    invoice.voucher = {{Account(QStringLiteral("صندوق")), h.docSum, 0},
                       {Account(QStringLiteral("درآمد فروش کالا")), 0, h.docSum}};
    // The caller holds the transaction around WriteInvoice, as it does around SavePurchase below.
    gConnection->BeginTrans();
    sale::WriteInvoice(*gConnection, invoice);
    gConnection->CommitTrans();
  }

  static double Stock(const QString& barcode) {
    return gConnection->Scalar(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = ?"), {barcode}).toDouble();
  }

  // Stock as kept by the saves equals the recomputation from every document.
  static void ExpectStockRecomputes() {
    const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
    EXPECT_EQ(stock.recomputed, stock.kept);
  }

  QString centre;
  QString branch;
  QString branchCatalogue;
};

TEST_F(BranchRoad, CentreBuysSellsSendsAndTheBranchImportsAndSells) {
  gUserID = 1;
  gStationID = 1;

  // The centre buys 10 and 6 from a supplier with a ledger account.
  Use(centre);
  gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, AccountingGroupID) "
                                      "VALUES (7, 10, '12', 'Supplier', 512)"));
  purchase::PurchaseDocument buy;
  buy.docNoText = QStringLiteral("1");
  buy.date = kDay;
  buy.companyId = 7;
  buy.accountId = 29;
  buy.userId = 1;
  buy.warehouseCode = 1;
  buy.temporary = false;
  // 10 × 300 = 3000 and 6 × 200 = 1200, together the docSum of 4200.
  buy.lines = {{QStringLiteral("100"), 10, 300, 0, 0, 3000}, {QStringLiteral("200"), 6, 200, 0, 0, 1200}};
  buy.docSum = 4200;
  gConnection->BeginTrans();
  purchase::SavePurchase(gConnection, buy);
  gConnection->CommitTrans();
  EXPECT_EQ(Stock(QStringLiteral("100")), 10);

  // It sells 3 of the first good, then sends 4 and 2 to the branch.
  Sell({{QStringLiteral("100"), 3}});
  branchsend::InternalDocument send;
  send.docNo = branchsend::NextDocNo(*gConnection, branchsend::kSendToBranch);
  send.companyId = kBranchId;
  send.docDate = kDay;
  send.userId = 1;
  send.docTime = QStringLiteral("11:00:00");
  send.stationId = 1;
  send.note = QStringLiteral("ارسال به شعبه");
  send.lines = {{QStringLiteral("100"), 4, 300, 1200}, {QStringLiteral("200"), 2, 200, 400}};
  send.docSum = 1600;
  const branchsend::SaveResult sent = branchsend::SaveDocument(*gConnection, send);
  // 10 bought − 3 sold − 4 sent = 3; of the second good 6 − 2 = 4.
  EXPECT_EQ(Stock(QStringLiteral("100")), 3);
  EXPECT_EQ(Stock(QStringLiteral("200")), 4);
  // Lives until the test ends, so the file is still there when the branch reads it.
  QTemporaryDir transfer;
  const QString file = transfer.filePath(QStringLiteral("RptFactors.txt"));
  EXPECT_EQ(branchsend::WriteTransferFile(*gConnection, {sent.code}, file, platform::TransferCodePage()).lines, 2);
  ExpectStockRecomputes();

  // The branch imports the file as a receipt from the centre and sells 1 of each.
  Use(branch);
  branchreceive::TransferFile received;
  ASSERT_TRUE(branchreceive::TransferFileReader::Read(file, platform::TransferCodePage(), received).Ok());
  EXPECT_TRUE(branchreceive::UnknownBarcodes(*gConnection, received).isEmpty());
  EXPECT_EQ(branchreceive::ForeignBranchLine(received, kBranchId), 0);
  // The centre's row is ensured before its id is read for the import.
  branchreceive::EnsureCentreRow(*gConnection);
  branchreceive::ImportContext context;
  context.centreId = branchreceive::CentreId(*gConnection);
  context.userId = 1;
  context.stationId = 1;
  // Checked fatally because first() needs a list that is not empty.
  ASSERT_EQ(received.invoices.size(), 1);
  branchreceive::ImportInvoice(*gConnection, received.invoices.first(), context, false);
  // The branch had no stock of its own, so it now holds exactly what was sent.
  EXPECT_EQ(Stock(QStringLiteral("100")), 4);
  EXPECT_EQ(Stock(QStringLiteral("200")), 2);
  Sell({{QStringLiteral("100"), 1}, {QStringLiteral("200"), 1}});
  EXPECT_EQ(Stock(QStringLiteral("100")), 3);
  EXPECT_EQ(Stock(QStringLiteral("200")), 1);
  ExpectStockRecomputes();
  CloseConnection();
}

}  // namespace
