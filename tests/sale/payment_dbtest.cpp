// Paying an invoice: the payment split dialog with its cash, card and cheque lines and
// the terminal commands, booked into the voucher by the save; and the shop's cards,
// read from the Mifare reader (a stand-in library) or typed by a keyboard reader,
// paying part of an invoice and recorded with it.

#include <algorithm>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QTimer>

#include "platform/Grid.h"
#include "sale/MifareReader.h"
#include "sale/SaleWindowFixture.h"
#include "sale/frmSalePayment.h"

using namespace MainModule;

namespace {

using SetCard = void (*)(int, const unsigned char*, const unsigned char*);
using Calls = const char* (*)();

// Each test opens sale windows on a seeded database, scans goods, pays through the split dialog or
// the terminal buttons, then checks the window's fields, the prompts, the launch log and the last
// voucher. A split lives in the frmSale it was entered in until that window's save books it.
// CardTest builds on this setup and adds the card reader and two loaded cards.
class PaymentTest : public saletest::SaleWindowTest {
 protected:
  // The base setup runs first because the rows below go into the database it prepares. The
  // accounts get their ids from the database, so the dependent rows look them up by Code instead
  // of using fixed numbers.
  void SetUp() override {
    SaleWindowTest::SetUp();
    ASSERT_TRUE(OpenConnection());
    // 9003 has IsOpen 0 and must stay out of the dialog's account list; 9001 and 9002 must appear
    // there.
    Exec("INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES (9001, 9, 'Bank Mellat', 1), "
         "(9002, 9, 'Bank Other', 1), (9003, 9, 'Closed bank', 0)");
    // Only Bank Mellat gets a tblBanks row with a PosId. Bank Other has none, which is what makes
    // its card lines send no command.
    Exec("INSERT INTO tblBanks (AccountingGroupId, Name, PosId) SELECT ID, Name, 1 FROM tblAccountingGroup WHERE Code = 9001");
    Exec("INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES (11000001, 11, 'Reza ledger', 1)");
    // Counter 50 is the customer that the gift card rows of CardTest refer to, so changing it here
    // breaks those tests.
    Exec("INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Active, AccountingGroupID) "
         "SELECT 50, 11, '1001', 'Reza', 'Karimi', 1, ID FROM tblAccountingGroup WHERE Code = 11000001");
    Exec("INSERT INTO DiscountType (Name, IsImpactGift) VALUES ('Card', 1)");
    CloseConnection();
    Set("IsMandatoryCustomer", "Enable", QStringLiteral("0"));
  }

  // Runs steps on the split dialog once it is shown modally by the click.
  void Split(frmSale* w, const std::function<void(frmSalePayment*)>& steps) {
    // Set by the queued steps. If the click opens no dialog, or another modal widget is active, it
    // stays false and the check at the end fails.
    bool ran = false;
    // The click below does not return while the modal dialog is open, so the steps have to be
    // queued before it. The zero timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<frmSalePayment*>(QApplication::activeModalWidget());
      // An ASSERT here leaves only the lambda, not the test, so ran is still false when control
      // comes back.
      ASSERT_NE(dialog, nullptr);
      steps(dialog);
      ran = true;
      // Steps that end without pressing save or exit leave the dialog open; rejecting it lets the
      // click return and keeps the test from hanging.
      if (dialog->isVisible()) dialog->reject();
    });
    QTest::mouseClick(w->btnPaymentType, Qt::LeftButton);
    EXPECT_TRUE(ran);
  }
  // The terminal commands sent so far. A save's receipt goes to DovrinAcc too, and its
  // line may reach the log late, so only these are counted.
  qsizetype TerminalCommands() const {
    // The log holds one line per launch, such as "DovrinAcc mnuPosMellat,1,3000". The leading
    // space in the patterns ties the match to the start of the argument.
    const QStringList log = folder->LaunchLog();
    return std::count_if(log.begin(), log.end(), [](const QString& line) {
      return line.contains(QStringLiteral(" mnuPos")) || line.contains(QStringLiteral(" mnuKishPsp"));
    });
  }
  // Enters one payment the way a cashier does. kind is the index in the payment type box: 0 is
  // used for cash and 1 for a card. The amount may carry thousands separators or a minus sign,
  // since it goes in as typed text.
  static void AddLine(frmSalePayment* d, const char* amount, int kind, const QString& account) {
    d->txtReceived->setText(QString::fromLatin1(amount));
    d->cmbPaymentType->setCurrentIndex(kind);
    // findText gives -1 for an unknown account, which clears the selection. The check after it
    // then returns before the click, so no line is entered without an account; the caller's steps
    // still go on.
    d->cmbAccountingGroupDebit->setCurrentIndex(d->cmbAccountingGroupDebit->findText(account));
    ASSERT_GE(d->cmbAccountingGroupDebit->currentIndex(), 0) << account.toStdString();
    QTest::mouseClick(d->btnOK, Qt::LeftButton);
  }
};

