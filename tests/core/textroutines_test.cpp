// Padding, cleaners, time and date checks, amount formatting and the file test.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/TextRoutines.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Runs the text helpers over tables of input and expected output. The plain tests pass text
// straight to a function and compare what comes back. The FormatNumberBoxTest ones go through the
// stored settings and a real QLineEdit, so each row there first writes the setting or fills the
// box, then checks both the result and what the call left in the box. The file test builds a small
// folder tree on disk and deletes parts of it between checks, so the order of its steps matters.
TEST(TextRoutines, PadZeros) {
  const struct {
    const char* text;
    // A minimum, not a limit: "12345" at width 4 comes back whole, and a width of 0 or -1 adds
    // nothing. An empty text is filled up, so width 3 gives "000".
    qint16 width;
    const char* padded;
  } cases[] = {
      {"7", 2, "07"}, {"1402", 4, "1402"}, {"12345", 4, "12345"}, {"", 3, "000"}, {"5", 0, "5"}, {"5", -1, "5"},
  };
  for (const auto& c : cases) EXPECT_EQ(PadZeros(QString::fromLatin1(c.text), c.width), QString::fromLatin1(c.padded)) << c.text;
}

TEST(TextRoutines, CleanersRemoveOnlyTheirCharacter) {
  // Holds every character the four cleaners remove, so each result also shows that the other three
  // kinds stay. The two quotes, one of them last, show that removal does not stop at the first
  // match.
  const QString mixed = QStringLiteral("1,234/56.7'8 ک'");
  EXPECT_EQ(RemoveCommas(QStringLiteral("1,234,567")), QStringLiteral("1234567"));
  EXPECT_EQ(RemoveCommas(mixed), QStringLiteral("1234/56.7'8 ک'"));
  EXPECT_EQ(RemoveSlashes(QStringLiteral("1402/01/05")), QStringLiteral("14020105"));
  EXPECT_EQ(RemoveSlashes(mixed), QStringLiteral("1,23456.7'8 ک'"));
  EXPECT_EQ(RemoveDots(mixed), QStringLiteral("1,234/567'8 ک'"));
  EXPECT_EQ(RemoveQuotes(mixed), QStringLiteral("1,234/56.78 ک"));
  EXPECT_EQ(RemoveQuotes(QStringLiteral("''")), QString());
  // Only the ASCII single quote: the typographic one is text.
  EXPECT_EQ(RemoveQuotes(QStringLiteral("a\u2019b")), QStringLiteral("a\u2019b"));
}

