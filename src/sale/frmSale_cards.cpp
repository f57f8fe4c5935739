// Gift and discount cards: the Mifare reader and the keyboard card reader, the card's
// password, credit and customer, the card summary and the gift-card cashier screen.

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduMifare.h"
#include "core/mduPublicMethod_settings.h"
#include "core/mduShellCommand.h"
#include "platform/ErrObject.h"
#include "sale/GiftCards.h"
#include "sale/MifareReader.h"
#include "sale/SaleCustomer.h"
#include "sale/SaleRoutines.h"
#include "sale/frmSale.h"

using namespace MainModule;
using namespace sale;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
const QString kNotice = QStringLiteral("توجه!");
constexpr int kInfo = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
const QString kLine = QStringLiteral("\r\n");

// Runs the event loop so that caption and focus changes show before the caller goes on. Other
// handlers of the window can run during this call, so the caller's state must be ready for them.
void Yield(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

// The sector key of the setting: six bytes from twelve hexadecimal digits.
QByteArray SectorKey() {
  const QString text = mduPublicMethod::GetMifareSectorKey();
  QByteArray key;
  // Takes the digits in pairs and stops at six bytes. Digits after the twelfth and an odd last
  // digit are ignored: five digits give two bytes, so a short setting gives a short key.
  for (int i = 0; i + 1 < text.size() && key.size() < 6; i += 2)
    key.append(static_cast<char>(mduMifare::HexByteToInt(text.mid(i, 2))));
  return key;
}

}  // namespace

// Returns the card's serial as a number, or 0 after each failure, which has by then been shown to
// the user. The port result is tested first, since the block and the serial mean something only
// after the reader has started.
double frmSale::GetCardSN() {
  try {
    const int port = mduPublicMethod::GetRFIDCardPort();
    MifareReader::Read read = MifareReader::Shared().ReadCard(MifareReader::PortName(port), SectorKey());
    if (read.initResult != 0) {
      MessageBox::MsgBox(QStringLiteral("مشکل در شناسايي پورت رخ داده") + kLine +
                             QStringLiteral("سيستم را ريبوت کرده در صورت حل نشدن با پشتيباني تماس بگيريد"),
                         kInfo, kNotice);
      return 0;
    }
    // The number in the card's block must equal the marker of the settings. A card that was not
    // encoded with it is refused before its serial is used.
    if (MifareReader::BlockNumber(read.block) != mduPublicMethod::GetMifareCardMarker()) {
      MessageBox::MsgBox(QStringLiteral("کارت کد گذاري نشده است") + kLine + QStringLiteral("لطفا به مديريت مراجعه فرماييد"),
                         kInfo, kNotice);
      return 0;
    }
    return Numeric::NumericPrefix(read.serial);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("GetCardSN"));
  }
  return 0;
}

// linked picks, through CardTablesFor, the tables the password is read from, the same choice
// RemainGiftCard makes for the credit.
QString frmSale::CheckPassword(double cardNo, bool linked) {
  QString password;
  OnConnection(QStringLiteral("CheckPassword"), [&] { password = CardPassword(cardNo, CardTablesFor(linked)); });
  return password;
}

// Asks the card's password when the setting requires one; true when it may be used.
bool frmSale::CardPasswordAccepted(double cardNo) {
  if (!mduPublicMethod::IsMandatoryRFCardPass()) return true;
  const QString typed = MessageBox::PasswordBox(QStringLiteral("پسورد کارت را وارد نماييد"), gCompanyName);
  // Upper and lower case count as the same letter in this comparison.
  if (typed.compare(CheckPassword(cardNo, LinkedCardSystem()), Qt::CaseInsensitive) == 0) return true;
  MessageBox::MsgBox(QStringLiteral("پسورد وارده صحيح نمي باشد") + kLine + QStringLiteral("دوباره تلاش نماييد"), kInfo,
                     kNotice);
  return false;
}

void frmSale::btnGiftCard_Click() {
  try {
    // A card read once stays the invoice's card until the next invoice.
    if (giftCardNo_ == 0) giftCardNo_ = GetCardSN();
    // The password is asked on every click, also for a card number kept from an earlier click.
    if (giftCardNo_ > 0 && !CardPasswordAccepted(giftCardNo_)) return;
    // GetCardSN has already reported why there is no card, so the credit box is just cleared here
    // without a second message.
    if (giftCardNo_ <= 0) txtAccount->clear();
    else ReadRFIDCard(giftCardNo_);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnGiftCard_Click"));
  }
}

