// What customers owe, on a fixture of sales, returns, other payments and a warehouse
// document worked out by hand: the account status, one customer's invoices and the
// SMS selector's sales figure agree. The selector's filters and its queue.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "parties/CustomerAccounts.h"
#include "parties/RegisterWindows.h"
#include "parties/WindowDriver.h"
#include "parties/frmCustomerSelector.h"
#include "parties/frmCustomersAccount.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

using namespace MainModule;
using namespace partytest;

namespace {

// Writes parties, sales, returns and payments to a test database, then reads them back through the
// windows' grids. SetUp holds the rows, so an expected figure in a test can be worked out from its
// inserts. One test goes from the status window to the history window it opens, and on to
// functions that need no window. The other runs a table of filters in the selector, then queues
// the listed customers and reads the queue table. SQL through gConnection runs while a
// ConnectionScope is alive, and TearDown deletes the windows.
class CustomerAccounts : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    parties::RegisterWindows();
    ConnectionScope scope;
    // A fatal failure here ends SetUp and gtest then skips the test body, so no test runs on an
    // empty fixture.
    ASSERT_TRUE(scope.IsOpen());
    // The rows differ so that a filter can tell them apart. Customer 3 is inactive and customer 4
    // has SMS = 1, which keeps both out of the selector, while the NULL in customer 2 counts as
    // taking SMS. Customer 2 also brings an opening credit of 200 and 3 gifts already taken.
    // Customer 5 has NULL amounts, group and registration date.
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Value5, Value7, Value9, Value10, RegisteredDate, Active, "
        "SMS, Credit, CstGrpCode, DiscountTakenTotal) VALUES "
        "(1, 11, '12-5', 'Reza', 'Ahmadi', '09121110000', 'Tehran, Azadi', '1370/05/12', '', '1402/01/10', 1, 0, 0, 1, 0), "
        "(2, 11, '12-8', 'Sara', 'Bahrami', '09351912000', 'Karaj, Tehran st', '1365/12/25', '1390/05/20', '1403/03/01', 1, "
        "NULL, 200, 2, 3), "
        "(3, 11, '12-6', 'Off', 'Inactive', '09120000003', 'Tehran', '1370/05/01', '', '1403/02/01', 0, 0, 0, 1, 0), "
        "(4, 11, '12-4', 'No', 'Sms', '09120000004', 'Tehran', '1370/05/02', '', '1403/02/01', 1, 1, 0, 1, 0), "
        "(5, 11, '99', 'Card', 'Holder', '09129990000', 'Shiraz', '1380/05/31', '', NULL, 1, 0, NULL, NULL, NULL)"));
    // Customer 1: a sale paid 600 at the till and 400 later, an unpaid sale of 500, a
    // return of 300 of which 100 was paid back, and a warehouse document that never counts.
    // Customer 2: a paid sale of 2000, a return of 100 not paid back. Customer 5: a return only.
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, CompanyID, DocDate, DocSum, ReceivedPrice, DocType) VALUES "
        "(1, '101', 2, 1, '1403/01/05', 1000, 600, NULL), (2, '102', 2, 1, '1403/01/06', 500, NULL, NULL), "
        "(3, '201', 3, 1, '1403/01/07', 300, 100, NULL), (4, '301', 2, 1, '1403/01/08', 9999, 0, 5), "
        "(5, '103', 2, 2, '1403/02/01', 2000, 2000, NULL), (6, '202', 3, 2, '1403/02/02', 100, 0, NULL), "
        "(7, '203', 3, 5, '1403/02/03', 50, 0, NULL)"));
    // Code 1 ties this later payment to invoice 101, so the invoice has received 600 + 400 = 1000
    // and is settled.
    gConnection->Execute(QStringLiteral("INSERT INTO OtherPayment (Code, TransType, CompanyId, ReceivedPrice) VALUES (1, 2, 1, 400)"));
    gConnection->Execute(QStringLiteral("INSERT INTO tblCustomerGroup (Code, Name) VALUES (1, 'Silver'), (2, 'Gold')"));
    // Card 9001 carries a discount and card 9002 only an amount, so customer 5 alone is a
    // percentage-card holder.
    gConnection->Execute(QStringLiteral("INSERT INTO tblGiftCard (CardID, CustomerID, Amount, Discount) VALUES "
                                        "(9001, 5, 0, 10), (9002, 1, 50000, 0)"));
  }
  void TearDown() override {
    // The windows go before the database they were filled from. A test opens only some of them,
    // and deleting the null pointer for the others does nothing.
    for (const char* name : {"frmCustomersAccount", "frmCustomersBuy", "frmCustomerSelector"})
      delete WindowRegistry::Existing(QString::fromLatin1(name));
    DatabaseTest::TearDown();
  }

  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Scalar(sql, params); }

  // Turns counters read from a grid into numbers. Text that is no number becomes 0, which matches
  // no party in the fixture.
  static QList<qint32> Ints(const QStringList& texts) {
    QList<qint32> out;
    for (const QString& text : texts) out << text.toInt();
    return out;
  }
};

