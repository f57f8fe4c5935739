// The values of a level as a user keeps them: the value list opened from a level
// item of the main menu, the value dialog with its checks and parent links, deleting,
// the level items held while the dialog is open, and the goods form's picker that
// offers the children of the value chosen above.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "CodesFixture.h"
#include "codes/CodeLevels.h"
#include "codes/frmNewPara.h"
#include "codes/frmParameters.h"

namespace {

using namespace codestest;

// Works on three levels with code widths 2, 3 and 3. Its helpers reach the list and the dialog
// through the window registry and read the saved links straight from the database.
class ValuesTest : public CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    AddLevel(501, QStringLiteral("گروه"), 2);
    AddLevel(502, QStringLiteral("زير گروه"), 3);
    AddLevel(503, QStringLiteral("برند"), 3);
    AddValue(1, 501, QStringLiteral("01"), QStringLiteral("لباس"));
    AddValue(2, 501, QStringLiteral("02"), QStringLiteral("خوراک"));
    AddValue(3, 501, QStringLiteral("03"), QStringLiteral("آرايشي"));
    AddValue(11, 502, QStringLiteral("111"), QStringLiteral("پيراهن"));
    AddLink(11, 1);
    // Code 012 is used on level 3 and free on level 2, which lets a test show that a code need
    // only be unique within its level.
    AddValue(31, 503, QStringLiteral("012"), QStringLiteral("نخ"));
    // Moves the counter past the ids written by hand here, so new values cannot collide with them.
    // The update does nothing on an empty table; the insert after it covers that case.
    Exec(QStringLiteral("UPDATE TypesCounter SET LastCounter = 100"));
    Exec(QStringLiteral("INSERT INTO TypesCounter (LastCounter) SELECT 100 WHERE NOT EXISTS (SELECT 1 FROM TypesCounter)"));
  }

  // The value list of the level, as its menu item opens it.
  frmParameters* OpenValues(frmMain* mainWindow, int level) {
    mainWindow->MenuItem(QStringLiteral("mnuPropertiesCode(%1)").arg(level))->trigger();
    // The registry keeps one list window for all levels, so a pointer from an earlier call still
    // serves after another level is opened.
    auto* list = qobject_cast<frmParameters*>(WindowRegistry::Existing(QStringLiteral("frmParameters")));
    // This only records a failure and goes on, so callers check the returned pointer themselves.
    EXPECT_TRUE(list && list->isVisible());
    return list;
  }
  static frmNewPara* Dialog() {
    // Looks up the dialog without creating it, so this is called after New or Edit has been
    // clicked.
    return qobject_cast<frmNewPara*>(WindowRegistry::Existing(QStringLiteral("frmNewPara")));
  }
  static void Fill(frmNewPara* dialog, const QString& code, const QString& name) {
    dialog->txtCode->setText(code);
    dialog->txtName->setText(name);
  }
  static void Tick(frmNewPara* dialog, const QString& text, bool ticked) {
    // Rows read "[code],[name]", and the whole text must match, so callers pass it in that form.
    const QList<QListWidgetItem*> items = dialog->lstBeforeLevel->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    items[0]->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  static QStringList Ticked(frmNewPara* dialog) {
    // Collected from top to bottom, so the result follows the order of the list and not the order
    // of ticking.
    QStringList ticked;
    for (int i = 0; i < dialog->lstBeforeLevel->count(); ++i)
      if (dialog->lstBeforeLevel->item(i)->checkState() == Qt::Checked) ticked << dialog->lstBeforeLevel->item(i)->text();
    return ticked;
  }
  QList<qint64> Links(qint64 counter) {
    // Opens a connection for this one read and closes it again; the links are already in a local
    // list by then.
    EXPECT_TRUE(OpenConnection());
    const QList<qint64> links = codes::ParentsOf(*gConnection, counter);
    CloseConnection();
    return links;
  }
  void SelectRowOfCode(frmParameters* list, const QString& code) {
    const int row = list->Grid1->FindRow(code, 2);
    ASSERT_GE(row, 1) << code.toStdString();
    // Edit and Delete work on the current row, so this has to come before either button is
    // clicked.
    list->Grid1->SetRowCol(row, 3);
  }
};

