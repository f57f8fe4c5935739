// The parametric report kinds: each kind of the list sends its command to DovrinAcc,
// by the OK button, by Enter and by a double click, once per confirmation.

#include <QListWidget>

#include "CodesFixture.h"
#include "codes/frmListView.h"

namespace {

using namespace codestest;

// Drives the real list window through its widgets; the folder member it inherits gives access to
// the log of launched commands.
class ListViewTest : public CodesTest {
 protected:
  frmListView* Open() {
    auto* window = qobject_cast<frmListView*>(WindowRegistry::Instance(QStringLiteral("frmListView")));
    window->frmListViewSetup();
    window->show();
    return window;
  }
  // The match is exact, so the leading space in some captions counts. The assertion leaves only
  // this helper, not the calling test.
  void Choose(frmListView* window, const QString& text) {
    const QList<QListWidgetItem*> items = window->lvwDB->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    window->lvwDB->setCurrentItem(items[0]);
  }
};

TEST_F(ListViewTest, EachKindSendsItsCommand) {
  // Rows stand in the order of the list, because the loop compares row i with item i.
  const struct {
    const char16_t* text;
    const char* command;
  } kinds[] = {
      {u" خريد", "mnuRptBuyPara"},
      {u"مرجوعي خريد", "mnuRptBuyGFilterPara"},
      {u"فروش", "mnuRptSellPara"},
      {u" مرجوعي فروش", "mnuRptSellReturnPara"},
      {u"صندوق", "mnuRptCashierPara"},
      {u"موجودي", "mnuRptStockPara"},
      {u"وضعيت منابع خريد", "mnuRepSupplierPara"},
      {u"کاردکس پارامتريک", "mnuRptCardexPara"},
      {u"فروش بر اساس تخفيف", "mnuRptDiscountPara"},
      {u"مرجوعي فروش بر اساس تخفيف", "mnuRptDiscountReturnPara"},
      {u"انبار گرداني", "mnuRptWarehousingPara"},
  };
  frmListView* window = Open();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("گزارشات بر اساس گروه بندي کالا"));
  // Checked before the loop so that a kind added to the list without a row here fails, and so that
  // item(i) exists for every row.
  ASSERT_EQ(window->lvwDB->count(), static_cast<int>(std::size(kinds)));
  QStringList expected;
  int i = 0;
  for (const auto& kind : kinds) {
    const QString text = QString::fromUtf16(kind.text);
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(window->lvwDB->item(i)->text(), text) << "list order";
    Choose(window, text);
    // Three ways to confirm, one per kind in turn.
    if (i % 3 == 0) {
      QTest::mouseClick(window->cmdOk, Qt::LeftButton);
    } else if (i % 3 == 1) {
      QTest::keyClick(window->lvwDB, Qt::Key_Return);
    } else {
      // The item rectangle is in viewport coordinates, so the clicks below go to the viewport and
      // not to the list widget itself.
      const QRect cell = window->lvwDB->visualItemRect(window->lvwDB->currentItem());
      // As a mouse does it: press and release, then the second press.
      QTest::mouseClick(window->lvwDB->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(window->lvwDB->viewport(), Qt::LeftButton, {}, cell.center());
    }
    expected << QStringLiteral("DovrinAcc ") + QLatin1String(kind.command);
    ++i;
  }
  // Both lists are sorted because the launches may reach the log in another order than the
  // confirmations.
  QStringList log = folder->WaitForLaunches(expected.size());
  log.sort();
  expected.sort();
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(window->isVisible()) << "the window stays for the next report";

  // Confirming twice sends twice.
  Choose(window, QStringLiteral("موجودي"));
  QTest::mouseClick(window->cmdOk, Qt::LeftButton);
  QTest::mouseClick(window->cmdOk, Qt::LeftButton);
  // The log then holds 11 + 2 = 13 launches, 3 of them for this command: one from the loop and two
  // from here.
  EXPECT_EQ(folder->WaitForLaunches(expected.size() + 2).count(QStringLiteral("DovrinAcc mnuRptStockPara")), 3);
}

TEST_F(ListViewTest, NothingChosenSendsNothing) {
  frmListView* window = Open();
  // A list widget keeps its current item apart from its selection, so both are cleared to have
  // nothing chosen.
  window->lvwDB->setCurrentItem(nullptr);
  window->lvwDB->clearSelection();
  QTest::mouseClick(window->cmdOk, Qt::LeftButton);
  EXPECT_TRUE(folder->WaitForLaunches(1, 300).isEmpty());
  EXPECT_EQ(frmListView::CommandOf(QStringLiteral("b")), QStringLiteral("mnuRptBuyGFilterPara"));
  EXPECT_EQ(frmListView::CommandOf(QStringLiteral("F")), QString()) << "the keys skip F";
}

}  // namespace
