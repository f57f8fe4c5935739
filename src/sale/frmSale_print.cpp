// The receipts, reports and SMS of the sale window, each a DovrinAcc command line.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "core/WindowRegistry.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_company.h"
#include "core/mduPublicMethod_settings.h"
#include "core/mduShellCommand.h"
#include "sale/GiftCards.h"
#include "sale/SaleReceipts.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleState.h"
#include "sale/frmSale.h"

using namespace MainModule;
using namespace sale;
using mduShellCommand::Number;

// Turns the invoice on screen into receipt, card and message commands. After a successful save
// AfterSave calls PrintFish, if printing is on, and then SendFactorSMS. Both read the boxes and
// members of the window, such as docCode_ and the customer's details, so they have to run before
// NewFactor prepares the next invoice. A ticked chkPrint ends PrintFish at once, which also holds
// back the scale and gift card receipts.
void frmSale::PrintFish() {
  if (chkPrint->isChecked()) return;
  if (chkA4Prn->isChecked()) gFishType = 2;
  else mduPublicMethod::GetFishType();
  // The customer's details and balance, refreshed without the account box. A customer
  // of the central card system has no local row: what the card read filled in stays.
  if (!txtAccountSearch->text().isEmpty() && companyId_ != 0 && !LinkedCardSystem()) {
    // The account button's handler is reused here only to refresh the customer; the flag is off
    // for that call and on again afterwards.
    checkLoyaltyGift_ = false;
    btnCalculateHesab_Click();
    checkLoyaltyGift_ = true;
  }
  // Captures by reference and runs after the refresh above, so each receipt carries the refreshed
  // customer details and balance.
  auto receipt = [&](const QString& layout, const QString& textC) {
    PrintReceipt(docCode_, gFishCount, customerCode_, customerName_, customerTel_, customerMobile_, customerAddress_,
                 gCashierName, layout, gRemainAccount, QString(), cmbDiscountType->currentText(), textC);
  };
  const QString overhead = cmbOverhead->currentText();
  // Setting 0 repeats the main receipt gFishCount times, 1 adds RptFish2, and 2 adds RptFish2 and
  // RptFish3. Another value sends none of these. Only the main receipt carries the overhead text.
  switch (mduPublicMethod::GetDoublePrinter()) {
    case 0:
      for (int i = 0; i < gFishCount; ++i) receipt(QString(), overhead);
      break;
    case 1:
      receipt(QString(), overhead);
      receipt(QStringLiteral("RptFish2"), QString());
      break;
    case 2:
      receipt(QString(), overhead);
      receipt(QStringLiteral("RptFish2"), QString());
      receipt(QStringLiteral("RptFish3"), QString());
      break;
    default:
      break;
  }
  if (chkGiftPrint->isChecked()) receipt(QStringLiteral("RptFish3"), QString());
  if (mduPublicMethod::IsQRCode()) RunQRCodeReport(QRCodeSampleTexts());
  // Only slots filled through SetScaleBasket are marked held; the others have no receipt to print.
  for (const ScaleBasket& basket : scaleBaskets_)
    if (basket.held) PrintScaleFish(basket.receiptNo, basket.scaleNo);
  if (giftCardCredit_ > 100) PrintCardReceipt();
}

void frmSale::PrintScaleFish(int receiptNo, int scaleNo) {
  // The command wants the scale first and the receipt second, the reverse of this method's
  // parameters.
  mduShellCommand::SendCommand(QStringLiteral("mnuRptScaleFish"), {Number(scaleNo), Number(receiptNo)});
}

void frmSale::PrintCardReceipt() {
  // The credit left is the credit read from the card less the amount used: 50,000 with 20,000 used
  // prints 30,000.
  const double card = CellValue(txtAccount->text());
  mduShellCommand::SendCommand(QStringLiteral("mnuRptCardReceipt"),
                               {gCompanyName, gUserName, RemoveCommas(txtNo->text()), Number(giftCardCredit_ - card),
                                RemoveCommas(txtAccount->text()), Number(giftCardNo_)});
}

void frmSale::PrintCashByStation() {
  mduShellCommand::SendCommand(QStringLiteral("mnuRptCashByStation"),
                               {Number(gStationID), gToday, mduDate::Now().toString(QStringLiteral("HH:mm:ss")),
                                gUserName, Number(gUserID)});
}

void frmSale::btnCashByStation_Click() {
  try {
    PrintCashByStation();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnCashByStation_Click"));
  }
}

void frmSale::SendFactorSMS() {
  // Returns send no message, neither to the listed numbers nor to the customer.
  if (mode_ != 2) return;
  const QString number = RemoveCommas(txtNo->text());
  if (mduPublicMethod::GetSendFactor() != 0) {
    // The total's grouping commas become dots, so 1,250,000 goes out as 1.250.000.
    const QString text = gCompanyName + QStringLiteral("\r\n") + QStringLiteral("ش فاکتور: ") + number +
                         QStringLiteral(" ") + QStringLiteral("\r\n") + QStringLiteral("جمع فاکتور: ") +
                         QString(txtSum->text()).replace(QLatin1Char(','), QLatin1Char('.'));
    const QString tels = mduPublicMethod::GetSendTel();
    // Splitting an empty text would still give one empty number, hence the test.
    if (!tels.isEmpty())
      for (const QString& tel : tels.split(QLatin1Char(',')))
        // The main window's one SMS routine.
        if (QWidget* mainWindow = WindowRegistry::MainWindow(this))
          QMetaObject::invokeMethod(mainWindow, "SetSMSFactor", Qt::DirectConnection, Q_ARG(QString, tel),
                                    Q_ARG(QString, text));
  }
  // Independent of the message above: it has its own setting and goes through DovrinAcc, which
  // gets the customer's id rather than a phone number.
  if (!txtAccountSearch->text().isEmpty() && mduPublicMethod::GetSMSFactorCustomer() != 0)
    mduShellCommand::SendCommand(QStringLiteral("mnuSMSSenderAutomate"), {QStringLiteral("3"), Number(companyId_)});
}
