/*
 * Turns Qt key events into older key codes and decides which window a key belongs to. Focus-based
 * claims climb the parent chain, active-child claims ask one window directly, and PressedHere
 * pairs each release with an earlier press.
 */
#include "core/WindowKeys.h"

#include <QKeyEvent>
#include <QWidget>

namespace WindowKeys {

int VirtualKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Up: return 38;
    case Qt::Key_Down: return 40;
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
  // Qt numbers these keys by their upper-case character, so A comes back as 65 unchanged.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  return 0;
}

int ShiftState(Qt::KeyboardModifiers modifiers) {
  return ((modifiers & Qt::ShiftModifier) ? kShift : 0) | ((modifiers & Qt::ControlModifier) ? kCtrl : 0) |
         ((modifiers & Qt::AltModifier) ? kAlt : 0);
}

void PressedHere::Press(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
      return;
    default:
      keys_.insert(key.key());
  }
}

// An auto-repeated release stops before the removal, so the key stays remembered until its real
// release.
bool PressedHere::Release(const QKeyEvent& key) { return !key.isAutoRepeat() && keys_.remove(key.key()); }

bool ClaimedByWindow(const QKeyEvent& key, QWidget* focus) {
  // The nearest OwnKeys window settles it, even with false; windows further out are not asked.
  for (QWidget* w = focus; w; w = w->parentWidget())
    if (const auto* window = dynamic_cast<const OwnKeys*>(w)) return window->HandlesKey(key, focus);
  return false;
}

bool OwnedByActiveChild(const QKeyEvent& key, const QWidget* activeChild) {
  const auto* window = dynamic_cast<const OwnKeys*>(activeChild);
  return window && window->OwnsKey(key);
}

}  // namespace WindowKeys