TEST_F(ValuesTest, TheDialogRefusesBadValuesAndSavesGoodOnes) {
  struct Case {
    const char* what;
    const char* code;
    const char* name;
    QString message;  // empty: saved
  };
  // The refused cases each call for a different message. An empty code is also too short, yet gets
  // the message for a missing code, so that check comes first. A name made of spaces counts as
  // empty.
  const Case cases[] = {
      {"empty code", "", "x", QStringLiteral("كد كالا را وارد نمائيد")},
      {"too short for three digits", "12", "x", QStringLiteral(" كد بايد 3رقم يا حرف باشد.")},
      {"empty name", "012", "  ", QStringLiteral("نام را وارد نمائيد")},
      {"the code of another value of the level", "111", "x", QStringLiteral("! كد وارد شده تكراري است  ")},
      {"the code of a value of another level", "012", "آستين", {}},
      {"letters count like digits; quotes are text", "A'2", "it's", {}},
  };
  frmMain* mainWindow = SignIn();
  ASSERT_NE(mainWindow, nullptr);
  frmParameters* list = OpenValues(mainWindow, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->windowTitle(), QStringLiteral("زير گروه Level:2"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Prompts pile up across cases, so they are dropped before each one.
    boxes->Clear();
    // Counted anew in every round, because the two saved cases change the number of values.
    const qint64 before = Number(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 502"));
    QTest::mouseClick(list->cmdNew, Qt::LeftButton);
    frmNewPara* dialog = Dialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_FALSE(dialog->isModal()) << "beside the list, the list stays usable";
    // The limit is the digit count of level 2. It stops codes that are too long while typing,
    // which leaves only short ones to be refused at the save.
    EXPECT_EQ(dialog->txtCode->maxLength(), 3);
    Fill(dialog, QString::fromUtf8(c.code), QString::fromUtf8(c.name));
    QTest::mouseClick(dialog->cmdSave, Qt::LeftButton);
    if (c.message.isEmpty()) {
      EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
      EXPECT_FALSE(dialog->isVisible());
      // Code and name are bound as parameters, so the quotes in the last case are compared as they
      // were typed.
      EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 502 AND Code = ? AND Name = ?"),
                       {QString::fromUtf8(c.code), QString::fromUtf8(c.name)}),
                1);
      EXPECT_GE(list->Grid1->FindRow(QString::fromUtf8(c.code), 2), 1) << "the list shows the new value";
    } else {
      EXPECT_EQ(boxes->Prompts(), QStringList({c.message}));
      EXPECT_EQ(boxes->Boxes().value(0).Icon(), MessageBox::vbCritical);
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 502")), before);
      // A refused dialog stays open, so it is closed here before the next round clicks New.
      QTest::mouseClick(dialog->cmdExit, Qt::LeftButton);
    }
  }
  // New values take counters the counter procedure hands out.
  EXPECT_GT(Number(QStringLiteral("SELECT MIN(Counter) FROM Types WHERE TypeNo = 502 AND Counter <> 11")), 100);
}

