#pragma once

// Keys of the system's windows: the old platform's key codes and shift states, and
// how a child window's own shortcut keys win over the main menu's.
//
// A window with shortcut keys of its own implements WindowKeys::OwnKeys. While the
// focus is inside it, the main window asks it before a menu shortcut runs: a key the
// window claims reaches the focused control as an ordinary key press (and its
// release) and the menu item does not run. While the window is the active child of
// the main window, a key of its own key table (OwnsKey) never runs the menu item,
// wherever the focus is, also where the window itself does not act on it.

#include <QSet>
#include <Qt>

class QKeyEvent;
class QWidget;

namespace WindowKeys {

inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;

// The key code of the old platform for a Qt key: Enter 13, Escape 27, Up 38, Down 40,
// F1 112 to F12 123, letters and digits as their upper-case character; 0 for others.
int VirtualKey(int key);
// Shift 1, Ctrl 2, Alt 4, added up.
int ShiftState(Qt::KeyboardModifiers modifiers);

class OwnKeys {
 public:
  virtual ~OwnKeys() = default;
  // True when the window acts on the key pressed while focus (one of its controls)
  // has the focus.
  virtual bool HandlesKey(const QKeyEvent& key, const QWidget* focus) const = 0;
  // True when the key is one of the window's key table, wherever the focus is.
  virtual bool OwnsKey(const QKeyEvent& key) const {
    (void)key;
    return false;
  }
};

// The keys a window acts on when they are released: only the release of a key whose
// press its own controls saw counts. A key pressed in a dialog (Escape closing it)
// is released in the window the focus comes back to; that release does nothing there.
class PressedHere {
 public:
  // A press seen by one of the window's controls; a lone modifier is not a key.
  void Press(const QKeyEvent& key);
  // True when the release ends a press seen here (an auto-repeated release never).
  bool Release(const QKeyEvent& key);
  // The window lost the focus to another window: its keys are released there.
  void Forget() { keys_.clear(); }

 private:
  QSet<int> keys_;
};

// True when focus lies in a window that claims the key: the nearest of focus and its
// ancestors that implements OwnKeys answers.
bool ClaimedByWindow(const QKeyEvent& key, QWidget* focus);
// True when the active child window is an OwnKeys window whose key table has the key.
bool OwnedByActiveChild(const QKeyEvent& key, const QWidget* activeChild);

}  // namespace WindowKeys
