// The shift choice: keeping, switching, cancelling and closing, and the mark in tblShift.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "shell/frmShift.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

class ShiftTest : public testsupport::DatabaseTest {
 protected:
  void TearDown() override {
    gShiftCode = 0;
    gShiftName.clear();
    gShiftChanged = false;
    DatabaseTest::TearDown();
  }

  static QString Marked() {
    return Rows(*gConnection, QStringLiteral("SELECT Code FROM tblShift WHERE LastActiveShift = 1 ORDER BY Code")).join(u',');
  }
};

TEST_F(ShiftTest, TheChoiceBecomesTheShiftAndMovesTheMark) {
  enum class Action { Save, Cancel, CloseBox };
  struct Case {
    const char* what;
    const char* rows;     // VALUES of tblShift (Code, Name, LastActiveShift); empty: none
    const char* choose;   // the list's text to pick; nullptr: leave the list as it is
    Action action;
    const char* label;    // lblLastActiveShift
    bool closed;
    int code;
    const char* name;
    bool changed;
    const char* marked;   // codes marked afterwards
  };
  const QList<Case> cases = {
      {"keeping the marked shift", "(1, 'Morning', 1), (2, 'Evening', 0)", "Morning", Action::Save, "Morning", true, 1,
       "Morning", false, "1"},
      {"switching moves the mark", "(1, 'Morning', 1), (2, 'Evening', 0)", "Evening", Action::Save, "Morning", true, 2,
       "Evening", true, "2"},
      {"no shift marked: any choice is a switch", "(1, 'Morning', 0), (2, 'Evening', 0)", "Morning", Action::Save, "",
       true, 1, "Morning", true, "1"},
      {"cancel keeps the marked shift", "(1, 'Morning', 0), (2, 'Evening', 1)", "Morning", Action::Cancel, "Evening",
       true, 2, "Evening", false, "2"},
      {"an empty table: save does nothing", "", nullptr, Action::Save, "", false, -1, "unset", true, ""},
      {"an empty table: cancel leaves with no shift", "", nullptr, Action::Cancel, "", true, 0, "", false, ""},
      {"the close box sets nothing", "(1, 'Morning', 1)", "Morning", Action::CloseBox, "Morning", true, -1, "unset",
       true, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("DELETE FROM tblShift"));
    if (*c.rows)
      gConnection->Execute(QStringLiteral("INSERT INTO tblShift (Code, Name, LastActiveShift) VALUES ") +
                           QString::fromLatin1(c.rows));
    CloseConnection();
    gShiftCode = -1;
    gShiftName = QStringLiteral("unset");
    gShiftChanged = true;

    frmShift dialog;
    dialog.Form_Load();
    dialog.show();
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblLastActiveShift"))->text(), QString::fromLatin1(c.label));
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cmbShift"));
    if (c.choose) list->setCurrentIndex(list->findText(QString::fromLatin1(c.choose)));
    if (c.action == Action::Save)
      QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
    else if (c.action == Action::Cancel)
      QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    else
      dialog.close();
    EXPECT_EQ(!dialog.isVisible(), c.closed);
    EXPECT_EQ(gShiftCode, c.code);
    EXPECT_EQ(gShiftName, QString::fromLatin1(c.name));
    EXPECT_EQ(gShiftChanged, c.changed);
    ASSERT_TRUE(OpenConnection());
    EXPECT_EQ(Marked(), QString::fromLatin1(c.marked));
    CloseConnection();
  }
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();
}

}  // namespace
