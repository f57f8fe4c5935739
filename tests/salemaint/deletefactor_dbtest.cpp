// Deleting one sale invoice: everything that hangs on it goes in one transaction,
// a failure part-way deletes nothing, a warehouse document of the same number is
// never touched, and stock follows.

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "database/procedures/Procedures.h"
#include "database/procedures/VoucherDelete.h"
#include "platform/ErrObject.h"
#include "salemaint/frmDeleteFactor.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

const QString kAsk = QStringLiteral("آيا براي حذف اطمينان داريد؟");
const QString kDone = QStringLiteral("عمليات حذف با موفقيت انجام شد");
const QString kNotFound = QStringLiteral("فاكتور مورد نظر يافت نشد.");

class DeleteFactor : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    mduDate::SetClock([] { return QDateTime(QDate(2024, 7, 31), QTime(10, 0)); });
    mduDate::RefreshToday();
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO Types (Counter, TypeNo, Code, Name, DiscountTakenTotal) VALUES (50, 11, '7', 'Reza', 3)");
    // Purchase 10, sale 7 of 2 (loyalty gift, voucher 1, a gift card), and a
    // warehouse dispatch numbered 7 as well (not counted in stock), and return 7 of 1.
    Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate) VALUES (100, '1', 1, '1403/05/01')");
    Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, CompanyID, DocumentHID, DiscountTypeId) VALUES "
         "(101, '7', 2, '1403/05/10', 50, 1, 4)");
    Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, DocType) VALUES (102, '7', 2, '1403/05/10', 2)");
    Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, CompanyID) VALUES (103, '7', 3, '1403/05/10', 50)");
    Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES (100, '100', 10, 1, 10), "
         "(101, '100', 2, 5, 10), (102, '100', 1, 5, 5), (103, '100', 1, 5, 5)");
    Exec("INSERT INTO tblDocumentH (Code, Date, Note) VALUES (1, '1403/05/10', 'sale'), (2, '1403/05/10', 'other')");
    Exec("INSERT INTO tblDocumentD (DocumentHID, AccountingGroupID, Debt, Credit) VALUES (1, 1, 10, 0), (1, 2, 0, 10), "
         "(2, 1, 5, 0)");
    Exec("INSERT INTO tblGiftCardItem (GiftCardID, Amount, DocHCode) VALUES (9, 10, 101), (9, 4, 555)");
    db::Parameters none;
    (*db::FindProcedure(QStringLiteral("sp_StockRepairAll")))(*gConnection, none);
    CloseConnection();
    before = Snapshot();
  }

  void TearDown() override {
    db::RegisterProcedure(QStringLiteral("sp_tblDocumentH_DeleteRow"), db::procedures::sp_tblDocumentH_DeleteRow);
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  void Exec(const char* sql) { gConnection->Execute(QString::fromUtf8(sql)); }

  // Counts of everything the deletion may touch, and the stock of the good.
  QStringList Snapshot() {
    EXPECT_TRUE(OpenConnection());
    QStringList out;
    for (const char* sql : {"SELECT COUNT(*) FROM Whs_QTYDocH", "SELECT COUNT(*) FROM Whs_QTYDocD",
                            "SELECT COUNT(*) FROM tblDocumentH", "SELECT COUNT(*) FROM tblDocumentD",
                            "SELECT COUNT(*) FROM tblGiftCardItem", "SELECT DiscountTakenTotal FROM Types WHERE Counter = 50",
                            "SELECT Stock FROM Stock WHERE Barcode = '100'"})
      out << QString::number(gConnection->Scalar(QString::fromLatin1(sql)).toDouble());
    CloseConnection();
    return out;
  }

  // Types the number and confirms with Enter; the question is answered with `answer`.
  void Delete(frmDeleteFactor& window, const QString& docNo, int answer = MessageBox::vbOK) {
    boxes->Answer(answer);
    window.txtDocNo->clear();
    QTest::keyClicks(window.txtDocNo, docNo);
    QTest::keyClick(window.txtDocNo, Qt::Key_Return);
  }

  QStringList before;
};

