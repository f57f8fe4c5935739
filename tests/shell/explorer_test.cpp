// The tool bar and the explorer bar: their buttons and items, and which of them act
// for which user.

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHelpEvent>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "shell/ExplorerBar.h"
#include "shell/Permissions.h"
#include "shell/frmMain.h"
#include "support/TestSupport.h"

namespace {

// Clicks the explorer items and tool bar buttons of a real main window and checks which command
// names reach a recording runner. Each test gets a fresh window from SetUp; SignIn then applies a
// permission list, and ClickItem or ClickButton returns what that one click ran. The list of names
// is shared through the fixture, so it is emptied before each click. An empty result means that
// the click ran nothing.
QString U(const char* text) { return QString::fromUtf8(text); }

class Bars : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before the window is built: a saved mnuDelRight of 1 takes the right-hand bar away
    // once permissions are applied, and the explorer items could then not be clicked.
    for (const char* section : {"mnuDelRight", "MnuDelUp", "mnuParaSetup"})
      platform::DeleteSetting(platform::kAppName, QString::fromLatin1(section));
    window = std::make_unique<frmMain>();
    // The runner notes the name it is given and returns true, so a test sees what a click asked
    // for.
    window->SetCommandRunner([this](frmMain*, const QString& name) {
      ran.append(name);
      return true;
    });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  void SignIn(const QString& permissions) {
    Permissions::ApplyPermissions(*window, permissions);
    QApplication::processEvents();
    // Emptied last, so that nothing run while the permissions were applied counts as a click.
    ran.clear();
  }

  // Clicks an explorer item as the user does; what it ran.
  QStringList ClickItem(int group, int item) {
    ran.clear();
    // Found by object name, the same way a rebuilt bar is searched. A missing button is reported
    // by EXPECT, as ASSERT cannot be used in a function that returns a value, and the null check
    // then skips the click.
    QToolButton* button = window->findChild<QToolButton*>(ExplorerBar::ItemName(group, item));
    EXPECT_NE(button, nullptr);
    if (button) QTest::mouseClick(button, Qt::LeftButton);
    return ran;
  }

  QStringList ClickButton(const char* name) {
    ran.clear();
    QWidget* button = window->TopBar()->findChild<QToolButton*>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr);
    if (button) QTest::mouseClick(button, Qt::LeftButton);
    return ran;
  }

  // Declared before the window, so it is destroyed after it: the window never outlives its
  // settings folder.
  testsupport::ProgramFolder folder;  // a settings folder of its own
  std::unique_ptr<frmMain> window;
  QStringList ran;
};

TEST_F(Bars, ExplorerGroupsAndItems) {
  const struct {
    const char* caption;
    int items;
  } groups[] = {
      {"کالا", 4},
      {"اشخاص", 2},
      {"انبار", 4},
      {"حسابداري", 9},
      {"سيستم", 4},
  };
  ExplorerBar* bar = window->Explorer();
  ASSERT_EQ(bar->objectName(), QStringLiteral("ExplorerBar1"));
  ASSERT_EQ(bar->GroupCount(), 5);
  for (int g = 0; g < 5; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(bar->GroupHeader(g)->text(), U(groups[g].caption));
    EXPECT_EQ(bar->ItemCount(g), groups[g].items);
  }
  EXPECT_EQ(bar->Item(0, 0)->toolTip(), QStringLiteral("F2"));
  EXPECT_EQ(bar->Item(0, 1)->toolTip(), QStringLiteral("Ctrl + F"));
  EXPECT_TRUE(bar->Item(0, 2)->toolTip().isEmpty());
  EXPECT_EQ(bar->Item(3, 8)->palette().color(QPalette::ButtonText), QColor(0x40, 0x40, 0x40));
  // Groups are numbered from 0 to 4, so 5 is the first number past the end and gives null.
  EXPECT_EQ(bar->Item(5, 0), nullptr);

  // Built again with another button colour: the same items, the new colour, no copies.
  window->SetButtonsColor(Qt::darkRed);
  // The bar itself is kept and refilled, so the pointer taken above stays in use.
  window->BuildExplorerBar();
  EXPECT_EQ(bar->GroupCount(), 5);
  // A search by name also finds old buttons that still wait for deletion, so a count of 1 shows
  // that they have already left the window.
  EXPECT_EQ(window->findChildren<QToolButton*>(ExplorerBar::ItemName(2, 3)).size(), 1);
  EXPECT_EQ(bar->Item(2, 3)->palette().color(QPalette::ButtonText), QColor(Qt::darkRed));
}

