// The purchase window's kind and number box as the user meets them on activation.

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/WindowRegistry.h"
#include "purchase/RegisterWindows.h"
#include "purchase/frmBuy.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Opens the purchase window through WindowRegistry and checks what its title, number box and
// account show once it is visible. RegisterWindows has to run before the registry is asked for
// frmBuy. Teardown deletes the window and clears gActiveForm before the base fixture cleans up, so
// no form outlives its test.
class BuyWindowTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    purchase::RegisterWindows();
  }
  void TearDown() override {
    delete WindowRegistry::Existing(QStringLiteral("frmBuy"));
    gActiveForm = nullptr;
    DatabaseTest::TearDown();
  }
};

TEST_F(BuyWindowTest, ATypedNumberSurvivesActivationAndTheAccountFollowsTheKind) {
  auto* w = qobject_cast<frmBuy*>(WindowRegistry::Instance(QStringLiteral("frmBuy")));
  ASSERT_NE(w, nullptr);
  w->setProperty("mode", 1);
  w->show();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("خريد"));
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("1"));
  EXPECT_EQ(w->AccountingGroupID, 29);
  EXPECT_EQ(w->txtAccountingGroupName->text(), QStringLiteral("خريد کالا"));
  EXPECT_EQ(w->cmbWarehouseSelector->count(), 1) << "the reserved warehouse";

  w->txtNo->setFocus();
  w->txtNo->selectAll();
  QTest::keyClicks(w->txtNo, QStringLiteral("77"));
  // Hiding and showing activates the same window again, which would bring back the proposed 1 if
  // the typed 77 were not kept.
  w->hide();
  w->show();
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("77")) << "activation keeps a typed number";

  w->setProperty("mode", 4);  // the return menu item while the window is open
  w->hide();
  w->show();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("مرجوعي خريد"));
  EXPECT_EQ(w->AccountingGroupID, 30);
  EXPECT_EQ(w->txtAccountingGroupName->text(), QStringLiteral("برگشت از خريد"));
  // The typed 77 belonged to the purchase kind, so changing the mode drops it.
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("1")) << "the return series proposes its own number";
}

}  // namespace
