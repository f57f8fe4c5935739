// The sale window's devices through real pseudo-terminals: the three pole-display
// models (the main window's first port for one and two lines, the window's own port
// for the ZQ series), the Parsian terminal's request, replies and time-out, and the
// cash-drawer button.

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "core/HeldSaves.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "sale/PecTerminal.h"
#include "sale/PoleDisplay.h"
#include "sale/RegisterWindows.h"
#include "sale/SaleWindowFixture.h"
#include "sale/frmSale.h"
#include "shell/MainCommands.h"
#include "shell/frmMain.h"
#include "support/PtyPair.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;
using testsupport::PtyPair;

namespace {

// The tests compare these prompts whole, so even an Arabic yeh swapped for a Persian one makes
// them fail.
const QString kPecSendError = QStringLiteral("خطا در ارسال اطلاعات به دستگاه پوز");
const QString kPecNoReply = QStringLiteral("پاسخي از دستگاه پوز دريافت نشد");
const QString kDisplayPortWrong = QStringLiteral("تنظيمات پورت سريال مربوط به نمايشگر مشتري به درستي تنظيم نشده است.");

// "فاکتور فروش: " in Windows-1256.
const QByteArray kInvoiceLabel = QByteArray::fromHex("ddc798cae6d120ddd1e6d43a20");

// Padding for the 20-column display lines in the expected bytes; 0 gives an empty array.
QByteArray Blanks(int n) { return QByteArray(n, ' '); }

// Each test ties a pseudo-terminal to a COM number through the settings, opens the sale window,
// and compares what arrives at or is written from the pair's other end. The settings a window
// needs at load must be stored before Open().
class SaleDevices : public saletest::SaleWindowTest {
 protected:
  void PrepareShop() override {
    // The clock is fixed because the payment log stores it: 31 July 2024, 14:35 is the "1403/05/10
    // - 14:35" expected in the tblPOS rows.
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(14, 35)));
    gDisplayText = QStringLiteral("Welcome");
    sale::RegisterWindows();
    ASSERT_TRUE(OpenConnection());
    // One piece at 12,500 without tax, so a single scan of 100 makes the payable total 12,500.
    gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, Type, ISActive, "
                                        "AQIS) VALUES ('100', 'Tea', 12500, 9000, 0, 1, 2, 1, 0)"));
    CloseConnection();
  }

  void TearDown() override {
    // The sale windows go first because display models 1 and 2 send through the main window's
    // port. gIsActivePort is a global and would otherwise carry over into the next test.
    CloseWindows();
    main.reset();
    gIsActivePort = false;
    SaleWindowTest::TearDown();
  }

  // Static, so that the static helpers Wire and Terminal can call it.
  static void Set(const QString& section, const QString& key, const QString& value) {
    platform::SaveSetting(platform::kAppName, section, key, value);
  }

  // COM<n> is the pair's device.
  static void Wire(int comNumber, const PtyPair& pair) {
    // The SerialPorts section maps a COM name to a device path: Wire(6, pair) stores the path
    // under COM6. PoleDisplay does this before it opens the port.
    Set(QStringLiteral("SerialPorts"), QStringLiteral("COM%1").arg(comNumber), pair.DevicePath());
  }

  // The pole display of the model on, and, for models 1 and 2, the main window's first
  // port open on the pair, as the main window opens it.
  void PoleDisplay(const QString& line, const PtyPair* mainPort, bool portsOn = true) {
    // The section name is spelt in two ways in these tests. The one that turns the display off
    // writes Enable = 0 under the other spelling and expects it to win over this 1.
    Set(QStringLiteral("ISActivePoolDisplay"), QStringLiteral("Enable"), QStringLiteral("1"));
    Set(QStringLiteral("IsActivePoolDisplay"), QStringLiteral("Line"), line);
    gIsActivePort = portsOn;
    // Model 3 has its own port on the sale window, so its tests pass no pair and main stays null.
    if (!mainPort) return;
    Wire(1, *mainPort);
    main = std::make_unique<frmMain>();
    platform::SerialPort* port = main->MSComm1();
    port->SetCommPort(1);
    port->SetPortOpen(true);
  }

  // The terminal on COM6 = the pair, answering within the given seconds.
  static void Terminal(const PtyPair& pair, const char* seconds = "60") {
    Wire(6, pair);
    // The blanks around the number are part of the test: the window still has to find COM6.
    Set(QStringLiteral("PortNo"), QStringLiteral("Pec"), QStringLiteral(" 6 "));
    Set(QStringLiteral("PortNo"), QStringLiteral("PecTimeout"), QString::fromLatin1(seconds));
  }

  // The request the terminal gets for the amount box and the invoice-number box.
  static QByteArray Request(frmSale* w, PtyPair& terminal, const QString& amount, const QString& invoiceNo) {
    // Leaves the window waiting with its port open when the request was sent, so the caller has to
    // write a reply or let the time-out pass before asking again. An empty result means that
    // nothing went out.
    w->txtSumReceived->setText(amount);
    w->txtNo->setText(invoiceNo);
    QTest::mouseClick(w->btnParsianPos, Qt::LeftButton);
    return terminal.ReadAll(2000);
  }

  // The amount is read as hundredths in a whole number, so 1,234.75 compares as 123475 with no
  // rounding in the text. Rows are joined with '#': an empty string means no row, and one '#'
  // means two.
  static QString PosRows() {
    return DatabaseTest::Rows(
               QStringLiteral("SELECT MerchantId, TerminalId, DocNo, DateTime, TranType, CAST(PaymentAmount * 100 AS "
                              "INTEGER), PRN, Stan, ErrorCode, ErrorDiscription, PosId FROM tblPOS ORDER BY Id"))
        .join(u'#');
  }

  // Null unless a test needs the main window: for its first serial port or for the drawer command.
  std::unique_ptr<frmMain> main;
};

