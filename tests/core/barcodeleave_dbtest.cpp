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
#include "platform/Grid.h"
#include "salemaint/frmSaleUpdate.h"
#include "support/QuantityAnswer.h"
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
    if (window == "frmBuy" || window == "frmSaleInter" || window == "frmBuyInter") return w;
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
  // The window's Add button, cmdOk or cmdOK.
  static QPushButton* OkButton(QWidget* w) {
    for (auto* button : w->findChildren<QPushButton*>())
      if (button->objectName().compare(QStringLiteral("cmdOk"), Qt::CaseInsensitive) == 0) return button;
    return nullptr;
  }
  // A line of tea entered in a new document: the send asks its quantity as the barcode
  // is entered; the purchase and the receipt take the typed quantity and price and Add.
  static void EnterTea(QWidget* w, const QString& qty, const QString& price) {
    if (w->objectName() == QLatin1String("frmSaleInter")) {
      TypeOver(w, "txtBarcode", QStringLiteral("100"), Qt::Key_Return);
      return;
    }
    TypeOver(w, "txtBarcode", QStringLiteral("100"), Qt::Key_Tab);
    TypeOver(w, "txtQTY", qty, Qt::Key_Tab);
    TypeOver(w, "txtFEE", price, Qt::Key_Tab);
    ASSERT_NE(OkButton(w), nullptr);
    QTest::mouseClick(OkButton(w), Qt::LeftButton);
  }
  // Text typed over a box taken with Tab, which is then left with the key.
  static void TypeOver(QWidget* w, const char* name, const QString& text, Qt::Key leave) {
    QLineEdit* box = Box(w, name);
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, leave);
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

// A price, a line total or a document total past what both backends store is refused
// in every edit window with the system's word for a wrong price: no line takes it and
// the document's total stays; within the bound the line is stored.
TEST_F(BarcodeLeave, AnAmountNoBackendStoresIsRefused) {
  const struct {
    const char* window;
    const char* lines;  // the document's lines of tea
    const char* total;  // the document's stored total
  } windows[] = {
      {"frmSaleInterUpdate", "SELECT Fee FROM Whs_QTYDocDInternal WHERE Code = 1 AND EAN_Code = '100'",
       "SELECT DocSum FROM Whs_QTYDocHInternal WHERE Code = 1"},
      {"frmBuyInterUpdate", "SELECT Fee FROM Whs_QTYDocDInternal WHERE Code = 2 AND EAN_Code = '100'",
       "SELECT DocSum FROM Whs_QTYDocHInternal WHERE Code = 2"},
      {"frmSaleUpdate", "SELECT Fee FROM Whs_QTYDocD WHERE Code = 101 AND EAN_Code = '100'",
       "SELECT DocSum FROM Whs_QTYDocH WHERE Code = 101"},
  };
  // Each document also holds one rice line of 30.
  const struct {
    const char* qty;
    const char* price;
    bool stored;
  } entries[] = {
      {"1", "1234567890123456", false}, {"1", "1000000000000000", false}, {"1", "999999999999", true},
      {"5", "300000000000000", false},   // the line's total
      {"1", "999999999999999", false},   // the document's total with the rice
      {"1", "999999999999969", true},    // the largest document total stored
  };
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, MFee, Fee, Price) VALUES "
                                      "(1, '200', 1, 30, 30, 30), (2, '200', 1, 30, 30, 30)"));
  CloseConnection();
  for (const auto& w : windows) {
    for (const auto& e : entries) {
      SCOPED_TRACE(std::string(w.window) + ", " + e.qty + " x " + e.price);
      ASSERT_TRUE(OpenConnection());
      gConnection->Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal WHERE EAN_Code = '100'"));
      gConnection->Execute(QStringLiteral("DELETE FROM Whs_QTYDocD WHERE Code = 101 AND EAN_Code = '100'"));
      gConnection->Execute(QStringLiteral("UPDATE Whs_QTYDocHInternal SET DocSum = 30"));
      gConnection->Execute(QStringLiteral("UPDATE Whs_QTYDocH SET DocSum = 30 WHERE Code = 101"));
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
      QTest::keyClicks(qty, QString::fromLatin1(e.qty));
      fee->setFocus(Qt::TabFocusReason);
      fee->selectAll();
      QTest::keyClicks(fee, QString::fromLatin1(e.price));
      QTest::keyClick(fee, Qt::Key_Tab);
      boxes->Clear();
      QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
      const auto whole = [](const db::Field& f) { return QString::number(f.Double(), 'f', 0); };
      const QStringList stored = Rows(QString::fromLatin1(w.lines), {}, whole);
      const QStringList total = Rows(QString::fromLatin1(w.total), {}, whole);
      if (e.stored) {
        EXPECT_EQ(stored, QStringList{QString::fromLatin1(e.price)});
        const double lineTotal = QString::fromLatin1(e.price).toDouble() * QString::fromLatin1(e.qty).toDouble();
        EXPECT_EQ(total, QStringList{QString::number(lineTotal + 30, 'f', 0)});
        EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
      } else {
        EXPECT_TRUE(stored.isEmpty()) << stored.join(u'|').toStdString();
        EXPECT_EQ(total, QStringList{QStringLiteral("30")});
        EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("قيمت وارد شده صحيح نمي باشد")});
      }
      window->hide();
      delete window;
    }
  }
  // A refused amount is the clerk's input, not a fault: nothing is logged.
  EXPECT_EQ(folder->ErrorLog(), QString());
}

