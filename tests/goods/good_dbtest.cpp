// The goods window driven as staff drive it: typing and scanning barcodes, names and
// prices, picking level values, typing grouping codes, saving, browsing, look-up mode.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "codes/RegisterWindows.h"
#include "codes/frmParametersList.h"
#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduCodePara.h"
#include "goods/frmGood.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "support/ServerOutOfReach.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Types the text as a keyboard would, Persian letters included.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    // Qt's key codes for Latin letters are the upper-case ASCII codes, so 'a' (0x61) goes out as
    // Qt::Key_A (0x41) while the event's text stays 'a'. A character from 0x80 up has no such code
    // and travels as Key_unknown, its text alone saying what was typed.
    const Qt::Key key = ch.unicode() < 0x80 ? static_cast<Qt::Key>(ch.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
  }
}

// The goods search as the goods window opens it: hands back `answer`, or cancels when it is empty.
class FakeGoodSearch : public QDialog, public Openers::Dialog {
 public:
  void SetOpener(QWidget* opener, const QVariantMap&) override { opener_ = opener; }
  // Static because the window registry's factory creates the dialog and the tests hold no pointer
  // to it. SetUp empties it, so a search is a cancelled one until a test sets a barcode.
  static inline QString answer;
  static inline int shown = 0;

 protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    ++shown;
    // The answer waits for the event loop, so that accept() does not close the dialog while its
    // own show event is still being handled.
    QTimer::singleShot(0, this, [this] {
      // The opener is kept as a plain widget, so the barcode interface is reached by a cross-cast.
      // An opener that is gone or lacks the interface is handed nothing, and the dialog closes all
      // the same.
      if (auto* opener = dynamic_cast<Openers::BarcodeOpener*>(opener_.data())) {
        if (answer.isEmpty()) opener->SetSearchCancel(true);
        else opener->SetBarcode(answer);
      }
      // A cancelled search ends with accept() too; the opener learns of the cancel through
      // SetSearchCancel(true), not through the dialog's result.
      accept();
    });
  }

 private:
  // Turns null when the opener is destroyed, which keeps the delayed answer from reaching a dead
  // widget.
  QPointer<QWidget> opener_;
};

// A purchase window that opens the goods window for a missing barcode.
class Purchase : public QWidget, public Openers::LookUpCaller {
 public:
  // Records the value and leaves the caller's reference unchanged. The length of the list tells
  // how often a result was handed over, so an empty list proves that none was.
  void LookUpResult(QString& value) override { results << value; }
  QStringList results;
};

// Fixture that drives real goods windows through key and mouse events and checks the outcome in
// the database. The helpers that take a control's name work on the window opened last; the
// database helpers Exec, AddGood, AddValue and AddLevel open and close the connection around their
// own statement.
class GoodTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    codes::RegisterWindows();
    // Registered after the real windows, so that this name yields the fake whatever was registered
    // before. The factory takes no arguments, which is why the answer lies in static members.
    WindowRegistry::Register(QStringLiteral("frmGoodSearch"), [] { return new FakeGoodSearch; });
    FakeGoodSearch::answer.clear();
    FakeGoodSearch::shown = 0;
    // A fixed day and user let a test look for the exact price-history row a save writes. These
    // globals and the ones below outlive a single test, so they are set again for each.
    gToday = QStringLiteral("1403/05/01");
    gUserID = 3;
    gCost = 0;
    gLastComplexeCode.clear();
    // All zero stands for a program that has read no grouping levels yet; AddGrouping or a direct
    // LoadCodeDigits fills the table.
    gCodeDigits.fill(0);
  }
  void TearDown() override {
    // The windows are destroyed before the base fixture takes down what it set up for them.
    windows.clear();
    DatabaseTest::TearDown();
  }

  void Exec(const QString& sql, const QVariantList& params = {}) {
    // A failed ASSERT leaves this helper but not the test that called it; the failure is still
    // recorded against the test.
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }
  // Writes the Goods row alone, with no stock row and no price history, so a test that counts
  // those starts from zero unless it inserts them itself.
  void AddGood(const QString& barcode, const QString& name, double cost = 1000, int active = 1) {
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, ISActive, Type, GType, FavoriteTab) "
                        "VALUES (?, ?, ?, ?, 2, 1, 0)"),
         {barcode, name, cost, active});
  }
  void AddValue(int counter, int typeNo, const QString& code, const QString& name, int parent = 0) {
    Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (?, ?, ?, ?)"),
         {counter, typeNo, code, name});
    // The link ties the value to its parent's Counter, not to the parent's code: AddValue(11, 502,
    // "001", name, 1) writes the pair (11, 1). A parent of 0 means a value without a link.
    if (parent) Exec(QStringLiteral("INSERT INTO TypesLink (Counter, Link) VALUES (?, ?)"), {counter, parent});
  }
  // Level n is stored under type number 500 + n, the same number its values carry in Types. The
  // digit count is the width of the level's piece in the grouping code: widths 2, 3 and 2 cut
  // 0100107 into 01, 001 and 07. The digit table in memory is not refreshed here.
  void AddLevel(int level, int digits, const QString& name) {
    Exec(QStringLiteral("INSERT INTO Code_Parameters (TypeNo, Name, DigitQty) VALUES (?, ?, ?)"),
         {500 + level, name, digits});
  }
  // Levels 1 to 3 of 2, 3 and 2 digits with a few values; the digit table as the main window loads it.
  void AddGrouping() {
    AddLevel(1, 2, QStringLiteral("گروه"));
    AddLevel(2, 3, QStringLiteral("زير گروه"));
    AddLevel(3, 2, QStringLiteral("برند"));
    // The tree the tests pick from: 01 has the children 001 and 002, 02 has 003, and 001 has 07.
    // The value 002 has no children, which gives level 3 an empty list under it.
    AddValue(1, 501, QStringLiteral("01"), QStringLiteral("پوشاک"));
    AddValue(2, 501, QStringLiteral("02"), QStringLiteral("خوراک"));
    AddValue(11, 502, QStringLiteral("001"), QStringLiteral("پيراهن"), 1);
    AddValue(12, 502, QStringLiteral("002"), QStringLiteral("شلوار"), 1);
    AddValue(21, 502, QStringLiteral("003"), QStringLiteral("لبنيات"), 2);
    AddValue(31, 503, QStringLiteral("07"), QStringLiteral("آلفا"), 11);
    // Has to come after the AddLevel calls, since it takes the digit counts from the rows saved by
    // then.
    mduCodePara::LoadCodeDigits();
  }

  frmGood* Open() {
    // Earlier windows stay alive and open, while the helpers turn to the new one. A test that
    // needs an older window has to keep the pointer returned here.
    windows.push_back(std::make_unique<frmGood>());
    frmGood* window = windows.back().get();
    window->show();
    QApplication::setActiveWindow(window);
    // The tests check which box has the focus, and that is dependable only once the window is
    // active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
  }
  // Needs an open window: Open() must have run, and windows.clear() must not have run since.
  frmGood* W() { return windows.back().get(); }
  template <class T>
  T* Child(const QString& name) {
    T* child = W()->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
  }
  QLineEdit* Box(const QString& name) { return Child<QLineEdit>(name); }
  QString Text(const QString& name) { return Box(name)->text(); }

  // Focus into the box, its text replaced by typing.
  void Type(const QString& box, const QString& text) {
    QLineEdit* field = Box(box);
    // Moving the focus makes the box typed in before lose it, and that is when its text is
    // formatted: "25000" in the price box becomes "25,000" once the next box is typed in.
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    // The old text is removed by a key press and not by setText(), so the window sees the same
    // editing events as from a clerk, and its key filters run on what follows.
    QTest::keyClick(field, Qt::Key_Backspace);
    TypeText(field, text);
  }
  void Enter(const QString& box) { QTest::keyClick(Box(box), Qt::Key_Return); }
  // A Ctrl key pressed in the box that has the focus (the window itself when none has).
  void Ctrl(Qt::Key key, Qt::KeyboardModifiers more = {}) {
    // The key starts at the focused box, as on a real keyboard, so the box's own key handling gets
    // it first. When the focus lies in another window or nowhere, the newest goods window receives
    // it directly.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != W()) focus = W();
    QTest::keyClick(focus, key, Qt::ControlModifier | more);
  }
  void Click(const QString& button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }

  // Presses the level button and picks the value of that code in the picker.
  void Pick(int level, const QString& code, bool confirm = true) {
    bool shown = false;
    // Queued before the click because the click does not return until the picker has closed: the
    // callback runs in the picker's own event loop. That is also why shown can be checked right
    // after the click.
    QTimer::singleShot(0, [&] {
      auto* picker = qobject_cast<frmParametersList*>(WindowRegistry::Existing(QStringLiteral("frmParametersList")));
      ASSERT_TRUE(picker && picker->isVisible());
      shown = true;
      auto* grid = picker->findChild<platform::Grid*>(QStringLiteral("Grid1"));
      const int row = grid->FindRow(code, 2);
      // With a result below 1 no row is clicked, and the button is pressed with the picker's
      // current row as it stands.
      if (row >= 1)
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 3)).center());
      QTest::mouseClick(picker->findChild<QPushButton*>(confirm ? QStringLiteral("cmdOk") : QStringLiteral("cmdExit")),
                        Qt::LeftButton);
    });
    Click(QStringLiteral("cmd") + QString::number(level));
    EXPECT_TRUE(shown) << "level " << level;
  }

  QVariant GoodValue(const QString& barcode, const QString& column) {
    // A column name cannot be a bound parameter, so it is put into the SQL text; the barcode is
    // bound. The comparison is exact, so a barcode stored with blanks around it would not be found
    // here.
    return Scalar(QStringLiteral("SELECT %1 FROM Goods WHERE EAN_Code = ?").arg(column), {barcode});
  }

  // Owns the windows. The pointers keep each window at its address when the vector grows, so a
  // frmGood* from an earlier Open() stays valid until clear().
  std::vector<std::unique_ptr<frmGood>> windows;
};

