// The main window's serial devices through real pseudo-terminals: the serial barcode
// reader into the active window, the caller ID opening a sale window, the ports at
// start-up and around the item-not-found notice, and the shift choice at start-up.

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "platform/Grid.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "sale/RegisterWindows.h"
#include "sale/frmSale.h"
#include "shell/RegisterWindows.h"
#include "shell/StartupJobs.h"
#include "shell/frmMain.h"
#include "support/PtyPair.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;
using testsupport::PtyPair;

namespace {

// What the device end of each port holds once the main window has closed it. The tests compare it
// with everything read from the pair, so any other byte written to that port fails them too.
const QByteArray kFarewell("\r\n\r\n\r\n");

// A window of another subsystem as the reader sees it: its box and its handlers.
class FakeReaderWindow : public QWidget {
  Q_OBJECT
 public:
  // The object names are what identifies this window and its box to the main window, which knows
  // nothing of this class. The box is a child, so it goes with the window and a test can keep the
  // window on the stack.
  explicit FakeReaderWindow(const QString& name, const QString& box) {
    setObjectName(name);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(box);
  }
  // Handler calls in the order they came, each with the text the box held at that moment. That
  // proves the box was filled before the handler ran, not just that the handler was called.
  QStringList calls;
  // The class is local to this file, so these slots can only be reached by name through the
  // meta-object. Q_INVOKABLE, the exact parameter types and the .moc include at the end of the
  // file are all needed for that.
  Q_INVOKABLE void txtBarcode_KeyPress(int key) { calls << Call("KeyPress", key); }
  // The shift value goes after the box text: key 13 with no shift and 007 in the box is recorded
  // as "KeyDown(13)=007,0".
  Q_INVOKABLE void txtBarcode_KeyDown(int key, int shift) { calls << Call("KeyDown", key) + "," + QString::number(shift); }
  Q_INVOKABLE void txtBarcode_Validate(bool cancel) { calls << Call("Validate", cancel ? 1 : 0); }
  // Has its own label in the record, so a search box's handler can't pass for the barcode box's
  // KeyPress. The key is returned unchanged.
  Q_INVOKABLE int txtSearch_KeyPress(int key) {
    calls << Call("SearchKeyPress", key);
    return key;
  }

 private:
  // Reads the box at the time of the call. The constructor makes exactly one line edit, so
  // findChild finds it: key 13 with 007 in the box gives "KeyPress(13)=007".
  QString Call(const char* handler, int value) const {
    const auto* box = findChild<QLineEdit*>();
    return QString::fromLatin1(handler) + "(" + QString::number(value) + ")=" + box->text();
  }
};

// Runs the real main window with its ports on pseudo-terminals: a test writes the settings, loads
// the window, writes bytes at the device end and checks windows, database, log and message boxes.
// The main window, the jobs, the clock and the active form are shared by the whole process, so
// TearDown puts each of them back.
class DevicesTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    // The names must be registered before a test asks WindowRegistry for frmSale, frmCallerID or
    // frmMsgModal.
    shell::RegisterWindows();
    sale::RegisterWindows();
    // An ender that does nothing stays in place until TearDown has destroyed the main window; only
    // after that is it cleared, so the order there matters.
    frmMain::SetProcessEnder([] {});
    ASSERT_TRUE(OpenConnection());
    // Barcodes that would change if they were ever handled as numbers: leading zeros, letters, and
    // 19 digits, more than a double can hold exactly. All three have AQIS 0; the good added later
    // with AQIS 1 is the one whose scan opens the quantity prompt.
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, ISActive, AQIS) VALUES "
        "('0012345', 'Zeros', 1000, 900, 0, 1, 1, 0), ('ABC123', 'Letters', 500, 400, 0, 1, 1, 0), "
        "('6037991234567890123', 'Card', 700, 600, 0, 1, 1, 0)"));
    CloseConnection();
  }

  void TearDown() override {
    // Some test bodies point this at a window on their own stack or one they delete, which is gone
    // by now, so it is cleared before the main window is torn down.
    gActiveForm = nullptr;
    frmMain::DestroyShared();
    frmMain::SetProcessEnder({});
    StartupJobs::SetJobs({});
    mduDate::SetClock({});
    // A global that outlives the test. Left on, it would carry over to a test that expects serial
    // devices to be off.
    gIsActivePort = false;
    DatabaseTest::TearDown();
  }

  // The port settings have to be written before frmMain::LoadShared, because the ports are opened
  // while the main window loads.
  static void Set(const QString& section, const QString& key, const QString& value) {
    platform::SaveSetting(platform::kAppName, section, key, value);
  }

  // Serial devices on, the first port's reader on COM1 = the pair's device.
  frmMain* MainWithReader(const PtyPair& reader) {
    // The port is found in two steps: PortNo/No = 1 selects the name COM1, and SerialPorts/COM1
    // gives the device path behind that name. Settings for the second port must be written before
    // this function is called.
    Set(QStringLiteral("IsActivePort"), QStringLiteral("Enable"), QStringLiteral("1"));
    Set(QStringLiteral("BarcodeReader"), QStringLiteral("Model"), QStringLiteral("1"));
    Set(QStringLiteral("PortNo"), QStringLiteral("No"), QStringLiteral("1"));
    Set(QStringLiteral("SerialPorts"), QStringLiteral("COM1"), reader.DevicePath());
    // The standard jobs must be in place before loading. When LoadShared returns, the ports have
    // already been tried, so callers can check PortOpen at once.
    StartupJobs::SetJobs(StartupJobs::StandardJobs());
    return frmMain::LoadShared();
  }

  // Drives the next modal window once it is shown.
  static void WhenModal(std::function<void(QWidget*)> drive) {
    // A modal window keeps its caller blocked, but its own event loop still fires timers. So this
    // must be called before the step that opens the window, and it returns at once.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // Both are captured by value, since this function has long returned when the timer fires.
    QObject::connect(poll, &QTimer::timeout, [poll, drive] {
      QWidget* modal = QApplication::activeModalWidget();
      // No modal window yet, or one not yet on screen: look again at the next tick.
      if (!modal || !modal->isVisible()) return;
      // Stopped before drive runs, because clicks and waits in drive can process events and the
      // tick would come in again. The timer is in the middle of its own signal here, so it is
      // deleted later rather than now.
      poll->stop();
      poll->deleteLater();
      drive(modal);
    });
    poll->start();
  }

  // Runs events until the condition holds (or 3 s passed).
  static bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 3000); }

  // Line numbers start at 1, so the loop includes Count() itself. The list keeps the order of the
  // lines.
  static QStringList Barcodes(const frmSale* w) {
    QStringList out;
    for (int n = 1; n <= w->Lines().Count(); ++n) out << w->Lines().Line(n).barcode;
    return out;
  }
};

