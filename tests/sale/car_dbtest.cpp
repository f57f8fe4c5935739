// The vehicle fields of the sale window: the chassis number looked up in Car makes the
// owner the customer, and the car, the odometer reading and who brought it are saved.

#include <QApplication>

#include "sale/SaleWindowFixture.h"

using namespace MainModule;

namespace {

const QString kNotFound = QStringLiteral("شماره شاسي مورد نظر يافت نشد");

class CarTest : public saletest::SaleWindowTest {
 protected:
  void SetUp() override {
    SaleWindowTest::SetUp();
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Active) VALUES (501, 11, '77', 'Ali', 'Razavi', 1), "
         "(502, 11, '78', 'Mina', 'Sadr', 1)");
    Exec("INSERT INTO Car (ChassisNo, Counter) VALUES ('CH-100', 501), ('CH-200', NULL)");
    CloseConnection();
    carOwned = Rows(QStringLiteral("SELECT Id FROM Car WHERE ChassisNo = 'CH-100'")).toInt();
    carOwnerless = Rows(QStringLiteral("SELECT Id FROM Car WHERE ChassisNo = 'CH-200'")).toInt();
  }

  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  static void Enter(QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); }
  static QString LastHeader() {
    return Rows(QStringLiteral("SELECT CarId, CAST(KilometerEntry AS INTEGER), Transporter, CompanyID FROM Whs_QTYDocH "
                               "WHERE Code = (SELECT MAX(Code) FROM Whs_QTYDocH)"));
  }

  int carOwned = 0;
  int carOwnerless = 0;
};

TEST_F(CarTest, AKnownChassisSetsTheCustomerAndTheCarOfTheInvoice) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  Type(w->txtChassisNo, QStringLiteral("  CH-100 "));
  Enter(w->txtChassisNo);
  EXPECT_EQ(w->txtChassisNo->text(), QStringLiteral("CH-100"));
  EXPECT_EQ(w->CarId(), carOwned);
  EXPECT_EQ(w->CompanyId(), 501);
  EXPECT_EQ(w->txtAccountSearch->text(), QStringLiteral("77"));
  EXPECT_EQ(w->focusWidget(), w->txtBarcode);

  // The odometer reading gets its separators and Enter moves on to the goods search; the
  // deliverer's Enter goes back to the barcode box.
  Type(w->txtKilometerEntry, QStringLiteral("125000"));
  EXPECT_EQ(w->txtKilometerEntry->text(), QStringLiteral("125,000"));
  Enter(w->txtKilometerEntry);
  EXPECT_EQ(w->focusWidget(), w->btnBarcodeSearch);
  Type(w->txtTransporter, QStringLiteral("Re'za "));
  Enter(w->txtTransporter);
  EXPECT_EQ(w->focusWidget(), w->txtBarcode);
  Save(w);
  EXPECT_EQ(LastHeader(), QStringLiteral("%1|125000|Reza|501").arg(carOwned));

  // The next invoice of the window carries no vehicle unless one is looked up again.
  EXPECT_EQ(w->CarId(), 0);
  EXPECT_EQ(w->txtChassisNo->text(), QString());
  Scan(w, QStringLiteral("200"));
  Save(w);
  EXPECT_EQ(LastHeader(), QStringLiteral("-|-|-|-"));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
}

TEST_F(CarTest, AnUnknownOrBlankChassisLeavesTheCustomerAndSavesNoCar) {
  frmSale* w = Open();
  Search(w, QStringLiteral("78"));
  ASSERT_EQ(w->CompanyId(), 502);
  Scan(w, QStringLiteral("100"));

  // Blank: nothing at all.
  Type(w->txtChassisNo, QStringLiteral("   "));
  Enter(w->txtChassisNo);
  EXPECT_EQ(boxes->Count(), 0);
  EXPECT_EQ(w->focusWidget(), w->txtChassisNo);

  // Unknown: the message, the text selected again, the customer kept, no car saved.
  Type(w->txtChassisNo, QStringLiteral("CH-999"));
  Enter(w->txtChassisNo);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Prompts()[0], kNotFound);
  EXPECT_EQ(boxes->Titles()[0], QStringLiteral("توجه!"));
  EXPECT_EQ(w->txtChassisNo->selectedText(), QStringLiteral("CH-999"));
  EXPECT_EQ(w->CarId(), 0);
  EXPECT_EQ(w->CompanyId(), 502);
  Save(w);
  EXPECT_EQ(LastHeader(), QStringLiteral("-|-|-|502"));

  // A vehicle without an owner is still the invoice's; the owner lookup finds nobody.
  Scan(w, QStringLiteral("200"));
  Type(w->txtChassisNo, QStringLiteral("CH-200"));
  Enter(w->txtChassisNo);
  EXPECT_EQ(w->CarId(), carOwnerless);
  EXPECT_EQ(w->CompanyId(), 0);
  Save(w);
  EXPECT_EQ(LastHeader(), QStringLiteral("%1|-|-|-").arg(carOwnerless));
  EXPECT_EQ(boxes->Count(), 1) << boxes->Prompts().join(u'|').toStdString();
}

TEST_F(CarTest, TheNewChassisButtonOpensTheVehicleDefinition) {
  frmSale* w = Open();
  EXPECT_EQ(w->btnNewChassis->text(), QStringLiteral("تعريف شاسي جديد"));
  QTest::mouseClick(w->btnNewChassis, Qt::LeftButton);
  EXPECT_EQ(folder->WaitForLaunches(1), QStringList{QStringLiteral("DovrinAcc mnuCar")});
}

}  // namespace
