/*
 * Pads, trims, cleans and checks short texts, formats numbers with separators, and also offers a
 * blocking sleep and a file test. Nothing here keeps state between calls; FormatNumberBox alone
 * changes an object passed to it, its line edit. Both cleaning routines rest on KeptLength, so the
 * test and the cleaner cannot disagree about a character. GroupThousands does all the number
 * layout: FormatNumberBox hands it the number read from the box and a decimal count from the
 * settings, GroupThousandsKeepingDecimals a count worked out from the value itself.
 */
#include "core/TextRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Numeric.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_settings.h"

namespace MainModule {

namespace {

QString Without(const QString& text, QChar removed) {
  QString result = text;
  result.remove(removed);
  return result;
}

}  // namespace

QString PadZeros(const QString& text, qint16 width) {
  if (text.size() >= width) return text;
  return QString(width - text.size(), QLatin1Char('0')) + text;
}

QString TrimBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  // For a text of blanks alone, begin has already reached end, so the result is empty.
  return text.mid(begin, end - begin);
}

namespace {

// The length of the character at i that CleanOutsideText keeps (2 for a surrogate
// pair), 0 when it drops it.
qsizetype KeptLength(const QString& text, qsizetype i) {
  const QChar c = text.at(i);
  if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::ReplacementCharacter) return 0;
  // The two noncharacters: SQLite hands them back as U+FFFD, and a leading U+FFFE is
  // taken there for a byte-order mark that swaps every character after it.
  if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) return 0;
  if (c.isHighSurrogate()) return i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 0;
  // A low half reached here is unpaired, because callers step over a valid pair by two units.
  if (c.isLowSurrogate()) return 0;
  return 1;
}

}  // namespace

bool IsCleanOutsideText(const QString& text) {
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype kept = KeptLength(text, i);
    if (kept == 0) return false;
    i += kept;
  }
  return true;
}

QString CleanOutsideText(const QString& text) {
  if (IsCleanOutsideText(text)) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype kept = KeptLength(text, i);
    out += QStringView(text).mid(i, kept);
    // A dropped character has length 0 but must still move the index by one, or the loop would
    // never end.
    i += kept == 0 ? 1 : kept;
  }
  return out;
}

QString RemoveCommas(const QString& text) { return Without(text, QLatin1Char(',')); }
QString RemoveSlashes(const QString& text) { return Without(text, QLatin1Char('/')); }
QString RemoveDots(const QString& text) { return Without(text, QLatin1Char('.')); }
QString RemoveQuotes(const QString& text) { return Without(text, QLatin1Char('\'')); }

void WaitSeconds(qint32 seconds) {
  // The test comes before the cast, which would turn a negative count into a huge unsigned wait.
  if (seconds > 0) QThread::msleep(static_cast<unsigned long>(seconds) * 1000UL);
}

bool IsValidTime(const QString& timeText) {
  const double hours = Numeric::NumericPrefix(timeText.left(2));
  const double minutes = Numeric::NumericPrefix(timeText.right(2));
  return hours <= 24 && minutes <= 60;
}

bool IsValidDateText(const QString& dateText) {
  if (dateText.contains(QLatin1Char('_'))) return false;
  const double year = Numeric::NumericPrefix(dateText.mid(0, 4));
  const double month = Numeric::NumericPrefix(dateText.mid(5, 2));
  const double day = Numeric::NumericPrefix(dateText.right(2));
  return year >= mduDate::kFirstTableYear && year <= mduDate::kLastTableYear && month <= 12 && day <= 31;
}