TEST_F(DevicesTest, TheReaderDeliversEachLineAsReceivedToTheActiveSaleWindow) {
  PtyPair reader(folder->FilePath(QStringLiteral("ttyReader")));
  ASSERT_TRUE(reader.IsOpen());
  frmMain* mainWindow = MainWithReader(reader);
  ASSERT_TRUE(mainWindow->MSComm1()->PortOpen());
  auto* sale = new frmSale;
  // Becomes null if the window is deleted on the way, so the delete at the end is harmless in
  // either case.
  const QPointer<frmSale> guard(sale);
  sale->show();
  // The reader delivers to gActiveForm, not to the window Qt considers active; the fake windows in
  // a later test are never shown and still get their codes.
  gActiveForm = sale;

  ASSERT_TRUE(reader.Write("0012345\r\n"));
  ASSERT_TRUE(WaitFor([&] { return sale->Lines().Count() == 1; }));
  EXPECT_EQ(Barcodes(sale), QStringList{QStringLiteral("0012345")}) << "leading zeros stay";

  // Two codes in one read, and a long card number: each as received, in order.
  ASSERT_TRUE(reader.Write("ABC123\r\n6037991234567890123\r\n"));
  ASSERT_TRUE(WaitFor([&] { return sale->Lines().Count() == 3; }));
  EXPECT_EQ(Barcodes(sale), (QStringList{QStringLiteral("0012345"), QStringLiteral("ABC123"),
                                         QStringLiteral("6037991234567890123")}));

  // A line in two reads is joined.
  ASSERT_TRUE(reader.Write("00123"));
  // Lets the first half arrive on its own. Without the pause both writes could come in one read
  // and the joining would go untested; the count staying at 3 shows that the half was not taken as
  // a code.
  QTest::qWait(50);
  EXPECT_EQ(sale->Lines().Count(), 3);
  ASSERT_TRUE(reader.Write("45\r\n"));
  ASSERT_TRUE(WaitFor([&] { return sale->Lines().Line(1).qty == 2; }));
  EXPECT_EQ(sale->Lines().Count(), 3);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();

  // Noise on the port: lines with control characters or longer than any goods code are
  // dropped and logged, each once, and no window hears of them; a code after them is.
  ASSERT_TRUE(reader.Write("\x07\x1b[2J\r\n" + QByteArray(40, '7') + "\r\n\xff\xfe\r\nABC123\r\n"));
  ASSERT_TRUE(WaitFor([&] { return sale->Lines().Line(2).qty == 2; }));
  EXPECT_EQ(sale->Lines().Count(), 3);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();
  const QString log = folder->ErrorLog();
  // One entry each for the line with control characters, the forty sevens and the two bytes that
  // are not UTF-8.
  EXPECT_EQ(log.count(QStringLiteral("The barcode reader sent a line that is no code")), 3) << log.toStdString();
  // The control characters are logged as escapes, while the printable "[2J" after them stays as it
  // is.
  EXPECT_TRUE(log.contains(QStringLiteral("\\x07\\x1b[2J"))) << log.toStdString();

  // Pasted into the barcode box, a code holding a NUL is the code as shown.
  sale->txtBarcode->setFocus();
  sale->txtBarcode->clear();
  QGuiApplication::clipboard()->setText(QStringLiteral("ABC") + QChar(0) + QStringLiteral("123"));
  QTest::keySequence(sale->txtBarcode, QKeySequence::Paste);
  QTest::keyClick(sale->txtBarcode, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return sale->Lines().Line(2).qty == 3; }))
      << Barcodes(sale).join(u'|').replace(QChar(0), QStringLiteral("<NUL>")).toStdString();
  EXPECT_EQ(sale->Lines().Count(), 3);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();
  delete guard.data();
}