// Account names as the dialog lists them and as LastVoucher prints them. A voucher reads as
// name:debit:credit parts joined by slashes, so a cash sale of 1,000 is the cash box with 1000:0,
// then the revenue account with 0:1000.
const QString kCash = QStringLiteral("صندوق");
const QString kRevenue = QStringLiteral("درآمد فروش کالا");

TEST_F(PaymentTest, ASplitOfCashAndCardIsSentToTheTerminalAndSavedIntoTheVoucher) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("200"));
  Scan(w, QStringLiteral("200"));
  // Two pieces at 2,500 each. The dialog must start from this total, both as the document sum and
  // as the first amount proposed.
  ASSERT_EQ(w->txtSum->text(), QStringLiteral("5,000"));
  Split(w, [&](frmSalePayment* d) {
    EXPECT_EQ(d->txtDocSum->text(), QStringLiteral("5,000"));
    EXPECT_EQ(d->txtReceived->text(), QStringLiteral("5,000"));
    // Open accounts under group 9 and the cash box.
    QStringList accounts;
    for (int i = 0; i < d->cmbAccountingGroupDebit->count(); ++i) accounts << d->cmbAccountingGroupDebit->itemText(i);
    EXPECT_EQ(accounts, (QStringList{kCash, QStringLiteral("Bank Mellat"), QStringLiteral("Bank Other")}));
    // 5,000 less 2,000 leaves 3,000, which the dialog also puts in the amount box for the next
    // line.
    AddLine(d, "2,000", 0, kCash);
    EXPECT_EQ(d->txtRemain->text(), QStringLiteral("3,000"));
    EXPECT_EQ(d->txtReceived->text(), QStringLiteral("3,000")) << "the rest is proposed";
    AddLine(d, "3,000", 1, QStringLiteral("Bank Mellat"));
    EXPECT_EQ(d->dgPayment->TextMatrix(2, 7), QStringLiteral("1"));
    EXPECT_EQ(d->txtRemain->text(), QStringLiteral("0"));
    QTest::mouseClick(d->btnSave, Qt::LeftButton);
  });
  // The command is run as a separate program, so the log has to be waited for. Only the card line
  // causes a launch, with its own 3000 and no separators, not the 5,000 of the invoice.
  EXPECT_EQ(folder->WaitForLaunches(1), QStringList{QStringLiteral("DovrinAcc mnuPosMellat,1,3000")});
  EXPECT_EQ(w->txtSumReceived->text(), QStringLiteral("5,000"));
  ASSERT_TRUE(w->Payments().has_value());

  Save(w);
  // A save that succeeds empties the window's lines, so this is the test for success throughout;
  // on failure the prompts say why.
  ASSERT_TRUE(w->Lines().IsEmpty()) << boxes->Prompts().join(u'|').toStdString();
  // Both payments are on the debit side in the order they were entered, 2000 + 3000, and balance
  // the 5000 of revenue.
  EXPECT_EQ(LastVoucher(), kCash + ":2000:0/Bank Mellat:3000:0/" + kRevenue + ":0:5000");
  EXPECT_FALSE(w->Payments().has_value()) << "the booked split is released";
}

