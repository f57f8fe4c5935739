// The invoice list as staff open it from the main menu over the demo shop after a
// day's trade: each opening, also of the window already open for the other kind, lists
// the kind the menu asked for; a row opens by double click, Ctrl+Enter and OK; and
// maximised in the inner area the grid shows its rows.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/Program.h"
#include "core/MainModule.h"
#include "core/Rights.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "platform/Grid.h"
#include "salemaint/frmSaleList.h"
#include "shell/MainCommands.h"
#include "support/Modal.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

namespace {

// Opens the invoice list through the menu commands inside a real main window and checks what its
// grid shows. The fixture registers the windows, seeds the shop, grants every right and builds a
// main window around an inner area. Run executes a menu item and fetches the list from the
// registry, and Numbers turns the grid into one line of text that the tests compare.
class SaleList : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    app::RegisterAllWindows();
    testsupport::SeedDemoShopWithADay();
    // Every right is answered with yes, so no menu item is held back by the rights of a user.
    // TearDown takes the answer away again.
    Rights::SetEnabledLookup([](const QString&) { return std::optional<bool>(true); });
    main = std::make_unique<QMainWindow>();
    auto* area = new QMdiArea(main.get());
    area->setObjectName(QStringLiteral("MDIClient"));
    main->setCentralWidget(area);
    main->resize(1200, 700);
    main->show();
  }

  void TearDown() override {
    // The registered windows go first, while the main window and the inner area that hold them
    // still exist.
    WindowRegistry::DestroyAll();
    main.reset();
    Rights::SetEnabledLookup({});
    DatabaseTest::TearDown();
  }

  frmSaleList* Run(const char* item) {
    EXPECT_EQ(MainCommands::Execute(main.get(), QString::fromLatin1(item)), MainCommands::Result::Ran) << item;
    // Lets the pending show and layout events run, so the grid has its final size when a test asks
    // for positions.
    QCoreApplication::processEvents();
    // Gives null when no list is open, which is why the callers assert the pointer before using
    // it.
    return qobject_cast<frmSaleList*>(WindowRegistry::Existing(QStringLiteral("frmSaleList")));
  }

  // The numbers the grid lists, top down.
  static QString Numbers(const frmSaleList* list) {
    QStringList numbers;
    // Row 0 is the heading. An invoice without a number adds an empty piece, so only a space at
    // the start or end of the text reveals it.
    for (int row = 1; row < list->Grid1->Rows(); ++row) numbers << list->Grid1->TextMatrix(row, frmSaleList::colDocNo);
    return numbers.join(u' ');
  }

  std::unique_ptr<QMainWindow> main;
};

TEST_F(SaleList, EachOpeningListsTheKindItsMenuAskedFor) {
  struct Case {
    const char* item;
    int kind;
    const char* numbers;
  };
  // The demo shop's opening purchase is number 1; the day's sales 3, 2 and 1.
  const Case cases[] = {{"mnuSaleList", 2, "3 2 1"}, {"mnuBuyList", 1, "1"}, {"mnuSaleList", 2, "3 2 1"},
                        {"mnuSaleList", 2, "3 2 1"}, {"mnuBuyList", 1, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    frmSaleList* list = Run(c.item);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->TransType(), c.kind);
    EXPECT_EQ(Numbers(list), QString::fromLatin1(c.numbers));
    EXPECT_EQ(list->cmbSelectType->currentIndex(), 0) << "the last 500";
    if (c.kind == 2) {
      // The returns of the kind, until the menu asks for a kind again.
      list->cmdMode2->click();
      EXPECT_EQ(list->TransType(), 3);
      EXPECT_EQ(Numbers(list), QStringLiteral("1"));
    }
  }
}

// An invoice without a number is the lowest on both backends: last of the last 500,
// first of the first 500 and of all.
TEST_F(SaleList, AnInvoiceWithoutANumberSortsLowest) {
  ASSERT_TRUE(MainModule::OpenConnection());
  MainModule::gConnection->Execute(QStringLiteral(
      "INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, DocSum) VALUES (9001, NULL, 2, '1403/01/01', 0)"));
  MainModule::CloseConnection();
  frmSaleList* list = Run("mnuSaleList");
  ASSERT_NE(list, nullptr);
  // One text for each choice of the box: the last 500 run downwards, so the empty number ends the
  // text, and the other two run upwards, so it begins it.
  const char* const numbers[] = {"3 2 1 ", " 1 2 3", " 1 2 3"};
  for (int choice = 0; choice < 3; ++choice) {
    SCOPED_TRACE(choice);
    list->cmbSelectType->setCurrentIndex(choice);
    // The click comes after the choice, so the list compared below is the one loaded with the new
    // choice and no filter.
    list->cmdCancelFilter->click();
    EXPECT_EQ(Numbers(list), QString::fromLatin1(numbers[choice]));
  }
}

