// Editing a saved sale from the invoice list: a final invoice is refused, a line
// change commits with stock and the header total and respects the stock guard, the
// edited line is the only one changed, and the save rewrites the voucher and header.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "database/procedures/Procedures.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "salemaint/RegisterWindows.h"
#include "salemaint/frmSaleList.h"
#include "salemaint/frmSaleUpdate.h"
#include "support/Modal.h"
#include "support/LineEntry.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

const QString kFinal = QStringLiteral(
    "شما مجاز به ويرايش فاکتور مورد نظر نيستيد\r\nبراي اطلاعات بيشتر در رابطه با چگونگي ويرايش فاکتور با مدير سيستم "
    "تماس حاصل فرمائيد.");
const QString kOversold = QStringLiteral("تعداد وارده غير مجاز مي باشد");

class SaleUpdate : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    salemaint::RegisterWindows();
    gUserID = 5;
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO tblAccountingGroup (ID, Code, ParentCode, Name) VALUES (900, 301, 3, 'Reza account'), "
         "(901, 13, 1, 'Bank')");
    Exec("INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Active, AccountingGroupID) VALUES "
         "(50, 11, 7, 'Reza', 'Karimi', 1, 900)");
    Exec("INSERT INTO Goods (EAN_Code, Name, Cost, TaxValue) VALUES ('100', 'Tea', 50, 0), ('200', 'Rice', 30, 0)");
    // Bought 10 tea and 5 rice; sale 7 (updatable) and sale 8 (final).
    Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate) VALUES (100, '1', 1, '1403/05/01')");
    Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, CompanyID, DocSum, ReceivedPrice, Discount, "
         "Sarbar, DocumentHID, WarehouseCode, IsUpdatable) VALUES "
         "(101, '7', 2, '1403/05/10', 50, 130, 130, 0, 0, 1, 1, 1), "
         "(102, '8', 2, '1403/05/10', NULL, 30, 30, 0, 0, 2, 1, 0)");
    Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, TaxValue, Price) VALUES (100, '100', 10, 40, 0, 400), "
         "(100, '200', 5, 20, 0, 100), (101, '100', 2, 50, 0, 100), (101, '200', 1, 30, 0, 30), "
         "(102, '200', 1, 30, 0, 30)");
    Exec("INSERT INTO tblDocumentH (ID, Code, Date, UserID, Permanent) VALUES (1, 1, '1403/05/10', 1, 0), "
         "(2, 2, '1403/05/10', 1, 0)");
    cash = gConnection->Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Code = 12")).toInt();
    revenue = gConnection->Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Code = 61")).toInt();
    gConnection->Execute(QStringLiteral("INSERT INTO tblDocumentD (DocumentHID, AccountingGroupID, Debt, Credit) VALUES "
                                        "(1, ?, 130, 0), (1, ?, 0, 130)"),
                         {cash, revenue});
    db::Parameters none;
    (*db::FindProcedure(QStringLiteral("sp_StockRepairAll")))(*gConnection, none);
    CloseConnection();
    platform::SaveSetting(platform::kAppName, QStringLiteral("IsExistQty"), QStringLiteral("Enable"), QStringLiteral("1"));
  }

  void TearDown() override {
    WindowRegistry::DestroyAll();
    DatabaseTest::TearDown();
  }

  void Exec(const char* sql) { gConnection->Execute(QString::fromUtf8(sql)); }

  // The rows as numbers: fields joined by " ", rows by ",".
  QString Query(const char* sql) {
    return Rows(QString::fromUtf8(sql), {}, [](const db::Field& f) { return QString::number(f.Double()); },
                QStringLiteral(" "))
        .join(u',');
  }

  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }

  static void DoubleClickRow(platform::Grid* grid, int row) {
    grid->SetRowCol(row, 1);
    emit grid->cellDoubleClicked(row, 1);
  }

  static int RowOf(platform::Grid* grid, int col, const QString& text) { return grid->FindRow(text, col); }

  // Opens the invoice of the number from the list; `drive` runs while the edit window is shown.
  void OpenFromList(frmSaleList& list, const QString& docNo, std::function<void(frmSaleUpdate&)> drive) {
    const int row = RowOf(list.Grid1, frmSaleList::colDocNo, docNo);
    ASSERT_GT(row, 0);
    list.Grid1->SetRowCol(row, 1);
    testsupport::WhenShown(
        QStringLiteral("frmSaleUpdate"), [&](QWidget* edit) { drive(*static_cast<frmSaleUpdate*>(edit)); },
        [&] { list.cmdOk->click(); });
  }

  int cash = 0;
  int revenue = 0;
};