// ---- pole display

TEST_F(SaleDevices, EachPoleDisplayModelGetsItsBytesForThePayableTotal) {
  struct Case {
    const char* line;
    QString amount;
    QByteArray expected;
  };
  // The welcome is centred in 20 columns: its 7 letters are made even with one blank, which leaves
  // 12, or 6 on each side. The added blank is why the right side has 7.
  const QByteArray welcome = Blanks(6) + "Welcome" + Blanks(7);
  // The second line of the display always follows the price line. "Price:12,500" has 12
  // characters, so (20 - 12) / 2 = 4 blanks go on each side; "Price:500" has 9, becomes 10 and
  // gets 5. The last literal is split after \x0C because the hex escape would otherwise take in
  // the digits of 12500.
  const QList<Case> cases = {
      {"2", QStringLiteral("12,500"), "\r\n\r\n" + Blanks(4) + "Price:12,500" + Blanks(4) + welcome},
      // 11 characters: one blank makes them even.
      {"2", QStringLiteral(" 1,250 "), "\r\n\r\n" + Blanks(4) + "Price:1,250 " + Blanks(4) + welcome},
      // 20 characters or more go whole (made even).
      {"2", QStringLiteral("1,234,567,890,123"), "\r\n\r\nPrice:1,234,567,890,123 " + welcome},
      // Not 1 or 3: served as the two-line display.
      {"0", QStringLiteral("500"), "\r\n\r\n" + Blanks(5) + "Price:500 " + Blanks(5) + welcome},
      {"4", QStringLiteral("500"), "\r\n\r\n" + Blanks(5) + "Price:500 " + Blanks(5) + welcome},
      {"x", QStringLiteral("500"), "\r\n\r\n" + Blanks(5) + "Price:500 " + Blanks(5) + welcome},
      // The form feed, the pause, then the amount without separators.
      {"1", QStringLiteral("12,500"), "\x0C" "12500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " " + c.amount.toStdString());
    PtyPair display;
    PoleDisplay(QString::fromLatin1(c.line), &display);
    frmSale* w = Open();
    w->SendToDisPlay(c.amount);
    // This compares everything written since the pair was made, so loading the window must send
    // nothing of its own.
    EXPECT_EQ(display.ReadAll(), c.expected);
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    // The window goes before the main window whose port it uses, and both go before the pair, so
    // the next round can open COM1 on a new one.
    delete w;
    main.reset();
  }
}

TEST_F(SaleDevices, TheTwoLineDisplayShowsAPersianWelcomeInTheWorkstationCodePage) {
  PtyPair display;
  PoleDisplay(QStringLiteral("2"), &display);
  // The outer blanks are trimmed before centring. The 9 characters left are made even with one
  // blank, which gives 5 in front and 5 + 1 behind, with one byte for each character.
  gDisplayText = QStringLiteral("  خوش آمديد ");
  frmSale* w = Open();
  w->SendToDisPlay(QStringLiteral("12,500"));
  EXPECT_EQ(display.ReadAll(), "\r\n\r\n" + Blanks(4) + "Price:12,500" + Blanks(4) + Blanks(5) +
                                   QByteArray::fromHex("cee6d420c2e3cfedcf") + Blanks(6));
}

TEST_F(SaleDevices, TheZqDisplayOnTheWindowsOwnPort) {
  PtyPair display;
  Wire(3, display);
  Set(QStringLiteral("IsActivePoolDisplay"), QStringLiteral("Port"), QStringLiteral(" 3 "));
  // The main window's ports are off: this model does not use them.
  PoleDisplay(QStringLiteral("3"), nullptr, false);
  frmSale* w = Open();
  ASSERT_TRUE(w->MSCommCustomerDisplay->PortOpen());
  // A pseudo-terminal passes the bytes on whatever the speed, so a wrong line setting would not
  // show in the data and is checked here by itself.
  EXPECT_EQ(w->MSCommCustomerDisplay->Settings(), QStringLiteral("2400,N,8,1"));

  w->SendToDisPlay(QStringLiteral("12,500"));
  EXPECT_EQ(display.ReadAll(), QByteArray::fromHex("1b514131323530300d"));
  // An empty text is sent as 0. The next amount loses its thousands separator and its trailing
  // zero: 1,250.50 goes out as 1250.5.
  w->SendToDisPlay(QString());
  EXPECT_EQ(display.ReadAll(), QByteArray("\x1BQA0\r"));
  w->SendToDisPlay(QStringLiteral("1,250.50"));
  EXPECT_EQ(display.ReadAll(), QByteArray("\x1BQA1250.5\r"));

  // A scanned good sends the new payable total.
  Scan(w, QStringLiteral("100"));
  EXPECT_EQ(display.ReadAll(), QByteArray("\x1BQA12500\r"));

  // Leaving the window says goodbye to the display and closes its port.
  boxes->Answer(MessageBox::vbOK);  // one line unsaved: leave anyway
  w->cmdExit_Click();
  EXPECT_FALSE(w->MSCommCustomerDisplay->PortOpen());  // before the window goes
  // The goodbye is readable although the port is already closed, so it has to be written before
  // the close. The single box counted next is the question about the unsaved line; the display
  // adds none.
  EXPECT_EQ(display.ReadAll(), QByteArray("\x1Bs1\r"));
  EXPECT_EQ(boxes->Count(), 1);
}

// Each of the two switches must silence the display alone: first the ports are off with the
// display on, then the other way round.
TEST_F(SaleDevices, NothingIsSentWhereTheDisplayOrThePortsAreOff) {
  for (const char* line : {"1", "2"}) {
    SCOPED_TRACE(line);
    PtyPair display;
    PoleDisplay(QString::fromLatin1(line), &display, false);
    frmSale* w = Open();
    w->SendToDisPlay(QStringLiteral("12,500"));
    EXPECT_EQ(display.ReadAll(300), QByteArray()) << "IsActivePort/Enable off";
    gIsActivePort = true;
    // Changed while the window is open: Enable was 1 at load, so the send has to respect the
    // present value.
    Set(QStringLiteral("IsActivePoolDisplay"), QStringLiteral("Enable"), QStringLiteral("0"));
    w->SendToDisPlay(QStringLiteral("12,500"));
    EXPECT_EQ(display.ReadAll(300), QByteArray()) << "the pole display off";
    delete w;
    main.reset();
  }
  // The two-line display on a closed port gets nothing and shows nothing.
  PtyPair display;
  PoleDisplay(QStringLiteral("2"), &display);
  // A closed port is passed over silently by the two-line model, whereas the one-line model in the
  // next test reports it.
  main->MSComm1()->SetPortOpen(false);
  Open()->SendToDisPlay(QStringLiteral("12,500"));
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(SaleDevices, TheOneLineDisplayReportsAClosedPortAndAPauseBeyondSixteenBits) {
  PtyPair display;
  PoleDisplay(QStringLiteral("1"), &display);
  // 33 itself fits in sixteen bits; the overflow comes when the delay is turned into the length of
  // the pause. By then the form feed is out, and the error ends the routine before the amount is
  // sent.
  Set(QStringLiteral("IsActivePoolDisplay"), QStringLiteral("Delay"), QStringLiteral("33"));
  frmSale* w = Open();
  w->SendToDisPlay(QStringLiteral("12,500"));
  EXPECT_EQ(display.ReadAll(), QByteArray("\x0C")) << "the form feed goes before the pause overflows";
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Prompts().first().contains(QStringLiteral("Overflow"))) << boxes->Prompts().first().toStdString();
  EXPECT_EQ(folder->ErrorLog().count(QStringLiteral("RoutineName : SendToDisPlay")), 1) << folder->ErrorLog().toStdString();

  boxes->Clear();
  // Without a delay the pause cannot overflow, so the closed port is the only error left to
  // report. 8018 is the MSComm error for a port that is not open.
  Set(QStringLiteral("IsActivePoolDisplay"), QStringLiteral("Delay"), QStringLiteral("0"));
  main->MSComm1()->SetPortOpen(false);
  w->SendToDisPlay(QStringLiteral("12,500"));
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Prompts().first().contains(QStringLiteral("8018"))) << boxes->Prompts().first().toStdString();
  // Clearing the boxes does not clear the error log, so the count includes the overflow from
  // before.
  EXPECT_EQ(folder->ErrorLog().count(QStringLiteral("RoutineName : SendToDisPlay")), 2);
}

