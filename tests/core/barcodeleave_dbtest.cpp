// The barcode box of every edit window of a saved document looks its code up as the
// focus leaves it, however it leaves: Enter, Tab or a click in another box. The good's
// name and price fill the entry row; a line confirmed then has the good's price.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "branchreceive/frmBuyInterUpdate.h"
#include "branchsend/frmSaleInterUpdate.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "database/procedures/Procedures.h"
#include "salemaint/frmSaleUpdate.h"
#include "support/RegisteredWindowsTest.h"

using namespace MainModule;

namespace {

enum class Leave { Enter, Tab, Click };
const struct {
  const char* what;
  Leave leave;
} kLeaves[] = {{"Enter", Leave::Enter}, {"Tab", Leave::Tab}, {"a click in the quantity box", Leave::Click}};

// Leaves the barcode box as the clerk does.
void LeaveBox(QLineEdit* barcode, Leave leave, QLineEdit* clicked) {
  if (leave == Leave::Enter) QTest::keyClick(barcode, Qt::Key_Return);
  else if (leave == Leave::Tab) QTest::keyClick(barcode, Qt::Key_Tab);
  else QTest::mouseClick(clicked, Qt::LeftButton);
}

class BarcodeLeave : public testsupport::RegisteredWindowsTest {
 protected:
  void SetUp() override {
    RegisteredWindowsTest::SetUp();
    gUserID = 1;
    ASSERT_TRUE(OpenConnection());
    for (const char* sql : {
             "INSERT INTO Goods (EAN_Code, Name, Cost, TaxValue) VALUES ('100', 'Tea', 50, 0), ('200', 'Rice', 30, 0)",
             "INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (1, 'Centre', 1), (2, 'Branch', 2)",
             // A purchase (10 tea at 40) and a sale of one rice.
             "INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, IsUpdatable, WarehouseCode) VALUES "
             "(100, '1', 1, '1403/05/01', 1, 1), (101, '7', 2, '1403/05/10', 1, 1)",
             "INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee, Fee, TaxValue, Price) VALUES "
             "(100, '100', 10, 40, 40, 0, 400), (100, '200', 5, 20, 20, 0, 100), (101, '200', 1, 30, 30, 0, 30)",
             // A send to the branch and a receipt from the centre.
             "INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, IsUpdatable) VALUES "
             "(1, '1', 2, 2, '1403/05/12', NULL), (2, '5', 1, 1, '1403/05/12', 1)",
         })
      gConnection->Execute(QString::fromLatin1(sql));
    RepairStock();
    CloseConnection();
  }

  static void RepairStock() {
    db::Parameters none;
    (*db::FindProcedure(QStringLiteral("sp_StockRepairAll")))(*gConnection, none);
  }

  template <class W>
  static W* Window(const char* name) {
    return qobject_cast<W*>(WindowRegistry::Instance(QString::fromLatin1(name)));
  }

  // Each edit window opened on its document as its list opens it, shown and active.
  static QWidget* Open(const char* name) {
    QWidget* w = Load(name);
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
  }
  static QWidget* Load(const char* name) {
    const QByteArray window(name);
    if (window == "frmSaleInterUpdate") {
      auto* w = Window<frmSaleInterUpdate>(name);
      w->mode = 2;
      w->Code = 1;
      w->SaleInterUdateSetup();
      return w;
    }
    if (window == "frmBuyInterUpdate") {
      auto* w = Window<frmBuyInterUpdate>(name);
      EXPECT_TRUE(w->OpenDocument(2, 1));
      return w;
    }
    if (window == "frmSaleUpdate") {
      auto* w = Window<frmSaleUpdate>(name);
      w->Form_Load();
      w->mode = 2;
      w->Code = 101;
      w->frmSaleUdateSetup();
      return w;
    }
    QWidget* w = WindowRegistry::Instance(QString::fromLatin1(name));
    w->setProperty("mode", 1);
    w->setProperty("Code", 100.0);
    QMetaObject::invokeMethod(w, "frmBuyUdateSetup", Qt::DirectConnection);
    return w;
  }

