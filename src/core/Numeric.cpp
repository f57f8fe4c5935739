/*
 * Converts text to numbers in a lenient and a strict way, and narrows doubles to 16 or 32 bits.
 * NumericPrefix reads what it can and falls back to 0, while StrictNumber raises unless
 * IsStrictNumber accepts the whole text. Both turn the exponent letter d into e before Qt converts
 * the number. The WholeNumber functions share RoundHalfEven and raise overflow instead of
 * wrapping.
 */
#include "core/Numeric.h"

#include <cmath>

#include "platform/ErrObject.h"

namespace Numeric {

namespace {

constexpr int kOverflow = 6;
constexpr int kTypeMismatch = 13;

[[noreturn]] void Raise(int number, const char* description) {
  throw platform::RuntimeError(number, QString::fromLatin1(description), QStringLiteral("Numeric"));
}

// An ASCII digit of base 16 or below; -1 for any other character.
int DigitValue(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  // An exact half goes to the even side: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd) gives
  // -2.
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

}  // namespace

// However many digits a number has, it reads as a finite double: one beyond the range
// of a double reads as 0, hexadecimal and octal as decimal.
double NumericPrefix(const QString& text) {
  // Blanks are removed before parsing, even between digits, so "12 34" reads as 1234.
  QString s;
  s.reserve(text.size());
  for (QChar c : text) {
    if (!IsBlank(c)) s += c;
  }
  if (s.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive) || s.startsWith(QStringLiteral("&O"), Qt::CaseInsensitive)) {
    const int base = s[1].toUpper() == u'H' ? 16 : 8;
    // Every digit is read: a double takes any count of them without overflow.
    double value = 0;
    for (qsizetype i = 2; i < s.size(); ++i) {
      const int digit = DigitValue(s[i]);
      // Stops at the first character that is no digit of the base: "&H1FZ" gives 31, "&O18" gives
      // 1.
      if (digit < 0 || digit >= base) break;
      value = value * base + digit;
    }
    return std::isfinite(value) ? value : 0;
  }
  qsizetype i = 0;
  const qsizetype n = s.size();
  auto digit = [&](qsizetype k) { return k < n && s[k] >= u'0' && s[k] <= u'9'; };
  if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
  const qsizetype mantissaStart = i;
  while (digit(i)) ++i;
  if (i < n && s[i] == u'.') {
    ++i;
    while (digit(i)) ++i;
  }
  // Without a digit, as in "abc", "-" or ".", there is no number.
  if (i == mantissaStart || (i == mantissaStart + 1 && s[mantissaStart] == u'.')) return 0;
  qsizetype end = i;
  if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
    qsizetype j = i + 1;
    if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
    // The exponent counts only if a digit follows: "12e+" reads as 12, "1d3" as 1000.
    if (digit(j)) {
      while (digit(j)) ++j;
      end = j;
    }
  }
  QString number = s.left(end);
  number.replace(u'd', u'e').replace(u'D', u'e');
  bool ok = false;
  const double value = number.toDouble(&ok);
  // A number too large for a double, such as "1e999", fails the conversion and gives 0.
  return ok ? value : 0;
}

qint16 WholeNumber(double value) {
  if (!std::isfinite(value)) Raise(kOverflow, "Overflow");
  const double rounded = RoundHalfEven(value);
  // Tested after rounding: 32767.4 passes as 32767, whereas 32767.5 rounds to 32768 and overflows.
  if (rounded < -32768 || rounded > 32767) Raise(kOverflow, "Overflow");
  return static_cast<qint16>(rounded);
}

qint32 WholeNumber32(double value) {
  // Infinity and NaN are stopped first; NaN would slip through the range comparison below, since
  // comparisons with it are false.
  if (!std::isfinite(value)) Raise(kOverflow, "Overflow");
  const double rounded = RoundHalfEven(value);
  if (rounded < -2147483648.0 || rounded > 2147483647.0) Raise(kOverflow, "Overflow");
  return static_cast<qint32>(rounded);
}

bool IsStrictNumber(const QString& text) {
  const QString s = text.trimmed();
  if (s.isEmpty()) return false;
  if (s.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive)) {
    bool ok = false;
    s.mid(2).toLongLong(&ok, 16);
    return ok;
  }
  if (s.startsWith(QStringLiteral("&O"), Qt::CaseInsensitive)) {
    bool ok = false;
    s.mid(2).toLongLong(&ok, 8);
    return ok;
  }
  for (QChar c : s) {
    if (!(c.isDigit() && c.unicode() < 128) && !QStringLiteral("+-.eEdD").contains(c)) return false;
  }
  QString number = s;
  number.replace(u'd', u'e').replace(u'D', u'e');
  bool ok = false;
  number.toDouble(&ok);
  return ok;
}

double StrictNumber(const QString& text) {
  // Having passed this check, the conversions below need no ok flag. The prefix tests must match
  // those of IsStrictNumber.
  if (!IsStrictNumber(text)) Raise(kTypeMismatch, "Type mismatch");
  const QString s = text.trimmed();
  if (s.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive)) return static_cast<double>(s.mid(2).toLongLong(nullptr, 16));
  if (s.startsWith(QStringLiteral("&O"), Qt::CaseInsensitive)) return static_cast<double>(s.mid(2).toLongLong(nullptr, 8));
  QString number = s;
  number.replace(u'd', u'e').replace(u'D', u'e');
  return number.toDouble();
}

}  // namespace Numeric