TEST_F(SaleDevices, AWrongDisplayPortIsReportedAndTheWindowStillLoads) {
  // Port 0 is a number but no port: it gets the message about the display's settings. A text such
  // as COM3 fails earlier, in the conversion, and gets the error report instead.
  Set(QStringLiteral("IsActivePoolDisplay"), QStringLiteral("Port"), QStringLiteral("0"));
  PoleDisplay(QStringLiteral("3"), nullptr);
  frmSale* w = Open();
  EXPECT_FALSE(w->MSCommCustomerDisplay->PortOpen());
  EXPECT_EQ(boxes->Prompts(), QStringList{kDisplayPortWrong});
  EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("توجه!")});
  // The invoice number is filled in, which shows that the load went on after the display's step
  // failed.
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("1"));

  // Not a number: the error report under the port's name.
  boxes->Clear();
  Set(QStringLiteral("IsActivePoolDisplay"), QStringLiteral("Port"), QStringLiteral("COM3"));
  w = Open();
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Prompts().first().contains(QStringLiteral("Type mismatch"))) << boxes->Prompts().first().toStdString();
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("RoutineName : MSCommCustomerDisplay")));
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("1"));
}

// ---- customer monitor

// With the customer monitor on and one screen, a sale window opens no monitor and says
// nothing, and its load goes on to its last step: the held save of a window closed
// before is settled (here: told as not stored), also when an earlier step failed.
TEST_F(SaleDevices, WithOneScreenTheCustomerMonitorStaysShutAndTheLoadEndsWhole) {
  // The expectations hold for a single screen only, so the test stops here on a machine with more.
  ASSERT_EQ(QGuiApplication::screens().size(), 1);
  Set(QStringLiteral("SaleSetting"), QStringLiteral("SaleMonitor"), QStringLiteral("1"));
  const QString notStored = QStringLiteral("فاکتور قبلي با شماره 17 و مبلغ 3,500 ثبت نشده است");
  // The prompts are listed in the order they must appear: the display's error comes before the
  // message on the held save, which is settled at the end of the load.
  const struct {
    const char* what;
    bool held;            // a question of a sale window closed before
    bool failingDisplay;  // the ZQ display's port is no number: its step reports it
    QStringList prompts;
  } cases[] = {
      {"nothing held", false, false, {}},
      {"a save held", true, false, {notStored}},
      {"a save held, the display's step failing first", true, true, {QStringLiteral("Type mismatch"), notStored}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.held) {
      // No sale with this key is in the test's database, so the load has to conclude that it was
      // not stored. The number 17 and the amount 3500 come back in the message as 17 and 3,500.
      HeldSaves::Question q;
      q.kind = QStringLiteral("frmSale");
      q.key = QStringLiteral("0123456789abcdef0123456789abcdef");
      q.fingerprint = QString(64, u'a');
      q.number = QStringLiteral("17");
      q.amount = 3500;
      q.catalogue = HeldSaves::CurrentCatalogue();
      q.heldAt = QDateTime::currentSecsSinceEpoch() - 60;
      HeldSaves::Put(q);
    }
    if (c.failingDisplay) {
      Set(QStringLiteral("IsActivePoolDisplay"), QStringLiteral("Port"), QStringLiteral("COM3"));
      PoleDisplay(QStringLiteral("3"), nullptr);
    }
    boxes->Clear();
    frmSale* w = Open();
    QStringList prompts = boxes->Prompts();
    // The error report holds more than its reason, so it is cut to the reason before the lists are
    // compared. The check for an empty list keeps first() from being called on nothing.
    if (c.failingDisplay && !prompts.isEmpty() && prompts.first().contains(QStringLiteral("Type mismatch")))
      prompts.first() = QStringLiteral("Type mismatch");
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_EQ(WindowRegistry::Existing(QStringLiteral("frmSaleMonitor")), nullptr);
    // Once told, the question is removed, so the next sale window does not repeat it.
    EXPECT_TRUE(HeldSaves::Load().isEmpty());
    EXPECT_EQ(w->txtNo->text(), QStringLiteral("1"));
    EXPECT_FALSE(folder->ErrorLog().contains(QStringLiteral("clsMonitors"))) << folder->ErrorLog().toStdString();
    CloseWindows();
    // The wrong port is a stored setting and would otherwise reach a case added after this one.
    platform::DeleteSetting(platform::kAppName, QStringLiteral("IsActivePoolDisplay"));
  }
}

