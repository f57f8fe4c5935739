// The shared key filter driven as a user types, amount boxes with thousands
// separators, and the keyboard-layout switch (on a private X server when one can be
// started).

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "core/KeyFilter.h"
#include "core/KeyboardLayout.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

#include <X11/Xlib.h>

using MainModule::FilterKeyAscii;

namespace {

// Sends keys to line edits and checks what a key filter keeps, where the focus goes and which
// keyboard group is locked. The first test calls the filter function alone; the form tests send
// key events to the focused box, so each one settles the focus before it types. The layout tests
// run from parsing plain strings, through a private X server, to a child process: this test
// program started again on the xcb platform, because its own process runs on another one. The
// tests that need the private server skip themselves when it does not come up.
TEST(KeyFilter, FilterKeyAsciiByKind) {
  constexpr int kPersianSeen = 0x633;
  // A digit to Unicode, but outside the codes 48 to 57 that the numeric kind accepts, so it comes
  // back as 0.
  constexpr int kPersianOne = 0x6F1;
  const struct {
    const char* kind;
    int code;
    // The code handed on to the box; 0 means the key is swallowed.
    int kept;
  } cases[] = {
      // Numeric: Backspace, ".", digits and codes below 0.
      {"", 8, 8}, {"", 46, 46}, {"", 48, 48}, {"", 57, 57}, {"", -3, -3}, {"", 47, 0}, {"", 45, 0}, {"", 0, 0},
      {"", 7, 0}, {"", 9, 0}, {"", 27, 0}, {"", 32, 0}, {"", 58, 0}, {"", 'a', 0}, {"", 22, 0}, {"", 3, 0},
      {"", kPersianSeen, 0}, {"", kPersianOne, 0},
      // Text, in either case: everything but Enter.
      {"S", 'a', 'a'}, {"s", kPersianSeen, kPersianSeen}, {"S", 22, 22}, {"S", 27, 27}, {"S", 45, 45},
      // Read-only kinds keep nothing.
      {"C", '1', 0}, {"t", 'a', 0}, {"R", 8, 0}, {"r", 22, 0},
      // Unknown kinds keep nothing either.
      {"X", '1', 0}, {"SS", 'a', 0}, {" ", '1', 0},
  };
  // Enter, code 13, is not in the table: for a known kind it also moves the focus, which takes a
  // form with a next box.
  for (const auto& c : cases) EXPECT_EQ(FilterKeyAscii(QString::fromLatin1(c.kind), c.code), c.kept) << '"' << c.kind << "\" " << c.code;
}

// Four boxes in tab order: numeric, text, read-only, amount.
class Form : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    // Qt's default tab order is the order in which the children are created, so this list is also
    // the path that Enter takes: numeric, text, readOnly, amount and round to numeric again.
    for (QLineEdit** box : {&numeric, &text, &readOnly, &amount}) {
      *box = new QLineEdit(&window);
      layout->addWidget(*box);
    }
    numeric->setObjectName(QStringLiteral("txtNo"));
    text->setObjectName(QStringLiteral("txtName"));
    readOnly->setObjectName(QStringLiteral("txtCode"));
    amount->setObjectName(QStringLiteral("txtAmount"));
    KeyFilter::Attach(numeric, FieldKind::Numeric);
    KeyFilter::Attach(text, FieldKind::Text);
    KeyFilter::Attach(readOnly, FieldKind::ReadOnly);
    KeyFilter::Attach(amount, FieldKind::Numeric, FieldOption::SelectAllOnFocus | FieldOption::ThousandsWhileTyping);
    // setText sends no key event, so the value gets into the read-only box although its filter is
    // already attached. Its length, 5, is the caret position that EditingKeys expects after End.
    readOnly->setText(QStringLiteral("fixed"));
    window.show();
    window.activateWindow();
    // Without an active window there is no focus widget, and no focus check could hold. A fatal
    // failure here in SetUp keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // QLineEdit selects its whole text by itself when the focus comes by Tab or a shortcut. With
  // this reason it does not, so a selection seen after Focus() was made by the filter. A failed
  // ASSERT leaves this helper, not the calling test.
  void Focus(QLineEdit* box) {
    box->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), box);
  }

  // Types one character as a keyboard with another layout would (QTest::keyClicks
  // only types Latin-1).
  static void TypeChar(QWidget* box, QChar c) {
    // Qt's key codes for letters are the upper-case code points, while the text argument carries
    // the character that the box inserts. A Persian letter has no case, so 0x633 serves as both
    // key and text.
    QTest::sendKeyEvent(QTest::Click, box, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c), Qt::NoModifier);
  }

  // Declared before the window, so it is destroyed after the window and its boxes and outlives
  // anything they do while closing.
  testsupport::ProgramFolder folder{false};
  QWidget window;
  // The boxes are children of the window, which deletes them; these pointers own nothing and are
  // null until SetUp has run.
  QLineEdit* numeric = nullptr;
  QLineEdit* text = nullptr;
  QLineEdit* readOnly = nullptr;
  QLineEdit* amount = nullptr;
};

