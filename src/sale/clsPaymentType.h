#pragma once

// One line of an invoice's payment split, and the split itself. Each sale window
// holds its own split, from the split dialog's save to the save of its invoice.

#include <QString>
#include <QVector>
#include <limits>
#include <optional>

namespace sale {

class clsPaymentType {
 public:
  qint32 lPaymentType = 0;           // 1 cash, 2 bank card terminal, 3 cheque
  qint32 lAccountingGroupDebit = 0;  // tblAccountingGroup.ID of the debit account
  double dPrice = 0;                 // amount of the line
  qint32 lPosId = 0;                 // tblBanks.PosId of the account; -1 no row, 0 NULL
  // Set when the line counts as received: a cash line at once, a card line once its
  // terminal command was sent (at once when it has no terminal to command); a cheque never.
  bool counted = false;
};

using PaymentCollection = QVector<clsPaymentType>;

constexpr qint32 kCashPayment = 1;
constexpr qint32 kCardPayment = 2;
constexpr qint32 kChequePayment = 3;

// The DovrinAcc command key of a terminal kind (1 to 6); "" for any other kind.
QString TerminalCommandKey(qint32 posId);
// The command line that pays `amount` of invoice `invoiceNoText` (as the number box
// shows it) on the terminal; the Saman terminal also takes the last 30 characters of
// the customer name. nullopt for a kind without a terminal.
std::optional<QString> TerminalCommand(qint32 posId, const QString& invoiceNoText, double amount,
                                       const QString& customerName);
// Whether a card line counts as received: with a terminal command, when the command
// was started; without one (no terminal kind, or one with no command), at once.
bool CardLineCounted(const std::optional<QString>& command, bool commandStarted);

// A typed amount checked against what remains to pay, before it becomes a line of
// the split. Only cash may pass what remains: the line then books what remains and
// the rest is change to give back, unless the cash is above the limit (a typo, or a
// barcode scanned into the amount box). 0 (an empty box) is refused without a message.
struct PaymentLineCheck {
  bool accepted = false;
  double amount = 0;  // what the line books
  double change = 0;  // cash to give back
  QString message;    // why the amount was refused
};
PaymentLineCheck CheckPaymentLine(qint32 paymentType, double typed, double remaining,
                                  double limit = std::numeric_limits<double>::infinity());
// True when the change of a cash line is more than what remained to pay: the
// cashier confirms it before the line is added.
bool ChangeNeedsConfirming(const PaymentLineCheck& check, double remaining);

// The sum of the lines that count as received.
double ReceivedOf(const PaymentCollection& payments);
// The sum of all lines, cheques included.
double SplitTotal(const PaymentCollection& payments);

}  // namespace sale
