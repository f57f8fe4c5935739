// Fuzzed numbers of outside texts: the numeric prefix never fails and is finite, the
// strict reading accepts exactly what it can read, the whole numbers stay in range.

#include <cmath>

#include "core/Numeric.h"
#include "fuzz/Fuzz.h"
#include "platform/ErrObject.h"

TEST(Fuzz, NumericReadings) {
  fuzz::Run("numeric", 4000, [](const QByteArray& input) {
    const QString text = QString::fromUtf8(input);
    const double prefix = Numeric::NumericPrefix(text);
    ASSERT_TRUE(std::isfinite(prefix)) << prefix;
    if (Numeric::IsStrictNumber(text)) {
      const double strict = Numeric::StrictNumber(text);
      ASSERT_FALSE(std::isnan(strict));
      // A plain decimal text reads alike both ways.
      const QString plain = text.trimmed();
      bool decimal = !plain.isEmpty();
      for (const QChar c : plain) decimal = decimal && (c.isDigit() ? c.unicode() < 128 : QStringLiteral("+-.eE").contains(c));
      if (decimal && std::isfinite(strict)) {
        EXPECT_EQ(prefix, strict) << text.toStdString();
      }
    } else {
      EXPECT_THROW(Numeric::StrictNumber(text), platform::RuntimeError);
    }
    for (double value : {prefix}) {
      try {
        const qint16 whole = Numeric::WholeNumber(value);
        EXPECT_LE(std::fabs(whole - value), 0.5);
      } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.Err().Number, 6);
        EXPECT_TRUE(value <= -32768.5 || value >= 32767.5) << value;
      }
      try {
        const qint32 whole = Numeric::WholeNumber32(value);
        EXPECT_LE(std::fabs(whole - value), 0.5);
      } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.Err().Number, 6);
      }
    }
  });
}
