/*
 * Spells an amount by rounding it to a whole number, writing it as fifteen digits and walking the
 * five groups of three from the left. ThreeDigitsToWords turns each nonzero group into words, and
 * NumberToWords adds the scale word and the joiner. Zero, negative, oversized and NaN amounts are
 * settled before any digits are cut.
 */
#include "core/mduConvert.h"

#include <cmath>

#include "platform/ErrObject.h"

namespace mduConvert {

namespace {

const QString kJoin = QStringLiteral(" و ");

// Indexed by digit; index 0 of each holds no word except ten.
const QString kHundreds[10] = {QString(),
                               QStringLiteral("يكصد"),
                               QStringLiteral("دويست"),
                               QStringLiteral("سيصد"),
                               QStringLiteral("چهارصد"),
                               QStringLiteral("پانصد"),
                               QStringLiteral("ششصد"),
                               QStringLiteral("هفتصد"),
                               QStringLiteral("هشتصد"),
                               QStringLiteral("نهصد")};
const QString kTenPlus[10] = {QStringLiteral("ده"),     QStringLiteral("يازده"), QStringLiteral("دوازده"),
                              QStringLiteral("سيزده"),  QStringLiteral("چهارده"), QStringLiteral("پانزده"),
                              QStringLiteral("شانزده"), QStringLiteral("هفده"),  QStringLiteral("هجده"),
                              QStringLiteral("نوزده")};
// The first two entries stay empty because 10 to 19 come from kTenPlus and 0 adds nothing.
const QString kTens[10] = {QString(),
                           QString(),
                           QStringLiteral("بيست"),
                           QStringLiteral("سي"),
                           QStringLiteral("چهل"),
                           QStringLiteral("پنجاه"),
                           QStringLiteral("شصت"),
                           QStringLiteral("هفتاد"),
                           QStringLiteral("هشتاد"),
                           QStringLiteral("نود")};
const QString kUnits[10] = {QString(),           QStringLiteral("يك"),  QStringLiteral("دو"),
                            QStringLiteral("سه"),  QStringLiteral("چهار"), QStringLiteral("پنج"),
                            QStringLiteral("شش"),  QStringLiteral("هفت"), QStringLiteral("هشت"),
                            QStringLiteral("نه")};
// Groups of three digits from the left of fifteen.
const QString kScales[5] = {QStringLiteral(" تريليون"), QStringLiteral(" ميليارد"), QStringLiteral(" ميليون"),
                            QStringLiteral(" هزار"), QString()};

// The first whole amount with sixteen digits, one more than the five groups can hold.
constexpr double kTooLarge = 1e15;

}  // namespace

QString ThreeDigitsToWords(qint16 n) {
  if (n < 0 || n > 999) {
    throw platform::RuntimeError(platform::errnum::kInvalidArgument, QStringLiteral("Invalid procedure call or argument"),
                                 QStringLiteral("mduConvert"));
  }
  if (n == 0) return QString();
  const int h = n / 100;
  const int t = n / 10 % 10;
  const int u = n % 10;
  QString text = kHundreds[h];
  // The numbers 10 to 19 are single words, so the units digit selects the word here and is not
  // added again.
  if (t == 1) {
    text += kJoin + kTenPlus[u];
  } else {
    if (t >= 2) text += kJoin + kTens[t];
    if (u >= 1) text += kJoin + kUnits[u];
  }
  // Below 100 the hundreds word is empty and the text starts with the joiner: 45 gives " و چهل و
  // پنج" until it is cut off.
  if (n < 100 && text.startsWith(kJoin)) text.remove(0, kJoin.size());
  return text;
}

QString NumberToWords(double amount) {
  // NaN compares false with everything and would otherwise get past the checks below to the
  // integer conversion.
  if (std::isnan(amount)) return QStringLiteral("بسيار بزرگ");
  const double whole = std::round(amount);
  // Tested after rounding, so -0.4 reads as plain zero without the minus word.
  if (whole == 0) return QStringLiteral("صفر");
  // The size is positive, so the call repeats once at most; a huge negative amount gets the minus
  // word before "بسيار بزرگ".
  if (whole < 0) return QStringLiteral("منفي ") + NumberToWords(-whole);
  if (whole >= kTooLarge) return QStringLiteral("بسيار بزرگ");

  // 1234567 becomes "000000001234567", whose groups are 000, 000, 001, 234 and 567.
  const QString digits = QString::number(static_cast<qint64>(whole)).rightJustified(15, u'0');
  QString text;
  for (int group = 0; group < 5; ++group) {
    const auto value = static_cast<qint16>(digits.mid(group * 3, 3).toInt());
    // An empty group must drop its scale word too: 1000005 is one million and five, with no
    // thousand.
    if (value == 0) continue;
    if (!text.isEmpty()) text += kJoin;
    text += ThreeDigitsToWords(value) + kScales[group];
  }
  return text;
}

}  // namespace mduConvert