TEST_F(SaleList, ARowOpensByDoubleClickCtrlEnterAndOk) {
  frmSaleList* list = Run("mnuSaleList");
  ASSERT_NE(list, nullptr);
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"double click",
       [&] {
         // The place of the cell is worked out when the row is opened, from where the grid shows
         // it at that time.
         const QRect cell = list->Grid1->visualRect(list->Grid1->model()->index(2, frmSaleList::colParty));
         QTest::mouseClick(list->Grid1->viewport(), Qt::LeftButton, {}, cell.center());
         QTest::mouseDClick(list->Grid1->viewport(), Qt::LeftButton, {}, cell.center());
       }},
      {"Ctrl+Enter",
       [&] {
         list->Grid1->setFocus();
         QTest::keyClick(list->Grid1, Qt::Key_Return, Qt::ControlModifier);
       }},
      {"OK", [&] { QTest::mouseClick(list->cmdOk, Qt::LeftButton); }},
  };
  for (const auto& [way, open] : ways) {
    SCOPED_TRACE(way);
    // Each way starts from the same row. The sales are listed as 3, 2, 1, so row 2 holds invoice
    // number 2, and opening the first row by mistake would show 3.
    list->Grid1->SetRowCol(2, frmSaleList::colParty);
    QString shown;
    const testsupport::ModalRun run = testsupport::WhenShown(
        QStringLiteral("frmSaleUpdate"),
        [&](QWidget* edit) {
          // The number is read inside the callback, while the edit window is up, and kept for the
          // check after it has gone.
          if (auto* number = edit->findChild<QLineEdit*>(QStringLiteral("txtNo"))) shown = number->text();
        },
        open, 5000);
    EXPECT_TRUE(run.shown);
    EXPECT_EQ(shown, QStringLiteral("2")) << "the invoice of the row";
    EXPECT_EQ(boxes->Prompts(), QStringList());
  }
}

TEST_F(SaleList, ASortByAHeadingNumbersTheRowsAgainAndDownLeadsToThem) {
  frmSaleList* list = Run("mnuSaleList");
  ASSERT_NE(list, nullptr);
  // Column 0 holds the running row number. It must read 1 2 3 after every sort, whichever invoices
  // have moved.
  const auto rowNumbers = [&] {
    QStringList shown;
    for (int row = 1; row < list->Grid1->Rows(); ++row) shown << list->Grid1->TextMatrix(row, 0);
    return shown.join(u' ');
  };
  // The heading is row 0 of the model itself, so it is clicked like a cell.
  const QRect heading = list->Grid1->visualRect(list->Grid1->model()->index(0, frmSaleList::colDocSum));
  QTest::mouseClick(list->Grid1->viewport(), Qt::LeftButton, {}, heading.center());
  // The order after the first click is taken from the grid and not assumed; the second click only
  // has to give its exact reverse.
  const QString once = Numbers(list);
  EXPECT_EQ(rowNumbers(), QStringLiteral("1 2 3"));
  QTest::mouseClick(list->Grid1->viewport(), Qt::LeftButton, {}, heading.center());
  QStringList reversed = once.split(u' ');
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(Numbers(list), reversed.join(u' ')) << "the other way";
  EXPECT_EQ(rowNumbers(), QStringLiteral("1 2 3"));

  // Qt reports a focus widget only in the active window, so the window is activated before the key
  // is sent.
  list->activateWindow();
  list->txtNo->setFocus();
  QTest::keyClick(list->txtNo, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), list->Grid1);
}

TEST_F(SaleList, MaximisedTheGridShowsItsRows) {
  // Another window kept maximised: the list opens maximised too.
  auto* area = main->findChild<QMdiArea*>();
  QMdiSubWindow* other = area->addSubWindow(new QWidget);
  other->showMaximized();
  QCoreApplication::processEvents();
  frmSaleList* list = Run("mnuSaleList");
  ASSERT_NE(list, nullptr);
  // The inner area wraps the list in a sub-window, which becomes its parent; that wrapper is what
  // gets maximised.
  auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->isMaximized());
  // Going to normal size and back is included because the grid must also survive the change, not
  // just the first opening.
  for (const bool maximised : {true, false, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "normal");
    if (maximised) sub->showMaximized();
    else sub->showNormal();
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->Grid1->isVisible());
    EXPECT_TRUE(list->Grid1->updatesEnabled()) << "the grid paints";
    const QRect viewport = list->Grid1->viewport()->rect();
    const int rowHeight = list->Grid1->rowHeight(1);
    EXPECT_GE(viewport.height(), 4 * rowHeight) << "the heading and three rows at least";
    // The whole rectangle of the cell must lie inside the viewport, so a row cut off at the edge
    // fails.
    for (int row = 1; row <= 3; ++row)
      EXPECT_TRUE(viewport.contains(list->Grid1->visualRect(list->Grid1->model()->index(row, frmSaleList::colDocNo))))
          << "row " << row;
  }
  // The purchases open in the same window: the old pointers stay in use, and the grid now holds
  // the single opening purchase.
  Run("mnuBuyList");
  EXPECT_TRUE(sub->isVisible());
  EXPECT_EQ(Numbers(list), QStringLiteral("1"));
}

}  // namespace