// The filter judges each key by itself and not the number as a whole: both points of "1..2" pass,
// and "-1/2a+3 e," loses its sign, slash, letters, plus, space and comma one by one until 123 is
// left.
TEST_F(Form, TypingKeepsTheKeysOfEachKind) {
  const struct {
    QLineEdit* box;
    const char* typed;
    const char* shown;
  } cases[] = {
      {numeric, "12.5", "12.5"},        {numeric, "1..2", "1..2"},  {numeric, "-1/2a+3 e,", "123"},
      {text, "Ab-1/. x'", "Ab-1/. x'"}, {readOnly, "abc123", "fixed"},
  };
  for (const auto& c : cases) {
    // clear() is not a key, so it would empty the read-only box as well, and typing could not
    // bring "fixed" back.
    if (c.box != readOnly) c.box->clear();
    Focus(c.box);
    c.box->end(false);
    QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
    EXPECT_EQ(c.box->text(), QString::fromLatin1(c.shown)) << c.box->objectName().toStdString() << " " << c.typed;
  }
}

TEST_F(Form, PersianCharactersPassOnlyTextBoxes) {
  // Letters, spaces and two Persian digits in one text, so the numeric box has to refuse foreign
  // digits too and not just letters.
  const QString word = QStringLiteral("سلام کيان ۱۲");
  for (QLineEdit* box : {numeric, text, readOnly}) {
    Focus(box);
    const QString before = box->text();
    for (QChar c : word) TypeChar(box, c);
    EXPECT_EQ(box->text(), box == text ? before + word : before) << box->objectName().toStdString();
  }
}

TEST_F(Form, EditingKeys) {
  Focus(numeric);
  QTest::keyClicks(numeric, QStringLiteral("1234"));
  QTest::keyClick(numeric, Qt::Key_Backspace);
  EXPECT_EQ(numeric->text(), QStringLiteral("123"));
  QTest::keyClick(numeric, Qt::Key_Home);
  QTest::keyClick(numeric, Qt::Key_Delete);  // Delete types no character: it works
  EXPECT_EQ(numeric->text(), QStringLiteral("23"));
  QTest::keyClick(numeric, Qt::Key_End);
  QTest::keyClicks(numeric, QStringLiteral("9"));
  EXPECT_EQ(numeric->text(), QStringLiteral("239"));

  Focus(readOnly);
  readOnly->end(false);
  // At the end of the text Delete has nothing ahead of it, so it is tried again below after Home,
  // where it stands before the "f".
  for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space}) QTest::keyClick(readOnly, key);
  QTest::keyClick(readOnly, Qt::Key_Home);
  QTest::keyClick(readOnly, Qt::Key_Delete);
  QTest::keyClick(readOnly, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(readOnly->text(), QStringLiteral("fixed"));
  // Moving the caret still works in a read-only box.
  QTest::keyClick(readOnly, Qt::Key_End);
  // Home had put the caret at 0; End has to bring it to 5, the length of "fixed".
  EXPECT_EQ(readOnly->cursorPosition(), 5);
}

