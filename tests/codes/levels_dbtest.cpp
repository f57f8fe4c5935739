// The levels of the grouping code as a user keeps them: the level list opened from
// the main menu, the level dialog, the numbers new levels take, deleting, and the
// main menu's level items that follow every change.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "CodesFixture.h"
#include "codes/frmCodeParameters.h"

namespace {

using namespace codestest;

// Both a new level and the tests that count boxes rely on this exact text, one box for each
// successful save.
const QString kSaved = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.");

// Drives the level list the way a user does, through the menu, the grid and the modal dialog, and
// then compares the table, the list and the main menu, which must agree after each change.
class LevelsTest : public CodesTest {
 protected:
  // Existing is asked after the menu item has run, so the pointer shows what the menu opened. It
  // is null if there is no such window or it has another class, and callers check it before use.
  frmCodeParameters* OpenList(frmMain* mainWindow) {
    mainWindow->MenuItem(QStringLiteral("mnuCodeStructure"))->trigger();
    return qobject_cast<frmCodeParameters*>(WindowRegistry::Existing(QStringLiteral("frmCodeParameters")));
  }

  // New in the list: the dialog filled and saved; the numbers it showed come back.
  QStringList AddThroughDialog(frmCodeParameters* list, const QString& name, const QString& digits) {
    QStringList shown;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The step runs
    // inside the click on cmdNew, while the dialog's modal loop is running, so the captured
    // references are still alive.
    EXPECT_TRUE(WhenShown(
        QStringLiteral("frmNewCodePara"),
        [&](QWidget* dialog) {
          // The numbers are read before anything is typed or saved: counter, type number and
          // level, in that order.
          shown << Child<QLineEdit>(dialog, "txtCounter")->text() << Child<QLineEdit>(dialog, "txtTypeNo")->text()
                << Child<QLineEdit>(dialog, "txtLevel")->text();
          TypeText(Child<QLineEdit>(dialog, "txtName"), name);
          TypeText(Child<QLineEdit>(dialog, "txtDigitQty"), digits);
          Click(dialog, "cmdSave");
        },
        [&] { QTest::mouseClick(list->cmdNew, Qt::LeftButton); }));
    return shown;
  }

  // The captions of the visible level items of the main menu, by level.
  static QMap<int, QString> MenuLevels(frmMain* mainWindow) {
    // The map sorts by level, so its keys can be compared with an ascending list. A missing item
    // is treated like a hidden one.
    QMap<int, QString> shown;
    for (int level = 1; level <= 15; ++level) {
      QAction* item = mainWindow->MenuItem(QStringLiteral("mnuPropertiesCode(%1)").arg(level));
      if (item && item->isVisible()) shown.insert(level, item->text());
    }
    return shown;
  }

  void SelectRowOfTypeNo(frmCodeParameters* list, int typeNo) {
    // Column 2 holds the type number. Row 0 is the heading, so a match must be in row 1 or below.
    const int row = list->Grid1->FindRow(QString::number(typeNo), 2);
    ASSERT_GE(row, 1) << typeNo;
    // The list's edit and delete buttons work on the current row, so this must come before
    // clicking them.
    list->Grid1->SetRowCol(row, 3);
  }
};

TEST_F(LevelsTest, ThreeLevelsDefinedShowInTheListAndTheMenu) {
  frmMain* mainWindow = SignIn();
  ASSERT_NE(mainWindow, nullptr);
  // With no levels defined, no level item may show.
  EXPECT_TRUE(MenuLevels(mainWindow).isEmpty());
  frmCodeParameters* list = OpenList(mainWindow);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());

  // In an empty table the first level gets counter 1, type number 501 and level 1.
  EXPECT_EQ(AddThroughDialog(list, QStringLiteral("گروه"), QStringLiteral("3")),
            QStringList({QStringLiteral("1"), QStringLiteral("501"), QStringLiteral("1")}));
  AddThroughDialog(list, QStringLiteral("زير گروه"), QStringLiteral("2"));
  AddThroughDialog(list, QStringLiteral("برند"), QStringLiteral("2"));
  EXPECT_EQ(boxes->Prompts(), QStringList({kSaved, kSaved, kSaved}));
  EXPECT_EQ(boxes->Boxes().value(0).Icon(), MessageBox::vbInformation);

