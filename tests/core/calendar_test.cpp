// The Solar Hijri calendar: the year table against an independent reference,
// conversion, validity and day steps, the weekday, and today's date across midnight.

#include <gtest/gtest.h>

#include <iterator>

#include "core/SharedState.h"
#include "core/mduDate.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

namespace {

// Reference: Borkowski's break-year computation of 1 Farvardin and of leap years,
// independent of the year table under test.
struct ReferenceYear {
  // The Gregorian date of the first day of the year; the last day is found as the day before the
  // next year's value.
  QDate farvardin1;
  bool leap = false;
};

// Counts Jalali leap years up to jy in leapJ and Gregorian ones in leapG; their difference moves 1
// Farvardin around 20 March. For 1403 the finished intervals bring leapJ from -14 to 294, the 193
// years since 1210 add 47, and leapG is also 341, so the year starts on 20 March 2024.
ReferenceYear Reference(int jy) {
  static const int breaks[] = {-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                               1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};
  const int gy = jy + 621;
  int leapJ = -14;
  int jp = breaks[0];
  int jump = 0;
  // Adds the leap years of each interval that ends at or before jy. The break comes before the
  // addition, so jump holds the length of the interval jy lies in while leapJ and jp still stand
  // at its start.
  for (std::size_t i = 1; i < std::size(breaks); ++i) {
    const int jm = breaks[i];
    jump = jm - jp;
    if (jy < jm) break;
    leapJ += jump / 33 * 8 + jump % 33 / 4;
    jp = jm;
  }
  int n = jy - jp;
  leapJ += n / 33 * 8 + (n % 33 + 3) / 4;
  if (jump % 33 == 4 && jump - n == 4) ++leapJ;
  const int leapG = gy / 4 - (gy / 100 + 1) * 3 / 4 - 150;
  // Within the last five years before a break n is counted anew for the leap cycle. This must
  // follow the leapJ lines, which need the plain distance from jp. The table's years lie far from
  // the break at 1635 and keep their n.
  if (jump - n < 6) n = n - jump + (jump + 4) / 33 * 33;
  // A remainder of 0 marks a leap year. For 1403 n is 193: 194 % 33 is 29, less 1 is 28, and 28 %
  // 4 is 0. When n + 1 is a multiple of 33 the result is -1, which the next line turns into 4, an
  // ordinary year.
  int cycle = ((n + 1) % 33 - 1) % 4;
  if (cycle == -1) cycle = 4;
  return {QDate(gy, 3, 20 + leapJ - leapG), cycle == 0};
}

QString Text(int y, int m, int d) {
  return QStringLiteral("%1/%2/%3").arg(y, 4, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0'));
}

// Gives 0 when the call raises nothing, so a test can also expect success by comparing with 0.
// Exceptions of other types pass through and fail the test.
int RaisedNumber(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::RuntimeError& e) {
    return e.Err().Number;
  }
  return 0;
}

// Restores the system clock and gToday after a test that sets them.
class Calendar : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything else, since TearDown writes it back whatever the test did.
    savedToday_ = MainModule::gToday;
    mduDate::InitCalendar();
  }
  void TearDown() override {
    // The clock set by SetNow captures this fixture, so it has to go before the fixture does.
    mduDate::SetClock({});
    MainModule::gToday = savedToday_;
  }
  // The clock reads now_ at each call, so a test that changes now_ afterwards moves the time
  // without setting the clock again.
  void SetNow(const QDateTime& now) {
    mduDate::SetClock([this] { return now_; });
    now_ = now;
  }
  QDateTime now_;

 private:
  QString savedToday_;
};

TEST_F(Calendar, YearTableAndLeapRuleAgreeWithTheReference) {
  // The serial belongs to the day before 1 Farvardin, so day n of a year is the serial plus n:
  // 1280 begins on 21 March 1901, which is day 446.
  EXPECT_EQ(mduDate::YearStartSerial(1280), 445);
  EXPECT_EQ(mduDate::YearStartSerial(1390), mduDate::DayNumber(QDate(2011, 3, 20)));
  EXPECT_EQ(mduDate::YearStartSerial(1579), mduDate::DayNumber(QDate(2200, 3, 20)));
  QList<int> leaps;
  // The range holds two five-year gaps, 1370 to 1375 and 1403 to 1408, which a plain four-year
  // rule would miss.
  for (qint16 y = 1370; y <= 1410; ++y) {
    if (mduDate::IsLeapYear(y)) leaps << y;
  }
  EXPECT_EQ(leaps, (QList<int>{1370, 1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408}));
  for (qint16 y = mduDate::kFirstTableYear; y <= mduDate::kLastTableYear; ++y) {
    const ReferenceYear ref = Reference(y);
    EXPECT_EQ(mduDate::IsLeapYear(y), ref.leap) << y;
    EXPECT_EQ(mduDate::YearStartSerial(y) + 1, mduDate::DayNumber(ref.farvardin1)) << y;
  }
  // Index 0 is filler so that months index directly. Month 12 has 29 days because MonthLength gets
  // no year and cannot count the leap day.
  const int lengths[] = {0, 31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 29};
  for (qint16 m = 1; m <= 12; ++m) EXPECT_EQ(mduDate::MonthLength(m), lengths[m]) << m;
  for (qint16 y : {qint16(1279), qint16(1580)}) EXPECT_EQ(RaisedNumber([y] { mduDate::YearStartSerial(y); }), 9) << y;
  for (qint16 m : {qint16(0), qint16(13)}) EXPECT_EQ(RaisedNumber([m] { mduDate::MonthLength(m); }), 9) << m;
}