TEST_F(Form, PastingByKeyboardOnlyIntoTextBoxes) {
  // Digits come first on purpose of the check: a numeric box must refuse the paste as a whole and
  // not keep the "12".
  QApplication::clipboard()->setText(QStringLiteral("12ab"));
  for (QLineEdit* box : {numeric, text, readOnly}) {
    Focus(box);
    box->end(false);
    const QString before = box->text();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    // Both shortcuts paste, Ctrl+V and Shift+Insert, so the text box gains the clipboard twice.
    EXPECT_EQ(box->text(), box == text ? before + QStringLiteral("12ab12ab") : before) << box->objectName().toStdString();
  }
}

TEST_F(Form, EnterMovesToTheNextBoxInEveryKind) {
  numeric->setText(QStringLiteral("5"));
  text->setText(QStringLiteral("name"));
  Focus(numeric);
  // Each entry is the box expected after one more Enter, starting from numeric. The last entry
  // shows that the chain wraps from amount to the first box.
  for (QLineEdit* next : {text, readOnly, amount, numeric}) {
    QWidget* from = QApplication::focusWidget();
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next) << "after Enter in " << from->objectName().toStdString();
  }
  // The keypad's Enter too; and Enter leaves no character behind.
  QTest::keyClick(numeric, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(QApplication::focusWidget(), text);
  EXPECT_EQ(numeric->text(), QStringLiteral("5"));
  EXPECT_EQ(text->text(), QStringLiteral("name"));
  EXPECT_EQ(readOnly->text(), QStringLiteral("fixed"));
  // Ctrl+M carries Enter's code but is a window's shortcut: it stays, and types nothing.
  for (QLineEdit* box : {numeric, text, readOnly}) {
    Focus(box);
    const QString before = box->text();
    QTest::keyClick(box, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), box) << box->objectName().toStdString();
    EXPECT_EQ(box->text(), before);
  }
  Focus(text);

  // An Enter handler that takes the key keeps the focus; one that declines lets it move.
  int calls = 0;
  bool take = true;
  // The lambda refers to the two locals, so it must not run after this test body ends. It runs
  // once for each Enter, whether it takes the key or declines, which is why calls ends at 2.
  KeyFilter::Of(text)->SetEnterHandler([&] {
    ++calls;
    return take;
  });
  QTest::keyClick(text, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), text);
  take = false;
  QTest::keyClick(text, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), readOnly);
  EXPECT_EQ(calls, 2);
}

// Both calls return 0, so the focus is what tells them apart. The kind passed in need not be that
// of the focused box: "s" moves the focus on although a numeric box holds it.
TEST_F(Form, FilterKeyAsciiSendsTheTabOnlyForKnownKinds) {
  Focus(numeric);
  EXPECT_EQ(FilterKeyAscii(QStringLiteral("X"), 13), 0);
  EXPECT_EQ(QApplication::focusWidget(), numeric);
  EXPECT_EQ(FilterKeyAscii(QStringLiteral("s"), 13), 0);
  EXPECT_EQ(QApplication::focusWidget(), text);
}

TEST_F(Form, SelectAllOnFocusOnlyWhereAsked) {
  numeric->setText(QStringLiteral("77"));
  amount->setText(QStringLiteral("1,234"));
  Focus(numeric);
  EXPECT_FALSE(numeric->hasSelectedText());
  Focus(amount);
  EXPECT_EQ(amount->selectedText(), QStringLiteral("1,234"));
  // Typing replaces the selection.
  QTest::keyClicks(amount, QStringLiteral("5"));
  // Had the selection been lost, the digit would have joined the old amount and given 12,345.
  EXPECT_EQ(amount->text(), QStringLiteral("5"));
}