// Follows one good from the first key to the saved row: the key filters while typing, the columns
// written by the save, the stock and price-history rows beside it, the emptied window, and the way
// back through the list of recent goods.
TEST_F(GoodTest, NewGoodTypedAndSaved) {
  AddGrouping();
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name) VALUES (900, 61, 'عدد'), (901, 61, 'بسته')"));
  Open();
  EXPECT_EQ(W()->windowTitle(), QStringLiteral("ثبت كالا | خدمات"));
  // A level's label joins its number and its saved name. AddGrouping makes three levels, so the
  // label of level 4 has nothing to show and is hidden.
  EXPECT_EQ(Child<QLabel>(QStringLiteral("lbl2"))->text(), QStringLiteral("Level:2  زير گروه"));
  EXPECT_TRUE(Child<QLabel>(QStringLiteral("lbl4"))->isHidden());
  // The preset maximum is not typed over below, so the save must store this 100 as G_Max.
  EXPECT_EQ(Text(QStringLiteral("txtMax")), QStringLiteral("100"));

  Type(QStringLiteral("txtBarcode"), QStringLiteral(" 6260'001 "));
  Enter(QStringLiteral("txtBarcode"));
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral(" 6260001 ")) << "quotes go, blanks stay";
  EXPECT_EQ(QApplication::focusWidget(), Box(QStringLiteral("txtSpecCode"))) << "Enter moves on";
  Type(QStringLiteral("txtName"), QStringLiteral("پيراهن 'مردانه'"));
  Type(QStringLiteral("txtEnName"), QStringLiteral("Shirt"));
  EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("پيراهن مردانه"));
  // The letter is typed on purpose: the filter drops it and leaves 25000. The check of "25,000"
  // comes after the next box is typed in, because the grouping is added on leaving.
  Type(QStringLiteral("txtCost"), QStringLiteral("25a000"));
  Type(QStringLiteral("txtArticlePrice"), QStringLiteral("27000"));
  EXPECT_EQ(Text(QStringLiteral("txtCost")), QStringLiteral("25,000")) << "digits only, formatted on leaving";
  Type(QStringLiteral("txtTaxValue"), QStringLiteral("9"));
  // Cut 2, 3, 2 this is 01, 001 and 07, whose rows in Types have the Counters 1, 11 and 31; these
  // must come out in LevelID1 to LevelID3 below.
  Type(QStringLiteral("txtComplexeCode"), QStringLiteral("0100107"));
  Enter(QStringLiteral("txtComplexeCode"));
  EXPECT_EQ(Text(QStringLiteral("txt1")), QStringLiteral("پوشاک"));
  EXPECT_EQ(Text(QStringLiteral("txt2")), QStringLiteral("پيراهن"));
  EXPECT_EQ(Text(QStringLiteral("txt3")), QStringLiteral("آلفا"));
  Child<QComboBox>(QStringLiteral("cmbUnit"))->setCurrentIndex(1);  // ordered by name: بسته, عدد
  Child<QRadioButton>(QStringLiteral("rdoType1"))->setChecked(true);
  Type(QStringLiteral("txtMin"), QStringLiteral("3"));
  Ctrl(Qt::Key_Return);

  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), 1);
  // Typed with blanks around it, yet looked up without: the exact match in GoodValue shows that
  // the save trims the barcode.
  const QString b = QStringLiteral("6260001");
  EXPECT_EQ(GoodValue(b, QStringLiteral("Name")).toString(), QStringLiteral("پيراهن مردانه"));
  EXPECT_EQ(GoodValue(b, QStringLiteral("EnName")).toString(), QStringLiteral("Shirt"));
  EXPECT_EQ(GoodValue(b, QStringLiteral("Cost")).toDouble(), 25000);
  EXPECT_EQ(GoodValue(b, QStringLiteral("ArticlePrice")).toDouble(), 27000);
  EXPECT_EQ(GoodValue(b, QStringLiteral("TaxValue")).toDouble(), 9);
  EXPECT_EQ(GoodValue(b, QStringLiteral("G_Min")).toDouble(), 3);
  EXPECT_EQ(GoodValue(b, QStringLiteral("G_Max")).toDouble(), 100);
  EXPECT_EQ(GoodValue(b, QStringLiteral("Unit")).toInt(), 900);
  EXPECT_EQ(GoodValue(b, QStringLiteral("Type")).toInt(), 1);
  EXPECT_EQ(GoodValue(b, QStringLiteral("FavoriteTab")).toInt(), 0);
  EXPECT_EQ(GoodValue(b, QStringLiteral("GType")).toInt(), 1);
  EXPECT_EQ(GoodValue(b, QStringLiteral("ComplexCode")).toString(), QStringLiteral("0100107"));
  // A new good is marked with SyncInsert; the edit of an existing one is marked with SyncUpdate,
  // as EditingAGood checks.
  EXPECT_EQ(GoodValue(b, QStringLiteral("SyncInsert")).toInt(), 1);
  EXPECT_EQ(GoodValue(b, QStringLiteral("ISActive")).toInt(), 1);
  EXPECT_EQ(GoodValue(b, QStringLiteral("LevelID1")).toInt(), 1);
  EXPECT_EQ(GoodValue(b, QStringLiteral("LevelID2")).toInt(), 11);
  EXPECT_EQ(GoodValue(b, QStringLiteral("LevelID3")).toInt(), 31);
  // toInt() gives 0 for NULL as well, so this accepts either for a level that does not exist.
  EXPECT_EQ(GoodValue(b, QStringLiteral("LevelID4")).toInt(), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE Barcode = ? AND Import = 0 AND Export = 0 "
                                  "AND Stock = 0"),
                   {b})
                .toInt(),
            1);
  // The stamp is the day, a semicolon and the time. LIKE leaves the time open, since that part
  // comes from the running clock.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Price_History WHERE EAN_CODE = ? AND Price = 25000 "
                                  "AND UserID = 3 AND DateTime LIKE '1403/05/01;%'"),
                   {b})
                .toInt(),
            1);

  // Saved: the closing steps.
  EXPECT_EQ(gCost, 25000);
  // The code is remembered outside the window, whose own boxes are emptied by the same save.
  EXPECT_EQ(gLastComplexeCode, QStringLiteral("0100107"));
  EXPECT_TRUE(Text(QStringLiteral("txtBarcode")).isEmpty());
  EXPECT_TRUE(Text(QStringLiteral("txtName")).isEmpty());
  EXPECT_TRUE(Text(QStringLiteral("txtComplexeCode")).isEmpty());
  EXPECT_TRUE(Text(QStringLiteral("txt1")).isEmpty());
  auto* recent = Child<platform::Grid>(QStringLiteral("Grid2"));
  EXPECT_EQ(recent->TextMatrix(0, 1), QStringLiteral("کد کالا"));
  EXPECT_EQ(recent->TextMatrix(1, 1), b);

  // A double click on the recent goods reads the good back.
  QTest::mouseDClick(recent->viewport(), Qt::LeftButton, {}, recent->visualRect(recent->model()->index(1, 2)).center());
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), b);
  EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("پيراهن مردانه"));
  EXPECT_EQ(Text(QStringLiteral("txtCost")), QStringLiteral("25,000"));
  EXPECT_EQ(Child<QComboBox>(QStringLiteral("cmbUnit"))->currentText(), QStringLiteral("عدد"));
  EXPECT_TRUE(Child<QRadioButton>(QStringLiteral("rdoType1"))->isChecked());
  EXPECT_EQ(Text(QStringLiteral("txt3")), QStringLiteral("آلفا")) << "the saved levels are loaded";
  // The two getters differ: LevelValue gives the Counter of the chosen row in Types, 11, and
  // LevelCode its piece of the code, 001 with the zeros kept.
  EXPECT_EQ(W()->LevelValue(2), 11);
  EXPECT_EQ(W()->LevelCode(2), QStringLiteral("001"));
}

