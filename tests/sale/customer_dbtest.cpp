// The invoice customer as the cashier finds it: typed into txtAccountSearch and Enter,
// through the party search or the new-customer form; the group's discount, colour and
// label, the account box with the balance, and the loyalty gift applied and saved.

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>

#include "core/Openers.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "sale/SaleCustomer.h"
#include "sale/SaleWindowFixture.h"

using namespace MainModule;

namespace {

// The party search and the customer form: each hands the scripted party to its opener.
class FakePartyDialog : public QDialog, public Openers::Dialog {
 public:
  static inline int handBack = 0;
  static inline QVariantMap shown;
  void SetOpener(QWidget* opener, const QVariantMap& options) override {
    opener_ = opener;
    shown = options;
  }
  int exec() override {
    if (handBack != 0)
      if (auto* party = dynamic_cast<Openers::PartyOpener*>(opener_)) party->SetParty(handBack, {}, {});
    return handBack != 0 ? Accepted : Rejected;
  }

 private:
  QWidget* opener_ = nullptr;
};

class CustomerTest : public saletest::SaleWindowTest {
 protected:
  void SetUp() override {
    SaleWindowTest::SetUp();
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO tblCustomerGroup (Code, Name, Color, DiscountPercent, BuyFactor, AmountRebate) VALUES "
         "(3, 'Gold', '255,215,0', 10, 0, 0), (4, 'Club', '', 0, 1000, 100)");
    Exec("INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES (11000001, 11, 'Reza ledger', 1)");
    const qint64 ledger =
        gConnection->Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Code = 11000001")).toLongLong();
    Exec("INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Value2, Value3, Value5, Value7, Value9, Account, "
         "CstGrpCode, AccountingGroupID, Active) VALUES "
         "(50, 11, '1001', 'Reza', 'Karimi', '22334455', '', '09121234567', 'Tehran', '1360/01/02', 0, 3, ?, 1)",
         {ledger});
    Exec("INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Value2, Value3, Value5, Account, CstGrpCode, Active, "
         "DiscountTakenTotal, LastDiscountTakenDate, Credit) VALUES "
         "(51, 11, '1002', 'Sima', 'Nouri', '88776655', '66554433', '09350000000', 3500, 4, 1, 1, '1403/01/05', 500), "
         "(52, 10, '1003', 'Ali', 'Supplier', '', '', '', 0, NULL, 1, 0, NULL, 0)");
    // Reza owes 7,000 on his ledger.
    Exec("INSERT INTO tblDocumentH (ID, Code, Date) VALUES (900, 900, '1403/01/01')");
    Exec("INSERT INTO tblDocumentD (DocumentHID, AccountingGroupID, Debt, Credit) VALUES (900, ?, 9000, 2000)", {ledger});
    // Sima bought 2,000 before; a return of 500 and a discount kind that does not count for gifts.
    Exec("INSERT INTO DiscountType (Name, IsImpactGift) VALUES ('Cash', 1), ('Staff', 0), ('Day', NULL), ('Gift', 1)");
    Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, CompanyID, DocDate, StationID, WarehouseCode, ReceivedPrice, "
         "DiscountTypeId) VALUES (20, '5', 2, 51, '1403/02/01', 1, 1, 2000, NULL), "
         "(21, '6', 2, 51, '1403/02/02', 1, 1, 900, 2), (22, '1', 3, 51, '1403/02/03', 1, 1, 500, NULL)");
    CloseConnection();
    Set("IsMandatoryCustomer", "Enable", QStringLiteral("0"));
    FakePartyDialog::handBack = 0;
    WindowRegistry::Register(QStringLiteral("frmCompanySearch"), [] { return new FakePartyDialog; });
    WindowRegistry::Register(QStringLiteral("frmCustomers"), [] { return new FakePartyDialog; });
  }
  void TearDown() override {
    WindowRegistry::Register(QStringLiteral("frmCompanySearch"), nullptr);
    WindowRegistry::Register(QStringLiteral("frmCustomers"), nullptr);
    SaleWindowTest::TearDown();
  }
};

const QString kReza = QStringLiteral("Reza Karimi  22334455  09121234567  1360/01/02  Tehran");