// Two windows are open at once to show that a split held by one is neither used nor dropped by the
// other's save.
TEST_F(PaymentTest, TheSplitBelongsToItsWindowAndMustCoverTheTotal) {
  frmSale* first = Open();
  frmSale* second = Open();
  Scan(first, QStringLiteral("200"));
  Split(first, [&](frmSalePayment* d) {
    AddLine(d, "2,500", 0, kCash);
    QTest::mouseClick(d->btnSave, Qt::LeftButton);
  });
  // The other window's sale books its own cash payment.
  Scan(second, QStringLiteral("100"));
  // The second window has no split of its own, so its whole 1,000 is booked to the cash box
  // although the first window is holding 2,500.
  Save(second);
  ASSERT_TRUE(second->Lines().IsEmpty()) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(LastVoucher(), kCash + ":1000:0/" + kRevenue + ":0:1000");
  ASSERT_TRUE(first->Payments().has_value());

  // A good added after the split: the split no longer covers the total.
  Scan(first, QStringLiteral("100"));
  // The first window now totals 2,500 + 1,000 = 3,500 while its split still covers 2,500, so the
  // save has to refuse.
  boxes->Clear();
  Save(first);
  ASSERT_FALSE(first->Lines().IsEmpty());
  ASSERT_FALSE(boxes->Prompts().isEmpty());
  EXPECT_TRUE(boxes->Prompts().last().startsWith(QStringLiteral("جمع مبالغ تسويه با مبلغ کل فاکتور برابر نيست")))
      << boxes->Prompts().join(u'|').toStdString();
  // The one invoice is the second window's; the refused save left no header behind.
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = 2")), QStringLiteral("1"));

  // The exit button sends nothing and keeps the split held before.
  const qsizetype launches = TerminalCommands();
  Split(first, [&](frmSalePayment* d) {
    AddLine(d, "3,500", 1, QStringLiteral("Bank Mellat"));
    QTest::mouseClick(d->btnExit, Qt::LeftButton);
  });
  EXPECT_EQ(TerminalCommands(), launches);
  ASSERT_TRUE(first->Payments().has_value());
  EXPECT_EQ(first->Payments()->size(), 1);

  // A split that covers it again is saved; a card line with no terminal to command (a
  // stand-alone card machine) is received when it is entered.
  Split(first, [&](frmSalePayment* d) {
    // The new split replaces the held 2,500 and does not add to it: 2,000 + 1,500 = 3,500, and the
    // voucher below shows just these two payments.
    AddLine(d, "2,000", 0, kCash);
    AddLine(d, "1,500", 1, QStringLiteral("Bank Other"));
    QTest::mouseClick(d->btnSave, Qt::LeftButton);
  });
  EXPECT_EQ(first->txtSumReceived->text(), QStringLiteral("3,500"));
  EXPECT_EQ(TerminalCommands(), launches) << "no terminal, no command";
  boxes->Clear();
  Save(first);
  ASSERT_TRUE(first->Lines().IsEmpty()) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(boxes->Prompts(), QStringList()) << "no customer needed: all is received";
  EXPECT_EQ(LastVoucher(), kCash + ":2000:0/Bank Other:1500:0/" + kRevenue + ":0:3500");
}