TEST_F(GoodTest, LevelValuesPickedThroughThePicker) {
  AddGrouping();
  Open();
  Type(QStringLiteral("txtBarcode"), QStringLiteral("777"));
  Enter(QStringLiteral("txtBarcode"));
  Type(QStringLiteral("txtName"), QStringLiteral("شلوار جين"));

  // Clicked directly and not through Pick, because Pick fails when no picker appears, and here the
  // refusal must come before one is opened.
  Click(QStringLiteral("cmd3"));
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("ابتدا سطوح بالايي را انتخاب نماييد!")}) << "no picker";
  EXPECT_EQ(boxes->Boxes().value(0).Icon(), MessageBox::vbCritical);
  boxes->Clear();

  Pick(1, QStringLiteral("01"));
  EXPECT_EQ(Text(QStringLiteral("txt1")), QStringLiteral("پوشاک"));
  EXPECT_EQ(Text(QStringLiteral("txtComplexeCode")), QStringLiteral("01"));
  // The code box grows with the picks: 01, then 002 added to it gives 01002.
  Pick(2, QStringLiteral("002"));
  Pick(3, QStringLiteral("07"), /*confirm=*/false);
  EXPECT_TRUE(Text(QStringLiteral("txt3")).isEmpty()) << "closing the picker changes nothing";
  // The cancelled pick must leave no chosen id behind in the window.
  EXPECT_EQ(W()->ListId, 0);
  EXPECT_EQ(Text(QStringLiteral("txtComplexeCode")), QStringLiteral("01002"));
  // Level 3 lists the values linked to 002 (none): the blank row changes nothing.
  Pick(3, QString());
  EXPECT_TRUE(Text(QStringLiteral("txt3")).isEmpty());

  // Choosing level 2 again empties the deeper levels; level 1 again, every level below.
  Pick(2, QStringLiteral("001"));
  Pick(3, QStringLiteral("07"));
  EXPECT_EQ(Text(QStringLiteral("txtComplexeCode")), QStringLiteral("0100107"));
  // The same value is chosen again, and even so level 3 is emptied: 0100107 shrinks to 01001. The
  // clearing follows the act of choosing, not a change of value.
  Pick(2, QStringLiteral("001"));
  EXPECT_TRUE(Text(QStringLiteral("txt3")).isEmpty());
  EXPECT_EQ(Text(QStringLiteral("txtComplexeCode")), QStringLiteral("01001"));
  Pick(3, QStringLiteral("07"));
  // Key_Enter is the Enter of the numeric keypad; other tests save with Key_Return, and both must
  // work.
  Ctrl(Qt::Key_Enter);

  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(GoodValue(QStringLiteral("777"), QStringLiteral("ComplexCode")).toString(), QStringLiteral("0100107"));
  EXPECT_EQ(GoodValue(QStringLiteral("777"), QStringLiteral("LevelID2")).toInt(), 11);
  EXPECT_EQ(GoodValue(QStringLiteral("777"), QStringLiteral("LevelID3")).toInt(), 31);

  // A single-digit code of a two-digit level is padded.
  AddValue(3, 501, QStringLiteral("3"), QStringLiteral("ابزار"));
  // Level 1 is two digits wide, so the stored code 3 enters the grouping code as 03. Unpadded, it
  // would shift the pieces of all deeper levels by one place.
  Pick(1, QStringLiteral("3"));
  EXPECT_EQ(Text(QStringLiteral("txtComplexeCode")), QStringLiteral("03"));
}

