// Saving a sale invoice as the cashier does: goods scanned into txtBarcode, then the
// save button; the voucher, header, lines, stock, serial numbers, receipt command and
// the cleared window are checked, and every failure must leave nothing behind.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/PendingSerials.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "database/WriteLocks.h"
#include "database/Command.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "sale/RegisterWindows.h"
#include "sale/SaleSave.h"
#include "sale/SaleState.h"
#include "sale/SaleWindowFixture.h"
#include "sale/frmSale.h"
#include "support/SaleStation.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The serial dialog: records one serial number for the good under the code it was
// given, owned by the window that opened it, and keeps the options it was shown with.
class FakeSerial : public QDialog, public Openers::Dialog {
 public:
  // Static because the registry makes a new FakeSerial at each opening and the tests read the
  // options and the count after that dialog is done. PrepareShop resets both, since they would
  // otherwise carry over from one test to the next.
  static inline QVariantMap shown;
  static inline int count = 0;
  // Has to run before exec, which takes the good's barcode and code from the kept options and the
  // owner key from the opener.
  void SetOpener(QWidget* opener, const QVariantMap& options) override {
    opener_ = opener;
    shown = options;
  }
  // Returns at once without showing anything or waiting for input, so btnSerial_Click can be
  // called straight from a test. The count goes up before the connection is opened, so it counts
  // openings, not stored rows, and it also numbers the serials: SN-1, SN-2 and so on.
  int exec() override {
    ++count;
    if (!OpenConnection()) return Rejected;
    // The row is written outside the sale's own transaction, under the code the window passed.
    // PendingOwner ties it to the opening window, which is what lets a later save tell its rows
    // from those of another window with the same code.
    gConnection->Execute(QStringLiteral("INSERT INTO Serial (SerialNo, Ean_Code, Code, PendingOwner) VALUES (?, ?, ?, ?)"),
                         {QStringLiteral("SN-%1").arg(count), shown.value(QStringLiteral("Ean_Code")),
                          shown.value(QStringLiteral("Code")), PendingSerials::OwnerKey(opener_)});
    CloseConnection();
    return Accepted;
  }

 private:
  QWidget* opener_ = nullptr;
};

// Starts the tests from the same shop: two goods, a purchase under Code 10 and a fixed clock. The
// literal numbers in the tests rest on this, for instance 11 as the Code of the first sale, so a
// change to the seed rows means changing the expected strings too.
class SaveTest : public saletest::SaleWindowTest {
 protected:
  void PrepareShop() override {
    // The seconds matter: the invoice header keeps 09:05:07 while the voucher keeps 09:05.
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(9, 5, 7)));
    gUserID = 7;
    gAmountRebate = 0;
    gCompanyName = QStringLiteral("Shop");
    gCompanyTel = QStringLiteral("021-555");
    // The comma is needed. The receipt command separates its fields with commas, and the first
    // test expects this address to arrive as "Main St; 4".
    gCompanyAddress = QStringLiteral("Main St, 4");
    gFishNote = QStringLiteral("Thanks");
    gFishCount = 1;
    gCashierName = QStringLiteral("Sara");
    sale::RegisterWindows();
    FakeSerial::count = 0;
    FakeSerial::shown.clear();
    // The save window reaches its serial dialog through the registry by name, so registering this
    // factory is enough to put the fake in its place.
    WindowRegistry::Register(QStringLiteral("frmSerial"), [] { return new FakeSerial; });

    ASSERT_TRUE(OpenConnection());
    // Tea at 1,000 with 9% tax gives 1,090 a piece, and rice at 2,500 has no tax. Tests that need
    // a round sum scan rice, those that need tax scan tea.
    Exec("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, Type, ISActive, AQIS) VALUES "
         "('100', 'Tea', 1000, 900, 9, 1, 2, 1, 0), ('200', 'Rice', 2500, 2000, 0, 1, 2, 1, 0)");
    // DovrinAcc's payment kinds in place of the reserved cash kind of a new catalogue.
    Exec("DELETE FROM tblPaymentType");
    Exec("INSERT INTO tblPaymentType (Code, Name) VALUES (1, 'Cash'), (2, 'Card')");
    Exec("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (900, 25, '1', 'receipt printer')");
    // A purchase of 10 and 5 into warehouse 1, so the stock starts at 10 and 5.
    Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, StationID, WarehouseCode) VALUES "
         "(10, '1', 1, '1403/05/01', 1, 1)");
    Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES (10, '100', 10, 500, 5000), "
         "(10, '200', 5, 2000, 10000)");
    // The purchase was inserted as plain rows, so the Stock table is worked out from them here.
    // Without it the goods would have no starting quantities for the saves to change.
    Call("sp_StockRepairAll");
    CloseConnection();
  }

  // The hook goes first because some tests install one that refers to their own local variables,
  // which no longer exist by now. The windows are closed before the serial factory is taken away
  // and the base class tears down the rest.
  void TearDown() override {
    sale::SetSaveStepHook({});
    CloseWindows();
    WindowRegistry::Register(QStringLiteral("frmSerial"), nullptr);
    SaleWindowTest::TearDown();
  }

  // Moves both the clock and the day the program holds. Setting the clock alone leaves the held
  // day as it was, a difference that TodayIsTakenAgainAtEachSave depends on.
  static void SetDay(const QDate& day) {
    mduDate::SetClock([day] { return QDateTime(day, QTime(9, 5, 7)); });
    mduDate::RefreshToday();
  }

  // The IDs are given by the database, so the tests look accounts up by name. A name that is not
  // found, or found twice, gives text that does not read as a number and so returns 0, which then
  // shows up in the comparison.
  static qint64 AccountId(const QString& name) {
    return Rows(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Name = ?"), {name}).toLongLong();
  }
  // Gives barcode, quantity in, quantity out and stock for each good, with fields parted by | and
  // rows by /. The fresh shop reads "100|10|0|10/200|5|0|5". The casts drop fractions, so a test
  // with fractional quantities has to read the column itself.
  static QString StockRows() {
    return Rows(QStringLiteral("SELECT Barcode, CAST(Import AS INTEGER), CAST(Export AS INTEGER), "
                               "CAST(Stock AS INTEGER) FROM Stock ORDER BY Barcode"));
  }
  // Everything a save writes, to compare before and after a failed one.
  static QString Written() {
    // Document tables are compared by row count, while stock and serial numbers are compared by
    // content, because a save changes those rows in place instead of only adding new ones. The #
    // keeps the parts apart in a failure message.
    return QStringList{QString::number(Count(QStringLiteral("tblDocumentH"))),
                       QString::number(Count(QStringLiteral("tblDocumentD"))),
                       QString::number(Count(QStringLiteral("Whs_QTYDocH"))),
                       QString::number(Count(QStringLiteral("Whs_QTYDocD"))), StockRows(),
                       Rows(QStringLiteral("SELECT SerialNo, Code FROM Serial ORDER BY SerialNo")),
                       Rows(QStringLiteral("SELECT COUNT(*) FROM StockChanges"))}
        .join(u'#');
  }
};

