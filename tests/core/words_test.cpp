// Amounts in Persian words.

#include <gtest/gtest.h>

#include <limits>

#include "core/mduConvert.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

namespace {

// Checks amounts written as Persian words, from zero to the point where the too-large text
// replaces them, and then the step for three digits alone. The first test compares a table of
// doubles, these two constants among them, with the full wording; the second covers the limits of
// ThreeDigitsToWords, which throws outside them.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Compares false with every number, so a plain "amount >= limit" test would let it through; the
// table expects the too-large text for it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Words, NumberToWords) {
  const struct {
    // Rounded to a whole number before the limit is tested, halves away from zero:
    // 999999999999999.4 is still written out, while .5 becomes 1e15 and is too large. -0.4 becomes
    // zero and loses its minus word.
    double amount;
    // Groups of three digits that are zero are skipped with their joining word. The spelling uses
    // the Arabic yeh and kaf, and the comparison is by code point, so the Persian forms would
    // fail.
    const char* words;
  } cases[] = {
      {0, "صفر"},
      {7, "هفت"},
      {10, "ده"},
      {11, "يازده"},
      {15, "پانزده"},
      {40, "چهل"},
      {45, "چهل و پنج"},
      {100, "يكصد"},
      {101, "يكصد و يك"},
      {105, "يكصد و پنج"},
      {110, "يكصد و ده"},
      {120, "يكصد و بيست"},
      {191, "يكصد و نود و يك"},
      {219, "دويست و نوزده"},
      {328, "سيصد و بيست و هشت"},
      {437, "چهارصد و سي و هفت"},
      {546, "پانصد و چهل و شش"},
      {655, "ششصد و پنجاه و پنج"},
      {764, "هفتصد و شصت و چهار"},
      {873, "هشتصد و هفتاد و سه"},
      {982, "نهصد و هشتاد و دو"},
      {999, "نهصد و نود و نه"},
      {1000, "يك هزار"},
      {1001, "يك هزار و يك"},
      {1010, "يك هزار و ده"},
      {18019, "هجده هزار و نوزده"},
      {1000000, "يك ميليون"},
      {1001001, "يك ميليون و يك هزار و يك"},
      {1200000, "يك ميليون و دويست هزار"},
      {2000500, "دو ميليون و پانصد"},
      {12013014, "دوازده ميليون و سيزده هزار و چهارده"},
      {15016017, "پانزده ميليون و شانزده هزار و هفده"},
      {1e9, "يك ميليارد"},
      {1000000001, "يك ميليارد و يك"},
      {1e12, "يك تريليون"},
      {1000000000001, "يك تريليون و يك"},
      {300000000000060, "سيصد تريليون و شصت"},
      {999999999999999, "نهصد و نود و نه تريليون و نهصد و نود و نه ميليارد و نهصد و نود و نه ميليون و نهصد و نود و نه هزار و نهصد و نود و نه"},
      {1e15, "بسيار بزرگ"},
      {1e16, "بسيار بزرگ"},
      {kInf, "بسيار بزرگ"},
      {kNaN, "بسيار بزرگ"},
      {0.4, "صفر"},
      {1.4, "يك"},
      {2.5, "سه"},
      {999999999999999.4, "نهصد و نود و نه تريليون و نهصد و نود و نه ميليارد و نهصد و نود و نه ميليون و نهصد و نود و نه هزار و نهصد و نود و نه"},
      {999999999999999.5, "بسيار بزرگ"},
      {-0.4, "صفر"},
      {-45, "منفي چهل و پنج"},
      {-1000, "منفي يك هزار"},
  };
  for (const auto& c : cases) {
    // std::fixed keeps rows apart in a failure message; by default 999999999999999.5 would print
    // as 1e+15.
    EXPECT_EQ(mduConvert::NumberToWords(c.amount), QString::fromUtf8(c.words)) << std::fixed << c.amount;
  }
}

TEST(Words, ThreeDigitsToWordsTakesZeroToNineHundredNinetyNine) {
  // Empty, not the word for zero that NumberToWords gives.
  EXPECT_EQ(mduConvert::ThreeDigitsToWords(0), QString());
  EXPECT_EQ(mduConvert::ThreeDigitsToWords(10), QString::fromUtf8("ده"));
  for (qint16 bad : {qint16(-1), qint16(1000), qint16(32767)}) {
    try {
      mduConvert::ThreeDigitsToWords(bad);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << bad;
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.Err().Number, 5) << bad;
    }
  }
}

}  // namespace
