// The level-value picker: which values it lists, its search, and what it hands back.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "codes/RegisterWindows.h"
#include "codes/frmParametersList.h"
#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Types the text as a keyboard would, Persian letters included.
void TypeText(QWidget* widget, const QString& text) {
  // Qt key codes for ASCII letters equal the capital letter, so 'a' goes out as Key_A. Other
  // characters have no such key and travel only as the event's text, which is what a line edit
  // inserts.
  for (const QChar ch : text) {
    const Qt::Key key = ch.unicode() < 0x80 ? static_cast<Qt::Key>(ch.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
  }
}

// A window that takes a level value, under any name.
class Receiver : public QWidget, public Openers::LevelValueOpener {
 public:
  // The object name is how the tests pose as different callers: the picker hands its value to some
  // names and withholds it from others.
  explicit Receiver(const QString& name) { setObjectName(name); }
  void SetListValue(double id, const QString& name, const QString& code) override {
    ++calls;
    this->id = id;
    this->name = name;
    this->code = code;
  }
  int calls = 0;
  // Starts at -1 so that a call that hands over id 0 can be told from no call at all.
  double id = -1;
  QString name;
  QString code;
};

// The level-value editor as the picker opens it.
class FakeNewPara : public QDialog, public Openers::Dialog {
 public:
  void SetOpener(QWidget*, const QVariantMap& options) override { received = options; }
  // Accepting is queued with a zero timer, so the dialog finishes being shown first and closes
  // when its event loop runs. Without it the modal call behind the New button would wait for a
  // user.
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, &QDialog::accept);
  }
  // Static, so the test can read the options without holding a pointer to the dialog the registry
  // created.
  static inline QVariantMap received;
};

// Holds the seeded level values and the helpers that open the modal picker, act inside it and read
// its grid.
class ParametersListTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    codes::RegisterWindows();
    ASSERT_TRUE(OpenConnection());
    // Level 1: 1 "01" پوشاک, 2 "02" خوراک; level 2: 11 and 12 under 1, 21 under 2, 13 under 1 and 2;
    // level 3: 31 under 11; level 4: 41, 42 with no links.
    const struct {
      int counter, typeNo;
      const char* code;
      const char* name;
    } values[] = {{1, 501, "01", "پوشاک"},     {2, 501, "02", "خوراک"},  {11, 502, "11", "پيراهن"},
                  {12, 502, "12", "شلوار"},    {21, 502, "21", "لبنيات"}, {13, 502, "13", "جوراب 100%"},
                  {31, 503, "31", "نخي"},       {41, 504, "41", "کوچک"},   {42, 504, "42", "بزرگ"},
                  {5, 201, "5", "دوم"},         {51, 501, "03", nullptr}};
    // A missing name is bound as a null string value, so value 51 gets NULL in the column and not
    // an empty text.
    for (const auto& v : values)
      gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (?, ?, ?, ?)"),
                           {v.counter, v.typeNo, QString::fromUtf8(v.code),
                            v.name ? QVariant(QString::fromUtf8(v.name)) : QVariant(QMetaType(QMetaType::QString))});
    // Each pair is a child followed by its parent. Value 13 has two rows and so belongs under both
    // 1 and 2.
    const int links[][2] = {{11, 1}, {12, 1}, {21, 2}, {13, 1}, {13, 2}, {31, 11}};
    for (const auto& link : links)
      gConnection->Execute(QStringLiteral("INSERT INTO TypesLink (Counter, Link) VALUES (?, ?)"), {link[0], link[1]});
    // Only level 504 gets a digit count, which the last test reads back as 2, while 509 without a
    // row gives 0.
    gConnection->Execute(QStringLiteral("INSERT INTO Code_Parameters (TypeNo, Name, DigitQty) VALUES (504, 'x', 2)"));
    CloseConnection();
  }

  frmParametersList* Picker() {
    return qobject_cast<frmParametersList*>(WindowRegistry::Instance(QStringLiteral("frmParametersList")));
  }
  platform::Grid* List() { return Picker()->findChild<platform::Grid*>(QStringLiteral("Grid1")); }

  // The codes listed, in any order; a blank row shows as "".
  QSet<QString> Codes() {
    // A set ignores order, and also hides repeats: two rows with the same code count as one. Row 0
    // is the header, so reading starts at 1, and column 2 holds the code.
    QSet<QString> codes;
    for (int row = 1; row < List()->Rows(); ++row) codes << List()->TextMatrix(row, 2);
    return codes;
  }

  // Opens the picker for the receiver as the goods window does, then lets act drive it.
  void Open(QWidget* receiver, int button, double parent, bool withOutLink, const std::function<void()>& act) {
    bool ran = false;
    // ShowModal does not return until the picker closes, so the steps are queued beforehand and
    // run inside the dialog's own event loop. The references captured here stay valid because this
    // function is still waiting in ShowModal.
    QTimer::singleShot(0, [&] {
      ran = true;
      act();
      // If the steps left the picker open, it is rejected here; otherwise ShowModal would never
      // return and the test would hang.
      if (Picker()->isVisible()) Picker()->reject();
    });
    ASSERT_TRUE(Openers::ShowModal(QStringLiteral("frmParametersList"), receiver,
                                   {{QStringLiteral("btnNumber"), button},
                                    {QStringLiteral("WithOutLink"), withOutLink},
                                    {QStringLiteral("Parent"), parent},
                                    {QStringLiteral("Caption"), QStringLiteral("Level:2  زير گروه")}}));
    // Catches a picker that closed before the queued steps had their turn, in which case none of
    // their checks would have run.
    EXPECT_TRUE(ran);
  }

  void ClickRow(const QString& code) {
    platform::Grid* grid = List();
    const int row = grid->FindRow(code, 2);
    // A code that is not found gives a row below 1, and row 0 is the header, so 1 is the lowest
    // row worth clicking.
    ASSERT_GE(row, 1) << code.toStdString();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 3)).center());
  }
  void Click(const char* button) {
    QTest::mouseClick(Picker()->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
  }
};

