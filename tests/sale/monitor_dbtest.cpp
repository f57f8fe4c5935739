// The customer monitor on a workstation with a customer screen beside the cashier's:
// shown by the first sale window, the invoice lines and the amount to pay as the
// cashier scans, the thank-you view after a save, closed with the first sale window.

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "sale/RegisterWindows.h"
#include "sale/SaleWindowFixture.h"
#include "sale/frmSale.h"
#include "sale/frmSaleMonitor.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The offscreen screens of this test; read when the application starts, so before main.
[[maybe_unused]] const bool kScreensConfigured = [] {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" DOVRIN_TEST_DATA_DIR "/screens_customer.json");
  return true;
}();

const QColor kTint(240, 245, 255);
const QColor kWhite(255, 255, 255);

class SaleMonitor : public saletest::SaleWindowTest {
 protected:
  void PrepareShop() override {
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    gCompanyName = QStringLiteral("فروشگاه نمونه");
    gCompanyTel = QStringLiteral("021-555");
    gCompanyAddress = QStringLiteral("Main St, 4");
    sale::RegisterWindows();
    platform::SaveSetting(platform::kAppName, QStringLiteral("SaleSetting"), QStringLiteral("SaleMonitor"),
                          QStringLiteral("1"));
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, Type, ISActive, AQIS) VALUES "
        "('100', 'Tea', 1000, 900, 9, 1, 2, 1, 0), ('200', 'Rice', 2500, 2000, 0, 1, 2, 1, 0), "
        "('300', 'Salt', 400, 300, 0, 1, 2, 1, 0)"));
    gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (900, 25, '1', 'printer')"));
    CloseConnection();
  }

  void TearDown() override {
    CloseWindows();
    delete WindowRegistry::Existing(QStringLiteral("frmSaleMonitor"));
    SaleWindowTest::TearDown();
  }

  static frmSaleMonitor* Monitor() {
    return qobject_cast<frmSaleMonitor*>(WindowRegistry::Existing(QStringLiteral("frmSaleMonitor")));
  }

  // The monitor's rows below the header as "no barcode name qty fee tax total".
  static QStringList Rows(const frmSaleMonitor* m) {
    QStringList rows;
    for (int r = 1; r < m->Grid1->Rows(); ++r) {
      QStringList cells;
      for (int c = 1; c <= 7; ++c) cells << m->Grid1->TextMatrix(r, c);
      rows << cells.join(u' ').trimmed();
    }
    return rows;
  }

  // With DOVRIN_SCREENSHOT_DIR set, the monitor as the customer sees it.
  static void Picture(QWidget* window, const char* name) {
    const QString folder = qEnvironmentVariable("DOVRIN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) window->grab().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
  }
};

TEST_F(SaleMonitor, ShowsTheLinesAndTheAmountThenThanksAfterTheSave) {
  frmSale* w = Open();
  frmSaleMonitor* m = Monitor();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->isVisible());
  EXPECT_EQ(m->windowTitle(), QStringLiteral("نمايشگر مشتري"));
  EXPECT_EQ(m->screen()->name(), QStringLiteral("2-Customer")) << "not on the cashier's screen";
  EXPECT_TRUE(m->InvoiceViewShown());
  EXPECT_EQ(m->Grid1->Rows(), 2);
  EXPECT_EQ(m->Grid1->TextMatrix(0, 2), QStringLiteral("کد کالا - بارکد"));
  EXPECT_EQ(m->Grid1->TextMatrix(0, 9), QStringLiteral("فروشنده"));
  EXPECT_EQ(m->lblCompany->text(), QStringLiteral("فروشگاه نمونه\r\n021-555\r\nMain St, 4"));

  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("200"));
  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("300"));
  EXPECT_EQ(Rows(m), (QStringList{QStringLiteral("1 100 Tea 2 1,000 9 2,180"), QStringLiteral("2 200 Rice 1 2,500 0 2,500"),
                                  QStringLiteral("3 300 Salt 1 400 0 400"), QString()}));
  EXPECT_EQ(m->txtSumReceived->text(), w->txtSumReceived->text());
  EXPECT_EQ(m->txtSumReceived->text(), QStringLiteral("5,080"));
  Picture(m, "frmSaleMonitor_invoice");
  // Rows 1 and 3 tinted, 2 and the empty row 4 white, every row 1000 twips high.
  for (int r = 1; r <= 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(m->Grid1->CellBackColor(r, 1), r % 2 == 1 ? kTint : kWhite);
    EXPECT_EQ(m->Grid1->CellBackColor(r, 9), r % 2 == 1 ? kTint : kWhite);
    EXPECT_EQ(m->Grid1->RowHeight(r), platform::TwipsToPixels(1000));
  }

  // A deleted line leaves the monitor with it, the rest renumbered.
  w->Grid1->SetRowCol(2, 2);
  w->cmdDel_Click();
  EXPECT_EQ(Rows(m), (QStringList{QStringLiteral("1 100 Tea 2 1,000 9 2,180"), QStringLiteral("2 300 Salt 1 400 0 400"),
                                  QString()}));
  EXPECT_EQ(m->txtSumReceived->text(), QStringLiteral("2,580"));

  QTest::mouseClick(w->cmdSave, Qt::LeftButton);
  ASSERT_EQ(w->Grid1->Rows(), 2) << "saved: " << boxes->Prompts().join(u'|').toStdString();
  EXPECT_FALSE(m->InvoiceViewShown());
  EXPECT_TRUE(m->frmMessage->isVisible());
  EXPECT_EQ(m->lblMessage->text(), QStringLiteral("از خريد شما متشکريم"));
  Picture(m, "frmSaleMonitor_thanks");
  EXPECT_TRUE(w->TimerMessage->isActive());
  EXPECT_EQ(w->TimerMessage->interval(), 6000);

  // Six seconds later the invoice view is back, empty for the next invoice.
  w->TimerMessage_Timer();
  EXPECT_FALSE(w->TimerMessage->isActive());
  EXPECT_TRUE(m->InvoiceViewShown());
  EXPECT_FALSE(m->frmMessage->isVisible());
  EXPECT_EQ(Rows(m), QStringList{QString()});
}

TEST_F(SaleMonitor, OneMonitorForAllSaleWindowsClosedWithTheFirstThatCloses) {
  frmSale* first = Open();
  Scan(first, QStringLiteral("100"));
  QPointer<frmSaleMonitor> m = Monitor();
  ASSERT_TRUE(m && m->isVisible());
  frmSale* second = Open();
  EXPECT_EQ(Monitor(), m.data()) << "a second window does not open another";
  Scan(second, QStringLiteral("200"));
  EXPECT_EQ(Rows(m), (QStringList{QStringLiteral("1 200 Rice 1 2,500 0 2,500"), QString()}));

  // Activating a window rebuilds the monitor from its lines.
  first->Form_Activate();
  EXPECT_EQ(Rows(m), (QStringList{QStringLiteral("1 100 Tea 1 1,000 9 1,090"), QString()}));
  EXPECT_EQ(m->txtSumReceived->text(), QStringLiteral("1,090"));

  boxes->Answer(MessageBox::vbOK);  // its line is not saved: leave anyway
  second->cmdExit_Click();
  boxes->Clear();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(m.isNull() || !m->isVisible()) << "closed with the first window that closes";
  // The window left open writes nothing and fails nothing.
  Scan(first, QStringLiteral("300"));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  // A window loaded afterwards opens it again.
  Open();
  ASSERT_NE(Monitor(), nullptr);
  EXPECT_TRUE(Monitor()->isVisible());
}

}  // namespace
