// The invoice customer: the search box, the party search and the new-customer form,
// the customer panel, the account box and the loyalty gifts of the customer's group.

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_company.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/ErrObject.h"
#include "sale/SaleCustomer.h"
#include "sale/SaleRoutines.h"
#include "sale/frmSale.h"

using namespace MainModule;
using namespace sale;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
constexpr int kInfo = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
const QString kPlainBox = QStringLiteral("background-color: rgb(213, 226, 255);");
// Marks the search box when RequireCustomer finds no customer; kPlainBox removes the mark again
// when the box loses the focus.
const QString kMissingBox = QStringLiteral("background-color: rgb(255, 192, 128);");
const QString kStars = QString(41, QLatin1Char('*'));

// Runs pending window events, so key and focus handlers of this form can run before it returns.
void Yield(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

QString Amount(double value) { return GroupThousands(value, 0); }

}  // namespace

// Empties the customer but leaves the search text, the discount percent, the colour and the group
// label alone. SetAccountInfo resets the percent and the label itself when it finds nobody.
void frmSale::DropCustomer() {
  companyId_ = 0;
  txtCustomerName->clear();
  txtAccount->clear();
  customerCode_.clear();
  customerName_.clear();
  customerTel_.clear();
  customerMobile_.clear();
  customerAddress_.clear();
}

// Takes its input from txtAccountSearch, so callers write the code there first. Afterwards a
// companyId_ of 0 tells them that nobody matched. If the database read itself fails, the method
// returns without the final clean-up.
void frmSale::SetAccountInfo() {
  const bool read = OnConnection(QStringLiteral("SetAccountInfo"), [&] {
    const std::optional<CustomerRow> row = FindCustomer(txtAccountSearch->text());
    if (row) {
      companyId_ = row->counter;
      // The text that was looked up is replaced by the code of the customer found, so the next
      // call starts from that code.
      txtAccountSearch->setText(row->code);
      txtCustomerName->setText(CustomerDescription(*row));
      // A card credit read earlier stays in the credit box.
      if (CellValue(txtAccount->text()) == 0) txtAccount->setText(row->account);
      FormatNumberBox(txtAccount);
      customerCode_ = row->code;
      customerName_ = row->name + QLatin1Char(' ') + row->family;
      customerTel_ = row->tel;
      customerMobile_ = row->mobile;
      customerAddress_ = row->address;
      customerColor_ = row->color;
      customerDiscountPercent_ = row->discountPercent;
      const std::optional<QColor> colour = GroupColour(customerColor_);
      // A group without a usable colour gets the plain background, which also removes the colour
      // of the previous customer.
      txtAccountSearch->setStyleSheet(colour ? QStringLiteral("background-color: %1;").arg(colour->name()) : kPlainBox);
      // Only a percent above 0 is written. A customer without one leaves the box as it is,
      // including a percent that a discount card put there.
      if (customerDiscountPercent_ > 0) txtDiscountPercent->setText(QString::number(customerDiscountPercent_));
      if (!row->groupName.isEmpty()) {
        lblCustomerGroup->setText(row->groupName);
        lblCustomerGroup->show();
      }
    } else {
      DropCustomer();
      customerDiscountPercent_ = 0;
      lblCustomerGroup->hide();
    }
    Yield(1);
  });
  if (!read) return;
  // DropCustomer left the account box blank; with no customer it has to show 0 instead.
  if (companyId_ == 0) {
    txtAccount->setText(QStringLiteral("0"));
    txtCustomerName->clear();
  }
}

// Returns an empty code when the look-up does not complete, since code is only assigned inside the
// connection call.
QString frmSale::GetAccountCodeByCounter(qint32 counter) {
  QString code;
  OnConnection(QStringLiteral("GetAccountCodeByCounter"), [&] { code = AccountCodeByCounter(counter); });
  return code;
}