// A scan that arrives while a dialog of the sale window is open (the quantity prompt of
// a scanned good, the salesperson prompt of Add, the item-not-found notice) waits in the
// main window's port buffer until the dialog has closed and its entry is done; then each
// is taken once, in the order they came, without waiting for a further scan.
TEST_F(DevicesTest, ScansSentWhileADialogOfTheSaleWindowIsOpenComeAfterItInOrderOnce) {
  // AQIS 1 is what makes a scan of 4711 open the quantity prompt.
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, ISActive, AQIS) "
                                      "VALUES ('4711', 'Asked', 100, 90, 0, 1, 1, 1)"));
  // Gives the salesperson prompt someone to choose.
  gConnection->Execute(QStringLiteral("INSERT INTO Users (Name, UserName, Active) VALUES ('Sara', 'sara', 1)"));
  CloseConnection();
  struct Case {
    const char* what;
    const char* setting;  // a Kodrana section/key turned on, or null
    const char* scanned;  // the first code, sent by the reader; null: ABC123 typed and Add
    const char* during;   // sent while the first dialog is open
    const char* dialog;
    QStringList lines;    // "barcode qty"
  };
  // The expected lines follow from the answers given below: the quantity prompt is answered with
  // 2, hence "4711 2", while goods that don't ask come in with 1. The unknown code 99999 leaves no
  // line, so only the scan sent during its notice shows up.
  const Case cases[] = {
      {"the quantity prompt of a scanned good", nullptr, "4711\r\n", "0012345\r\n", "frmAskQty",
       {QStringLiteral("4711 2"), QStringLiteral("0012345 1")}},
      {"the quantity prompt, two scans meanwhile", nullptr, "4711\r\n", "0012345\r\nABC123\r\n", "frmAskQty",
       {QStringLiteral("4711 2"), QStringLiteral("0012345 1"), QStringLiteral("ABC123 1")}},
      {"the salesperson prompt of Add", "UseUserIDInSale/Enable", nullptr, "0012345\r\n", "frmUserSelect",
       {QStringLiteral("ABC123 1"), QStringLiteral("0012345 1")}},
      {"the item-not-found notice", nullptr, "99999\r\n", "0012345\r\n", "frmMsgModal",
       {QStringLiteral("0012345 1")}},
  };
  PtyPair reader(folder->FilePath(QStringLiteral("ttyReader")));
  ASSERT_TRUE(reader.IsOpen());
  frmMain* mainWindow = MainWithReader(reader);
  ASSERT_TRUE(mainWindow->MSComm1()->PortOpen());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // "UseUserIDInSale/Enable" is split into section and key. The whole section is deleted at the
    // end of the case, so the next one starts without it.
    QStringList setting = c.setting ? QString::fromLatin1(c.setting).split(u'/') : QStringList();
    if (c.setting) Set(setting[0], setting[1], QStringLiteral("1"));
    auto* sale = new frmSale;
    const QPointer<frmSale> guard(sale);
    sale->show();
    // Needed besides gActiveForm: the case that types its code relies on keyboard focus, which Qt
    // gives only within the active window.
    QApplication::setActiveWindow(sale);
    gActiveForm = sale;

    // Each dialog as the clerk answers it; the first only after the reader sent more.
    QStringList dialogs;
    // -1 means never sampled, so the check for 0 further down fails if no dialog came up at all.
    int linesMeanwhile = -1;
    // The handler waits and clicks, which runs events, so the timer can fire again while it is
    // still at work. Without this flag the same dialog would be noted and answered twice.
    bool busy = false;
    QTimer poll;
    poll.setInterval(10);
    // Captures by reference are fine here: poll is declared after everything it uses and is
    // destroyed before it at the end of the case.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (busy || !modal || !modal->isVisible()) return;
      busy = true;
      dialogs << modal->objectName();
      if (dialogs.size() == 1) {
        EXPECT_TRUE(reader.Write(c.during));
        // Runs events inside the dialog's time, long enough for the scan to reach the port. No
        // line at this point means it was held back, not that it had not arrived yet.
        QTest::qWait(200);
        linesMeanwhile = sale->Lines().Count();
      }
      if (modal->objectName() == QLatin1String("frmAskQty")) {
        auto* qty = modal->findChild<QLineEdit*>(QStringLiteral("txtQTY"));
        // The typed 2 must replace what the box holds, not be added to it.
        qty->selectAll();
        QTest::keyClicks(qty, QStringLiteral("2"));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
      } else if (modal->objectName() == QLatin1String("frmUserSelect")) {
        modal->findChild<platform::Grid*>(QStringLiteral("Grid1"))->SetRowCol(1, 1);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
      } else {
        // The item-not-found notice. It ignores Escape and Return, so it is closed the way its
        // close box would do it.
        modal->close();
      }
      busy = false;
    });
    poll.start();
    if (c.scanned) {
      ASSERT_TRUE(reader.Write(c.scanned));
    } else {
      sale->txtBarcode->setFocus();
      QTest::keyClicks(sale->txtBarcode, QStringLiteral("ABC123"));
      QTest::mouseClick(sale->cmdOk, Qt::LeftButton);
    }
    const auto lines = [&] {
      QStringList out;
      for (int n = 1; n <= sale->Lines().Count(); ++n)
        out << sale->Lines().Line(n).barcode + u' ' + QString::number(sale->Lines().Line(n).qty);
      return out;
    };
    // The right number of lines is not enough: the dialog must be gone too. A failed wait is
    // recorded without leaving the test, so the clean-up of the case can still run.
    EXPECT_TRUE(WaitFor([&] { return lines().size() == c.lines.size() && !QApplication::activeModalWidget(); }))
        << lines().join(u'|').toStdString();
    // The wait above ends as soon as the count fits. This extra time lets a scan that is wrongly
    // taken twice show itself.
    QTest::qWait(100);
    EXPECT_EQ(lines(), c.lines);
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_EQ(dialogs.first(), QLatin1String(c.dialog));
    EXPECT_EQ(linesMeanwhile, 0) << "taken while the dialog was open";
    // Nothing may be left in the port's buffer for a later scan to push through.
    EXPECT_EQ(mainWindow->MSComm1()->InBufferCount(), 0);
    // Stopped before the sale window is deleted, because the handler reads that window's lines.
    poll.stop();
    delete guard.data();
    if (c.setting) platform::DeleteSetting(platform::kAppName, setting[0]);
  }
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();
}

