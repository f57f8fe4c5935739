// The repair window's tools on small fixtures: each asks first and does nothing
// when refused; the ledger repair reuses its placeholder supplier; the voucher
// rebuild rewrites invoice by invoice and reports the invoices it could not rebuild.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "management/frmRepair.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Every test here runs against a fresh database and a fresh window. The chart rows must be in the
// database before the window is built and shown, because the tests expect its account lists to be
// filled and preset from them.
class RepairTest : public testsupport::DatabaseTest {
 public:
  void SetUp() override {
    // The base set-up comes first, since Exec already needs the test database and connection.
    DatabaseTest::SetUp();
    // The chart of accounts the staged tools expect.
    Exec(QStringLiteral("INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES "
                        "(11, 1, 'حسابهاي دريافتني', 1), (14, 1, 'حسابهاي پرداختني', 1), (51, 5, 'خريد کالا', 1), "
                        "(511, 51, 'برگشت از خريد', 1)"));
    window = std::make_unique<frmRepair>();
    window->show();
    // Lets the events raised by show() run, so that a test meets the window in its settled state.
    QCoreApplication::processEvents();
  }

  void TearDown() override {
    // The window goes before the base tear-down, so that it does not outlive the database fixture
    // it was built on.
    window.reset();
    DatabaseTest::TearDown();
  }

  // Opens and closes the connection around a single statement, so the test holds none open while a
  // tool runs its own work. A failed open is recorded but does not end the test.
  void Exec(const QString& sql, const QVariantList& params = {}) {
    EXPECT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }

  // Voucher lines and parties refer to an account by its ID, while the chart links parents by
  // Code, so tests that compare voucher lines translate through here.
  qint64 AccountId(int code) {
    return Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Code = ?"), {code}).toLongLong();
  }

