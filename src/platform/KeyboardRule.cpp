#include "platform/KeyboardRule.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "platform/SubWindows.h"

namespace platform {

namespace {

// The names the dialogs give their cancel or exit button, in the order looked for.
constexpr const char* kCancelNames[] = {"cmdCancel", "btnCancel", "cmdExit", "btnExit"};

bool Plain(const QKeyEvent& key) {
  return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

class KeyboardRule : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride && IsCtrlF4(*static_cast<QKeyEvent*>(event)) && ActiveSubWindow()) {
      // Taken as a key press, not as the sub-window's own close shortcut, so that the
      // window behind becomes active afterwards.
      event->accept();
      return true;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    if (IsEnter(*key) && Plain(*key)) return PressFocusedButton(widget, key);
    if (key->key() == Qt::Key_Escape && Plain(*key)) return PressCancel(widget, key);
    if (IsCtrlF4(*key)) return CloseActiveSubWindow(key);
    return false;
  }

 private:
  // The key passes up from the focused button to its parents only when the button and
  // its own filters did not take it: the first parent that sees it presses the button.
  static bool PressFocusedButton(QWidget* receiver, QKeyEvent* key) {
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!button || receiver == button || !receiver->isAncestorOf(button)) return false;
    if (!button->isEnabled() || !button->isVisible()) return false;
    key->accept();
    button->click();
    return true;
  }

  static bool PressCancel(QWidget* receiver, QKeyEvent* key) {
    auto* dialog = qobject_cast<QDialog*>(receiver);
    if (!dialog) return false;
    QPushButton* cancel = CancelButtonOf(dialog);
    if (!cancel) return false;
    key->accept();
    // A cancel button that cannot be pressed now keeps the dialog open.
    if (cancel->isEnabled()) cancel->click();
    return true;
  }

  static bool IsCtrlF4(const QKeyEvent& key) {
    return key.key() == Qt::Key_F4 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
  }

  // The active window of the active main window's MDI area, unless a modal window is up.
  static QMdiSubWindow* ActiveSubWindow(QMdiArea** inArea = nullptr) {
    QWidget* active = QApplication::activeWindow();
    if (!active || QApplication::activeModalWidget()) return nullptr;
    for (QMdiArea* area : active->findChildren<QMdiArea*>()) {
      if (area->window() != active || !area->activeSubWindow()) continue;
      if (inArea) *inArea = area;
      return area->activeSubWindow();
    }
    return nullptr;
  }

  static bool CloseActiveSubWindow(QKeyEvent* key) {
    QMdiArea* area = nullptr;
    QMdiSubWindow* sub = ActiveSubWindow(&area);
    if (!sub) return false;
    key->accept();
    QPointer<QMdiSubWindow> next = WindowBehind(area, sub);
    QPointer<QMdiSubWindow> closing = sub;
    // The window behind becomes active with its focus back in it before the close, so
    // the next key reaches it without a click: hiding the window with the focus would
    // hand the focus, and the activation, to a window of Qt's choosing.
    if (next) ActivateSubWindow(area, next);
    sub->close();
    // A window kept for its next showing may take the close as a hide of its own (the
    // close is then refused): whether it still shows is what counts.
    if (closing && closing->isVisible()) ActivateSubWindow(area, closing);
    return true;
  }
};

}  // namespace

void InstallKeyboardRule(QApplication& app) {
  static const char kName[] = "dovrinKeyboardRule";
  if (app.findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) return;
  auto* rule = new KeyboardRule(&app);
  rule->setObjectName(QLatin1String(kName));
  app.installEventFilter(rule);
}

QPushButton* CancelButtonOf(const QDialog* dialog) {
  if (!dialog) return nullptr;
  for (const char* name : kCancelNames) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>(QLatin1String(name))) {
      if (button->window() == dialog && button->isVisibleTo(dialog)) return button;
    }
  }
  return nullptr;
}

}  // namespace platform