  // The table is read directly, so the check does not depend on what the list displays. All rows
  // are copied into strings before the connection is closed.
  ASSERT_TRUE(OpenConnection());
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT TypeNo, Name, DigitQty, ParameterLevel FROM Code_Parameters ORDER BY TypeNo"));
  QStringList rows;
  for (; !rs->Eof(); rs->MoveNext())
    rows << QStringLiteral("%1 %2 %3 %4").arg(rs->Text(QStringLiteral("TypeNo")), rs->Text(QStringLiteral("Name")),
                                              rs->Text(QStringLiteral("DigitQty")), rs->Text(QStringLiteral("ParameterLevel")));
  CloseConnection();
  EXPECT_EQ(rows, QStringList({QStringLiteral("501 گروه 3 1"), QStringLiteral("502 زير گروه 2 2"),
                               QStringLiteral("503 برند 2 3")}));

  // The menu has followed the three saves without a new sign-in or an explicit refresh.
  const QMap<int, QString> menu = MenuLevels(mainWindow);
  EXPECT_EQ(menu.keys(), QList<int>({1, 2, 3}));
  EXPECT_EQ(menu.value(1), QStringLiteral("گروه Level:1"));
  EXPECT_EQ(menu.value(3), QStringLiteral("برند Level:3"));

  // The list shows the three levels with their headings.
  EXPECT_EQ(list->Grid1->Rows(), 4);
  EXPECT_EQ(list->Grid1->TextMatrix(0, 3), QStringLiteral("اسم مشخصه"));
  EXPECT_EQ(list->Grid1->FindRow(QStringLiteral("برند"), 3), 3);

  // A level item opens the value list of its level, captioned with the level.
  mainWindow->MenuItem(QStringLiteral("mnuPropertiesCode(2)"))->trigger();
  QWidget* values = WindowRegistry::Existing(QStringLiteral("frmParameters"));
  ASSERT_NE(values, nullptr);
  EXPECT_TRUE(values->isVisible());
  EXPECT_EQ(values->windowTitle(), QStringLiteral("زير گروه Level:2"));
  // The window learns its level through this property: item 2 stands for type number 502.
  EXPECT_EQ(values->property("TypeNo").toInt(), 502);
}

// A new level takes the number after the highest one left. With 503 deleted the highest is 502, so
// 503 is given again; with 502 deleted the highest is still 503, so the new level is 504 and the
// gap remains. With 515 in use no number is left.
TEST_F(LevelsTest, NewLevelsTakeTheNextNumbersAndASixteenthIsRefused) {
  struct Case {
    const char* what;
    QList<int> seeded;  // TypeNo of the levels there before
    int deleted;        // deleted through the list first; 0 none
    int typeNo;         // of the new level; 0: refused
    int level;
    QList<int> menu;    // the menu's level items afterwards
  };
  QList<int> all;
  for (int n = 501; n <= 515; ++n) all << n;
  QList<int> allItems;
  for (int n = 1; n <= 15; ++n) allItems << n;
  const Case cases[] = {
      {"the last level deleted: its numbers again", {501, 502, 503}, 503, 503, 3, {1, 2, 3}},
      {"a middle level deleted: a gap stays", {501, 502, 503}, 502, 504, 4, {1, 3, 4}},
      {"fifteen levels: no sixteenth", all, 0, 0, 0, allItems},
  };
  frmMain* mainWindow = SignIn();
  ASSERT_NE(mainWindow, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one signed-in main window, so each one starts by emptying the table.
    Exec(QStringLiteral("DELETE FROM Code_Parameters"));
    for (int typeNo : c.seeded) AddLevel(typeNo, QStringLiteral("L%1").arg(typeNo), 2);
    // The levels were seeded by SQL, past the windows that update the menu, so the level items are
    // refreshed here.
    mainWindow->SetMainLevelCaptions(5);
    frmCodeParameters* list = OpenList(mainWindow);
    ASSERT_NE(list, nullptr);
    boxes->Clear();
    if (c.deleted) {
      SelectRowOfTypeNo(list, c.deleted);
      QTest::mouseClick(list->cmdDel, Qt::LeftButton);
      // No answer is queued, and the box then counts as confirmed, so the deletion goes ahead.
      ASSERT_EQ(boxes->Prompts(), QStringList({QStringLiteral("آيا براي حذف اطمينان داريد؟")}));
      // Cleared so that the prompts compared below come from the save alone.
      boxes->Clear();
    }
    // The helper expects the dialog to show in the refused case too; the refusal is seen in the
    // boxes, not in a missing dialog.
    AddThroughDialog(list, QStringLiteral("تازه"), QStringLiteral("1"));
    if (c.typeNo == 0) {
      EXPECT_EQ(boxes->Prompts(), QStringList({QStringLiteral("! بيش از 15 سطح قابل تعريف نميباشد")}));
      // The refusal must leave the fifteen seeded levels as they were and store nothing under the
      // new name.
      EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Code_Parameters")), c.seeded.size());
      EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Code_Parameters WHERE Name = ?"), {QStringLiteral("تازه")}), 0);
    } else {
      EXPECT_EQ(boxes->Prompts(), QStringList({kSaved}));
      EXPECT_EQ(Number(QStringLiteral("SELECT TypeNo FROM Code_Parameters WHERE Name = ?"), {QStringLiteral("تازه")}), c.typeNo);
      EXPECT_EQ(Number(QStringLiteral("SELECT ParameterLevel FROM Code_Parameters WHERE Name = ?"), {QStringLiteral("تازه")}),
                c.level);
    }
    // The deleted level's item must be gone and the new one present; after the refusal all fifteen
    // remain.
    EXPECT_EQ(MenuLevels(mainWindow).keys(), c.menu);
  }
}

