// The demo shop of scripts/run.sh: written once into a new catalogue, as the program
// itself would write it, and then a newcomer sells, buys from the demo supplier and
// sends to the demo branch through the windows without typing a row of data first.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "app/DemoShop.h"
#include "branchsend/RegisterWindows.h"
#include "branchsend/frmSaleInter.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "parties/PartyRecords.h"
#include "parties/PartySearch.h"
#include "parties/RegisterWindows.h"
#include "platform/Grid.h"
#include "purchase/RegisterWindows.h"
#include "purchase/frmBuy.h"
#include "sale/RegisterWindows.h"
#include "sale/frmSale.h"
#include "support/ShopState.h"
#include "support/Modal.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

class DemoShop : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    gListLimit = QStringLiteral("100");
  }

  void TearDown() override {
    for (const QPointer<QWidget>& window : windows) delete window.data();
    windows.clear();
    for (const char* name : {"frmBuy", "frmCompanySearch", "frmAskQty"}) delete WindowRegistry::Existing(QString::fromLatin1(name));
    gActiveForm = nullptr;
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  // Rows of a query as texts joined by "|", rows joined by "/".
  static QString Rows(const QString& sql, const QVariantList& params = {}) {
    EXPECT_TRUE(OpenConnection());
    QStringList rows;
    for (db::RecordsetPtr rs = gConnection->Execute(sql, params); !rs->Eof(); rs->MoveNext()) {
      QStringList cells;
      for (int i = 0; i < rs->FieldCount(); ++i) cells << rs->Fields(i).Text();
      rows << cells.join(u'|');
    }
    CloseConnection();
    return rows.join(u'/');
  }
  static double Stock(const QString& barcode) {
    return Rows(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = ?"), {barcode}).toDouble();
  }
  // What the catalogue holds, to compare before and after a seed that must write nothing.
  static QString Holdings() {
    QStringList counts;
    for (const char* table : {"Goods", "Stock", "Price_History", "Types", "tblAccountingGroup", "tblCenterBranches",
                              "tblPaymentType", "Whs_QTYDocH", "Whs_QTYDocD", "tblDocumentH", "tblDocumentD"})
      counts << Rows(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table));
    return counts.join(u' ');
  }
  static void ExpectStockRecomputes() {
    const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
    EXPECT_EQ(stock.recomputed, stock.kept);
  }
  static bool IsPersian(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
  }
  template <typename T>
  T* Shown(T* window) {
    windows.append(window);
    window->show();
    QApplication::setActiveWindow(window);
    return window;
  }
  static void Type(QLineEdit* box, const QString& text, Qt::Key then = Qt::Key_Tab) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, then);
  }

  QList<QPointer<QWidget>> windows;
};

TEST_F(DemoShop, ANewCatalogueGetsTheShopOnceAndACatalogueInUseNothing) {
  ASSERT_EQ(app::SeedDemoShop(), app::DemoSeed::Seeded);

  // A dozen goods with Persian names, EAN-13 barcodes, prices, stock and price history.
  const QStringList goods = Rows(QStringLiteral(
      "SELECT g.EAN_Code, g.Name, g.Cost, g.Cost2, s.Stock, (SELECT COUNT(*) FROM Price_History p "
      "WHERE p.EAN_CODE = g.EAN_Code) FROM Goods g LEFT JOIN Stock s ON s.Barcode = g.EAN_Code ORDER BY g.EAN_Code"))
                                .split(u'/');
  ASSERT_EQ(goods.size(), 12);
  for (const QString& row : goods) {
    SCOPED_TRACE(row.toStdString());
    const QStringList f = row.split(u'|');
    ASSERT_EQ(f.size(), 6);
    int sum = 0;
    for (qsizetype i = 0; i < 12; ++i) sum += f[0].at(i).digitValue() * (i % 2 ? 3 : 1);
    EXPECT_TRUE(f[0].size() == 13 && f[0].at(12).digitValue() == (10 - sum % 10) % 10) << "an EAN-13 barcode";
    EXPECT_TRUE(IsPersian(f[1]));
    EXPECT_GT(f[2].toDouble(), 0);
    EXPECT_GT(f[3].toDouble(), 0);
    EXPECT_LE(f[3].toDouble(), f[2].toDouble()) << "wholesale at most the sale price";
    EXPECT_GT(f[4].toDouble(), 0);
    EXPECT_EQ(f[5], QStringLiteral("1"));
  }
  ExpectStockRecomputes();

  // One supplier and one customer, each with its own ledger account; the purchase
  // window's supplier search lists the supplier.
  EXPECT_EQ(Rows(QStringLiteral("SELECT t.TypeNo, g.ParentCode, t.Active FROM Types t JOIN tblAccountingGroup g "
                                "ON g.ID = t.AccountingGroupID WHERE t.TypeNo IN (10, 11) ORDER BY t.TypeNo")),
            QStringLiteral("10|%1|1/11|%2|1").arg(parties::kSupplierLedgerParent).arg(parties::kCustomerLedgerParent));
  const parties::ListQuery suppliers = parties::PartyListQuery(parties::PartyKindsFor(QStringLiteral("frmBuy")));
  const QString supplier = Rows(QStringLiteral("SELECT Counter FROM Types WHERE TypeNo = 10"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT Counter FROM (%1) listed").arg(suppliers.sql), suppliers.params), supplier);

  // The opening stock is a final purchase from the supplier with a balanced voucher.
  EXPECT_EQ(Rows(QStringLiteral("SELECT h.TransType, h.CompanyID, h.PayType, h.IsUpdatable, h.DocDate, "
                                "CASE WHEN h.DocSum = (SELECT SUM(Price) FROM Whs_QTYDocD d WHERE d.Code = h.Code) "
                                "AND h.Code > 1 THEN 'ok' END FROM Whs_QTYDocH h")),
            QStringLiteral("1|%1|1|0|%2|ok").arg(supplier, gToday));
  EXPECT_EQ(Rows(QStringLiteral("SELECT CASE WHEN SUM(Debt) = SUM(Credit) THEN 'ok' END FROM tblDocumentD")),
            QStringLiteral("ok"));

  // One branch and the payment kinds.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Name, TypeNo FROM tblCenterBranches")), QStringLiteral("شعبه يک|2"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT Code, Name FROM tblPaymentType ORDER BY Code")),
            QStringLiteral("1|نقدي/2|کارتخوان/3|چک"));

  // Run again, or on a catalogue where a single good was typed: nothing is written.
  const QString seeded = Holdings();
  EXPECT_EQ(app::SeedDemoShop(), app::DemoSeed::NotNew);
  EXPECT_EQ(Holdings(), seeded);
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("DELETE FROM Goods WHERE EAN_Code <> '6260000100016'"));
  for (const char* table : {"Stock", "Price_History", "Types", "tblCenterBranches", "Whs_QTYDocD", "Whs_QTYDocH",
                            "tblDocumentD", "tblDocumentH"})
    gConnection->Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
  CloseConnection();
  const QString typed = Holdings();
  EXPECT_EQ(app::SeedDemoShop(), app::DemoSeed::NotNew);
  EXPECT_EQ(Holdings(), typed);
}