// A voucher line's comment is this text, the invoice number, kDated and the date, run together.
// The trailing blank here and the two leading blanks in kDated are part of the stored text.
const QString kSaleComment = QStringLiteral("فاکتور فروش شماره ");
const QString kDated = QStringLiteral("  مورخ : ");

TEST_F(SaveTest, ACashSaleWritesVoucherHeaderLinesStockAndReceipt) {
  frmSale* w = Open();
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("1"));
  Scan(w, QStringLiteral("100"));
  // The second scan of the same barcode raises the quantity of the first line to 2, which is why
  // three scans give two lines below.
  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("200"));
  ASSERT_EQ(w->Lines().Count(), 2);
  // 2 x 1,000 + 9% tax, and 2,500.
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("4,680"));
  // The amount received follows the total as goods are scanned. Left alone, it makes the invoice
  // fully paid, so the voucher needs no customer line.
  EXPECT_EQ(w->txtSumReceived->text(), QStringLiteral("4,680"));
  // The apostrophe and the outer blanks are there to be removed: the header below is expected to
  // hold "ONeils order".
  w->txtNote->setText(QStringLiteral("  O'Neil's order "));
  Save(w);
  EXPECT_EQ(boxes->Prompts(), QStringList()) << "no box on a sound save";

  const QString today = gToday;
  // The header: invoices never take the serial placeholder Code 1; the purchase took 10.
  EXPECT_EQ(Rows(QStringLiteral(
                "SELECT Code, DocNo, TransType, CompanyID, DocDate, UserID, CAST(DocSum AS INTEGER), "
                "CAST(Discount AS INTEGER), DocTime, CAST(Sarbar AS INTEGER), CAST(ReceivedPrice AS INTEGER), StationID, "
                "Note, SalesType, ShiftCode, PayType, WarehouseCode, DiscountTypeId, CarId, Transporter, KilometerEntry, "
                "Base, ReturnCauseId, OverheadID, IsUpdatable, DocType FROM Whs_QTYDocH WHERE TransType = 2")),
            QStringLiteral("11|1|2|-|%1|7|4680|0|09:05:07|0|4680|1|ONeils order|1|-|1|1|-|-|-|-|-|-|-|1|-").arg(today));
  // The voucher's ID is the link between the two sets of tables. The header stores it in
  // DocumentHID, and the next check proves that it points at the one voucher there is.
  const qint64 voucherId = Rows(QStringLiteral("SELECT DocumentHID FROM Whs_QTYDocH WHERE Code = 11")).toLongLong();
  EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM tblDocumentH")).toLongLong(), voucherId);

  // The lines, in grid order, each under the header's own key.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Code, EAN_Code, Qty, CAST(Fee AS INTEGER), CAST(Price AS INTEGER), UserID, "
                                "TaxValue, MFee, Discount FROM Whs_QTYDocD WHERE Code = 11 ORDER BY ID")),
            QStringLiteral("11|100|2|1000|2180|-|9|-|-/11|200|1|2500|2500|-|0|-|-"));

  // The voucher, booked to the signed-in user with today's date.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Code, Date, Time, UserID, Transfer, Permanent, Serial, Note FROM tblDocumentH")),
            QStringLiteral("1|%1|09:05|7|0|0|-|-").arg(today));
  const QString comment = kSaleComment + QStringLiteral("1") + kDated + today;
  // Two lines that balance: cash is debited with 4,680 and sales revenue credited with the same
  // sum. ORDER BY ID also fixes the order of writing, debit first.
  EXPECT_EQ(Rows(QStringLiteral("SELECT DocumentHID, AccountingGroupID, CAST(Debt AS INTEGER), CAST(Credit AS INTEGER), "
                                "Comment FROM tblDocumentD ORDER BY ID")),
            QStringLiteral("%1|%2|4680|0|%4/%1|%3|0|4680|%4")
                .arg(voucherId)
                .arg(AccountId(QStringLiteral("صندوق")))
                .arg(AccountId(QStringLiteral("درآمد فروش کالا")))
                .arg(comment));

  // Tea goes from 10 to 8 and rice from 5 to 4. The sale raises the quantity out and leaves the
  // quantity in as the purchase made it.
  EXPECT_EQ(StockRows(), QStringLiteral("100|10|2|8/200|5|1|4"));

  // The receipt command, field by field.
  const QStringList launches = folder->WaitForLaunches(1);
  // An assertion that stops the test, because the lines after it read launches[0].
  ASSERT_EQ(launches.size(), 1);
  const QString prefix = QStringLiteral("DovrinAcc ");
  ASSERT_TRUE(launches[0].startsWith(prefix)) << launches[0].toStdString();
  // Splitting keeps empty fields, so position counts: the cashier's name is at index 8 and the
  // invoice code 11 at index 15. An extra or lost comma shifts the fields behind it and fails the
  // comparison.
  const QStringList fields = launches[0].mid(prefix.size()).split(u',');
  EXPECT_EQ(fields, (QStringList{QStringLiteral("mnuRptFish"), QStringLiteral("021-555"), QStringLiteral("Main St; 4"),
                                 QString(), QString(), QString(), QString(), QString(), QStringLiteral("Sara"), QString(),
                                 QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                                 QStringLiteral("11"), QStringLiteral("Shop"), QStringLiteral("Thanks"),
                                 QStringLiteral("RptFish.rpt")}));

  // The window is clear for the next invoice.
  EXPECT_TRUE(w->Lines().IsEmpty());
  EXPECT_EQ(w->Grid1->TextMatrix(1, 2), QString());
  EXPECT_EQ(w->txtSum->text(), QString());
  EXPECT_EQ(w->txtNote->text(), QString());
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("2"));
  EXPECT_TRUE(w->cmdSave->isEnabled());
  EXPECT_EQ(w->cmdSave->text(), QStringLiteral("ثبت"));
  // The code of the saved invoice, 11, must not stay in the window, since the next invoice is a
  // document of its own.
  EXPECT_EQ(w->DocCode(), 0);
}