TEST_F(ValuesTest, ParentLinksAreSavedAndReplacedAsAWhole) {
  frmMain* mainWindow = SignIn();
  frmParameters* list = OpenValues(mainWindow, 2);
  ASSERT_NE(list, nullptr);
  QTest::mouseClick(list->cmdNew, Qt::LeftButton);
  frmNewPara* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->lstBeforeLevel->isVisible());
  EXPECT_EQ(dialog->lblListCaption->text(), QStringLiteral("گروه  Level:1"));
  // The values of the level above, by name.
  ASSERT_EQ(dialog->lstBeforeLevel->count(), 3);
  // The names were seeded so that their order is the reverse of the code order: 03, 02, 01. A list
  // sorted by code or counter would fail here.
  EXPECT_EQ(dialog->lstBeforeLevel->item(0)->text(), QStringLiteral("[03],[آرايشي]"));
  EXPECT_EQ(dialog->lstBeforeLevel->item(1)->text(), QStringLiteral("[02],[خوراک]"));
  EXPECT_EQ(dialog->lstBeforeLevel->item(2)->text(), QStringLiteral("[01],[لباس]"));
  Fill(dialog, QStringLiteral("222"), QStringLiteral("شلوار"));
  Tick(dialog, QStringLiteral("[01],[لباس]"), true);
  Tick(dialog, QStringLiteral("[02],[خوراک]"), true);
  QTest::mouseClick(dialog->cmdSave, Qt::LeftButton);
  // The counter is not known beforehand, so it is looked up by the code, which no seeded value
  // uses. Finding none would give no positive number and stop the test on the next line.
  const qint64 counter = Number(QStringLiteral("SELECT Counter FROM Types WHERE Code = '222'"));
  ASSERT_GT(counter, 0);
  EXPECT_EQ(Links(counter), QList<qint64>({1, 2}));

  // Edited: the links shown ticked, then replaced by what is ticked at the save.
  SelectRowOfCode(list, QStringLiteral("222"));
  QTest::mouseClick(list->cmdEdit, Qt::LeftButton);
  ASSERT_TRUE(dialog->isVisible());
  // An edit shows one space before Level, where the dialog for a new value showed two.
  EXPECT_EQ(dialog->lblListCaption->text(), QStringLiteral("گروه Level:1"));
  EXPECT_EQ(dialog->txtCode->text(), QStringLiteral("222"));
  // The ticks follow the list order, so 02 comes before 01 although the links themselves read back
  // as 1 and 2.
  EXPECT_EQ(Ticked(dialog), QStringList({QStringLiteral("[02],[خوراک]"), QStringLiteral("[01],[لباس]")}));
  Tick(dialog, QStringLiteral("[01],[لباس]"), false);
  dialog->txtNote->setPlainText(QStringLiteral("شلوار مردانه"));
  QTest::mouseClick(dialog->cmdSave, Qt::LeftButton);
  // Only the parent still ticked is left. A save that merely added links would give 1 and 2 again.
  EXPECT_EQ(Links(counter), QList<qint64>({2}));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Note FROM Types WHERE Counter = ?"), {counter}).toString(),
            QStringLiteral("شلوار مردانه"));
  EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Types WHERE Code = '222'")), 1) << "an edit, not a new value";

  // Select all and start again.
  QTest::mouseClick(list->cmdNew, Qt::LeftButton);
  QTest::mouseClick(dialog->cmdSelectAll, Qt::LeftButton);
  // All three values of level 1 are ticked, so the empty result after the next button cannot come
  // from a list that had no ticks.
  EXPECT_EQ(Ticked(dialog).size(), 3);
  QTest::mouseClick(dialog->btnDeSelect, Qt::LeftButton);
  EXPECT_TRUE(Ticked(dialog).isEmpty());
  QTest::mouseClick(dialog->cmdExit, Qt::LeftButton);

  // A first level has no parents to choose.
  OpenValues(mainWindow, 1);
  // The pointers from level 2 are used again, since the same list and dialog windows now serve
  // level 1.
  QTest::mouseClick(list->cmdNew, Qt::LeftButton);
  EXPECT_FALSE(dialog->lstBeforeLevel->isVisible());
  EXPECT_FALSE(dialog->txtSearch->isVisible());
  QTest::mouseClick(dialog->cmdExit, Qt::LeftButton);
}