// ---- Parsian terminal

TEST_F(SaleDevices, TheTerminalGetsTheRequestFrameAndAnApprovalIsLogged) {
  PtyPair terminal;
  Terminal(terminal);
  frmSale* w = Open();
  const QByteArray frame = Request(w, terminal, QStringLiteral("150,000"), QStringLiteral("25"));
  // A field is a two-character tag, a three-digit length and the value: AM 006 150000. R1 is 015
  // long, from the 13 bytes of the label and the 2 of "25". RQ counts the 80 bytes after its own
  // length, and the leading 0085 counts everything after itself: 5 + 80.
  EXPECT_EQ(frame, "0085RQ080PR000AM006150000CU003364R1015" + kInvoiceLabel +
                       "25R2000T1000T2000SV000SG000AD000PD0011");
  EXPECT_EQ(frame.size(), 89);
  EXPECT_TRUE(w->MSCommPec->Port()->PortOpen()) << "the port waits for the reply";

  // The reply comes in two parts; the cashier moves on meanwhile.
  w->txtNo->setText(QStringLiteral("26"));
  // The cut falls inside the result marker: "RS0" and "0200" make RS00200, an approval, only when
  // joined. The part alone must neither log anything nor end the wait. The row must keep invoice
  // 25, the number at the time of the request, although the box now says 26.
  ASSERT_TRUE(terminal.Write("0040RS0"));
  QTest::qWait(50);
  EXPECT_EQ(PosRows(), QString());
  ASSERT_TRUE(terminal.Write("0200PN012345678901234"));
  ASSERT_TRUE(QTest::qWaitFor([] { return !PosRows().isEmpty(); }, 3000));
  EXPECT_EQ(PosRows(), QStringLiteral("0|0|25|1403/05/10 - 14:35|2|15000000|0|0|0|فرم ثبت فاکتور|0"));
  EXPECT_FALSE(w->MSCommPec->Port()->PortOpen());
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  // The amount goes whole to the terminal and with its fraction into the log.
  Set(QStringLiteral("QtySetting"), QStringLiteral("Decimal"), QStringLiteral("2"));
  // The fraction is cut, not rounded: 1,234.75 goes out as 1234 and is logged as 123475
  // hundredths. The invoice number keeps its separator in the frame, so R1 is 13 + 5 = 18 long,
  // but it is logged as 1234.
  const QByteArray second = Request(w, terminal, QStringLiteral("1,234.75"), QStringLiteral("1,234"));
  EXPECT_TRUE(second.contains("AM0041234CU")) << second.toStdString();
  EXPECT_TRUE(second.contains("R1018" + kInvoiceLabel + "1,234R2")) << second.toStdString();
  // The marker is enough; the reply needs no length in front of it.
  ASSERT_TRUE(terminal.Write("RS00200"));
  ASSERT_TRUE(QTest::qWaitFor([] { return PosRows().count(u'#') == 1; }, 3000))
      << PosRows().toStdString() << boxes->Prompts().join(u'|').toStdString();
  EXPECT_TRUE(PosRows().endsWith(QStringLiteral("|1234|1403/05/10 - 14:35|2|123475|0|0|0|فرم ثبت فاکتور|0")))
      << PosRows().toStdString();
}