// The two-dimensional barcode receipt follows the receipt when the setting asks for
// it: fourteen fixed texts, none taken from the invoice; nothing at all when the
// cashier ticked "do not print".
TEST_F(SaveTest, TheQRCodeReceiptFollowsTheReceipt) {
  const QString qr = QStringLiteral("DovrinAcc mnuRptQRCode,") +
                     QStringList{QStringLiteral("1"),          QStringLiteral("4110000000"), QStringLiteral("10101010"),
                                 QStringLiteral("A1B2C3D4E5"), QStringLiteral("2024"),       QStringLiteral("0000000001"),
                                 QStringLiteral("123456"),     QStringLiteral("9876543210"), QStringLiteral("1000"),
                                 QStringLiteral("90"),         QStringLiteral("1090"),       QStringLiteral("IR00"),
                                 QStringLiteral("77"),         QStringLiteral("Dovrin")}
                         .join(u',');
  struct Case {
    const char* what;
    const char* qrSetting;
    bool noPrint;
    bool receipt;
    bool qrReceipt;
  } const cases[] = {
      {"setting off", "0", false, true, false},
      {"setting on", "1", false, true, true},
      {"setting on, do not print", "1", true, false, false},
  };
  // One window goes through the three cases, so each of them also relies on the save before it
  // having left the window ready.
  frmSale* w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set("SaleSetting", "QRCode", c.qrSetting);
    // The log grows with each start, so the launches of the case before would otherwise be counted
    // in this one.
    QFile::remove(folder->FilePath(QStringLiteral("Launch.log")));
    Scan(w, QStringLiteral("200"));
    w->chkPrint->setChecked(c.noPrint);
    Save(w);
    ASSERT_TRUE(w->Lines().IsEmpty()) << boxes->Prompts().join(u'|').toStdString();
    // Gives 1, 2 and 0 for the three cases in order.
    const int expected = int(c.receipt) + int(c.qrReceipt);
    // The first wait gives the expected starts time to arrive. The second asks for one more than
    // expected and gives up after 200 ms, so an unwanted start has a chance to appear before the
    // size is checked.
    folder->WaitForLaunches(expected);
    QStringList launches = folder->WaitForLaunches(expected + 1, 200);  // a stray start shows too
    ASSERT_EQ(launches.size(), expected) << launches.join(u'\n').toStdString();
    // The two commands may be logged in either order. After sorting, mnuRptFish comes before
    // mnuRptQRCode, so first() and last() pick the right one.
    launches.sort();
    if (c.receipt) {
      EXPECT_TRUE(launches.first().startsWith(QStringLiteral("DovrinAcc mnuRptFish,")));
    }
    if (c.qrReceipt) {
      EXPECT_EQ(launches.last(), qr);
      // The command name counts as a part, so fourteen texts make fifteen.
      EXPECT_EQ(launches.last().split(u',').size(), 15);
    }
  }
}

// The mirror image of a cash sale: the returns account is debited and cash credited, and the
// header is stored with TransType 3.
TEST_F(SaveTest, AReturnBooksTheSalesReturnsAccount) {
  frmSale* w = Open();
  w->rdoType_Click(1);
  Scan(w, QStringLiteral("200"));
  Save(w);
  EXPECT_EQ(boxes->Prompts(), QStringList());
  // Document codes run on across the kinds, so the return takes 11 after the purchase's 10, while
  // its DocNo starts at 1.
  EXPECT_EQ(Rows(QStringLiteral("SELECT TransType, DocNo, CAST(DocSum AS INTEGER) FROM Whs_QTYDocH WHERE Code = 11")),
            QStringLiteral("3|1|2500"));
  const QString comment = QStringLiteral("فاکتور برگشت از فروش شماره ") + QStringLiteral("1") + kDated + gToday;
  EXPECT_EQ(Rows(QStringLiteral("SELECT AccountingGroupID, CAST(Debt AS INTEGER), CAST(Credit AS INTEGER), Comment "
                                "FROM tblDocumentD ORDER BY ID")),
            QStringLiteral("%1|2500|0|%3/%2|0|2500|%3")
                .arg(AccountId(QStringLiteral("برگشت از فروش")))
                .arg(AccountId(QStringLiteral("صندوق")))
                .arg(comment));
  // A return adds to the quantity in, 5 + 1 = 6, and does not lower the quantity out.
  EXPECT_EQ(StockRows(), QStringLiteral("100|10|0|10/200|6|0|6"));
  // No SMS for a return, one receipt only.
  EXPECT_EQ(folder->WaitForLaunches(1).size(), 1);
  EXPECT_EQ(w->mode(), 2) << "the next invoice is a sale";
}

// A good whose Stock row is missing gets one from its whole history and the invoice,
// once, whether the invoice takes goods out or brings them back.
TEST_F(SaveTest, AGoodWithoutAStockRowGetsOneFromItsHistoryAndTheInvoice) {
  ASSERT_TRUE(OpenConnection());
  Exec("DELETE FROM Stock WHERE Barcode = '200'");
  CloseConnection();
  frmSale* w = Open();
  Scan(w, QStringLiteral("200"));
  Scan(w, QStringLiteral("100"));
  Save(w);
  EXPECT_EQ(boxes->Prompts(), QStringList());
  // The new rice row is 5 in from the purchase and 1 out from this invoice. If the invoice were
  // counted both as history and as a change, the row would read 5|2|3. Tea kept its row and is
  // changed in the usual way.
  EXPECT_EQ(StockRows(), QStringLiteral("100|10|1|9/200|5|1|4"));

  ASSERT_TRUE(OpenConnection());
  Exec("DELETE FROM Stock WHERE Barcode = '200'");
  CloseConnection();
  w->rdoType_Click(1);
  Scan(w, QStringLiteral("200"));
  Save(w);
  EXPECT_EQ(boxes->Prompts(), QStringList());
  // The history now holds the purchase and the first sale, and the return adds 1 to the quantity
  // in: 6 in, 1 out, 5 left.
  EXPECT_EQ(StockRows(), QStringLiteral("100|10|1|9/200|6|1|5"));
  // Compares the kept Stock rows with quantities worked out afresh, which would show a drift that
  // the literal above does not cover.
  const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
  EXPECT_EQ(stock.recomputed, stock.kept);
  EXPECT_EQ(Count(QStringLiteral("StockChanges")), 0);
}

