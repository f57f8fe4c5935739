// Menu permissions at sign-in: the rights-bound items are greyed and each token of
// the user's list enables its items, on a real main window.

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "core/Rights.h"
#include "core/SharedState.h"
#include "platform/Settings.h"
#include "shell/Permissions.h"
#include "shell/frmMain.h"
#include "support/TestSupport.h"

namespace {

// Signs users in with semicolon-separated token lists on a real frmMain and checks which menu
// items, buttons and flags the rights leave enabled. Cases() holds the lists, stored settings and
// expected results; SignInStates stores a row's settings, builds a window, applies the list and
// compares both ways. The name lists below are added together to form the expected sets. The
// remaining tests cover the token tables, a second sign-in on one window, the answers of Rights
// and the suspension of the level items. Stored settings and gPermissionGroup2 outlive a window,
// so they are reset before each row.
QStringList Names(const char* names) { return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Both ends are included, and the default skip of -1 leaves nothing out of a range that starts at
// 0 or above. Members("mnuRepSale", 0, 9, 6) gives nine names, mnuRepSale(0) to mnuRepSale(9)
// without mnuRepSale(6).
QStringList Members(const char* array, int first, int last, int skip = -1) {
  QStringList names;
  for (int i = first; i <= last; ++i)
    if (i != skip) names.append(QStringLiteral("%1(%2)").arg(QString::fromLatin1(array)).arg(i));
  return names;
}

// What the common part enables of the rights-bound items for every user with a token.
const QStringList kCommon = Names("mnuPrint mnuChangeKeyboard mnuCalc mnuOpenCash mnuChangeYear mnuPrintBarcode");
// Kept apart from kCommon because a BuyListAccess of "0" takes it away from a user whose tokens do
// not bring it themselves.
const QStringList kBuyList = {QStringLiteral("mnuBuyList")};
// Kept apart because tokens "2;9" together lose these two unless PaymentPermission is "1", and
// that setting grants them even to a list such as "30".
const QStringList kPayments = Names("mnuPay mnuPayComplete");
// Needs kPayments defined above it: these constants are built at start-up in the order they stand
// in the file.
const QStringList kCashier = Names("mnuSales mnuFactorAccount mnuOrders mnuPreFactor mnuPreFactorList mnuRePrn "
                                   "mnuCustomerList") + kPayments;
// Nine numbered items, as index 6 is left out, and three named ones: twelve in all.
const QStringList kSalesReports =
    Members("mnuRepSale", 0, 9, 6) + Names("mnuRptCashByUser mnuRptCashPara mnuRptProfitByFactor");
// The seven items token 4 does not get. With 196 rights-bound items, 189 are expected enabled,
// mnuBuyList among them although that row sets BuyListAccess to "0".
const QStringList kNotMainUser = Names("mnuFactorPermission mnuSaleList mnuBranchesPermission mnuUser mnuNewYear "
                                       "mnuRepair") + QStringList{QStringLiteral("mnuWarehose(5)")};
// The sections SetUp deletes. A section written by a row of Cases() has to be covered here, or its
// value carries over into the rows after it.
const QStringList kDisplaySections = Names("mnuParaSetup MnuDelUp mnuDelRight PaymentPermission IsActiveCashDraw "
                                           "BuyListAccess");

// Rows give the value as text, "1" or "0", stored under the key Enable of the section.
void Set(const char* section, const char* value) {
  platform::SaveSetting(platform::kAppName, QString::fromLatin1(section), QStringLiteral("Enable"),
                        QString::fromLatin1(value));
}

// Sees rights-bound items and no others, in table order. A hidden action counts as disabled, so
// the level items must be shown first or a granted level looks greyed.
QStringList EnabledRightsBound(const frmMain& window) {
  QStringList enabled;
  for (const QString& item : Permissions::RightsBoundItems())
    if (window.MenuItem(item)->isEnabled()) enabled.append(item);
  return enabled;
}

// Makes lists comparable whatever their order. Because repeats are dropped, comparing the size
// before and after also reveals an item listed twice.
QStringList Sorted(QStringList names) {
  names.sort();
  names.removeDuplicates();
  return names;
}

// Qt reports a hidden action as disabled; its own enabled state shows once it is shown.
bool EnabledOnceShown(QAction* action) {
  // The visibility is put back at the end, so that a later check that the menu is still hidden
  // sees what the sign-in left.
  const bool visible = action->isVisible();
  action->setVisible(true);
  const bool enabled = action->isEnabled();
  action->setVisible(visible);
  return enabled;
}

// Asks for the menu's own enabled state, since a plain isEnabled would be false for a hidden menu
// whether or not it had been greyed.
bool GroupingMenuEnabled(frmMain& w) { return EnabledOnceShown(w.Menu(QStringLiteral("mnu10"))->menuAction()); }

// The goods levels as the level captions show them when fifteen levels are defined.
void ShowAllLevels(frmMain& w) {
  // Levels count from 1, and level 3 gets the caption "L Level:3".
  for (int level = 1; level <= 15; ++level) w.ShowLevelItem(level, QStringLiteral("L Level:%1").arg(level));
}

// Names that are in the first list and not in the second, sorted: {b, a} minus {b, c} gives {a}.
// An empty result means the second list covers the first.
QStringList Minus(const QStringList& names, const QStringList& removed) {
  QStringList kept;
  for (const QString& name : names)
    if (!removed.contains(name)) kept.append(name);
  return Sorted(kept);
}

// The result keeps the order cmd1 to cmd5 and is compared unsorted, so a row must name its buttons
// in that order.
QStringList EnabledButtons(const frmMain& window) {
  QStringList enabled;
  for (const char* name : {"cmd1", "cmd2", "cmd3", "cmd4", "cmd5"})
    if (window.Button(QString::fromLatin1(name))->isEnabled()) enabled.append(QString::fromLatin1(name));
  return enabled;
}

// Each test gets a fresh fixture and so a fresh settings folder, but the rows of SignInStates
// share one, which is why that test calls SetUp again for each row.
class MenuPermissions : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const QString& section : kDisplaySections) platform::DeleteSetting(platform::kAppName, section);
    MainModule::gPermissionGroup2 = false;
  }
  // The flag is a global that outlives the fixture; a cashier left signed in here would show up in
  // whichever test runs next.
  void TearDown() override { MainModule::gPermissionGroup2 = false; }

  testsupport::ProgramFolder folder;  // a settings folder of its own
  testsupport::BoxRecorder boxes;
};