bool frmSale::ReadKeyboardCard(double cardNo) {
  // The password is asked on this path too; a refused card is not read as a barcode.
  if (cardNo > 0 && !CardPasswordAccepted(cardNo)) return true;
  // A number of 0 or less skips the password question and lands here, where ReadRFIDCard reports
  // the failed read and returns false.
  return ReadRFIDCard(cardNo);
}

// Reads the credit, then the customer, and only then fills the credit box. Returns true only when
// the card has credit left. A failed read, a card without credit and an error all give false.
bool frmSale::ReadRFIDCard(double cardNo) {
  try {
    giftCardNo_ = cardNo;
    if (cardNo <= 0) {
      MessageBox::MsgBox(QStringLiteral("خواندن اطلاعات کارت با شکست مواجه شد") + kLine +
                             QStringLiteral("از وجود کارت اطمينان حاصل کنيد!"),
                         kInfo, kWarning);
      return false;
    }
    // The button is disabled before Yield runs the event loop, otherwise a second click could
    // start another read inside this one. The catch block enables it again as well.
    btnGiftCard->setEnabled(false);
    btnGiftCard->setText(QStringLiteral("منتظر باشيد"));
    Yield(3);
    const bool linked = LinkedCardSystem();
    // The credit is read before the customer because the customer look-ups write to the same
    // boxes. RemainGiftCard also sets giftCardPercent_, which is used further down.
    const qint32 credit = RemainGiftCard(cardNo, linked);
    giftCardCredit_ = credit;
    if (linked) FillCustomerByLinkedGiftCard(cardNo);
    else FillCustomerByGiftCard(cardNo);
    btnGiftCard->setEnabled(true);
    btnGiftCard->setText(QStringLiteral("RFID کارت"));
    Yield(3);
    // This must follow the customer look-up: that step may put the customer's own account figure
    // in txtAccount, and the card's credit has to replace it.
    txtAccount->setText(QString::number(credit));
    FormatNumberBox(txtAccount);
    // The test reads the box back, so it judges the figure the user sees. A credit of 0, which is
    // also what a failed RemainGiftCard returns, ends here with the label hidden.
    if (CellValue(txtAccount->text()) <= 0) {
      lblCredit->hide();
      MessageBox::MsgBox(QStringLiteral("کارت مورد نظر فاقد اعتبار مي باشد.") + kLine +
                             QStringLiteral("براي شارژ مجدد به مديريت مراجعه شود."),
                         kInfo, kWarning);
      return false;
    }
    lblCredit->show();
    // A discount card's credit is the invoice's discount percent; a charged card's is money.
    if (giftCardPercent_) txtDiscountPercent->setText(txtAccount->text());
    return true;
  } catch (const platform::RuntimeError& e) {
    btnGiftCard->setEnabled(true);
    ReportError(e, QStringLiteral("ReadRFIDCard"));
  }
  return false;
}

// Shows the card's messages and summary and returns its credit as a whole number. 0 stands for a
// failed read, an expired linked card and a card that is used up alike.
qint32 frmSale::RemainGiftCard(double cardNo, bool linked) {
  // Reset before the read, so a card that fails cannot inherit the percent flag of the previous
  // card and have its credit taken as a discount.
  giftCardPercent_ = false;
  try {
    CardCredit card;
    if (!OnConnection(QStringLiteral("RemainGiftCard"),
                      [&] { card = ReadCardCredit(cardNo, CardTablesFor(linked), gToday, CellValue(txtSum->text())); }))
      return 0;
    if (card.expired) {
      MessageBox::MsgBox(QStringLiteral("کارت مورد نظر منقضي شده است") + kLine + QStringLiteral("لطفا به مديريت مراجعه فرماييد"),
                         kInfo, kNotice);
      // An expired linked card stops here without a summary. An expired card of the other tables
      // goes on, shows its summary and returns the credit that ReadCardCredit gave it. The monthly
      // limit message does not stop the method either.
      if (linked) return 0;
    } else if (card.monthlyLimit) {
      MessageBox::MsgBox(QStringLiteral("تعداد دفعات مجاز خريد کارت در اين ماه به پايان رسيده") + kLine +
                             QStringLiteral("لطفا به مديريت مراجعه فرماييد"),
                         kInfo, kNotice);
    }
    ShowCardMessage(card.charged, card.used, card.usable, cardNo, card.expiry, card.delivered, card.deliveryLines);
    giftCardPercent_ = card.percent;
    // Rounds to the nearest whole number with halves away from zero, so 1250.5 becomes 1251.
    return static_cast<qint32>(std::llround(card.credit));
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("RemainGiftCard"));
  }
  return 0;
}