// The invoice sum is split between cash and the customer's account. With 1,000 received on a 2,500
// sale, cash is debited 1,000, the customer 1,500 and revenue credited 2,500. With nothing
// received there is no cash line at all, not one of zero.
TEST_F(SaveTest, TheVoucherBooksWhatWasPaidAndWhatIsOwed) {
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES (11000001, 11, 'Customer ledger', 1)");
  const qint64 ledger = gConnection->Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Code = 11000001")).toLongLong();
  // Customer 50 is tied to the ledger account through AccountingGroupID, which is where the unpaid
  // part has to be booked.
  gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, AccountingGroupID, Active) "
                                      "VALUES (50, 11, '1001', 'Reza', ?, 1)"),
                       {ledger});
  CloseConnection();
  const QString cash = QStringLiteral("صندوق"), revenue = QStringLiteral("درآمد فروش کالا"),
                returns = QStringLiteral("برگشت از فروش"), customer = QStringLiteral("Customer ledger");
  // A 2,500 invoice to the customer.
  const struct {
    bool isReturn;
    const char* received;
    QString lines;  // account:debt:credit
  } cases[] = {
      {false, "0", customer + ":2500:0/" + revenue + ":0:2500"},
      {false, "1000", cash + ":1000:0/" + customer + ":1500:0/" + revenue + ":0:2500"},
      {true, "0", returns + ":2500:0/" + customer + ":0:2500"},
      {true, "1000", returns + ":2500:0/" + cash + ":0:1000/" + customer + ":0:1500"},
  };
  frmSale* w = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.isReturn ? "return " : "sale ") + c.received);
    // A sale needs no click, since the window goes back to sales after each save.
    if (c.isReturn) w->rdoType_Click(1);
    Scan(w, QStringLiteral("200"));
    w->txtAccountSearch->setText(QStringLiteral("1001"));
    w->SetCompanyId(50);
    // Typed after the scan, because scanning sets the received amount to the invoice total and
    // would overwrite it.
    w->txtSumReceived->setText(QString::fromLatin1(c.received));
    boxes->Clear();
    Save(w);
    ASSERT_TRUE(w->Lines().IsEmpty()) << boxes->Prompts().join(u'|').toStdString();
    // The earlier cases leave their vouchers in the table, so only the newest one is read. The
    // field separator is turned into a colon to match the notation of the expected lines.
    EXPECT_EQ(Rows(QStringLiteral("SELECT g.Name, CAST(d.Debt AS INTEGER), CAST(d.Credit AS INTEGER) FROM tblDocumentD d "
                                  "JOIN tblAccountingGroup g ON g.ID = d.AccountingGroupID "
                                  "WHERE d.DocumentHID = (SELECT MAX(ID) FROM tblDocumentH) ORDER BY d.ID"))
                  .replace(u'|', u':'),
              c.lines);
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyID, CAST(ReceivedPrice AS INTEGER) FROM Whs_QTYDocH "
                                  "WHERE Code = (SELECT MAX(Code) FROM Whs_QTYDocH)")),
              QStringLiteral("50|%1").arg(QString::fromLatin1(c.received)));
  }
}

// Runs one invoice through a failure at five steps in turn, then an unknown station, then a sound
// save. As the same window and lines are used throughout, the last save also proves that the
// failures did no lasting harm to the invoice on screen.
TEST_F(SaveTest, AFailedStepLeavesNothingAndKeepsTheInvoice) {
  const struct {
    sale::SaveStep step;
    const char* name;
  } steps[] = {
      {sale::SaveStep::Voucher, "voucher"}, {sale::SaveStep::Header, "header"}, {sale::SaveStep::Serials, "serials"},
      {sale::SaveStep::Lines, "lines"},     {sale::SaveStep::Stock, "stock"},
  };
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("200"));
  // Row 3 is the entry row below the two lines, and the serial dialog takes the line above the
  // cursor, here the rice.
  w->Grid1->SetRowCol(3, 2);
  w->btnSerial_Click();
  // Taken after the serial number was recorded, so it includes SN-1 under its placeholder code. A
  // failed save that had already moved the number to the invoice would therefore show as a
  // difference.
  const QString before = Written();
  for (const auto& s : steps) {
    boxes->Clear();
    // The hook is called at the steps of the save and throws at the one under test. It holds a
    // reference to the loop variable, so it must be replaced or removed before that goes out of
    // scope; the next round or the empty hook below does this.
    sale::SetSaveStepHook([&](sale::SaveStep at) {
      if (at == s.step) throw platform::RuntimeError(5, QStringLiteral("forced"), QStringLiteral("test"));
    });
    Save(w);
    EXPECT_EQ(Written(), before) << s.name;
    EXPECT_EQ(boxes->Count(), 1) << s.name;
    EXPECT_TRUE(boxes->Prompts().value(0).contains(QStringLiteral("forced"))) << s.name;
    EXPECT_EQ(w->Lines().Count(), 2) << s.name;
    EXPECT_TRUE(w->cmdSave->isEnabled()) << s.name;
    EXPECT_EQ(w->cmdSave->text(), QStringLiteral("ثبت")) << s.name;
  }
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("SaveRoutine")));
  EXPECT_TRUE(folder->LaunchLog().isEmpty()) << "no receipt for an unsaved invoice";

  // A station the catalogue does not know: the station message, nothing written.
  sale::SetSaveStepHook({});
  boxes->Clear();
  // A value with no station behind it. It has to be put back before the last save, which is
  // expected to go through.
  gStationID = 9;
  Save(w);
  EXPECT_EQ(Written(), before);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("نام صندوق مشخص نشده است") + QStringLiteral("\n") +
                                          QStringLiteral("لطفا از بخش تنظيمات صندوق را اختصاص دهيد")});
  EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("توجه!")});

  // Then the same invoice saves whole, its serial number with it.
  gStationID = 1;
  boxes->Clear();
  Save(w);
  EXPECT_EQ(boxes->Count(), 0);
  // Two lines under 11, right after the purchase's 10: the failed attempts used up no document
  // code.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Code, COUNT(*) FROM Whs_QTYDocD GROUP BY Code ORDER BY Code")),
            QStringLiteral("10|2/11|2"));
  // The number now carries the invoice's code and has no owner, so a later save from this window
  // will not pick it up again.
  EXPECT_EQ(Rows(QStringLiteral("SELECT SerialNo, Code, PendingOwner FROM Serial")), QStringLiteral("SN-1|11|-"));
}

