// The save button of the sale invoice edit window: the checks, then the voucher and
// the header in one transaction.

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTime>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/SaleInvoice.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "salemaint/SaleEdit.h"
#include "salemaint/frmSaleUpdate.h"

using namespace MainModule;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
const QString kOverpaid = QStringLiteral("مبلغ دريافت شده بيش از قيمت کل مي باشد!");
// The texts are Persian, so each box is right-aligned and read from right to left.
constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

void Inform(const QString& text) { MessageBox::MsgBox(text, MessageBox::vbInformation | kRtl, kWarning); }

// Anything but a No answer counts as consent. yesDefault only picks the button that is
// preselected, so a plain Enter goes on when it is true and stops when it is false.
bool Ask(const QString& text, const QString& title, bool yesDefault) {
  const int style = MessageBox::vbYesNo | MessageBox::vbInformation | kRtl |
                    (yesDefault ? MessageBox::vbDefaultButton1 : MessageBox::vbDefaultButton2);
  return MessageBox::MsgBox(text, style, title) != MessageBox::vbNo;
}

}  // namespace

// The checks run in a fixed order and the first that fails ends the click with nothing written.
// Only then are the fields gathered and handed to SaveHeader inside lines_->Run, and the window is
// accepted only on the result Saved.
void frmSaleUpdate::cmdSave_Click() {
  if (!lines_->DocumentCurrent()) return;
  // The three amounts are read once, so the checks and the save work with the same values.
  const double total = Number(txtSum);
  const double received = Number(txtSumReceived);
  const double discount = Number(txtDiscount);
  const bool noCustomerText = txtAccountSearch->text().isEmpty();
  // What the masked box shows: its text drops the blanks, so an empty date reads "//".
  if (!IsValidDateText(txtDate1->displayText())) {
    Inform(QStringLiteral("تاريخ را وارد نمائيد!"));
    txtDate1->setFocus(Qt::OtherFocusReason);
    return;
  }
  // A debt is booked to a customer picked from the list, never to a typed text.
  if ((mduPublicMethod::IsMandatoryCustomer() || total > received) && (noCustomerText || CompanyId == 0)) {
    Inform(QStringLiteral("مشتري انتخاب نشده است !"));
    cmdCustomerSearch_Click();
    return;
  }
  // A threshold of zero or less turns this check off. A total equal to the threshold already needs
  // a customer: with 5000000 set, 5000000 is stopped and 4999999 passes.
  const double threshold = mduPublicMethod::GetFactorSalePrice();
  if (threshold > 0 && total >= threshold && noCustomerText) {
    Inform(QStringLiteral("انتخاب مشتري در خريد هاي بالاتر از ") + QLocale().toString(threshold, 'f', 0) +
           QStringLiteral(" ريال اجباري مي باشد "));
    cmdCustomerSearch_Click();
    return;
  }
  // Total 900 with 500 received asks first, since 400 stays as debt. The customer check above has
  // already made sure that there is somebody to book it to.
  if (total > received &&
      !Ask(QStringLiteral("مبلغ دريافت شده کمتر از قيمت کل بوده و فاکتور جاري بدهکار خواهد شد , آيا ادامه مي دهيد ؟"),
           CompanyName, true))
    return;
  if (total < received) {
    Inform(kOverpaid);
    return;
  }
  // Row 1 is the first goods line, so fewer than two rows, or a blank name in row 1, means an
  // empty invoice.
  if (Grid1->Rows() < 2 || Grid1->TextMatrix(1, colName).trimmed().isEmpty()) {
    Inform(QStringLiteral("كالايي جهت فروش انتخاب نشده است !"));
    txtBarcode->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (txtNo->text().trimmed().isEmpty()) {
    Inform(QStringLiteral("شماره فاكتور وارد نشده است !"));
    txtNo->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Eight characters pass unasked and nine bring the question. The length is taken before
  // trimming, so blanks count.
  if (txtNo->text().size() > 8 &&
      !Ask(QStringLiteral(" شماره فاکتو وارد شده بيشتر از حد معمول است , آيا ادامه مي دهيد ؟"), CompanyName, false))
    return;
  if (txtOther->text().size() > 11 &&
      !Ask(QStringLiteral(" هزينه هاي جانبي وارد شده بيشتر از حد معمول است , آيا ادامه مي دهيد ؟"), CompanyName, false))
    return;
  // Reached only when the received amount is negative too: total -100 with 0 received has already
  // been stopped as overpaid.
  if (discount > 0 && total < 0) {
    Inform(QStringLiteral("مبلغ فاکتور نمي تواند منفي باشد"));
    txtDiscount->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (txtDiscount->text().size() > 11 &&
      !Ask(QStringLiteral(" تخفيف وارد شده بيشتر از حد معمول است , آيا ادامه مي دهيد ؟"), CompanyName, true))
    return;

  // All input is copied out of the controls here, before Run, so the work on the connection needs
  // only this record.
  salemaint::HeaderSave save;
  save.code = static_cast<qint64>(Code);
  save.mode = static_cast<qint16>(mode);
  save.documentHID = DocumentHID;
  save.docNo = txtNo->text().trimmed();
  save.docDate = txtDate1->displayText().trimmed();
  save.discount = discount;
  save.total = total;
  save.received = received;
  save.companyId = static_cast<qint32>(CompanyId);
  save.note = txtNote->text().trimmed();
  save.sarbar = Number(txtOther);
  // Without a selection the warehouse is -1, while the two accounts below use 0.
  save.warehouseCode = cmbWarehouseSelector->currentIndex() >= 0 ? cmbWarehouseSelector->currentData().toInt() : -1;
  save.carId = CarId;
  save.transporter = RemoveQuotes(txtTransporter->text().trimmed());
  // A blank box leaves the field at its initial value, so it is not turned into a typed figure.
  if (!txtKilometerEntry->text().trimmed().isEmpty()) save.kilometerEntry = Number(txtKilometerEntry);
  save.base = txtBase->text().trimmed();
  // Mode 3 swaps the roles: the receiving account then comes from the credit box and the other one
  // from the debit box. Every other mode takes them the opposite way round.
  QComboBox* receiving = mode == 3 ? cmbAccountingGroupCredit : cmbAccountingGroupDebit;
  QComboBox* other = mode == 3 ? cmbAccountingGroupDebit : cmbAccountingGroupCredit;
  save.receivedAccount = receiving->currentIndex() >= 0 ? receiving->currentData().toInt() : 0;
  save.otherAccount = other->currentIndex() >= 0 ? other->currentData().toInt() : 0;
  save.comment = SaleInvoice::VoucherComment(save.mode, txtNo->text(), txtDate1->text());
  save.userId = gUserID;
  save.voucherTime = QTime::currentTime().toString(QStringLiteral("HH:mm"));

  // This starting value counts only after Run has succeeded, when SaveHeader has replaced it.
  salemaint::SaveResult result = salemaint::SaveResult::Saved;
  salemaint::SavedTotals written;
  bool opened = false;
  if (!lines_->Run(QStringLiteral("cmdSave_Click"), [&](db::Connection& connection) {
        // Set before SaveHeader, so after a failed Run it tells a save that broke off from a body
        // that was not entered.
        opened = true;
        result = salemaint::SaveHeader(connection, save, &written);
      })) {
    // No connection: the window closes; a failed save stays on screen.
    if (!opened) reject();
    return;
  }
  // The total of the stored lines, which a line change at another station may have moved.
  const auto showTotals = [&](bool withReceived) {
    // Fifteen significant digits keep large sums in plain notation: 1234567 stays "1234567", where
    // the default six digits would give "1.23457e+06".
    txtSum->setText(QString::number(written.total, 'g', 15));
    if (withReceived) txtSumReceived->setText(QString::number(written.received, 'g', 15));
    SetTextFormatting();
  };
  switch (result) {
    case salemaint::SaveResult::Overpaid:
      // The received amount stays as typed, so the user can correct it against the refreshed
      // total.
      showTotals(false);
      Inform(kOverpaid);
      txtSumReceived->setFocus(Qt::OtherFocusReason);
      return;
    case salemaint::SaveResult::NumberTaken:
      Inform(QStringLiteral("شماره فاکتور وارد شده تکراري مي باشد !"));
      txtNo->setFocus(Qt::OtherFocusReason);
      return;
    case salemaint::SaveResult::VoucherPermanent:
      Inform(QStringLiteral("سند حسابداري اين فاکتور دائم شده است و قابل تغيير نمي باشد !"));
      return;
    case salemaint::SaveResult::Gone:
      Inform(salemaint::RefusalText(salemaint::EditResult::Gone));
      return;
    case salemaint::SaveResult::Final:
      Inform(salemaint::RefusalText(salemaint::EditResult::Final));
      return;
    case salemaint::SaveResult::Saved:
      showTotals(true);
      accept();
      return;
  }
}
