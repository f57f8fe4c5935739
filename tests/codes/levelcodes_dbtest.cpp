// Digit counts of the fifteen goods levels, the cutting of a grouping code into its
// level pieces, the padding of composed codes and the level rows' captions.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/mduCodePara.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The helper closes its connection again, so the code under test starts without an open one.
class LevelCodesTest : public testsupport::DatabaseTest {
 protected:
  // The count is a QVariant so that a test can store NULL. The ASSERT returns from this helper
  // alone; the test itself goes on.
  void AddLevel(int typeNo, const QVariant& digits, const QString& name = QStringLiteral("سطح")) {
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("INSERT INTO Code_Parameters (TypeNo, Name, DigitQty) VALUES (?, ?, ?)"),
                         {typeNo, name, digits});
    CloseConnection();
  }
};

TEST_F(LevelCodesTest, DigitCountsOfAllFifteenLevels) {
  // 9 is no expected count, so a level that the load leaves untouched fails the comparison.
  gCodeDigits.fill(9);
  for (int level = 1; level <= 15; ++level) {
    // Level 4 has a row without a count and level 7 has no row at all; both must read 0. The
    // others get 1 to 3 digits, for example level 5: 5 % 3 + 1 = 3.
    if (level == 4) AddLevel(504, QVariant(QMetaType(QMetaType::Int)));  // NULL count
    else if (level != 7) AddLevel(500 + level, level % 3 + 1);          // 507 missing
  }
  // If the load went by the last two digits alone, this row could turn level 1 from 2 into 5.
  AddLevel(201, 5);  // the second family does not count
  mduCodePara::LoadCodeDigits();
  for (int level = 1; level <= 15; ++level) {
    const int expected = level == 4 || level == 7 ? 0 : level % 3 + 1;
    EXPECT_EQ(gCodeDigits[static_cast<size_t>(level)], expected) << "level " << level;
  }
}

TEST_F(LevelCodesTest, EmptyTableGivesZeros) {
  // Counts from an earlier load must be cleared even when the table has no row to overwrite them.
  gCodeDigits.fill(3);
  mduCodePara::LoadCodeDigits();
  for (int level = 1; level <= 15; ++level) EXPECT_EQ(gCodeDigits[static_cast<size_t>(level)], 0);
}

TEST(LevelPieces, CutByDigitCounts) {
  // The index is the level number, so entry 0 plays no part; levels not set here stay at 0 digits.
  mduCodePara::Digits twoThreeTwo{};
  twoThreeTwo[1] = 2;
  twoThreeTwo[2] = 3;
  twoThreeTwo[3] = 2;
  mduCodePara::Digits fifteen{};
  // Nine levels of one digit and six of two take 21 characters, so level 10 starts after the
  // ninth.
  for (int level = 1; level <= 15; ++level) fifteen[static_cast<size_t>(level)] = static_cast<qint16>(level <= 9 ? 1 : 2);
  // With 2, 0 and 2 digits, "12345" gives "12", nothing and "34"; the 5 is left over.
  mduCodePara::Digits gap = twoThreeTwo;  // level 2 undefined
  gap[2] = 0;

  struct Case {
    const char* what;
    const mduCodePara::Digits* digits;
    QString code;
    QStringList pieces;  // levels 1.. ; the rest must be empty
  };
  const Case cases[] = {
      {"seven digits", &twoThreeTwo, QStringLiteral("1234567"), {"12", "345", "67"}},
      {"five digits leave level 3 empty", &twoThreeTwo, QStringLiteral("12345"), {"12", "345", ""}},
      {"cut short at the end", &twoThreeTwo, QStringLiteral("123456"), {"12", "345", "6"}},
      {"characters after the last level are ignored", &twoThreeTwo, QStringLiteral("123456789"), {"12", "345", "67"}},
      {"an empty code", &twoThreeTwo, QString(), {}},
      {"a level of 0 digits takes nothing", &gap, QStringLiteral("12345"), {"12", "", "34"}},
      {"levels 10 to 15",
       &fifteen,
       QStringLiteral("123456789AABBCCDDEEFF"),
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "AA", "BB", "CC", "DD", "EE", "FF"}},
      {"level 13 cut short", &fifteen, QStringLiteral("123456789AABBCCD"), {"1", "2", "3", "4", "5", "6", "7", "8", "9", "AA", "BB", "CC", "D"}},
  };
  for (const Case& c : cases) {
    // Levels count from 1 and the list from 0. value() gives an empty string past the end of the
    // list, which is why the cases may leave out trailing empty pieces.
    for (int level = 1; level <= 15; ++level)
      EXPECT_EQ(mduCodePara::LevelPiece(c.code, level, *c.digits), c.pieces.value(level - 1))
          << c.what << ", level " << level;
    // A level past the fifteenth must give an empty piece, even where characters are left over.
    EXPECT_TRUE(mduCodePara::LevelPiece(c.code, 16, *c.digits).isEmpty());
  }
}