// After the commit the invoice can no longer be withdrawn, so an error here is handled the other
// way round: it is reported, but the window is cleared. Keeping the lines would let the cashier
// store the same sale twice.
TEST_F(SaveTest, AnErrorAfterTheCommitReportsAndClearsTheWindow) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  sale::SetSaveStepHook([](sale::SaveStep at) {
    if (at == sale::SaveStep::AfterCommit)
      throw platform::RuntimeError(5, QStringLiteral("printer gone"), QStringLiteral("test"));
  });
  Save(w);
  EXPECT_EQ(Count(QStringLiteral("Whs_QTYDocH WHERE TransType = 2")), 1) << "the invoice is saved";
  EXPECT_EQ(boxes->Count(), 1);
  // Errors before the commit are logged under SaveRoutine, this one under cmdSave_Click, so the
  // log tells on which side of the commit the save failed.
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("cmdSave_Click")));
  EXPECT_TRUE(w->Lines().IsEmpty()) << "cleared for the next invoice";
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("2"));
  EXPECT_TRUE(w->cmdSave->isEnabled());
  EXPECT_EQ(w->cmdSave->text(), QStringLiteral("ثبت"));
}

// Both windows record their numbers under the same placeholder code 1, so the code alone cannot
// tell them apart; the owner key must.
TEST_F(SaveTest, SerialNumbersMoveOnlyWithTheirOwnWindowsInvoice) {
  frmSale* a = Open();
  frmSale* b = Open();
  Scan(a, QStringLiteral("100"));
  Scan(a, QStringLiteral("200"));
  // The cursor on the first line: no line above it, nothing opens.
  a->Grid1->SetRowCol(1, 2);
  a->btnSerial_Click();
  EXPECT_EQ(FakeSerial::count, 0);
  // On the entry row: the last line's good, under the placeholder code.
  QApplication::setActiveWindow(a);
  a->Grid1->SetRowCol(3, 2);
  // With the entry fields empty, the name and barcode handed to the dialog can come only from the
  // line above the cursor.
  a->txtBarcode->clear();
  a->txtName->clear();
  a->btnSerial_Click();
  EXPECT_EQ(FakeSerial::count, 1);
  EXPECT_EQ(FakeSerial::shown.value(QStringLiteral("GoodName")).toString(), QStringLiteral("Rice"));
  EXPECT_EQ(FakeSerial::shown.value(QStringLiteral("Ean_Code")).toString(), QStringLiteral("200"));
  EXPECT_EQ(FakeSerial::shown.value(QStringLiteral("Code")).toLongLong(), 1);
  EXPECT_FALSE(FakeSerial::shown.contains(QStringLiteral("Qty")));
  EXPECT_TRUE(a->txtQTY->hasFocus());

  Scan(b, QStringLiteral("100"));
  b->Grid1->SetRowCol(2, 2);
  b->btnSerial_Click();

  Save(a);
  // SN-1 has moved to invoice 11 and SN-2 still has the placeholder code. It follows with its own
  // window's save, which takes 12.
  EXPECT_EQ(Rows(QStringLiteral("SELECT SerialNo, Code FROM Serial ORDER BY SerialNo")),
            QStringLiteral("SN-1|11/SN-2|1")) << "the other window's number still waits";
  Save(b);
  EXPECT_EQ(Rows(QStringLiteral("SELECT SerialNo, Code FROM Serial ORDER BY SerialNo")),
            QStringLiteral("SN-1|11/SN-2|12"));
}

TEST_F(SaveTest, TheNumberIsRaisedPastTheNumbersOfTheDay) {
  // After a shift change every proposal is "1"; today's 1, 2 and 4 are taken.
  ASSERT_TRUE(OpenConnection());
  const QString today = gToday;
  // Number 3 is used only by a return (TransType 3), which does not block a sale. The first gap
  // among the sales is therefore 3, and the codes up to 23 make the new invoice 24.
  gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, StationID) VALUES "
                                      "(20, '1', 2, ?, 1), (21, '2', 2, ?, 1), (22, '4', 2, ?, 1), (23, '3', 3, ?, 1)"),
                       {today, today, today, today});
  CloseConnection();
  // Set before the window is opened, as it decides the number the window proposes.
  gShiftChanged = true;
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  Save(w);
  EXPECT_EQ(Rows(QStringLiteral("SELECT Code, DocNo FROM Whs_QTYDocH WHERE Code > 23")), QStringLiteral("24|3"));
  // The voucher comment keeps the number shown before the raise.
  EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT Comment FROM tblDocumentD")), kSaleComment + QStringLiteral("1") + kDated + today);
  gShiftChanged = false;
}

