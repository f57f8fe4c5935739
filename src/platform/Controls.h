#pragma once
// The boxes and buttons the windows build their forms from, named for the code that
// finds them by name.

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace platform {

// A text box; a maxLength above 0 limits what it takes.
QLineEdit* NewBox(QWidget* parent, const char* name, int maxLength = 0);

// A button that Enter in another control never presses (not a dialog's auto-default).
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QString& toolTip = {});

}  // namespace platform