  static QLineEdit* Box(QWidget* w, const char* name) {
    auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(box, nullptr) << name;
    return box;
  }
};

TEST_F(BarcodeLeave, EveryEditWindowLooksTheBarcodeUpAsItsBoxIsLeft) {
  const struct {
    const char* window;
    const char* fee;  // the price the look-up proposes for tea
  } windows[] = {
      {"frmSaleInterUpdate", "50"},  // no earlier internal price: the sale price
      {"frmBuyInterUpdate", "0"},    // no earlier receipt of it
      {"frmSaleUpdate", "50"},
      {"frmBuyUpdate", "40"},        // the last purchase price
  };
  for (const auto& w : windows) {
    for (const auto& l : kLeaves) {
      SCOPED_TRACE(std::string(w.window) + ", " + l.what);
      boxes->Clear();
      QWidget* window = Open(w.window);
      QLineEdit* barcode = Box(window, "txtBarcode");
      QLineEdit* name = Box(window, "txtName");
      QLineEdit* fee = Box(window, "txtFEE");
      QLineEdit* qty = Box(window, "txtQTY");
      name->clear();
      fee->clear();
      barcode->setFocus(Qt::TabFocusReason);
      barcode->selectAll();
      QTest::keyClicks(barcode, QStringLiteral("100"));
      LeaveBox(barcode, l.leave, qty);
      EXPECT_FALSE(barcode->hasFocus());
      EXPECT_EQ(name->text(), QStringLiteral("Tea"));
      EXPECT_EQ(fee->text().remove(u','), QString::fromLatin1(w.fee));
      EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
      window->hide();
      delete window;
    }
  }
}

// The send's edit window: the line confirmed after the box was left has the good's
// price, not 0.
TEST_F(BarcodeLeave, TheSendsLineIsSavedAtTheGoodsPrice) {
  for (const auto& l : kLeaves) {
    SCOPED_TRACE(l.what);
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal"));
    RepairStock();
    CloseConnection();
    auto* w = static_cast<frmSaleInterUpdate*>(Open("frmSaleInterUpdate"));
    w->txtBarcode->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->txtBarcode, QStringLiteral("100"));
    LeaveBox(w->txtBarcode, l.leave, w->txtQTY);
    EXPECT_EQ(w->txtSTOCK->text(), QStringLiteral("10"));
    w->txtQTY->setFocus(Qt::TabFocusReason);
    w->txtQTY->selectAll();
    QTest::keyClicks(w->txtQTY, QStringLiteral("2"));
    QTest::keyClick(w->txtQTY, Qt::Key_Tab);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT EAN_Code, Qty, MFee, Fee, Price FROM Whs_QTYDocDInternal WHERE Code = 1"), {},
                   [](const db::Field& f) { return QString::number(f.Double()); }),
              QStringList{QStringLiteral("100|2|50|50|100")});
    w->hide();
    delete w;
  }
}

// A price past what both backends store is refused in every edit window with the
// system's word for a wrong price, and no line takes it; a price within it is stored.
TEST_F(BarcodeLeave, APriceNoBackendStoresIsRefused) {
  const struct {
    const char* window;
    const char* lines;  // the document's lines of tea
  } windows[] = {
      {"frmSaleInterUpdate", "SELECT Fee FROM Whs_QTYDocDInternal WHERE Code = 1 AND EAN_Code = '100'"},
      {"frmBuyInterUpdate", "SELECT Fee FROM Whs_QTYDocDInternal WHERE Code = 2 AND EAN_Code = '100'"},
      {"frmSaleUpdate", "SELECT Fee FROM Whs_QTYDocD WHERE Code = 101 AND EAN_Code = '100'"},
  };
  const struct {
    const char* price;
    bool stored;
  } prices[] = {{"1234567890123456", false}, {"1000000000000000", false}, {"999999999999", true}};
  for (const auto& w : windows) {
    for (const auto& p : prices) {
      SCOPED_TRACE(std::string(w.window) + ", " + p.price);
      ASSERT_TRUE(OpenConnection());
      gConnection->Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal WHERE EAN_Code = '100'"));
      gConnection->Execute(QStringLiteral("DELETE FROM Whs_QTYDocD WHERE Code = 101 AND EAN_Code = '100'"));
      RepairStock();
      CloseConnection();
      boxes->Clear();
      QWidget* window = Open(w.window);
      QLineEdit* barcode = Box(window, "txtBarcode");
      QLineEdit* fee = Box(window, "txtFEE");
      QLineEdit* qty = Box(window, "txtQTY");
      barcode->setFocus(Qt::TabFocusReason);
      barcode->selectAll();
      QTest::keyClicks(barcode, QStringLiteral("100"));
      QTest::keyClick(barcode, Qt::Key_Tab);
      qty->setFocus(Qt::TabFocusReason);
      qty->selectAll();
      QTest::keyClicks(qty, QStringLiteral("1"));
      fee->setFocus(Qt::TabFocusReason);
      fee->selectAll();
      QTest::keyClicks(fee, QString::fromLatin1(p.price));
      QTest::keyClick(fee, Qt::Key_Tab);
      boxes->Clear();
      QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
      const QStringList stored =
          Rows(QString::fromLatin1(w.lines), {}, [](const db::Field& f) { return QString::number(f.Double(), 'f', 0); });
      if (p.stored) {
        EXPECT_EQ(stored, QStringList{QString::fromLatin1(p.price)});
        EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
      } else {
        EXPECT_TRUE(stored.isEmpty()) << stored.join(u'|').toStdString();
        EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("قيمت وارد شده صحيح نمي باشد")});
      }
      window->hide();
      delete window;
    }
  }
}

}  // namespace