TEST_F(ValuesTest, AFailedSaveTakesBackEverything) {
  frmMain* mainWindow = SignIn();
  frmParameters* list = OpenValues(mainWindow, 2);
  ASSERT_NE(list, nullptr);
  SelectRowOfCode(list, QStringLiteral("111"));
  QTest::mouseClick(list->cmdEdit, Qt::LeftButton);
  frmNewPara* dialog = Dialog();
  ASSERT_TRUE(dialog && dialog->isVisible());
  dialog->txtName->setText(QStringLiteral("پيراهن مردانه"));
  // The links can no longer be written after the value's row is.
  Exec(QStringLiteral("ALTER TABLE TypesLink RENAME TO TypesLinkAway"));
  QTest::mouseClick(dialog->cmdSave, Qt::LeftButton);
  // The table gets its name back before the checks, because Links reads from it.
  Exec(QStringLiteral("ALTER TABLE TypesLinkAway RENAME TO TypesLink"));
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Boxes()[0].Icon(), MessageBox::vbCritical);
  EXPECT_TRUE(dialog->isVisible()) << "the typed texts stay";
  EXPECT_EQ(dialog->txtName->text(), QStringLiteral("پيراهن مردانه"));
  // The old name shows that the row update made before the failure was undone as well.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Types WHERE Counter = 11")).toString(), QStringLiteral("پيراهن"));
  EXPECT_EQ(Links(11), QList<qint64>({1}));
  QTest::mouseClick(dialog->cmdExit, Qt::LeftButton);
}

// The value edited was deleted at another station meanwhile: the save says so and
// writes nothing, neither the value nor links to it; the dialog keeps what was typed.
TEST_F(ValuesTest, AValueDeletedMeanwhileIsNotSavedAndSaysSo) {
  const QString gone = QStringLiteral("! قادر به ثبت نميباشيد") + QLatin1Char('\n') + QStringLiteral(".رديف مورد نظر حذف شده است ");
  const struct {
    const char* what;
    bool linked;  // a parent ticked
  } cases[] = {
      {"with a parent ticked", true},
      {"with no parent ticked", false},
  };
  frmMain* mainWindow = SignIn();
  frmParameters* list = OpenValues(mainWindow, 2);
  ASSERT_NE(list, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes->Clear();
    // Added again in every round, since the round before deleted it. It has no links, so a tick is
    // the only thing that could create one.
    AddValue(12, 502, QStringLiteral("222"), QStringLiteral("شلوار"));
    // The value was written directly to the database, so the list is refilled through its search
    // handler; otherwise there would be no row to select.
    list->txtSearch_Change();
    SelectRowOfCode(list, QStringLiteral("222"));
    QTest::mouseClick(list->cmdEdit, Qt::LeftButton);
    frmNewPara* dialog = Dialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->txtName->setText(QStringLiteral("شلوار مردانه"));
    Tick(dialog, QStringLiteral("[01],[لباس]"), c.linked);
    // Deleted while the dialog still holds counter 12, so the save has no row left to update.
    Exec(QStringLiteral("DELETE FROM Types WHERE Counter = 12"));  // at another station
    QTest::mouseClick(dialog->cmdSave, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), QStringList{gone});
    EXPECT_EQ(boxes->Boxes().value(0).Icon(), MessageBox::vbCritical);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->txtName->text(), QStringLiteral("شلوار مردانه"));
    // The code is checked as well as the counter: a save that inserted the value anew under
    // another counter would be found too.
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Types WHERE Counter = 12 OR Code = '222'")), 0);
    // With the parent ticked, a link written without its value would show up here.
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TypesLink WHERE Counter = 12")), 0);
    QTest::mouseClick(dialog->cmdExit, Qt::LeftButton);
  }
}

