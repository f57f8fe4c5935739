// Fuzzed texts of the caller-ID unit: whether a text names a caller and the number it
// names are read without failing, the number one word of the text at most.

#include "fuzz/Fuzz.h"
#include "shell/SerialDevices.h"

TEST(Fuzz, CallerIDLine) {
  fuzz::Run("callerid", 4000, [](const QByteArray& input) {
    const QString text = QString::fromUtf8(input);
    shell::IsCallerText(text);
    const QString number = shell::ParseCallerID(text);
    EXPECT_LE(number.size(), text.size() + 1);
    for (const QChar c : QStringLiteral(" \t\r\n")) EXPECT_FALSE(number.contains(c)) << number.toStdString();
  });
}
