#pragma once

// Keys as the keyboard delivers them: pressed where the focus is (the main window's
// shortcuts see the press first), released where the focus is then.

#include <QString>
#include <Qt>

namespace testsupport {

// Presses and releases the key on the focused widget; false when nothing has the focus.
bool PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types the text into the focused widget, then presses Enter.
bool TypeAndEnter(const QString& text);

}  // namespace testsupport