// Numbers are brought to the width with zeros on the left: "7" on 3 becomes "007", and "0012"
// loses a zero to become "012". Significant digits are never cut, so "1234" on 3 stays whole.
// Letters, a leading blank or a width of 0 mean no padding, though the blank is dropped. The
// twenty-digit code exceeds a signed 64-bit integer and must still come back unchanged.
TEST(LevelPieces, PaddingOfComposedCodes) {
  struct Case {
    QString code;
    int digits;
    QString part;
  };
  const Case cases[] = {
      {"7", 3, "007"},   {"0012", 3, "012"}, {"1234", 3, "1234"}, {"A1", 3, "A1"},  {"0", 3, "000"},
      {"7", 0, "7"},     {"007", 0, "007"},  {" 7", 3, "7"},      {"12345678901234567890", 2, "12345678901234567890"},
      {"000", 2, "00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mduCodePara::PadLevelCode(c.code, c.digits), c.part) << c.code.toStdString() << " on " << c.digits;
}

TEST_F(LevelCodesTest, CaptionsOfTheDefinedLevels) {
  QWidget window;
  window.setObjectName(QStringLiteral("frmGood"));
  for (int level = 1; level <= 15; ++level) {
    const QString n = QString::number(level);
    (new QLabel(&window))->setObjectName(QStringLiteral("lbl") + n);
    (new QLineEdit(&window))->setObjectName(QStringLiteral("txt") + n);
    (new QPushButton(&window))->setObjectName(QStringLiteral("cmd") + n);
    // Everything starts hidden, so whatever shows later was shown by the call under test.
    for (auto* child : window.findChildren<QWidget*>()) child->setVisible(false);
  }
  // The blanks around this name must not reach the caption.
  AddLevel(501, 2, QStringLiteral("  گروه اصلي "));
  AddLevel(502, 2, QStringLiteral("زير گروه"));
  AddLevel(512, 2, QStringLiteral("رنگ"));
  // 500 and 516 lie just outside the fifteen levels, and 203 would caption level 3 if its family
  // were not checked.
  AddLevel(500, 2, QStringLiteral("صفر"));
  AddLevel(516, 2, QStringLiteral("شانزده"));
  AddLevel(203, 2, QStringLiteral("خانواده دوم"));

  mduCodePara::SetCodeLevelCaptions(QStringLiteral("frmSale"), &window);
  EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("lbl1"))->isHidden()) << "another window's name changes nothing";

  // The form name matches the window's object name without regard to case.
  mduCodePara::SetCodeLevelCaptions(QStringLiteral("FRMGOOD"), &window);
  for (int level = 1; level <= 15; ++level) {
    const QString n = QString::number(level);
    const bool shown = level == 1 || level == 2 || level == 12;
    // isHidden() reads the widget's own state; isVisible() would be false throughout because the
    // window itself is never shown.
    EXPECT_EQ(!window.findChild<QLabel*>(QStringLiteral("lbl") + n)->isHidden(), shown) << level;
    EXPECT_EQ(!window.findChild<QLineEdit*>(QStringLiteral("txt") + n)->isHidden(), shown) << level;
    EXPECT_EQ(!window.findChild<QPushButton*>(QStringLiteral("cmd") + n)->isHidden(), shown) << level;
  }
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lbl1"))->text(), QStringLiteral("Level:1  گروه اصلي"));
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lbl12"))->text(), QStringLiteral("Level:12  رنگ"));
  EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("lbl3"))->text().isEmpty());
}

}  // namespace