void frmSale::SetBuyFactorByCounter(qint32 counter) {
  try {
    LoyaltyRule rule;
    RunOnConnection([&] { rule = GroupLoyaltyRule(counter); });
    // The general rule replaces the group's only when both values are 0. A group with factor 0 and
    // a rebate of 5000 keeps its own rule, and btnBuyFactor_Click then refuses it as undefined.
    if (rule.buyFactor == 0 && rule.amountRebate == 0) {
      // SetBuyFactor has to run before gBuyFactor and gAmountRebate are read in the next line.
      mduPublicMethod::SetBuyFactor();
      rule = {gBuyFactor, gAmountRebate};
    }
    // This window's rule: a look-up in another sale window does not change it.
    buyFactor_ = rule.buyFactor;
    amountRebate_ = rule.amountRebate;
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("SetBuyFactorByCounter"));
  }
}

// Enter with text looks the customer up. Any other key, and Enter in a blank box, drops the
// current customer, so the panel does not go on showing someone who no longer matches the typed
// text.
void frmSale::txtAccountSearch_KeyDown(int keyCode, int) {
  if (keyCode == 13 && !txtAccountSearch->text().trimmed().isEmpty()) {
    Yield(9);
    SetAccountInfo();
    Yield(9);
    // Must follow SetAccountInfo, which sets the companyId_ that the rule is read for.
    SetBuyFactorByCounter(companyId_);
    // The focus moves to the barcode box only when a customer was found; otherwise it stays here
    // for another try.
    if (!txtCustomerName->text().isEmpty()) txtBarcode->setFocus(Qt::OtherFocusReason);
  } else {
    DropCustomer();
  }
  lblCredit->hide();
}

// Leaving the box removes both the missing mark and a group colour. Blank text also clears
// companyId_, so RequireCustomer will refuse the invoice's customer.
void frmSale::txtAccountSearch_LostFocus() {
  txtAccountSearch->setStyleSheet(kPlainBox);
  if (txtAccountSearch->text().trimmed().isEmpty()) {
    companyId_ = 0;
    txtCustomerName->clear();
  }
}

void frmSale::cmdCustomerSearch_Click() {
  try {
    // Cleared before the search opens, so a choice left over from another window cannot be taken
    // for this one.
    gSelectedCounter = 0;
    Openers::ShowModal(QStringLiteral("frmCompanySearch"), this);
    // The choice reaches this window only (SetParty); the shared value is reset at once.
    if (gSelectedCounter != 0) companyId_ = gSelectedCounter;
    gSelectedCounter = 0;
    // Closing the search without a choice keeps the earlier companyId_, and that customer is then
    // simply looked up again.
    if (companyId_ != 0) {
      txtAccountSearch->setText(GetAccountCodeByCounter(companyId_));
      SetAccountInfo();
      SetBuyFactorByCounter(companyId_);
      Yield(9);
    }
    txtBarcode->setFocus(Qt::OtherFocusReason);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("cmdCustomerSearch_Click"));
  }
}

void frmSale::cmdNewCustomer_Click() {
  try {
    Openers::ShowModal(QStringLiteral("frmCustomers"), this, {{QStringLiteral("TypeNo"), 11}});
    // SetParty gave the inserted customer's Counter, or 0 when the form updated one.
    gSelectedCounter = 0;
    // With companyId_ at 0 the search box and the panel are left as they are.
    if (companyId_ != 0) {
      txtAccountSearch->setText(GetAccountCodeByCounter(companyId_));
      SetAccountInfo();
    }
    Yield(1);
    txtBarcode->setFocus(Qt::OtherFocusReason);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("cmdNewCustomer_Click"));
  }
}