TEST_F(DemoShop, ANewcomerSellsBuysFromTheSupplierAndSendsToTheBranch) {
  ASSERT_EQ(app::SeedDemoShop(), app::DemoSeed::Seeded);
  sale::RegisterWindows();
  purchase::RegisterWindows();
  parties::RegisterWindows();
  branchsend::RegisterWindows();
  const QString tea = QStringLiteral("6260000100016"), rice = QStringLiteral("6260000100023");
  const double teaStock = Stock(tea), riceStock = Stock(rice);

  // A cash sale of two teas and a rice.
  frmSale* sale = Shown(new frmSale);
  for (const QString& barcode : {tea, tea, rice}) Type(sale->txtBarcode, barcode, Qt::Key_Return);
  ASSERT_EQ(sale->Lines().Count(), 2);
  QTest::mouseClick(sale->cmdSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList()) << "the sale is saved";
  EXPECT_EQ(Rows(QStringLiteral("SELECT PayType FROM Whs_QTYDocH WHERE TransType = 2")), QStringLiteral("1"));
  EXPECT_EQ(Stock(tea), teaStock - 2);
  EXPECT_EQ(Stock(rice), riceStock - 1);

  // Six teas bought from the supplier the search lists.
  auto* buy = qobject_cast<frmBuy*>(WindowRegistry::Instance(QStringLiteral("frmBuy")));
  ASSERT_NE(buy, nullptr);
  buy->setProperty("mode", 1);
  buy->show();
  QApplication::setActiveWindow(buy);
  EXPECT_TRUE(testsupport::WhenShown(
                  QStringLiteral("frmCompanySearch"),
                  [](QWidget* search) {
                    auto* grid = search->findChild<platform::Grid*>(QStringLiteral("Grid1"));
                    EXPECT_EQ(grid ? grid->Rows() : 0, 2) << "the search lists the one supplier";
                    QTest::mouseClick(search->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
                  },
                  [&] { QTest::mouseClick(buy->btnSelectAccout, Qt::LeftButton); })
                  .closedByStep);
  EXPECT_EQ(QString::number(buy->CompanyId), Rows(QStringLiteral("SELECT Counter FROM Types WHERE TypeNo = 10")));
  Type(buy->txtBarcode, tea);
  Type(buy->txtQTY, QStringLiteral("6"));
  Type(buy->txtFEE, QStringLiteral("1500000"));
  QTest::mouseClick(buy->cmdOk, Qt::LeftButton);
  QTest::mouseClick(buy->btnTemporarySave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.")});
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = 1")), QStringLiteral("2"));
  EXPECT_EQ(Stock(tea), teaStock + 4);

  // Three teas sent to the branch, chosen by its number.
  boxes->Clear();
  frmSaleInter* send = Shown(new frmSaleInter);
  const QString branch = Rows(QStringLiteral("SELECT ID FROM tblCenterBranches WHERE TypeNo = 2"));
  send->txtSearch->setFocus();
  QTest::keyClicks(send->txtSearch, branch);
  emit send->txtSearch->editingFinished();
  EXPECT_EQ(send->txtCustomerName->text(), QStringLiteral("شعبه يک"));
  EXPECT_TRUE(testsupport::WhenShown(
                  QStringLiteral("frmAskQty"),
                  [](QWidget* prompt) {
                    auto* qty = prompt->findChild<QLineEdit*>(QStringLiteral("txtQTY"));
                    ASSERT_NE(qty, nullptr);
                    Type(qty, QStringLiteral("3"), Qt::Key_Return);
                    if (prompt->isVisible())
                      QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
                  },
                  [&] { Type(send->txtBarcode, tea, Qt::Key_Return); })
                  .closedByStep);
  send->txtBarcode->setFocus();
  QTest::keyClick(send->txtBarcode, Qt::Key_F10);
  EXPECT_EQ(boxes->Prompts(), QStringList()) << "the send is saved";
  EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyID, TransType FROM Whs_QTYDocHInternal")), branch + QStringLiteral("|2"));
  EXPECT_EQ(Stock(tea), teaStock + 1);
  ExpectStockRecomputes();
}

}  // namespace