  // Boxes of earlier clicks are dropped, so counts and positions in boxes refer to this click
  // alone. The answer must be set before the click, because the tool runs, and asks, inside
  // mouseClick.
  void Click(QPushButton* button, int answer) {
    boxes->Clear();
    boxes->Answer(answer);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  std::unique_ptr<frmRepair> window;
};

TEST_F(RepairTest, TheAccountListsArePreset) {
  EXPECT_EQ(window->cmbCustomerAccountingGroup->currentText(), QStringLiteral("حسابهاي دريافتني"));
  EXPECT_EQ(window->cmbSupplierAccountingGroup->currentText(), QStringLiteral("حسابهاي پرداختني"));
  EXPECT_EQ(window->cmbAccountingGroupBuy->currentText(), QStringLiteral("خريد کالا"));
  EXPECT_EQ(window->cmbAccountingGroupBuyReturn->currentText(), QStringLiteral("برگشت از خريد"));
  // This account and the credit one below are not among the rows SetUp adds; they have to be in
  // the base database already.
  EXPECT_EQ(window->cmbAccountingGroupDebit->currentText(), QStringLiteral("صندوق"));
  EXPECT_EQ(window->cmbAccountingGroupCredit->currentText(), QStringLiteral("درآمد فروش کالا"));
  // Of the four rows added in SetUp only 511 has three digits; 11, 14 and 51 must not appear in
  // this list.
  EXPECT_EQ(window->cmbAccountingGroupBuyReturn->count(), 1);  // three-digit accounts only
}

// One row per tool. The fixture runs once, then check runs twice on the same data: with ran false
// after the refusal, when nothing may have changed, and with ran true after the agreed run.
struct ToolCase {
  const char* name;
  // A pointer to member, so the table can be built without a window; the test applies it to its
  // own.
  QPushButton* frmRepair::*button;
  QString done;
  std::function<void(RepairTest&)> fixture;
  std::function<void(RepairTest&, bool ran)> check;
};

// The table is built on the first call and then shared, so the registration below and the test
// bodies can both use it whichever comes first. A new tool needs only a new row.
const std::vector<ToolCase>& ToolCases() {
  static const std::vector<ToolCase> cases = {
      {"Stock", &frmRepair::btnRepairStock, QStringLiteral("عمليات بروزرساني موجودي با موفقيت پايان پذيرفت"),
       [](RepairTest& t) {
         // Documents 1 and 2 have no lines and are of types 2 and 3, so they are to go. Document 3
         // has a line and document 4 is of type 1, so both stay: 4 rows become 2.
         t.Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, TransType) VALUES (1, 2), (2, 3), (3, 2), (4, 1)"));
         t.Exec(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, Ean_Code, Qty) VALUES (3, '100', 1)"));
       },
       [](RepairTest& t, bool ran) {
         EXPECT_EQ(t.Count(QStringLiteral("Whs_QTYDocH")), ran ? 2 : 4);
         EXPECT_EQ(t.Count(QStringLiteral("Whs_QTYDocH WHERE Code IN (3, 4)")), 2);  // with lines; a purchase
       }},
      {"Letters", &frmRepair::btnDatabaseCollationRepair, QStringLiteral("عمليات بروزرساني حروف با موفقيت پايان پذيرفت"),
       [](RepairTest& t) {
         // Written as escapes because the Arabic and Persian letters look alike. Arabic kaf U+0643
         // becomes U+06A9, and both U+064A and U+0649 become the one Persian yeh U+06CC.
         t.Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name) VALUES ('100', ?)"), {QStringLiteral("\u0643\u064A\u0649")});
       },
       [](RepairTest& t, bool ran) {
         EXPECT_EQ(t.Scalar(QStringLiteral("SELECT Name FROM Goods")).toString(),
                   ran ? QStringLiteral("\u06A9\u06CC\u06CC") : QStringLiteral("\u0643\u064A\u0649"));
       }},
      {"Discount", &frmRepair::btnUpdateDiscount, QStringLiteral("تخفيف ها بروزرساني شد"),
       [](RepairTest& t) {
         // Only invoices 1 (NULL) and 2 (zero) are to receive type 1. Invoice 3 already has type
         // 5, and invoice 4 has zero but is of TransType 1, so the last two checks hold before and
         // after the run.
         t.Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, TransType, DiscountTypeId) VALUES (1, 2, NULL), (2, 3, 0), "
                               "(3, 2, 5), (4, 1, 0)"));
       },
       [](RepairTest& t, bool ran) {
         EXPECT_EQ(t.Count(QStringLiteral("Whs_QTYDocH WHERE DiscountTypeId = 1")), ran ? 2 : 0);
         EXPECT_EQ(t.Count(QStringLiteral("Whs_QTYDocH WHERE Code = 3 AND DiscountTypeId = 5")), 1);
         EXPECT_EQ(t.Count(QStringLiteral("Whs_QTYDocH WHERE Code = 4 AND DiscountTypeId = 0")), 1);
       }},
      {"GoodsWarehouses", &frmRepair::btnBarcodeWarehouse, QStringLiteral("اختصاص همه کالاها به همه انبارها انجام شد."),
       [](RepairTest& t) {
         t.Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name) VALUES ('100', 'a'), ('200', 'b'), ('300', 'c')"));
         t.Exec(QStringLiteral("INSERT INTO tblWarehouse (Code, Name, ISActive) VALUES (7, 'x', 0)"));
         t.Exec(QStringLiteral("INSERT INTO BarcodeWarehouse (EanCode, WarehouseCode, Note) VALUES ('old', 9, 'n')"));
       },
       [](RepairTest& t, bool ran) {
         // Counted rather than written as a number, since the base database may bring warehouses
         // of its own. The inactive warehouse 7 counts too: with two warehouses the run must leave
         // 3 * 2 = 6 rows, which also means the 'old' pair is gone.
         const int warehouses = t.Count(QStringLiteral("tblWarehouse"));
         EXPECT_EQ(t.Count(QStringLiteral("BarcodeWarehouse")), ran ? 3 * warehouses : 1);
         if (ran) {
           // Numbering starts again at 1 although the table held a row before the run.
           EXPECT_EQ(t.Scalar(QStringLiteral("SELECT MIN(ID) FROM BarcodeWarehouse")).toInt(), 1);
         }
       }},
      {"UsersWarehouses", &frmRepair::btnUserWarehouse, QStringLiteral("دسترسي همه کاربران به همه انبارها انجام شد."),
       [](RepairTest& t) {
         t.Exec(QStringLiteral("INSERT INTO Users (Name, UserName, Active) VALUES ('a', 'a', 1), ('b', 'b', 0)"));
       },
       [](RepairTest& t, bool ran) {
         // The product takes in the inactive user 'b' as well, so a run that passed over inactive
         // users would fall short.
         const int pairs = t.Count(QStringLiteral("Users")) * t.Count(QStringLiteral("tblWarehouse"));
         EXPECT_EQ(t.Count(QStringLiteral("UserWarehouse WHERE ISActive = 1")), ran ? pairs : 0);
       }},
      {"Parties", &frmRepair::btnUpdateTypes, QStringLiteral("عمليات فعالسازي با موفقيت پايان پذيرفت"),
       [](RepairTest& t) {
         // Types 10 and 11 are to be activated, while the row of type 12 stays inactive on both
         // passes.
         t.Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name, Active) VALUES (501, 10, 's', 0), "
                               "(502, 11, 'c', 0), (503, 12, 'p', 0)"));
       },
       [](RepairTest& t, bool ran) {
         EXPECT_EQ(t.Count(QStringLiteral("Types WHERE Counter IN (501, 502) AND Active = 1")), ran ? 2 : 0);
         EXPECT_EQ(t.Count(QStringLiteral("Types WHERE Counter = 503 AND Active = 0")), 1);
       }},
  };
  return cases;
}