TEST_F(Form, AttachingAgainChangesTheKind) {
  KeyFilter* first = KeyFilter::Of(numeric);
  ASSERT_NE(first, nullptr);
  // Attaching to a box that already has a filter changes that filter in place and returns the same
  // object. Pointers taken earlier stay good, and a key is not filtered twice.
  EXPECT_EQ(KeyFilter::Attach(numeric, FieldKind::Text), first);
  EXPECT_EQ(first->Kind(), FieldKind::Text);
  Focus(numeric);
  QTest::keyClicks(numeric, QStringLiteral("a"));
  EXPECT_EQ(numeric->text(), QStringLiteral("a"));
  KeyFilter::Detach(numeric);
  EXPECT_EQ(KeyFilter::Of(numeric), nullptr);
  QTest::keyClick(numeric, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), numeric);  // no filter: Enter stays
}

TEST(KeyFilterDialog, EscapeStillCancelsTheDialog) {
  QDialog dialog;
  auto* box = new QLineEdit(&dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(box);
  KeyFilter::Attach(box, FieldKind::Numeric);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  box->setFocus();
  // The numeric kind drops code 27 as a character, yet the key event itself must still travel on
  // to the dialog, because QDialog answers Escape with reject().
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // Rejected is 0, which is also the result of a dialog that is still open, so it is the hidden
  // window that shows Escape arrived.
  EXPECT_FALSE(dialog.isVisible());
}

TEST(KeyFilterWindow, FocusOptionsActWhenAWindowOpensNotWhenItComesBack) {
  testsupport::ProgramFolder folder{false};
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* box = new QLineEdit(QStringLiteral("1,234"), &window);
  layout->addWidget(box);
  layout->addWidget(new QLineEdit(&window));
  KeyFilter::Attach(box, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // No setFocus was called: the box has the focus because it comes first in the tab order of a
  // window that opens.
  ASSERT_EQ(QApplication::focusWidget(), box);
  EXPECT_EQ(box->selectedText(), QStringLiteral("1,234"));

  // Moving the caret drops the selection. A caret at 2 with nothing selected is a state that a
  // second select-all would visibly destroy.
  box->setCursorPosition(2);
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  window.activateWindow();
  // The box gets the focus a second time here, and the filter has to tell this return from the
  // first opening.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_EQ(QApplication::focusWidget(), box);
  EXPECT_FALSE(box->hasSelectedText());
  EXPECT_EQ(box->cursorPosition(), 2);
}

TEST_F(Form, ThousandsSeparatorsWhileTyping) {
  Focus(amount);
  // steps[i] is the text after i + 1 digits; the separators are set afresh after each key, so
  // 1,234 becomes 12,345 when the 5 arrives.
  const char* steps[] = {"1", "12", "123", "1,234", "12,345", "123,456", "1,234,567"};
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(amount, static_cast<char>('1' + i));
    EXPECT_EQ(amount->text(), QString::fromLatin1(steps[i]));
    EXPECT_EQ(amount->cursorPosition(), amount->text().size());
  }
  QTest::keyClick(amount, Qt::Key_Backspace);
  EXPECT_EQ(amount->text(), QStringLiteral("123,456"));
  QTest::keyClick(amount, Qt::Key_Backspace);
  EXPECT_EQ(amount->text(), QStringLiteral("12,345"));

  // Typing in the middle keeps the caret after the typed digit.
  amount->setCursorPosition(1);  // 1|2,345
  QTest::keyClicks(amount, QStringLiteral("9"));
  // The digits are now 192345. Two of them stand left of the caret with no separator among them,
  // so the caret is at 2.
  EXPECT_EQ(amount->text(), QStringLiteral("192,345"));
  EXPECT_EQ(amount->cursorPosition(), 2);
  QTest::keyClicks(amount, QStringLiteral("8"));
  // Three digits, 1, 9 and 8, stand left of the caret, and the new grouping puts one separator
  // among them: 3 + 1 = 4.
  EXPECT_EQ(amount->text(), QStringLiteral("1,982,345"));
  EXPECT_EQ(amount->cursorPosition(), 4);  // 1,98|2,345

  // Backspace right after a separator removes the digit before it; Delete right
  // before one removes the digit after it.
  amount->setCursorPosition(2);  // 1,|982,345
  QTest::keyClick(amount, Qt::Key_Backspace);
  // The digit before the separator is the 1. Without it no digit is left of the caret, so the
  // caret falls to 0.
  EXPECT_EQ(amount->text(), QStringLiteral("982,345"));
  EXPECT_EQ(amount->cursorPosition(), 0);
  amount->setCursorPosition(3);  // 982|,345
  QTest::keyClick(amount, Qt::Key_Delete);
  // The digit after the separator is the 3, which leaves 98245. The digits 9, 8 and 2 stay left of
  // the caret, with one separator between them, hence 4.
  EXPECT_EQ(amount->text(), QStringLiteral("98,245"));
  EXPECT_EQ(amount->cursorPosition(), 4);  // 98,2|45

  // Leading zeros go, the caret stays after the typed digit.
  amount->clear();
  QTest::keyClicks(amount, QStringLiteral("0"));
  EXPECT_EQ(amount->text(), QStringLiteral("0"));
  QTest::keyClicks(amount, QStringLiteral("7"));
  EXPECT_EQ(amount->text(), QStringLiteral("7"));
  EXPECT_EQ(amount->cursorPosition(), 1);
  // Emptied by Backspace, the box stays empty.
  QTest::keyClick(amount, Qt::Key_Backspace);
  EXPECT_EQ(amount->text(), QString());
}

TEST_F(Form, ThousandsWhileTypingWithDecimals) {
  // Saved before the first key, so that the filter works with two decimals in this test.
  platform::SaveSetting(platform::kAppName, QStringLiteral("QtySetting"), QStringLiteral("Decimal"), QStringLiteral("2"));
  Focus(amount);
  QTest::keyClicks(amount, QStringLiteral("1234."));
  // Typing the point fills the decimals up at once. The caret stays right behind the point, so the
  // next digits take the places of the zeros: 5 gives .50, then 7 gives .57.
  EXPECT_EQ(amount->text(), QStringLiteral("1,234.00"));
  EXPECT_EQ(amount->cursorPosition(), 6);  // 1,234.|00
  QTest::keyClicks(amount, QStringLiteral("5"));
  EXPECT_EQ(amount->text(), QStringLiteral("1,234.50"));
  QTest::keyClicks(amount, QStringLiteral("7"));
  EXPECT_EQ(amount->text(), QStringLiteral("1,234.57"));
  EXPECT_EQ(amount->cursorPosition(), 8);

  amount->clear();
  QTest::keyClicks(amount, QStringLiteral("0.5"));
  // The zero before the point goes like other leading zeros, and the decimals are filled up to two
  // places.
  EXPECT_EQ(amount->text(), QStringLiteral(".50"));
  EXPECT_EQ(amount->cursorPosition(), 2);  // .5|0
}

TEST_F(Form, ThousandsOnLeave) {
  // The second Attach gives the numeric box this option in place. The digits stay plain while they
  // are typed and are grouped when Enter takes the focus away.
  KeyFilter::Attach(numeric, FieldKind::Numeric, FieldOption::ThousandsOnLeave);
  Focus(numeric);
  QTest::keyClicks(numeric, QStringLiteral("1234567"));
  EXPECT_EQ(numeric->text(), QStringLiteral("1234567"));
  QTest::keyClick(numeric, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), text);
  EXPECT_EQ(numeric->text(), QStringLiteral("1,234,567"));
}