TEST_F(PaymentTest, ALineTakesAPositiveAmountAtMostWhatRemainsAndCashAboveItIsChange) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("200"));
  Scan(w, QStringLiteral("200"));  // 5,000
  // The refusal quotes what is still open, here the full 5,000 because no line has been accepted
  // yet.
  const QString above = QStringLiteral("مبلغ وارد شده بيشتر از مبلغ باقي مانده است\r\nباقي مانده : 5,000");
  Split(w, [&](frmSalePayment* d) {
    // Far above the total on a card, then a negative amount: refused, no line.
    AddLine(d, "5,000,000,000,000", 1, QStringLiteral("Bank Mellat"));
    AddLine(d, "-3,000", 0, kCash);
    // One prompt for each refused line, in order. The card amount is above the shop's maximum too,
    // yet the prompt is about the remaining amount: a card can give no change, so that is the
    // bound reported for it.
    EXPECT_EQ(boxes->Prompts(), (QStringList{above, QStringLiteral("مبلغ بايد بيشتر از صفر باشد")}));
    // An empty grid has two rows, the header and a blank one. Each accepted line adds one, which
    // gives the 4 rows after two payments further down.
    EXPECT_EQ(d->dgPayment->Rows(), 2) << "no line was added";
    // A card within what remains, then cash above the rest: the change is shown.
    AddLine(d, "1,000", 1, QStringLiteral("Bank Mellat"));
    AddLine(d, "10,000", 0, kCash);
    // 5,000 less the 1,000 on the card leaves 4,000. That is what the cash line books, and 10,000
    // - 4,000 = 6,000 is the change.
    EXPECT_EQ(d->dgPayment->TextMatrix(2, 4), QStringLiteral("4000")) << "the cash line books what remained";
    EXPECT_EQ(d->txtReturn->text(), QStringLiteral("6,000"));
    EXPECT_EQ(d->txtRemain->text(), QStringLiteral("0"));
    // Nothing is left to pay.
    boxes->Clear();
    // With nothing remaining, even a small amount is refused, with a different message from the
    // one for an amount that is too high.
    AddLine(d, "500", 2, kCash);
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("مبلغ فاکتور تسويه شده است و مبلغي باقي نمانده است")});
    EXPECT_EQ(d->dgPayment->Rows(), 4);
    // The amount column shows the largest amount whole.
    const int needed = d->dgPayment->fontMetrics().horizontalAdvance(platform::Grid::kAmountSample);
    // The width is measured in the grid's own font, so the check holds whichever font the test
    // machine has.
    EXPECT_GT(d->dgPayment->ColWidth(4), needed);
    QTest::mouseClick(d->btnSave, Qt::LeftButton);
  });
  // The window takes over the 5,000 booked, not the 11,000 handed over; the change must not reach
  // the voucher either.
  EXPECT_EQ(w->txtSumReceived->text(), QStringLiteral("5,000"));
  boxes->Clear();
  Save(w);
  ASSERT_TRUE(w->Lines().IsEmpty()) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(LastVoucher(), QStringLiteral("Bank Mellat:1000:0/") + kCash + ":4000:0/" + kRevenue + ":0:5000");
}

// A 33,770,000 invoice: cash of 850,000,500,000 (or a barcode scanned into the box) is
// refused by the shop's limit and adds no line; cash whose change is more than what
// remained asks, showing the change, and a No adds no line.
TEST_F(PaymentTest, AnAbsurdCashAmountIsRefusedAndALargeChangeIsConfirmed) {
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, Type, ISActive, AQIS) VALUES "
       "('300', 'Oil', 33770000, 33770000, 0, 1, 2, 1, 0)");
  // The new good needs a quantity row of its own, and it has to be in place before
  // sp_StockRepairAll runs.
  Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES (10, '300', 10, 1, 10)");
  Call("sp_StockRepairAll");
  CloseConnection();
  frmSale* w = Open();
  Scan(w, QStringLiteral("300"));
  ASSERT_EQ(w->txtSum->text(), QStringLiteral("33,770,000"));
  const QString tooMuch = QStringLiteral("مبلغ وارد شده بيشتر از حد مجاز است\r\nحداکثر مبلغ : ");
  // 100,000,000 handed over less 33,770,000 due gives 66,230,000 of change. That is more than the
  // amount due, which is why this payment asks.
  const QString asked = QStringLiteral("مبلغ برگشتي به مشتري : 66,230,000\r\nآيا مبلغ دريافت شده صحيح است ؟");
  Split(w, [&](frmSalePayment* d) {
    // The second value is a 13-digit barcode read as a number, 6,260,100,000,012. Both are over
    // the limit of 10,000,000,000 and must give that one prompt, without the question about change
    // after it.
    for (const char* amount : {"850,000,500,000", "6260100000012"}) {
      boxes->Clear();
      AddLine(d, amount, 0, kCash);
      EXPECT_EQ(boxes->Prompts(), QStringList{tooMuch + QStringLiteral("10,000,000,000")}) << amount;
      EXPECT_EQ(d->dgPayment->Rows(), 2) << "no line was added";
    }
    boxes->Clear();
    // The answer has to be queued before AddLine, because the question opens and closes inside the
    // button click.
    boxes->Answer(MessageBox::vbNo);
    AddLine(d, "100,000,000", 0, kCash);
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_EQ(boxes->Prompts().first(), asked);
    EXPECT_EQ(boxes->Boxes().first().Buttons(), MessageBox::vbYesNo);
    EXPECT_EQ(d->dgPayment->Rows(), 2) << "No adds no line";
    // The change is not shown until the cashier confirms it, so after a No the box is still empty.
    EXPECT_EQ(d->txtReturn->text(), QString());
    boxes->Clear();
    boxes->Answer(MessageBox::vbYes);
    AddLine(d, "100,000,000", 0, kCash);
    EXPECT_EQ(boxes->Prompts(), QStringList{asked});
    // After a Yes the line books only the 33,770,000 due, and the rest appears as change.
    EXPECT_EQ(d->dgPayment->TextMatrix(1, 4), QStringLiteral("33770000"));
    EXPECT_EQ(d->txtReturn->text(), QStringLiteral("66,230,000"));
  });
  // The limit is the shop's setting.
  Set("SaleSetting", "MaxPaymentAmount", QStringLiteral("50000000"));
  // The dialog before was rejected, so the whole 33,770,000 is open again. 60,000,000 would give
  // 26,230,000 of change, less than the amount due, so the new limit alone explains the refusal.
  Split(w, [&](frmSalePayment* d) {
    boxes->Clear();
    AddLine(d, "60,000,000", 0, kCash);
    EXPECT_EQ(boxes->Prompts(), QStringList{tooMuch + QStringLiteral("50,000,000")});
    EXPECT_EQ(d->dgPayment->Rows(), 2);
  });
}

