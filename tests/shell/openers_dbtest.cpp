// The buttons that open a window modally, pressed as a user presses them in the window
// that holds them, opened as the program opens it: each opens its window. An opener
// whose window cannot be made says so in Persian and writes it into the error log.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/WindowRegistry.h"
#include "shell/MainCommands.h"
#include "shell/frmMain.h"
#include "support/Modal.h"
#include "support/RegisteredWindowsTest.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

namespace {

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class ModalOpeners : public testsupport::RegisteredWindowsTest {
 protected:
  void SetUp() override {
    RegisteredWindowsTest::SetUp();
    testsupport::SeedDemoShopWithADay();
    main_ = std::make_unique<frmMain>();
    main_->show();
    QApplication::setActiveWindow(main_.get());
    Settle();
  }

  // The window as its menu command opens it (or, with no command, as the main window
  // shows its children).
  QWidget* Open(const QString& className, const QString& item) {
    if (item.isEmpty()) MainCommands::ShowModeless(WindowRegistry::Instance(className), main_.get());
    else EXPECT_EQ(MainCommands::Execute(main_.get(), item), MainCommands::Result::Ran) << item.toStdString();
    Settle();
    return WindowRegistry::Existing(className);
  }

  static void Close(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
    else window->close();
    Settle();
  }
};

TEST_F(ModalOpeners, EveryButtonOpensItsWindow) {
  struct Case {
    const char* window;
    const char* menuItem;  // empty: opened without a command
    const char* button;
    const char* opens;
  };
  const Case cases[] = {
      {"frmGoodList", "mnuGoodList", "cmdTransfer", "frmTransfer"},
      {"frmTransFactor", "mnuCenterSendFile", "cmdTransfer", "frmTransfer"},
      {"frmBuy", "mnuBuy", "btnSelectAccout", "frmCompanySearch"},
      {"frmBuy", "mnuBuy", "btnSearchAccount", "frmSearchAccount"},
      {"frmBuy", "mnuBuy", "btnImportData", "frmDocumetType"},
      {"frmBuyInter", "mnuBranchesRecieve", "btnImportData", "frmDocumetType"},
      {"frmSaleInter", "mnuCenterFactorSend", "btnImportData", "frmDocumetType"},
      {"frmSaleInter", "mnuCenterFactorSend", "btnGoodSearch", "frmGoodSearch"},
      {"frmSale", "mnuSales", "cmdCustomerSearch", "frmCompanySearch"},
      {"frmSale", "mnuSales", "btnBarcodeSearch", "frmGoodSearch"},
      {"frmSources", "mnuSource", "btnSearch", "frmCompanySearch"},
      {"frmSources", "mnuSource", "cmdGroup", "frmSupplierGroup"},
      {"frmOrders", "mnuOrders", "btnSelectPic", "frmOrderItem"},
  };
  for (const Case& c : cases) {
    const QString where = QStringLiteral("%1 %2 → %3").arg(QLatin1String(c.window), QLatin1String(c.button), QLatin1String(c.opens));
    SCOPED_TRACE(where.toStdString());
    QWidget* window = Open(QString::fromLatin1(c.window), QString::fromLatin1(c.menuItem));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    boxes->Clear();
    const testsupport::ModalRun run =
        testsupport::WhenShown(QString::fromLatin1(c.opens), [](QWidget*) {}, [&] { button->click(); }, 5000);
    EXPECT_TRUE(run.shown) << where.toStdString() << " opened nothing";
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'\n').toStdString();
    Close(window);
  }
}

TEST_F(ModalOpeners, AWindowThatCannotBeMadeIsReportedAndLogged) {
  WindowRegistry::Register(QStringLiteral("frmNothing"), [] { return static_cast<QWidget*>(nullptr); });
  QWidget opener;
  opener.setObjectName(QStringLiteral("frmOpener"));
  // A registered window that cannot be made is said and logged; a class this build
  // does not register is logged only, as the menu leaves it.
  for (const auto& [name, said] : {std::pair{"frmNothing", true}, std::pair{"frmNeverRegistered", false}}) {
    SCOPED_TRACE(name);
    boxes->Clear();
    const QString before = folder->ErrorLog();
    EXPECT_FALSE(Openers::ShowModal(QString::fromLatin1(name), &opener));
    ASSERT_EQ(boxes->Count(), said ? 1 : 0);
    if (said) {
      EXPECT_TRUE(boxes->Prompts().first().contains(QStringLiteral("پنجره %1 باز نشد.").arg(QLatin1String(name))))
          << boxes->Prompts().first().toStdString();
    }
    const QString logged = folder->ErrorLog().mid(before.size());
    EXPECT_TRUE(logged.contains(QLatin1String(name))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("frmOpener"))) << logged.toStdString();
  }
}

}  // namespace