TEST_F(SaleDevices, RefusalsShowTheirReasonAndLogNothing) {
  struct Case {
    QByteArray reply;
    QString message;  // empty: nothing shown
  };
  // The two characters after the first RS002 are the result. Codes without a text, a result that
  // is no number and a reply without the marker show nothing, yet they end the request too.
  const QList<Case> cases = {
      {"0010RS00251", QStringLiteral("موجودي کافي نيست")},
      {"RS00255RS00200", QStringLiteral("رمز کارت اشتباه است")},  // the first marker counts
      {"RS00212", QStringLiteral("تراکنش نامعتر است ")},
      {"RS00299", QStringLiteral("لغو درخواست")},
      {"RS00213", QString()},
      {"RS002AB", QString()},
      {"no marker here", QString()},
  };
  PtyPair terminal;
  Terminal(terminal);
  frmSale* w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.toStdString());
    boxes->Clear();
    ASSERT_FALSE(Request(w, terminal, QStringLiteral("5000"), QStringLiteral("3")).isEmpty());
    ASSERT_TRUE(terminal.Write(c.reply));
    // The time-out is 60 seconds here, so a wait that ends within 3 is ended by the reply itself.
    // It must be over before the next round presses the button.
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->MSCommPec->Waiting(); }, 3000));
    EXPECT_EQ(boxes->Prompts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_FALSE(w->MSCommPec->Port()->PortOpen());
  }
  EXPECT_EQ(PosRows(), QString());
}