TEST_F(CustomerAccounts, StatusAndHistoryMatchTheHandWorkedBalance) {
  auto* status = qobject_cast<frmCustomersAccount*>(WindowRegistry::Instance(QStringLiteral("frmCustomersAccount")));
  ASSERT_NE(status, nullptr);
  status->show();
  auto* grid = Child<platform::Grid>(status, "Grid1");
  // Only parties with a sale; by name.
  ASSERT_EQ(ColumnTexts(grid, 8), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
  EXPECT_EQ(ColumnTexts(grid, 2), (QStringList{QStringLiteral("Ahmadi Reza"), QStringLiteral("Bahrami Sara")}));
  // Columns 3 to 7 hold sales, money received, returns, money paid back and the balance. For
  // customer 1 the sales are 1000 + 500 = 1500 and the balance is 1500 - 1000 - (300 - 100) = 300.
  // For customer 2 it is 2000 - 2000 - (100 - 0) = -100, money the shop owes.
  const QStringList expected[] = {
      {QStringLiteral("1500"), QStringLiteral("1000"), QStringLiteral("300"), QStringLiteral("100"), QStringLiteral("300")},
      {QStringLiteral("2000"), QStringLiteral("2000"), QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("-100")},
  };
  for (int i = 0; i < 2; ++i) {
    QStringList figures;
    // Row 0 is the header, so expected[i] belongs to grid row i + 1.
    for (int col = 3; col <= 7; ++col) figures << grid->TextMatrix(i + 1, col);
    EXPECT_EQ(figures, expected[i]) << "row " << i + 1;
  }

  // The history of the first customer: each invoice with what remains of it.
  grid->SetRow(1);
  // The history opens for the grid's current row, so the row has to be set before this click. The
  // window is not modal: the click returns while it shows.
  Click(status, "cmdCardex");
  auto* history = qobject_cast<frmCustomersBuy*>(WindowRegistry::Existing(QStringLiteral("frmCustomersBuy")));
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(history->isVisible());
  auto* invoices = Child<platform::Grid>(history, "Grid2");
  // Document 301 is missing here because its DocType is 5.
  EXPECT_EQ(ColumnTexts(invoices, 1), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("201")}));
  EXPECT_EQ(ColumnTexts(invoices, 2), (QStringList{QStringLiteral("فروش"), QStringLiteral("فروش"), QStringLiteral("مرجوعي")}));
  // The NULL received on invoice 102 shows as 0.
  EXPECT_EQ(ColumnTexts(invoices, 5), (QStringList{QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("100")}));
  // A return counts against the debt by what was not paid back: -(300 - 100) = -200. The column
  // adds up to 0 + 500 - 200 = 300, the total checked next.
  EXPECT_EQ(ColumnTexts(invoices, 6), (QStringList{QStringLiteral("0"), QStringLiteral("500"), QStringLiteral("-200")}));
  EXPECT_EQ(Child<QLineEdit>(history, "txtRemaind")->text(), QStringLiteral("300"));

  // Choosing another party in the history shows its invoices; one without any shows 0.
  auto* parties = Child<platform::Grid>(history, "Grid1");
  // Customer 3 is inactive and customer 5 has no sale, yet both can be chosen here. Customer 5 has
  // a return of 50 with nothing paid back, which gives -50.
  const struct {
    qint32 counter;
    QString balance;
    int invoices;
  } choices[] = {{2, QStringLiteral("-100"), 2}, {3, QStringLiteral("0"), 0}, {5, QStringLiteral("-50"), 1}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.counter);
    // The list position is shifted by one for the header row. indexOf gives -1 for a counter that
    // is not listed, which becomes 0 and fails the check below before a wrong row is clicked.
    const int row = Ints(ColumnTexts(parties, 7)).indexOf(c.counter) + 1;
    ASSERT_GT(row, 0);
    ClickRow(parties, row);
    EXPECT_EQ(Child<QLineEdit>(history, "txtRemaind")->text(), c.balance);
    EXPECT_EQ(invoices->Rows() - 1, c.invoices);
  }

  // The same figures without a window.
  ConnectionScope scope;
  EXPECT_DOUBLE_EQ(parties::TotalRemaining(parties::CustomerInvoices(*gConnection, 1)), 300);
  // Net sales leave payments out: 1500 sold less 300 returned is 1200, against a balance of 300.
  // The customer is passed as SQL text, here the literal 1.
  EXPECT_DOUBLE_EQ(gConnection->Scalar(QStringLiteral("SELECT ") + parties::NetSalesSql(QStringLiteral("1"))).toDouble(), 1200);
}