// The new documents hold their lines until saved: a line whose total, or a document
// whose lines total, no backend stores exactly is refused with the same word and the
// grid keeps what it had. Purchase and receipt take the typed price; the send takes
// the last purchase price, its quantity asked as the barcode is entered.
TEST_F(BarcodeLeave, ANewDocumentTakesNoLineNoBackendStores) {
  const QString price = QStringLiteral("300000000000000");
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("UPDATE Whs_QTYDocD SET Fee = ? WHERE Code = 100 AND EAN_Code = '100'"), {price});
  CloseConnection();
  double askedQty = 0;
  WindowRegistry::Register(QStringLiteral("frmAskQty"),
                           [&] { return new testsupport::QuantityAnswer([&] { return askedQty; }); });
  const struct {
    double qty;
    int lines;  // the grid's lines after it
    bool refused;
  } entries[] = {
      {5, 0, true},   // the line's total
      {3, 1, false},  // 900,000,000,000,000
      {1, 1, true},   // the lines' total: a second line, or the first merged
  };
  for (const char* name : {"frmBuy", "frmBuyInter", "frmSaleInter"}) {
    SCOPED_TRACE(name);
    boxes->Clear();
    QWidget* window = Open(name);
    auto* grid = window->findChild<platform::Grid*>(QStringLiteral("Grid1"));
    ASSERT_NE(grid, nullptr);
    for (const auto& e : entries) {
      SCOPED_TRACE(e.qty);
      boxes->Clear();
      askedQty = e.qty;
      EnterTea(window, QString::number(e.qty), price);
      int lines = 0;
      for (int r = 1; r < grid->Rows(); ++r) lines += grid->TextMatrix(r, 2).trimmed().isEmpty() ? 0 : 1;
      EXPECT_EQ(lines, e.lines);
      EXPECT_EQ(boxes->Prompts(), e.refused ? QStringList{QStringLiteral("قيمت وارد شده صحيح نمي باشد")} : QStringList{});
    }
    window->hide();
    delete window;
  }
}