TEST_F(MenuPermissions, TheTokenTablesHaveTheirSizesAndNameRealItems) {
  frmMain window;
  const QStringList& bound = Permissions::RightsBoundItems();
  EXPECT_EQ(bound.size(), 196);
  // The raw size and the size without repeats must both be 196; a repeated name would lower this
  // one.
  EXPECT_EQ(Sorted(bound).size(), 196) << "an item listed twice";
  EXPECT_EQ(Permissions::ReportItems().size(), 56);
  // Pins the number of items of each token, so that adding or dropping an item in a table has to
  // be matched here. Tokens with no items, such as 24 or -1, must give an empty list.
  const struct {
    qint16 token;
    int size;
  } sizes[] = {{0, 57}, {1, 27}, {2, 9}, {3, 3}, {4, 186}, {6, 29}, {7, 24}, {8, 193}, {9, 7}, {16, 2}, {20, 15},
               {24, 0}, {30, 0}, {32, 0}, {33, 1}, {34, 0}, {-1, 0}};
  for (const auto& row : sizes) {
    SCOPED_TRACE(row.token);
    EXPECT_EQ(Permissions::TokenItems(row.token).size(), row.size);
  }
  // Every name of every table is an item of the menu bar.
  QStringList all = bound + Permissions::CommonItems();
  // Runs over the whole range and so also reaches tokens the size table leaves out, such as 13 and
  // 14.
  for (qint16 token = 0; token <= 33; ++token) all += Permissions::TokenItems(token);
  for (const QString& name : all) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_NE(window.MenuItem(name), nullptr);
  }
}

