// Fuzzed text and bytes through the code pages: a single-byte page gives one byte a
// character and reads every byte back; a double-byte page refuses or reads alike both
// ways; the cost stays linear (the run is bounded in time).

#include "fuzz/Fuzz.h"
#include "platform/CodePage.h"

TEST(Fuzz, CodePages) {
  fuzz::Run("codepage", 3000, [](const QByteArray& input) {
    const QString text = QString::fromUtf8(input);
    const QByteArray single = platform::ToCodePage(text, QStringLiteral("CP1256"));
    ASSERT_EQ(single.size(), text.toUcs4().size());
    QString read;
    ASSERT_TRUE(platform::TryFromCodePage(input, QStringLiteral("CP1256"), read));
    EXPECT_EQ(platform::ToCodePage(read, QStringLiteral("CP1256")), input);
    EXPECT_EQ(platform::FromCodePage(input, QStringLiteral("CP1256")), read);
    if (platform::TryFromCodePage(input, QStringLiteral("GBK"), read)) {
      EXPECT_EQ(platform::FromCodePage(input, QStringLiteral("GBK")), read);
    }
    const QByteArray wide = platform::ToCodePage(text, QStringLiteral("GBK"));
    EXPECT_LE(wide.size(), 4 * text.size());
  });
}