TEST_F(CustomerTest, ACustomerFoundByMobileFillsTheInvoiceWithGroupDiscountAndBalance) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("200"));
  Search(w, QStringLiteral("09121234567"));
  EXPECT_EQ(w->CompanyId(), 50);
  EXPECT_EQ(w->txtAccountSearch->text(), QStringLiteral("1001"));
  EXPECT_EQ(w->txtCustomerName->text(), kReza);
  EXPECT_EQ(w->txtAccount->text(), QStringLiteral("0"));
  // The group's discount percent, label and colour.
  EXPECT_EQ(w->txtDiscountPercent->text(), QStringLiteral("10"));
  EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("250"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("2,250"));
  EXPECT_TRUE(w->lblCustomerGroup->isVisibleTo(w));
  EXPECT_EQ(w->lblCustomerGroup->text(), QStringLiteral("Gold"));
  EXPECT_EQ(w->CustomerColor(), QStringLiteral("255,215,0"));
  // The colour shows until the box loses the focus, which goes to the barcode box.
  EXPECT_TRUE(w->txtBarcode->hasFocus());

  // The account box: balance and purchases; the receipts read the balance.
  boxes->Clear();
  QTest::mouseClick(w->btnCalculateHesab, Qt::LeftButton);
  ASSERT_EQ(boxes->Count(), 1) << boxes->Prompts().join(u'|').toStdString();
  const QString box = boxes->Prompts().first();
  EXPECT_TRUE(box.startsWith(QStringLiteral("نام مشتري : ") + kReza)) << box.toStdString();
  EXPECT_TRUE(box.contains(QStringLiteral("مانده حساب مشتري : 7,000"))) << box.toStdString();
  EXPECT_TRUE(box.contains(QStringLiteral("تعداد دفعات خريد : 0"))) << box.toStdString();
  EXPECT_EQ(gRemainAccount, 7000);

  // The invoice is saved with the customer; the receipt gets the balance read again.
  w->cmbDiscountType->setCurrentIndex(1);
  gRemainAccount = 0;
  boxes->Clear();
  Save(w);
  ASSERT_TRUE(w->Lines().IsEmpty()) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  const QStringList launches = folder->WaitForLaunches(1);
  ASSERT_EQ(launches.size(), 1);
  EXPECT_TRUE(launches[0].contains(QStringLiteral(",1001,Reza Karimi,22334455,09121234567,Tehran,")))
      << launches[0].toStdString();
  EXPECT_TRUE(launches[0].contains(QStringLiteral(",7000,"))) << launches[0].toStdString();
  EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyID, CAST(DocSum AS INTEGER), CAST(Discount AS INTEGER) FROM Whs_QTYDocH "
                                "WHERE Code = (SELECT MAX(Code) FROM Whs_QTYDocH)")),
            QStringLiteral("50|2250|250"));
}

// Ctrl+H for a customer another station deleted (or made no party) after the look-up:
// the window says the customer is not found, once, drops it and shows no account box for
// nobody; the balance the receipt reads is not touched.
TEST_F(CustomerTest, TheAccountBoxOfACustomerGoneMeanwhileSaysSoAndShowsNoFigures) {
  const struct {
    const char* what;
    const char* mobile;
    qint32 counter;
    const char* change;
  } cases[] = {
      {"deleted", "09121234567", 50, "DELETE FROM Types WHERE Counter = ?"},
      {"no longer a customer or supplier", "09350000000", 51, "UPDATE Types SET TypeNo = 12 WHERE Counter = ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmSale* w = Open();
    Search(w, QString::fromLatin1(c.mobile));
    ASSERT_EQ(w->CompanyId(), c.counter);
    AtAnotherStation(QString::fromLatin1(c.change), {c.counter});
    gRemainAccount = 123;
    boxes->Clear();
    QTest::keyClick(w->txtBarcode, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("مشتري مورد نظر يافت نشد")});
    EXPECT_EQ(w->CompanyId(), 0);
    EXPECT_EQ(w->txtCustomerName->text(), QString());
    EXPECT_EQ(gRemainAccount, 123) << "no balance of nobody";
    EXPECT_EQ(w->focusWidget(), w->txtBarcode);
  }
}