TEST_F(CustomerAccounts, SelectorFiltersAndQueuesEachCustomerOnce) {
  auto* selector = qobject_cast<frmCustomerSelector*>(WindowRegistry::Instance(QStringLiteral("frmCustomerSelector")));
  ASSERT_NE(selector, nullptr);
  selector->show();
  auto* grid = Child<platform::Grid>(selector, "Grid1");
  // findData gives -1 for a code the box does not hold, which would clear the choice and run the
  // case without a group filter.
  const auto group = [selector](qint64 code) {
    auto* combo = Child<QComboBox>(selector, "cmbCstGrpCode");
    combo->setCurrentIndex(combo->findData(code));
  };
  using Fill = std::function<void()>;
  // Each case fills boxes that start empty and names the counters expected in column 10, in grid
  // order. An empty sales list means column 8 is not compared. Customer 2's number holds 912 in
  // the middle and its address holds Tehran after Karaj, so those cases would list it if the match
  // were not tied to the start.
  const struct {
    const char* name;
    Fill fill;
    QList<qint32> listed;
    QStringList sales;  // column 8, when checked
  } cases[] = {
      {"no filter: the active customers that take SMS", [] {}, {1, 2, 5}, {QString(), QString(), QString()}},
      {"mobile starts with", [&] { Type(selector, "txtMobile", QStringLiteral("0912")); }, {1, 5}, {}},
      {"mobile digits inside the number only", [&] { Type(selector, "txtMobile", QStringLiteral("912")); }, {}, {}},
      {"address starts with", [&] { Type(selector, "txtAddress", QStringLiteral("Tehran")); }, {1}, {}},
      {"birthdays in the fifth month of any year",
       [&] {
         // The year 0000 stands for any year, so 1370/05/12 and 1380/05/31 both fall between 05/01
         // and 05/31.
         Type(selector, "txtBirthdays1", QStringLiteral("00000501"));
         Type(selector, "txtBirthdays2", QStringLiteral("00000531"));
       },
       {1, 5}, {}},
      {"a birthday range running backwards",
       [&] {
         // Customer 2 was born on 12/25, which a range wrapping round the new year would have
         // listed.
         Type(selector, "txtBirthdays1", QStringLiteral("00001220"));
         Type(selector, "txtBirthdays2", QStringLiteral("00000110"));
       },
       {}, {}},
      {"only one end of a range", [&] { Type(selector, "txtAnniversary1", QStringLiteral("00000501")); }, {1, 2, 5}, {}},
      {"codes by number, dashes removed",
       [&] {
         // With the dashes gone the range is 123 to 129. It takes in 125 and 128 but not 99; 126
         // and 124 fall inside it too and stay out as inactive and as refusing SMS.
         Type(selector, "txtAccountCodeStart", QStringLiteral("12-3"));
         Type(selector, "txtAccountCodeEnd", QStringLiteral("12-9"));
       },
       {1, 2}, {}},
      {"registered in a year",
       [&] {
         // Customer 5 has no registration date and customer 1 registered in 1402, so customer 2 is
         // left.
         Type(selector, "txtRegisteredDateFrom", QStringLiteral("14030101"));
         Type(selector, "txtRegisteredDateTo", QStringLiteral("14031229"));
       },
       {2}, {}},
      {"net sales and opening balance from a coefficient",
       [&] { Type(selector, "txtCoefficientFrom", QStringLiteral("1000")); }, {1, 2},
       {QStringLiteral("1200"), QStringLiteral("2100")}},
      {"net sales up to a bound", [&] { Type(selector, "txtCoefficientTo", QStringLiteral("1500")); }, {1, 5},
       {QString(), QString()}},
      {"gifts still to receive",
       [&] {
         // The figure is net sales plus opening credit. Customer 1 has 1200, which holds 500
         // twice, and has taken no gift, so 2 remain. Customer 2 has 2000 - 100 + 200 = 2100,
         // which holds it 4 times, but 3 are taken and 1 remains, below the bound of 2.
         Type(selector, "txtCoefficientFrom", QStringLiteral("500"));
         Type(selector, "txtDiscount", QStringLiteral("2"));
       },
       {1}, {QStringLiteral("1200")}},
      {"a customer group", [&] { group(2); }, {2}, {}},
      {"percentage-card holders", [&] { Child<QCheckBox>(selector, "chkCardDiscount")->setChecked(true); }, {5}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Filters combine, so whatever the previous case typed, chose or ticked has to be cleared
    // before this one is filled in.
    for (QLineEdit* box : selector->findChildren<QLineEdit*>()) box->clear();
    Child<QComboBox>(selector, "cmbCstGrpCode")->setCurrentIndex(-1);
    Child<QCheckBox>(selector, "chkCardDiscount")->setChecked(false);
    c.fill();
    // Cleared after the typing, so that the count below covers the filter click alone.
    boxes->Clear();
    Click(selector, "btnStartFilter");
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    EXPECT_EQ(Ints(ColumnTexts(grid, 10)), c.listed);
    if (!c.sales.isEmpty()) {
      EXPECT_EQ(ColumnTexts(grid, 8), c.sales);
    }
  }

  // A gift bound without a coefficient is refused and the list stays.
  for (QLineEdit* box : selector->findChildren<QLineEdit*>()) box->clear();
  Type(selector, "txtDiscount", QStringLiteral("1"));
  boxes->Clear();
  Click(selector, "btnStartFilter");
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("مقدار فيلد ضريب رو وارد نماييد")});
  // Customer 5 is what the last case, the percentage cards, left in the grid.
  EXPECT_EQ(Ints(ColumnTexts(grid, 10)), QList<qint32>{5});

  // Queued once each, even when sent twice before DovrinAcc has sent them.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Sending to the queue hides the window, so the second round has to show it again.
    selector->show();
    for (QLineEdit* box : selector->findChildren<QLineEdit*>()) box->clear();
    // The box is still ticked from the last case and would narrow the list to customer 5.
    Child<QCheckBox>(selector, "chkCardDiscount")->setChecked(false);
    Click(selector, "btnStartFilter");
    boxes->Clear();
    Click(selector, "btnAddToSMS");
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.")});
    EXPECT_FALSE(selector->isVisible());
    ConnectionScope scope;
    const db::RecordsetPtr rs =
        gConnection->Execute(QStringLiteral("SELECT Counter, COUNT(*) AS n FROM CustomerTag WHERE IsSMSSend = 0 GROUP BY Counter "
                                            "ORDER BY Counter"));
    QList<qint32> queued;
    for (; !rs->Eof(); rs->MoveNext()) {
      queued << static_cast<qint32>(rs->Long(QStringLiteral("Counter")));
      // The rows of the first round are still unsent in the second, so a repeated insert would
      // make this 2.
      EXPECT_EQ(rs->Long(QStringLiteral("n")), 1);
    }
    EXPECT_EQ(queued, (QList<qint32>{1, 2, 5}));
  }
  // The sender is started in both rounds, even though the second finds the customers already
  // queued.
  const QStringList log = folder->WaitForLaunches(2);
  EXPECT_EQ(log, (QStringList{QStringLiteral("DovrinAcc mnuSMSSender"), QStringLiteral("DovrinAcc mnuSMSSender")}));
}

}  // namespace
