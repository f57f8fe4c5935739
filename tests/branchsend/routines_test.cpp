// Reading boxes, the amount pattern and weighed-goods labels of the internal send window.

#include <gtest/gtest.h>

#include "branchsend/InterRoutines.h"
#include "support/TestSupport.h"

namespace {

// A weighed label has 13 characters once trimmed: two of prefix, five of barcode, five of grams
// and a last one that is not returned. So 2112345012507 splits into 21, 12345, 01250 and 7. Other
// codes come back whole as the barcode, with empty grams.
TEST(InterRoutines, WeighedLabels) {
  struct Case {
    const char* code;
    const char* prefix;
    bool weighed;
    const char* barcode;
    // Compared as text, so the leading zero of 01250 has to survive.
    const char* grams;
  };
  const Case cases[] = {
      {"2112345012507", "21", true, "12345", "01250"},
      {"  2112345012507 ", "21", true, "12345", "01250"},  // blanks around the scan
      {"ab12345012507", "AB", true, "12345", "01250"},     // prefix compared without case
      {"211234501250", "21", false, "211234501250", ""},   // 12 characters
      {"21123450125077", "21", false, "21123450125077", ""},
      {"2112345012507", "", false, "2112345012507", ""},  // weighed labels off
      {"3112345012507", "21", false, "3112345012507", ""},
  };
  for (const Case& c : cases) {
    const branchsend::InterLabel label = branchsend::ParseLabel(QString::fromLatin1(c.code), QString::fromLatin1(c.prefix));
    EXPECT_EQ(label.weighed, c.weighed) << c.code;
    EXPECT_EQ(label.barcode, QString::fromLatin1(c.barcode)) << c.code;
    EXPECT_EQ(label.grams, QString::fromLatin1(c.grams)) << c.code;
  }
}

// Value skips separators and reads the leading number, giving 0 where there is none. FormatPattern
// rounds to a whole number unless its flag is true, drops the zero before a decimal point, and
// turns 0 into empty text.
TEST(InterRoutines, ValuesAndTheAmountPattern) {
  EXPECT_EQ(branchsend::Value(QStringLiteral("1,500")), 1500);
  EXPECT_EQ(branchsend::Value(QStringLiteral("")), 0);
  EXPECT_EQ(branchsend::Value(QStringLiteral("12abc")), 12);
  EXPECT_EQ(branchsend::Value(QStringLiteral("abc")), 0);
  EXPECT_EQ(branchsend::Plain(1.25), QStringLiteral("1.25"));
  EXPECT_EQ(branchsend::Plain(3000), QStringLiteral("3000"));
  EXPECT_EQ(branchsend::FormatPattern(1234.5, false), QStringLiteral("1,235"));
  EXPECT_EQ(branchsend::FormatPattern(1234.5, true), QStringLiteral("1,234.5"));
  EXPECT_EQ(branchsend::FormatPattern(0.5, true), QStringLiteral(".5"));
  EXPECT_EQ(branchsend::FormatPattern(-3500, false), QStringLiteral("-3,500"));
  EXPECT_EQ(branchsend::FormatPattern(0, false), QStringLiteral(""));
}

}  // namespace