TEST_F(ParametersListTest, ListedValues) {
  Receiver good(QStringLiteral("frmGood"));
  struct Case {
    const char* what;
    int button;
    double parent;
    bool withOutLink;
    QSet<QString> codes;
  };
  // Buttons 51 to 54 list the values of types 501 to 504, and button 1 those of type 201. For
  // example button 52 with parent 2 follows the links {21, 2} and {13, 2} and lists 21 and 13.
  const Case cases[] = {
      {"level 1 lists all, whatever the parent", 51, 2, false, {"01", "02", "03"}},
      {"level 2 under 1", 52, 1, false, {"11", "12", "13"}},
      {"level 2 under 2", 52, 2, false, {"21", "13"}},
      {"level 3 under 11", 53, 11, false, {"31"}},
      {"a parent without links: one blank row", 53, 12, false, {""}},
      {"no parent chosen: one blank row", 52, 0, false, {""}},
      {"level 4 without links, every value", 54, 31, true, {"41", "42"}},
      {"the second family's first level", 1, 0, false, {"5"}},
  };
  // All cases share one receiver, so the zero calls checked after the loop cover every showing.
  // Each one ends with the reject in Open.
  for (const Case& c : cases) {
    Open(&good, c.button, c.parent, c.withOutLink, [&] {
      EXPECT_EQ(Codes(), c.codes) << c.what;
      EXPECT_EQ(List()->TextMatrix(0, 2), QStringLiteral("کد"));
      EXPECT_EQ(List()->TextMatrix(0, 3), QStringLiteral("شرح"));
      EXPECT_TRUE(List()->ColHidden(1));
      // Column 0 numbers the rows from 1, the blank row included.
      for (int row = 1; row < List()->Rows(); ++row) EXPECT_EQ(List()->TextMatrix(row, 0), QString::number(row));
      EXPECT_EQ(Picker()->windowTitle(), QStringLiteral("Level:2  زير گروه"));
    });
  }
  EXPECT_EQ(good.calls, 0) << "closing without OK hands nothing";
}

TEST_F(ParametersListTest, SearchWidensToTheWholeLevel) {
  Receiver good(QStringLiteral("frmGood"));
  Open(&good, 52, 2, false, [&] {
    auto* search = Picker()->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    auto* field = Picker()->findChild<QComboBox*>(QStringLiteral("cmbSearch"));
    EXPECT_EQ(field->currentText(), QStringLiteral("نام"));
    EXPECT_EQ(Codes(), (QSet<QString>{"21", "13"}));
    // The letter also occurs in the name of value 1, but that belongs to level 1. Within level 2
    // it is only in the name of 12, which is linked to parent 1 and not to 2.
    TypeText(search, QStringLiteral("ش"));
    EXPECT_EQ(Codes(), (QSet<QString>{"12"})) << "a name of level 2 not linked to the parent";
    search->clear();
    // Emptying the search does not bring back the two linked values from the opening; it now lists
    // the whole level.
    EXPECT_EQ(Codes(), (QSet<QString>{"11", "12", "21", "13"}));
    TypeText(search, QStringLiteral("0%"));
    EXPECT_EQ(Codes(), (QSet<QString>{"13"})) << "% is matched literally";
    search->clear();
    TypeText(search, QStringLiteral("'"));
    EXPECT_TRUE(Codes().isEmpty()) << "a quote is matched literally";
    // The second entry of the combo box makes the search look at the code instead of the name.
    field->setCurrentIndex(1);
    search->clear();
    TypeText(search, QStringLiteral("1"));
    // 21 is listed too, so the text may stand anywhere in the code and not only at its start.
    EXPECT_EQ(Codes(), (QSet<QString>{"11", "12", "21", "13"}));
    // The field is not cleared before this key, so the search text is now 19, which no code
    // contains.
    TypeText(search, QStringLiteral("9"));
    EXPECT_TRUE(Codes().isEmpty());
    Click("cmdOk");  // nothing listed: nothing handed back
  });
  EXPECT_EQ(boxes->Count(), 0);
  EXPECT_EQ(good.calls, 0);
}