TEST_F(PaymentTest, TheTerminalButtonsSendTheAmountReceived) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("200"));
  // The amount is typed straight into the sale window; no split is involved, and both commands
  // must carry this 2500.
  w->txtSumReceived->setText(QStringLiteral("2,500"));
  QTest::mouseClick(w->btnMelatPos, Qt::LeftButton);
  QTest::keyClick(w->txtBarcode, Qt::Key_F10);
  EXPECT_EQ(folder->WaitForLaunches(2).size(), 2);
  QStringList log = folder->LaunchLog();
  // The two launches are separate programs and may log in either order, so the lines are sorted
  // before they are compared.
  log.sort();
  EXPECT_EQ(log, (QStringList{QStringLiteral("DovrinAcc mnuKishPsp,1,2500"), QStringLiteral("DovrinAcc mnuPosMellat,1,2500")}));
}

// ---- the shop's cards

class CardTest : public PaymentTest {
 protected:
  // PaymentTest's setup comes first: it brings the program folder that the library is linked into
  // and customer 50, who owns the card.
  void SetUp() override {
    PaymentTest::SetUp();
    // The reader library in the program folder: the stand-in, one instance for all tests.
    ASSERT_TRUE(QFile::link(QStringLiteral(DOVRIN_FAKE_MIFARE), folder->FilePath(QStringLiteral("libMF_API.so"))));
    // The test loads the same file that the link points to, so it shares the library's state with
    // the program: a card placed through setCard is the one the reader code finds.
    library.setFileName(QStringLiteral(DOVRIN_FAKE_MIFARE));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // The casts are unchecked, so SetCard and Calls must match the library's exported signatures.
    // resolve gives null for a missing name, which the check below catches.
    setCard = reinterpret_cast<SetCard>(library.resolve("FakeMifare_SetCard"));
    calls = reinterpret_cast<Calls>(library.resolve("FakeMifare_Calls"));
    ASSERT_TRUE(setCard && calls);
    sale::MifareReader::SetPause({});
    Set("PortNo", "RFIDCard", QStringLiteral("1"));
    ASSERT_TRUE(OpenConnection());
    // Card 1202557 (serial bytes 12, 0, 255, 7): loaded 500 and 300, 200 used.
    Exec("INSERT INTO tblGiftCard (CardID, CustomerID, Amount, ExpireDate, DateCreation, DateToCustomer, Password) VALUES "
         "(1202557, 50, 500, NULL, '1403/01/01', '1403/01/02', NULL), "
         "(1202557, 50, 300, NULL, '1403/02/01', '1403/02/02', 'Secret')");
    // The use is booked on the older of the two loads. A credit of 600 therefore comes out only
    // when loads and uses are summed over the card number: 500 + 300 - 200.
    Exec("INSERT INTO tblGiftCardItem (GiftCardID, Date, Amount, CustomerID, DocHCode) "
         "SELECT MIN(ID), '1403/03/01', 200, 50, 0 FROM tblGiftCard");
    CloseConnection();
  }
  // Places a card on the fake reader. block is the start of the card's data, where "7310" is
  // accepted as the shop's coding; an initResult other than 0, as in the failure test, makes
  // opening the reader fail.
  void PutCard(const QByteArray& block, int initResult = 0) {
    // The card number is the four bytes written in decimal one after the other, without padding:
    // 12, 0, 255, 7 gives 1202557.
    const unsigned char serial[4] = {12, 0, 255, 7};
    // The block is brought to exactly 16 bytes: shorter text is filled with zero bytes and longer
    // text is cut.
    QByteArray padded = block.leftJustified(16, '\0', true);
    setCard(initResult, serial, reinterpret_cast<const unsigned char*>(padded.constData()));
  }
  QString ReaderCalls() const { return QString::fromLatin1(calls()); }

