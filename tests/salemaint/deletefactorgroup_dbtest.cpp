// Batch deletion: every marked invoice goes with the rules of its own kind, each in a
// transaction of its own; a refused one is reported and the batch goes on.

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "database/procedures/Procedures.h"
#include "platform/Grid.h"
#include "salemaint/frmDeleteFactorGroup.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

const QString kAsk = QStringLiteral("آيا براي حذف اطمينان داريد؟");
const QString kRefused = QStringLiteral("رکورد مورد نظر داراي گردش مي باشد .\r\nابتدا وابستگي ها را حذف نماييد .");

class DeleteFactorGroup : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(OpenConnection());
    // A supplier and a customer, both with a loyalty count.
    Exec("INSERT INTO Types (Counter, TypeNo, Code, Name, DiscountTakenTotal) VALUES (50, 11, '7', 'Reza', 3), "
         "(60, 10, '8', 'Pakhsh', 5)");
    // Code: kind, number, voucher, DiscountTypeId, party.
    Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, DocumentHID, DiscountTypeId, CompanyID) VALUES "
         "(100, '1', 1, '1403/05/01', 1, 4, 60), "   // purchase: a stray loyalty mark must not count
         "(101, '7', 2, '1403/05/10', 2, 4, 50), "   // sale with a loyalty gift and a gift card
         "(102, '8', 2, '1403/05/10', 3, 0, 50), "   // sale with a further payment: refused
         "(103, '2', 3, '1403/05/11', 4, 0, 50), "   // sale return
         "(104, '3', 4, '1403/05/12', 5, 0, 60), "   // purchase return
         "(105, '9', 2, '1403/05/12', NULL, 0, 50), "  // no voucher: passed over
         "(106, '10', 2, '1403/05/12', 6, 0, 50)");  // not marked
    Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES (100, '100', 20, 1, 20), "
         "(101, '100', 2, 5, 10), (102, '100', 1, 5, 5), (103, '100', 1, 5, 5), (104, '100', 3, 1, 3), "
         "(105, '100', 1, 5, 5), (106, '100', 1, 5, 5)");
    Exec("INSERT INTO tblDocumentH (ID, Code, Date) VALUES (1, 1, '1403/05/01'), (2, 2, '1403/05/10'), "
         "(3, 3, '1403/05/10'), (4, 4, '1403/05/11'), (5, 5, '1403/05/12'), (6, 6, '1403/05/12')");
    Exec("INSERT INTO tblDocumentD (DocumentHID, AccountingGroupID, Debt, Credit) VALUES (1, 1, 20, 0), "
         "(2, 1, 10, 0), (3, 1, 5, 0), (4, 1, 5, 0), (5, 1, 3, 0), (6, 1, 5, 0)");
    Exec("INSERT INTO tblGiftCardItem (GiftCardID, Amount, DocHCode) VALUES (9, 10, 101), (9, 4, 100)");
    Exec("INSERT INTO OtherPayment (Code, TransType, ReceivedPrice) VALUES (102, 2, 5)");
    db::Parameters none;
    (*db::FindProcedure(QStringLiteral("sp_StockRepairAll")))(*gConnection, none);
    CloseConnection();
  }

  void Exec(const char* sql) { gConnection->Execute(QString::fromUtf8(sql)); }

  // A one-column query's rows joined by ",".
  QString Query(const char* sql) { return Rows(QString::fromUtf8(sql)).join(u','); }

  static int RowOf(frmDeleteFactorGroup& window, const QString& code) {
    for (int row = 1; row < window.Grid1->Rows(); ++row)
      if (window.Grid1->TextMatrix(row, frmDeleteFactorGroup::colCode) == code) return row;
    return -1;
  }
};

