// The voucher the sale window saves books the accounts its boxes hold: one the clerk
// chose is kept where the rule keeps its list, and the boxes show what was booked.

#include <QComboBox>
#include <gtest/gtest.h>

#include "sale/SaleWindowFixture.h"

using namespace MainModule;

namespace {

const QString kCash = QStringLiteral("صندوق");
const QString kRevenue = QStringLiteral("درآمد فروش کالا");
const QString kReturns = QStringLiteral("برگشت از فروش");
const QString kBank = QStringLiteral("Bank Mellat");

class VoucherTest : public saletest::SaleWindowTest {
 protected:
  void SetUp() override {
    SaleWindowTest::SetUp();
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES (9001, 9, 'Bank Mellat', 1)");
    CloseConnection();
    Set("IsMandatoryCustomer", "Enable", QStringLiteral("0"));
  }
  static void Choose(QComboBox* box, const QString& name) {
    box->setCurrentIndex(box->findText(name));
    ASSERT_GE(box->currentIndex(), 0) << name.toStdString();
  }
};

TEST_F(VoucherTest, AnAccountChosenInTheBoxesIsBookedWhenPaidInFull) {
  const struct {
    const char* what;
    bool isReturn;
    const QString* debit;   // chosen before the save (none: as the window left it)
    const QString* credit;
    QString lines;
  } cases[] = {
      {"sale as the window fills it", false, nullptr, nullptr, kCash + ":2500:0/" + kRevenue + ":0:2500"},
      {"sale, the bank chosen", false, &kBank, nullptr, kBank + ":2500:0/" + kRevenue + ":0:2500"},
      // The sale refills its credit side whatever was chosen.
      {"sale, the credit changed", false, nullptr, &kBank, kCash + ":2500:0/" + kRevenue + ":0:2500"},
      {"return as the window fills it", true, nullptr, nullptr, kReturns + ":2500:0/" + kCash + ":0:2500"},
      {"return, the bank credited", true, nullptr, &kBank, kReturns + ":2500:0/" + kBank + ":0:2500"},
      // The return refills its debit side.
      {"return, the debit changed", true, &kBank, nullptr, kReturns + ":2500:0/" + kCash + ":0:2500"},
  };
  frmSale* w = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w->rdoType_Click(c.isReturn ? 1 : 0);
    Scan(w, QStringLiteral("200"));
    w->txtSumReceived->setText(QStringLiteral("2500"));
    if (c.debit) Choose(w->cmbAccountingGroupDebit, *c.debit);
    if (c.credit) Choose(w->cmbAccountingGroupCredit, *c.credit);
    boxes->Clear();
    Save(w);
    ASSERT_TRUE(w->Lines().IsEmpty()) << boxes->Prompts().join(u'|').toStdString();
    EXPECT_EQ(LastVoucher(), c.lines);
  }
}

TEST_F(VoucherTest, AFailedVoucherLeavesTheBoxesAsTheRuleRefilledThem) {
  // The customer has no account: his debit list is empty and the save fails.
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Types (Counter, TypeNo, Code, Name, Active) VALUES (50, 11, '1001', 'Reza', 1)");
  CloseConnection();
  frmSale* w = Open();
  Scan(w, QStringLiteral("200"));
  w->txtAccountSearch->setText(QStringLiteral("1001"));
  w->SetCompanyId(50);
  w->txtSumReceived->setText(QStringLiteral("0"));
  boxes->Clear();
  Save(w);
  EXPECT_FALSE(w->Lines().IsEmpty()) << "the invoice stays on screen";
  EXPECT_EQ(LastVoucher(), QString());
  EXPECT_EQ(w->cmbAccountingGroupDebit->count(), 0);
  EXPECT_EQ(w->cmbAccountingGroupDebit->currentIndex(), -1);
  EXPECT_EQ(w->cmbAccountingGroupCredit->currentText(), kRevenue);
}

}  // namespace