TEST_F(ParametersListTest, ResultGoesToKnownCallersOnly) {
  Receiver good(QStringLiteral("frmGood"));
  Open(&good, 52, 1, false, [&] {
    ClickRow(QStringLiteral("12"));
    Click("cmdOk");
  });
  EXPECT_FALSE(Picker()->isVisible());
  EXPECT_EQ(good.calls, 1);
  EXPECT_EQ(good.id, 12);
  EXPECT_EQ(good.name, QStringLiteral("شلوار"));
  EXPECT_EQ(good.code, QStringLiteral("12"));

  // The name is written in capitals to show that this caller is recognised in that form as well.
  Receiver related(QStringLiteral("FRMRELATEDPARA"));
  Open(&related, 51, 0, true, [&] {
    ClickRow(QStringLiteral("03"));
    // The click in ClickRow has already made the row current, so Row() gives the row to double
    // click.
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {},
                       List()->visualRect(List()->model()->index(List()->Row(), 3)).center());
  });
  EXPECT_EQ(related.calls, 1) << "a double click confirms";
  EXPECT_EQ(related.id, 51);
  EXPECT_EQ(related.name, QString()) << "a NULL name reads as empty";

  Receiver other(QStringLiteral("frmSale"));
  Open(&other, 51, 0, true, [&] {
    ClickRow(QStringLiteral("01"));
    Click("cmdOk");
  });
  EXPECT_FALSE(Picker()->isVisible()) << "the picker closes for an unknown caller too";
  EXPECT_EQ(other.calls, 0);

  Receiver blank(QStringLiteral("frmGood"));
  // Value 12 has no children at level 3, so the grid holds only its blank row and OK confirms that
  // one.
  Open(&blank, 53, 12, false, [&] { Click("cmdOk"); });
  EXPECT_EQ(blank.id, 0) << "the blank row hands back id 0, which callers treat as nothing chosen";

  Receiver exited(QStringLiteral("frmGood"));
  Open(&exited, 51, 0, true, [&] {
    ClickRow(QStringLiteral("01"));
    Click("cmdExit");
  });
  EXPECT_EQ(exited.calls, 0);
}

TEST_F(ParametersListTest, EachShowingIsAFreshLoad) {
  Receiver good(QStringLiteral("frmGood"));
  // This first showing leaves WithOutLink set, the state that the second showing must not inherit.
  Open(&good, 54, 0, true, [&] { EXPECT_TRUE(Picker()->WithOutLink); });
  // A caller that does not ask for the whole level gets the linked values.
  QTimer::singleShot(0, [&] {
    EXPECT_FALSE(Picker()->WithOutLink);
    EXPECT_EQ(Picker()->windowTitle(), QStringLiteral("نام محصول"));
    EXPECT_EQ(Codes(), (QSet<QString>{""}));
    Picker()->reject();
  });
  // Only the button is passed, so the flag, the parent and the caption take their defaults. The
  // values of level 4 have no links, hence the single blank row expected above.
  Openers::ShowModal(QStringLiteral("frmParametersList"), &good, {{QStringLiteral("btnNumber"), 54}});
}

TEST_F(ParametersListTest, NewOpensTheValueEditorForTheLevel) {
  // The fake is registered under the editor's name before the picker opens, so the New button
  // finds it there and the click returns by itself.
  WindowRegistry::Register(QStringLiteral("frmNewPara"), [] { return new FakeNewPara; });
  Receiver good(QStringLiteral("frmGood"));
  Open(&good, 54, 0, true, [&] {
    Click("cmdNew");
    EXPECT_EQ(Codes(), (QSet<QString>{"41", "42"})) << "the list is not refilled";
  });
  // Button 54 stands for type 504, and the length 2 is the digit count seeded for that type.
  EXPECT_EQ(FakeNewPara::received.value(QStringLiteral("TypeNo")).toInt(), 504);
  EXPECT_EQ(FakeNewPara::received.value(QStringLiteral("MaxLenCode")).toInt(), 2);
  EXPECT_TRUE(FakeNewPara::received.value(QStringLiteral("mAddEdit")).toBool());
  EXPECT_EQ(frmParametersList::GetLevelDigits(509), 0);
}

}  // namespace