TEST_F(LevelsTest, ALevelWithValuesIsNotDeleted) {
  AddLevel(501, QStringLiteral("گروه"), 2);
  AddLevel(502, QStringLiteral("زير گروه"), 2);
  // This one value of type 501 is what blocks the deletion of level 501.
  AddValue(1, 501, QStringLiteral("01"), QStringLiteral("پوشاک"));
  frmMain* mainWindow = SignIn();
  frmCodeParameters* list = OpenList(mainWindow);
  ASSERT_NE(list, nullptr);

  SelectRowOfTypeNo(list, 501);
  QTest::mouseClick(list->cmdDel, Qt::LeftButton);
  // A single box means that the refusal comes instead of the question, not after it.
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Boxes()[0].prompt, QStringLiteral("! قادر به حذف نميباشيد\n.جهت رديف مورد نظر در منوي مشخصات تعاريفي صورت گرفته است "));
  EXPECT_EQ(boxes->Boxes()[0].Icon(), MessageBox::vbCritical);
  EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Code_Parameters")), 2);

  // Cancelled, then confirmed, for the level without values.
  boxes->Clear();
  SelectRowOfTypeNo(list, 502);
  // The answer serves the next box only; the second deletion below meets no queued answer and is
  // confirmed.
  boxes->Answer(MessageBox::vbCancel);
  QTest::mouseClick(list->cmdDel, Qt::LeftButton);
  EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Code_Parameters")), 2);
  SelectRowOfTypeNo(list, 502);
  QTest::mouseClick(list->cmdDel, Qt::LeftButton);
  EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Code_Parameters WHERE TypeNo = 502")), 0);
  // The menu drops the deleted level at once and keeps the other.
  EXPECT_FALSE(mainWindow->MenuItem(QStringLiteral("mnuPropertiesCode(2)"))->isVisible());
  EXPECT_TRUE(mainWindow->MenuItem(QStringLiteral("mnuPropertiesCode(1)"))->isVisible());
}

// An existing level keeps its type number and digit count: the dialog hides the one and disables
// the other, and the stored row is checked for both after the save.
TEST_F(LevelsTest, EditingChangesTheNamesOnly) {
  AddLevel(501, QStringLiteral("گروه"), 3);
  frmMain* mainWindow = SignIn();
  frmCodeParameters* list = OpenList(mainWindow);
  ASSERT_NE(list, nullptr);
  SelectRowOfTypeNo(list, 501);
  bool shown = WhenShown(
      QStringLiteral("frmNewCodePara"),
      [&](QWidget* dialog) {
        auto* name = Child<QLineEdit>(dialog, "txtName");
        EXPECT_EQ(name->text(), QStringLiteral("گروه"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "txtDigitQty")->text(), QStringLiteral("3"));
        EXPECT_FALSE(Child<QLineEdit>(dialog, "txtDigitQty")->isEnabled());
        EXPECT_FALSE(Child<QLineEdit>(dialog, "txtTypeNo")->isVisible());
        // An empty name is refused and the dialog stays.
        name->clear();
        Click(dialog, "cmdSave");
        EXPECT_EQ(boxes->Prompts(), QStringList({QStringLiteral("نام را وارد نمائيد")}));
        EXPECT_TRUE(dialog->isVisible());
        TypeText(name, QStringLiteral("رده"));
        TypeText(Child<QLineEdit>(dialog, "txtLName"), QStringLiteral("Class"));
        Click(dialog, "cmdSave");
      },
      [&] { QTest::mouseClick(list->cmdEdit, Qt::LeftButton); });
  ASSERT_TRUE(shown);
  ASSERT_TRUE(OpenConnection());
  const db::RecordsetPtr rs = gConnection->Execute(QStringLiteral("SELECT * FROM Code_Parameters"));
  // One row shows that the save updated the level and did not add a second one.
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("رده"));
  EXPECT_EQ(rs->Text(QStringLiteral("NameEnglish")), QStringLiteral("Class"));
  EXPECT_EQ(rs->Long(QStringLiteral("TypeNo")), 501);
  EXPECT_EQ(rs->Long(QStringLiteral("DigitQty")), 3);
  CloseConnection();
  // The new name must reach both the menu and the open list.
  EXPECT_EQ(mainWindow->MenuItem(QStringLiteral("mnuPropertiesCode(1)"))->text(), QStringLiteral("رده Level:1"));
  EXPECT_EQ(list->Grid1->FindRow(QStringLiteral("رده"), 3), 1);
}