// Levels and values made in the code windows after the main window read the digit
// counts: the save cuts the code by the digit counts saved now.
TEST_F(GoodTest, LevelsMadeSinceSignInAreSavedFromTheCode) {
  struct Case {
    const char* what;
    bool levelOneAtSignIn;  // level 1 existed when the digit counts were read
    bool picked;            // the values picked with the level buttons, else the code typed
    QString code;
    int level1;
    int level2;
  };
  // With widths 2 and 3, 01001 is 01 and 001 (Counters 1 and 11), 01002 is 01 and 002 (1 and 12),
  // and 02003 is 02 and 003 (2 and 21).
  const Case cases[] = {
      {"both levels new, picked", false, true, QStringLiteral("01001"), 1, 11},
      {"level 2 new, typed", true, false, QStringLiteral("01002"), 1, 12},
      {"both levels new, typed", false, false, QStringLiteral("02003"), 2, 21},
  };
  int saved = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(QStringLiteral("DELETE FROM Code_Parameters"));
    Exec(QStringLiteral("DELETE FROM Types WHERE TypeNo IN (501, 502)"));
    Exec(QStringLiteral("DELETE FROM TypesLink"));
    // The table in memory is emptied along with the rows; otherwise the digit counts of the case
    // before would hide that they are out of date.
    gCodeDigits.fill(0);
    AddLevel(1, 2, QStringLiteral("گروه اصلي"));
    // The place of this call is the point of the test: it runs before level 2 is added, so the
    // digit table knows level 1 at most, and in the other cases nothing at all.
    if (c.levelOneAtSignIn) mduCodePara::LoadCodeDigits();
    AddLevel(2, 3, QStringLiteral("زير گروه"));
    AddValue(1, 501, QStringLiteral("01"), QStringLiteral("لبنيات"));
    AddValue(2, 501, QStringLiteral("02"), QStringLiteral("خوراک"));
    AddValue(11, 502, QStringLiteral("001"), QStringLiteral("شير"), 1);
    AddValue(12, 502, QStringLiteral("002"), QStringLiteral("ماست"), 1);
    AddValue(21, 502, QStringLiteral("003"), QStringLiteral("برنج"), 2);
    Open();
    // The goods of earlier cases are not deleted, so each case takes its own barcode: 881, 882,
    // 883.
    const QString barcode = QStringLiteral("88") + QString::number(++saved);
    Type(QStringLiteral("txtBarcode"), barcode);
    Enter(QStringLiteral("txtBarcode"));
    Type(QStringLiteral("txtName"), QStringLiteral("كالا"));
    if (c.picked) {
      // The pieces are cut by the widths set above, so 01001 gives the picks 01 and 001.
      Pick(1, c.code.left(2));
      Pick(2, c.code.mid(2));
    } else {
      Type(QStringLiteral("txtComplexeCode"), c.code);
      Enter(QStringLiteral("txtComplexeCode"));
      EXPECT_FALSE(Text(QStringLiteral("txt2")).isEmpty()) << "the name of level 2's value shows";
    }
    EXPECT_EQ(Text(QStringLiteral("txtComplexeCode")), c.code);
    Ctrl(Qt::Key_Return);
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    EXPECT_EQ(GoodValue(barcode, QStringLiteral("ComplexCode")).toString(), c.code);
    EXPECT_EQ(GoodValue(barcode, QStringLiteral("LevelID1")).toInt(), c.level1);
    EXPECT_EQ(GoodValue(barcode, QStringLiteral("LevelID2")).toInt(), c.level2);
    // The next case starts with a window that has read nothing of this case's levels.
    windows.clear();
  }
}

