/*
 * Turns cell texts into numbers and back, classifies what was entered in the barcode box, and
 * works out line totals, change and rounding tails. FormatCell reads its text through CellValue
 * and hands the number to FormatNumber. ParseWeighedLabel only cuts a label into its fields; the
 * weight is checked when Kilograms is called. Nothing here keeps state between calls.
 */
#include "sale/SaleRoutines.h"

#include <cmath>

#include "core/Numeric.h"
#include "core/TextRoutines.h"

namespace sale {

// Separators go first, so "1,250" is read whole instead of ending at its comma.
double CellValue(const QString& text) { return Numeric::NumericPrefix(MainModule::RemoveCommas(text)); }

QString PlainNumber(double value) {
  if (!std::isfinite(value)) return QString::number(value);
  if (value == 0) return QStringLiteral("0");
  QString text = QString::number(value, 'g', 15);
  if (!text.contains(QLatin1Char('e'))) return text;
  // Out of the range 'g' writes plainly: fixed notation on the same 15 digits.
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  // 0.00001234 has magnitude -5, so 19 decimals are printed and the trailing zeros are cut below;
  // 1e15 gets none.
  const int decimals = std::max(0, 14 - magnitude);
  text = QString::number(value, 'f', decimals);
  // Without a point the zeros belong to the number: 1000000000000000 would shrink to 1.
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  return text;
}

double LineTotal(double quantity, double unitPrice, double taxPercent) {
  return quantity * unitPrice + quantity * unitPrice * taxPercent / 100;
}

QString FormatNumber(double value, int decimals, bool leadingZero) {
  QString text = MainModule::GroupThousands(value, decimals);
  if (leadingZero) {
    if (text.startsWith(QLatin1Char('.'))) text.prepend(QLatin1Char('0'));
    else if (text.startsWith(QLatin1String("-."))) text.insert(1, QLatin1Char('0'));
  }
  return text;
}

QString FormatCell(const QString& plainText, int decimals, bool leadingZero) {
  const int d = plainText.contains(QLatin1Char('.')) ? decimals : 0;
  return FormatNumber(CellValue(plainText), d, leadingZero);
}

int QtyDigitCount(const QString& quantityText) {
  if (quantityText.contains(QLatin1Char('.'))) {
    // "998.5" becomes 998 and counts 3, while "999.5" becomes 1000 and counts 4.
    const double whole = std::nearbyint(CellValue(quantityText));  // the default rounding: halves to even
    return static_cast<int>(QString::number(static_cast<qint64>(whole)).size());
  }
  return static_cast<int>(quantityText.size());
}

namespace {

bool Matches(BarcodeKind kind, const QString& text, const BarcodeSettings& settings) {
  switch (kind) {
    case BarcodeKind::RfidCard: return text.size() == 10 && settings.keyboardRfid;
    case BarcodeKind::MizanBasket: return text.size() == 8 && text.startsWith(QLatin1Char('9')) && settings.mizan;
    case BarcodeKind::TakinBasket: return text.size() == 18 && settings.takin;
    case BarcodeKind::PreInvoice: return text.startsWith(QLatin1String("//"));
    case BarcodeKind::QuantityAfterScan: return settings.qtyModel && text.size() <= 3;
    case BarcodeKind::Barcode: return true;
  }
  return true;
}

}  // namespace

// Resumes behind `after`, walking the enum by value, so its order is the priority and Barcode,
// which matches everything, has to stay last.
BarcodeKind ClassifyBarcodeText(const QString& text, const BarcodeSettings& settings, BarcodeKind after) {
  for (int k = static_cast<int>(after) + 1; k <= static_cast<int>(BarcodeKind::Barcode); ++k) {
    const auto kind = static_cast<BarcodeKind>(k);
    if (Matches(kind, text, settings)) return kind;
  }
  return BarcodeKind::Barcode;
}

BarcodeKind ClassifyBarcodeText(const QString& text, const BarcodeSettings& settings) {
  for (int k = 0; k <= static_cast<int>(BarcodeKind::Barcode); ++k) {
    const auto kind = static_cast<BarcodeKind>(k);
    if (Matches(kind, text, settings)) return kind;
  }
  return BarcodeKind::Barcode;
}

// With weightCode "21", "2101234015007" gives barcode "01234" and grams "01500"; the last
// character is not read. The 26-character form is taken by length alone, without comparing the
// prefix.
WeighedLabel ParseWeighedLabel(const QString& text, const QString& weightCode) {
  WeighedLabel label;
  if (weightCode.isEmpty()) return label;
  if (text.size() == 26) {
    label = {true, text.mid(17, 6), text.mid(3, 6)};
  } else if (text.size() == 13 && text.left(2).compare(weightCode, Qt::CaseInsensitive) == 0) {
    label = {true, text.mid(2, 5), text.mid(7, 5)};
  }
  return label;
}

double WeighedLabel::Kilograms() const {
  if (grams.isEmpty()) return std::nan("");
  for (const QChar c : grams)
    if (c < u'0' || c > u'9') return std::nan("");
  return grams.toDouble() / 1000;
}

// The amount is never negative; the caption alone tells the direction.
Change ComputeChange(double total, double handedOver) {
  if (total > handedOver) return {total - handedOver, QStringLiteral("مبلغ قابل دريافت")};
  if (total == handedOver) return {0, QStringLiteral("تسويه شد")};
  return {handedOver - total, QStringLiteral("مبلغ قابل پرداخت")};
}

double RoundingTail(const QString& totalText, int n) {
  // QString::right returns the whole text for a negative n, which would make the entire total the
  // tail. With n = 3, "1,234,567" gives 567.
  if (n <= 0) return 0;
  const QString plain = MainModule::RemoveCommas(totalText);
  return Numeric::NumericPrefix(plain.right(n));
}

}  // namespace sale
