// What the serial devices' texts give: the reader's lines and the caller's number.

#include <gtest/gtest.h>

#include "shell/SerialDevices.h"
#include "support/TestSupport.h"

// TakeSerialLine works on the buffer in place: it removes what it returns, gives nullopt once no
// complete line is left, and leaves an unfinished tail behind. Lines stay text throughout, so
// "0012345" keeps its zeros and a 19-digit card number cannot overflow.
TEST(SerialText, TheReaderBufferGivesEachCompleteLineAsReceived) {
  struct Case {
    const char* what;
    QByteArray received;
    QStringList lines;
    QByteArray left;  // kept for the next read
  };
  // For "111\r222\n333" the CR ends 111, the LF ends 222, and 333 stays in the buffer because
  // nothing has ended it yet. In "  77 \r\n\r\n\r\n" the blanks are trimmed and the empty lines
  // are consumed without being returned, so the buffer ends up empty.
  const QList<Case> cases = {
      {"leading zeros stay", "0012345\r\n", {"0012345"}, ""},
      {"letters stay", "ABC123\r\n", {"ABC123"}, ""},
      {"a long card number is not a number", "6037991234567890123\r\n", {"6037991234567890123"}, ""},
      {"two codes in one read, in order", "111\r\n222\r\n", {"111", "222"}, ""},
      {"a lone CR or LF ends a line too", "111\r222\n333", {"111", "222"}, "333"},
      {"no line end yet: kept", "00123", {}, "00123"},
      {"blanks around a code and empty lines go", "  77 \r\n\r\n\r\n", {"77"}, ""},
      {"a CR LF split across reads leaves nothing", "5\r", {"5"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray buffer = c.received;
    QStringList lines;
    while (std::optional<QString> line = shell::TakeSerialLine(buffer)) lines << *line;
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(buffer, c.left);
  }
  // The second half of the split CR LF: the CR alone already ended the line "5", so the LF opening
  // the next read ends an empty line. It must yield no line and must not stay in the buffer
  // either.
  QByteArray rest("\n");
  EXPECT_FALSE(shell::TakeSerialLine(rest).has_value());
  EXPECT_TRUE(rest.isEmpty()) << "the LF of a split CR LF is dropped";
}

TEST(SerialText, TheReaderBufferKeepsNoMoreThanACodeWaitingForItsEnd) {
  // The cases at the bound and one beyond it follow this constant. Those with fixed tails of 300
  // and 500 bytes need it to be below 300, or their tails would be kept and no drop counted.
  const qsizetype bound = shell::SerialLineBuffer::kLongestLine;
  struct Case {
    const char* what;
    QList<QByteArray> reads;
    QStringList lines;
    int drops;  // reads that began dropping a line
  };
  // In the last case the 300 x begin the first drop; the LF of the second read ends it and the 300
  // y behind that LF begin another, so two drops are counted and only Z comes out. A dropped line
  // that goes on growing over several reads counts once.
  const QList<Case> cases = {
      {"lines across reads, as TakeSerialLine gives them", {"11", "1\r", "\n222\r\n", "  \r\n3"}, {"111", "222"}, 0},
      {"a tail at the bound waits for its end", {QByteArray(bound, '5'), "\n"}, {QString(bound, u'5')}, 0},
      {"a tail beyond it is dropped up to its end", {QByteArray(bound + 1, '5'), "55", "5\nX\n"}, {"X"}, 1},
      {"however long it grows, once", {QByteArray(200, '7'), QByteArray(5000, '7'), "7\r\nABC\r\n"}, {"ABC"}, 1},
      {"a long line with its end is a line", {QByteArray(500, '1') + "\n" + QByteArray(500, '2'), "\nY\n"},
       {QString(500, u'1'), "Y"}, 1},
      {"lines before a dropped tail stay", {"A\r\nB\r\n" + QByteArray(300, 'x'), "yy\r\nC\r\n"}, {"A", "B", "C"}, 1},
      {"two long lines, two drops", {QByteArray(300, 'x'), "\n" + QByteArray(300, 'y'), "\nZ\n"}, {"Z"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell::SerialLineBuffer buffer;
    QStringList lines;
    int drops = 0;
    for (const QByteArray& read : c.reads) {
      drops += buffer.Append(read) ? 1 : 0;
      while (std::optional<QString> line = buffer.TakeLine()) lines << *line;
      // Checked after each read, once the complete lines are taken out, so a tail that grew too
      // far and was dropped only later would still fail here.
      EXPECT_LE(buffer.Size(), bound + 2);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(drops, c.drops);
  }
}

TEST(SerialText, OnlyPrintableLinesAsLongAsAGoodsCodeAreCodes) {
  // The length limit is tried on both sides: 30 characters pass, 31 do not. The bytes FF FE are
  // not valid UTF-8, so fromUtf8 turns them into replacement characters, and those are refused
  // too. A null shown leaves ShownLine unchecked for that case.
  const struct {
    const char* what;
    QString line;
    bool code;
    const char* shown;
  } cases[] = {
      {"a barcode", QStringLiteral("6260000100016"), true, "6260000100016"},
      {"a long scale label", QString(26, u'2'), true, nullptr},
      {"as long as a goods code may be", QString(30, u'9'), true, nullptr},
      {"longer than any goods code", QString(31, u'9'), false, nullptr},
      {"a bell inside", QStringLiteral("12\a34"), false, "12\\x0734"},
      {"an escape sequence", QStringLiteral("\x1b[0m5"), false, "\\x1b[0m5"},
      {"bytes that were no text", QString::fromUtf8("\xff\xfe" "12"), false, nullptr},
      {"a noncharacter inside", QStringLiteral("6260") + QChar(0xFFFF) + QStringLiteral("000100016"), false, nullptr},
      {"a code beginning with U+FFFE", QChar(0xFFFE) + QStringLiteral("6260000100016"), false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shell::IsScannedCode(c.line), c.code);
    // ShownLine writes a control character as \x and two hex digits and keeps the rest: "12", a
    // bell and "34" become 12\x0734, where the last 34 is text.
    if (c.shown) {
      EXPECT_EQ(shell::ShownLine(c.line), QString::fromLatin1(c.shown));
    }
  }
}

TEST(SerialText, CallerIDTextsGiveTheCallersNumber) {
  struct Case {
    const char* text;
    bool caller;         // a text that names a caller at all
    const char* number;  // what ParseCallerID makes of it
  };
  const QList<Case> cases = {
      {"CallerID:+989121234567", true, "09121234567"},
      {"CallerID:09121234567", true, "09121234567"},
      {"CallerID:00989121234567", true, "0989121234567"},
      {"CallerID:02188776655", true, "88776655"},
      {"CallerID:03133445566", true, "3133445566"},
      {"  CallerID:L09121234567@  more", true, "09121234567"},
      {"callerid:09121234567CallerID:0555", true, "09121234567"},
      {"CallerID:09121234567\r\n", true, "09121234567"},
      {"RING\r\nCallerID:02188776655\r\n", true, "88776655"},
      {"Line 1", true, ""},
      {"CallerID:09121234567 On-hook", false, "09121234567"},
      {"OFF-HOOK", false, ""},
      {"12345", false, ""},
      // What the outside-text rule removes goes from each word; blanks, tabs and line
      // ends still separate them.
      {"CallerID:0912\x01" "1234567\r\n", true, "09121234567"},
      {"CallerID:0912\xff" "1234567", true, "09121234567"},
      {"CallerID:+98\x7f" "9121234567", true, "09121234567"},
      {"CallerID:0912\x02" "1234567\tNAME", true, "09121234567"},
      {"CallerID:0912\x03\r\n" "1234567", true, "0912"},
      {"On\x01-hook CallerID:0912", false, "0912"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both checks take the text CallerIDText has already stripped. That is why "On\x01-hook" is
    // recognised as a hook text: without the control character it reads On-hook.
    const QString text = shell::CallerIDText(QByteArray(c.text));
    EXPECT_EQ(shell::IsCallerText(text), c.caller);
    EXPECT_EQ(shell::ParseCallerID(text), QString::fromLatin1(c.number));
  }
}