TEST_F(CustomerTest, TheSearchTextsLengthDecidesWhatItMatches) {
  const struct {
    const char* text;
    int counter;  // 0: no match
  } cases[] = {
      {"22334455", 50},     // telephone
      {"66554433", 51},     // second telephone
      {"09350000000", 51},  // mobile
      {"Karimi", 50},       // name and family name
      {"a Nou", 51},
      {"1002", 51},         // code, exact
      {"100", 0},           // a code is not matched by a part of it
      {"2233445", 0},       // a caller number of 7 digits matches nothing
      {"%", 0},             // the pattern's own characters match only themselves
      {"1003", 52},         // suppliers too
  };
  frmSale* w = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Search(w, QString::fromUtf8(c.text));
    EXPECT_EQ(w->CompanyId(), c.counter);
    if (c.counter == 0) {
      EXPECT_EQ(w->txtCustomerName->text(), QString());
      EXPECT_EQ(w->txtAccount->text(), QStringLiteral("0"));
      EXPECT_FALSE(w->lblCustomerGroup->isVisibleTo(w));
    }
  }
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  // Any other key drops the customer at once; a customer's Account fills the credit box.
  Search(w, QStringLiteral("1002"));
  EXPECT_EQ(w->txtAccount->text(), QStringLiteral("3,500"));
  w->txtAccountSearch->setFocus();
  QTest::keyClick(w->txtAccountSearch, Qt::Key_Backspace);
  EXPECT_EQ(w->CompanyId(), 0);
  EXPECT_EQ(w->txtCustomerName->text(), QString());
  EXPECT_EQ(w->txtAccount->text(), QString());
}

// The look-up decides by the text the database will see: what the outside-text rule
// removes (a NUL, a control character, DEL, U+FFFD, a lone surrogate) counts neither
// for the length nor for the leading number. As a routine, and pasted into the box.
TEST_F(CustomerTest, TheLookUpDecidesOnTheTextWithoutWhatTheRuleRemoves) {
  const QChar nul(0);
  const struct {
    const char* what;
    QString text;
    int counter;
  } cases[] = {
      {"a mobile with a NUL", QStringLiteral("0912") + nul + QStringLiteral("1234567"), 50},
      {"a mobile with a control character", QStringLiteral("0912\x01" "1234567"), 50},
      {"a mobile with a lone surrogate", QStringLiteral("0935000000") + QChar(0xDC00) + QStringLiteral("0"), 51},
      {"a telephone with DEL", QStringLiteral("2233\x7f" "4455"), 50},
      {"a telephone with a NUL", QStringLiteral("8877") + nul + QStringLiteral("6655"), 51},
      {"a code after a control character", QStringLiteral("\x02" "1002"), 51},
      {"a name with a replacement character", QStringLiteral("Kari") + QChar(0xFFFD) + QStringLiteral("mi"), 50},
      {"a code as it is", QStringLiteral("1002"), 51},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenConnection());
    const std::optional<sale::CustomerRow> row = sale::FindCustomer(c.text);
    CloseConnection();
    EXPECT_EQ(row ? row->counter : 0, c.counter) << "the routine";
  }
  frmSale* w = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w->txtAccountSearch->setFocus();
    w->txtAccountSearch->selectAll();
    QGuiApplication::clipboard()->setText(c.text);
    QTest::keySequence(w->txtAccountSearch, QKeySequence::Paste);
    EXPECT_TRUE(IsCleanOutsideText(w->txtAccountSearch->text())) << "the box keeps what the rule leaves";
    QTest::keyClick(w->txtAccountSearch, Qt::Key_Return);
    EXPECT_EQ(w->CompanyId(), c.counter) << "pasted into the box";
  }
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
}