TEST_F(SaleUpdate, AFinalInvoiceRefusesEditing) {
  frmSaleList list;
  list.setProperty("TransType", 2);
  list.show();
  ASSERT_EQ(list.Grid1->Rows(), 3);
  EXPECT_EQ(list.Grid1->TextMatrix(1, frmSaleList::colDocNo), QStringLiteral("8"));  // the highest number first
  bool opened = false;
  OpenFromList(list, QStringLiteral("8"), [&](frmSaleUpdate&) { opened = true; });
  EXPECT_FALSE(opened);
  EXPECT_EQ(boxes->Prompts(), QStringList{kFinal});
}

TEST_F(SaleUpdate, LineChangesFollowStockAndTheSaveRewritesTheVoucher) {
  frmSaleList list;
  list.setProperty("TransType", 2);
  list.show();
  bool driven = false;
  OpenFromList(list, QStringLiteral("7"), [&](frmSaleUpdate& w) {
    driven = true;
    EXPECT_EQ(w.txtNo->text(), QStringLiteral("7"));
    EXPECT_EQ(w.txtAccountSearch->text(), QStringLiteral("Reza Karimi"));
    ASSERT_EQ(w.Grid1->Rows(), 3);
    EXPECT_EQ(w.cmbAccountingGroupDebit->currentData().toInt(), cash);
    EXPECT_EQ(w.cmbAccountingGroupCredit->currentData().toInt(), revenue);

    // 8 tea left in stock: the line of 2 may grow to 10, not to 11.
    DoubleClickRow(w.Grid1, RowOf(w.Grid1, frmSaleUpdate::colBarcode, QStringLiteral("100")));
    Type(w.txtQTY, QStringLiteral("11"));
    w.cmdOK->click();
    EXPECT_EQ(boxes->Prompts(), QStringList{kOversold});
    EXPECT_EQ(Query("SELECT Qty FROM Whs_QTYDocD WHERE Code = 101 ORDER BY ID"), QStringLiteral("2,1"));
    Type(w.txtQTY, QStringLiteral("10"));
    w.cmdOK->click();
    EXPECT_EQ(boxes->Count(), 1);
    EXPECT_EQ(Query("SELECT Stock FROM Stock WHERE Barcode = '100'"), QStringLiteral("0"));
    EXPECT_EQ(Query("SELECT DocSum FROM Whs_QTYDocH WHERE Code = 101"), QStringLiteral("530"));
    EXPECT_EQ(w.txtSum->text(), QStringLiteral("530"));

    // The tea line becomes rice: that line changes, the rice line stays as it was.
    DoubleClickRow(w.Grid1, RowOf(w.Grid1, frmSaleUpdate::colBarcode, QStringLiteral("100")));
    Type(w.txtBarcode, QStringLiteral("200"));
    Type(w.txtQTY, QStringLiteral("2"));
    w.cmdOK->click();
    EXPECT_EQ(Query("SELECT Qty, Price FROM Whs_QTYDocD WHERE Code = 101 ORDER BY ID"), QStringLiteral("1 30,2 60"));
    EXPECT_EQ(Query("SELECT Stock FROM Stock ORDER BY Barcode"), QStringLiteral("10,1"));

    // Half paid by the bank: the bank, the customer's own account and revenue are booked.
    w.cmbAccountingGroupDebit->setCurrentIndex(w.cmbAccountingGroupDebit->findData(901));
    Type(w.txtSumReceived, QStringLiteral("50"));
    boxes->Clear();
    boxes->Answer(MessageBox::vbYes);
    w.cmdSave->click();
    EXPECT_EQ(boxes->Count(), 1);
    EXPECT_FALSE(w.isVisible());
  });
  ASSERT_TRUE(driven);
  EXPECT_EQ(Query("SELECT AccountingGroupID, Debt, Credit FROM tblDocumentD WHERE DocumentHID = 1 ORDER BY ID"),
            QStringLiteral("901 50 0,900 40 0,%1 0 90").arg(revenue));
  EXPECT_EQ(Query("SELECT ID, Code, UserID, Permanent FROM tblDocumentH WHERE ID = 1"), QStringLiteral("1 1 5 0"));
  EXPECT_EQ(Query("SELECT DocSum, ReceivedPrice, CompanyID FROM Whs_QTYDocH WHERE Code = 101"), QStringLiteral("90 50 50"));
}

