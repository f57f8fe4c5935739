// The main road through the main window: signed in, the menu items open the windows of
// the subsystems as registered at start-up, and a cashier's scan lands on the invoice.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "codes/RegisterWindows.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "goods/RegisterWindows.h"
#include "parties/RegisterWindows.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "sale/RegisterWindows.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Drives the program from sign-in to a scanned invoice line against a test database. SetUp stores
// the first user's credentials and registers the window factories, SignIn types the password into
// the login window and hands back the shared main window, and the test then triggers menu items
// and looks for the results with Shown. The windows come from a registry and the main window is
// shared, so TearDown has to remove both before the base fixture finishes.
class MainRoad : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // The password saved two lines down is the text SignIn types into txtPass, so the two literals
    // must change together.
    platform::SaveSetting(platform::kAppName, QStringLiteral("Installation"), QStringLiteral("FirstUserName"), QStringLiteral("admin"));
    platform::SaveSetting(platform::kAppName, QStringLiteral("Installation"), QStringLiteral("FirstUserPassword"), QStringLiteral("pw"));
    // An ender that does nothing keeps the test process alive if the main window asks to end it;
    // TearDown swaps in an empty function again.
    frmMain::SetProcessEnder([] {});
    WindowRegistry::Register(QStringLiteral("frmLogin"), [] { return new frmLogin; });
    codes::RegisterWindows();
    goods::RegisterWindows();
    parties::RegisterWindows();
    sale::RegisterWindows();
  }

  void TearDown() override {
    // Deleting nullptr does nothing, so a name without a window costs nothing here. A test that
    // opens another registered window needs its name in this list.
    for (const char* name : {"frmLogin", "frmSale", "frmGood", "frmGoodSearch", "frmCompanySearch"})
      delete WindowRegistry::Existing(QString::fromLatin1(name));
    frmMain::DestroyShared();
    frmMain::SetProcessEnder({});
    DatabaseTest::TearDown();
  }

  frmMain* SignIn() {
    auto* login = qobject_cast<frmLogin*>(WindowRegistry::Instance(QStringLiteral("frmLogin")));
    login->show();
    QTest::keyClicks(login->txtPass, QStringLiteral("pw"));
    QTest::mouseClick(login->cmdOk, Qt::LeftButton);
    return frmMain::Shared();
  }

  // The window of the main window's MDI area that shows className, or nullptr.
  static QWidget* Shown(frmMain* mainWindow, const QString& className) {
    // A subwindow may hold no widget, so that is tested before its name is read. A window that
    // exists but is hidden counts as not shown.
    for (QMdiSubWindow* sub : mainWindow->MdiArea()->subWindowList())
      if (sub->widget() && sub->widget()->objectName() == className && sub->isVisible()) return sub->widget();
    return nullptr;
  }
};

TEST_F(MainRoad, TheMenuOpensTheGoodsAndSaleWindowsAndAScanAddsALine) {
  ASSERT_TRUE(OpenConnection());
  // The same barcode keys the Goods row, the Stock row and the later scan. Both rows are in place
  // before sign-in.
  gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, TaxValue, Type, GType, ISActive) "
                                      "VALUES ('6260100', 'چای', 12000, 0, 2, 1, 1)"));
  gConnection->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('6260100', 5, 0, 5)"));
  CloseConnection();

  frmMain* mainWindow = SignIn();
  ASSERT_NE(mainWindow, nullptr);
  ASSERT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  // Qt reports a focus widget only for the active window, and the focus check on txtBarcode below
  // depends on that.
  QApplication::setActiveWindow(mainWindow);
  mainWindow->MenuItem(QStringLiteral("mnuGood"))->trigger();
  EXPECT_NE(Shown(mainWindow, QStringLiteral("frmGood")), nullptr);

  mainWindow->MenuItem(QStringLiteral("mnuSales"))->trigger();
  QWidget* sale = Shown(mainWindow, QStringLiteral("frmSale"));
  ASSERT_NE(sale, nullptr);
  auto* barcode = sale->findChild<QLineEdit*>(QStringLiteral("txtBarcode"));
  ASSERT_NE(barcode, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), barcode);
  QTest::keyClicks(barcode, QStringLiteral("6260100"));
  QTest::keyClick(barcode, Qt::Key_Return);
  auto* grid = sale->findChild<platform::Grid*>(QStringLiteral("Grid1"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("6260100"));
  // Only the barcode was typed, so the name in column 3 must have come from the Goods row.
  EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral("چای"));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
}

}  // namespace