TEST_F(CustomerTest, TheSearchDialogAndTheNewCustomerFormHandTheirPartyToThisWindowOnly) {
  frmSale* first = Open();
  frmSale* second = Open();
  FakePartyDialog::handBack = 51;
  QTest::mouseClick(second->cmdCustomerSearch, Qt::LeftButton);
  EXPECT_EQ(second->CompanyId(), 51);
  EXPECT_EQ(second->txtAccountSearch->text(), QStringLiteral("1002"));
  EXPECT_EQ(second->BuyFactor(), 1000);
  EXPECT_EQ(second->AmountRebate(), 100);
  EXPECT_EQ(first->CompanyId(), 0);
  EXPECT_EQ(gSelectedCounter, 0);
  // The first window keeps its own loyalty rule (the shop's default: none here).
  EXPECT_EQ(first->AmountRebate(), 0);

  // A cancelled search refills the customer already on the invoice.
  FakePartyDialog::handBack = 0;
  second->txtAccountSearch->setText(QStringLiteral("1002"));
  QTest::mouseClick(second->cmdCustomerSearch, Qt::LeftButton);
  EXPECT_EQ(second->CompanyId(), 51);

  // The new-customer form opened for customers.
  FakePartyDialog::handBack = 50;
  QTest::mouseClick(first->cmdNewCustomer, Qt::LeftButton);
  EXPECT_EQ(FakePartyDialog::shown.value(QStringLiteral("TypeNo")).toInt(), 11);
  EXPECT_EQ(first->CompanyId(), 50);
  EXPECT_EQ(first->txtCustomerName->text(), kReza);
}

TEST_F(CustomerTest, ALoyaltyGiftIsAppliedWithTheButtonAndSaved) {
  frmSale* w = Open();
  // Without a customer the button asks for one.
  QTest::mouseClick(w->btnBuyFactor, Qt::LeftButton);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Prompts().first().startsWith(QStringLiteral("مقدار اين فيلد نمي تواند خالي باشد")));
  boxes->Clear();

  // Sima: net purchases 2,000 (the staff-discount sale does not count) - 500 + opening
  // credit 500 = 2,000; step 1,000 and gift 100; one gift taken. With a 2,500 invoice:
  // earned 2, earned now floor((2,500 + 0) / 1,000) = 2, allowed 2 + 2 - 1 = 3.
  Scan(w, QStringLiteral("200"));
  Search(w, QStringLiteral("1002"));
  QTest::mouseClick(w->btnBuyFactor, Qt::LeftButton);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(w->CustomerNetSales(), 2000);
  EXPECT_EQ(w->Loyalty().earned, 2);
  EXPECT_EQ(w->Loyalty().earnedNow, 2);
  EXPECT_EQ(w->Loyalty().taken, 1);
  EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("300"));
  EXPECT_EQ(w->cmbDiscountType->currentIndex(), 4);
  // Pressing it again gives the same discount.
  QTest::mouseClick(w->btnBuyFactor, Qt::LeftButton);
  EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("300"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("2,200"));

  // More gifts than allowed are refused by the save.
  w->txtDiscount->setText(QStringLiteral("400"));
  w->CalculateSum();
  Save(w);
  ASSERT_FALSE(w->Lines().IsEmpty());
  EXPECT_TRUE(boxes->Prompts().contains(QStringLiteral("براي اعمال تخفيف هديه بايد از کليد مربوطه اقدام نمائيد")))
      << boxes->Prompts().join(u'|').toStdString();

  boxes->Clear();
  QTest::mouseClick(w->btnBuyFactor, Qt::LeftButton);
  Save(w);
  ASSERT_TRUE(w->Lines().IsEmpty()) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(Rows(QStringLiteral("SELECT DiscountTakenTotal, LastDiscountTakenDate FROM Types WHERE Counter = 51")),
            QStringLiteral("4|%1").arg(gToday));
  EXPECT_EQ(Rows(QStringLiteral("SELECT CAST(Discount AS INTEGER), DiscountTypeId FROM Whs_QTYDocH "
                                "WHERE Code = (SELECT MAX(Code) FROM Whs_QTYDocH)")),
            QStringLiteral("300|4"));

  // The gift sale counts for the next gifts: 4,200 earn 4, the leftover 200 and a
  // 1,000 invoice one more, 4 are taken.
  boxes->Clear();
  Scan(w, QStringLiteral("100"));
  Search(w, QStringLiteral("1002"));
  QTest::mouseClick(w->btnBuyFactor, Qt::LeftButton);
  EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("100"));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  // A group without a rule and a shop without a default: the button says so.
  Search(w, QStringLiteral("1001"));
  QTest::mouseClick(w->btnBuyFactor, Qt::LeftButton);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Prompts().first(), QStringLiteral("ضريب تخفيف مشخص نيست"));
}

}  // namespace