  QLibrary library;
  SetCard setCard = nullptr;
  Calls calls = nullptr;
};

TEST_F(CardTest, AGiftCardFromTheReaderPaysPartOfAnInvoiceAndItsUseIsRecorded) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("200"));
  PutCard(QByteArray("7310"));
  QTest::mouseClick(w->btnGiftCard, Qt::LeftButton);
  EXPECT_TRUE(ReaderCalls().contains(QStringLiteral("InitComm USB 9600"))) << ReaderCalls().toStdString();
  EXPECT_TRUE(ReaderCalls().contains(QStringLiteral("LoadKey FFFFFFFFFFFF"))) << "the sector key of the settings";
  EXPECT_EQ(w->GiftCardNo(), 1202557);
  // The credit is lower than the 2,500 invoice, so all 600 of it is offered as payment.
  EXPECT_EQ(w->GiftCardCredit(), 600);
  EXPECT_FALSE(w->GiftCardIsPercent());
  EXPECT_EQ(w->txtAccount->text(), QStringLiteral("600"));
  EXPECT_TRUE(w->lblCredit->isVisibleTo(w));
  EXPECT_EQ(w->CompanyId(), 50) << "the card's customer";
  ASSERT_EQ(boxes->Count(), 1);
  const QString summary = boxes->Prompts().first();
  for (const char* part : {"مبلغ شارژ شده : 800", "مبلغ استفاده شده : 200", "قابل استفاده : 600", "آخرين کارت : 1202557",
                           "تعداد کارت تحويل شده : 2"})
    EXPECT_TRUE(summary.contains(QString::fromUtf8(part))) << part << "\n" << summary.toStdString();

  // The card pays 600; the rest is cash (the save asks, OK goes on).
  boxes->Clear();
  // 2,500 less the card's 600 leaves 1,900, the amount the save's question must name.
  Save(w);
  ASSERT_TRUE(w->Lines().IsEmpty()) << boxes->Prompts().join(u'|').toStdString();
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Prompts().first().contains(QStringLiteral("[ 1,900 ]")));
  // The use goes to the newest load of the card, with the customer and the number of the invoice
  // just saved. The comparisons may come back as "true" or as 1 depending on the database, so they
  // are brought to 1 before comparing.
  EXPECT_EQ(Rows(QStringLiteral("SELECT i.GiftCardID = (SELECT MAX(ID) FROM tblGiftCard), CAST(i.Amount AS INTEGER), "
                                "i.CustomerID, i.DocHCode = (SELECT MAX(Code) FROM Whs_QTYDocH), i.Date FROM tblGiftCardItem i "
                                "WHERE i.ID = (SELECT MAX(ID) FROM tblGiftCardItem)"))
                .replace(QStringLiteral("true"), QStringLiteral("1")),
            QStringLiteral("1|600|50|1|%1").arg(gToday));

  // The next invoice reads the card again: nothing is left, so it is refused.
  Scan(w, QStringLiteral("100"));
  boxes->Clear();
  // The card is still on the reader. Its credit is now 800 - 200 - 600 = 0, so the recorded use
  // must already count.
  QTest::mouseClick(w->btnGiftCard, Qt::LeftButton);
  EXPECT_EQ(w->txtAccount->text(), QStringLiteral("0"));
  EXPECT_FALSE(w->lblCredit->isVisibleTo(w));
  EXPECT_TRUE(boxes->Prompts().last().startsWith(QStringLiteral("کارت مورد نظر فاقد اعتبار مي باشد.")));
}