TEST(KeyboardLayout, ParseSymbols) {
  using keyboardlayout::GroupLayout;
  // Symbols count groups from 1 and the result from 0, so "ir:2" becomes group 1, and a layout
  // without a number is group 0. A variant in brackets is dropped, parts such as pc, inet and
  // group are no layouts, and "us:5" falls out because XKB has four groups at most.
  const struct {
    const char* symbols;
    QList<GroupLayout> layouts;
  } cases[] = {
      {"pc+us+ir:2+inet(evdev)", {{"us", 0}, {"ir", 1}}},
      {"pc+ir+us:2+inet(evdev)+group(alt_shift_toggle)", {{"ir", 0}, {"us", 1}}},
      {"pc+us(intl)+ir(pes_keypad):2+de:3+inet(evdev)", {{"us", 0}, {"ir", 1}, {"de", 2}}},
      {"pc+us+inet(evdev)", {{"us", 0}}},
      {"pc+de+us:5", {{"de", 0}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(keyboardlayout::ParseSymbols(QString::fromLatin1(c.symbols)), c.layouts) << c.symbols;

  EXPECT_EQ(keyboardlayout::LayoutOfGroupName(QStringLiteral("Persian")), QStringLiteral("ir"));
  EXPECT_EQ(keyboardlayout::LayoutOfGroupName(QStringLiteral("Persian (with Persian keypad)")), QStringLiteral("ir"));
  EXPECT_EQ(keyboardlayout::LayoutOfGroupName(QStringLiteral("English (US)")), QStringLiteral("us"));
  // Not every English name counts as us: a name that is not recognised gives an empty text, not a
  // nearest match.
  EXPECT_EQ(keyboardlayout::LayoutOfGroupName(QStringLiteral("English (UK)")), QString());
  EXPECT_EQ(keyboardlayout::LayoutOfGroupName(QStringLiteral("German")), QString());
}

TEST(KeyboardLayout, DoesNothingOffX11) {
  ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  MainModule::SetKeyboardLanguage(QStringLiteral("1"));
  MainModule::SetKeyboardLanguage(QStringLiteral("2"));
  MainModule::SetKeyboardLanguage(QStringLiteral("3"));
  // -1 stands for no such group, and a null display is answered the same way instead of being
  // used.
  EXPECT_EQ(keyboardlayout::FindGroup(nullptr, QStringLiteral("ir")), -1);
  EXPECT_FALSE(keyboardlayout::LockLayout(nullptr, QStringLiteral("ir")));
}

// A private X server for one test, on the first free display.
class PrivateXServer {
 public:
  // Each early return leaves display_ null, whether a tool is not installed or the server gives no
  // number. Callers must test display() before they use anything else.
  PrivateXServer() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    setxkbmap_ = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
    if (xvfb.isEmpty() || setxkbmap_.isEmpty()) return;
    // With -displayfd 1 the server picks a free display itself and writes its number to its
    // standard output, which is read below. -noreset keeps its state, the layouts included, when
    // the last client leaves.
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x200x24")});
    // The number may come in pieces, so reading goes on up to the line end. The wait gives up
    // after ten silent seconds or when the server ends.
    QByteArray number;
    while (!number.contains('\n') && server_.waitForReadyRead(10000)) number += server_.readAllStandardOutput();
    if (number.trimmed().isEmpty()) return;
    name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    display_ = XOpenDisplay(name_.toLatin1().constData());
  }
  // The connection is closed before the server stops, because Xlib ends the whole process when it
  // finds a connection broken.
  ~PrivateXServer() {
    if (display_) XCloseDisplay(display_);
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished(5000)) server_.kill();
      // After kill() this waits until the process is really gone; if it had already ended, the
      // call returns at once.
      server_.waitForFinished(5000);
    }
  }
  Display* display() const { return display_; }
  QString name() const { return name_; }
  // setxkbmap is a separate client that changes the keymap in the server. QProcess::execute gives
  // a negative value when the program cannot start or crashes, so that counts as false too.
  bool SetLayouts(const QString& layouts) const {
    return QProcess::execute(setxkbmap_, {QStringLiteral("-display"), name_, QStringLiteral("-layout"), layouts}) == 0;
  }

 private:
  QString setxkbmap_;
  QProcess server_;
  QString name_;
  Display* display_ = nullptr;
};

