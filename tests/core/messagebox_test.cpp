/*
 * Checks the message, input and password boxes along two paths. On the first, a BoxRecorder
 * answers the calls from a queue and keeps what was asked and returned, so no dialog needs to
 * open. On the second, the RealDialogs fixture takes the responder away, and a polling timer
 * inspects and closes the Qt dialog from inside its own modal loop. On both paths the answers or
 * the timer must be set up before the call, because the call returns only when its box has been
 * answered.
 */
#include <QApplication>
#include <algorithm>
#include <functional>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/MessageBox.h"
#include "support/BoxRecorder.h"

using namespace MessageBox;
using testsupport::BoxRecorder;

namespace {

// Input as the user gives it: events to the widget, as the window system would.
void PressKey(QWidget* widget, Qt::Key key, const QString& text = {}) {
  // sendEvent delivers at once and leaves the event with the caller, so both events can live on
  // the stack. A Return or Escape press may already finish a dialog, yet the release still
  // follows, so the widget must outlive its own closing.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &release);
}

void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    const bool ascii = ch.unicode() < 0x80;
    // Qt's codes for ASCII letters and digits equal the upper-case character, so 'p' goes out as
    // Key_P with the text "p". Other characters, such as Persian letters, have no such code here;
    // the line edit inserts the event's text, so Key_unknown is enough. The loop steps by UTF-16
    // unit, one press and release for each.
    PressKey(widget, ascii ? static_cast<Qt::Key>(ch.toUpper().unicode()) : Qt::Key_unknown, QString(ch));
  }
}

void Click(QWidget* widget) {
  const QPointF centre = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(centre);
  QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  // A push button reports its click on the release, provided the position is still inside it, so
  // both events use the centre. The last two button arguments differ in meaning: the button that
  // changed, and the buttons still held afterwards, which is none here.
  QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// One style with the answers its buttons give, in the order the box lists them, and the answer due
// when nothing is scripted.
struct DefaultCase {
  int style;
  QList<int> buttons;
  int expected;
};

TEST(MessageBoxResponder, UnscriptedBoxGetsItsDefaultButton) {
  // A style is a sum of a button set, an icon and a default flag. For vbYesNoCancel +
  // vbDefaultButton2 + vbQuestion the set gives Yes, No, Cancel, the flag picks the second, and
  // the icon has no say, so the result is vbNo.
  const DefaultCase cases[] = {
      {vbOKOnly, {vbOK}, vbOK},
      {vbOKCancel, {vbOK, vbCancel}, vbOK},
      {vbOKCancel + vbDefaultButton2, {vbOK, vbCancel}, vbCancel},
      {vbAbortRetryIgnore + vbDefaultButton3, {vbAbort, vbRetry, vbIgnore}, vbIgnore},
      {vbYesNoCancel + vbDefaultButton2 + vbQuestion, {vbYes, vbNo, vbCancel}, vbNo},
      {vbYesNo, {vbYes, vbNo}, vbYes},
      {vbYesNo + vbDefaultButton3, {vbYes, vbNo}, vbYes},  // no third button: the first
      {vbRetryCancel + vbCritical + vbDefaultButton2, {vbRetry, vbCancel}, vbCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    // A fresh recorder for each case keeps the count at 1 and Returned() down to a single answer.
    BoxRecorder boxes;
    EXPECT_EQ(MsgBox(QStringLiteral("?"), c.style), c.expected);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Boxes().front().ButtonAnswers(), c.buttons);
    EXPECT_EQ(boxes.Returned(), QList<int>{c.expected});
  }
}

TEST(MessageBoxResponder, RecordsEveryBoxInOrderAndAnswersFromTheScript) {
  BoxRecorder boxes;
  // Answers are used first in, first out: vbNo goes to the first box, vbRetry to the second, and
  // the third finds none left.
  boxes.Answer(vbNo);
  boxes.Answer(vbRetry);
  const int style = vbYesNo + vbQuestion + vbDefaultButton2 + vbMsgBoxRight + vbMsgBoxRtlReading;
  EXPECT_EQ(MsgBox(QStringLiteral("آيا مطمئن هستيد؟"), style, QStringLiteral("توجه!")), vbNo);
  EXPECT_EQ(MsgBox(QStringLiteral("دوباره؟"), vbRetryCancel + vbExclamation), vbRetry);
  EXPECT_EQ(MsgBox(QStringLiteral("پايان")), vbOK);  // script used up: the default button
  // Both scripted answers are also the defaults of their boxes, so the returned values alone don't
  // prove that the script was read. The empty queue does.
  EXPECT_EQ(boxes.PendingAnswers(), 0);

  ASSERT_EQ(boxes.Count(), 3);
  EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("آيا مطمئن هستيد؟"), QStringLiteral("دوباره؟"),
                                          QStringLiteral("پايان")}));
  const BoxRecord& first = boxes.Boxes().at(0);
  EXPECT_EQ(first.kind, BoxKind::Message);
  EXPECT_EQ(first.style, style);  // the layout flags are kept
  // Buttons() and Icon() each pick their own part out of the summed style, while `style` keeps the
  // whole sum.
  EXPECT_EQ(first.Buttons(), vbYesNo);
  EXPECT_EQ(first.Icon(), vbQuestion);
  EXPECT_EQ(first.DefaultAnswer(), vbNo);
  EXPECT_EQ(first.title, QStringLiteral("توجه!"));
  EXPECT_EQ(first.shownTitle, QStringLiteral("توجه!"));
  EXPECT_EQ(boxes.Boxes().at(1).Icon(), vbExclamation);
  EXPECT_EQ(boxes.Returned(), (QList<int>{vbNo, vbRetry, vbOK}));

  // Queued on purpose and left unused, to show that Clear drops pending answers as well as
  // recorded boxes.
  boxes.Answer(vbYes);
  boxes.Clear();
  EXPECT_EQ(boxes.Count(), 0);
  EXPECT_EQ(boxes.PendingAnswers(), 0);
}