TEST_F(GoodTest, TypedCodesCutIntoAllFifteenLevels) {
  // Levels 1 to 9 of one digit, 10 to 15 of two.
  for (int level = 1; level <= 15; ++level) {
    const int digits = level <= 9 ? 1 : 2;
    AddLevel(level, digits, QStringLiteral("L") + QString::number(level));
    // Levels 10 to 15 get the codes 20, 22 and so on up to 30, so the full code has 9 + 6 * 2 = 21
    // digits. The values have no links to parents; a typed code finds them by level and piece.
    const QString code = level <= 9 ? QString::number(level) : QString::number(level * 2);
    AddValue(100 + level, 500 + level, code, QStringLiteral("v") + QString::number(level));
  }
  mduCodePara::LoadCodeDigits();
  Open();
  for (int level = 1; level <= 15; ++level)
    EXPECT_FALSE(Child<QPushButton>(QStringLiteral("cmd") + QString::number(level))->isHidden()) << level;

  struct Case {
    const char* what;
    QString code;
    QList<int> named;  // levels whose value the code designates
  };
  // Pieces are cut by position. In 12345678920222, level 12 is left with a single 2, which matches
  // no value, and the deeper levels get nothing. In 123406789202299262830, level 5 reads 0 and
  // level 12 reads 99; neither exists, but the cuts after them do not move, so the levels that
  // follow are still found.
  const Case cases[] = {
      {"every level", QStringLiteral("123456789202224262830"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"level 12 cut short", QStringLiteral("12345678920222"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"a wrong piece in the middle", QStringLiteral("123406789202299262830"), {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 13, 14, 15}},
      {"levels 1 to 9 only", QStringLiteral("123456789"), {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  int saved = 0;
  // One window serves all cases, so this also shows that no level of one code lingers into the
  // next.
  for (const Case& c : cases) {
    const QString barcode = QStringLiteral("90") + QString::number(++saved);
    Type(QStringLiteral("txtBarcode"), barcode);
    Enter(QStringLiteral("txtBarcode"));
    Type(QStringLiteral("txtName"), QStringLiteral("كالا"));
    Type(QStringLiteral("txtComplexeCode"), c.code);
    Enter(QStringLiteral("txtComplexeCode"));
    for (int level = 1; level <= 15; ++level)
      EXPECT_EQ(Text(QStringLiteral("txt") + QString::number(level)),
                c.named.contains(level) ? QStringLiteral("v") + QString::number(level) : QString())
          << c.what << ", level " << level;
    Ctrl(Qt::Key_Return);
    // The saved ids must agree with the names shown: level 7 stores 107 when its piece was found,
    // and 0 when it was not.
    for (int level = 1; level <= 15; ++level)
      EXPECT_EQ(GoodValue(barcode, QStringLiteral("LevelID") + QString::number(level)).toInt(),
                c.named.contains(level) ? 100 + level : 0)
          << c.what << ", saved level " << level;
  }
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  // Blanking the code clears every level; the upper-level buttons refuse then.
  Type(QStringLiteral("txtComplexeCode"), QStringLiteral("12"));
  Enter(QStringLiteral("txtComplexeCode"));
  EXPECT_EQ(Text(QStringLiteral("txt2")), QStringLiteral("v2"));
  Type(QStringLiteral("txtComplexeCode"), QStringLiteral("  "));
  EXPECT_TRUE(Text(QStringLiteral("txtComplexeCode")).isEmpty()) << "the key filter drops blanks";
  // Typing has already emptied the box; it is Enter that reads the empty code and clears the
  // levels, after which the button of level 2 has no level 1 to build on.
  Enter(QStringLiteral("txtComplexeCode"));
  EXPECT_TRUE(Text(QStringLiteral("txt1")).isEmpty());
  Click(QStringLiteral("cmd2"));
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("ابتدا سطوح بالايي را انتخاب نماييد!")});
}

TEST_F(GoodTest, EditingAGood) {
  // The good is deactivated (ISActive 0), and the save must leave it so; editing is no way to
  // bring it back.
  AddGood(QStringLiteral("4001"), QStringLiteral("قديمي"), 1000, 0);
  Exec(QStringLiteral("INSERT INTO Price_History (EAN_CODE, UserID, DateTime, Price) VALUES ('4001', 1, 'x', 1000)"));
  Exec(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('4001', 5, 1, 4)"));
  Open();
  // Counts afresh at each call, so one name serves after every save.
  const auto history = [&] { return Scalar(QStringLiteral("SELECT COUNT(*) FROM Price_History WHERE EAN_CODE = '4001'")).toInt(); };

  // The trailing blank belongs to the test: the good is stored as 4001 and must still be found.
  Type(QStringLiteral("txtBarcode"), QStringLiteral("4001 "));
  Enter(QStringLiteral("txtBarcode"));
  EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("قديمي")) << "a deactivated good is read too";
  Type(QStringLiteral("txtName"), QStringLiteral("جديد"));
  Ctrl(Qt::Key_Return);
  EXPECT_EQ(boxes->Count(), 0) << "the good read into the window is updated without a question";
  EXPECT_EQ(GoodValue(QStringLiteral("4001"), QStringLiteral("Name")).toString(), QStringLiteral("جديد"));
  EXPECT_EQ(GoodValue(QStringLiteral("4001"), QStringLiteral("ISActive")).toInt(), 0);
  EXPECT_EQ(GoodValue(QStringLiteral("4001"), QStringLiteral("SyncUpdate")).toInt(), 1);
  EXPECT_EQ(history(), 1) << "an unchanged price adds no history";
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE Barcode = '4001'")).toInt(), 1);

  Type(QStringLiteral("txtBarcode"), QStringLiteral("4001"));
  Enter(QStringLiteral("txtBarcode"));
  // The three prices show the rule for the history: 1000 again adds no row, 1500 adds the second,
  // and 0 is stored in the good but adds none.
  Type(QStringLiteral("txtCost"), QStringLiteral("1500"));
  Ctrl(Qt::Key_Return);
  EXPECT_EQ(history(), 2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Price FROM Price_History WHERE EAN_CODE = '4001' ORDER BY ID DESC LIMIT 1")).toDouble(), 1500);

  Type(QStringLiteral("txtBarcode"), QStringLiteral("4001"));
  Enter(QStringLiteral("txtBarcode"));
  Type(QStringLiteral("txtCost"), QStringLiteral("0"));
  Ctrl(Qt::Key_Return);
  EXPECT_EQ(history(), 2) << "a price of 0 adds none";
  EXPECT_EQ(GoodValue(QStringLiteral("4001"), QStringLiteral("Cost")).toDouble(), 0);

  // A new good whose barcode already has a stock row gets no second one.
  Exec(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES (' 4002', 0, 0, 0)"));
  // The stock row was stored with a blank before the number, so it is recognised only when both
  // sides are compared trimmed; an exact comparison would add a second row.
  Type(QStringLiteral("txtBarcode"), QStringLiteral("4002"));
  Enter(QStringLiteral("txtBarcode"));
  Type(QStringLiteral("txtName"), QStringLiteral("دوم"));
  Ctrl(Qt::Key_Return);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE trim(Barcode) = '4002'")).toInt(), 1);
}

// A good overwritten from the window (the question answered Yes) after another station
// deleted it while the question was up: the save is refused in the module's words and
// writes nothing (no good, no price history); the window keeps what was typed.
TEST_F(GoodTest, AGoodDeletedMeanwhileIsNotSavedAndSaysSo) {
  const struct {
    const char* what;
    const char* box;
    QString typed;
  } cases[] = {
      {"a new name", "txtName", QStringLiteral("تازه")},
      {"a new price", "txtCost", QStringLiteral("1500")},
  };
  Open();
  QStringList prompts;
  // SetResponder returns the responder it replaces, which is kept so that it can be put back after
  // the loop. Until then the boxes are noted in prompts.
  const MessageBox::Responder recorder = MessageBox::SetResponder([&](const MessageBox::BoxRecord& box) {
    prompts << box.prompt;
    // The overwrite question: another station deletes the good before the clerk answers.
    if (box.Buttons() == MessageBox::vbYesNo) {
      // Runs while the question is open, that is, after the window has found the good and before
      // it writes. An update that matches no row must therefore be noticed.
      AtAnotherStation(QStringLiteral("DELETE FROM Goods WHERE EAN_Code = '555'"));
      return MessageBox::BoxAnswer{MessageBox::vbYes, {}};
    }
    return MessageBox::BoxAnswer{};
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before has deleted the good, so each case inserts it anew.
    AddGood(QStringLiteral("555"), QStringLiteral("موجود"), 800);
    Box(QStringLiteral("txtName"))->setFocus(Qt::TabFocusReason);
    W()->NewBarcode(QStringLiteral("555"));  // a purchase window hands a barcode, nothing is read
    Type(QStringLiteral("txtName"), QStringLiteral("تازه"));
    Type(QString::fromLatin1(c.box), c.typed);
    prompts.clear();
    Ctrl(Qt::Key_Return);
    // Two boxes are expected: the overwrite question, then the notice that the good was not found.
    EXPECT_EQ(prompts.size(), 2) << prompts.join(u'|').toStdString();
    EXPECT_EQ(prompts.value(1), QStringLiteral(" !كالاي مورد نظر يافت نشد "));
    // The price is compared as 1500 without a comma, because the focus is still in its box and the
    // grouping is added on leaving.
    EXPECT_EQ(Text(QString::fromLatin1(c.box)), c.typed);
    EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral("555"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE trim(EAN_Code) = '555'")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Price_History WHERE EAN_CODE = '555'")).toInt(), 0);
  }
  MessageBox::SetResponder(recorder);
  // The refusal is an ordinary outcome told to the clerk, so it must leave no entry in the error
  // log.
  EXPECT_EQ(folder->ErrorLog(), QString());
}

TEST_F(GoodTest, SavingOverAGoodNotShownAsksFirst) {
  AddGood(QStringLiteral("555"), QStringLiteral("موجود"), 800);
  Open();
  struct Case {
    const char* what;
    int answer;
    QString name;  // in Goods afterwards
  };
  // The order matters: No leaves the good in place, and the Yes case needs it to be there still.
  const Case cases[] = {
      {"No keeps the good", MessageBox::vbNo, QStringLiteral("موجود")},
      {"Yes overwrites it", MessageBox::vbYes, QStringLiteral("تازه")},
  };
  for (const Case& c : cases) {
    boxes->Clear();
    Box(QStringLiteral("txtName"))->setFocus(Qt::TabFocusReason);
    W()->NewBarcode(QStringLiteral("555"));  // a purchase window hands a barcode, nothing is read
    Type(QStringLiteral("txtName"), QStringLiteral("تازه"));
    // The answer is set before the key press, because the question is asked and answered within
    // the save.
    boxes->Answer(c.answer);
    Ctrl(Qt::Key_Return);
    ASSERT_EQ(boxes->Count(), 1) << c.what;
    // The question names the good that would be lost, by its stored name and not by the one just
    // typed.
    EXPECT_TRUE(boxes->Prompts().value(0).contains(QStringLiteral("موجود"))) << c.what;
    EXPECT_EQ(boxes->Boxes().value(0).Buttons(), MessageBox::vbYesNo);
    EXPECT_EQ(GoodValue(QStringLiteral("555"), QStringLiteral("Name")).toString(), c.name) << c.what;
    if (c.answer == MessageBox::vbNo) {
      EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("تازه")) << "the window keeps what was typed";
    }
  }
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), 1);
}

TEST_F(GoodTest, ChecksBeforeSaving) {
  Open();
  // The checks stop at the first one that fails: an empty window brings the barcode prompt alone,
  // and once a barcode is there, a name of blanks brings the prompt for the name.
  Ctrl(Qt::Key_Return);
  Type(QStringLiteral("txtBarcode"), QStringLiteral("12"));
  Type(QStringLiteral("txtName"), QStringLiteral("   "));
  Ctrl(Qt::Key_Return);
  EXPECT_EQ(boxes->Prompts(), (QStringList{QStringLiteral("بارکد كالا را وارد نمائيد"), QStringLiteral("نام كالا را وارد نمائيد")}));
  EXPECT_EQ(QApplication::focusWidget(), Box(QStringLiteral("txtName")));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), 0);

  // Without a connection nothing is written and nothing typed is lost.
  boxes->Clear();
  Type(QStringLiteral("txtName"), QStringLiteral("كالا"));
  const QString connection = gConnectionString;
  gConnectionString = QStringLiteral("Provider=QPSQL;Data Source=127.0.0.1:1/none;Initial Catalog=x;User ID=x;Password=x;");
  Ctrl(Qt::Key_Return);
  // Put back straight after the save, so that later database work reaches the test's own database
  // again.
  gConnectionString = connection;
  EXPECT_TRUE(boxes->Prompts().contains(QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي")));
  EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("كالا"));
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral("12"));
}

