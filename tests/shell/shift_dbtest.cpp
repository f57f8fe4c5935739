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

  // tblShift holds the rows (VALUES of Code, Name, LastActiveShift; empty: none) and the
  // shift fields values no dialog sets.
  static void Start(const char* rows, bool changed) {
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("DELETE FROM tblShift"));
    if (*rows)
      gConnection->Execute(QStringLiteral("INSERT INTO tblShift (Code, Name, LastActiveShift) VALUES ") +
                           QString::fromLatin1(rows));
    CloseConnection();
    gShiftCode = -1;
    gShiftName = QStringLiteral("unset");
    gShiftChanged = changed;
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
    Start(c.rows, true);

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

// The mark cannot be moved: the failure is shown, the dialog stays and nothing is taken
// as the shift; once the mark can move, the same choice goes through.
TEST_F(ShiftTest, AMarkThatDidNotMoveIsNotTakenAsTheShift) {
  enum class Failure { Connection, Statement };
  const struct {
    const char* what;
    Failure failure;
    QString prompt;  // the start of the box shown
  } cases[] = {
      {"no connection", Failure::Connection, QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي")},
      {"the statement fails", Failure::Statement, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start("(1, 'Morning', 1), (2, 'Evening', 0)", false);
    boxes->Clear();

    frmShift dialog;
    dialog.Form_Load();
    dialog.show();
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cmbShift"));
    list->setCurrentIndex(list->findText(QStringLiteral("Evening")));
    const QString connection = gConnectionString;
    if (c.failure == Failure::Connection) {
      gConnectionString = QStringLiteral("Provider=QNONE;Data Source=x;Initial Catalog=y;");
    } else {
      ASSERT_TRUE(OpenConnection());
      gConnection->Execute(QStringLiteral("ALTER TABLE tblShift RENAME TO tblShiftAway"));
      CloseConnection();
    }
    auto* save = dialog.findChild<QPushButton*>(QStringLiteral("cmdSave"));
    QTest::mouseClick(save, Qt::LeftButton);
    gConnectionString = connection;
    if (c.failure == Failure::Statement) {
      ASSERT_TRUE(OpenConnection());
      gConnection->Execute(QStringLiteral("ALTER TABLE tblShiftAway RENAME TO tblShift"));
      CloseConnection();
    }
    ASSERT_EQ(boxes->Count(), 1);
    if (!c.prompt.isEmpty()) {
      EXPECT_EQ(boxes->Prompts().value(0), c.prompt);
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(gShiftCode, -1);
    EXPECT_EQ(gShiftName, QStringLiteral("unset"));
    EXPECT_FALSE(gShiftChanged);
    ASSERT_TRUE(OpenConnection());
    EXPECT_EQ(Marked(), QStringLiteral("1"));
    CloseConnection();

    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(gShiftCode, 2);
    EXPECT_EQ(gShiftName, QStringLiteral("Evening"));
    EXPECT_TRUE(gShiftChanged);
    ASSERT_TRUE(OpenConnection());
    EXPECT_EQ(Marked(), QStringLiteral("2"));
    CloseConnection();
  }
}

// The shift chosen was deleted at another station while the dialog was open: the switch
// is refused in the shell's words, the mark stays where it was and the dialog stays.
TEST_F(ShiftTest, AShiftDeletedMeanwhileIsNotTaken) {
  const struct {
    const char* what;
    const char* rows;
    const char* chosen;
    QString marked;  // after the refusal
  } cases[] = {
      {"another shift marked", "(1, 'Morning', 1), (2, 'Evening', 0)", "Evening", QStringLiteral("1")},
      {"no shift marked", "(1, 'Morning', 0), (2, 'Evening', 0)", "Evening", QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.rows, false);
    frmShift dialog;
    dialog.Form_Load();
    dialog.show();
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cmbShift"));
    list->setCurrentIndex(list->findText(QString::fromLatin1(c.chosen)));
    AtAnotherStation(QStringLiteral("DELETE FROM tblShift WHERE Name = ?"), {QString::fromLatin1(c.chosen)});
    boxes->Clear();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("شيفت مورد نظر وجود ندارد")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(gShiftCode, -1);
    EXPECT_FALSE(gShiftChanged);
    ASSERT_TRUE(OpenConnection());
    EXPECT_EQ(Marked(), c.marked);
    CloseConnection();
  }
  EXPECT_EQ(folder->ErrorLog(), QString());
}

}  // namespace

// The current shift is a 16-bit member: a shift whose code it cannot hold is refused
// before the mark moves, whether switched to, kept or left by cancel, and the dialog
// stays for another choice; the codes at the ends of its range are taken.
TEST_F(ShiftTest, ACodeTheCurrentShiftCannotHoldIsRefused) {
  const QString refused =
      QStringLiteral("کد شيفت بايد عددي بين -32768 تا 32767 باشد") + u'\n' + QStringLiteral("تعريف شيفت کاري را اصلاح نمائيد");
  enum class Action { Save, Cancel };
  struct Case {
    const char* what;
    const char* rows;    // VALUES of tblShift (Code, Name, LastActiveShift)
    const char* choose;  // the list's text to pick
    Action action;
    bool taken;          // false: refused, nothing set, the mark where it was
    int code;            // taken: gShiftCode
    const char* marked;  // codes marked afterwards
  };
  const QList<Case> cases = {
      {"switching to 40000 (was taken as -25536)", "(1, 'Morning', 1), (40000, 'Night', 0)", "Night", Action::Save, false,
       0, "1"},
      {"switching to -40000 (was taken as 25536)", "(1, 'Morning', 1), (-40000, 'Night', 0)", "Night", Action::Save, false,
       0, "1"},
      {"switching to the largest 32-bit code (was taken as -1)", "(1, 'Morning', 1), (2147483647, 'Night', 0)", "Night",
       Action::Save, false, 0, "1"},
      {"keeping a marked 40000 (was taken as -25536)", "(1, 'Morning', 0), (40000, 'Night', 1)", "Night", Action::Save,
       false, 0, "40000"},
      {"cancel with 40000 marked (was taken as -25536)", "(1, 'Morning', 0), (40000, 'Night', 1)", "Morning",
       Action::Cancel, false, 0, "40000"},
      {"away from a marked 40000 to a code it holds", "(1, 'Morning', 0), (40000, 'Night', 1)", "Morning", Action::Save,
       true, 1, "1"},
      {"switching to 32767", "(1, 'Morning', 1), (32767, 'Night', 0)", "Night", Action::Save, true, 32767, "32767"},
      {"switching to -32768", "(1, 'Morning', 1), (-32768, 'Night', 0)", "Night", Action::Save, true, -32768, "-32768"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.rows, false);
    boxes->Clear();

    frmShift dialog;
    dialog.Form_Load();
    dialog.show();
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cmbShift"));
    list->setCurrentIndex(list->findText(QString::fromLatin1(c.choose)));
    QTest::mouseClick(dialog.findChild<QPushButton*>(c.action == Action::Save ? QStringLiteral("cmdSave")
                                                                               : QStringLiteral("cmdCancel")),
                      Qt::LeftButton);
    if (c.taken) {
      EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();
      EXPECT_FALSE(dialog.isVisible());
      EXPECT_EQ(gShiftCode, c.code);
      EXPECT_EQ(gShiftName, list->currentText());
    } else {
      EXPECT_EQ(boxes->Prompts(), QStringList{refused});
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(gShiftCode, -1);
      EXPECT_EQ(gShiftName, QStringLiteral("unset"));
      EXPECT_FALSE(gShiftChanged);
    }
    ASSERT_TRUE(OpenConnection());
    EXPECT_EQ(Marked(), QString::fromLatin1(c.marked));
    CloseConnection();
  }
}
