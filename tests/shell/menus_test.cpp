// The main window's menu bar: the fifteen menus, their items, shortcuts,
// separators, hidden items and toggles, and choosing items by their shortcuts.

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "core/Rights.h"
#include "shell/MainMenu.h"
#include "shell/Permissions.h"
#include "shell/frmMain.h"
#include "support/TestSupport.h"

namespace {

// Checks the main window's menu bar against tables of expected names, captions, shortcuts and
// entry order, then checks how permissions, level items and toggles change it. Each test gets a
// fresh window whose command runner only records the chosen item's name in a list, so choosing an
// item can be verified without opening anything. Helpers turn a menu into a list of names and a
// blank-separated string into the same form, which lets a whole menu be compared at once.
QString U(const char* text) { return QString::fromUtf8(text); }

// A menu's entries as the user sees them: item names, "-" for a separator line.
QStringList Layout(const QMenu* menu) {
  QStringList names;
  // QMenu::actions() also returns hidden actions, so mnuBackup is listed in mnu1 although it is
  // never visible. A submenu appears under its own name, as mnuReportBuy does in mnu7.
  for (const QAction* action : menu->actions())
    names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
  return names;
}

// Splits at every single blank and keeps empty parts, so a doubled blank would add an empty name.
// Literals continued on a second line therefore need exactly one blank at the join.
QStringList Split(const char* names) { return QString::fromLatin1(names).split(QLatin1Char(' ')); }

class MenuBar : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stands in for the real commands: it notes the name and reports true. Tests read ran to see
    // which items were chosen, in what order and how often.
    window.SetCommandRunner([this](frmMain*, const QString& name) {
      ran.append(name);
      return true;
    });
  }

  // Shows the window and makes it the active one, so shortcuts reach it.
  void Activate() {
    // A failed ASSERT leaves only this function, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Declared before window because members are built in order of declaration and destroyed in
  // reverse: the folder exists before the window is constructed and outlasts it.
  testsupport::ProgramFolder folder;  // a settings folder of its own
  frmMain window;
  QStringList ran;
};

TEST_F(MenuBar, FifteenTopMenusInOrder) {
  const struct {
    const char* name;
    const char* caption;
  } expected[] = {
      {"mnu1", "سيستم"},
      {"mnuDefinition", "تعاريف اوليه"},
      {"mnu2", "كالا"},
      {"mnuWarehouse", "انبارداري"},
      {"mnu4", "فاكتور خريد"},
      {"mnu5", "فاکتور فروش"},
      {"mnuCostMain", "هزينه ها"},
      {"mnu6", "مشتريان"},
      {"smnu12", "مرکز و شعب"},
      {"mnuNet", "دريافت و پرداخت"},
      {"mnuAccountingMain", "حسابداري"},
      {"mnu7", "گزارشات"},
      {"mnu8", "ابزار"},
      {"mnu10", "  گروه بندي کالا  "},
      {"mnu11", "راهنما"},
  };
  const QList<QAction*> tops = window.menuBar()->actions();
  // A fatal check, since the loop below indexes tops from 0 to 14.
  ASSERT_EQ(tops.size(), 15);
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(tops[i]->objectName(), QString::fromLatin1(expected[i].name));
    EXPECT_EQ(tops[i]->text(), U(expected[i].caption));
    ASSERT_NE(tops[i]->menu(), nullptr);
    // The action in the bar and the menu it opens carry the same name, so either can be used to
    // identify the menu.
    EXPECT_EQ(tops[i]->menu()->objectName(), QString::fromLatin1(expected[i].name));
    EXPECT_TRUE(tops[i]->isEnabled());
  }
  EXPECT_EQ(window.menuBar()->layoutDirection(), Qt::RightToLeft);
  // Right to left: the first menu stands rightmost.
  window.show();
  // Horizontal positions grow to the right, so the first menu must have the larger x. The window
  // is shown first so that the bar is laid out before its geometry is read.
  EXPECT_GT(window.menuBar()->actionGeometry(tops[0]).x(), window.menuBar()->actionGeometry(tops[1]).x());
}