class RepairToolTest : public RepairTest, public ::testing::WithParamInterface<int> {};

// The refusal and the agreed run happen on the same window and data, so this also shows that a
// refused tool can be started again.
TEST_P(RepairToolTest, AsksFirstAndRunsOnlyWhenAgreed) {
  const ToolCase& c = ToolCases()[static_cast<std::size_t>(GetParam())];
  c.fixture(*this);
  QPushButton* button = (*window).*(c.button);
  Click(button, MessageBox::vbNo);
  // Fatal on purpose: the next line takes the first box, which must exist.
  ASSERT_EQ(boxes->Count(), 1);
  // The style also carries the button flags, so only the question bits are compared.
  EXPECT_EQ(boxes->Boxes().first().style & MessageBox::vbQuestion, MessageBox::vbQuestion);
  c.check(*this, false);
  Click(button, MessageBox::vbYes);
  // Position 0 is the question and 1 the closing message. value() gives an empty string if the
  // second box never came, so the check fails with the prompts printed instead of reading past the
  // end.
  EXPECT_EQ(boxes->Prompts().value(1), c.done) << boxes->Prompts().join(u'|').toStdString();
  c.check(*this, true);
  EXPECT_FALSE(window->lblWait->isVisible());
  EXPECT_TRUE(button->isEnabled());
}

// Range excludes its upper bound, so the parameters run from 0 to size - 1. The case name becomes
// the test's suffix, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Tools, RepairToolTest, ::testing::Range(0, static_cast<int>(ToolCases().size())),
                         [](const auto& info) { return std::string(ToolCases()[static_cast<std::size_t>(info.param)].name); });