TEST_F(GoodTest, ProposedBarcodes) {
  struct Case {
    const char* what;
    QStringList goods;  // oldest first
    QString proposed;
  };
  // The proposal starts from the newest good's number plus one and skips what is taken. With 100
  // added last, 101 is taken, 102 is taken in spite of its trailing blank, and 103 is free. 0099
  // is read as the number 99 and gives 100. The 13-digit case needs more than 32 bits.
  const Case cases[] = {
      {"an empty catalogue", {}, QString()},
      {"13 digits", {QStringLiteral("6260000000009")}, QStringLiteral("6260000000010")},
      {"a letter first gives 1, taken: 2", {QStringLiteral("1"), QStringLiteral("AB12")}, QStringLiteral("2")},
      {"the next numbers are taken", {QStringLiteral("101"), QStringLiteral("102 "), QStringLiteral("100")}, QStringLiteral("103")},
      {"leading zeros are not kept", {QStringLiteral("0099")}, QStringLiteral("100")},
  };
  for (const Case& c : cases) {
    Exec(QStringLiteral("DELETE FROM Goods"));
    for (const QString& barcode : c.goods) AddGood(barcode, QStringLiteral("x"));
    Open();
    // Text put in beforehand shows that the button replaces it, even by nothing when the catalogue
    // is empty.
    Type(QStringLiteral("txtBarcode"), QStringLiteral("old"));
    Click(QStringLiteral("btnNewBarcode"));
    EXPECT_EQ(Text(QStringLiteral("txtBarcode")), c.proposed) << c.what;
    EXPECT_EQ(QApplication::focusWidget(), Box(QStringLiteral("txtName"))) << c.what;
    windows.clear();
  }
  EXPECT_EQ(boxes->Count(), 0);
}

// A proposal reserves nothing: both windows are offered 501, and the collision is settled when the
// second one saves.
TEST_F(GoodTest, OneProposalForTwoWindows) {
  AddGood(QStringLiteral("500"), QStringLiteral("x"));
  frmGood* first = Open();
  Click(QStringLiteral("btnNewBarcode"));
  Type(QStringLiteral("txtName"), QStringLiteral("اول"));
  frmGood* second = Open();  // another station proposes before the first saves
  Click(QStringLiteral("btnNewBarcode"));
  Type(QStringLiteral("txtName"), QStringLiteral("دوم"));
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral("501"));

  // Click() works on the newest window, so the button of the older one is found through its own
  // pointer. The first window must save first for the second to find 501 taken.
  QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
  QTest::mouseClick(second->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
  EXPECT_EQ(GoodValue(QStringLiteral("501"), QStringLiteral("Name")).toString(), QStringLiteral("اول"));
  EXPECT_EQ(GoodValue(QStringLiteral("502"), QStringLiteral("Name")).toString(), QStringLiteral("دوم"))
      << "the second save takes the next free barcode";
  // The one box tells the clerk that the good went in under 502 and not under the number shown.
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Prompts().value(0).contains(QStringLiteral("502")));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock")).toInt(), 2);
}