TEST(MessageBoxResponder, EmptyTitleShowsTheApplicationTitle) {
  // The display name belongs to the whole application, so it is saved here and put back before the
  // first ASSERT, which could leave the test early.
  const QString saved = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Dovrin Test"));
  BoxRecorder boxes;
  MsgBox(QStringLiteral("x"));
  InputBox(QStringLiteral("y"));
  QGuiApplication::setApplicationDisplayName(saved);

  ASSERT_EQ(boxes.Count(), 2);
  // `title` keeps the argument as passed, here empty, while `shownTitle` holds what the user would
  // read after the application's name has been filled in.
  for (const auto& box : boxes.Boxes()) {
    EXPECT_EQ(box.title, QString());
    EXPECT_EQ(box.shownTitle, QStringLiteral("Dovrin Test"));
  }
}

TEST(MessageBoxResponder, InputBoxesReturnTheScriptedTextOrNothing) {
  BoxRecorder boxes;
  boxes.AnswerText(QStringLiteral("۱۲۳"));
  // Text paired with vbCancel is dropped: the caller gets an empty string, as from a cancelled
  // dialog.
  boxes.AnswerText(QStringLiteral("ignored"), vbCancel);
  boxes.AnswerText(QStringLiteral("secret"));
  EXPECT_EQ(InputBox(QStringLiteral("تعداد"), QStringLiteral("توجه!"), QStringLiteral("1")), QStringLiteral("۱۲۳"));
  EXPECT_EQ(InputBox(QStringLiteral("نام")), QString());
  EXPECT_EQ(PasswordBox(QStringLiteral("رمز")), QStringLiteral("secret"));
  // Without a script an input box counts as answered with OK but returns empty text, not its
  // default text "start".
  EXPECT_EQ(InputBox(QStringLiteral("unscripted"), {}, QStringLiteral("start")), QString());

  ASSERT_EQ(boxes.Count(), 4);
  EXPECT_EQ(boxes.Boxes().at(0).kind, BoxKind::Input);
  EXPECT_EQ(boxes.Boxes().at(0).defaultText, QStringLiteral("1"));
  EXPECT_EQ(boxes.Boxes().at(0).ButtonAnswers(), (QList<int>{vbOK, vbCancel}));
  EXPECT_EQ(boxes.Boxes().at(2).kind, BoxKind::Password);
  // The second and fourth calls both returned an empty string; the recorded buttons tell the
  // cancelled one from the unscripted one.
  EXPECT_EQ(boxes.Returned(), (QList<int>{vbOK, vbCancel, vbOK, vbOK}));
}