TEST_F(Bars, ExplorerItemsActOnlyWhileTheirMenuItemsCanBeChosen) {
  // Permissions are whole tokens, not digits: the group discount row is granted by "1" but not by
  // "12". Items 0, 2 and 3 of the last group are absent because they need no permission.
  const struct {
    int group, item;
    const char* caption;
    const char* runs;     // with a token that grants it
    const char* grants;   // a list granting the menu item
    const char* denies;   // a list that does not
  } items[] = {
      {0, 0, "ثبت کالا", "mnuGood", "1", "2"},
      {0, 1, "ليست کالا", "mnuGoodList", "1", "9"},
      {0, 2, "تخفيف گروهي", "mnuGroupDiscount", "1", "12"},
      {0, 3, "واحد کالا", "mnuUnit", "1", "6"},
      {1, 0, "منبع خريد", "mnuSource", "3", "2"},
      {1, 1, "مشتريان", "mnuCustomerList", "2", "3"},
      {2, 0, "خريد", "mnuBuy", "3", "2"},
      {2, 1, "فروش", "mnuSales", "2", "3"},
      {2, 2, "رسيد", "mnuWarehose(1)", "16", "17"},
      {2, 3, "حواله", "mnuWarehose(3)", "17", "16"},
      {3, 0, "دريافت وجه", "mnuSourcePayment2", "7", "2"},
      {3, 1, "پرداخت وجه", "mnuSourcePayment1", "7", "2"},
      {3, 2, "دريافت چک", "mnuChequeAndTravelRecept", "7", "2"},
      {3, 3, "پرداخت چک", "mnuChequeAndTravel", "7", "2"},
      {3, 4, "انتقالي بانک", "mnuBankBank", "7", "2"},
      {3, 5, "انتقالي صندوق", "mnuFundBank", "7", "2"},
      {3, 6, "انتقالي اسناد دريافتي", "mnuReceivablesDocBank", "7", "2"},
      {3, 7, "انتقالي اسناد پرداختي", "mnuPayableDocBank", "7", "2"},
      {3, 8, "ثبت هزينه", "mnuCostList", "7", "2"},
      {4, 1, "پشتيبان گيري", "mnuBackupRestore", "8", "3"},
  };
  for (const auto& row : items) {
    SCOPED_TRACE(row.caption);
    ASSERT_EQ(window->Explorer()->Item(row.group, row.item)->text(), U(row.caption));
    // All rows share one window, so each sign-in must replace the one before it: refused, then an
    // empty list, then granted. The refusal comes first, right after the previous row's grant, and
    // would fail if that grant lingered.
    SignIn(QString::fromLatin1(row.denies));
    EXPECT_EQ(ClickItem(row.group, row.item), QStringList());
    SignIn(QString());
    EXPECT_EQ(ClickItem(row.group, row.item), QStringList());
    SignIn(QString::fromLatin1(row.grants));
    EXPECT_EQ(ClickItem(row.group, row.item), QStringList{QString::fromLatin1(row.runs)});
  }
}

TEST_F(Bars, PrinterCalendarAndCalculatorWorkForEveryUser) {
  for (const char* permissions : {"", "30", "2", "8"}) {
    SCOPED_TRACE(permissions);
    SignIn(QString::fromLatin1(permissions));
    // These items run under their own object names, where the permission-bound ones run the name
    // of a menu item.
    for (int item : {0, 2, 3})
      EXPECT_EQ(ClickItem(4, item), QStringList{ExplorerBar::ItemName(4, item)});
    for (const char* button : {"btnPrinter", "cmd7", "cmd8"}) {
      EXPECT_TRUE(window->Button(QString::fromLatin1(button))->isEnabled()) << button;
      EXPECT_EQ(ClickButton(button), QStringList{QString::fromLatin1(button)});
    }
  }
}

