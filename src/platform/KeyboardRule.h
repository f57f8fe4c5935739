#pragma once

// The keys every window and dialog of the program shares, installed once on the
// application. They act only on a key that no control or window took for itself, so
// a window's own key table always wins:
//
// - Enter or keypad Enter, without Shift, Ctrl or Alt, on a focused push button
//   presses it (as Space does).
// - Escape that reaches a dialog presses the dialog's cancel or exit button
//   (named cmdCancel, btnCancel, cmdExit or btnExit), so it does what that button
//   does; a dialog without one keeps Qt's own Escape.
// - Ctrl+F4 closes the active sub-window of the active main window's MDI area, as its
//   close box does (the window asks its own questions and may stay).

class QApplication;
class QDialog;
class QPushButton;

namespace platform {

void InstallKeyboardRule(QApplication& app);

// The button Escape presses in the dialog, or nullptr.
QPushButton* CancelButtonOf(const QDialog* dialog);

}  // namespace platform