TEST_F(GoodTest, LookUpForAPurchaseWindow) {
  Purchase purchase;
  Purchase other;
  purchase.show();
  other.show();
  frmGood* window = Open();
  // A leftover price that must not be handed over: the caller has to receive the 4500 of this
  // save.
  gCost = 123;  // what another window left there

  window->LookUp(&purchase);
  // The first caller stays the one remembered; a later call while it waits must not replace it, or
  // the first would remain disabled.
  window->LookUp(&other);
  EXPECT_FALSE(purchase.isEnabled());
  EXPECT_TRUE(other.isEnabled()) << "a second caller is neither disabled nor remembered";
  window->NewBarcode(QStringLiteral("880"));
  Type(QStringLiteral("txtName"), QStringLiteral("جديد"));
  Type(QStringLiteral("txtCost"), QStringLiteral("4500"));
  Click(QStringLiteral("cmdSave"));
  EXPECT_FALSE(window->isVisible()) << "the save closes the window";
  EXPECT_TRUE(purchase.isEnabled());
  // The price is handed over as plain digits, without the comma that the box uses for display.
  EXPECT_EQ(purchase.results, QStringList{QStringLiteral("4500")});
  EXPECT_TRUE(other.results.isEmpty());

  // Closed without a save: the caller is enabled and handed nothing.
  window->LookUp(&purchase);
  window->NewBarcode(QStringLiteral("881"));
  EXPECT_EQ(Text(QStringLiteral("txtName")), QString()) << "a fresh load after the close";
  Click(QStringLiteral("cmdExit"));
  EXPECT_TRUE(purchase.isEnabled());
  // Still the one result of the first look-up: the 4500 saved before is not handed over again when
  // the window closes without a save.
  EXPECT_EQ(purchase.results.size(), 1);
  EXPECT_EQ(GoodValue(QStringLiteral("880"), QStringLiteral("Cost")).toDouble(), 4500);
}

TEST_F(GoodTest, KeysAndTheGoodsSearch) {
  AddGood(QStringLiteral("3001"), QStringLiteral("اولي"));
  AddGood(QStringLiteral("3002"), QStringLiteral("دومي"));
  Open();
  Type(QStringLiteral("txtName"), QStringLiteral("چيزي"));
  // Six combinations with Shift or Alt added to Ctrl, and then plain Ctrl+F, must do nothing. The
  // typed name is the witness: a stray Ctrl+N would have emptied it.
  for (const Qt::KeyboardModifiers more : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::AltModifier)})
    for (const Qt::Key key : {Qt::Key_N, Qt::Key_L, Qt::Key_Return})
      QTest::keyClick(W(), key, Qt::ControlModifier | more);
  QTest::keyClick(W(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), 2) << "nothing saved";
  EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("چيزي"));
  EXPECT_EQ(FakeGoodSearch::shown, 0);
  Ctrl(Qt::Key_N);
  EXPECT_TRUE(Text(QStringLiteral("txtName")).isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), Box(QStringLiteral("txtBarcode")));

  // A cancelled search before any search returned a barcode reads the empty barcode.
  Type(QStringLiteral("txtBarcode"), QStringLiteral("3001"));
  Enter(QStringLiteral("txtBarcode"));
  // The fake's answer is empty here, so this search is cancelled. The window then reads its last
  // returned barcode, which is still empty, and the good 3001 disappears from it.
  Ctrl(Qt::Key_L);
  EXPECT_EQ(FakeGoodSearch::shown, 1);
  EXPECT_TRUE(W()->SearchCancel);
  EXPECT_TRUE(Text(QStringLiteral("txtBarcode")).isEmpty());
  EXPECT_TRUE(Text(QStringLiteral("txtName")).isEmpty());

  FakeGoodSearch::answer = QStringLiteral("3002");
  Click(QStringLiteral("btnGoodList"));
  EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("دومي"));
  // Later cancels read the last barcode returned, also after the window was closed.
  W()->close();
  FakeGoodSearch::answer.clear();
  // The same window object is shown again, not a new one, so the 3002 from the earlier search is
  // still among its members.
  W()->show();
  QApplication::setActiveWindow(W());
  ASSERT_TRUE(QTest::qWaitForWindowActive(W()));
  Ctrl(Qt::Key_L);
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral("3002"));
  EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("دومي"));

  // The serial reader: the code written into the box, then its key handler with 13.
  Box(QStringLiteral("txtBarcode"))->setText(QStringLiteral("3001"));
  // Called by name through Qt's meta-object system, so the method has to stay invokable under
  // exactly this name and with an int; otherwise invokeMethod returns false.
  EXPECT_TRUE(QMetaObject::invokeMethod(W(), "txtBarcode_KeyPress", Q_ARG(int, 13)));
  EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("اولي"));
  EXPECT_EQ(gActiveForm.data(), W());
}