// A level edited after another station deleted it: the save is refused in the
// module's words, writes nothing, and the dialog keeps what was typed.
TEST_F(LevelsTest, ALevelDeletedMeanwhileIsNotSavedAndSaysSo) {
  const QString gone = QStringLiteral("! قادر به ثبت نميباشيد") + QLatin1Char('\n') + QStringLiteral(".رديف مورد نظر حذف شده است ");
  // The unchanged name is tried as well, since a save with nothing altered must also notice that
  // the row is gone.
  const struct {
    const char* what;
    QString name;  // empty: the name as read
  } cases[] = {
      {"a new name typed", QStringLiteral("رده")},
      {"the name as read", QString()},
  };
  frmMain* mainWindow = SignIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round ends with the level deleted, so the next one has to add it again.
    AddLevel(501, QStringLiteral("گروه"), 3);
    frmCodeParameters* list = OpenList(mainWindow);
    ASSERT_NE(list, nullptr);
    // The list is not closed between rounds and the level was added by SQL, so it is listed again
    // before its row is looked up.
    list->txtSearch_Change();
    SelectRowOfTypeNo(list, 501);
    boxes->Clear();
    const bool shown = WhenShown(
        QStringLiteral("frmNewCodePara"),
        [&](QWidget* dialog) {
          auto* name = Child<QLineEdit>(dialog, "txtName");
          if (!c.name.isEmpty()) {
            name->clear();
            TypeText(name, c.name);
          }
          // The deletion falls between the dialog's reading of the level and its save, which is
          // the moment under test.
          AtAnotherStation(QStringLiteral("DELETE FROM Code_Parameters WHERE TypeNo = 501"));
          Click(dialog, "cmdSave");
          EXPECT_EQ(boxes->Prompts(), QStringList{gone});
          EXPECT_TRUE(dialog->isVisible());
          EXPECT_EQ(name->text(), c.name.isEmpty() ? QStringLiteral("گروه") : c.name);
          // The refused save keeps the dialog open, so it has to be left by its own button for the
          // modal loop to end.
          Click(dialog, "cmdExit");
        },
        [&] { QTest::mouseClick(list->cmdEdit, Qt::LeftButton); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(Count(QStringLiteral("Code_Parameters")), 0) << "nothing written anew";
  }
  // The refusal is an expected outcome told to the user, and it must not be logged as an error.
  EXPECT_EQ(folder->ErrorLog(), QString());
}

TEST_F(LevelsTest, TheSearchNarrowsTheListAndStaysAfterAChange) {
  AddLevel(501, QStringLiteral("گروه"), 2);
  // There is no WHERE, so this runs while 501 is the sole row.
  Exec(QStringLiteral("UPDATE Code_Parameters SET NameEnglish = 'Group'"));
  AddLevel(502, QStringLiteral("برند"), 2);
  Exec(QStringLiteral("UPDATE Code_Parameters SET NameEnglish = 'Brand' WHERE TypeNo = 502"));
  AddLevel(201, QStringLiteral("ديگر"), 2);  // the other family is never listed
  frmMain* mainWindow = SignIn();
  frmCodeParameters* list = OpenList(mainWindow);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Grid1->Rows(), 3);
  // The lower-case text finds "Brand", so case does not matter.
  TypeText(list->txtSearch, QStringLiteral("bra"));  // the Latin name is searched first
  ASSERT_EQ(list->Grid1->Rows(), 2);
  EXPECT_EQ(list->Grid1->TextMatrix(1, 2), QStringLiteral("502"));
  // The dialog helper fills in the name but no Latin name, so "Brand2" does not match although it
  // contains the search text.
  AddThroughDialog(list, QStringLiteral("Brand2"), QStringLiteral("2"));
  EXPECT_EQ(list->Grid1->Rows(), 2) << "a new level without that Latin name stays out of the filtered list";
  list->cmbSearch->setCurrentIndex(0);
  // As a wildcard "%" would match each of the levels; taken literally it matches none, and the
  // heading row alone is left.
  list->txtSearch->setText(QStringLiteral("%"));
  EXPECT_EQ(list->Grid1->Rows(), 1) << "the search text is matched literally";
}

}  // namespace