// One sign-in and its expected outcome. The fields with defaults come last, so a row can stop
// after `buttons`.
struct Case {
  const char* title;
  const char* list;
  std::vector<std::pair<const char*, const char*>> settings;  // section, Enable value
  bool allBut;                 // expected: every rights-bound item but `items`, else exactly `items`
  QStringList items;
  QStringList buttons;         // of cmd1 to cmd5, those enabled
  bool cashier = false;        // gPermissionGroup2 afterwards
  // Checks special to a row, run after the common comparisons while the window still exists; empty
  // when the row has none.
  std::function<void(frmMain&)> more = {};
};

// The rows also fix how a list is read. "30" yields a token without items, yet the common items
// and mnuBuyList are enabled; "", blanks, "abc;;2x" and "70000" (beyond 32767) yield no token and
// enable nothing. Order matters where tokens disagree: with BuyListAccess "0", "8;2" loses
// mnuBuyList and "2;8" keeps it, while the cashier flag is set in both.
std::vector<Case> Cases() {
  return {
      {"administrator", "8", {}, true, {}, Names("cmd1 cmd2 cmd3 cmd4 cmd5"), false,
       [](frmMain& w) {
         // The goods grouping menu follows its display setting, not the rights.
         EXPECT_FALSE(w.Menu(QStringLiteral("mnu10"))->menuAction()->isVisible());
         EXPECT_FALSE(GroupingMenuEnabled(w));
         // The administrator is granted this item, yet the command is refused because the menu
         // that holds it is greyed. The next row differs by one setting and gets it.
         EXPECT_FALSE(Rights::IsCommandEnabled(QStringLiteral("mnuCodeStructure")));
         EXPECT_TRUE(Rights::IsCommandEnabled(QStringLiteral("mnuUser")));
       }},
      {"administrator with the grouping menu shown", "8", {{"mnuParaSetup", "1"}}, true, {},
       Names("cmd1 cmd2 cmd3 cmd4 cmd5"), false,
       [](frmMain& w) {
         EXPECT_TRUE(w.Menu(QStringLiteral("mnu10"))->menuAction()->isVisible());
         EXPECT_TRUE(GroupingMenuEnabled(w));
         EXPECT_TRUE(w.MenuItem(QStringLiteral("mnuParaSetup"))->isChecked());
         EXPECT_TRUE(Rights::IsCommandEnabled(QStringLiteral("mnuCodeStructure")));
       }},
      {"main user", "4", {{"BuyListAccess", "0"}}, true, kNotMainUser, Names("cmd1 cmd2 cmd3 cmd4 cmd5")},
      {"cashier", "2", {}, false, kCommon + kBuyList + kCashier, Names("cmd3 cmd5"), true},
      {"cashier and messages, no payment permission", "2;9", {}, false,
       kCommon + kBuyList + Names("mnuSales mnuFactorAccount mnuOrders mnuPreFactor mnuPreFactorList mnuRePrn "
                                  "mnuCustomerList mnuCustomerSelector mnuSMSSender mnuSMSSendBirthday mnuSMSSetting "
                                  "mnuSMSInbox mnuSendMail"),
       Names("cmd3 cmd5"), true},
      {"cashier and messages with payment permission", "2;9", {{"PaymentPermission", "1"}}, false,
       kCommon + kBuyList + kCashier + Names("mnuCustomerSelector mnuSMSSender mnuSMSSendBirthday mnuSMSSetting "
                                             "mnuSMSInbox mnuSendMail"),
       Names("cmd3 cmd5"), true},
      {"empty list", "", {{"IsActiveCashDraw", "1"}, {"mnuDelRight", "1"}}, false, {}, {}, false,
       [](frmMain& w) {
         // The common part never ran: the drawer button and the bars' visibility are as they were.
         EXPECT_FALSE(w.Button(QStringLiteral("cmdCashDraw"))->isEnabled());
         // isHidden reads the bar's own flag; isVisible would also be false merely because the
         // main window is not shown.
         EXPECT_FALSE(w.RightBar()->isHidden());
         EXPECT_FALSE(w.RightBar()->isEnabled());
         // The check mark follows the stored setting even though the bar itself was not removed.
         EXPECT_TRUE(w.MenuItem(QStringLiteral("mnuDelRight"))->isChecked());
         // Never disabled, whatever the list.
         for (const char* item : {"mnuExit", "mnuOverhead", "mnuRepCus(9)", "mnuDelRight", "MnuDelUp", "mnuHelp",
                                  "mnuSupportEmail", "mnu1", "mnu7", "mnuReportSale", "mnuReportWarehouse(0)"})
           EXPECT_TRUE(Rights::IsCommandEnabled(QString::fromLatin1(item))) << item;
         // The administrator row, also without the setting, finds this menu greyed; an empty list
         // leaves it enabled, though still hidden.
         EXPECT_TRUE(GroupingMenuEnabled(w));  // as designed
         EXPECT_FALSE(w.Menu(QStringLiteral("mnu10"))->menuAction()->isVisible());
       }},
      {"a list of blanks", "  ", {}, false, {}, {}},
      {"no group with items", "30", {}, false, kCommon + kBuyList, {}},
      {"unknown and unused tokens", "27;99;-1", {}, false, kCommon + kBuyList, {}},
      {"elements that are no numbers", "abc;;2x", {}, false, {}, {}},
      {"a number beyond 16 bits", "70000", {}, false, {}, {}},
      {"settings", "14", {}, false, kCommon + kBuyList + Names("mnuSetup"), {}},
      {"purchases", "3", {}, false, kCommon + kBuyList + Names("mnuSource mnuBuy mnuBuyReturn"), Names("cmd2 cmd4")},
      {"purchases twice", "3;3", {}, false, kCommon + kBuyList + Names("mnuSource mnuBuy mnuBuyReturn"),
       Names("cmd2 cmd4")},
      {"purchases without the purchase list", "3", {{"BuyListAccess", "0"}}, false,
       kCommon + Names("mnuSource mnuBuy mnuBuyReturn"), Names("cmd2 cmd4")},
      {"blanks around tokens", " 3 ; 16 ", {}, false,
       kCommon + kBuyList + Names("mnuSource mnuBuy mnuBuyReturn") + Members("mnuWarehose", 1, 2), Names("cmd2 cmd4")},
      {"sales reports", "13", {}, false, kCommon + kBuyList + kSalesReports, {}, false,
       [](frmMain& w) {
         // Not among the row's expected items, so it must lie outside the rights-bound table for
         // both this check and the exact comparison to hold.
         EXPECT_TRUE(w.MenuItem(QStringLiteral("mnuReportGoods"))->isEnabled());
         EXPECT_FALSE(w.MenuItem(QStringLiteral("mnuRepGood(0)"))->isEnabled());
       }},
      {"all reports", "0", {}, false, kCommon + kBuyList + Permissions::ReportItems() + Names("mnuRepPara"), {}},
      {"goods", "1", {}, false,
       kCommon + kBuyList + Names("mnuGood mnuUnit mnuGoodDefinition mnuGoodSelector mnuGoodUpdate "
                                  "mnuImportExportGood mnuGoodList mnuProductLabeling mnuPricingList mnuGroupDiscount "
                                  "mnuCodeStructure mnuRepPara") + Members("mnuPropertiesCode", 1, 15),
       Names("cmd1"), false,
       [](frmMain& w) {
         // Granted, but the goods grouping menu is hidden and greyed: not to be chosen.
         EXPECT_FALSE(w.Menu(QStringLiteral("mnu10"))->menuAction()->isVisible());
         EXPECT_FALSE(Rights::IsCommandEnabled(QStringLiteral("mnuCodeStructure")));
       }},
      {"the last token decides the purchase list and payments", "8;2", {{"BuyListAccess", "0"}}, true,
       Names("mnuBuyList"), Names("cmd1 cmd2 cmd3 cmd4 cmd5"), true},
      {"administrator last", "2;8", {{"BuyListAccess", "0"}}, true, {}, Names("cmd1 cmd2 cmd3 cmd4 cmd5"), true},
      {"payments by the setting", "30", {{"PaymentPermission", "1"}, {"IsActiveCashDraw", "1"}}, false,
       kCommon + kBuyList + kPayments, {}, false,
       [](frmMain& w) { EXPECT_TRUE(w.Button(QStringLiteral("cmdCashDraw"))->isEnabled()); }},
      {"right-hand bar removed", "8", {{"mnuDelRight", "1"}}, true, {}, Names("cmd1 cmd2 cmd3 cmd4 cmd5"), false,
       [](frmMain& w) {
         EXPECT_TRUE(w.MenuItem(QStringLiteral("mnuDelRight"))->isChecked());
         EXPECT_FALSE(w.MenuItem(QStringLiteral("MnuDelUp"))->isChecked());
         EXPECT_TRUE(w.RightBar()->isHidden());
         // A removed bar is disabled as well as hidden, so that the commands on it are refused
         // too.
         EXPECT_FALSE(w.RightBar()->isEnabled());
         EXPECT_FALSE(w.TopBar()->isHidden());
         // Without IsActiveCashDraw the button stays as the test set it before the sign-in: off.
         EXPECT_FALSE(w.Button(QStringLiteral("cmdCashDraw"))->isEnabled());
       }},
      {"top bar removed, the section spelt another way", "8", {{"mnuDelUp", "1"}}, true, {},
       Names("cmd1 cmd2 cmd3 cmd4 cmd5"), false,
       [](frmMain& w) {
         // The value was stored under mnuDelUp and takes effect on MnuDelUp, so the case of a
         // section name does not matter.
         EXPECT_TRUE(w.MenuItem(QStringLiteral("MnuDelUp"))->isChecked());
         EXPECT_TRUE(w.TopBar()->isHidden());
         EXPECT_FALSE(w.TopBar()->isEnabled());
         EXPECT_FALSE(Rights::IsCommandEnabled(QStringLiteral("cmd1")));  // on a bar nobody sees
       }},
  };
}