// A quantity of 10 or more integer digits is refused in every edit window with the
// system's word for a wrong quantity, before anything is written: the document's lines
// and stock stay; within the bound the line is stored.
TEST_F(BarcodeLeave, AQuantityPastTheBoundIsRefusedInEveryEditWindow) {
  const QString badQty = QStringLiteral("تعداد وارده غير مجاز مي باشد");
  const struct {
    const char* window;
    const char* lines;  // the document's quantities of tea
  } windows[] = {
      {"frmSaleInterUpdate", "SELECT Qty FROM Whs_QTYDocDInternal WHERE Code = 1 AND EAN_Code = '100'"},
      {"frmBuyInterUpdate", "SELECT Qty FROM Whs_QTYDocDInternal WHERE Code = 2 AND EAN_Code = '100'"},
      {"frmSaleUpdate", "SELECT Qty FROM Whs_QTYDocD WHERE Code = 101 AND EAN_Code = '100'"},
  };
  const struct {
    const char* qty;
    bool stored;
  } entries[] = {
      {"10000000000000000", false}, {"9007199254740993", false}, {"1000000000", false}, {"999999999", true},
  };
  const auto whole = [](const db::Field& f) { return QString::number(f.Double(), 'f', 0); };
  for (const auto& w : windows) {
    for (const auto& e : entries) {
      SCOPED_TRACE(std::string(w.window) + ", " + e.qty);
      ASSERT_TRUE(OpenConnection());
      gConnection->Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal WHERE EAN_Code = '100'"));
      gConnection->Execute(QStringLiteral("DELETE FROM Whs_QTYDocD WHERE Code = 101 AND EAN_Code = '100'"));
      RepairStock();
      CloseConnection();
      const QStringList before = Rows(QString::fromLatin1(w.lines), {}, whole);
      const QStringList stock = Rows(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = '100'"), {}, whole);
      QWidget* window = Open(w.window);
      TypeOver(window, "txtBarcode", QStringLiteral("100"), Qt::Key_Tab);
      TypeOver(window, "txtQTY", QString::fromLatin1(e.qty), Qt::Key_Tab);
      TypeOver(window, "txtFEE", QStringLiteral("1"), Qt::Key_Tab);
      QLineEdit* qty = Box(window, "txtQTY");
      boxes->Clear();
      ASSERT_NE(OkButton(window), nullptr);
      QTest::mouseClick(OkButton(window), Qt::LeftButton);
      const QStringList after = Rows(QString::fromLatin1(w.lines), {}, whole);
      if (e.stored) {
        EXPECT_TRUE(after.contains(QStringLiteral("999999999"))) << after.join(u'|').toStdString();
        EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
      } else {
        EXPECT_EQ(after, before);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = '100'"), {}, whole), stock);
        EXPECT_EQ(boxes->Prompts(), QStringList{badQty});
        EXPECT_TRUE(qty->hasFocus());
      }
      window->hide();
      delete window;
    }
  }
  // A refused quantity is the clerk's input, not a fault: nothing is logged.
  EXPECT_EQ(folder->ErrorLog(), QString());
}

// The new documents refuse such a quantity with the same word and their grid keeps what
// it had: the receipt takes the typed quantity, the send asks it as the barcode is
// entered and merges the line of the same good. (The purchase's quantity box takes nine
// characters, within the bound.)
TEST_F(BarcodeLeave, ANewDocumentTakesNoQuantityPastTheBound) {
  const QString badQty = QStringLiteral("تعداد وارده غير مجاز مي باشد");
  double askedQty = 0;
  WindowRegistry::Register(QStringLiteral("frmAskQty"),
                           [&] { return new testsupport::QuantityAnswer([&] { return askedQty; }); });
  const struct {
    double qty;
    bool refused;
    bool merged;  // only the send merges the same good's line
  } entries[] = {
      {1e16, true, false},
      {9007199254740993.0, true, false},
      {1e9, true, false},
      {999999999, false, false},
      {1, true, true},  // the line of the same good merged past the bound
  };
  for (const char* name : {"frmBuyInter", "frmSaleInter"}) {
    SCOPED_TRACE(name);
    const bool send = std::string(name) == "frmSaleInter";
    QWidget* window = Open(name);
    auto* grid = window->findChild<platform::Grid*>(QStringLiteral("Grid1"));
    ASSERT_NE(grid, nullptr);
    for (const auto& e : entries) {
      if (e.merged && !send) continue;
      SCOPED_TRACE(e.qty);
      boxes->Clear();
      askedQty = e.qty;
      EnterTea(window, QString::number(e.qty, 'f', 0), QStringLiteral("1"));
      QStringList lines;
      for (int r = 1; r < grid->Rows(); ++r)
        if (!grid->TextMatrix(r, 2).trimmed().isEmpty()) lines << grid->TextMatrix(r, 4).remove(u',');
      EXPECT_EQ(lines, QStringList{QStringLiteral("999999999")}.mid(0, e.qty == 999999999 || e.merged ? 1 : 0));
      EXPECT_EQ(boxes->Prompts(), e.refused ? QStringList{badQty} : QStringList{});
    }
    window->hide();
    delete window;
  }
}

}  // namespace