// The list's filters, its order, its two modes and its printing, on a few more invoices.
TEST_F(SaleUpdate, TheListFiltersOrdersSwitchesToReturnsAndPrints) {
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, DocSum, Base, IsUpdatable) VALUES "
       "(104, '9', 2, '1403/05/11', 10, 'A_1', 1), (105, '10', 2, '1403/05/12', 10, 'AX1', 1), "
       "(106, '3', 3, '1403/05/12', 50, NULL, 1)");
  Exec("UPDATE Whs_QTYDocH SET IsUpdatable = 1 WHERE Code = 100");
  CloseConnection();

  frmSaleList list;
  list.setProperty("TransType", 2);
  list.show();
  const auto numbers = [&] {
    QStringList out;
    for (int row = 1; row < list.Grid1->Rows(); ++row) out << list.Grid1->TextMatrix(row, frmSaleList::colDocNo);
    return out.join(u' ');
  };
  EXPECT_EQ(numbers(), QStringLiteral("10 9 8 7"));

  struct Case {
    const char* number;
    const char* date;
    const char* party;
    const char* base;
    const char* shown;
  };
  // A box counts from two characters on; "*" shows all; the base's "_" is a character, not a wildcard.
  const Case cases[] = {
      {"10", "", "", "", "10"},        {"7", "", "", "", "10 9 8 7"},       {"*", "", "", "", "10 9 8 7"},
      {"", "1403/05/11", "", "", "9"}, {"", "", "Reza", "", "7"},           {"", "", "arim", "", "7"},
      {"", "", "", "A_", "9"},         {"", "", "", "_1", "9"},             {"", "1403/05/10", "Reza", "", "7"},
      {"", "1403/05/12", "", "A_", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.number) + "|" + c.date + "|" + c.party + "|" + c.base);
    list.txtNo->setText(QString::fromUtf8(c.number));
    list.txtDate1->setText(QString::fromUtf8(c.date));
    list.txtCustomerSearch->setText(QString::fromUtf8(c.party));
    list.txtBase->setText(QString::fromUtf8(c.base));
    list.cmdSearch->click();
    EXPECT_EQ(numbers(), QString::fromUtf8(c.shown));
  }
  list.cmdCancelFilter->click();
  EXPECT_EQ(numbers(), QStringLiteral("10 9 8 7"));
  list.cmbSelectType->setCurrentIndex(1);  // the first 500
  list.cmdCancelFilter->click();
  EXPECT_EQ(numbers(), QStringLiteral("7 8 9 10"));

  // The sale printed with the customer's balance.
  list.Grid1->SetRowCol(list.Grid1->FindRow(QStringLiteral("7"), frmSaleList::colDocNo), 1);
  list.cmdPrn->click();
  const QStringList printed = folder->WaitForLaunches(1);
  ASSERT_EQ(printed.size(), 1);
  EXPECT_TRUE(printed[0].contains(QStringLiteral("mnuRptSaleFactor,101,"))) << printed[0].toStdString();

  list.cmdMode2->click();
  EXPECT_EQ(list.TransType(), 3);
  EXPECT_EQ(numbers(), QStringLiteral("3"));
  list.cmdMode1->click();
  EXPECT_EQ(list.TransType(), 2);

  // Purchases: printed as a purchase; with no purchase edit window the user is told so.
  frmSaleList purchases;
  purchases.setProperty("TransType", 1);
  purchases.show();
  ASSERT_EQ(purchases.Grid1->Rows(), 2);
  purchases.Grid1->SetRowCol(1, 1);
  purchases.cmdPrn->click();
  const QStringList both = folder->WaitForLaunches(2);
  ASSERT_EQ(both.size(), 2);
  EXPECT_TRUE(both.filter(QStringLiteral("mnuRptBuyFactor,100")).size() == 1) << both.join(u'|').toStdString();
  if (!WindowRegistry::IsRegistered(QStringLiteral("frmBuyUpdate"))) {
    purchases.cmdOk->click();
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("ويرايش فاکتور خريد در دسترس نيست")});
  }
}

