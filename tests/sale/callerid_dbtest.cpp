// The caller-ID window as the main window drives it for each call: the caller looked up
// among the active customers and suppliers, listed newest first, every call logged, and
// a double-click opening a sale window for the caller.

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "database/Connection.h"
#include "platform/Grid.h"
#include "sale/RegisterWindows.h"
#include "sale/frmCallerID.h"
#include "sale/frmSale.h"
#include "shell/frmMain.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

class CallerIDTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 5, 9)));
    sale::RegisterWindows();
    ASSERT_TRUE(OpenConnection());
    // Customers (11) and suppliers (10); an inactive customer and a row of another kind
    // share the telephone 99887766.
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Value2, Value3, Value5, Value7, Active) VALUES "
        "(601, 11, '15', 'Sara', 'Karimi', '88001122', '02122334455', '09120000001', 'Main St 4', 1), "
        "(602, 10, NULL, 'Pars', NULL, '09121234567', NULL, NULL, NULL, 1), "
        "(603, 11, '17', 'Omid', 'Nik', NULL, NULL, '09121234567', NULL, 1), "
        "(604, 11, '18', 'Gone', '', '99887766', NULL, NULL, NULL, 0), "
        "(605, 25, '19', 'Printer', '', NULL, '99887766', NULL, NULL, 1), "
        "(606, 11, '20', 'Reza', 'Amini', '44556677', NULL, NULL, NULL, 1), "
        "(607, 10, '21', 'Pakhsh', 'Co', '44556677', NULL, NULL, NULL, 1)"));
    // Received amounts of every kind of document count.
    gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, CompanyID, ReceivedPrice) VALUES "
                                        "(1, '1', 2, 601, 1000000), (2, '2', 3, 601, 200000), (3, '3', 1, 601, 34567), "
                                        "(4, '4', 2, 603, NULL)"));
    CloseConnection();
    main = new frmMain;
    main->setWindowState(Qt::WindowNoState);
    main->resize(1280, 740);
    main->show();
  }

  void TearDown() override {
    delete WindowRegistry::Existing(QStringLiteral("frmCallerID"));
    delete main;
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  frmCallerID* Window() const { return qobject_cast<frmCallerID*>(WindowRegistry::Existing(QStringLiteral("frmCallerID"))); }
  // The listed calls: "number|when|party lines joined by /".
  QStringList Listed() const {
    QStringList rows;
    platform::Grid* grid = Window()->Grid1;
    for (int r = 1; r < grid->Rows(); ++r)
      rows << grid->TextMatrix(r, 0) + u'|' + grid->TextMatrix(r, 1) + u'|' +
                  grid->TextMatrix(r, 2).replace(QStringLiteral("\r\n"), QStringLiteral("/"));
    return rows;
  }
  static QString Logged() {
    return Rows(QStringLiteral("SELECT PhoneNumber, CallDate, StartTime, EndTime, TypesCounter FROM tblCallerID ORDER BY ID"),
                {}, TextOrDash)
        .join(u'/');
  }
  QList<frmSale*> SaleWindows() const {
    QList<frmSale*> sales;
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
      if (auto* sale = qobject_cast<frmSale*>(sub->widget())) sales << sale;
    return sales;
  }

  // The main window as a PNG in DOVRIN_SCREENSHOT_DIR, when it is set.
  void Shot(const QString& name) const {
    const QByteArray dir = qgetenv("DOVRIN_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    main->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
  }

  frmMain* main = nullptr;
};

TEST_F(CallerIDTest, EachCallIsLookedUpListedNewestFirstAndLogged) {
  struct Call {
    const char* number;
    const char* listed;  // the new top row, "" when the caller is not known
    int counter;
  };
  const Call calls[] = {
      // The second telephone holds the eight digits: the customer with its received total.
      {"22334455", "22334455|%1 10:05|15/Sara Karimi/Main St 4/1,234,567", 601},
      // Eight digits never match an inactive party or a row of another kind.
      {"99887766", "", 0},
      // Eleven digits match the mobile only, not a telephone holding them.
      {"09121234567", "09121234567|%1 10:05|17/Omid Nik//0", 603},
      // Two parties share the telephone: the first only.
      {"44556677", "44556677|%1 10:05|20/Reza Amini//0", 606},
      // Another length: any of the three numbers holding it, else nobody.
      {"3112345678", "", 0},
      {"8800112", "8800112|%1 10:05|15/Sara Karimi/Main St 4/1,234,567", 601},
  };
  QStringList listed;
  QStringList logged;
  for (const Call& call : calls) {
    SCOPED_TRACE(call.number);
    const QString number = QString::fromLatin1(call.number);
    main->OpenCallerIDForm(number);
    ASSERT_NE(Window(), nullptr);
    if (*call.listed) listed.prepend(QString::fromUtf8(call.listed).arg(gToday));
    EXPECT_EQ(Listed(), listed);
    logged << QStringLiteral("%1|%2|10:05:09||%3").arg(number, gToday).arg(call.counter);
    EXPECT_EQ(Logged(), logged.join(u'/'));
  }
  // An empty number is neither listed nor logged.
  main->OpenCallerIDForm(QStringLiteral("  "));
  EXPECT_EQ(Listed(), listed);
  EXPECT_EQ(Logged(), logged.join(u'/'));

  // Shown without blocking inside the main window, with its caption.
  frmCallerID* window = Window();
  Shot(QStringLiteral("callerid"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("نمايشگر تماسها"));
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(main->MdiArea()->activeSubWindow(), sub);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  // Closing it discards the list; the next call starts an empty one. The log stays.
  sub->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  main->OpenCallerIDForm(QStringLiteral("22334455"));
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Listed().size(), 1);
  EXPECT_EQ(Logged().count(QStringLiteral("|10:05:09|")), 7) << "seven calls logged";
}

TEST_F(CallerIDTest, DoubleClickingACallOpensASaleWindowForTheCaller) {
  main->OpenCallerIDForm(QStringLiteral("22334455"));
  main->OpenCallerIDForm(QStringLiteral("09121234567"));
  frmCallerID* window = Window();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Grid1->Rows(), 3);

  // Each double-click opens one more sale window, the caller looked up as its customer.
  window->Grid1->SetRowCol(2, 0);
  window->Grid1_DblClick();
  window->Grid1_DblClick();
  QList<frmSale*> sales = SaleWindows();
  ASSERT_EQ(sales.size(), 2);
  EXPECT_NE(sales[0], sales[1]);
  for (frmSale* sale : sales) {
    EXPECT_EQ(sale->CompanyId(), 601);
    EXPECT_EQ(sale->txtAccountSearch->text(), QStringLiteral("15"));
  }
  window->Grid1->SetRowCol(1, 0);
  window->Grid1_DblClick();
  sales = SaleWindows();
  ASSERT_EQ(sales.size(), 3);
  EXPECT_EQ(sales[2]->CompanyId(), 603);

  // The header alone opens nothing.
  window->Grid1->SetRows(1);
  window->Grid1_DblClick();
  EXPECT_EQ(SaleWindows().size(), 3);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
}

}  // namespace