TEST_F(ValuesTest, AValueInUseOrAParentIsNotDeleted) {
  const QString cannot = QStringLiteral("! قادر به حذف نميباشيد\n");
  const QString usedByGood = cannot + QStringLiteral(".رديف مورد نظر با كالايي مرتبط است ");
  const QString isParent = cannot + QStringLiteral(".رديف مورد نظر با مقادير سطح بعدي مرتبط است ");
  // Levels with one and with two digits are covered, as the column name is built from the level
  // number. Level 9 gets the values 909 (used) and 959 (free), level 10 gets 910 and 960, and
  // level 15 gets 915 and 965.
  for (int level : {9, 10, 15}) {
    AddLevel(500 + level, QStringLiteral("L%1").arg(level), 2);
    AddValue(900 + level, 500 + level, QStringLiteral("01"), QStringLiteral("used"));
    AddValue(950 + level, 500 + level, QStringLiteral("02"), QStringLiteral("free"));
    AddGood(QStringLiteral("62%1").arg(level), QStringLiteral("good"));
    // The placeholder in the column name is filled with the level, giving LevelID9, LevelID10 and
    // LevelID15, while the ids and barcodes are bound.
    Exec(QStringLiteral("UPDATE Goods SET LevelID%1 = ? WHERE EAN_Code = ?").arg(level),
         {900 + level, QStringLiteral("62%1").arg(level)});
  }
  // Level 10's free value is held by a good in another level's column only.
  Exec(QStringLiteral("UPDATE Goods SET LevelID9 = 960 WHERE EAN_Code = '6215'"));
  struct Case {
    const char* what;
    int level;
    const char* code;
    QString refusal;  // empty: deleted
  };
  // The order matters: value 01 is a parent only through its link from 111, and the deletion of
  // 111 further down removes that link.
  const Case cases[] = {
      {"used by a good on level 9", 9, "01", usedByGood},
      {"used by a good on level 10", 10, "01", usedByGood},
      {"used by a good on level 15", 15, "01", usedByGood},
      {"another level's column holds its counter", 10, "02", {}},
      {"the parent of a value below", 1, "01", isParent},
      {"a value that only has parents", 2, "111", {}},
      {"a value nothing refers to", 1, "03", {}},
  };
  frmMain* mainWindow = SignIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmParameters* list = OpenValues(mainWindow, c.level);
    ASSERT_NE(list, nullptr);
    SelectRowOfCode(list, QString::fromLatin1(c.code));
    // Column 1 holds the counter. It is read before the deletion, because the row is gone
    // afterwards.
    const qint64 counter = static_cast<qint64>(list->Grid1->TextMatrix(list->Grid1->Row(), 1).toDouble());
    boxes->Clear();
    QTest::mouseClick(list->cmdDel, Qt::LeftButton);
    const qint64 left = Number(QStringLiteral("SELECT COUNT(*) FROM Types WHERE Counter = ?"), {counter});
    if (c.refusal.isEmpty()) {
      // The question is the only prompt when a value can be deleted. For a refused one the refusal
      // is the only prompt, so the check for use comes before the question.
      EXPECT_EQ(boxes->Prompts(), QStringList({QStringLiteral("آيا براي حذف اطمينان داريد؟")}));
      EXPECT_EQ(left, 0);
      // The links to its parents go with the value; 111 is the case that had one.
      EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TypesLink WHERE Counter = ?"), {counter}), 0);
      EXPECT_EQ(list->Grid1->FindRow(QString::fromLatin1(c.code), 2), -1);
    } else {
      EXPECT_EQ(boxes->Prompts(), QStringList({c.refusal}));
      EXPECT_EQ(boxes->Boxes().value(0).title, QStringLiteral("اخطار!"));
      EXPECT_EQ(left, 1);
    }
  }
}