// The outside-text rule: C0 controls, DEL, U+FFFD, U+FFFE, U+FFFF and unpaired
// surrogates go; every other character, pairs and Persian text and the zero-width
// non-joiner included, stays.
TEST(TextRoutines, OutsideTextLosesControlsReplacementCharactersAndLoneSurrogates) {
  const QChar nul(0);
  // Lies beyond 16 bits, so it is two QChars, 0xD83D and 0xDE00. In the row that puts another
  // 0xDE00 between two pairs, that half follows a finished pair and must go without damaging its
  // neighbours.
  const QString pair = QString::fromUcs4(U"\U0001F600");
  const struct {
    const char* what;
    QString text;
    QString clean;
  } cases[] = {
      {"plain text", QStringLiteral("rice 50%"), QStringLiteral("rice 50%")},
      {"Persian with a zero-width non-joiner", QStringLiteral("می\u200Cخواهم"), QStringLiteral("می\u200Cخواهم")},
      {"a NUL", QStringLiteral("0912") + nul + QStringLiteral("1234567"), QStringLiteral("09121234567")},
      {"C0 controls, line ends and tabs", QStringLiteral("\x01" "a\tb\r\nc\x1b\x1f"), QStringLiteral("abc")},
      {"DEL, but not what follows it", QStringLiteral("a\x7f\u0080b"), QStringLiteral("a\u0080b")},
      {"the replacement character", QString::fromUtf8("12\xff" "34"), QStringLiteral("1234")},
      {"a lone low surrogate", QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b"), QStringLiteral("ab")},
      {"a lone high surrogate at the end", QStringLiteral("ab") + QChar(0xD800), QStringLiteral("ab")},
      {"a high surrogate before a letter", QChar(0xD83D) + QStringLiteral("a"), QStringLiteral("a")},
      {"two low surrogates", QString(2, QChar(0xDE00)), QString()},
      {"a pair kept, a lone half dropped", pair + QChar(0xDE00) + pair, pair + pair},
      {"nothing left", QString(3, nul), QString()},
      // The two noncharacters, which SQLite gives back as U+FFFD (and takes a leading
      // U+FFFE for a byte-order mark), go; the byte-order mark U+FEFF and U+FFFC stay.
      {"U+FFFE inside", QStringLiteral("ab") + QChar(0xFFFE) + QStringLiteral("c"), QStringLiteral("abc")},
      {"U+FFFE first", QChar(0xFFFE) + QStringLiteral("قند"), QStringLiteral("قند")},
      {"U+FFFF at the end", QStringLiteral("0912") + QChar(0xFFFF), QStringLiteral("0912")},
      {"both, and nothing else", QString(QChar(0xFFFF)) + QChar(0xFFFE), QString()},
      {"U+FEFF and U+FFFC stay", QString(QChar(0xFEFF)) + QChar(0xFFFC) + QStringLiteral("a"),
       QString(QChar(0xFEFF)) + QChar(0xFFFC) + QStringLiteral("a")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CleanOutsideText(c.text), c.clean);
    // The check has to agree with the cleaner: a text is clean exactly when cleaning would change
    // nothing. A new row therefore needs no separate flag.
    EXPECT_EQ(IsCleanOutsideText(c.text), c.text == c.clean);
    // One pass must be enough: whatever the cleaner returns, an empty text included, passes the
    // check.
    EXPECT_TRUE(IsCleanOutsideText(CleanOutsideText(c.text)));
  }
}

TEST(TextRoutines, IsValidTime) {
  const struct {
    const char* text;
    // The bounds are inclusive, so "24:60" passes while "25:00" and "10:61" fail. Texts without
    // digits, "" and "ab:cd", pass as well, so true does not mean that a time can be read from the
    // text.
    bool valid;
  } cases[] = {
      {"24:60", true}, {"25:00", false}, {"10:61", false}, {"00:00", true}, {"23:59", true}, {"", true},
      {"ab:cd", true}, {"9:5", true},   {"99", false},    {"24:6", true},  {"1061", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidTime(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(TextRoutines, IsValidDateTextTakesEveryYearOfTheCalendar) {
  const struct {
    const char* text;
    // The day's bound is 31 in every month tried: 1402/12/31 passes although the twelfth month has
    // at most 30 days. Unlike the time check, an empty text is refused.
    bool valid;
  } cases[] = {
      // Current years (the old check stopped at 1400).
      {"1403/12/30", true}, {"1404/01/01", true}, {"1399/12/30", true}, {"1401/01/01", true}, {"1405/06/31", true},
      // The year table's edges.
      {"1280/01/01", true}, {"1279/12/29", false}, {"1579/12/29", true}, {"1580/01/01", false}, {"1299/01/01", true},
      {"1400/01/01", true},
      // Months and days: only their upper bounds count; 0 passes.
      {"1402/13/01", false}, {"1402/12/31", true}, {"1402/12/32", false}, {"1402/99/01", false}, {"1402/00/00", true},
      // Unfinished masks and wrong lengths.
      {"1402/__/__", false}, {"____/__/__", false}, {"1402/01/_1", false}, {"", false}, {"140/01/01", false},
      {"14", false}, {"0000/01/01", false}, {"abcd/01/01", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidDateText(QString::fromLatin1(c.text)), c.valid) << c.text;
}

class FormatNumberBoxTest : public ::testing::Test {
 protected:
  // Call it before the formatting call whose result depends on it. The value stays stored until
  // the next call, which is why the loops set it again for each round.
  void SetDecimals(const char* decimals) {
    platform::SaveSetting(platform::kAppName, QStringLiteral("QtySetting"), QStringLiteral("Decimal"),
                          QString::fromLatin1(decimals));
  }
  testsupport::ProgramFolder folder{false};
};

TEST_F(FormatNumberBoxTest, GroupsThousandsWithTheConfiguredDecimals) {
  const struct {
    const char* decimals;  // QtySetting/Decimal; "" leaves it empty
    const char* text;
    // Commas are dropped wherever they stand and set anew, so "1,2345" gives "12,345". Halves
    // round away from zero on the decimal digits: "1.005" gives "1.01", though the nearest double
    // lies just below 1.005 and would round to 1.00. A zero before the point is left out when
    // decimals are shown, and a second point ends the number, so "1.2.3" is read as 1.2.
    const char* formatted;
  } cases[] = {
      {"", "1234567", "1,234,567"},
      {"", "1,234", "1,234"},
      {"", "1,2345", "12,345"},
      {"", "999", "999"},
      {"", "-1234567", "-1,234,567"},
      {"", "1234.5", "1,235"},  // a "." with no decimals configured: rounded away
      {"", "2.5", "3"},
      {"", "0.4", "0"},
      {"2", "1234.5", "1,234.50"},
      {"2", "1234", "1,234"},  // no "." in the text: no decimals
      {"2", "0.5", ".50"},
      {"2", ".5", ".50"},
      {"2", "-0.5", "-.50"},
      {"2", "1.005", "1.01"},
      {"2", "999999.995", "1,000,000.00"},
      {"2", "0.001", ".00"},
      {"2", "12.", "12.00"},
      {"2", "1.2.3", "1.20"},
      {"3", "1234.5678", "1,234.568"},
      {"2.5", "1.5", "1.50"},  // the setting is read as a whole number, half to even
  };
  for (const auto& c : cases) {
    SetDecimals(c.decimals);
    QLineEdit box;
    box.setText(QString::fromLatin1(c.text));
    // setText leaves the caret at the end, so it is moved to the start here; otherwise the caret
    // check below would pass even if FormatNumberBox never moved it.
    box.setCursorPosition(0);
    EXPECT_EQ(FormatNumberBox(&box), QString::fromLatin1(c.formatted)) << c.decimals << " " << c.text;
    EXPECT_EQ(box.text(), QString::fromLatin1(c.formatted)) << c.decimals << " " << c.text;
    EXPECT_EQ(box.cursorPosition(), box.text().size()) << "caret after the last character: " << c.text;
  }
}

// A stock keeps the fraction it has, whatever the quantity setting.
TEST_F(FormatNumberBoxTest, GroupsThousandsKeepingTheNumbersOwnDecimals) {
  const struct {
    // The shortest usual decimal form is expected, not the exact binary value: 0.1 + 0.2 is stored
    // as 0.30000000000000004 and shows as ".3". Very large and very small values are written out
    // without an exponent.
    double value;
    const char* shown;
  } cases[] = {
      {12.5, "12.5"},       {1234.75, "1,234.75"}, {7, "7"},           {1500, "1,500"},
      {-2.25, "-2.25"},     {0.1 + 0.2, ".3"},      {1e20, "100,000,000,000,000,000,000"},
      {1.5e-7, ".00000015"}, {1234567.125, "1,234,567.125"},
  };
  // The same expected texts must hold under both settings, which shows that the setting plays no
  // part here.
  for (const char* decimals : {"", "2"}) {
    SetDecimals(decimals);
    for (const auto& c : cases)
      EXPECT_EQ(GroupThousandsKeepingDecimals(c.value), QString::fromLatin1(c.shown)) << decimals << " " << c.value;
  }
}

TEST_F(FormatNumberBoxTest, LeavesEmptyAndZeroBoxesAlone) {
  SetDecimals("2");
  const struct {
    const char* text;
    // Differs from the box's text only for blank input, which returns "0" while the box stays
    // blank. Zeros and unreadable texts come back as typed, even with two decimals configured:
    // "0." does not become ".00", whereas "0.001" in the table above does, because it is not zero
    // before rounding.
    const char* returned;
  } cases[] = {
      {"", "0"}, {"   ", "0"}, {"0", "0"}, {"0.", "0."}, {"00", "00"}, {"abc", "abc"}, {",5", ",5"}, {"-0", "-0"},
  };
  for (const auto& c : cases) {
    QLineEdit box;
    box.setText(QString::fromLatin1(c.text));
    box.setCursorPosition(0);
    EXPECT_EQ(FormatNumberBox(&box), QString::fromLatin1(c.returned)) << c.text;
    EXPECT_EQ(box.text(), QString::fromLatin1(c.text));
    // The caret stays where it was put, unlike after a real formatting, so a user still typing
    // "0." is not disturbed.
    EXPECT_EQ(box.cursorPosition(), 0) << c.text;
  }
}

TEST(TextRoutines, FileExists) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir root(dir.path());
  // Makes Program as well as Sub; opening the files below would fail without their folder.
  ASSERT_TRUE(root.mkpath(QStringLiteral("Program/Sub")));
  QFile file(root.filePath(QStringLiteral("Program/Intro.png")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // A name without a dot, the only entry left for "*.*" once the others are deleted.
  QFile bare(root.filePath(QStringLiteral("Program/README")));
  ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
  bare.close();

  const struct {
    const char* relative;
    // Folders count as well as files, with or without a closing slash. A pattern is true when at
    // least one entry matches, whatever the letter case: "*.PNG" finds Intro.png, and "S*" finds
    // the folder Sub.
    bool exists;
  } cases[] = {
      {"Program/Intro.png", true}, {"Program", true},          {"Program/", true},       {"Program/Sub", true},
      {"Program/Missing.png", false}, {"Missing/Intro.png", false}, {"Program/*.png", true}, {"Program/*.PNG", true},
      {"Program/Intro.???", true}, {"Program/*.jpg", false},   {"Program/S*", true},     {"Program/*.*", true},
      {"Missing/*", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(root.filePath(QString::fromLatin1(c.relative))), c.exists) << c.relative;
  EXPECT_FALSE(FileExists(QString()));
  // "*.*" also matches names without an extension.
  ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("Program/Intro.png"))));
  // Sub has to go too, since its name could also satisfy "*.*" and hide a failure to match README.
  ASSERT_TRUE(root.rmdir(QStringLiteral("Program/Sub")));
  EXPECT_TRUE(FileExists(root.filePath(QStringLiteral("Program/*.*"))));
  EXPECT_FALSE(FileExists(root.filePath(QStringLiteral("Program/*.png"))));
}

}  // namespace
