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

  QString Query(const char* sql) {
    EXPECT_TRUE(OpenConnection());
    QStringList out;
    auto rows = gConnection->Execute(QString::fromUtf8(sql));
    for (; !rows->Eof(); rows->MoveNext()) {
      QStringList fields;
      for (int f = 0; f < rows->FieldCount(); ++f) fields << QString::number(rows->Fields(f).Double());
      out << fields.join(u' ');
    }
    CloseConnection();
    return out.join(u',');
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
    // Waits for the modal edit window (the list's click returns once it is closed).
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* edit = qobject_cast<frmSaleUpdate*>(WindowRegistry::Existing(QStringLiteral("frmSaleUpdate")));
      if (!edit || !edit->isVisible()) return;
      poll.stop();
      drive(*edit);
      if (edit->isVisible()) edit->reject();
    });
    poll.start();
    QTimer::singleShot(0, [&] { list.cmdOk->click(); });
    QTest::qWait(50);
    for (int i = 0; i < 100 && poll.isActive(); ++i) QTest::qWait(10);
    poll.stop();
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

}  // namespace