// Besides returning the text it stores customerNetSales_, which CalculateBuyFactorDiscount needs,
// and gRemainAccount. Both are set only after the account has been read; a failed read returns an
// empty text.
QString frmSale::CalculateHesab(qint32 counter) {
  try {
    const double balance = mduPublicMethod::GetRemainAccount(counter);
    CustomerAccount account;
    if (!RunOnConnection([&] { account = ReadCustomerAccount(counter); })) return {};
    customerNetSales_ = account.netSales;
    gRemainAccount = balance;
    const QString twice = QStringLiteral("\r\n\r\n");
    return QStringLiteral("نام مشتري : ") + txtCustomerName->text().trimmed() + twice +
           QStringLiteral("تعداد دفعات خريد : ") + QString::number(account.purchases) + twice +
           QStringLiteral("مانده حساب مشتري : ") + Amount(balance) + twice + QStringLiteral("خالص فروش مشتري : ") +
           Amount(customerNetSales_) + QStringLiteral("\r\n\r\n\r\n");
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("CalculateHesab"));
  }
  return {};
}

bool frmSale::RequireCustomer() {
  // Text alone is not enough: a code that was typed but not looked up leaves companyId_ at 0.
  if (!txtAccountSearch->text().isEmpty() && companyId_ != 0) return true;
  MessageBox::MsgBox(QStringLiteral("مقدار اين فيلد نمي تواند خالي باشد") + QStringLiteral("\r\n") +
                         QStringLiteral("لطفآ مقدار را مشخص نمائيد"),
                     kInfo, kWarning);
  // The box is painted; the focus stays with the scanner, so the next scan is a good.
  txtAccountSearch->setStyleSheet(kMissingBox);
  txtBarcode->setFocus(Qt::OtherFocusReason);
  return false;
}

// Works in two ways, chosen by checkLoyaltyGift_. When it is true, the account box is shown; when
// it is false, CalculateBuyFactorDiscount is calling and only wants the customer's figures
// refreshed.
void frmSale::btnCalculateHesab_Click() {
  try {
    if (!RequireCustomer()) return;
    SetAccountInfo();
    // The customer shown went at another station since it was looked up: no account
    // box for nobody. (Called for its figures alone, it reads those of no customer.)
    if (companyId_ == 0 && checkLoyaltyGift_) {
      MessageBox::MsgBox(QStringLiteral("مشتري مورد نظر يافت نشد"), kInfo, kWarning);
      txtAccountSearch->setStyleSheet(kMissingBox);
      txtBarcode->setFocus(Qt::OtherFocusReason);
      return;
    }
    const QString text = CalculateHesab(companyId_);
    // This return ends the mutual call: the line below calls CalculateBuyFactorDiscount, which
    // calls this method again with the flag off. Without it the two would call each other
    // endlessly.
    if (!checkLoyaltyGift_) return;
    // Fills loyalty_, just as the next line fills the card count and total. Both must come before
    // the message that prints them.
    CalculateBuyFactorDiscount();
    SetGiftCardMessage(companyId_);
    const QString line = QStringLiteral("\r\n");
    MessageBox::MsgBox(text + kStars + line + QStringLiteral("تعداد کارت دريافتي : ") + QString::number(giftCardCount_) +
                           line + QStringLiteral("جمع کل کارت دريافتي : ") + Amount(giftCardTotal_) + line + line +
                           kStars + line + QStringLiteral("تعداد هديه دريافتي : ") + QString::number(loyalty_.taken) +
                           line + QStringLiteral("آخرين هديه در تاريخ : ") + loyalty_.lastDate + line + line + kStars +
                           line,
                       kInfo, QStringLiteral(" "));
    txtBarcode->setFocus(Qt::OtherFocusReason);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnCalculateHesab_Click"));
  }
}

// ---- loyalty gifts