TEST_F(SaleUpdate, ADeletedLineGivesItsStockBackAndLowersTheTotal) {
  frmSaleList list;
  list.setProperty("TransType", 2);
  list.show();
  bool driven = false;
  OpenFromList(list, QStringLiteral("7"), [&](frmSaleUpdate& w) {
    driven = true;
    w.Grid1->SetRowCol(RowOf(w.Grid1, frmSaleUpdate::colBarcode, QStringLiteral("100")), 1);
    boxes->Answer(MessageBox::vbCancel);
    w.cmdDel->click();
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Whs_QTYDocD WHERE Code = 101"), QStringLiteral("2"));
    w.Grid1->SetRowCol(RowOf(w.Grid1, frmSaleUpdate::colBarcode, QStringLiteral("100")), 1);
    boxes->Answer(MessageBox::vbOK);
    w.cmdDel->click();
    EXPECT_EQ(Query("SELECT Qty FROM Whs_QTYDocD WHERE Code = 101"), QStringLiteral("1"));
    EXPECT_EQ(Query("SELECT Stock FROM Stock ORDER BY Barcode"), QStringLiteral("10,3"));
    EXPECT_EQ(Query("SELECT DocSum FROM Whs_QTYDocH WHERE Code = 101"), QStringLiteral("30"));
    EXPECT_EQ(w.Grid1->Rows(), 2);
    EXPECT_EQ(w.txtSum->text(), QStringLiteral("30"));
  });
  EXPECT_TRUE(driven);
}

