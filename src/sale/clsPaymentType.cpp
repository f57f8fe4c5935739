/*
 * Checks the amounts typed into an invoice's payment split, builds the command for a card terminal
 * and sums the split. CheckPaymentLine decides what a line may book, and for a card line the
 * result of TerminalCommand feeds CardLineCounted. The sums read only the finished lines, so
 * ReceivedOf is right only if each line's counted flag was set beforehand.
 */
#include "sale/clsPaymentType.h"

#include <algorithm>
#include <cmath>

#include "core/TextRoutines.h"
#include "core/mduShellCommand.h"
#include "sale/SaleRoutines.h"

namespace sale {

QString TerminalCommandKey(qint32 posId) {
  switch (posId) {
    case 1: return QStringLiteral("mnuPosMellat");
    case 2: return QStringLiteral("mnuPosSaman");
    case 3: return QStringLiteral("mnuPosPasargad");
    case 4: return QStringLiteral("mnuKishPsp");
    case 5: return QStringLiteral("mnuAsanPardakhtPsp");
    case 6: return QStringLiteral("mnuSorvikPsp");
    default: return {};
  }
}

std::optional<QString> TerminalCommand(qint32 posId, const QString& invoiceNoText, double amount,
                                       const QString& customerName) {
  const QString key = TerminalCommandKey(posId);
  // Kinds -1 and 0 have no key either, so an account without a terminal ends here and
  // CardLineCounted then counts its line at once.
  if (key.isEmpty()) return std::nullopt;
  QStringList fields{mduShellCommand::Number(CellValue(invoiceNoText.trimmed())), mduShellCommand::Number(amount)};
  if (posId == 2) fields << customerName.right(30);
  return mduShellCommand::CommandLine(key, fields);
}

bool CardLineCounted(const std::optional<QString>& command, bool commandStarted) {
  return command ? commandStarted : true;
}

PaymentLineCheck CheckPaymentLine(qint32 paymentType, double typed, double remaining, double limit) {
  constexpr double kCent = 0.005;  // amounts closer than this are the same
  PaymentLineCheck check;
  if (typed == 0) return check;
  // The finite test is needed for NaN, which would pass every comparison below as false and be
  // accepted.
  if (!std::isfinite(typed) || typed < 0) {
    check.message = QStringLiteral("مبلغ بايد بيشتر از صفر باشد");
    return check;
  }
  if (remaining < kCent) {
    check.message = QStringLiteral("مبلغ فاکتور تسويه شده است و مبلغي باقي نمانده است");
    return check;
  }
  if (paymentType == kCashPayment) {
    if (typed > limit) {
      check.message = QStringLiteral("مبلغ وارد شده بيشتر از حد مجاز است") + QStringLiteral("\r\n") +
                      QStringLiteral("حداکثر مبلغ : ") + MainModule::GroupThousands(limit, 0);
      return check;
    }
    check.accepted = true;
    // With 320 remaining, 500 in cash books 320 and gives 180 change.
    check.amount = std::min(typed, remaining);
    check.change = typed - check.amount;
    return check;
  }
  // The tolerance lets a rounding difference through, and the line then books the typed amount,
  // not the remaining one.
  if (typed > remaining + kCent) {
    check.message = QStringLiteral("مبلغ وارد شده بيشتر از مبلغ باقي مانده است") + QStringLiteral("\r\n") +
                    QStringLiteral("باقي مانده : ") + MainModule::GroupThousands(remaining, 0);
    return check;
  }
  check.accepted = true;
  check.amount = typed;
  return check;
}

// Remaining must be the value CheckPaymentLine was given, before the line is added. With 320
// remaining, 500 in cash gives 180 change and passes; 700 gives 380 and must be confirmed.
bool ChangeNeedsConfirming(const PaymentLineCheck& check, double remaining) {
  return check.accepted && check.change > remaining;
}

double ReceivedOf(const PaymentCollection& payments) {
  double sum = 0;
  for (const clsPaymentType& line : payments)
    if (line.counted) sum += line.dPrice;
  return sum;
}

double SplitTotal(const PaymentCollection& payments) {
  double sum = 0;
  for (const clsPaymentType& line : payments) sum += line.dPrice;
  return sum;
}

}  // namespace sale
