// Party codes written with the customer code pattern.

#include <gtest/gtest.h>

#include "parties/PartyRecords.h"
#include "support/TestSupport.h"

namespace {

TEST(PartyCodes, FormatFollowsThePattern) {
  const struct {
    const char* number;
    const char* pattern;
    const char* code;
  } cases[] = {
      {"1", "##-#-#####", "00-0-00001"},     // the first customer
      {"123", "##-#-#####", "00-0-00123"},
      {"123456789", "##-#-#####", "123-4-56789"},  // more digits than positions: in front
      {"12345678", "##-#-#####", "12-3-45678"},
      {"123", "", "123"},
      {"", "##-#-#####", ""},  // no number (a failed read) stays empty
      {"7", "####", "0007"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parties::FormatCustomerCode(QString::fromLatin1(c.number), QString::fromLatin1(c.pattern)),
              QString::fromLatin1(c.code))
        << c.number << " " << c.pattern;
}

TEST(PartyCodes, CodesAreWholeNumbersOnceTheirDashesAreGone) {
  const struct {
    const char* code;
    bool number;
  } cases[] = {{"123", true}, {"00-0-00123", true}, {" 12 ", true}, {"12A", false}, {"1.5", false},
               {"", false}, {"--", false}, {"-5", true}};
  for (const auto& c : cases) EXPECT_EQ(parties::IsPartyCodeNumber(QString::fromLatin1(c.code)), c.number) << c.code;
}

}  // namespace