// A line change writes the header's new total with its saved discount, side costs and base
// number; what was typed into those boxes without the header save gives way to the saved
// values, and the voucher waits for the header save.
TEST_F(SaleUpdate, ALineChangeKeepsTheSavedHeaderOverUnsavedTyping) {
  struct Case {
    const char* name;
    std::function<void(frmSaleUpdate&)> change;  // on the rice line
    double lines;                                // the lines total after it
  };
  const Case cases[] = {{"rice to 2",
                         [](frmSaleUpdate& w) {
                           DoubleClickRow(w.Grid1, RowOf(w.Grid1, frmSaleUpdate::colBarcode, QStringLiteral("200")));
                           Type(w.txtQTY, QStringLiteral("2"));
                           w.cmdOK->click();
                         },
                         100 + 60},
                        {"rice deleted",
                         [this](frmSaleUpdate& w) {
                           w.Grid1->SetRowCol(RowOf(w.Grid1, frmSaleUpdate::colBarcode, QStringLiteral("200")), 1);
                           boxes->Answer(MessageBox::vbOK);
                           w.cmdDel->click();
                         },
                         100}};
  ASSERT_TRUE(OpenConnection());
  Exec("UPDATE Whs_QTYDocH SET Discount = 10, Sarbar = 5, DocSum = 125, ReceivedPrice = 125, Base = '17' WHERE Code = 101");
  CloseConnection();
  const char* voucherLines = "SELECT AccountingGroupID, Debt, Credit FROM tblDocumentD WHERE DocumentHID = 1 ORDER BY ID";
  const QString voucher = Query(voucherLines);
  frmSaleList list;
  list.setProperty("TransType", 2);
  list.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool driven = false;
    OpenFromList(list, QStringLiteral("7"), [&](frmSaleUpdate& w) {
      driven = true;
      Type(w.txtDiscount, QStringLiteral("40"));
      Type(w.txtOther, QStringLiteral("60"));
      Type(w.txtBase, QStringLiteral("99"));
      c.change(w);
      const QString docSum = QString::number(c.lines - 10 + 5);
      EXPECT_EQ(Query("SELECT Discount, Sarbar, Base, DocSum, ReceivedPrice FROM Whs_QTYDocH WHERE Code = 101"),
                QStringLiteral("10 5 17 %1 125").arg(docSum));
      EXPECT_EQ(Query(voucherLines), voucher);
      EXPECT_EQ(w.txtDiscount->text(), QStringLiteral("10"));
      EXPECT_EQ(w.txtOther->text(), QStringLiteral("5"));
      EXPECT_EQ(w.txtBase->text(), QStringLiteral("17"));
      EXPECT_EQ(w.txtSum->text(), docSum);
      EXPECT_EQ(w.txtSumReceived->text(), docSum);
    });
    EXPECT_TRUE(driven);
  }
}

// Another station changes the invoice's lines under the open window. A line it deleted
// and this window then changes is refused in Persian and the invoice is read again; a
// save with the total the window showed before writes the total of the stored lines to
// the header and the voucher, and shows it.
TEST_F(SaleUpdate, LinesChangedAtAnotherStationAreNeitherLostNorUndone) {
  frmSaleList list;
  list.setProperty("TransType", 2);
  list.show();
  bool driven = false;
  OpenFromList(list, QStringLiteral("7"), [&](frmSaleUpdate& w) {
    driven = true;
    DoubleClickRow(w.Grid1, RowOf(w.Grid1, frmSaleUpdate::colBarcode, QStringLiteral("200")));
    ASSERT_TRUE(OpenConnection());
    Exec("DELETE FROM Whs_QTYDocD WHERE Code = 101 AND EAN_Code = '200'");
    CloseConnection();
    Type(w.txtQTY, QStringLiteral("2"));
    w.cmdOK->click();
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("رديف انتخاب شده در فاکتور موجود نيست ، فاکتور دوباره خوانده شد.")});
    EXPECT_EQ(Query("SELECT Qty FROM Whs_QTYDocD WHERE Code = 101 ORDER BY ID"), QStringLiteral("2"));
    EXPECT_EQ(w.Grid1->Rows(), 2) << "the invoice is read again";

    // The other station adds rice 3 x 30 while this window still shows 100.
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, TaxValue, Price) VALUES (101, '200', 3, 30, 0, 90)");
    CloseConnection();
    boxes->Clear();
    w.cmdSave->click();
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    EXPECT_EQ(Query("SELECT DocSum, ReceivedPrice FROM Whs_QTYDocH WHERE Code = 101"), QStringLiteral("190 190"));
    EXPECT_EQ(Query("SELECT SUM(Debt), SUM(Credit) FROM tblDocumentD WHERE DocumentHID = 1"), QStringLiteral("190 190"));
    EXPECT_EQ(w.txtSum->text(), QStringLiteral("190"));
  });
  EXPECT_TRUE(driven);
}

