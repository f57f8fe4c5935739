// The keys every window shares: Enter presses the focused button, Escape presses a
// dialog's cancel button, Ctrl+F4 closes the active MDI window; a key that a control
// or a window takes for itself is left to it.

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <iterator>

#include "platform/KeyboardRule.h"
#include "support/Keys.h"
#include "support/TestSupport.h"

namespace {

using testsupport::PressKey;

// Takes Enter for itself, as a window's own key table does.
class EnterTaker : public QObject {
 public:
  int taken = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    ++taken;
    return true;
  }
};

struct Dialog {
  QDialog window;
  QLineEdit* box = new QLineEdit(&window);
  QPushButton* ok = new QPushButton(QStringLiteral("ok"), &window);
  QPushButton* cancel = new QPushButton(QStringLiteral("cancel"), &window);
  int oks = 0;
  int cancels = 0;

  explicit Dialog(const char* cancelName) {
    cancel->setObjectName(QString::fromLatin1(cancelName));
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{box, ok, cancel}) layout->addWidget(w);
    for (QPushButton* b : {ok, cancel}) b->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, [this] { ++oks; });
    // The cancel button does more than reject: it is what Escape must do.
    QObject::connect(cancel, &QPushButton::clicked, [this] {
      ++cancels;
      window.reject();
    });
    window.show();
    QApplication::setActiveWindow(&window);
  }
};

TEST(KeyboardRule, EnterPressesTheFocusedButtonUnlessSomethingTookIt) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    Dialog d("cmdCancel");
    d.ok->setFocus();
    ASSERT_TRUE(PressKey(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier));
    EXPECT_EQ(d.oks, 1) << key;
  }
  {
    Dialog d("cmdCancel");
    d.ok->setFocus();
    PressKey(Qt::Key_Return, Qt::ControlModifier);
    d.ok->setEnabled(false);
    d.cancel->setFocus();
    d.ok->setFocus();
    PressKey(Qt::Key_Return);
    EXPECT_EQ(d.oks, 0) << "Ctrl+Enter is a window's key; a disabled button is not pressed";
  }
  {
    Dialog d("cmdCancel");
    EnterTaker taker;
    d.ok->installEventFilter(&taker);
    d.ok->setFocus();
    PressKey(Qt::Key_Return);
    EXPECT_EQ(taker.taken, 1);
    EXPECT_EQ(d.oks, 0) << "the button's own handler took Enter";
  }
  {
    Dialog d("cmdCancel");
    d.box->setFocus();
    PressKey(Qt::Key_Return);
    EXPECT_EQ(d.oks + d.cancels, 0) << "Enter in a box presses no button";
  }
}

TEST(KeyboardRule, EscapePressesTheDialogsCancelOrExitButton) {
  for (const char* name : {"cmdCancel", "btnCancel", "cmdExit", "btnExit"}) {
    Dialog d(name);
    d.box->setFocus();
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(d.cancels, 1) << name;
    EXPECT_FALSE(d.window.isVisible()) << name;
    EXPECT_EQ(d.window.result(), QDialog::Rejected);
  }
  {
    Dialog d("cmdCancel");
    d.cancel->setEnabled(false);
    d.box->setFocus();
    PressKey(Qt::Key_Escape);
    EXPECT_TRUE(d.window.isVisible()) << "a cancel that cannot be pressed keeps the dialog";
  }
  {
    Dialog d("someOtherButton");
    d.box->setFocus();
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(d.cancels, 0);
    EXPECT_FALSE(d.window.isVisible()) << "without a cancel button Qt's own Escape rejects";
  }
  Dialog d("cmdCancel");
  EXPECT_EQ(platform::CancelButtonOf(&d.window), d.cancel);
  d.cancel->hide();
  EXPECT_EQ(platform::CancelButtonOf(&d.window), nullptr);
}

// A window that asks before it closes and may stay.
class Asking : public QWidget {
 public:
  bool allow = false;
  int asked = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++asked;
    if (allow) event->accept();
    else event->ignore();
  }
};

TEST(KeyboardRule, CtrlF4ClosesTheActiveMdiWindowAfterItsOwnQuestions) {
  QMainWindow main;
  auto* area = new QMdiArea;
  main.setCentralWidget(area);
  auto* first = new QLineEdit;
  auto* asking = new Asking;
  auto* box = new QLineEdit(asking);
  QMdiSubWindow* firstSub = area->addSubWindow(first);
  firstSub->show();
  QMdiSubWindow* askingSub = area->addSubWindow(asking);
  askingSub->show();
  main.show();
  QApplication::setActiveWindow(&main);
  area->setActiveSubWindow(askingSub);
  box->setFocus();

  PressKey(Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(asking->asked, 1);
  EXPECT_TRUE(askingSub->isVisible()) << "the window said no";
  asking->allow = true;
  box->setFocus();
  PressKey(Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(asking->asked, 2);
  EXPECT_FALSE(askingSub->isVisible());
  area->setActiveSubWindow(firstSub);
  first->setFocus();
  PressKey(Qt::Key_F4, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(firstSub->isVisible()) << "Ctrl+Shift+F4 is another key";
}

// A window kept for its next showing: its close only hides its sub-window.
class Hiding : public QLineEdit {
 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->hide();
  }
};

// Each Ctrl+F4 closes the window in front and leaves the one behind it active, with the
// focus in it, so the next Ctrl+F4 closes that one without a click first: whether the
// window goes with its sub-window, keeps its sub-window, or hides itself on close.
TEST(KeyboardRule, CtrlF4LeavesTheNextMdiWindowActive) {
  enum class Kind { Deleted, KeptSub, HidesItself };
  const Kind kinds[] = {Kind::Deleted, Kind::HidesItself, Kind::KeptSub, Kind::HidesItself, Kind::Deleted};
  const int count = static_cast<int>(std::size(kinds));
  QMainWindow main;
  auto* area = new QMdiArea;
  main.setCentralWidget(area);
  QList<QPointer<QMdiSubWindow>> subs;
  QList<QLineEdit*> boxes;
  for (const Kind kind : kinds) {
    auto* box = kind == Kind::HidesItself ? new Hiding : new QLineEdit;
    boxes << box;
    subs << area->addSubWindow(box);
    if (kind == Kind::KeptSub) subs.last()->setAttribute(Qt::WA_DeleteOnClose, false);
    subs.last()->show();
  }
  main.show();
  QApplication::setActiveWindow(&main);
  for (int i = 0; i < count; ++i) {
    area->setActiveSubWindow(subs[i]);
    boxes[i]->setFocus();
  }
  for (int closed = count - 1; closed >= 0; --closed) {
    SCOPED_TRACE(closed);
    PressKey(Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(!subs[closed] || !subs[closed]->isVisible());
    if (closed == 0) break;
    EXPECT_EQ(area->activeSubWindow(), subs[closed - 1].data());
    EXPECT_EQ(QApplication::focusWidget(), boxes[closed - 1]);
  }
  EXPECT_EQ(area->activeSubWindow(), nullptr);
}

}  // namespace