TEST_F(RepairTest, PartiesGetLedgerAccountsAndOnePlaceholderSupplier) {
  // The account name is the party's name, a blank and Value1. For party 602 that is 40 + 1 + 20 =
  // 61 characters, more than the 50 expected below.
  const QString longName = QString(40, u'ن');
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name, Value1) VALUES (601, 11, 'مشتري', NULL), "
                      "(602, 10, ?, ?), (603, 10, 'کهنه', 'x')"),
       {longName, QString(20, u'ب')});
  Exec(QStringLiteral("UPDATE Types SET AccountingGroupID = 1 WHERE Counter = 603"));
  // Invoice 1 is a purchase without a supplier and should get the placeholder; invoice 2 already
  // has one; invoice 3 is of type 2, where company 0 is left as it is.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, TransType, CompanyID) VALUES (1, 1, 0), (2, 4, 603), (3, 2, 0)"));

  // A list on the wrong account refuses before anything is written.
  window->cmbSupplierAccountingGroup->setCurrentIndex(window->cmbSupplierAccountingGroup->findText(QStringLiteral("خريد کالا")));
  // Yes is on offer, but the refusal must be the only box: the accounts are checked before the
  // question is asked.
  Click(window->btnRepairAccounting, MessageBox::vbYes);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("کد حسابداري را روي حسابهاي پرداختني قرار دهيد")});
  EXPECT_EQ(Count(QStringLiteral("Types WHERE AccountingGroupID IS NULL")), 2);

  window->cmbSupplierAccountingGroup->setCurrentIndex(
      window->cmbSupplierAccountingGroup->findText(QStringLiteral("حسابهاي پرداختني")));
  // The second run finds the work done. It must still ask and report, yet add no second
  // placeholder supplier.
  for (int run = 0; run < 2; ++run) {
    Click(window->btnRepairAccounting, MessageBox::vbYes);
    EXPECT_EQ(boxes->Count(), 2) << boxes->Prompts().join(u'|').toStdString();
  }
  EXPECT_EQ(Count(QStringLiteral("Types WHERE TypeNo = 10 AND Name = 'Default Source'")), 1);
  const int placeholder =
      Scalar(QStringLiteral("SELECT Counter FROM Types WHERE TypeNo = 10 AND Name = 'Default Source'")).toInt();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT CompanyID FROM Whs_QTYDocH WHERE Code = 1")).toInt(), placeholder);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT CompanyID FROM Whs_QTYDocH WHERE Code = 3")).toInt(), 0);  // a sale
  EXPECT_EQ(Count(QStringLiteral("Types WHERE TypeNo IN (10, 11) AND AccountingGroupID IS NULL")), 0);
  // The column name goes into the SQL text because a name cannot be bound as a parameter; the
  // counter is bound.
  const auto accountOf = [&](int counter, const char* column) {
    return Scalar(QStringLiteral("SELECT A.%1 FROM tblAccountingGroup A JOIN Types T ON T.AccountingGroupID = A.ID "
                                 "WHERE T.Counter = ?")
                      .arg(QString::fromLatin1(column)),
                  {counter});
  };
  // Value1 is NULL here, so the joining blank stays at the end of the name.
  EXPECT_EQ(accountOf(601, "Name").toString(), QStringLiteral("مشتري "));
  EXPECT_EQ(accountOf(601, "ParentCode").toInt(), 11);
  EXPECT_EQ(accountOf(602, "Name").toString().size(), 50);
  EXPECT_EQ(accountOf(602, "ParentCode").toInt(), 14);
  EXPECT_EQ(accountOf(603, "Name").toString(), QStringLiteral("صندوق"));  // its own account kept
}