// A part payment that the lines left after another station's deletion no longer cover
// is refused with the window's own message, nothing written; the total box shows the
// stored total and the amount typed stays.
TEST_F(SaleUpdate, APartPaymentAboveTheStoredTotalIsRefused) {
  frmSaleList list;
  list.setProperty("TransType", 2);
  list.show();
  bool driven = false;
  OpenFromList(list, QStringLiteral("7"), [&](frmSaleUpdate& w) {
    driven = true;
    Type(w.txtSumReceived, QStringLiteral("120"));
    ASSERT_TRUE(OpenConnection());
    Exec("DELETE FROM Whs_QTYDocD WHERE Code = 101 AND EAN_Code = '200'");
    CloseConnection();
    boxes->Clear();
    boxes->Answer(MessageBox::vbYes);
    w.cmdSave->click();
    ASSERT_EQ(boxes->Count(), 2) << boxes->Prompts().join(u'|').toStdString();
    EXPECT_EQ(boxes->Prompts().value(1), QStringLiteral("مبلغ دريافت شده بيش از قيمت کل مي باشد!"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtSum->text(), QStringLiteral("100"));
    EXPECT_EQ(w.txtSumReceived->text(), QStringLiteral("120"));
    EXPECT_EQ(Query("SELECT DocSum, ReceivedPrice FROM Whs_QTYDocH WHERE Code = 101"), QStringLiteral("130 130"));
    EXPECT_EQ(Query("SELECT SUM(Debt) FROM tblDocumentD WHERE DocumentHID = 1"), QStringLiteral("130"));
  });
  EXPECT_TRUE(driven);
}

// A permanent voucher, a number another invoice of the day has and an unfinished date
// are refused, with nothing written and the window kept.
TEST_F(SaleUpdate, TheSaveRefusesAPermanentVoucherATakenNumberAndAnUnfinishedDate) {
  struct Case {
    const char* setUp;
    const char* number;
    const char* date;  // typed over the loaded one when given
    QString message;
  };
  const Case cases[] = {
      {"UPDATE tblDocumentH SET Permanent = 1 WHERE ID = 1", "7", "",
       QStringLiteral("سند حسابداري اين فاکتور دائم شده است و قابل تغيير نمي باشد !")},
      {"UPDATE tblDocumentH SET Permanent = 0 WHERE ID = 1", "8", "",
       QStringLiteral("شماره فاکتور وارد شده تکراري مي باشد !")},
      {"UPDATE tblDocumentH SET Permanent = 0 WHERE ID = 1", "7", "140305", QStringLiteral("تاريخ را وارد نمائيد!")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ASSERT_TRUE(OpenConnection());
    Exec(c.setUp);
    CloseConnection();
    frmSaleList list;
    list.setProperty("TransType", 2);
    list.show();
    bool driven = false;
    OpenFromList(list, QStringLiteral("7"), [&](frmSaleUpdate& w) {
      driven = true;
      Type(w.txtNo, QString::fromUtf8(c.number));
      Type(w.txtNote, QStringLiteral("changed"));
      if (*c.date) {
        w.txtDate1->clear();
        Type(w.txtDate1, QString::fromUtf8(c.date));
      }
      boxes->Clear();
      w.cmdSave->click();
      EXPECT_EQ(boxes->Prompts(), QStringList{c.message});
      EXPECT_TRUE(w.isVisible());
    });
    EXPECT_TRUE(driven);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tblDocumentD WHERE DocumentHID = 1"), QStringLiteral("2"));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Whs_QTYDocH WHERE Code = 101 AND DocNo = '7' AND Note IS NULL"),
              QStringLiteral("1"));
    WindowRegistry::DestroyAll();
  }
}