// The number a proposal becomes, on a day whose numbers have holes, numbers written
// otherwise ("08", " 9") and numbers of another kind or document type.
TEST_F(SaveTest, TheNumberTakenIsTheFirstFreeFromTheProposal) {
  ASSERT_TRUE(OpenConnection());
  const QString today = gToday;
  const testsupport::CashSaleAccounts accounts = testsupport::ReadCashSaleAccounts(*gConnection);
  // Thirteen rows take today's date as a parameter, hence the list of thirteen. The last has a
  // fixed earlier date, to show that a number used on another day stays free today.
  gConnection->Execute(
      QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, StationID, DocType) VALUES "
                     "(20, '1', 2, ?, 1, NULL), (21, '2', 2, ?, 1, NULL), (22, '3', 2, ?, 1, NULL), "
                     "(23, '4', 2, ?, 1, NULL), (24, '5', 2, ?, 1, NULL), (25, '7', 2, ?, 1, NULL), "
                     "(26, '08', 2, ?, 1, NULL), (27, ' 9', 2, ?, 1, NULL), (28, '10', 3, ?, 1, NULL), "
                     "(29, '11', 2, ?, 1, 1), (30, '12', 2, ?, 1, NULL), (31, '13', 2, ?, 1, NULL), "
                     "(32, '14', 2, ?, 1, NULL), (33, '15', 2, '1399/01/01', 1, NULL)"),
      QVariantList(13, today));
  // From 1 or 3 the search runs past 5 to 6. From 7 it stops at 8, because "08" is a different
  // text, and " 9" leaves 9 free likewise. 10 belongs to a return and 11 to another DocType, so
  // both are free. From 12 it passes 14 and takes 15, which is in use on another day only.
  const struct {
    qint64 proposed;
    qint64 taken;
  } cases[] = {{1, 6}, {3, 6}, {6, 6}, {7, 8}, {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 15}, {14, 15}, {15, 15}, {40, 40}};
  for (const auto& c : cases) {
    sale::Invoice invoice = testsupport::CashSale({{QStringLiteral("100"), 1, 1000, 1000, 0, 0}}, 1, accounts);
    invoice.header.docNo = c.proposed;
    // The numbers are asked for while the transaction is still open, and the rollback then removes
    // the invoice, so each case meets the same set of used numbers.
    gConnection->BeginTrans();
    sale::SavedInvoice saved = sale::WriteInvoice(*gConnection, invoice);
    sale::TakeNumbers(*gConnection, saved);
    gConnection->RollbackTrans();
    EXPECT_EQ(saved.docNo, c.taken) << "proposed " << c.proposed;
  }
  CloseConnection();
}

TEST_F(SaveTest, AfterAShiftChangeOnlyTheFirstInvoiceStartsFromOne) {
  // Earlier days' invoices 1 to 57; the new shift's first invoice is 1, the next ones
  // are numbered as usual again.
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, StationID) VALUES "
                                      "(20, '57', 2, '1400/01/01', 1)"));
  CloseConnection();
  gShiftChanged = true;
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  Save(w);
  EXPECT_FALSE(gShiftChanged);
  Scan(w, QStringLiteral("100"));
  Save(w);
  // The second invoice goes on from the highest number, 57 + 1, and not from the 1 just used by
  // the first.
  EXPECT_EQ(Rows(QStringLiteral("SELECT DocNo FROM Whs_QTYDocH WHERE Code > 20 ORDER BY Code")), QStringLiteral("1/58"));
}

TEST_F(SaveTest, TodayIsTakenAgainAtEachSave) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  const QString opened = gToday;
  // The held day becomes 1 August, then the clock alone moves to five seconds past midnight on 2
  // August. This is a window left open overnight: the save must take the day from the clock again
  // and use it for the voucher date and the comment.
  SetDay(QDate(2024, 8, 1));
  mduDate::SetClock([] { return QDateTime(QDate(2024, 8, 2), QTime(0, 0, 5)); });
  Save(w);
  EXPECT_NE(gToday, opened);
  EXPECT_EQ(Rows(QStringLiteral("SELECT Date FROM tblDocumentH")), gToday);
  EXPECT_TRUE(Rows(QStringLiteral("SELECT Comment FROM tblDocumentD")).endsWith(gToday));
}

// Renaming one column makes a single query fail inside the numbering. The save must then stop with
// one box, keep the line on screen and log the name of the routine that failed.
TEST_F(SaveTest, NumberingErrorsStopTheSaveUnderTheirOwnNames) {
  // A column the routine reads (and the rest of the save does not) taken away.
  const struct {
    const char* table;
    const char* column;
    const char* routine;
  } cases[] = {{"Whs_QTYDocH", "DocType", "DocNORepeated"}, {"DocumentCodeFloor", "Code", "GetDocCode"}};
  gShiftChanged = true;  // the proposal needs no query
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    frmSale* w = Open();
    Scan(w, QStringLiteral("100"));
    const QString column = QString::fromLatin1(c.column);
    ASSERT_TRUE(OpenConnection());
    const QString table = QString::fromLatin1(c.table);
    gConnection->Execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO Renamed").arg(table, column));
    CloseConnection();
    boxes->Clear();
    Save(w);
    ASSERT_TRUE(OpenConnection());
    // Put back before the checks, because the next case needs the table whole and the column names
    // are shared with the rest of the test.
    gConnection->Execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN Renamed TO %2").arg(table, column));
    CloseConnection();
    EXPECT_EQ(Count(QStringLiteral("tblDocumentH")), 0);
    EXPECT_EQ(Count(QStringLiteral("tblDocumentD")), 0);
    EXPECT_EQ(Count(QStringLiteral("Whs_QTYDocH")), 1) << "the purchase only";
    EXPECT_EQ(boxes->Count(), 1);
    EXPECT_TRUE(folder->ErrorLog().contains(QString::fromLatin1(c.routine))) << folder->ErrorLog().toStdString();
    EXPECT_EQ(w->Lines().Count(), 1);
    EXPECT_TRUE(w->cmdSave->isEnabled());
  }
  gShiftChanged = false;
}

TEST_F(SaveTest, TheStockCheckCountsEveryLineOfTheBarcode) {
  Set("IsExistQty", "Enable", "1");
  // Without this the six scans would end up as one line of 6, and the summing over several lines
  // would not be tested.
  gSalesAddToListQty = 1;  // every scan a line of its own
  frmSale* w = Open();
  for (int i = 0; i < 6; ++i) Scan(w, QStringLiteral("200"));
  ASSERT_EQ(w->Lines().Count(), 6);
  Save(w);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("تعداد وارده غير مجاز مي باشد")})
      << "six lines of one each, five in stock";
  // The cursor goes to the first of the lines that together exceed the stock, not to the sixth,
  // which tips the sum over.
  EXPECT_EQ(w->Grid1->Row(), 1);
  EXPECT_EQ(w->Grid1->Col(), 4);
  EXPECT_EQ(Count(QStringLiteral("Whs_QTYDocH WHERE TransType = 2")), 0);

  // Removing one line leaves 5 against a stock of 5. Selling exactly what is there is allowed and
  // brings the stock to 0.
  w->Grid1->SetRowCol(6, 2);
  w->cmdDel_Click();
  boxes->Clear();
  Save(w);
  EXPECT_EQ(boxes->Count(), 0);
  EXPECT_EQ(StockRows(), QStringLiteral("100|10|0|10/200|5|5|0"));
}