// The customers' ledgers under 11 as made by hand: a free code under the parent is
// taken whatever the highest one; with none left the run stops with the overflow.
TEST_F(RepairTest, ACustomerLedgerTakesAFreeCodeUnderItsParent) {
  // Codes under 11 are the parent's digits and two more, 1101 to 1199. In the second case one past
  // the highest would be 1200, outside that range, so the lowest free code 1102 is expected.
  const struct {
    const char* what;
    const char* accounts;  // (Code, ParentCode) rows under 11 beside the chart
    int code;              // the customer's ledger code; 0: none is left
  } cases[] = {
      {"after the highest", "(1101, 11), (1102, 11)", 1103},
      {"the top code made by hand", "(1101, 11), (1199, 11)", 1102},
      {"none free", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the ledgers and parties of the round before. Account 11 itself has parent 1 and so
    // survives, which the window's preset list depends on.
    Exec(QStringLiteral("DELETE FROM tblAccountingGroup WHERE ParentCode = 11"));
    Exec(QStringLiteral("DELETE FROM Types"));
    Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name, Value1) VALUES (601, 11, 'مشتري', 'يك')"));
    // With no rows to add the statement would end after VALUES, which is not valid SQL.
    if (*c.accounts)
      Exec(QStringLiteral("INSERT INTO tblAccountingGroup (Code, ParentCode) VALUES ") + QString::fromLatin1(c.accounts));
    // Takes all 99 codes, so the search has nothing left to give.
    if (c.code == 0)
      for (int code = 1101; code <= 1199; ++code)
        Exec(QStringLiteral("INSERT INTO tblAccountingGroup (Code, ParentCode) VALUES (?, 11)"), {code});
    Click(window->btnRepairAccounting, MessageBox::vbYes);
    const QString prompts = boxes->Prompts().join(u'|');
    if (c.code == 0) {
      EXPECT_TRUE(prompts.contains(QStringLiteral("Overflow: no free account code is left under 11."))) << prompts.toStdString();
      // The overflow leaves the customer without an account, and the count below shows that no
      // ledger was added either.
      EXPECT_EQ(Count(QStringLiteral("Types WHERE Counter = 601 AND AccountingGroupID IS NULL")), 1);
      EXPECT_EQ(Count(QStringLiteral("tblAccountingGroup WHERE ParentCode = 11")), 99);
    } else {
      EXPECT_EQ(boxes->Count(), 2) << prompts.toStdString();
      EXPECT_EQ(Scalar(QStringLiteral("SELECT A.Code FROM tblAccountingGroup A JOIN Types T ON T.AccountingGroupID = A.ID "
                                      "WHERE T.Counter = 601"))
                    .toInt(),
                c.code);
    }
  }
}