// A sale return books the returns account on the debit side and the cash box on the credit side.
TEST_F(SaleUpdate, AReturnsVoucherIsBookedTheOtherWayRound) {
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, DocSum, ReceivedPrice, Discount, Sarbar, DocumentHID, "
       "WarehouseCode, IsUpdatable) VALUES (103, '3', 3, '1403/05/11', 50, 50, 0, 0, 3, 1, 1)");
  Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, TaxValue, Price) VALUES (103, '100', 1, 50, 0, 50)");
  Exec("INSERT INTO tblDocumentH (ID, Code, Date, UserID, Permanent) VALUES (3, 3, '1403/05/11', 1, 0)");
  const int returns = gConnection->Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Code = 62")).toInt();
  CloseConnection();

  frmSaleList list;
  list.setProperty("TransType", 2);
  list.show();
  list.cmdMode2->click();
  bool driven = false;
  OpenFromList(list, QStringLiteral("3"), [&](frmSaleUpdate& w) {
    driven = true;
    EXPECT_EQ(w.cmbAccountingGroupCredit->currentData().toInt(), cash);
    EXPECT_EQ(w.cmbAccountingGroupDebit->currentData().toInt(), returns);
    boxes->Clear();
    w.cmdSave->click();
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    EXPECT_FALSE(w.isVisible());
  });
  ASSERT_TRUE(driven);
  EXPECT_EQ(Query("SELECT AccountingGroupID, Debt, Credit FROM tblDocumentD WHERE DocumentHID = 3 ORDER BY Debt DESC"),
            QStringLiteral("%1 50 0,%2 0 50").arg(returns).arg(cash));
}

// The chassis number finds the vehicle and its owner; an unknown one is said so.
TEST_F(SaleUpdate, TheChassisNumberFindsTheVehicleAndItsOwner) {
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Car (ChassisNo, Counter) VALUES ('NAS100', 50)");
  const int carId = gConnection->Scalar(QStringLiteral("SELECT Id FROM Car WHERE ChassisNo = 'NAS100'")).toInt();
  CloseConnection();
  frmSaleList list;
  list.setProperty("TransType", 2);
  list.show();
  bool driven = false;
  OpenFromList(list, QStringLiteral("7"), [&](frmSaleUpdate& w) {
    driven = true;
    Type(w.txtChassisNo, QStringLiteral("NOPE"));
    QTest::keyClick(w.txtChassisNo, Qt::Key_Return);
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("شماره شاسي مورد نظر يافت نشد")});
    Type(w.txtChassisNo, QStringLiteral(" NAS100 "));
    QTest::keyClick(w.txtChassisNo, Qt::Key_Return);
    EXPECT_EQ(boxes->Count(), 1) << boxes->Prompts().join(u'|').toStdString();
    EXPECT_TRUE(w.txtAccountSearch->text().startsWith(QStringLiteral("7 Reza Karimi"))) << w.txtAccountSearch->text().toStdString();
    EXPECT_EQ(w.CompanyId, 50);
    boxes->Clear();
    w.cmdSave->click();
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_TRUE(driven);
  EXPECT_EQ(Query("SELECT CarId FROM Whs_QTYDocH WHERE Code = 101"), QString::number(carId));
}

// A line chosen by a double click whose barcode is changed becomes the other good with
// that good's tax, in the price and in TaxValue alike; the same good entered again keeps
// the tax it was saved with, even when the good's tax has changed since.
// The line total shown is quantity x price plus the good's tax percent, as either box is
// left; a discount percent typed stays as typed and out of the total.
TEST_F(SaleUpdate, TheLineTotalCarriesTheGoodsTax) {
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Goods (EAN_Code, Name, Cost, TaxValue) VALUES ('300', 'A', 1000, 9)");
  CloseConnection();
  frmSaleList list;
  list.setProperty("TransType", 2);
  list.show();
  bool driven = false;
  OpenFromList(list, QStringLiteral("7"), [&](frmSaleUpdate& w) {
    driven = true;
    testsupport::ExpectLinePrices(&w, {{"txtBarcode", "300", nullptr},
                                       {"txtQTY", "2", "2180"},
                                       {"txtFEE", "100", "218"},
                                       {"txtQTY", "3", "327"},
                                       {"txtDiscountPercent", "10", "327"},
                                       {"txtBarcode", "100", nullptr},
                                       {"txtFEE", "150", "450"}});
    EXPECT_EQ(w.txtDiscountPercent->text(), QStringLiteral("10"));
  });
  EXPECT_TRUE(driven);
}

