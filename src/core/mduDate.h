#pragma once

// The Solar Hijri calendar: today's date text, checks of date texts, one-day steps
// and the weekday name. A date text is "yyyy/mm/dd" (1402/01/01). One user-interface
// thread: nothing here is locked.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

namespace mduDate {

// Years of the year table.
constexpr qint16 kFirstTableYear = 1280;
constexpr qint16 kLastTableYear = 1579;

// The year table: gYearTable[y - kFirstTableYear] is the day number of the last day
// before 1 Farvardin of y. Month lengths gMonthLength[1..12] (29 for month 12).
// Both are built by the first InitCalendar; gCalendarBuilt marks them built.
inline std::array<qint32, kLastTableYear - kFirstTableYear + 1> gYearTable{};
inline std::array<qint16, 13> gMonthLength{};
inline bool gCalendarBuilt = false;

// Builds the year table and the month lengths; does nothing once they are built.
// Every routine below that reads them builds them first when needed.
void InitCalendar();

// The clock the calendar reads "now" from (local time). An empty clock restores the
// system clock; returns the previous one. Tests set it to cross midnight.
using Clock = std::function<QDateTime()>;
Clock SetClock(Clock clock);
QDateTime Now();

// Day number: days since 30 December 1899 (day 445 is 20 March 1901).
qint32 DayNumber(const QDate& date);

// The date text of a date (only the date part of a date and time counts). Converts
// 21 March 1901 (1280/01/01) to 19 March 2200 (1578/12/28); other dates, and an
// invalid date, raise subscript out of range (9).
QString ToPersianDate(const QDate& date);
QString ToPersianDate(const QDateTime& dateTime);

// Sets MainModule::gToday to today's date text. The main window's load calls it once.
void SetTodayDate();

// Sets MainModule::gToday from the clock again; true when the date text changed.
// Windows call it whenever a document is started or saved, so a program left running
// past midnight dates the new documents with the new day.
bool RefreshToday();

// Leap years: floor(8 (y - 1073) / 33) - floor(8 (y - 1074) / 33) = 1.
bool IsLeapYear(qint16 year);
// A year below 100 becomes 1300 plus it, in the caller's variable; then valid from
// 1280 to 1580 inclusive.
bool IsValidYear(qint16& year);
bool IsValidMonth(qint16 month);
// Year (may be replaced as above) and month valid, day from 1 to the month's length
// (30 for month 12 of a leap year).
bool IsValidPersianDate(qint16& year, qint16 month, qint16 day);
// The trimmed text cut at its first two "/" into year, month and the rest as day,
// each read by its numeric prefix (no digits read as 0): 1402/1/5 and 02/01/05
// (year 1302) are valid. A missing "/", or a part beyond 16 bits, is invalid.
bool IsValidPersianDateString(const QString& text);

// The year table's entry; a year outside 1280 to 1579 raises subscript out of range (9).
qint32 YearStartSerial(qint16 year);
// 31, 30 or 29; a month outside 1 to 12 raises subscript out of range (9).
qint16 MonthLength(qint16 month);

// One day forward or back. The text is read by position: year characters 1-4, month
// characters 6-7, day the last two characters, so pass four-two-two texts. NextDay
// returns a text of any other month (0, 13, ...) unchanged.
QString NextDay(const QString& dateText);
QString PreviousDay(const QString& dateText);

// Today's weekday, Saturday first: "شنبه" .. "جمعه".
QString PersianWeekdayName();

// Adds the step to, or subtracts it from, the value in place; overflow (6) outside
// 16 bits, the value then left as it was.
void IncInteger(qint16& value, qint16 step = 1);
void DecInteger(qint16& value, qint16 step = 1);

}  // namespace mduDate
