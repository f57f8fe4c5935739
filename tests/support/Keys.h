#pragma once

// Keys as the keyboard delivers them: pressed where the focus is (the main window's
// shortcuts see the press first), released where the focus is then.

#include <QString>
#include <Qt>

class QWidget;

namespace testsupport {

// Presses and releases the key on the focused widget; false when nothing has the focus.
bool PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types the text into the widget (the focused one when none is named): a character
// beyond ASCII comes as a key of the Persian layout does, carrying its letter as text
// only. False when there is no widget to type into.
bool TypeText(const QString& text, QWidget* widget = nullptr);
// Types the text into the focused widget, then presses Enter.
bool TypeAndEnter(const QString& text);

}  // namespace testsupport