// A reader that sends no line end: what it sends beyond the longest code is dropped at
// once and logged once, up to the line end, and the next code is delivered as ever.
TEST_F(DevicesTest, ALineWithoutItsEndIsDroppedOnceItIsLongerThanAnyCode) {
  PtyPair reader(folder->FilePath(QStringLiteral("ttyReader")));
  ASSERT_TRUE(reader.IsOpen());
  frmMain* mainWindow = MainWithReader(reader);
  ASSERT_TRUE(mainWindow->MSComm1()->PortOpen());
  auto* sale = new frmSale;
  const QPointer<frmSale> guard(sale);
  sale->show();
  gActiveForm = sale;

  // The message for a line cut off before its end, different from the one for a complete line that
  // is no code. The checks below count both, so the same line can't be logged twice under two
  // texts.
  const QString dropped = QStringLiteral("The barcode reader sent a line longer than any code");
  // 16 times 4096 is 65536 characters without a line end.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(reader.Write(QByteArray(4096, '7')));
  // Waited for before any line end is sent, which shows that the drop doesn't depend on one.
  ASSERT_TRUE(WaitFor([&] { return folder->ErrorLog().contains(dropped); })) << folder->ErrorLog().toStdString();
  // The 777 is still the tail of the overlong line and goes with it. ABC123 is the first code
  // after a line end and so the only one expected in the sale window.
  ASSERT_TRUE(reader.Write("777\r\nABC123\r\n"));
  ASSERT_TRUE(WaitFor([&] { return sale->Lines().Count() == 1; }));
  EXPECT_EQ(Barcodes(sale), QStringList{QStringLiteral("ABC123")});
  const QString log = folder->ErrorLog();
  EXPECT_EQ(log.count(dropped), 1) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("The barcode reader sent a line that is no code")), 0) << log.toStdString();
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();
  delete guard.data();
}

TEST_F(DevicesTest, EachWindowGetsTheCodeInItsBoxAndItsHandlers) {
  struct Case {
    const char* window;
    const char* box;
    QStringList calls;
  };
  // The handlers differ by window name, and so does their order. 13 is the Enter key; the 007 in
  // each entry shows that the box was filled before the first handler ran.
  const QList<Case> cases = {
      {"frmGoodSearch", "txtSearch", {"SearchKeyPress(13)=007"}},
      {"frmBuy", "txtBarcode", {"KeyPress(13)=007", "Validate(0)=007"}},
      {"frmBuyInter", "txtBarcode", {"KeyPress(13)=007", "Validate(0)=007"}},
      {"frmWarehousing", "txtBarcode", {"KeyPress(13)=007", "Validate(0)=007"}},
      {"frmSaleInter", "txtBarcode", {"KeyPress(13)=007", "KeyDown(13)=007,0"}},
      {"frmSale", "txtBarcode", {"KeyDown(13)=007,0"}},
      {"frmGood", "txtBarcode", {"KeyPress(13)=007"}},
  };
  PtyPair reader;
  frmMain* mainWindow = MainWithReader(reader);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    FakeReaderWindow window(QString::fromLatin1(c.window), QString::fromLatin1(c.box));
    // Changed before anything is written, since the window of the previous case no longer exists.
    gActiveForm = &window;
    ASSERT_TRUE(reader.Write("007\r\n"));
    ASSERT_TRUE(WaitFor([&] { return window.calls.size() == c.calls.size(); }));
    EXPECT_EQ(window.calls, c.calls);
  }
  // A window without a barcode box: the error is reported, nothing else happens, and
  // the next scan goes on normally.
  QWidget plain;
  // A name without special treatment and no line edit inside, so looking for the box has to fail.
  plain.setObjectName(QStringLiteral("frmUsers"));
  gActiveForm = &plain;
  ASSERT_TRUE(reader.Write("008\r\n"));
  ASSERT_TRUE(WaitFor([&] { return boxes->Count() == 1; }));
  EXPECT_TRUE(boxes->Prompts().first().contains(QStringLiteral("txtBarcode")));
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("RoutineName : MSComm1_OnComm")));
  // The failed delivery must leave nothing behind: this window gets 009 alone, without any of 008.
  FakeReaderWindow good(QStringLiteral("frmGood"), QStringLiteral("txtBarcode"));
  gActiveForm = &good;
  ASSERT_TRUE(reader.Write("009\r\n"));
  ASSERT_TRUE(WaitFor([&] { return good.calls.size() == 1; }));
  EXPECT_EQ(good.calls, QStringList{QStringLiteral("KeyPress(13)=009")});
  (void)mainWindow;
}

TEST_F(DevicesTest, WithTheCallerIDOnBothPortsReceiveAndACallerOpensASaleWindow) {
  PtyPair reader(folder->FilePath(QStringLiteral("ttyReader")));
  PtyPair unit(folder->FilePath(QStringLiteral("ttyCaller")));
  Set(QStringLiteral("IsActiveCallerID"), QStringLiteral("Enable"), QStringLiteral("1"));
  Set(QStringLiteral("IsActiveCallerID"), QStringLiteral("Model"), QStringLiteral("TK102U"));
  Set(QStringLiteral("PortNo"), QStringLiteral("No2"), QStringLiteral("4"));
  Set(QStringLiteral("SerialPorts"), QStringLiteral("COM4"), unit.DevicePath());
  frmMain* mainWindow = MainWithReader(reader);
  ASSERT_TRUE(mainWindow->MSComm2()->PortOpen());
  // 57600 baud, no parity, 8 data bits and 1 stop bit, for the caller-ID model set above.
  EXPECT_EQ(mainWindow->MSComm2()->Settings(), QStringLiteral("57600,n,8,1"));
  EXPECT_TRUE(mainWindow->CallerIDTimer()->isActive());
  EXPECT_EQ(mainWindow->CallerIDTimer()->interval(), 1500);
  EXPECT_EQ(mainWindow->StatusPanel(9), QStringLiteral("شماره انداز  COM:4"));

  FakeReaderWindow sale(QStringLiteral("frmSale"), QStringLiteral("txtBarcode"));
  gActiveForm = &sale;
  ASSERT_TRUE(reader.Write("0012345\r\n"));
  ASSERT_TRUE(WaitFor([&] { return sale.calls.size() == 1; })) << "the reader still receives";

  // The sale windows among the main window's windows (the caller-ID list is one too).
  auto saleWindows = [&] {
    QList<QWidget*> sales;
    for (QMdiSubWindow* sub : mainWindow->MdiArea()->subWindowList())
      if (sub->widget()->objectName() == QLatin1String("frmSale")) sales << sub->widget();
    return sales;
  };
  auto subWindows = [&] { return saleWindows().size(); };
  // The checks below measure growth from here, so they don't depend on how many sale windows there
  // are already.
  const auto before = subWindows();
  ASSERT_TRUE(unit.Write("Off-hook CallerID:09121234567\r\n"));
  // The timer routine is called directly instead of waiting out its 1.5 seconds, so the bytes must
  // be in the buffer first.
  ASSERT_TRUE(WaitFor([&] { return mainWindow->MSComm2()->InBufferCount() > 0; }));
  mainWindow->tmCallerID_Timer();
  EXPECT_EQ(subWindows(), before) << "a line-state text opens nothing";

  // The country code becomes a leading zero: +989121234567 is expected as 09121234567. No customer
  // has this number yet, so the search box shows the number itself.
  ASSERT_TRUE(unit.Write("CallerID:+989121234567\r\n"));
  ASSERT_TRUE(WaitFor([&] { return mainWindow->MSComm2()->InBufferCount() > 0; }));
  mainWindow->tmCallerID_Timer();
  ASSERT_EQ(subWindows(), before + 1);
  QWidget* opened = saleWindows().last();
  EXPECT_NE(opened, WindowRegistry::Existing(QStringLiteral("frmSale"))) << "a further sale window";
  EXPECT_EQ(opened->findChild<QLineEdit*>(QStringLiteral("txtAccountSearch"))->text(), QStringLiteral("09121234567"));

  // The second caller gets one more window; the first stays.
  ASSERT_TRUE(unit.Write("CallerID:02188776655\r\n"));
  ASSERT_TRUE(WaitFor([&] { return mainWindow->MSComm2()->InBufferCount() > 0; }));
  mainWindow->tmCallerID_Timer();
  ASSERT_EQ(subWindows(), before + 2);
  EXPECT_EQ(saleWindows().last()->findChild<QLineEdit*>(QStringLiteral("txtAccountSearch"))->text(),
            QStringLiteral("88776655"));
  // Both calls went to the caller-ID window too, which is shown beside the sale windows.
  QWidget* callers = WindowRegistry::Existing(QStringLiteral("frmCallerID"));
  ASSERT_NE(callers, nullptr);
  EXPECT_FALSE(callers->isHidden());
  EXPECT_EQ(mainWindow->MdiArea()->activeSubWindow()->widget(), callers);
  ASSERT_TRUE(OpenConnection());
  // Two rows for two calls: the off-hook text was not logged as a call.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCallerID")).toInt(), 2);
  CloseConnection();

  // A NUL in the unit's line: the sale window's search box, the look-ups and the log
  // take the number as shown, on both backends, without an error box.
  ASSERT_TRUE(OpenConnection());
  // From here on 09121234567 belongs to a customer, so the sale window shows the code 31 instead
  // of the number.
  gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, Value5, Active) VALUES "
                                      "(701, 11, '31', 'Caller', '09121234567', 1)"));
  CloseConnection();
  // The length is given because a plain C string would end at the NUL: 9 for "CallerID:", 4
  // digits, the NUL, 7 digits and 2 for the line end make 23. The octal escape is written with
  // three digits so that it can't take in the 1 after it.
  ASSERT_TRUE(unit.Write(QByteArray("CallerID:0912\0001234567\r\n", 23)));
  ASSERT_TRUE(WaitFor([&] { return mainWindow->MSComm2()->InBufferCount() >= 23; }));
  mainWindow->tmCallerID_Timer();
  ASSERT_EQ(subWindows(), before + 3);
  EXPECT_EQ(saleWindows().last()->findChild<QLineEdit*>(QStringLiteral("txtAccountSearch"))->text(), QStringLiteral("31"))
      << "the caller found as the sale's customer, by code";
  ASSERT_TRUE(OpenConnection());
  // Newest row first, and Scalar gives the value from the first row, so this is the call just
  // made.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT PhoneNumber FROM tblCallerID ORDER BY ID DESC")).toString(),
            QStringLiteral("09121234567"));
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT TypesCounter FROM tblCallerID ORDER BY ID DESC")).toInt(), 701)
      << "the caller was found";
  CloseConnection();

  // Closed, the port is reported as not found in the status bar.
  mainWindow->ClosePort();
  // One ClosePort closes both ports. As this is all that either device received, nothing was sent
  // to the reader or the unit during the whole test.
  EXPECT_EQ(unit.ReadAll(), kFarewell);
  EXPECT_EQ(reader.ReadAll(), kFarewell);
  mainWindow->tmCallerID_Timer();
  EXPECT_EQ(mainWindow->StatusPanel(9), QStringLiteral("شماره انداز Not Found!"));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();
}

// What the unit sends inside a number that is no part of it (a control character, a
// byte that is no text, a noncharacter) is gone before the caller is looked up and logged: the sale
// window finds the customer by the number, the call is logged with it. Tabs and line
// ends still end the number.
TEST_F(DevicesTest, ControlCharactersAndBytesThatAreNoTextLeaveTheCallersNumber) {
  PtyPair unit(folder->FilePath(QStringLiteral("ttyCaller")));
  ASSERT_TRUE(unit.IsOpen());
  // Only the second port is set up here; the caller ID doesn't need a barcode reader.
  Set(QStringLiteral("IsActivePort"), QStringLiteral("Enable"), QStringLiteral("1"));
  Set(QStringLiteral("IsActiveCallerID"), QStringLiteral("Enable"), QStringLiteral("1"));
  Set(QStringLiteral("PortNo"), QStringLiteral("No2"), QStringLiteral("4"));
  Set(QStringLiteral("SerialPorts"), QStringLiteral("COM4"), unit.DevicePath());
  ASSERT_TRUE(OpenConnection());
  // One customer is found by the mobile number in Value5, the other by a Tehran number stored in
  // Value2 without its area code.
  gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, Value2, Value5, Active) VALUES "
                                      "(701, 11, '31', 'Mobile', NULL, '09121234567', 1), "
                                      "(702, 11, '32', 'Tehran', '88776655', NULL, 1)"));
  CloseConnection();
  StartupJobs::SetJobs(StartupJobs::StandardJobs());
  frmMain* mainWindow = frmMain::LoadShared();
  ASSERT_TRUE(mainWindow->MSComm2()->PortOpen());
  // Sub-windows are listed in the order they were created, so the last match is the newest. It is
  // null before the first call, which still differs from the window that call opens.
  auto lastSale = [&]() -> QWidget* {
    QWidget* last = nullptr;
    for (QMdiSubWindow* sub : mainWindow->MdiArea()->subWindowList())
      if (sub->widget()->objectName() == QLatin1String("frmSale")) last = sub->widget();
    return last;
  };

  // The literals are split after each escape because a hex escape takes in every hex digit that
  // follows: "\x01" joined to 1234567 would be read as one long escape. The NUL case gives its
  // length, 23, for the same reason as in the test above.
  const struct {
    const char* what;
    QByteArray line;
    const char* number;  // as logged
    const char* code;    // the customer the sale window found
    int counter;
  } cases[] = {
      {"a start-of-heading byte", QByteArray("CallerID:0912\x01" "1234567\r\n"), "09121234567", "31", 701},
      {"a byte that is no UTF-8", QByteArray("CallerID:0912\xff" "1234567\r\n"), "09121234567", "31", 701},
      {"a NUL", QByteArray("CallerID:0912\0" "1234567\r\n", 23), "09121234567", "31", 701},
      {"DEL after the country code", QByteArray("CallerID:+98\x7f" "9121234567\r\n"), "09121234567", "31", 701},
      {"an escape and an encoded lone surrogate", QByteArray("CallerID:\x1b" "0912\xed\xb0\x80" "1234567\r\n"),
       "09121234567", "31", 701},
      {"a control character, then a tab ending the number", QByteArray("CallerID:0912\x02" "1234567\tNAME\r\n"),
       "09121234567", "31", 701},
      {"a Tehran number with a control character", QByteArray("CallerID:021\x03" "88776655\r\n"), "88776655", "32", 702},
      // The noncharacters U+FFFE and U+FFFF, which the backends would keep apart.
      {"U+FFFE inside the number", QByteArray("CallerID:0912\xef\xbf\xbe" "1234567\r\n"), "09121234567", "31", 701},
      {"U+FFFF after the area code", QByteArray("CallerID:021\xef\xbf\xbf" "88776655\r\n"), "88776655", "32", 702},
      {"a number beginning with U+FFFE", QByteArray("CallerID:\xef\xbf\xbe" "09121234567\r\n"), "09121234567", "31",
       701},
      {"U+FFFF ending the number", QByteArray("CallerID:09121234567\xef\xbf\xbf\r\n"), "09121234567", "31", 701},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget* before = lastSale();
    ASSERT_TRUE(unit.Write(c.line));
    // Waits for the whole line, so the timer routine can't be run on half a number.
    ASSERT_TRUE(WaitFor([&] { return mainWindow->MSComm2()->InBufferCount() >= c.line.size(); }));
    mainWindow->tmCallerID_Timer();
    QWidget* sale = lastSale();
    ASSERT_NE(sale, before) << "a sale window for the call";
    EXPECT_EQ(sale->findChild<QLineEdit*>(QStringLiteral("txtAccountSearch"))->text(), QString::fromLatin1(c.code))
        << "the caller found as the sale's customer";
    ASSERT_TRUE(OpenConnection());
    const db::RecordsetPtr logged =
        gConnection->Execute(QStringLiteral("SELECT PhoneNumber, TypesCounter FROM tblCallerID ORDER BY ID DESC LIMIT 1"));
    ASSERT_FALSE(logged->Eof());
    EXPECT_EQ(logged->Text(QStringLiteral("PhoneNumber")), QString::fromLatin1(c.number));
    EXPECT_EQ(logged->Int(QStringLiteral("TypesCounter")), c.counter) << "the call logged with its caller";
    CloseConnection();
  }
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();
}

TEST_F(DevicesTest, StartUpOpensBothConfiguredPortsAndAsksTheShift) {
  PtyPair first(folder->FilePath(QStringLiteral("ttyFirst")));
  PtyPair second(folder->FilePath(QStringLiteral("ttySecond")));
  Set(QStringLiteral("IsActivePort"), QStringLiteral("Enable"), QStringLiteral("1"));
  // Numbers other than 1 and 2, so ports opened by a fixed number instead of the setting would
  // fail.
  Set(QStringLiteral("PortNo"), QStringLiteral("No"), QStringLiteral("3"));
  Set(QStringLiteral("PortNo"), QStringLiteral("No2"), QStringLiteral("7"));
  Set(QStringLiteral("SerialPorts"), QStringLiteral("COM3"), first.DevicePath());
  Set(QStringLiteral("SerialPorts"), QStringLiteral("COM7"), second.DevicePath());
  // The first port then serves the pole display instead of a reader, which is why 2400 baud and a
  // receive threshold of 0 are expected below.
  Set(QStringLiteral("IsActivePoolDisplay"), QStringLiteral("Line"), QStringLiteral("1"));
  Set(QStringLiteral("IsActiveShift"), QStringLiteral("Enable"), QStringLiteral("1"));
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO tblShift (Code, Name, LastActiveShift) VALUES "
                                      "(1, 'صبح', 1), (2, 'عصر', 0)"));
  CloseConnection();

  QString shownLast;
  QString dialogName;
  // Set up before LoadShared, which doesn't return until the shift dialog has been answered.
  WhenModal([&](QWidget* dialog) {
    dialogName = dialog->objectName();
    shownLast = dialog->findChild<QLabel*>(QStringLiteral("lblLastActiveShift"))->text();
    auto* list = dialog->findChild<QComboBox*>(QStringLiteral("cmbShift"));
    list->setCurrentIndex(list->findText(QStringLiteral("عصر")));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
  });
  StartupJobs::SetJobs(StartupJobs::StandardJobs());
  frmMain* mainWindow = frmMain::LoadShared();
  // Filled in while the main window was loading. If no dialog had come up it would still be empty.
  EXPECT_EQ(dialogName, QStringLiteral("frmShift"));
  EXPECT_EQ(shownLast, QStringLiteral("صبح"));
  EXPECT_TRUE(mainWindow->MSComm1()->PortOpen());
  EXPECT_TRUE(mainWindow->MSComm2()->PortOpen());
  EXPECT_EQ(mainWindow->MSComm1()->Settings(), QStringLiteral("2400,n,8,1")) << "the pole display's line";
  EXPECT_EQ(mainWindow->MSComm1()->RThreshold(), 0);
  EXPECT_EQ(mainWindow->StatusPanel(9), QStringLiteral("شماره انداز  COM:7"));
  EXPECT_EQ(gShiftCode, 2);
  EXPECT_EQ(gShiftName, QStringLiteral("عصر"));
  EXPECT_TRUE(gShiftChanged);
  ASSERT_TRUE(OpenConnection());
  // Both queries are needed: this one shows that the mark is on shift 2, the next that it was
  // taken off shift 1.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT Code FROM tblShift WHERE LastActiveShift = 1")).toInt(), 2);
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblShift WHERE LastActiveShift = 1")).toInt(), 1);
  CloseConnection();

  // The item-not-found notice closes both ports while it is shown.
  bool closedWhileShown = false;
  WhenModal([&](QWidget* notice) {
    closedWhileShown = !mainWindow->MSComm1()->PortOpen() && !mainWindow->MSComm2()->PortOpen();
    // Escape would normally dismiss a QDialog, and Return could press its default button. Neither
    // may close this one.
    QTest::keyClick(notice, Qt::Key_Escape);
    QTest::keyClick(notice, Qt::Key_Return);
    EXPECT_TRUE(notice->isVisible()) << "only the close box and Alt+F4 close it";
    notice->close();
  });
  auto* notice = qobject_cast<QDialog*>(WindowRegistry::Instance(QStringLiteral("frmMsgModal")));
  ASSERT_NE(notice, nullptr);
  notice->exec();
  EXPECT_TRUE(closedWhileShown);
  // Read after the ports have been closed and opened again, so a single farewell means that each
  // was closed once and that opening it wrote nothing.
  EXPECT_EQ(first.ReadAll(), kFarewell);
  EXPECT_EQ(second.ReadAll(), kFarewell);
  EXPECT_TRUE(mainWindow->MSComm1()->PortOpen()) << "reopened when it closed";
  EXPECT_TRUE(mainWindow->MSComm2()->PortOpen());
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();
}

TEST_F(DevicesTest, PortsStayAloneWhenSerialDevicesAreOffOrAPortIsMissing) {
  // Serial devices off: nothing is opened, the second port keeps its number 2.
  StartupJobs::SetJobs(StartupJobs::StandardJobs());
  // A port number alone must not open anything: IsActivePort is not set in this part.
  Set(QStringLiteral("PortNo"), QStringLiteral("No"), QStringLiteral("1"));
  frmMain* mainWindow = frmMain::LoadShared();
  EXPECT_FALSE(mainWindow->MSComm1()->PortOpen());
  EXPECT_EQ(mainWindow->StatusPanel(9), QStringLiteral("شماره انداز  COM:2"));
  // The shared window has to go, so that the next LoadShared builds a new one and runs the
  // start-up jobs with the new settings.
  frmMain::DestroyShared();

  // A first port whose device does not exist: reported under OpenPort, the second
  // stays closed.
  PtyPair second;
  Set(QStringLiteral("IsActivePort"), QStringLiteral("Enable"), QStringLiteral("1"));
  Set(QStringLiteral("SerialPorts"), QStringLiteral("COM1"), folder->FilePath(QStringLiteral("no-such-tty")));
  Set(QStringLiteral("PortNo"), QStringLiteral("No2"), QStringLiteral("2"));
  // This device does exist, so the second port staying closed comes from the failure of the first
  // and not from a fault of its own.
  Set(QStringLiteral("SerialPorts"), QStringLiteral("COM2"), second.DevicePath());
  mainWindow = frmMain::LoadShared();
  EXPECT_FALSE(mainWindow->MSComm1()->PortOpen());
  EXPECT_FALSE(mainWindow->MSComm2()->PortOpen());
  // One box for the whole start-up: the second port must not add a report of its own.
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Prompts().first().contains(QStringLiteral("8002")));
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("RoutineName : OpenPort")));
}

}  // namespace

#include "devices_dbtest.moc"