TEST_F(ValuesTest, TheLevelItemsAreHeldWhileTheDialogIsOpenAndGivenBackAsTheyWere) {
  frmMain* mainWindow = SignIn();
  ASSERT_NE(mainWindow, nullptr);
  const auto enabled = [&](int level) {
    return mainWindow->MenuItem(QStringLiteral("mnuPropertiesCode(%1)").arg(level))->isEnabled();
  };
  // This user may not keep the values of level 3.
  mainWindow->SetItemEnabled(QStringLiteral("mnuPropertiesCode(3)"), false);
  frmParameters* list = OpenValues(mainWindow, 2);
  ASSERT_NE(list, nullptr);
  // Both ways out of the dialog must give the items back, whether the value is saved or dropped.
  for (const char* button : {"cmdExit", "cmdSave"}) {
    SCOPED_TRACE(button);
    QTest::mouseClick(list->cmdNew, Qt::LeftButton);
    frmNewPara* dialog = Dialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    // All fifteen items are checked, including those whose levels are not defined in this test.
    for (int level = 1; level <= 15; ++level) EXPECT_FALSE(enabled(level)) << level;
    // The same code is typed in both rounds. That only works because leaving by Exit writes
    // nothing, and the count of 1 at the end confirms it.
    Fill(dialog, QStringLiteral("333"), QStringLiteral("کت"));
    QTest::mouseClick(Child<QPushButton>(dialog, button), Qt::LeftButton);
    ASSERT_FALSE(dialog->isVisible());
    EXPECT_TRUE(enabled(1));
    EXPECT_TRUE(enabled(2));
    EXPECT_FALSE(enabled(3)) << "a right the user does not hold stays withheld";
  }
  EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Types WHERE Code = '333'")), 1);
}

TEST_F(ValuesTest, TheGoodsFormPickerOffersTheChildrenOfTheValueChosenAbove) {
  // With these, value 1 has the children 11, 12 and 13 and value 2 has 21 and 13. Value 13 sits
  // under both parents, so it must be offered under either.
  AddValue(12, 502, QStringLiteral("112"), QStringLiteral("شلوار"));
  AddLink(12, 1);
  AddValue(21, 502, QStringLiteral("121"), QStringLiteral("لبنيات"));
  AddLink(21, 2);
  AddValue(13, 502, QStringLiteral("113"), QStringLiteral("جوراب"));
  AddLink(13, 1);
  AddLink(13, 2);
  frmMain* mainWindow = SignIn();
  mainWindow->MenuItem(QStringLiteral("mnuGood"))->trigger();
  QWidget* good = WindowRegistry::Existing(QStringLiteral("frmGood"));
  ASSERT_TRUE(good && good->isVisible());
  auto* cmd1 = Child<QPushButton>(good, "cmd1");
  auto* cmd2 = Child<QPushButton>(good, "cmd2");
  ASSERT_TRUE(cmd1 && cmd2);
  ASSERT_TRUE(cmd2->isVisible());
  EXPECT_EQ(Child<QLabel>(good, "lbl2")->text(), QStringLiteral("Level:2  زير گروه"));

  // Filled from inside each picker and overwritten by the second one, so the first result is
  // checked before the second button is clicked.
  QStringList offered;
  ASSERT_TRUE(WhenShown(
      QStringLiteral("frmParametersList"),
      [&](QWidget* picker) {
        offered = PickerCodes(picker);
        Pick(picker, QStringLiteral("01"));
      },
      [&] { QTest::mouseClick(cmd1, Qt::LeftButton); }));
  offered.sort();
  EXPECT_EQ(offered, QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
  EXPECT_EQ(Child<QLineEdit>(good, "txt1")->text(), QStringLiteral("لباس"));

  ASSERT_TRUE(WhenShown(
      QStringLiteral("frmParametersList"),
      [&](QWidget* picker) {
        offered = PickerCodes(picker);
        Pick(picker, QStringLiteral("113"));
      },
      [&] { QTest::mouseClick(cmd2, Qt::LeftButton); }));
  offered.sort();
  // 121 belongs only to value 2 and is left out; 113 is offered although it is linked to value 2
  // as well.
  EXPECT_EQ(offered, QStringList({QStringLiteral("111"), QStringLiteral("112"), QStringLiteral("113")}));
  EXPECT_EQ(Child<QLineEdit>(good, "txt2")->text(), QStringLiteral("جوراب"));
  // Level 1 gives 01 and level 2 gives 113. Both codes already fill their widths of 2 and 3, so
  // nothing is padded.
  EXPECT_EQ(Child<QLineEdit>(good, "txtComplexeCode")->text(), QStringLiteral("01113"));
}

}  // namespace
