// The payment split of the invoice and the card terminals reached through DovrinAcc.

#include <QLineEdit>
#include <cmath>
#include <QPushButton>

#include "core/MessageBox.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduShellCommand.h"
#include "platform/ErrObject.h"
#include "sale/SaleRoutines.h"
#include "sale/frmSale.h"
#include "sale/frmSalePayment.h"

using namespace MainModule;
using namespace sale;

// Collects how an invoice is paid and passes card and cheque lines on to DovrinAcc. The payment
// dialog's split is held in payments_ and sets the received box; the voucher is later built from
// it. SplitCoversTotal, run among the save checks, compares the held split with the boxes as they
// stand then, so an invoice changed after the split has to be split again. The six terminal
// buttons leave the split alone and send the received amount through SendToTerminal, each with its
// own fixed terminal number.
void frmSale::btnPaymentType_Click() {
  try {
    auto* dialog = qobject_cast<frmSalePayment*>(WindowRegistry::Instance(QStringLiteral("frmSalePayment")));
    if (!dialog) return;
    dialog->SetOpener(this, {{QStringLiteral("DocSum"), CellValue(txtSum->text())},
                             {QStringLiteral("ComapanyName"), companyId_ != 0 ? customerName_ : QString()}});
    // The exit button keeps the split held before and sends nothing again.
    if (dialog->exec() != QDialog::Accepted) return;
    PaymentCollection payments = dialog->Payments();
    if (payments.isEmpty()) {
      // Accepting the dialog with no lines drops the split held before; the received box keeps its
      // amount.
      payments_.reset();
      return;
    }
    // Taken by reference, because the counted mark must reach the collection that is stored in
    // payments_ below.
    for (clsPaymentType& line : payments) {
      if (line.lPaymentType == kCardPayment) {
        // An integrated terminal's line counts once its command went to the terminal; a
        // line with no terminal to command (a stand-alone card machine) counts at once.
        const std::optional<QString> command =
            line.lPosId > 0 ? TerminalCommand(line.lPosId, txtNo->text(), line.dPrice, txtCustomerName->text())
                            : std::nullopt;
        // The && keeps DovrinAcc from being started when there is no command; CardLineCounted gets
        // both the command and the outcome of the start.
        line.counted = CardLineCounted(command, command && mduShellCommand::StartDovrinAcc(*command));
      } else if (line.lPaymentType == kChequePayment) {
        // Only opens the cheque entry in DovrinAcc; the line's counted mark stays as the dialog
        // delivered it.
        mduShellCommand::StartDovrinAcc(QStringLiteral("mnuChequeAndTravelRecept"));
      } else if (line.lPaymentType == kCashPayment) {
        line.counted = true;
      }
    }
    payments_ = payments;
    // Comes after the loop, so the received amount is worked out from lines whose counted marks
    // are already set.
    txtSumReceived->setText(PlainNumber(ReceivedOf(payments)));
    FormatNumberBox(txtSumReceived);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnPaymentType_Click"));
  }
}

void frmSale::SendToTerminal(qint32 posId, const QString& routine) {
  try {
    // The amount sent is the received box, not the invoice total, so a part payment can go to the
    // terminal.
    const std::optional<QString> command =
        TerminalCommand(posId, txtNo->text(), CellValue(txtSumReceived->text()), txtCustomerName->text());
    if (command) mduShellCommand::StartDovrinAcc(*command);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, routine);
  }
}

void frmSale::btnMelatPos_Click() { SendToTerminal(1, QStringLiteral("btnMelatPos_Click")); }
void frmSale::btnSamanPos_Click() { SendToTerminal(2, QStringLiteral("btnSamanPos_Click")); }
void frmSale::btnPasargadPos_Click() { SendToTerminal(3, QStringLiteral("btnPasargadPos_Click")); }
void frmSale::btnIranKishPos_Click() { SendToTerminal(4, QStringLiteral("btnIranKishPos_Click")); }
void frmSale::btnAsanPardakht_Click() { SendToTerminal(5, QStringLiteral("btnAsanPardakht_Click")); }
void frmSale::btnSorvik_Click() { SendToTerminal(6, QStringLiteral("btnSorvik_Click")); }

// A held split must book exactly the invoice's payable total.
bool frmSale::SplitCoversTotal() {
  // An invoice without a split has nothing to compare and passes.
  if (!payments_) return true;
  const double total = CellValue(txtSum->text());
  const double split = SplitTotal(*payments_);
  const double received = CellValue(txtSumReceived->text());
  // Sums of doubles can miss by a tiny fraction, so amounts less than 0.005 apart count as equal:
  // 100.004 matches 100, 100.01 does not.
  const auto same = [](double a, double b) { return std::abs(a - b) < 0.005; };
  constexpr int kInfo = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
  if (same(split, total) && same(ReceivedOf(*payments_), received)) return true;
  // Here the split still covers the total, but the received box no longer agrees with it, for
  // example after 500,000 was split and the box was then changed to 400,000.
  if (same(split, total)) {
    MessageBox::MsgBox(QStringLiteral("مبلغ دريافت شده با تسويه فاکتور همخواني ندارد") + QStringLiteral("\r\n") +
                           QStringLiteral("لطفا تسويه را دوباره انجام دهيد"),
                       kInfo, QStringLiteral("اخطار!"));
    btnPaymentType->setFocus(Qt::OtherFocusReason);
    return false;
  }
  // The total itself has moved away from the split, as when a line was added afterwards; both sums
  // are shown for comparison.
  MessageBox::MsgBox(QStringLiteral("جمع مبالغ تسويه با مبلغ کل فاکتور برابر نيست") + QStringLiteral("\r\n") +
                         QStringLiteral("مبلغ فاکتور : ") + GroupThousands(total, 0) + QStringLiteral("\r\n") +
                         QStringLiteral("جمع تسويه : ") + GroupThousands(split, 0) + QStringLiteral("\r\n") +
                         QStringLiteral("لطفا تسويه را دوباره انجام دهيد"),
                     kInfo, QStringLiteral("اخطار!"));
  btnPaymentType->setFocus(Qt::OtherFocusReason);
  return false;
}