TEST_F(MenuPermissions, SignInStates) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.title);
    // gtest has called this once for the whole test; calling it for each row removes the settings
    // and the flag the row before left behind.
    SetUp();
    // Stored before the rights are applied, because the purchase list, payments, bars and drawer
    // button depend on them.
    for (const auto& [section, value] : c.settings) Set(section, value);
    frmMain window;
    // Starting from off, a drawer button found enabled afterwards shows that the sign-in enabled
    // it.
    window.Button(QStringLiteral("cmdCashDraw"))->setEnabled(false);  // as the load leaves it with the drawer off
    Permissions::ApplyPermissions(window, QString::fromLatin1(c.list));
    // Shown after the rights here and before them in the level window test, so both orders are
    // covered.
    ShowAllLevels(window);

    QStringList expected = c.items;
    if (c.allBut) {
      // Turns the exceptions into the full expected list: for the main user, 196 items less 7
      // leaves 189.
      expected.clear();
      for (const QString& item : Permissions::RightsBoundItems())
        if (!c.items.contains(item)) expected.append(item);
    }
    const QStringList enabled = EnabledRightsBound(window);
    // Two differences instead of one comparison, so that a failure prints just the wrong items and
    // in which direction they are wrong.
    EXPECT_EQ(Minus(expected, enabled), QStringList()) << "greyed but granted";
    EXPECT_EQ(Minus(enabled, expected), QStringList()) << "enabled but not granted";
    EXPECT_EQ(EnabledButtons(window), c.buttons);
    EXPECT_EQ(MainModule::gPermissionGroup2, c.cashier);
    // Rights never hide an item.
    EXPECT_TRUE(window.MenuItem(QStringLiteral("mnuSales"))->isVisible());
    // Calling an empty std::function throws, hence the test before the call.
    if (c.more) c.more(window);
  }
}