// deliveryLines is joined directly to the count line that follows it, so text passed in must end
// with its own line break.
void frmSale::ShowCardMessage(double charged, double used, double usable, double cardNo, const QString& expiry,
                              int delivered, const QString& deliveryLines) {
  const QString stars(41, QLatin1Char('*'));
  MessageBox::MsgBox(stars + kLine + kLine + QStringLiteral("آخرين کارت : ") + PlainNumber(cardNo) + kLine +
                         QStringLiteral("تاريخ اعتبار : ") + expiry + kLine + QStringLiteral("مبلغ شارژ شده : ") +
                         GroupThousands(charged, 0) + kLine + QStringLiteral("مبلغ استفاده شده : ") +
                         GroupThousands(used, 0) + kLine + kLine + QStringLiteral("قابل استفاده : ") +
                         GroupThousands(usable, 0) + kLine + kLine + stars + kLine + deliveryLines +
                         QStringLiteral("تعداد کارت تحويل شده : ") + QString::number(delivered) + kLine,
                     kInfo, QStringLiteral(" "));
}

// Goes from card to customer Counter, from Counter to account code, and leaves the rest to
// SetAccountInfo, which reads the code from the search box.
void frmSale::FillCustomerByGiftCard(double cardNo) {
  try {
    qint32 customer = 0;
    if (!OnConnection(QStringLiteral("FillCustomerByGiftCard"), [&] { customer = CardCustomer(cardNo); })) return;
    txtAccountSearch->setText(GetAccountCodeByCounter(customer));
    // A code without a leading number above 0, such as an empty one, starts no look-up.
    if (Numeric::NumericPrefix(txtAccountSearch->text()) > 0) SetAccountInfo();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("FillCustomerByGiftCard"));
  }
}

// Unlike FillCustomerByGiftCard, this does not go through SetAccountInfo: the central record
// already holds the customer's data, so the boxes and the customer fields are filled from it
// directly.
void frmSale::FillCustomerByLinkedGiftCard(double cardNo) {
  try {
    std::optional<CentralCustomer> customer;
    if (!OnConnection(QStringLiteral("FillCustomerByGiftCard"),
                      [&] { customer = ReadCentralCustomer(cardNo, CardTablesFor(true)); }))
      return;
    if (!customer) {
      // DropCustomer clears txtAccount too. That does no harm in ReadRFIDCard, which writes the
      // card's credit there afterwards.
      DropCustomer();
      return;
    }
    companyId_ = customer->counter;
    txtAccountSearch->setText(customer->code);
    // This row is built only so that CustomerDescription can compose the same kind of text as for
    // a customer found by SetAccountInfo.
    CustomerRow row;
    row.name = customer->name;
    row.family = customer->family;
    row.tel = customer->tel;
    row.mobile = customer->mobile;
    row.address = customer->address;
    row.birthday = customer->birthday;
    txtCustomerName->setText(CustomerDescription(row));
    // A figure already in the box is kept; the account of the central record only fills a box that
    // is empty or 0.
    if (CellValue(txtAccount->text()) == 0) txtAccount->setText(customer->account);
    FormatNumberBox(txtAccount);
    customerCode_ = customer->code;
    customerName_ = customer->name + QLatin1Char(' ') + customer->family;
    customerTel_ = customer->tel;
    customerMobile_ = customer->mobile;
    customerAddress_ = customer->address;
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("FillCustomerByGiftCard"));
  }
}

// Stores the count and total of the customer's cards in fields, where btnCalculateHesab_Click
// picks them up for its message. It must run before that text is put together.
void frmSale::SetGiftCardMessage(qint32 counter) {
  OnConnection(QStringLiteral("SetGiftCardMessage"), [&] {
    const CustomerCards cards = ReadCustomerCards(counter);
    giftCardCount_ = cards.count;
    giftCardTotal_ = cards.total;
  });
}

void frmSale::btnGiftCardCashier_Click() {
  try {
    mduShellCommand::StartDovrinAcc(QStringLiteral("mnuGiftCardCashier"));
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnGiftCardCashier_Click"));
  }
}