QString GroupThousands(double value, int decimals) {
  if (!std::isfinite(value)) return QString::number(value);
  decimals = std::clamp(decimals, 0, 15);

  // Fifteen significant digits, as the number is shown everywhere else, then rounded
  // half away from zero on those decimal digits (1.005 -> 1.01, 2.5 -> 3).
  char buffer[64];
  // One digit before the point and 14 after make fifteen: 1234.5 gives 1.23450000000000e+03, so
  // digits starts 12345 and point becomes 4.
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  const QString scientific = QString::fromLatin1(buffer);
  const qsizetype e = scientific.indexOf(QLatin1Char('e'));
  QString digits = scientific.left(e).remove(QLatin1Char('.'));
  qsizetype point = scientific.mid(e + 1).toInt() + 1;  // digits before the decimal point
  // Values below 1 get leading zeros so that one digit stands before the point: 0.05 has exponent
  // -2, point is -1, two zeros go in front, and 005 with point 1 reads 0.05.
  if (point <= 0) {
    digits.prepend(QString(1 - point, QLatin1Char('0')));
    point = 1;
  }
  const qsizetype cut = point + decimals;
  if (digits.size() < cut) digits.append(QString(cut - digits.size(), QLatin1Char('0')));
  // The first dropped digit alone decides. It is read before truncate removes it.
  const bool roundUp = digits.size() > cut && digits.at(cut) >= QLatin1Char('5');
  digits.truncate(cut);
  if (roundUp) {
    qsizetype i = cut - 1;
    // Carries through trailing nines. 9.99 with one decimal keeps 99, which becomes 00; i runs to
    // -1, so a 1 goes in front and point moves to 2, giving 10.0.
    for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i) digits[i] = QLatin1Char('0');
    if (i >= 0) {
      digits[i] = QChar(digits.at(i).unicode() + 1);
    } else {
      digits.prepend(QLatin1Char('1'));
      ++point;
    }
  }

  QString whole = digits.left(point);
  while (!whole.isEmpty() && whole.front() == QLatin1Char('0')) whole.remove(0, 1);
  const QString fraction = digits.mid(point);
  // Tested after rounding, so -0.001 with two decimals comes out as .00 without a minus.
  const bool zero = whole.isEmpty() && std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == QLatin1Char('0'); });

  QString grouped;
  for (qsizetype i = 0; i < whole.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
    // before the 2 and one before the 5.
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += QLatin1Char(',');
    grouped += whole.at(i);
  }
  if (decimals == 0) {
    if (grouped.isEmpty()) grouped = QStringLiteral("0");
  } else {
    grouped += QLatin1Char('.') + fraction;
  }
  if (value < 0 && !zero) grouped.prepend(QLatin1Char('-'));
  return grouped;
}

QString GroupThousandsKeepingDecimals(double value) {
  if (!std::isfinite(value)) return QString::number(value);
  const QString shortest = QString::number(std::fabs(value), 'g', 15);
  const qsizetype e = shortest.indexOf(QLatin1Char('e'));
  const QString mantissa = e < 0 ? shortest : shortest.left(e);
  const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
  const int mantissaDecimals = point < 0 ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int exponent = e < 0 ? 0 : shortest.mid(e + 1).toInt();
  // The exponent shifts the decimal count: 1.25e-05 has two mantissa decimals and needs 2 + 5 = 7,
  // while 1.5e+20 would give -19 and is held at 0.
  return GroupThousands(value, std::max(0, mantissaDecimals - exponent));
}

QString FormatNumberBox(QLineEdit* box) {
  const QString text = box->text();
  if (text.trimmed().isEmpty()) return QStringLiteral("0");
  if (Numeric::NumericPrefix(text) == 0) return text;
  const int decimals = text.contains(QLatin1Char('.')) ? mduPublicMethod::GetQtyDecimals() : 0;
  // Commas from an earlier pass are removed first, so formatting the box again reads the whole
  // number.
  const QString formatted = GroupThousands(Numeric::NumericPrefix(RemoveCommas(text)), decimals);
  // A box's max length limits what is typed: the separators added here are not cut off.
  if (box->maxLength() < formatted.size()) box->setMaxLength(static_cast<int>(formatted.size()));
  // Must follow the raised limit, since setText cuts its text to the box's maxLength.
  box->setText(formatted);
  box->setCursorPosition(static_cast<int>(formatted.size()));
  return formatted;
}

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  const QString name = info.fileName();
  // Without a wildcard the path is tested directly; a path ending in "/" has an empty name and
  // also takes this way.
  if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'))) return info.exists();
  // "*.*" matches names without an extension too.
  const QString pattern = name == QLatin1String("*.*") ? QStringLiteral("*") : name;
  const QDir folder = info.dir();
  // A folder that does not exist lists no entries, so the answer is false.
  return !folder.entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

}  // namespace MainModule
