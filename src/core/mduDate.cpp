/*
 * Converts dates to Solar Hijri text through a table of year starts, and checks and steps such
 * texts. InitCalendar builds the table on first use, and YearStartSerial and MonthLength call it
 * themselves, so callers need no set order. Today's date and the weekday name both come from Now,
 * which follows the clock given to SetClock. Stepping a day works on the text alone and asks the
 * validity check only whether a leap day exists.
 */
#include "core/mduDate.h"

#include <limits>

#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "platform/ErrObject.h"

namespace mduDate {

namespace {

constexpr int kOverflow = 6;
constexpr int kSubscriptOutOfRange = 9;
constexpr qint32 kFirstTableDay = 445;  // 20 March 1901, the eve of 1280/01/01

Clock gClock;

[[noreturn]] void Raise(int number, const char* description) {
  throw platform::RuntimeError(number, QString::fromLatin1(description), QStringLiteral("mduDate"));
}

// Integer division in C++ cuts toward zero: -7 / 2 is -3, while the floor is -4. The leap year
// rule needs the floor for years before 1074, where its terms turn negative.
int FloorDiv(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

QString Join(int year, int month, int day) {
  using MainModule::PadZeros;
  return PadZeros(QString::number(year), 4) + u'/' + PadZeros(QString::number(month), 2) + u'/' +
         PadZeros(QString::number(day), 2);
}

// A part of a date text as a number: its numeric prefix, rounded.
qint16 PartValue(const QString& part) { return Numeric::WholeNumber(Numeric::NumericPrefix(part)); }

// Tested on the double, before the value is narrowed to 16 bits.
bool FitsSixteenBits(double value) { return value > -32768.5 && value < 32767.5; }

struct DateParts {
  int year;
  int month;
  int day;
};

DateParts ReadByPosition(const QString& text) {
  return {PartValue(text.mid(0, 4)), PartValue(text.mid(5, 2)), PartValue(text.right(2))};
}

// The sum is made in int, where it cannot wrap, and the error is raised before value is written.
void Step(qint16& value, int delta) {
  const int result = int(value) + delta;
  if (result < std::numeric_limits<qint16>::min() || result > std::numeric_limits<qint16>::max())
    Raise(kOverflow, "Overflow");
  value = static_cast<qint16>(result);
}

}  // namespace

void InitCalendar() {
  if (gCalendarBuilt) return;
  gYearTable[0] = kFirstTableDay;
  for (int y = kFirstTableYear; y < kLastTableYear; ++y) {
    const int i = y - kFirstTableYear;
    // Each entry adds the length of its year: 1280 is a leap year, so 1281 gets 445 + 366 = 811.
    // IsLeapYear computes its answer without the tables, so it can be called while they are being
    // built.
    gYearTable[i + 1] = gYearTable[i] + 365 + (IsLeapYear(static_cast<qint16>(y)) ? 1 : 0);
  }
  // Month 12 is held at 29; the leap day is added by IsValidPersianDate.
  for (int m = 1; m <= 12; ++m) gMonthLength[m] = m <= 6 ? 31 : (m <= 11 ? 30 : 29);
  gCalendarBuilt = true;
}

// The returned clock lets a caller put the earlier one back.
Clock SetClock(Clock clock) {
  Clock previous = std::move(gClock);
  gClock = std::move(clock);
  return previous;
}

QDateTime Now() { return gClock ? gClock() : QDateTime::currentDateTime(); }

qint32 DayNumber(const QDate& date) { return static_cast<qint32>(QDate(1899, 12, 30).daysTo(date)); }

QString ToPersianDate(const QDate& date) {
  InitCalendar();
  if (!date.isValid()) Raise(kSubscriptOutOfRange, "Subscript out of range");
  const qint32 d0 = DayNumber(date);
  // From the eve of the table's last year on, the search below would read past the table.
  if (d0 <= YearStartSerial(kFirstTableYear) || d0 >= YearStartSerial(kLastTableYear))
    Raise(kSubscriptOutOfRange, "Subscript out of range");

  // The search starts at 1390 and moves whichever way is needed. An entry is the eve of its year,
  // so a day equal to it still belongs to the year before, which is why the second loop steps back
  // on equality.
  qint16 y = 1390;
  while (y < 1580 && d0 >= YearStartSerial(y)) ++y;
  while (y > kFirstTableYear && d0 <= YearStartSerial(y)) --y;
  // The day within the year, counted from 1. Day 100 loses 31 three times and ends as day 7 of
  // month 4.
  qint32 d = d0 - YearStartSerial(y);
  qint16 m = 1;
  // Stopping at month 12 keeps day 366 of a leap year as 12/30.
  while (m < 12 && d > MonthLength(m)) {
    d -= MonthLength(m);
    ++m;
  }
  return Join(y, m, d);
}

QString ToPersianDate(const QDateTime& dateTime) { return ToPersianDate(dateTime.date()); }

void SetTodayDate() { MainModule::gToday = ToPersianDate(Now().date()); }

bool RefreshToday() {
  const QString before = MainModule::gToday;
  SetTodayDate();
  return MainModule::gToday != before;
}

// Gives 8 leap years in every 33. For 1403 the floors are 80 and 79, so it is one; for 1402 both
// are 79.
bool IsLeapYear(qint16 year) {
  return FloorDiv(8 * (year - 1073), 33) - FloorDiv(8 * (year - 1074), 33) == 1;
}

bool IsValidYear(qint16& year) {
  if (year < 100) year = static_cast<qint16>(1300 + year);
  return year >= 1280 && year <= 1580;
}

bool IsValidMonth(qint16 month) { return month >= 1 && month <= 12; }

bool IsValidPersianDate(qint16& year, qint16 month, qint16 day) {
  // The year is completed before the leap test uses it, and a bad month returns here because
  // MonthLength would raise an error for it.
  if (!IsValidYear(year) || !IsValidMonth(month)) return false;
  const qint16 last = (month == 12 && IsLeapYear(year)) ? 30 : MonthLength(month);
  return day >= 1 && day <= last;
}

bool IsValidPersianDateString(const QString& text) {
  const QString s = text.trimmed();
  const qsizetype first = s.indexOf(u'/');
  if (first < 0) return false;
  const qsizetype second = s.indexOf(u'/', first + 1);
  if (second < 0) return false;
  const double year = Numeric::NumericPrefix(s.left(first));
  const double month = Numeric::NumericPrefix(s.mid(first + 1, second - first - 1));
  const double day = Numeric::NumericPrefix(s.mid(second + 1));
  if (!FitsSixteenBits(year) || !FitsSixteenBits(month) || !FitsSixteenBits(day)) return false;
  // A short year is completed in this local copy; the caller's text stays as it is.
  qint16 y = Numeric::WholeNumber(year);
  return IsValidPersianDate(y, Numeric::WholeNumber(month), Numeric::WholeNumber(day));
}

qint32 YearStartSerial(qint16 year) {
  InitCalendar();
  if (year < kFirstTableYear || year > kLastTableYear) Raise(kSubscriptOutOfRange, "Subscript out of range");
  return gYearTable[year - kFirstTableYear];
}

qint16 MonthLength(qint16 month) {
  InitCalendar();
  if (!IsValidMonth(month)) Raise(kSubscriptOutOfRange, "Subscript out of range");
  return gMonthLength[month];
}

QString NextDay(const QString& dateText) {
  auto [year, month, day] = ReadByPosition(dateText);
  if (month >= 1 && month <= 6) {
    if (day < 31) return Join(year, month, day + 1);
    return Join(year, month + 1, 1);
  }
  if (month >= 7 && month <= 11) {
    if (day < 30) return Join(year, month, day + 1);
    return Join(year, month + 1, 1);
  }
  if (month == 12) {
    if (day == 30) return Join(year + 1, 1, 1);
    // Day 29 depends on the year: 1403/12/29 is followed by 1403/12/30, but 1402/12/29 by
    // 1403/01/01.
    if (day >= 29) {
      const QString leapDay = Join(year, 12, 30);
      return IsValidPersianDateString(leapDay) ? leapDay : Join(year + 1, 1, 1);
    }
    return Join(year, month, day + 1);
  }
  return dateText;
}

QString PreviousDay(const QString& dateText) {
  auto [year, month, day] = ReadByPosition(dateText);
  if (day >= 2) return Join(year, month, day - 1);
  // The length is that of the month before: 07/01 goes back to 06/31 and 08/01 to 07/30.
  if (month >= 2) return Join(year, month - 1, month - 1 < 7 ? 31 : 30);
  // From the first day of a year, 1404/01/01 goes back to 1403/12/30 and 1403/01/01 to 1402/12/29.
  const QString leapDay = Join(year - 1, 12, 30);
  return IsValidPersianDateString(leapDay) ? leapDay : Join(year - 1, 12, 29);
}

QString PersianWeekdayName() {
  static const QString names[7] = {QStringLiteral("شنبه"),     QStringLiteral("يکشنبه"),   QStringLiteral("دوشنبه"),
                                   QStringLiteral("سه شنبه"),  QStringLiteral("چهارشنبه"), QStringLiteral("پنج شنبه"),
                                   QStringLiteral("جمعه")};
  // Qt counts Monday 1 to Sunday 7; Saturday is the first day of the week here.
  return names[(Now().date().dayOfWeek() + 1) % 7];
}

void IncInteger(qint16& value, qint16 step) { Step(value, step); }
// Widened before the sign changes, since the negative of -32768 does not fit in 16 bits.
void DecInteger(qint16& value, qint16 step) { Step(value, -int(step)); }

}  // namespace mduDate