TEST_F(Calendar, SecondInitCalendarLeavesTheTablesAsTheyAre) {
  const auto table = mduDate::gYearTable;
  // A marker no real table holds; a second call that rebuilt the table would overwrite it.
  mduDate::gYearTable[10] = -1;
  mduDate::InitCalendar();
  EXPECT_EQ(mduDate::gYearTable[10], -1);
  // The table is shared by the tests, and InitCalendar in the next SetUp would leave the marker in
  // place, so it is put back here.
  mduDate::gYearTable = table;
}

// Every day the table covers: its text, its validity and both day steps.
TEST_F(Calendar, EveryDayOfTheTableMatchesTheReference) {
  const QDate last(2200, 3, 19);
  QString previous;
  int days = 0;
  // Stops one year short of the table's end because each year's length needs the start of the
  // following year.
  for (int jy = mduDate::kFirstTableYear; jy < mduDate::kLastTableYear; ++jy) {
    const QDate start = Reference(jy).farvardin1;
    const int yearLength = int(start.daysTo(Reference(jy + 1).farvardin1));
    ASSERT_EQ(yearLength, Reference(jy).leap ? 366 : 365) << jy;
    for (int doy = 1; doy <= yearLength; ++doy) {
      const QDate date = start.addDays(doy - 1);
      if (date > last) break;
      // The first six months take 6 x 31 = 186 days, the rest count by 30. Day 186 gives 06/31,
      // day 187 gives 07/01 and day 366 gives 12/30.
      const int m = doy <= 186 ? (doy - 1) / 31 + 1 : (doy - 187) / 30 + 7;
      const int d = doy <= 186 ? (doy - 1) % 31 + 1 : (doy - 187) % 30 + 1;
      const QString expected = Text(jy, m, d);
      const QString text = mduDate::ToPersianDate(date);
      ASSERT_EQ(text, expected) << date.toString(Qt::ISODate).toStdString();
      ASSERT_TRUE(mduDate::IsValidPersianDateString(text)) << text.toStdString();
      if (!previous.isEmpty()) {
        ASSERT_EQ(mduDate::NextDay(previous), text);
        ASSERT_EQ(mduDate::PreviousDay(text), previous);
      }
      previous = text;
      ++days;
    }
  }
  // Counts the days actually checked, so a loop that ended early could not pass unnoticed.
  EXPECT_EQ(days, QDate(1901, 3, 21).daysTo(last) + 1);
}

TEST_F(Calendar, ConversionAndDayStepsAroundYearEnds) {
  const struct {
    QDate date;
    const char* text;
    // The steps may leave the table: the neighbours of its first and last day are 1279/12/29 and
    // 1578/12/29, though ToPersianDate raises for those dates.
    const char* next;
    const char* previous;
  } cases[] = {
      {QDate(2023, 3, 21), "1402/01/01", "1402/01/02", "1401/12/29"},
      {QDate(2023, 3, 20), "1401/12/29", "1402/01/01", "1401/12/28"},
      {QDate(2024, 3, 19), "1402/12/29", "1403/01/01", "1402/12/28"},
      {QDate(2024, 3, 20), "1403/01/01", "1403/01/02", "1402/12/29"},
      {QDate(2025, 3, 19), "1403/12/29", "1403/12/30", "1403/12/28"},
      {QDate(2025, 3, 20), "1403/12/30", "1404/01/01", "1403/12/29"},
      {QDate(2025, 3, 21), "1404/01/01", "1404/01/02", "1403/12/30"},
      {QDate(2021, 3, 20), "1399/12/30", "1400/01/01", "1399/12/29"},
      {QDate(2023, 9, 22), "1402/06/31", "1402/07/01", "1402/06/30"},
      {QDate(2023, 9, 23), "1402/07/01", "1402/07/02", "1402/06/31"},
      {QDate(2023, 10, 22), "1402/07/30", "1402/08/01", "1402/07/29"},
      {QDate(2023, 10, 23), "1402/08/01", "1402/08/02", "1402/07/30"},
      {QDate(2024, 2, 19), "1402/11/30", "1402/12/01", "1402/11/29"},
      {QDate(2026, 12, 15), "1405/09/24", "1405/09/25", "1405/09/23"},
      {QDate(1901, 3, 21), "1280/01/01", "1280/01/02", "1279/12/29"},
      // The table's last day; 20 March 2200 is 1578/12/29 but lies outside it.
      {QDate(2200, 3, 19), "1578/12/28", "1578/12/29", "1578/12/27"},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(mduDate::ToPersianDate(c.date), text) << c.text;
    EXPECT_EQ(mduDate::ToPersianDate(QDateTime(c.date, QTime(23, 59, 59))), text) << c.text;
    EXPECT_TRUE(mduDate::IsValidPersianDateString(text)) << c.text;
    EXPECT_EQ(mduDate::NextDay(text), QString::fromLatin1(c.next)) << c.text;
    EXPECT_EQ(mduDate::PreviousDay(text), QString::fromLatin1(c.previous)) << c.text;
  }
  for (const QDate& outside : {QDate(1901, 3, 20), QDate(2200, 3, 20), QDate(1800, 1, 1), QDate()}) {
    EXPECT_EQ(RaisedNumber([outside] { mduDate::ToPersianDate(outside); }), 9) << outside.toString().toStdString();
  }
  // A month NextDay does not know is handed back as it came.
  EXPECT_EQ(mduDate::NextDay(QStringLiteral("1402/13/05")), QStringLiteral("1402/13/05"));
}

