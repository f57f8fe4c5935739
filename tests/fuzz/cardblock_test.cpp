// Fuzzed blocks of the Mifare card reader: the 64 bytes read as a number give a plain
// decimal text of that number, whatever the bytes.

#include <cmath>

#include "core/Numeric.h"
#include "fuzz/Fuzz.h"
#include "sale/MifareReader.h"

TEST(Fuzz, CardReaderBlocks) {
  fuzz::Run("cardblock", 4000, [](const QByteArray& input) {
    QByteArray block = input.left(64);
    block.append(QByteArray(64 - block.size(), '\0'));
    const QString number = sale::MifareReader::BlockNumber(block);
    ASSERT_TRUE(Numeric::IsStrictNumber(number)) << number.toStdString();
    EXPECT_FALSE(number.contains(u'e')) << number.toStdString();
    const double value = Numeric::NumericPrefix(QString::fromLatin1(block.constData(), block.size()));
    EXPECT_LE(std::fabs(Numeric::StrictNumber(number) - value), std::fabs(value) * 1e-14) << number.toStdString();
  });
}