TEST(MessageBoxResponder, NestedRecorderGivesTheBoxesBackWhenItEnds) {
  BoxRecorder outer;
  {
    // While it lives, the inner recorder takes the boxes alone. The outer one must get them back
    // at the closing brace and hold no trace of "inner".
    BoxRecorder inner;
    MsgBox(QStringLiteral("inner"));
    EXPECT_EQ(inner.Count(), 1);
  }
  MsgBox(QStringLiteral("outer"));
  EXPECT_EQ(outer.Prompts(), QStringList{QStringLiteral("outer")});
}

// Real dialogs, driven from a timer while the box runs its own loop.
class RealDialogs : public ::testing::Test {
 protected:
  // SetResponder hands back the responder it replaces. An empty one makes the calls open real
  // dialogs, and TearDown puts the old one back even after a fatal failure.
  void SetUp() override { saved_ = SetResponder({}); }
  void TearDown() override { SetResponder(std::move(saved_)); }

  // Runs act on the first modal dialog of type T that appears.
  template <typename T>
  void WhenShown(std::function<void(T*)> act) {
    // Call this just before the box opens: each call arms one timer for one dialog. The dialog's
    // own event loop fires the timer, so `act` runs while the caller is still blocked in MsgBox or
    // InputBox. Parenting to qApp gives the timer an owner until it deletes itself.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
      // The cast gives null when no modal widget is up or when it is of another type, and the
      // timer then tries again at its next tick.
      if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
        // Stopped before `act` runs, so that a tick arriving during `act` can't start it a second
        // time. deleteLater is needed because this lambda belongs to a connection of the timer and
        // is still running.
        poll->stop();
        poll->deleteLater();
        act(dialog);
      }
    });
    poll->start(10);
  }

 private:
  Responder saved_;
};

// One real message box: how it must look, how it is dismissed, and the answer due. `click` is
// NoButton in the rows that press a key.
struct ClickCase {
  int style;
  QMessageBox::Icon icon;
  QList<QMessageBox::StandardButton> buttons;
  QMessageBox::StandardButton defaultButton;
  int key;                                 // a key to press, or 0 to click `click`
  QMessageBox::StandardButton click;
  int expected;
};