TEST_F(Calendar, Validity) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"1402/12/30", false}, {"1403/12/30", true},  {"1402/12/29", true},   {"1581/01/01", false},
      {"1580/01/01", true},  {"1279/12/29", false}, {"1280/01/01", true},   {"1402-01-01", false},
      {"1402/01", false},    {"", false},           {"99/01/01", true},     {"02/01/05", true},
      {"1402/1/5", true},    {" 1402/01/01 ", true}, {"1402/06/31", true},  {"1402/07/31", false},
      {"1402/00/01", false}, {"1402/13/01", false}, {"1402/01/00", false},  {"1402/01/99999", false},
  };
  // Valid years run from 1280 to 1580, one beyond the last year YearStartSerial accepts. A day
  // such as 99999, too large for 16 bits, must give false and not an error.
  for (const auto& c : cases) EXPECT_EQ(mduDate::IsValidPersianDateString(QString::fromLatin1(c.text)), c.valid) << c.text;

  // A two-digit year is widened in the caller's variable.
  qint16 year = 99;
  EXPECT_TRUE(mduDate::IsValidYear(year));
  EXPECT_EQ(year, 1399);
  year = 4;
  EXPECT_TRUE(mduDate::IsValidPersianDate(year, 12, 30));  // 1304 is a leap year
  EXPECT_EQ(year, 1304);
  year = 3;
  EXPECT_FALSE(mduDate::IsValidPersianDate(year, 12, 30));
}

TEST_F(Calendar, IncAndDecIntegerStepInPlaceAndRaiseOnOverflow) {
  qint16 value = 5;
  mduDate::IncInteger(value);
  mduDate::IncInteger(value, 10);
  EXPECT_EQ(value, 16);
  mduDate::DecInteger(value, 20);
  EXPECT_EQ(value, -4);
  value = 32767;
  EXPECT_EQ(RaisedNumber([&] { mduDate::IncInteger(value); }), 6);
  EXPECT_EQ(value, 32767);
  value = -32768;
  EXPECT_EQ(RaisedNumber([&] { mduDate::DecInteger(value); }), 6);
  // Subtracting -32768 gives 0, which fits, although +32768 alone would not; the check has to look
  // at the result, not at the negated step.
  EXPECT_EQ(RaisedNumber([&] { mduDate::DecInteger(value, -32768); }), 0);
  EXPECT_EQ(value, 0);
}

TEST_F(Calendar, WeekdayNamesStartOnSaturday) {
  // The comparison is exact, so the names must keep the Arabic yeh they are written with here.
  const char* names[] = {"شنبه", "يکشنبه", "دوشنبه", "سه شنبه", "چهارشنبه", "پنج شنبه", "جمعه"};
  const QDate saturday(2024, 3, 16);
  for (int i = 0; i < 7; ++i) {
    SetNow(QDateTime(saturday.addDays(i), QTime(12, 0)));
    EXPECT_EQ(mduDate::PersianWeekdayName(), QString::fromUtf8(names[i])) << i;
  }
}

TEST_F(Calendar, RefreshTodayCrossesMidnight) {
  SetNow(QDateTime(QDate(2025, 3, 20), QTime(23, 59, 58)));
  mduDate::SetTodayDate();
  EXPECT_EQ(MainModule::gToday, QStringLiteral("1403/12/30"));
  EXPECT_FALSE(mduDate::RefreshToday());

  // Three seconds on it is 00:00:01 on 21 March 2025, a Friday. The weekday follows the clock at
  // once, while gToday waits for RefreshToday, which returns true only for the call that changes
  // the date.
  now_ = now_.addSecs(3);
  EXPECT_EQ(MainModule::gToday, QStringLiteral("1403/12/30"));  // set once, not by itself
  EXPECT_EQ(mduDate::PersianWeekdayName(), QStringLiteral("جمعه"));
  EXPECT_TRUE(mduDate::RefreshToday());
  EXPECT_EQ(MainModule::gToday, QStringLiteral("1404/01/01"));
  EXPECT_FALSE(mduDate::RefreshToday());
}

}  // namespace