TEST_F(MenuBar, ItemsCaptionsAndShortcuts) {
  const struct {
    const char* menu;
    const char* name;
    const char* caption;
    // An empty QKeySequence states that the item must have no shortcut, so one added by accident
    // fails the row as well.
    QKeySequence shortcut;
  } expected[] = {
      {"mnu1", "mnuChangeKeyboard", "تغيير كاربر از طريق صفحه كليد", QKeySequence(Qt::CTRL | Qt::Key_F9)},
      {"mnu1", "mnuPrintBarcode", "چاپ باركد", QKeySequence(Qt::CTRL | Qt::Key_B)},
      {"mnu2", "mnuGood", "ثبت كالا", QKeySequence(Qt::Key_F2)},
      {"mnu2", "mnuGoodList", "ليست كالاهاي موجود", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"mnu2", "mnuGroupDiscount", "تخفيف  گروهي كالا", QKeySequence()},
      {"mnu4", "mnuSource", "تعريف منابع خريد", QKeySequence(Qt::Key_F5)},
      {"mnu4", "mnuBuy", "ثبت فاكتور خريد", QKeySequence(Qt::Key_F3)},
      {"mnu4", "mnuBuyList", "ليست فاكتورهاي خريد", QKeySequence(Qt::Key_F8)},
      {"mnu5", "mnuSales", "فاکتور فروش", QKeySequence(Qt::Key_F4)},
      {"mnu5", "mnuSaleList", "ليست فاکتورهاي فروش", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4)},
      {"mnu5", "mnuDelFactor", "حذف فاكتور", QKeySequence(Qt::CTRL | Qt::Key_R)},
      {"mnu5", "mnuRePrn", "چاپ مجدد", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {"mnu5", "mnuPay", "پرداخت فاکتورهاي داراي مانده حساب", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"mnu6", "mnuCustomerList", "ليست مشتريان", QKeySequence(Qt::Key_F6)},
      {"mnu8", "mnuOpenCash", "بازكردن کشوي پول", QKeySequence(Qt::CTRL | Qt::Key_K)},
      {"mnu8", "mnuCalc", "ماشين حساب", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
      {"mnu1", "mnuPrint", "انتخاب چاپگر", QKeySequence()},
      {"smnu12", "mnuCenterSendReport", "گزارش ارسال ", QKeySequence()},
      {"mnuReportGoods", "mnuRepGood(2)", "گزارش کاردکس کلي کالا ", QKeySequence()},
      {"mnuReportSale", "mnuRptProfitByFactor", "گزارش سود به تفکيک فاکتــور", QKeySequence()},
      {"mnuWarehouse", "mnuWarehose(13)", "قطعه شمار", QKeySequence()},
      {"mnuReportWarehouse(0)", "mnuRptWarehouse(2)", "گزارش پک هاي ناقص", QKeySequence()},
      {"mnu1", "mnuExit", "خروج", QKeySequence()},
  };
  for (const auto& row : expected) {
    SCOPED_TRACE(row.name);
    QAction* item = window.MenuItem(QString::fromLatin1(row.name));
    ASSERT_NE(item, nullptr);
    // Captions are compared character by character: the double blank in mnuGroupDiscount and the
    // trailing blank in mnuCenterSendReport are part of the expected text.
    EXPECT_EQ(item->text(), U(row.caption));
    EXPECT_EQ(item->shortcut(), row.shortcut);
    ASSERT_NE(window.Menu(QString::fromLatin1(row.menu)), nullptr);
    // Proves only that the item belongs to this menu; its position is the concern of the layout
    // test that follows.
    EXPECT_TRUE(window.Menu(QString::fromLatin1(row.menu))->actions().contains(item));
  }
}

TEST_F(MenuBar, ItemsSeparatorsAndSubMenusInOrder) {
  const struct {
    const char* menu;
    const char* layout;
  } expected[] = {
      {"mnu1", "mnuPrint - mnuBackup mnuChangeKeyboard - mnuPrintBarcode mnuProductLabeling - mnuExit"},
      {"mnu4", "mnuSource - mnuBuy mnuBuyReturn mnuBuyList - mnuFactorPermission"},
      {"mnu5", "mnuSales mnuSaleList mnuFactorAccount - mnuOrders mnuPreFactor mnuPreFactorList - mnuDelFactor "
               "mnuDelFactorGroup - mnuRePrn - mnuPay mnuPayComplete"},
      {"mnuCostMain", "mnuCost mnuCostList"},
      {"mnu7", "mnuReportBuy - mnuReportSale - mnuReportGoods - mnuReportAccount - mnuReportChart - mnuReportCost - "
               "mnuReportAccounting - mnuReportCard - mnuReportWarehouse(0)"},
      {"mnuReportSale", "mnuRepSale(0) mnuRepSale(1) mnuRepSale(2) mnuRepSale(3) mnuRepSale(4) mnuRepSale(5) "
                        "mnuRepSale(7) mnuRepSale(8) mnuRepSale(9) mnuRptCashByUser mnuRptCashPara mnuRptProfitByFactor"},
      {"mnuReportWarehouse(0)", "mnuRptWarehouse(0) mnuRptWarehouse(1) mnuRptWarehouse(2)"},
      {"mnu8", "mnuUser - mnuOpenCash mnuDelRight MnuDelUp - mnuParaSetup - mnuSetup - mnuCalc - mnuChangeYear "
               "mnuNewYear mnuBackupRestore mnuRepair"},
      {"mnu11", "mnuHelp mnuOnlineUpdate mnuSupportEmail"},
  };
  for (const auto& row : expected) {
    SCOPED_TRACE(row.menu);
    const QMenu* menu = window.Menu(QString::fromLatin1(row.menu));
    ASSERT_NE(menu, nullptr);
    // Comparing whole lists catches a missing, extra or misplaced entry. For mnu1 the string gives
    // six items and three separators, nine entries in all.
    EXPECT_EQ(Layout(menu), Split(row.layout));
  }

  // Entries per menu, separators included: a row lost or doubled anywhere shows here.
  const struct {
    const char* menu;
    int entries;
  } sizes[] = {
      {"mnuDefinition", 22}, {"mnu2", 14}, {"mnuWarehouse", 29}, {"mnu6", 8}, {"smnu12", 14},
      {"mnuNet", 9}, {"mnuAccountingMain", 10}, {"mnuReportBuy", 4}, {"mnuReportGoods", 10},
      {"mnuReportAccount", 10}, {"mnuReportChart", 3}, {"mnuReportCost", 2}, {"mnuReportAccounting", 9},
      {"mnuReportCard", 5}, {"mnu10", 19},
  };
  for (const auto& row : sizes) {
    SCOPED_TRACE(row.menu);
    ASSERT_NE(window.Menu(QString::fromLatin1(row.menu)), nullptr);
    EXPECT_EQ(window.Menu(QString::fromLatin1(row.menu))->actions().size(), row.entries);
  }
  // The indexes of this item array have a gap: the layout above goes from mnuRepSale(5) to
  // mnuRepSale(7), and asking for the missing one yields nullptr.
  EXPECT_EQ(window.MenuItem(QStringLiteral("mnuRepSale(6)")), nullptr);
}

TEST_F(MenuBar, HiddenItemsNeverAppearWhateverTheRights) {
  QStringList hidden = Split("mnuBackup mnuAssignPaymentFactor mnuBalanceAssignPaymenetFactor mnuBalanceAcc "
                             "mnuRptBalanceAcc");
  // Adds the fifteen level items to the five names above, so twenty items are checked under each
  // permission string.
  for (int level = 1; level <= 15; ++level) hidden.append(QStringLiteral("mnuPropertiesCode(%1)").arg(level));

  // No rights, a single right and a long list of rights are applied in turn to the same window, so
  // widening the rights must not reveal a hidden item either.
  for (const char* permissions : {"", "8", "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;33"}) {
    SCOPED_TRACE(permissions);
    Permissions::ApplyPermissions(window, QString::fromLatin1(permissions));
    for (const QString& name : hidden) {
      SCOPED_TRACE(name.toStdString());
      ASSERT_NE(window.MenuItem(name), nullptr);
      // Hidden items still exist and can be looked up by name; only their visibility is off.
      EXPECT_FALSE(window.MenuItem(name)->isVisible());
      // Not to be chosen by any other path either.
      EXPECT_FALSE(Rights::IsCommandEnabled(name));
    }
  }
  // The designed captions of the level items are those the level names replace.
  EXPECT_EQ(window.MenuItem(QStringLiteral("mnuPropertiesCode(1)"))->text(), QStringLiteral("501"));
  // Designed captions are 500 plus the level, so level 15 reads 515. The two ends of the range are
  // checked.
  EXPECT_EQ(window.MenuItem(QStringLiteral("mnuPropertiesCode(15)"))->text(), QStringLiteral("515"));
}

TEST_F(MenuBar, LevelItemsShownAndCaptionedWithoutTouchingRights) {
  // Rights go first, so that the enabled check in the loop shows whether ShowLevelItem switched
  // anything on afterwards.
  Permissions::ApplyPermissions(window, QString());  // nothing granted: the level items are greyed
  window.ShowLevelItem(3, U("رنگ Level:3"));
  window.ShowLevelItem(12, U("سايز Level:12"));
  window.ShowLevelItem(16, QStringLiteral("none"));  // no such item: nothing happens
  for (int level = 1; level <= 15; ++level) {
    SCOPED_TRACE(level);
    QAction* item = window.MenuItem(QStringLiteral("mnuPropertiesCode(%1)").arg(level));
    // Only the two levels shown above may be visible; the call for 16 must not have disturbed the
    // other thirteen.
    EXPECT_EQ(item->isVisible(), level == 3 || level == 12);
    EXPECT_FALSE(item->isEnabled());
  }
  EXPECT_EQ(window.MenuItem(QStringLiteral("mnuPropertiesCode(3)"))->text(), U("رنگ Level:3"));
  // Takes no level: a single call has to hide what the separate ShowLevelItem calls revealed.
  window.HideLevelItems();
  EXPECT_FALSE(window.MenuItem(QStringLiteral("mnuPropertiesCode(3)"))->isVisible());
}

TEST_F(MenuBar, OnlyTheThreeDisplayTogglesCarryACheckMark) {
  // The comparison is case-sensitive, so the capital M of MnuDelUp must stay as it is in the menu
  // table.
  const QStringList toggles = Split("mnuDelRight MnuDelUp mnuParaSetup");
  for (const MainMenu::Entry& entry : MainMenu::Entries()) {
    // An entry may have a null name, which leaves nothing to look up in the window.
    if (!entry.name) continue;
    const QString name = QString::fromLatin1(entry.name);
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(window.MenuItem(name)->isCheckable(), toggles.contains(name));
  }
}

TEST_F(MenuBar, NamesWithBlanksFindTheArrayMember) {
  // Both spellings must lead to the same QAction object, not merely to equal ones.
  EXPECT_EQ(window.MenuItem(QStringLiteral("mnuWarehose (13)")), window.MenuItem(QStringLiteral("mnuWarehose(13)")));
  // Blanks go at both ends, before the bracket and inside it, while a name without blanks comes
  // back unchanged.
  EXPECT_EQ(MainMenu::NormalisedItemName(QStringLiteral(" mnuRepSale ( 7 ) ")), QStringLiteral("mnuRepSale(7)"));
  EXPECT_EQ(MainMenu::NormalisedItemName(QStringLiteral("mnuSales")), QStringLiteral("mnuSales"));
}

TEST_F(MenuBar, ShortcutsRunEnabledItemsOnly) {
  ASSERT_NO_FATAL_FAILURE(Activate());
  const struct {
    // Holds key and modifiers in one value; keyClick wants them separately, so the loop takes the
    // two apart again.
    QKeyCombination keys;
    const char* item;
  } shortcuts[] = {
      {Qt::Key_F2, "mnuGood"},
      {Qt::CTRL | Qt::Key_F, "mnuGoodList"},
      {Qt::Key_F4, "mnuSales"},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_F4, "mnuSaleList"},
      {Qt::CTRL | Qt::Key_Insert, "mnuCalc"},
      {Qt::CTRL | Qt::Key_F9, "mnuChangeKeyboard"},
      {Qt::CTRL | Qt::Key_R, "mnuDelFactor"},
      {Qt::Key_F8, "mnuBuyList"},
  };
  for (const auto& row : shortcuts) {
    SCOPED_TRACE(row.item);
    // Emptied for each row so that ran must hold exactly one name: a shortcut that fires twice, or
    // sets off a second item, fails the comparison.
    ran.clear();
    QTest::keyClick(&window, row.keys.key(), row.keys.keyboardModifiers());
    EXPECT_EQ(ran, QStringList{QString::fromLatin1(row.item)});
  }

  // A cashier: F4 still sells, the purchase and deletion keys do nothing.
  Permissions::ApplyPermissions(window, QStringLiteral("2"));
  ran.clear();
  QTest::keyClick(&window, Qt::Key_F4);
  QTest::keyClick(&window, Qt::Key_F3);
  QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_F2);
  EXPECT_EQ(ran, QStringList{QStringLiteral("mnuSales")});
}

TEST_F(MenuBar, ChoosingAToggleLeavesItsCheckMarkToTheCommand) {
  QAction* toggle = window.MenuItem(QStringLiteral("mnuDelRight"));
  // Fixes the starting state. setChecked does not emit triggered, so ran stays empty until the
  // item is really chosen.
  toggle->setChecked(false);
  toggle->trigger();
  EXPECT_EQ(ran, QStringList{QStringLiteral("mnuDelRight")});
  // Qt flips a checkable action before it emits triggered, so the mark goes from off to on and
  // must be put back. The recording runner never touches it, so ending unchecked shows that
  // choosing the item alone does not change the mark.
  EXPECT_FALSE(toggle->isChecked());
}

}  // namespace