TEST_F(SaleDevices, NoReplyWithinTheTimeOutIsReportedAndALateReplyIsIgnored) {
  PtyPair terminal;
  Terminal(terminal, "1");
  frmSale* w = Open();
  ASSERT_FALSE(Request(w, terminal, QStringLiteral("5000"), QStringLiteral("3")).isEmpty());
  EXPECT_EQ(boxes->Count(), 0);
  ASSERT_TRUE(QTest::qWaitFor([this] { return boxes->Count() > 0; }, 3000));
  EXPECT_EQ(boxes->Prompts(), QStringList{kPecNoReply});
  EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("اخطار!")});
  EXPECT_FALSE(w->MSCommPec->Port()->PortOpen());
  // This is an approval, which would add a row if it were still taken; after the time-out it must
  // change nothing.
  ASSERT_TRUE(terminal.Write("RS00200"));
  QTest::qWait(100);
  EXPECT_EQ(PosRows(), QString());
  EXPECT_EQ(boxes->Count(), 1);
}

TEST_F(SaleDevices, AnAmountThatIsNoNumberSendsNothingAndTheNextRequestStartsAfresh) {
  PtyPair terminal;
  Terminal(terminal);
  frmSale* w = Open();
  // What the box can hold that is no number: nothing, or a sign alone.
  for (const char* amount : {"", "-"}) {
    SCOPED_TRACE(amount);
    boxes->Clear();
    EXPECT_EQ(Request(w, terminal, QString::fromLatin1(amount), QStringLiteral("25")), QByteArray());
    EXPECT_EQ(boxes->Prompts(), QStringList{kPecSendError});
    EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("اخطار!")});
  }
  // Zero is a number and is sent. The refused attempts leave nothing behind in the frame, whose
  // lengths are 5 less than for 150,000 because the amount has 1 digit instead of 6.
  EXPECT_EQ(Request(w, terminal, QStringLiteral("0"), QStringLiteral("25")),
            "0080RQ075PR000AM0010CU003364R1015" + kInvoiceLabel + "25R2000T1000T2000SV000SG000AD000PD0011");
}