TEST_F(SaleUpdate, AChangedLineTakesTheTaxOfItsNewGood) {
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Goods (EAN_Code, Name, Cost, TaxValue) VALUES ('300', 'A', 1000, 9), ('400', 'B', 500, 0), "
       "('500', 'D', 300, 9)");
  Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, DocSum, ReceivedPrice, Discount, Sarbar, DocumentHID, "
       "WarehouseCode, IsUpdatable) VALUES (103, '9', 2, '1403/05/11', 3680, 3680, 0, 0, 3, 1, 1)");
  Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, MFee, TaxValue, Price) VALUES "
       "(103, '300', 2, 1000, 1000, 9, 2180), (103, '400', 3, 500, 500, 0, 1500)");
  Exec("INSERT INTO tblDocumentH (ID, Code, Date, UserID, Permanent) VALUES (3, 3, '1403/05/11', 1, 0)");
  CloseConnection();
  platform::SaveSetting(platform::kAppName, QStringLiteral("IsExistQty"), QStringLiteral("Enable"), QStringLiteral("0"));

  struct Step {
    const char* chosen;  // the barcode of the line double clicked (its first line)
    const char* typed;   // the barcode typed over it; null: left as it is
    const char* qty;
    const char* before;  // a statement run before the step; null: none
    const char* lines;   // EAN_Code TaxValue Price of the invoice's lines afterwards
  };
  const Step steps[] = {
      {"400", "500", "1", nullptr, "300 9 2180,500 9 327"},
      {"500", "400", "2", nullptr, "300 9 2180,400 0 1000"},
      // The chosen line is the one changed, even into a good the invoice has already.
      {"400", "300", "4", nullptr, "300 9 2180,300 9 4360"},
      {"300", nullptr, "1", "UPDATE Goods SET TaxValue = 5 WHERE EAN_Code = '300'", "300 9 1090,300 9 4360"},
  };
  frmSaleList list;
  list.setProperty("TransType", 2);
  list.show();
  bool driven = false;
  OpenFromList(list, QStringLiteral("9"), [&](frmSaleUpdate& w) {
    driven = true;
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.chosen) + " -> " + (s.typed ? s.typed : s.chosen));
      if (s.before) {
        ASSERT_TRUE(OpenConnection());
        Exec(s.before);
        CloseConnection();
      }
      const int row = RowOf(w.Grid1, frmSaleUpdate::colBarcode, QString::fromLatin1(s.chosen));
      ASSERT_GT(row, 0);
      // A double click with the mouse: the grid takes the focus from the barcode box.
      const QRect cell = w.Grid1->visualRect(w.Grid1->model()->index(row, frmSaleUpdate::colBarcode));
      QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(w.Grid1->viewport(), Qt::LeftButton, {}, cell.center());
      ASSERT_EQ(w.txtBarcode->text(), QString::fromLatin1(s.chosen));
      if (s.typed) Type(w.txtBarcode, QString::fromLatin1(s.typed));
      Type(w.txtQTY, QString::fromLatin1(s.qty));
      w.cmdOK->click();
      EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
      EXPECT_EQ(Query("SELECT EAN_Code, TaxValue, Price FROM Whs_QTYDocD WHERE Code = 103 ORDER BY EAN_Code, Price"),
                QString::fromLatin1(s.lines));
    }
  });
  EXPECT_TRUE(driven);
}

}  // namespace
