// The three readings of a text as a number.

#include <gtest/gtest.h>

#include "core/Numeric.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

namespace {

TEST(Numeric, NumericPrefix) {
  // Reading stops at the first character that can't continue the number. Blanks, tabs and line
  // breaks are skipped even between digits, so " 1 2 3" is 123, while the comma ends "12,500" at
  // 12. D works like E, making "2D2" 2 * 100 = 200, and an exponent without digits is dropped:
  // "3e+" is 3.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},        {"abc", 0},      {"12abc", 12},   {" 1 2 3", 123},  {"\t-4.5x", -4.5}, {"+7", 7},
      {".5", 0.5},    {"1.", 1},       {"1e3", 1000},   {"2D2", 200},     {"1e", 1},         {"3e+", 3},
      {"&H1F", 31},   {"&o17", 15},    {"&HZ", 0},      {"-", 0},         {".", 0},          {"12,500", 12},
      {"1.2.3", 1.2}, {"5\n0", 50},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Numeric::NumericPrefix(QString::fromLatin1(c.text)), c.value) << c.text;
}

// However many digits a hexadecimal or octal number has, it reads as the finite double
// nearest its value (0 beyond a double's range, as a decimal one), without overflow.
TEST(Numeric, NumericPrefixTakesAnyCountOfHexadecimalAndOctalDigits) {
  // Eighteen F digits are 16^18 - 1, whose nearest double is 2^72; forty octal sevens are 8^40 -
  // 1, which becomes 2^120. Three hundred F digits come near 2^1200, beyond a double's range of
  // about 2^1024, and so give 0.
  const struct {
    QString text;
    double value;
  } cases[] = {
      {QStringLiteral("&HFFFFFFFFFFFFFFFFFF"), 4722366482869645213696.0},
      {QStringLiteral("&H7FFFFFFFFFFFFFFF"), 9223372036854775807.0},
      {QStringLiteral("&H10000000000000000x"), 18446744073709551616.0},
      {QStringLiteral("&O") + QString(40, u'7'), 1329227995784915872903807060280344576.0},
      {QStringLiteral("&H") + QString(300, u'F'), 0},
      {QStringLiteral("1e400"), 0},
      // Digits of other scripts are no hexadecimal digits.
      {QStringLiteral("&H1") + QChar(0x0663), 1},
      {QStringLiteral("&O7") + QChar(0x06F5), 7},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Numeric::NumericPrefix(c.text), c.value) << c.text.toStdString();
}

TEST(Numeric, WholeNumberRoundsHalfToEvenIntoSixteenBits) {
  // Ties go to the even neighbour: 1.5 and 2.5 both become 2.
  const struct {
    double in;
    int out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {0.6, 1}, {-0.6, -1}, {32767, 32767}, {-32768, -32768},
               {32767.4, 32767}};
  for (const auto& c : cases) EXPECT_EQ(Numeric::WholeNumber(c.in), c.out) << c.in;
  // The range is judged after rounding: 32767.4 above still fits, but 32767.5 rounds to 32768 and
  // must throw.
  for (double bad : {32767.5, 32768.0, -32768.6, 1e10}) {
    try {
      Numeric::WholeNumber(bad);
      ADD_FAILURE() << bad;
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.Err().Number, 6) << bad;
    }
  }
}

// Blanks around the number are allowed, blanks inside are not: " 1 " passes where "1 2" fails,
// though NumericPrefix would join such digits.
TEST(Numeric, StrictNumberTakesTheWholeTextOnly) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1", true, 1},      {" 1 ", true, 1},   {"-2.5", true, -2.5}, {"1e2", true, 100}, {"&H10", true, 16},
      {"", false, 0},      {" ", false, 0},    {"1a", false, 0},     {"1 2", false, 0},  {"۱", false, 0},
      {"1,000", false, 0}, {"abc", false, 0},
  };
  for (const auto& c : cases) {
    // UTF-8, because one row holds a Persian digit, which must be refused as a digit and not as
    // garbled bytes.
    const QString text = QString::fromUtf8(c.text);
    // The test and the conversion must agree: where IsStrictNumber says no, StrictNumber throws.
    EXPECT_EQ(Numeric::IsStrictNumber(text), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(Numeric::StrictNumber(text), c.value) << c.text;
    } else {
      try {
        Numeric::StrictNumber(text);
        ADD_FAILURE() << c.text;
      } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.Err().Number, 13) << c.text;
      }
    }
  }
}

}  // namespace