TEST_F(DeleteFactor, DeletesTheInvoiceWithWhatHangsOnItAndKeepsTheWarehouseDocument) {
  EXPECT_EQ(before, (QStringList{"4", "4", "2", "3", "2", "3", "9"}));
  frmDeleteFactor window;
  window.show();
  EXPECT_EQ(window.txtDate->text(), QStringLiteral("1403/05/10"));
  Delete(window, QStringLiteral(" 7 "));
  EXPECT_EQ(boxes->Prompts(), (QStringList{kAsk, kDone}));
  // Header and line, voucher and its lines, gift-card use gone; loyalty count down by one; stock back.
  EXPECT_EQ(Snapshot(), (QStringList{"3", "3", "1", "1", "1", "2", "11"}));
  ASSERT_TRUE(OpenConnection());
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE Code IN (102, 103)")).toInt(), 2);
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD WHERE Code = 102")).toInt(), 1);
  CloseConnection();
  EXPECT_FALSE(window.isVisible());

  // Only the warehouse document of that number is left among the sales: not found.
  boxes->Clear();
  window.show();
  Delete(window, QStringLiteral("7"));
  EXPECT_EQ(boxes->Prompts(), (QStringList{kAsk, kNotFound}));
}

TEST_F(DeleteFactor, AFailurePartWayDeletesNothing) {
  db::RegisterProcedure(QStringLiteral("sp_tblDocumentH_DeleteRow"), [](db::Connection&, db::Parameters&) -> db::RecordsetPtr {
    throw platform::RuntimeError(-2147217900, QStringLiteral("voucher locked"), QStringLiteral("sp_tblDocumentH_DeleteRow"));
  });
  frmDeleteFactor window;
  window.show();
  Delete(window, QStringLiteral("7"));
  ASSERT_EQ(boxes->Count(), 2);
  EXPECT_TRUE(boxes->Prompts()[1].contains(QStringLiteral("voucher locked"))) << boxes->Prompts()[1].toStdString();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("DelRoutine")));
}

TEST_F(DeleteFactor, PaymentsThatHangOnTheInvoiceRefuseTheDeletion) {
  const char* payments[] = {"INSERT INTO OtherPayment (Code, TransType, ReceivedPrice) VALUES (101, 2, 5)",
                            "INSERT INTO tblSourcePayment (TypesCounter, DocumentHID, Amount) VALUES (50, 1, 5)"};
  for (const char* payment : payments) {
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("DELETE FROM OtherPayment"));
    gConnection->Execute(QStringLiteral("DELETE FROM tblSourcePayment"));
    Exec(payment);
    CloseConnection();
    boxes->Clear();
    frmDeleteFactor window;
    window.show();
    Delete(window, QStringLiteral("7"));
    ASSERT_EQ(boxes->Count(), 2) << payment;
    EXPECT_EQ(boxes->Prompts()[1], QStringLiteral("رکورد مورد نظر داراي گردش مي باشد .\r\nابتدا وابستگي ها را حذف نماييد ."));
    EXPECT_EQ(Snapshot(), before) << payment;
  }
}

TEST_F(DeleteFactor, CancelKeepsTheWindowAndReturnsNeedTheSecondOption) {
  frmDeleteFactor window;
  window.show();
  Delete(window, QStringLiteral("7"), MessageBox::vbCancel);
  EXPECT_EQ(boxes->Prompts(), QStringList{kAsk});
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(Snapshot(), before);

  // Ctrl+M picks the return; its invoice goes, the sale of the same number stays.
  QTest::keyClick(window.txtDocNo, Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(window.rdoType[1]->isChecked());
  EXPECT_EQ(window.Kind(), 3);
  boxes->Clear();
  Delete(window, QStringLiteral("7"));
  EXPECT_EQ(boxes->Prompts(), (QStringList{kAsk, kDone}));
  ASSERT_TRUE(OpenConnection());
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE Code = 103")).toInt(), 0);
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE Code = 101")).toInt(), 1);
  // A return without a voucher: the voucher procedures ran with 0 and touched nothing.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentD")).toInt(), 3);
  CloseConnection();
}

}  // namespace