// A number the terminal cannot take (below zero, not finite or beyond what the payment
// log holds) is refused with a message and nothing goes to the port.
TEST_F(SaleDevices, AnAmountTheTerminalCannotTakeSendsNothing) {
  PtyPair terminal;
  Terminal(terminal);
  frmSale* w = Open();
  // Besides a negative amount, these are values too large in different ways: 1e300 is finite,
  // 18446744073709551616 is 2^64 and would wrap to 0 in 64 bits, the &H text is the largest signed
  // 64-bit number, and the last is one more than the 15 nines accepted below.
  for (const char* amount : {"-500", "1e300", "18446744073709551616", "&H7FFFFFFFFFFFFFFF", "1000000000000000"}) {
    SCOPED_TRACE(amount);
    boxes->Clear();
    EXPECT_EQ(Request(w, terminal, QString::fromLatin1(amount), QStringLiteral("25")), QByteArray());
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("مبلغ دريافتي قابل ارسال به دستگاه پوز نمي باشد")});
    EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("اخطار!")});
    EXPECT_FALSE(w->MSCommPec->Waiting());
  }
  const QByteArray largest = Request(w, terminal, QStringLiteral("999999999999999"), QStringLiteral("25"));
  EXPECT_TRUE(largest.contains("AM015999999999999999CU")) << largest.toStdString();
  // The routine that builds the frame refuses a negative amount by itself and does not depend on
  // the window's check.
  EXPECT_THROW(sale::PecRequestFrame(-1, QStringLiteral("25")), platform::RuntimeError);
}

TEST_F(SaleDevices, F5SendsOnlyWithAPortSetWhileTheButtonReportsAMissingPort) {
  PtyPair terminal;
  frmSale* w = Open();
  w->txtSumReceived->setText(QStringLiteral("5000"));
  w->txtBarcode->setFocus();
  QTest::keyClick(w->txtBarcode, Qt::Key_F5);
  EXPECT_EQ(boxes->Count(), 0) << "F5 without a terminal port does nothing";
  // The button goes on without a port number, so the failure reaches the cashier as MSComm's
  // invalid-port error 8002 and is logged under the button's handler.
  QTest::mouseClick(w->btnParsianPos, Qt::LeftButton);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Prompts().first().contains(QStringLiteral("8002"))) << boxes->Prompts().first().toStdString();
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("RoutineName : btnParsianPos_Click")));

  boxes->Clear();
  // The port is set while the window is open, so it has to be read when the key is pressed.
  Terminal(terminal);
  QTest::keyClick(w->txtBarcode, Qt::Key_F5);
  // The length 077 is 3 below the 080 of 150,000 on invoice 25: two digits fewer in the amount and
  // one fewer in the invoice number, which is 1 here.
  EXPECT_TRUE(terminal.ReadAll(2000).startsWith("0082RQ077PR000AM0045000CU"));
  EXPECT_EQ(boxes->Count(), 0);
}

// ---- cash drawer

TEST_F(SaleDevices, TheDrawerButtonRunsTheMainWindowsDrawerCommand) {
  int opened = 0;
  const MainCommands::Hooks saved = MainCommands::CurrentHooks();
  // Starting from a copy of the current hooks replaces the drawer command alone and keeps the
  // others as they were.
  MainCommands::Hooks hooks = saved;
  hooks.openCashDrawer = [&opened] { ++opened; };
  MainCommands::SetHooks(hooks);
  // Stored before the window opens, because the button is expected to be visible right after the
  // load.
  Set(QStringLiteral("IsActiveCashDraw"), QStringLiteral("Enable"), QStringLiteral("1"));
  main = std::make_unique<frmMain>();
  frmSale* w = Open();
  ASSERT_TRUE(w->btnOpenCash->isVisible());
  QTest::mouseClick(w->btnOpenCash, Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  MainCommands::SetHooks(saved);
}

}  // namespace
