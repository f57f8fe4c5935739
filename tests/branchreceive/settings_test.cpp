// The branch settings window: what it shows for the saved keys and what cmdSave writes.

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "branchreceive/frmSettings.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

namespace {

// The two keys sit under different application names: the price choice under kBranchAppName, the
// branch code under kAppName. Both helpers read the stored settings afresh, so the tests compare
// what was written and not what the window shows.
QString Price() { return platform::GetSetting(platform::kBranchAppName, QStringLiteral("FC"), QStringLiteral("ShowPrice")); }
QString Code() { return platform::GetSetting(platform::kAppName, QStringLiteral("BranchCode"), QStringLiteral("Code")); }

TEST(BranchSettings, OpensWithTheSavedValuesAndSavesThem) {
  testsupport::ProgramFolder folder;
  testsupport::BoxRecorder boxes;
  {
    frmSettings window;
    window.show();  // nothing saved yet: with prices, empty box
    EXPECT_TRUE(window.rdoShowPrice[0]->isChecked());
    EXPECT_TRUE(window.txtBranchCode->text().isEmpty());
    // Saving with an empty box still writes the price choice, 1 for the first button, but no code.
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    EXPECT_EQ(Price(), QStringLiteral("1"));
    EXPECT_TRUE(Code().isEmpty());
    EXPECT_FALSE(window.isVisible());

    window.show();
    window.rdoShowPrice[1]->setChecked(true);
    // Typed key by key, so the box filters each one as it would for a user: 1, a, 2 leaves 12.
    QTest::keyClicks(window.txtBranchCode, QStringLiteral("1a2"));  // letters are dropped
    EXPECT_EQ(window.txtBranchCode->text(), QStringLiteral("12"));
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    EXPECT_EQ(Price(), QStringLiteral("2"));
    EXPECT_EQ(Code(), QStringLiteral("12"));

    window.show();
    EXPECT_TRUE(window.rdoShowPrice[1]->isChecked());
    EXPECT_EQ(window.txtBranchCode->text(), QStringLiteral("12"));
    // Empty, blanks and 0 keep the saved code; exit writes nothing.
    for (const char* typed : {"", "   ", "0"}) {
      window.txtBranchCode->setText(QString::fromLatin1(typed));
      QTest::mouseClick(window.cmdSave, Qt::LeftButton);
      EXPECT_EQ(Code(), QStringLiteral("12")) << typed;
      window.show();
    }
    // Both fields now differ from what is saved (1 against 2, 99 against 12), so a write by
    // cmdExit would show in either key.
    window.rdoShowPrice[0]->setChecked(true);
    window.txtBranchCode->setText(QStringLiteral("99"));
    QTest::mouseClick(window.cmdExit, Qt::LeftButton);
    EXPECT_EQ(Price(), QStringLiteral("2"));
    EXPECT_EQ(Code(), QStringLiteral("12"));
  }
  // The skipped codes above are passed over silently; no box appears for them.
  EXPECT_EQ(boxes.Count(), 0);
}

TEST(BranchSettings, CodesOutsideTheReadableRangeAreRefused) {
  testsupport::ProgramFolder folder;
  testsupport::BoxRecorder boxes;
  // Neither 1 nor 2, and stored before the window exists: it must fall back to the first button.
  platform::SaveSetting(platform::kBranchAppName, QStringLiteral("FC"), QStringLiteral("ShowPrice"), QStringLiteral("x"));
  frmSettings window;
  window.show();
  EXPECT_TRUE(window.rdoShowPrice[0]->isChecked());
  EXPECT_EQ(frmSettings::BranchCodeText(QStringLiteral("12.50")), QStringLiteral("12.5"));
  window.txtBranchCode->setText(QStringLiteral("40000"));
  QTest::mouseClick(window.cmdSave, Qt::LeftButton);
  EXPECT_EQ(boxes.Count(), 1);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(Code().isEmpty());
  // The first button is checked, so a save that wrote the price before checking the code would
  // have turned x into 1.
  EXPECT_EQ(Price(), QStringLiteral("x")) << "a refused save writes nothing";
  // The refusal left the window open, so the corrected code is saved without another show().
  window.txtBranchCode->setText(QStringLiteral("7.5"));
  QTest::mouseClick(window.cmdSave, Qt::LeftButton);
  EXPECT_EQ(Code(), QStringLiteral("7.5"));
  EXPECT_EQ(Price(), QStringLiteral("1"));
}

}  // namespace