TEST_F(RealDialogs, MessageBoxIsRightToLeftWithTheAskedButtonsAndIcon) {
  using B = QMessageBox::StandardButton;
  // Escape on a box with OK alone gives vbOK, since a single button also serves as the way out;
  // beside a Cancel button it gives vbCancel. Return takes the default, so vbYesNo +
  // vbDefaultButton2 gives vbNo. The clicked rows choose a button other than the default, which
  // shows that the click decided.
  const ClickCase cases[] = {
      {vbOKOnly + vbCritical, QMessageBox::Critical, {B::Ok}, B::Ok, Qt::Key_Escape, B::NoButton, vbOK},
      {vbOKCancel + vbInformation, QMessageBox::Information, {B::Ok, B::Cancel}, B::Ok, Qt::Key_Escape,
       B::NoButton, vbCancel},
      {vbYesNo + vbQuestion + vbDefaultButton2, QMessageBox::Question, {B::Yes, B::No}, B::No, Qt::Key_Return,
       B::NoButton, vbNo},
      {vbYesNoCancel + vbExclamation, QMessageBox::Warning, {B::Yes, B::No, B::Cancel}, B::Yes, 0, B::No, vbNo},
      {vbAbortRetryIgnore + vbDefaultButton3, QMessageBox::NoIcon, {B::Abort, B::Retry, B::Ignore}, B::Ignore, 0,
       B::Retry, vbRetry},
      {vbRetryCancel + vbMsgBoxRight + vbMsgBoxRtlReading, QMessageBox::NoIcon, {B::Retry, B::Cancel}, B::Retry, 0,
       B::Cancel, vbCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    // Shows that the checks ran at all; a box answered without a dialog would skip them unnoticed.
    // Capturing by reference works because MsgBox blocks until the box is closed.
    bool seen = false;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      seen = true;
      // The checks in here are non-fatal: an ASSERT would return from the lambda with the dialog
      // still open, and MsgBox would keep waiting.
      EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft);
      EXPECT_EQ(box->windowTitle(), QStringLiteral("اخطار!"));
      // The prompt passed below ends its lines with "\r\n". The box must show a single "\n"
      // between them and drop the break at the end.
      EXPECT_EQ(box->text(), QStringLiteral("سطر اول\nسطر دوم"));
      EXPECT_EQ(box->icon(), c.icon);
      QList<B> shown;
      for (QAbstractButton* button : box->buttons()) shown << box->standardButton(button);
      // Sorting both lists compares which buttons are there without regard to their order.
      std::sort(shown.begin(), shown.end());
      QList<B> wanted = c.buttons;
      std::sort(wanted.begin(), wanted.end());
      EXPECT_EQ(shown, wanted);
      EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton));
      // Dismissing comes last, as the box is no longer in use once it has its answer.
      if (c.key != 0)
        PressKey(box, static_cast<Qt::Key>(c.key));
      else
        Click(box->button(c.click));
    });
    EXPECT_EQ(MsgBox(QStringLiteral("سطر اول\r\nسطر دوم\r\n"), c.style, QStringLiteral("اخطار!")), c.expected);
    EXPECT_TRUE(seen);
  }
}

TEST_F(RealDialogs, InputBoxReturnsTheTypedTextAndNothingWhenCancelled) {
  struct Case {
    bool password;
    QString typed;
    Qt::Key key;
    QString expected;
  };
  // The Escape row types "x" first, so its empty result shows that cancelling discards text
  // already entered.
  const Case cases[] = {
      {false, QStringLiteral("سلام 12"), Qt::Key_Return, QStringLiteral("سلام 12")},
      {false, QStringLiteral("x"), Qt::Key_Escape, QString()},
      {true, QStringLiteral("pw"), Qt::Key_Return, QStringLiteral("pw")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    WhenShown<QInputDialog>([&](QInputDialog* dialog) {
      EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("توجه!"));
      EXPECT_EQ(dialog->labelText(), QStringLiteral("مقدار را وارد کنيد"));
      auto* field = dialog->findChild<QLineEdit*>();
      if (field == nullptr) {
        ADD_FAILURE() << "no text field";
        // With no field to type into, the dialog must still be ended, or the call below would not
        // return.
        dialog->reject();
        return;
      }
      EXPECT_EQ(field->text(), QStringLiteral("old"));
      EXPECT_EQ(field->echoMode(), c.password ? QLineEdit::Password : QLineEdit::Normal);
      // Selecting "old" makes the first typed character replace it; otherwise the new text would
      // be added to the default.
      field->selectAll();
      TypeText(field, c.typed);
      // The line edit leaves Return and Escape unaccepted, so they travel up to the dialog, which
      // accepts or rejects.
      PressKey(field, c.key);
    });
    const QString prompt = QStringLiteral("مقدار را وارد کنيد");
    const QString answer = c.password ? PasswordBox(prompt, QStringLiteral("توجه!"), QStringLiteral("old"))
                                      : InputBox(prompt, QStringLiteral("توجه!"), QStringLiteral("old"));
    EXPECT_EQ(answer, c.expected);
  }
}

}  // namespace