TEST_F(SaveTest, ALineCheckThatFailsByAnErrorFailsTheCheck) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  ASSERT_TRUE(OpenConnection());
  // Both checks read the invoice lines table, so taking it away makes each of them fail by an
  // error and not by its own finding.
  gConnection->Execute(QStringLiteral("ALTER TABLE Whs_QTYDocD RENAME TO LinesGone"));
  CloseConnection();
  boxes->Clear();
  for (auto check : {&frmSale::CheckStock, &frmSale::CheckBuySalePrice}) {
    // Starts as true on purpose: a check that caught its error but left the flag alone would let
    // the save go on, and would be caught here.
    bool ok = true;
    (w->*check)(ok);
    EXPECT_FALSE(ok);
  }
  EXPECT_EQ(boxes->Count(), 2);
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("CheckStock")));
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("CheckBuySalePrice")));
}

// Expected in two cases: when the repeated attempts at a save are used up, and when the server is
// lost in the middle of one.
const QString kNoServer = QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي");

// A deadlock or serialization failure reported by the database at one step of the save.
void RaiseWriteConflict() {
  if (testsupport::UsePostgres())
    gConnection->Execute(
        QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END $$"));
  else
    throw platform::RuntimeError(db::kWriteConflict, QStringLiteral("database is locked"),
                                 QStringLiteral("Database"));
}

TEST_F(SaveTest, AWriteConflictRunsTheSaveAgainAndNeverShowsTheDatabaseText) {
  const struct {
    sale::SaveStep step;
    int conflicts;  // how many attempts meet one
    bool saved;
  } cases[] = {
      {sale::SaveStep::Header, 1, true},
      {sale::SaveStep::Stock, 2, true},
      {sale::SaveStep::Lines, 100, false},  // conflict after conflict: the save gives up
  };
  for (const auto& c : cases) {
    const std::string name = "step " + std::to_string(static_cast<int>(c.step)) + ", " + std::to_string(c.conflicts);
    // A window for each case, because the last one keeps its two lines on screen. The counts below
    // are taken afresh for the same reason: earlier cases have already stored invoices.
    frmSale* w = Open();
    Scan(w, QStringLiteral("100"));
    Scan(w, QStringLiteral("200"));
    const qint64 invoices = Count(QStringLiteral("Whs_QTYDocH WHERE TransType = 2"));
    const qint64 vouchers = Count(QStringLiteral("tblDocumentH"));
    const QString before = Written();
    int met = 0;
    sale::SetSaveStepHook([&](sale::SaveStep at) {
      // Once the wanted number of conflicts has been met the hook does nothing more, so the
      // following attempt can succeed. With 2 conflicts the third attempt saves; with 100 the save
      // gives up first.
      if (at != c.step || met >= c.conflicts) return;
      ++met;
      RaiseWriteConflict();
    });
    boxes->Clear();
    Save(w);
    sale::SetSaveStepHook({});
    if (c.saved) {
      EXPECT_EQ(met, c.conflicts) << name;
      EXPECT_EQ(boxes->Count(), 0) << name << ": " << boxes->Prompts().join(u'|').toStdString();
      // Exactly one more header: the attempts that met a conflict were undone whole before the
      // next one began.
      EXPECT_EQ(Count(QStringLiteral("Whs_QTYDocH WHERE TransType = 2")), invoices + 1) << name << ": saved once";
      EXPECT_EQ(Count(QStringLiteral("tblDocumentH")), vouchers + 1) << name;
      EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD WHERE Code = (SELECT MAX(Code) FROM Whs_QTYDocH)")),
                QStringLiteral("2"))
          << name;
      EXPECT_EQ(Count(QStringLiteral("StockChanges")), 0) << name;
    } else {
      // The hook fires once in each attempt, so the count met equals the limit on attempts.
      EXPECT_EQ(met, db::kWriteAttempts) << name;
      EXPECT_EQ(Written(), before) << name;
      EXPECT_EQ(boxes->Prompts(), QStringList{kNoServer}) << name;
      EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("اخطار!")}) << name;
      EXPECT_EQ(w->Lines().Count(), 2) << name << ": the invoice stays on screen";
      EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("SaveRoutine"))) << name;
    }
  }
}

// What the window asks after a COMMIT whose answer was lost: whether the invoice is
// stored, and under which numbers (on PostgreSQL they are taken at the commit).
TEST_F(SaveTest, ACommittedInvoiceIsFoundByItsVoucherWithItsNumbers) {
  ASSERT_TRUE(OpenConnection());
  const testsupport::CashSaleAccounts accounts = testsupport::ReadCashSaleAccounts(*gConnection);
  sale::Invoice invoice = testsupport::CashSale({{QStringLiteral("100"), 1, 1000, 1000, 0, 0}}, 1, accounts);
  invoice.header.docNo = 1;
  gConnection->BeginTrans();
  // Written and rolled back, this invoice has numbers or a voucher ID in memory but nothing in the
  // database, which is the case the lookup must answer with false.
  sale::SavedInvoice lost = sale::WriteInvoice(*gConnection, invoice);
  gConnection->RollbackTrans();
  EXPECT_FALSE(sale::InvoiceStored(*gConnection, lost));

  gConnection->BeginTrans();
  // Kept constant and copied for each check below, since the lookup and TakeNumbers fill the
  // numbers into the object they are given.
  const sale::SavedInvoice written = sale::WriteInvoice(*gConnection, invoice);
  gConnection->CommitTrans();
  sale::SavedInvoice elsewhere = written;
  elsewhere.stationId = 2;
  // A code below zero means the real number was not yet known when the invoice was written. Only
  // then is the lookup expected to tell the stations apart, so the check is limited to that case.
  if (elsewhere.code < 0) {
    EXPECT_FALSE(sale::InvoiceStored(*gConnection, elsewhere)) << "another station's voucher";
  }
  sale::SavedInvoice found = written;
  EXPECT_TRUE(sale::InvoiceStored(*gConnection, found));
  EXPECT_EQ(found.code, 11);
  EXPECT_EQ(found.docNo, 1);
  sale::SavedInvoice taken = written;
  // Asking again for an invoice that has its numbers gives the same 11 and does not use up a new
  // code.
  sale::TakeNumbers(*gConnection, taken);
  EXPECT_EQ(taken.code, 11);

  // Inside a transaction that goes on after the invoice, the numbers are there at once.
  gConnection->BeginTrans();
  // The same invoice still proposes number 1, but that is now taken by the first one, so it
  // becomes 2.
  sale::SavedInvoice inner = sale::WriteInvoice(*gConnection, invoice);
  sale::TakeNumbers(*gConnection, inner);
  EXPECT_EQ(inner.code, 12);
  EXPECT_EQ(inner.docNo, 2);
  gConnection->CommitTrans();
  CloseConnection();
  EXPECT_EQ(Rows(QStringLiteral("SELECT Code, DocNo FROM Whs_QTYDocH WHERE TransType = 2 ORDER BY Code")),
            QStringLiteral("11|1/12|2"));
  // The line must be found under the final code 12, not under one used only while writing.
  EXPECT_EQ(Count(QStringLiteral("Whs_QTYDocD WHERE Code = 12")), 1);
}