TEST_F(CardTest, TheCreditIsReadAgainInsideTheSaveSoTwoTillsCannotSpendItTwice) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("200"));
  PutCard(QByteArray("7310"));
  QTest::mouseClick(w->btnGiftCard, Qt::LeftButton);
  ASSERT_EQ(w->txtAccount->text(), QStringLiteral("600"));
  // Another till spends 500 of it meanwhile.
  ASSERT_TRUE(OpenConnection());
  // Written directly to the table, so the open window knows nothing of it: it still shows 600
  // while only 100 is left.
  Exec("INSERT INTO tblGiftCardItem (GiftCardID, Date, Amount, CustomerID, DocHCode) "
       "SELECT MAX(ID), '1403/03/02', 500, 50, 0 FROM tblGiftCard");
  CloseConnection();
  // The counts of invoices, card uses and vouchers are joined into one text that serves only for
  // comparison with the same text after the save.
  const QString before = Rows(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH")) + Rows(QStringLiteral("SELECT COUNT(*) FROM tblGiftCardItem")) +
                         Rows(QStringLiteral("SELECT COUNT(*) FROM tblDocumentH"));
  boxes->Clear();
  Save(w);
  EXPECT_FALSE(w->Lines().IsEmpty());
  EXPECT_TRUE(boxes->Prompts().contains(QStringLiteral("مبلغ وارد شده بيشتر از مانده اعتبار کارت مي باشد!")))
      << boxes->Prompts().join(u'|').toStdString();
  // The refusal must leave all three tables as they were, with no invoice or voucher stored
  // without its card payment.
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH")) + Rows(QStringLiteral("SELECT COUNT(*) FROM tblGiftCardItem")) +
                Rows(QStringLiteral("SELECT COUNT(*) FROM tblDocumentH")),
            before);
}

TEST_F(CardTest, ReaderFailuresAndThePasswordOnEveryPath) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("200"));
  // A card not coded by the shop, and a reader that does not open.
  PutCard(QByteArray("1234"));
  QTest::mouseClick(w->btnGiftCard, Qt::LeftButton);
  EXPECT_EQ(w->GiftCardNo(), 0);
  EXPECT_TRUE(boxes->Prompts().last().startsWith(QStringLiteral("کارت کد گذاري نشده است")));
  PutCard(QByteArray("7310"), 5);
  QTest::mouseClick(w->btnGiftCard, Qt::LeftButton);
  EXPECT_EQ(w->GiftCardNo(), 0);
  EXPECT_TRUE(boxes->Prompts().last().startsWith(QStringLiteral("مشکل در شناسايي پورت رخ داده")));

  // The password, compared without regard to case, on the card button and on the
  // keyboard reader's path alike.
  Set("MandatoryOption", "MandatoryRFCardPass", QStringLiteral("1"));
  // Both settings change while the first window is already open, and the password must still be
  // asked for at its next card read.
  Set("IsKeyboardRFID", "Enable", QStringLiteral("1"));
  PutCard(QByteArray("7310"));
  boxes->Clear();
  // The stored password is on the card's second load only; the first has none. The reply is queued
  // before the click because the question opens inside it.
  boxes->AnswerText(QStringLiteral("wrong"));
  QTest::mouseClick(w->btnGiftCard, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts().last(), QStringLiteral("پسورد وارده صحيح نمي باشد\r\nدوباره تلاش نماييد"));
  EXPECT_EQ(w->txtAccount->text(), QString());

  // A fresh window, so that nothing from the refused button read can affect the typed path.
  frmSale* other = Open();
  Scan(other, QStringLiteral("200"));
  boxes->Clear();
  boxes->AnswerText(QStringLiteral("nope"));
  // The keyboard reader types the number with leading zeros, and 0001202557 must find card
  // 1202557.
  Scan(other, QStringLiteral("0001202557"));
  EXPECT_EQ(boxes->Prompts().last(), QStringLiteral("پسورد وارده صحيح نمي باشد\r\nدوباره تلاش نماييد"));
  EXPECT_EQ(other->txtAccount->text(), QString());
  EXPECT_EQ(other->Lines().Count(), 1) << "a refused card is not read as a barcode";
  boxes->Clear();
  // Differs from the stored 'Secret' only in case, so it must be accepted and give the same 600 as
  // the reader path.
  boxes->AnswerText(QStringLiteral("SECRET"));
  Scan(other, QStringLiteral("0001202557"));
  EXPECT_EQ(other->txtAccount->text(), QStringLiteral("600"));
  EXPECT_EQ(other->txtBarcode->text(), QString());
}

