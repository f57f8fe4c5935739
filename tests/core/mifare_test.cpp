// Two hexadecimal characters of the card reader to a byte.

#include <gtest/gtest.h>

#include "core/mduMifare.h"
#include "platform/ErrObject.h"

TEST(Mifare, HexByteToInt) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"FF", 255}, {"00", 0}, {"aB", 171}, {"Ab", 171}, {"7", 7}, {"c", 12},
               {"10", 16},  {"9F", 159}, {"ABC", 171}, {"De", 222}};
  // Two digits give high * 16 + low, so "9F" is 9 * 16 + 15 = 159. A lone digit is its own value,
  // and characters after the second are ignored: "ABC" reads as "AB", 171.
  for (const auto& c : cases) EXPECT_EQ(mduMifare::HexByteToInt(QString::fromLatin1(c.text)), c.value) << c.text;
  for (const char* bad : {"G0", "0g", "", "-1", " 1"}) {
    try {
      // Must throw; a blank or a sign counts as a bad digit.
      mduMifare::HexByteToInt(QString::fromLatin1(bad));
      ADD_FAILURE() << "accepted " << bad;
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.Err().Number, 13) << bad;
    }
  }
}