bool frmSale::CalculateBuyFactorDiscount() {
  try {
    // The flag is off only during the nested call and is switched on again on the error path too.
    // Left off, the account button would no longer show its box.
    checkLoyaltyGift_ = false;
    btnCalculateHesab_Click();
    checkLoyaltyGift_ = true;
    // Adds the discount back to the sum: a sum of 90000 with a discount of 10000 counts as 100000.
    const double invoice = CellValue(txtDiscount->text()) + CellValue(txtSum->text());
    // customerNetSales_ is fresh here because the nested call above ran CalculateHesab. The gifts
    // earned go into loyalty_ first, then the gifts already taken are read into the same record.
    CountGiftsEarned(customerNetSales_, invoice, buyFactor_, loyalty_);
    RunOnConnection([&] { ReadGiftsTaken(companyId_, loyalty_); });
    return true;
  } catch (const platform::RuntimeError& e) {
    checkLoyaltyGift_ = true;
    ReportError(e, QStringLiteral("CalculateBuyFactorDiscount"));
  }
  return false;
}

void frmSale::btnBuyFactor_Click() {
  try {
    // With this setting on, the button goes on only after AskPassword has set gRePassOK; otherwise
    // the flag is set to true directly.
    if (mduPublicMethod::IsFreezCash()) {
      AskPassword();
      if (!gRePassOK) return;
    } else {
      gRePassOK = true;
    }
    if (!RequireCustomer()) return;
    if (buyFactor_ == 0 || amountRebate_ == 0) {
      MessageBox::MsgBox(QStringLiteral("ضريب تخفيف مشخص نيست"), kInfo, kWarning);
      return;
    }
    // Emptied before the count, because CalculateBuyFactorDiscount adds this box to the invoice
    // amount and an earlier gift discount would count towards a new gift.
    txtDiscount->clear();
    // GiftDiscountAllowed later accepts a gift discount only with this flag set.
    giftApplied_ = true;
    if (!CalculateBuyFactorDiscount()) return;
    const double gifts = GiftsAllowed(loyalty_);
    // Three allowed gifts with a rebate of 50000 give a discount of 150000.
    const double discount = gifts * amountRebate_;
    // An amount outside the 32-bit range, above 2147483647 for example, raises error 6. The catch
    // block reports it and the discount box stays empty.
    if (discount > std::numeric_limits<qint32>::max() || discount < std::numeric_limits<qint32>::min())
      throw platform::RuntimeError(6, QStringLiteral("Overflow"), QStringLiteral("btnBuyFactor_Click"));
    // The cast drops the fraction, so 12500.75 is written as 12500.
    txtDiscount->setText(QString::number(static_cast<qint64>(discount)));
    // A negative result is emptied and so gets the same no-gift message as 0.
    if (discount < 0) txtDiscount->clear();
    if (CellValue(txtDiscount->text()) == 0) {
      const QString twice = QStringLiteral("\r\n\r\n");
      MessageBox::MsgBox(QStringLiteral("مشترک محترم ") + txtCustomerName->text().trimmed() +
                             QStringLiteral(" شما مجاز به دريافت هديه نمي باشيد") + twice +
                             QStringLiteral("تعداد هديه دريافتي : ") + QString::number(loyalty_.taken) + twice +
                             QStringLiteral("تاريخ دريافت : ") + loyalty_.lastDate + twice,
                         kInfo, kWarning);
    } else if (cmbDiscountType->count() > 4) {
      // Index 4 is the fifth entry, hence the test for more than four entries.
      cmbDiscountType->setCurrentIndex(4);
    }
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnBuyFactor_Click"));
  }
}

// The gift discount of the invoice is the button's and within the gifts allowed.
bool frmSale::GiftDiscountAllowed() {
  // The gifts are counted afresh, since the invoice or the customer's purchases may have changed
  // after the button was pressed.
  if (!CalculateBuyFactorDiscount()) return false;
  // Also keeps the division below from dividing by 0.
  if (amountRebate_ == 0) return false;
  // Turns the discount back into a number of gifts: 150000 at a rebate of 50000 claims 3. The
  // claim passes when it does not exceed GiftsAllowed; a discount without giftApplied_ is refused
  // whatever its size.
  const double claimed = std::nearbyint(CellValue(txtDiscount->text()) / amountRebate_);
  return giftApplied_ && claimed <= GiftsAllowed(loyalty_);
}
