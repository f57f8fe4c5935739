#pragma once

// The controls and small routines the order window and the catalogue share.

#include <QColor>
#include <QString>
#include <functional>

#include "platform/Controls.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace OrderWidgets {

// "&H80C0FF" and "&HFFE2D5", blue-green-red: the back colours of a box that failed or passed its test.
inline const QColor kErrorColor(0xFF, 0xC0, 0x80);
inline const QColor kNormalColor(0xD5, 0xE2, 0xFF);

using platform::NewBox;
// A box of several lines that keeps at most maxLength characters; Tab leaves it.
QPlainTextEdit* NewTextArea(QWidget* parent, const char* name, int maxLength);
using platform::NewButton;
// The picture box of a window, framed, of the given size.
QLabel* NewPictureBox(QWidget* parent, const QString& tip, int side);

// The picture of the file, scaled into the box; a path that names no file, or no
// picture, leaves the box as it was.
void ShowPicture(QLabel* box, const QString& path);
// The back colour of an input box.
void SetBackColor(QWidget* box, const QColor& color);
// The test of one box: one that passes gets the normal colour; one that fails gets the
// message (information box, the shop's name as title), the error colour and the focus.
bool CheckBox(QWidget* box, bool passes, const QString& message);
// The error box: the description, critical icon, right to left, the shop's name as title.
void ShowError(const QString& description);
// Runs body on the shared connection (MainModule::RunOnConnection); an error it raises
// goes to the error box. False when the connection could not be opened or body raised.
bool OnConnection(const std::function<void()>& body);
// A code box's number: its leading number rounded to 32 bits; raises overflow (6) outside them.
qint32 CodeOf(const QString& text);

}  // namespace OrderWidgets