TEST_F(GoodTest, BrowsingAndPurchasePrices) {
  Open();
  Click(QStringLiteral("cmdFirst"));
  Click(QStringLiteral("cmdNext"));
  EXPECT_TRUE(Text(QStringLiteral("txtBarcode")).isEmpty()) << "an empty catalogue clears the window";

  AddGood(QStringLiteral("11"), QStringLiteral("يک"));
  // The good in the middle is deactivated, and browsing must stop at it all the same.
  AddGood(QStringLiteral("22"), QStringLiteral("دو"), 2000, 0);
  AddGood(QStringLiteral("33"), QStringLiteral("سه"));
  // Purchases of 22: an invoice (DocType NULL) and a warehouse receipt (DocType 2).
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, TransType, DocType) VALUES (1, 1, NULL), (2, 1, 2), (3, 2, NULL)"));
  // Document 3 has TransType 2, and its 9999 must appear in no price. Browsing takes both
  // purchases: the last Fee is 1500 and the mean (900 + 1500) / 2 = 1200. By barcode the receipt
  // drops out too: 900 plus 10 percent tax is 990, and 1800 / 2 = 900.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee, Discount, Fee, Price, TaxValue) VALUES "
                      "(1, '22', 2, 1000, 10, 900, 1800, 10), (2, '22', 1, 1500, 0, 1500, 1500, 0), "
                      "(3, '22', 1, 9999, 0, 9999, 9999, 0)"));

  Click(QStringLiteral("cmdLast"));
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral("33"));
  Click(QStringLiteral("cmdNext"));
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral("33")) << "the last good stays";
  Click(QStringLiteral("cmdPrev"));
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral("22"));
  EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("دو"));
  EXPECT_EQ(Text(QStringLiteral("txtLastPrice")), QStringLiteral("1,500")) << "browsing: Fee of the last purchase line";
  EXPECT_EQ(Text(QStringLiteral("txtAvePrice")), QStringLiteral("1,200")) << "the mean Fee";

  // The same good is now read by its barcode, and the two price boxes show other figures than when
  // browsing, because the two ways count different purchases.
  Type(QStringLiteral("txtBarcode"), QStringLiteral("22"));
  Enter(QStringLiteral("txtBarcode"));
  EXPECT_EQ(Text(QStringLiteral("txtLastPrice")), QStringLiteral("990")) << "by barcode: invoices only, with tax";
  EXPECT_EQ(Text(QStringLiteral("txtAvePrice")), QStringLiteral("900")) << "price sum over quantity sum";

  Type(QStringLiteral("txtBarcode"), QStringLiteral("unknown"));
  Click(QStringLiteral("cmdPrev"));
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral("11")) << "a barcode no good has: the first good";
  // At the first good, going back stays where it is, just as going on does at the last.
  Click(QStringLiteral("cmdPrev"));
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral("11"));

  // The goods list hands a good over.
  W()->SelectedBarcode = QStringLiteral("33");
  // The list hands over in two steps: the barcode is set first, then AfterSelect() reads the good
  // it names.
  W()->AfterSelect();
  EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("سه"));
  // The good 33 has no purchases; the box must show 0 and not keep a price of the good shown
  // before.
  EXPECT_EQ(Text(QStringLiteral("txtLastPrice")), QStringLiteral("0"));

  // A barcode no good has gives the blank good; the box keeps it.
  Type(QStringLiteral("txtBarcode"), QStringLiteral("44"));
  Enter(QStringLiteral("txtBarcode"));
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral("44"));
  EXPECT_TRUE(Text(QStringLiteral("txtName")).isEmpty());
  EXPECT_EQ(Text(QStringLiteral("txtMax")), QStringLiteral("100"));
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(GoodTest, MoveDataAndExtraPrices) {
  AddGrouping();
  AddGood(QStringLiteral("0100107"), QStringLiteral("موجود"));
  Exec(QStringLiteral("INSERT INTO tblRelatedCode (Ean_Code, Price) VALUES ('0100107', 500)"));
  Open();
  // The quote inside the barcode is dropped before the search, so this still finds 0100107.
  EXPECT_TRUE(W()->GetRelatedCode(QStringLiteral("0100'107")));
  bool related = false;
  // The same method is called by name with its result fetched, which works only while it stays
  // invokable with a QString and returns a bool.
  EXPECT_TRUE(QMetaObject::invokeMethod(W(), "GetRelatedCode", Q_RETURN_ARG(bool, related),
                                        Q_ARG(QString, QStringLiteral("9999"))));
  EXPECT_FALSE(related);

  // This grouping code is also the barcode of a good already saved, so moving it into the barcode
  // box is refused and the name stays empty.
  Type(QStringLiteral("txtComplexeCode"), QStringLiteral("0100107"));
  Enter(QStringLiteral("txtComplexeCode"));
  Click(QStringLiteral("btnMoveData"));
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("کد وارده تکراري مي باشد!")});
  EXPECT_TRUE(Text(QStringLiteral("txtName")).isEmpty());

  Type(QStringLiteral("txtComplexeCode"), QStringLiteral("0100209"));  // level 2 "002", level 3 matches nothing
  Enter(QStringLiteral("txtComplexeCode"));
  Click(QStringLiteral("btnMoveData"));
  // The whole code becomes the barcode, the unmatched 09 included, while the name is made of the
  // levels that were found, 01 and 002.
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral("0100209"));
  EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("پوشاک شلوار"));
  EXPECT_EQ(QApplication::focusWidget(), Box(QStringLiteral("txtCost")));

  boxes->Clear();
  // The moved data has not been saved, so there is no good yet to which further prices could
  // belong.
  Click(QStringLiteral("cmdRelatedPara"));
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral(" !ابتدا كالا را ثبت نماييد ")});
}

// The server goes out of reach under the goods window (PostgreSQL: the link through
// which the window has read is cut; SQLite: the data folder can no longer be reached).
// Its look-ups, those of a window opened then (units, favourite tabs, the goods list)
// and those of a save (level values), tell it by the connection box, never by the
// driver's text, and what was typed stays.
TEST_F(GoodTest, LookUpsTellALostServerByTheConnectionBox) {
  testsupport::ServerOutOfReach server(*folder);
  // This window reads while the server is still reachable, so that there is a used link to cut.
  // The second one is opened after the cut, and its first reads already fail.
  Open();
  ASSERT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  server.Cut();
  Open();
  Type(QStringLiteral("txtBarcode"), QStringLiteral("12"));
  Type(QStringLiteral("txtName"), QStringLiteral("كالا"));
  Ctrl(Qt::Key_Return);
  const QStringList shown = boxes->Prompts();
  // The boxes are copied before the server comes back and the checks follow after, so a failing
  // check does not leave the server cut off, and the last count can be read.
  server.Mend();
  ASSERT_FALSE(shown.isEmpty());
  // Several look-ups may each bring a box, so their number is left open, but none may carry
  // another text.
  for (const QString& prompt : shown) EXPECT_EQ(prompt, QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي"));
  EXPECT_EQ(Text(QStringLiteral("txtBarcode")), QStringLiteral("12"));
  EXPECT_EQ(Text(QStringLiteral("txtName")), QStringLiteral("كالا"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), 0);
  if (server.Relayed()) {
    EXPECT_TRUE(folder->ErrorLog().contains(QString::number(platform::errnum::kConnectionFailed)))
        << "the driver's text goes to the log";
  }
}

TEST_F(GoodTest, ClosedInTheMainWindowItStays) {
  QMdiArea mdi;
  // Not kept in the fixture's list: the MDI area's sub-window becomes the parent and deletes the
  // window together with the area.
  auto* window = new frmGood;
  QMdiSubWindow* sub = mdi.addSubWindow(window);
  mdi.show();
  window->show();
  const QPointer<frmGood> guard(window);
  window->Barcode = QStringLiteral("42");
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdExit")), Qt::LeftButton);
  // A window set to delete itself on closing would only be queued for deletion. Delivering those
  // events now makes the guard turn null in that case; without this step the check below would
  // pass either way.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(guard) << "closing hides the window";
  EXPECT_FALSE(sub->isVisible());
  EXPECT_EQ(window->Barcode, QStringLiteral("42")) << "its members keep their values";
}

}  // namespace