TEST_F(SaveTest, TheLinesAreStoredAsGivenWhateverTheirBarcodesAndNumbers) {
  ASSERT_TRUE(OpenConnection());
  const testsupport::CashSaleAccounts accounts = testsupport::ReadCashSaleAccounts(*gConnection);
  // Barcodes with what an array or a statement gives a meaning to, a repeated barcode,
  // fractions beyond four places, no salesperson and one.
  const QVector<sale::InvoiceLine> lines{{QStringLiteral("62\"01"), 1.5, 1234.56789, 1851.8518, 0, 0.09},
                                         {QStringLiteral("a\\b,{c}"), 0.333, 0.1, 0.0333, 7, 0},
                                         {QStringLiteral("62\"01"), 2, 1000, 2000, 0, 0},
                                         {QStringLiteral("100"), 1, 500, 500, 0, 0}};
  sale::Invoice invoice = testsupport::CashSale(lines, 1, accounts);
  invoice.header.docNo = 1;
  gConnection->BeginTrans();
  sale::SavedInvoice saved = sale::WriteInvoice(*gConnection, invoice);
  gConnection->CommitTrans();
  // Has to come before the query below, which looks the lines up by saved.code.
  sale::TakeNumbers(*gConnection, saved);
  const db::RecordsetPtr rows = gConnection->Execute(
      QStringLiteral("SELECT EAN_Code, Qty, Fee, Price, UserID, TaxValue FROM Whs_QTYDocD WHERE Code = ? ORDER BY ID"),
      {saved.code});
  int n = 0;
  for (; !rows->Eof(); rows->MoveNext(), ++n) {
    // Stops the test on a surplus row before lines[n] would read past the end. A missing row is
    // caught by the count after the loop.
    ASSERT_LT(n, lines.size());
    const sale::InvoiceLine& line = lines[n];
    EXPECT_EQ(rows->Fields(0).Text(), line.barcode) << n;
    EXPECT_DOUBLE_EQ(rows->Fields(1).Double(), line.qty) << n;
    // Fee and price are compared to within half of the fourth decimal: 1234.56789 may come back as
    // 1234.5679. Quantity and tax have to come back unchanged.
    EXPECT_NEAR(rows->Fields(2).Double(), line.fee, 0.00005) << n;
    EXPECT_NEAR(rows->Fields(3).Double(), line.price, 0.00005) << n;
    // A salesperson of 0 means none and is stored as null, not as user 0.
    EXPECT_EQ(rows->Fields(4).IsNull(), line.userId == 0) << n;
    if (line.userId != 0) {
      EXPECT_EQ(rows->Fields(4).Long(), line.userId) << n;
    }
    EXPECT_DOUBLE_EQ(rows->Fields(5).Double(), line.tax) << n;
  }
  EXPECT_EQ(n, lines.size());
  CloseConnection();
  // The repeated barcode has its two lines added up, 1.5 + 2 = 3.5. The quantity is read without
  // the cast used in StockRows, which would cut it to 3.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Barcode, Export FROM Stock WHERE Barcode IN (?, ?) ORDER BY Barcode"),
                 {lines[0].barcode, lines[1].barcode}),
            QStringLiteral("62\"01|3.5/a\\b,{c}|0.333"));
  const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
  EXPECT_EQ(stock.recomputed, stock.kept);
}

TEST_F(SaveTest, AServerLostDuringTheSaveShowsTheConnectionBoxAndTheNextSaveConnectsAgain) {
  if (!testsupport::UsePostgres()) GTEST_SKIP() << "a SQLite file has no server to lose";
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("200"));
  const QString before = Written();
  // The server ends the session in the middle of the save, as a restart does.
  sale::SetSaveStepHook([](sale::SaveStep at) {
    if (at == sale::SaveStep::Header)
      gConnection->Execute(QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())"));
  });
  boxes->Clear();
  Save(w);
  sale::SetSaveStepHook({});
  EXPECT_EQ(boxes->Prompts(), QStringList{kNoServer});
  EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("اخطار!")});
  EXPECT_EQ(w->Lines().Count(), 2) << "the invoice stays on screen";
  EXPECT_TRUE(folder->ErrorLog().contains(QString::number(platform::errnum::kConnectionFailed)));
  // The session ended before the commit, so the server discards what the open transaction had
  // written.
  EXPECT_EQ(Written(), before) << "nothing of the cut-off save is stored";

  boxes->Clear();
  // Nothing is done in between to restore the connection: the save has to open a new one by
  // itself, with the invoice still on screen.
  Save(w);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD WHERE Code = (SELECT MAX(Code) FROM Whs_QTYDocH)")),
            QStringLiteral("2"));
  EXPECT_EQ(Count(QStringLiteral("Whs_QTYDocH WHERE TransType = 2")), 1);
}

}  // namespace