TEST_F(MenuPermissions, AChangeOfUserStartsFromScratch) {
  frmMain window;
  Permissions::ApplyPermissions(window, QStringLiteral("2;8"));
  EXPECT_TRUE(MainModule::gPermissionGroup2);

  MainModule::gPermissionGroup2 = false;  // the sign-in window clears it as it loads
  Permissions::ApplyPermissions(window, QStringLiteral("3"));
  // Ten items, 6 common, 1 purchase list and 3 purchases: everything else the first user had must
  // be greyed again.
  EXPECT_EQ(Sorted(EnabledRightsBound(window)), Sorted(kCommon + kBuyList + Names("mnuSource mnuBuy mnuBuyReturn")));
  EXPECT_FALSE(MainModule::gPermissionGroup2);
  EXPECT_FALSE(Rights::IsCommandEnabled(QStringLiteral("mnuUser")));
  EXPECT_TRUE(Rights::IsCommandEnabled(QStringLiteral("mnuBuy")));
  // Enabled for the first user, so the buttons are taken back as well as the menu items.
  EXPECT_FALSE(window.Button(QStringLiteral("cmd3"))->isEnabled());
}

TEST_F(MenuPermissions, RightsAnswerFromTheMainWindow) {
  // Held by pointer so that the window can be destroyed in the middle of the test.
  auto window = std::make_unique<frmMain>();
  Permissions::ApplyPermissions(*window, QStringLiteral("16"));
  // A blank before the index is ignored: this is the item mnuWarehose(1).
  EXPECT_TRUE(Rights::IsCommandEnabled(QStringLiteral("mnuWarehose (1)")));
  EXPECT_TRUE(Rights::IsCommandEnabled(QStringLiteral("mnuWarehose(2)")));
  EXPECT_FALSE(Rights::IsCommandEnabled(QStringLiteral("mnuWarehose(3)")));
  EXPECT_FALSE(Rights::IsCommandEnabled(QStringLiteral("mnuNoSuchItem")));
  EXPECT_FALSE(Rights::IsCommandEnabled(QStringLiteral("mnuBackup")));  // hidden: never to be chosen
  window.reset();
  // The same item was allowed above; with no main window the answer is no.
  EXPECT_FALSE(Rights::IsCommandEnabled(QStringLiteral("mnuWarehose(1)")));
}