TEST(KeyboardLayout, LocksTheGroupOfTheLayoutOnX11) {
  PrivateXServer x;
  if (x.display() == nullptr) GTEST_SKIP() << "no Xvfb/setxkbmap";
  using keyboardlayout::LockedGroup;
  using keyboardlayout::LockLayout;
  const QString persian = QStringLiteral("ir");
  const QString english = QStringLiteral("us");

  ASSERT_TRUE(x.SetLayouts(QStringLiteral("us,ir")));
  EXPECT_EQ(keyboardlayout::FindGroup(x.display(), persian), 1);
  ASSERT_TRUE(LockLayout(x.display(), persian));
  EXPECT_EQ(LockedGroup(x.display()), 1);
  ASSERT_TRUE(LockLayout(x.display(), persian));  // already Persian: stays Persian
  EXPECT_EQ(LockedGroup(x.display()), 1);
  ASSERT_TRUE(LockLayout(x.display(), english));
  EXPECT_EQ(LockedGroup(x.display()), 0);

  // With the order turned round the same layout names must lead to the other group numbers, so the
  // group has to come from the server's present map.
  ASSERT_TRUE(x.SetLayouts(QStringLiteral("ir,us")));
  ASSERT_TRUE(LockLayout(x.display(), english));
  EXPECT_EQ(LockedGroup(x.display()), 1);
  ASSERT_TRUE(LockLayout(x.display(), persian));
  EXPECT_EQ(LockedGroup(x.display()), 0);

  // No Persian group: nothing changes.
  ASSERT_TRUE(x.SetLayouts(QStringLiteral("de,us")));
  // Locking us at group 1 first gives the refused Persian lock a group it could spoil; a fall back
  // to 0 would show.
  ASSERT_TRUE(LockLayout(x.display(), english));
  EXPECT_EQ(LockedGroup(x.display()), 1);
  EXPECT_FALSE(LockLayout(x.display(), persian));
  EXPECT_EQ(LockedGroup(x.display()), 1);
}