TEST_F(Bars, ToolBarButtonsFollowTheirMenuItems) {
  // The two lists mirror each other: "2" allows cmd3 and refuses cmd2, "3" the reverse, so the
  // second sign-in must both enable and disable.
  SignIn(QStringLiteral("2"));  // a cashier: no purchases
  EXPECT_FALSE(window->Button(QStringLiteral("cmd2"))->isEnabled());
  EXPECT_EQ(ClickButton("cmd2"), QStringList());
  EXPECT_EQ(ClickButton("cmd3"), QStringList{QStringLiteral("cmd3")});
  SignIn(QStringLiteral("3"));
  EXPECT_EQ(ClickButton("cmd2"), QStringList{QStringLiteral("cmd2")});
  EXPECT_EQ(ClickButton("cmd3"), QStringList());
}

TEST_F(Bars, ToolBarFromRightToLeft) {
  const struct {
    const char* name;
    const char* caption;
    const char* toolTip;
  } buttons[] = {
      {"cmd1", "ثبت كالا", "ثبت كالا"},
      {"cmd4", "تعريف منابع خريد", "تعريف منابع خريد"},
      {"cmd2", "ثبت فاكتور خريد", "ثبت فاكتور خريد"},
      {"cmd5", "تعريف مشتريان", "تعريف مشتريان"},
      {"cmd3", "فاکتور فروش", nullptr},
      {"cmdCashDraw", "بازكردن کشوي پول", "بازكردن صندوق - F12"},
      {"btnPrinter", "تنظيم چاپگر", "تنظيم چاپگر"},
      {"cmd7", "راهنما", "راهنما"},
      {"cmd8", "خروج", "خروج"},
  };
  // Starts at the largest int so that the first button passes; each later one must then lie
  // strictly further left than the one before.
  int previousLeft = INT_MAX;
  for (const auto& row : buttons) {
    SCOPED_TRACE(row.name);
    QAction* action = window->Button(QString::fromLatin1(row.name));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), U(row.caption));
    QWidget* button = window->TopBar()->widgetForAction(action);
    // Measured in the window's coordinates, so that all the buttons share one origin.
    const int left = button->mapTo(window.get(), QPoint(0, 0)).x();
    EXPECT_LT(left, previousLeft);
    previousLeft = left;
    // A null entry cannot be checked through the action's toolTip(), which falls back to the
    // caption when none is set, so a help event is sent to the button instead.
    if (row.toolTip) {
      EXPECT_EQ(action->toolTip(), U(row.toolTip));
    } else {
      // No tooltip at all: the help event is swallowed rather than showing the caption.
      QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
      EXPECT_TRUE(QApplication::sendEvent(button, &help));
    }
  }
}

TEST_F(Bars, TheRightHandBarStandsRightAndCanBeRemoved) {
  QDockWidget* right = window->RightBar();
  EXPECT_EQ(right->objectName(), QStringLiteral("Picture1"));
  EXPECT_EQ(window->TopBar()->objectName(), QStringLiteral("Picture2"));
  EXPECT_GT(right->mapTo(window.get(), QPoint(0, 0)).x(), window->MdiArea()->mapTo(window.get(), QPoint(0, 0)).x());

  // Saved after the window was built, so it takes effect only when the next sign-in applies the
  // permissions.
  platform::SaveSetting(platform::kAppName, QStringLiteral("mnuDelRight"), QStringLiteral("Enable"), QStringLiteral("1"));
  SignIn(QStringLiteral("8"));
  EXPECT_FALSE(right->isVisible());
  EXPECT_FALSE(window->Explorer()->Item(2, 0)->isVisible());  // nothing to click
  // The menu commands remain.
  EXPECT_TRUE(window->MenuItem(QStringLiteral("mnuBuy"))->isEnabled());
}

}  // namespace
