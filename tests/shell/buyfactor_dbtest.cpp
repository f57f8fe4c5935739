// The purchase-gift rule of a customer's group, with the shop-wide rule behind it.

#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "shell/frmMain.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Seeds one shop-wide rule, four groups and six parties, then asks the main window for one party's
// rule at a time and reads the answer from two globals. A group with values wins even when its
// rebate is 0; otherwise the shop's row of type 1009 answers. A value that cannot be converted
// leaves both globals alone.
class BuyFactorTest : public testsupport::DatabaseTest {};

TEST_F(BuyFactorTest, TheGroupRuleOrTheShopRule) {
  ASSERT_TRUE(OpenConnection());
  // Clears other rows of this type, so the one inserted next is the only shop rule.
  gConnection->Execute(QStringLiteral("DELETE FROM Types WHERE TypeNo = 1009"));
  gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Value1, Value2) VALUES (900, 1009, '100000', '5000')"));
  gConnection->Execute(QStringLiteral("INSERT INTO tblCustomerGroup (Code, Name, BuyFactor, AmountRebate) VALUES "
                                      "(1, 'Gold', 200000, 15000), (2, 'Steps', 50000, 0), (3, 'Empty', NULL, NULL), "
                                      "(4, 'Huge', 3000000000, 1)"));
  gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, CstGrpCode) VALUES "
                                      "(11, 11, 1, 'a', 1), (12, 11, 2, 'b', 2), (13, 11, 3, 'c', NULL), "
                                      "(14, 11, 4, 'd', 3), (15, 11, 5, 'e', 9), (16, 11, 6, 'f', 4)"));
  CloseConnection();
  frmMain mainWindow;
  const struct {
    const char* what;
    int counter;
    qint32 buyFactor;
    qint32 amountRebate;
  } cases[] = {
      {"the group's own rule", 11, 200000, 15000},
      {"a step without a gift is still the group's", 12, 50000, 0},
      {"no group: the shop's rule", 13, 100000, 5000},
      {"a group without values: the shop's rule", 14, 100000, 5000},
      {"a group that does not exist: the shop's rule", 15, 100000, 5000},
      {"a party that does not exist: the shop's rule", 999, 100000, 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No case expects -1, so a call that sets nothing cannot pass on the values of the case
    // before.
    gBuyFactor = -1;
    gAmountRebate = -1;
    mainWindow.SetBuyFactorByCounter(c.counter);
    EXPECT_EQ(gBuyFactor, c.buyFactor);
    EXPECT_EQ(gAmountRebate, c.amountRebate);
  }
  // Falling back to the shop's rule is normal and shows no message.
  EXPECT_EQ(boxes->Count(), 0);

  // A value beyond 32 bits is a conversion failure: reported, the values as they were.
  gBuyFactor = 7;
  gAmountRebate = 8;
  // Party 16 is in group 4, whose 3000000000 exceeds 2147483647. Its rebate of 1 would fit, yet 8
  // stays too: the pair changes together or not at all.
  mainWindow.SetBuyFactorByCounter(16);
  EXPECT_EQ(gBuyFactor, 7);
  EXPECT_EQ(gAmountRebate, 8);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("RoutineName : SetBuyFactorByCounter")));
}

}  // namespace