TEST_F(CardTest, ADiscountCardGivesItsPercentAndAChargedCardWithLittleLeftStaysMoney) {
  ASSERT_TRUE(OpenConnection());
  // The first card has a percent and no money, the second has money and no percent. Both numbers
  // are above 4,294,967,295, so they do not fit in 32 bits.
  Exec("INSERT INTO tblGiftCard (CardID, CustomerID, Amount, Discount, AllowedMonth, DateCreation) VALUES "
       "(5000000001, 0, 0, 10, 3, '1403/01/01'), (5000000002, 0, 250, 0, 0, '1403/01/01')");
  Exec("INSERT INTO tblGiftCardItem (GiftCardID, Date, Amount) SELECT ID, '1403/01/09', 200 FROM tblGiftCard WHERE CardID = 5000000002");
  CloseConnection();
  Set("IsKeyboardRFID", "Enable", QStringLiteral("1"));
  frmSale* w = Open();
  Scan(w, QStringLiteral("200"));
  Scan(w, QStringLiteral("5000000001"));
  EXPECT_TRUE(w->GiftCardIsPercent());
  EXPECT_EQ(w->txtDiscountPercent->text(), QStringLiteral("10"));
  // 10 percent of 2,500.
  EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("250"));
  w->cmbDiscountType->setCurrentIndex(1);
  Save(w);
  ASSERT_TRUE(w->Lines().IsEmpty()) << boxes->Prompts().join(u'|').toStdString();
  // The use of a discount card is the discount it gave.
  EXPECT_EQ(Rows(QStringLiteral("SELECT CAST(Amount AS INTEGER) FROM tblGiftCardItem WHERE ID = (SELECT MAX(ID) FROM tblGiftCardItem)")),
            QStringLiteral("250"));

  // 50 left on a charged card is 50 of money, not a percent.
  Scan(w, QStringLiteral("200"));
  Scan(w, QStringLiteral("5000000002"));
  // The kind of card must follow from how it was set up, not from the size of its credit: 250 -
  // 200 = 50 would also pass for a percentage.
  EXPECT_FALSE(w->GiftCardIsPercent());
  EXPECT_EQ(w->txtAccount->text(), QStringLiteral("50"));
  // The 10 percent from the invoice before must not carry over into this one.
  EXPECT_EQ(w->txtDiscountPercent->text(), QString());
  boxes->Clear();
  Save(w);
  ASSERT_TRUE(w->Lines().IsEmpty()) << boxes->Prompts().join(u'|').toStdString();
  // The newest use is the 50 of money spent, where the discount card before it recorded the 250 it
  // took off.
  EXPECT_EQ(Rows(QStringLiteral("SELECT CAST(Amount AS INTEGER) FROM tblGiftCardItem WHERE ID = (SELECT MAX(ID) FROM tblGiftCardItem)")),
            QStringLiteral("50"));
}

}  // namespace