// Run by the test below as a child process on the xcb platform: boxes switch the
// layout of the application's own display when they get the focus.
TEST(KeyboardLayout, XcbChild) {
  // The variable is set by the parent test alone, so a normal run of all tests skips this body.
  if (qEnvironmentVariable("DOVRIN_XKB_CHILD") != QLatin1String("1")) GTEST_SKIP() << "run by FocusSwitchesTheLayoutOnXcb";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  // A second connection to the display the application uses. The locked group is kept by the
  // server, so changes made through the application's own connection are visible here.
  Display* probe = XOpenDisplay(nullptr);
  ASSERT_NE(probe, nullptr);
  // The parent set the layouts to us,ir, so "1" locks the Persian group 1 and "2" the English
  // group 0. Ending on English makes the switch by the name box below a visible change.
  MainModule::SetKeyboardLanguage(QStringLiteral("1"));
  EXPECT_EQ(keyboardlayout::LockedGroup(probe), 1);
  MainModule::SetKeyboardLanguage(QStringLiteral("2"));
  EXPECT_EQ(keyboardlayout::LockedGroup(probe), 0);

  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* name = new QLineEdit(&window);
  auto* barcode = new QLineEdit(&window);
  layout->addWidget(name);
  layout->addWidget(barcode);
  KeyFilter::Attach(name, FieldKind::Text, FieldOption::PersianKeyboard);
  KeyFilter::Attach(barcode, FieldKind::Text, FieldOption::EnglishKeyboard);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  name->setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(keyboardlayout::LockedGroup(probe), 1);
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), barcode);
  EXPECT_EQ(keyboardlayout::LockedGroup(probe), 0);
  XCloseDisplay(probe);
}

TEST(KeyboardLayout, FocusSwitchesTheLayoutOnXcb) {
  PrivateXServer x;
  if (x.display() == nullptr) GTEST_SKIP() << "no Xvfb/setxkbmap";
  ASSERT_TRUE(x.SetLayouts(QStringLiteral("us,ir")));
  // Declared after the server, so on an early return the child goes first and does not lose its
  // display while running.
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"), x.name());
  env.insert(QStringLiteral("DOVRIN_XKB_CHILD"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KeyboardLayout.XcbChild")});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // A skipped test also ends with exit code 0, but googletest does not count it as passed, so this
  // line proves that the child's body ran.
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace
