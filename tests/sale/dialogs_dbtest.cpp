// The sale window's dialogs left with Escape as a cashier leaves them: the key is
// pressed in the dialog, which closes, and released in the sale window the focus
// comes back to. The invoice on screen stays and the barcode box has the focus.

#include <QApplication>
#include <QTimer>
#include <QTest>
#include <functional>

#include "core/Rights.h"
#include "goods/RegisterWindows.h"
#include "parties/RegisterWindows.h"
#include "sale/SaleWindowFixture.h"
#include "salemaint/RegisterWindows.h"
#include "support/Keys.h"
#include "support/Modal.h"
#include "support/XServer.h"

namespace {

class DialogsTest : public saletest::SaleWindowTest {
 protected:
  void SetUp() override {
    SaleWindowTest::SetUp();
    salemaint::RegisterWindows();
    parties::RegisterWindows();
    goods::RegisterWindows();
    Rights::SetEnabledLookup([](const QString& item) -> std::optional<bool> {
      if (item == QLatin1String("mnuDelFactor")) return true;
      return std::nullopt;
    });
  }
  void TearDown() override {
    Rights::SetEnabledLookup({});
    SaleWindowTest::TearDown();
  }
};

struct DialogRow {
  const char* what;
  const char* dialog;
  std::function<void()> prepare;      // settings once the invoice has its lines
  std::function<void(frmSale*)> open;  // what the cashier does to open the dialog
};

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
  EXPECT_TRUE(testsupport::PressKey(key, modifiers));
}

TEST_F(DialogsTest, EscapeInEachDialogClosesOnlyTheDialog) {
  const auto none = [] {};
  const auto ask = [](const char* section, const char* key) {
    return [section, key] { Set(section, key, QStringLiteral("1")); };
  };
  const auto scan = [](frmSale* w) { Scan(w, QStringLiteral("200")); };
  const DialogRow rows[] = {
      {"reprint, Ctrl+P", "frmRePrint", none, [](frmSale*) { Key(Qt::Key_P); }},
      {"invoice deletion, Ctrl+R", "frmDeleteFactor", none, [](frmSale*) { Key(Qt::Key_R); }},
      {"party search, Ctrl+S", "frmCompanySearch", none, [](frmSale*) { Key(Qt::Key_S); }},
      {"goods search, Ctrl+L", "frmGoodSearch", none, [](frmSale*) { Key(Qt::Key_L); }},
      {"line quantity, Ctrl+Q", "frmChangeQty", none, [](frmSale*) { Key(Qt::Key_Q); }},
      {"settlement", "frmSalePayment", none, [](frmSale* w) { QTest::mouseClick(w->btnPaymentType, Qt::LeftButton); }},
      {"quantity of a scanned good", "frmAskQty", ask("AskQty", "Type"), scan},
      {"salesperson of a scanned good", "frmUserSelect", ask("UseUserIDInSale", "Enable"), scan},
  };
  for (const DialogRow& row : rows) {
    SCOPED_TRACE(row.what);
    frmSale* w = Open();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    Scan(w, QStringLiteral("100"));
    Scan(w, QStringLiteral("200"));
    ASSERT_EQ(w->Lines().Count(), 2);
    row.prepare();
    w->txtBarcode->setFocus(Qt::OtherFocusReason);

    const testsupport::ModalRun run = testsupport::WhenShown(
        QString::fromLatin1(row.dialog),
        [](QWidget* dialog) {
          QWidget* focus = QApplication::focusWidget();
          QTest::keyPress(focus && dialog->isAncestorOf(focus) ? focus : dialog, Qt::Key_Escape);
        },
        [&] { row.open(w); });
    EXPECT_TRUE(run.shown);
    EXPECT_TRUE(run.closedByStep) << "Escape closes the dialog";
    // The key comes up where the focus is now.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w->focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyRelease(focus, Qt::Key_Escape);
    QApplication::processEvents();

    EXPECT_EQ(w->Lines().Count(), 2) << "the invoice stays";
    EXPECT_EQ(w->focusWidget(), w->txtBarcode) << (w->focusWidget() ? w->focusWidget()->objectName().toStdString() : "");
    // The dialog's cancel is done: Escape pressed in the window itself clears it.
    QTest::keyClick(w->txtBarcode, Qt::Key_Escape);
    EXPECT_TRUE(w->Lines().IsEmpty());

    Set("AskQty", "Type", QStringLiteral("0"));
    Set("UseUserIDInSale", "Enable", QStringLiteral("0"));
    windows.removeAll(w);
    delete w;
  }
}

// Run by the test below on the xcb platform under a window manager: the keys come
// through the X server, the dialogs are real windows the manager activates.
TEST_F(DialogsTest, UnderAWindowManagerChild) {
  if (qEnvironmentVariable("DOVRIN_WM_CHILD") != QLatin1String("1")) GTEST_SKIP() << "run by EscapeUnderAWindowManager";
  const auto xdotool = [](std::initializer_list<const char*> arguments) {
    QStringList list;
    for (const char* a : arguments) list << QString::fromLatin1(a);
    EXPECT_TRUE(testsupport::XServer::XDoTool(list));
  };
  frmSale* w = Open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w, 5000));
  w->txtBarcode->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->txtBarcode; }));
  for (const char* code : {"100", "200"}) {
    xdotool({"type", code});
    xdotool({"key", "Return"});
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->Lines().Count() == 2; })) << w->Lines().Count();
  MainModule::gShellParams.clear();
  xdotool({"key", "F7"});
  EXPECT_TRUE(QTest::qWaitFor([] { return MainModule::gShellParams.startsWith(QLatin1String("mnuPosMellat,")); }))
      << MainModule::gShellParams.toStdString();
  for (const char* key : {"p", "s"}) {
    SCOPED_TRACE(key);
    bool shown = false;
    auto* poll = new QTimer(w);
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || !dialog->isActiveWindow()) return;
      poll->stop();
      shown = true;
      xdotool({"key", "Escape"});
    });
    poll->start(20);
    // Ctrl held while the letter goes down and up, as a cashier presses it.
    xdotool({"keydown", "Control_L"});
    xdotool({"key", key});
    xdotool({"keyup", "Control_L"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown && QApplication::activeModalWidget() == nullptr; }));
    delete poll;
    QTest::qWait(200);
    EXPECT_EQ(w->Lines().Count(), 2) << "the invoice stays";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->txtBarcode; }));
  }
  xdotool({"key", "Escape"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->Lines().IsEmpty(); })) << "Escape in the window clears it";
}

TEST_F(DialogsTest, EscapeUnderAWindowManager) {
  if (const QString missing = testsupport::XServer::Missing(true); !missing.isEmpty())
    GTEST_SKIP() << "not installed: " << missing.toStdString();
  testsupport::XServer x(QStringLiteral("1280x800x24"), true);
  ASSERT_TRUE(x.Up());
  const testsupport::ChildRun run = testsupport::RunChildTest(x, QStringLiteral("DialogsTest.UnderAWindowManagerChild"));
  EXPECT_TRUE(run.passed) << run.output.toStdString();
}

}  // namespace
