#include "sale/clsPaymentType.h"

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
  if (key.isEmpty()) return std::nullopt;
  QStringList fields{mduShellCommand::Number(CellValue(invoiceNoText.trimmed())), mduShellCommand::Number(amount)};
  if (posId == 2) fields << customerName.right(30);
  return mduShellCommand::CommandLine(key, fields);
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