TEST_F(MenuPermissions, TheLevelWindowGivesBackOnlyWhatRightsGave) {
  frmMain window;
  // Counts the enabled levels, 0 to 15. The levels must already be shown, as hidden ones would
  // count as disabled.
  const auto levelsEnabled = [&window] {
    int count = 0;
    for (int level = 1; level <= 15; ++level)
      count += window.MenuItem(QStringLiteral("mnuPropertiesCode(%1)").arg(level))->isEnabled() ? 1 : 0;
    return count;
  };
  ShowAllLevels(window);
  Permissions::ApplyPermissions(window, QStringLiteral("3"));  // no right to the levels
  EXPECT_EQ(levelsEnabled(), 0);
  window.SetLevelItemsSuspended(true);
  EXPECT_EQ(levelsEnabled(), 0);
  // Ending the suspension must not enable levels the rights had withheld.
  window.SetLevelItemsSuspended(false);
  EXPECT_EQ(levelsEnabled(), 0);

  Permissions::ApplyPermissions(window, QStringLiteral("1"));
  EXPECT_EQ(levelsEnabled(), 15);
  window.SetLevelItemsSuspended(true);
  EXPECT_EQ(levelsEnabled(), 0);
  // A sign-in while the level window is open grants, but the window still holds them.
  Permissions::ApplyPermissions(window, QStringLiteral("8"));
  EXPECT_EQ(levelsEnabled(), 0);
  // The grant made during the suspension was remembered and takes effect now: 0 before, 15 after.
  window.SetLevelItemsSuspended(false);
  EXPECT_EQ(levelsEnabled(), 15);
}

}  // namespace