TEST_F(RepairTest, VouchersAreRebuiltInvoiceByInvoice) {
  const qint64 buy = AccountId(51);
  const qint64 buyReturn = AccountId(511);
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name, AccountingGroupID) VALUES (701, 10, 's', 1), "
                      "(702, 10, 'no account', NULL)"));
  // An old voucher of three lines on invoice 1, one for invoice 3 whose supplier has no account.
  Exec(QStringLiteral("INSERT INTO tblDocumentH (ID, Code) VALUES (900, 1), (901, 2), (902, 3)"));
  // Voucher 900 has three lines where a rebuilt one has two, so a line left over from it would
  // show.
  Exec(QStringLiteral("INSERT INTO tblDocumentD (DocumentHID, AccountingGroupID, Debt, Credit) VALUES "
                      "(900, 5, 1, 0), (900, 5, 0, 1), (900, 5, 0, 0), (902, 5, 9, 9)"));
  // Invoice 1 is a purchase with a voucher, 2 a return without one, 3 has a supplier without an
  // account, 4 has a zero sum, and 5 is a sale pointing at voucher 999, which does not exist.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, CompanyID, DocDate, DocTime, DocSum, DocumentHID) "
                      "VALUES (1, '10', 1, 701, '1403/01/02', '09:15:00', 1000, 900), "
                      "(2, '11', 4, 701, '1403/01/03', '10:00', 300, NULL), "
                      "(3, '12', 1, 702, '1403/01/04', '11:00', 50, 902), "
                      "(4, '13', 1, 701, '1403/01/05', '12:00', 0, NULL), "
                      "(5, '1', 2, 0, '1403/01/05', '12:00', 70, 999)"));

  // No account chosen: the tool must refuse before it asks, so the refusal is the only box.
  window->cmbAccountingGroupBuy->setCurrentIndex(-1);
  Click(window->btnRepairAccountFactor, MessageBox::vbYes);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("کد حسابداري خريد کالا را مشخص نمائيد")});
  window->cmbAccountingGroupBuy->setCurrentIndex(window->cmbAccountingGroupBuy->findText(QStringLiteral("خريد کالا")));

  Click(window->btnRepairAccountFactor, MessageBox::vbYes);
  ASSERT_EQ(boxes->Count(), 2);
  // The report ends with the document number of invoice 3, which is 12, and not with its Code.
  EXPECT_TRUE(boxes->Prompts()[1].endsWith(QStringLiteral("12"))) << boxes->Prompts()[1].toStdString();
  // Four invoices of types 1 and 4; the sale is not counted. The record number also reaches 4, so
  // the failure at invoice 3 did not stop the run.
  EXPECT_EQ(window->lblTotal->text(), u"4");
  EXPECT_EQ(window->lblRecordNo->text(), u"4");

  // Invoice 3 keeps its old voucher; the others have two lines each.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT DocumentHID FROM Whs_QTYDocH WHERE Code = 3")).toInt(), 902);
  EXPECT_EQ(Count(QStringLiteral("tblDocumentH WHERE ID IN (900, 901)")), 1);  // 900 gone; 901 belonged to no invoice
  struct Line {
    int code;
    qint64 account;
    double debt, credit;
  };
  // A purchase debits the purchase account and credits the supplier: 1000 on each side. A return
  // turns this round: 300 credited to the returns account and debited to the supplier. The zero
  // invoice still gets both of its lines.
  const Line lines[] = {
      {1, buy, 1000, 0}, {1, 1, 0, 1000}, {2, buyReturn, 0, 300}, {2, 1, 300, 0}, {4, buy, 0, 0}, {4, 1, 0, 0},
  };
  for (const Line& l : lines) {
    // The join follows the invoice's present voucher link, so lines of a replaced voucher cannot
    // satisfy the count.
    EXPECT_EQ(Count(QStringLiteral("tblDocumentD D JOIN Whs_QTYDocH H ON H.DocumentHID = D.DocumentHID WHERE H.Code = %1 "
                                   "AND D.AccountingGroupID = %2 AND D.Debt = %3 AND D.Credit = %4")
                        .arg(l.code)
                        .arg(l.account)
                        .arg(l.debt)
                        .arg(l.credit)),
              1)
        << l.code << " " << l.account;
  }
  EXPECT_EQ(Scalar(QStringLiteral("SELECT D.Comment FROM tblDocumentD D JOIN Whs_QTYDocH H ON H.DocumentHID = "
                                  "D.DocumentHID WHERE H.Code = 2 AND D.AccountingGroupID = 1"))
                .toString(),
            QStringLiteral("فاکتور برگشت از خريد شماره 11  مورخ : 1403/01/03"));
  // The invoice holds 09:15:00; the voucher takes hours and minutes only.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT H2.Time FROM tblDocumentH H2 JOIN Whs_QTYDocH H ON H.DocumentHID = H2.ID "
                                  "WHERE H.Code = 1"))
                .toString(),
            QStringLiteral("09:15"));
  // The sale's link to a voucher that does not exist is cleared.
  EXPECT_TRUE(Scalar(QStringLiteral("SELECT DocumentHID FROM Whs_QTYDocH WHERE Code = 5")).isNull());

  // With the supplier's account made, a second run completes every invoice.
  Exec(QStringLiteral("UPDATE Types SET AccountingGroupID = 1 WHERE Counter = 702"));
  Click(window->btnRepairAccountFactor, MessageBox::vbYes);
  // Only the question appears this time: with no invoice left out there is nothing to report.
  EXPECT_EQ(boxes->Count(), 1);
  EXPECT_EQ(Count(QStringLiteral("tblDocumentD D JOIN Whs_QTYDocH H ON H.DocumentHID = D.DocumentHID WHERE H.Code = 3")), 2);
  EXPECT_EQ(Count(QStringLiteral("tblDocumentD WHERE DocumentHID = 902")), 0);
  // Each of the four invoices now points at a voucher header that exists.
  EXPECT_EQ(Count(QStringLiteral("Whs_QTYDocH H JOIN tblDocumentH V ON V.ID = H.DocumentHID WHERE H.TransType IN (1, 4)")), 4);
}

}  // namespace