TEST_F(DeleteFactorGroup, DeletesEachMarkedInvoiceByItsKindAndReportsTheRefusedOne) {
  frmDeleteFactorGroup window;
  window.show();
  ASSERT_EQ(window.Grid1->Rows(), 8);
  const int sale = RowOf(window, QStringLiteral("101"));
  ASSERT_GT(sale, 0);
  EXPECT_EQ(window.Grid1->TextMatrix(sale, frmDeleteFactorGroup::colKind), QStringLiteral("فروش"));
  EXPECT_EQ(window.Grid1->TextMatrix(sale, frmDeleteFactorGroup::colParty), QStringLiteral("Reza "));
  EXPECT_EQ(window.Grid1->TextMatrix(RowOf(window, QStringLiteral("104")), frmDeleteFactorGroup::colKind),
            QStringLiteral("مرجوعي خريد"));
  // The user ticks the mark boxes of six rows.
  for (const char* code : {"100", "101", "102", "103", "104", "105"}) {
    const int row = RowOf(window, QString::fromLatin1(code));
    ASSERT_GT(row, 0) << code;
    QTest::mouseClick(window.Grid1->viewport(), Qt::LeftButton, {},
                      window.Grid1->visualRect(window.Grid1->model()->index(row, frmDeleteFactorGroup::colMark)).center());
    EXPECT_TRUE(window.IsMarked(row)) << code;
  }
  boxes->Answer(MessageBox::vbOK);
  window.cmdDel->click();
  EXPECT_EQ(boxes->Prompts(), (QStringList{kAsk, kRefused}));
  EXPECT_EQ(window.prgLoad->maximum(), 6);
  EXPECT_FALSE(window.prgLoad->isVisible());

  EXPECT_EQ(Query("SELECT Code FROM Whs_QTYDocH ORDER BY Code"), QStringLiteral("102,105,106"));
  EXPECT_EQ(Query("SELECT DISTINCT Code FROM Whs_QTYDocD ORDER BY Code"), QStringLiteral("102,105,106"));
  EXPECT_EQ(Query("SELECT ID FROM tblDocumentH ORDER BY ID"), QStringLiteral("3,6"));
  EXPECT_EQ(Query("SELECT DocumentHID FROM tblDocumentD ORDER BY DocumentHID"), QStringLiteral("3,6"));
  // The sale gave back its gift-card use and loyalty gift; the purchase touched neither.
  EXPECT_EQ(Query("SELECT DocHCode FROM tblGiftCardItem"), QStringLiteral("100"));
  EXPECT_EQ(Query("SELECT DiscountTakenTotal FROM Types ORDER BY Counter"), QStringLiteral("2,5"));
  // Stock follows: the purchase is gone, the three sales left count.
  EXPECT_EQ(Query("SELECT Stock FROM Stock WHERE Barcode = '100'").toDouble(), -3.0);
  // The list was reloaded and its marks are gone.
  ASSERT_EQ(window.Grid1->Rows(), 4);
  for (int row = 1; row < window.Grid1->Rows(); ++row) EXPECT_FALSE(window.IsMarked(row));
}

TEST_F(DeleteFactorGroup, NothingMarkedOrCancelledDeletesNothing) {
  frmDeleteFactorGroup window;
  window.show();
  window.cmdDel->click();
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("هيچ موردي براي حذف يافت نشد ")});
  EXPECT_FALSE(window.prgLoad->isVisible());

  boxes->Clear();
  window.cmdSelectAll->click();
  for (int row = 1; row < window.Grid1->Rows(); ++row) EXPECT_TRUE(window.IsMarked(row));
  boxes->Answer(MessageBox::vbCancel);
  window.cmdDel->click();
  EXPECT_EQ(boxes->Prompts(), QStringList{kAsk});
  EXPECT_FALSE(window.prgLoad->isVisible());
  EXPECT_EQ(Query("SELECT COUNT(*) FROM Whs_QTYDocH"), QStringLiteral("7"));

  window.cmdDeSelect->click();
  for (int row = 1; row < window.Grid1->Rows(); ++row) EXPECT_FALSE(window.IsMarked(row));
}

}  // namespace
