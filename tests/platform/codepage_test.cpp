// Text to and from a workstation's code page: what a code page cannot hold, sequences
// that iconv meets in pieces, and a cost that stays linear in the text.

#include <QElapsedTimer>
#include <QList>
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/ErrObject.h"

namespace {

TEST(CodePage, TextBecomesTheCodePagesBytesAndBack) {
  const QString persian = QStringLiteral("ارسال گچ");
  const QString han = QString::fromUtf8("\xe4\xb8\xad");  // 中, which CP1256 lacks
  struct Case {
    const char* what;
    QString text;
    QString codePage;
    QByteArray bytes;
  };
  const QList<Case> cases = {
      {"Persian, one byte a character", persian, "CP1256", QByteArray("\xc7\xd1\xd3\xc7\xe1 \x90\x8d")},
      {"a character the page lacks", QStringLiteral("a") + han + QStringLiteral("b"), "CP1256", "a?b"},
      {"only characters it lacks", QString(3, han.at(0)), "CP1256", "???"},
      // A two-byte character across the 256-byte pieces iconv is handed.
      {"a character across a piece's end", QString(255, u'x') + QStringLiteral("پ"), "CP1256",
       QByteArray(255, 'x') + "\x81"},
      {"double-byte code page across pieces", QString(301, u'y') + QString(200, han.at(0)), "GBK",
       QByteArray(301, 'y') + QByteArray("\xd6\xd0").repeated(200)},
      {"empty", QString(), "CP1256", QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::ToCodePage(c.text, c.codePage), c.bytes);
    if (!c.bytes.contains('?')) {
      EXPECT_EQ(platform::FromCodePage(c.bytes, c.codePage), c.text);
      QString read;
      EXPECT_TRUE(platform::TryFromCodePage(c.bytes, c.codePage, read));
      EXPECT_EQ(read, c.text);
    }
  }
}

TEST(CodePage, BytesThatAreNoTextAreRefusedOrMarked) {
  const struct {
    const char* what;
    const char* codePage;
    QByteArray bytes;
    const char* marked;  // what the lenient reading gives
  } cases[] = {
      {"a lead byte at the end", "GBK", QByteArray(300, 'a') + "\xd6", "?"},
      {"an invalid byte in UTF-8", "UTF-8", QByteArray("ab\xff" "c"), "ab?c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString page = QString::fromLatin1(c.codePage);
    QString read = QStringLiteral("untouched");
    EXPECT_FALSE(platform::TryFromCodePage(c.bytes, page, read));
    EXPECT_EQ(read, QStringLiteral("untouched"));
    EXPECT_TRUE(platform::FromCodePage(c.bytes, page).endsWith(QString::fromLatin1(c.marked)));
  }
  QString read;
  EXPECT_FALSE(platform::TryFromCodePage("abc", QStringLiteral("NO-SUCH-PAGE"), read));
  EXPECT_THROW(platform::ToCodePage(QStringLiteral("abc"), QStringLiteral("NO-SUCH-PAGE")), platform::RuntimeError);
}

// Each character the page lacks once cost a conversion of all the text after it.
TEST(CodePage, TextFullOfCharactersThePageLacksConvertsInLinearTime) {
  const QString text(1 << 18, QChar(0x4e2d));
  QElapsedTimer clock;
  clock.start();
  const QByteArray bytes = platform::ToCodePage(text, QStringLiteral("CP1256"));
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_EQ(bytes, QByteArray(1 << 18, '?'));
}

}  // namespace
