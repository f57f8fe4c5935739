#pragma once

// The bytes of the customer pole displays. Model 1 is a one-line display and model 2 a
// two-line display of 20 columns, both on the main window's first serial port; model 3
// is the one-line ZQ price display on the sale window's own port (2400,N,8,1).

#include <QByteArray>
#include <QString>

namespace sale {

enum class PoleDisplayModel { OneLine = 1, TwoLines = 2, Zq = 3 };

// The model of the IsActivePoolDisplay/Line value: 1 and 3 as they are, anything else 2.
PoleDisplayModel PoleDisplayModelOf(qint16 line);

// Model 3: ESC "Q" "A", the amount as its plain number ("12,500" gives 12500, a text
// without a number 0), CR.
QByteArray ZqDisplayFrame(const QString& amount);
// What model 3 gets when the window closes: ESC "s" "1" CR.
QByteArray ZqDisplayClosing();

// Model 1: the form feed that clears it, and the amount without separators.
inline constexpr char kOneLineClear = '\x0C';
QByteArray OneLineDisplayAmount(const QString& amount);
// The event-loop turns of model 1's pause: Delay x 1000 + 1 as a 16-bit whole number
// (none below 1). Raises overflow (6) for a Delay outside -32 to 32.
int OneLinePauseTurns(qint16 delay);

// One line of model 2: the text trimmed, a blank added when its length is odd, then
// centred in 20 columns; a text of 20 characters or more is kept whole.
QString CentredDisplayLine(const QString& text);
// Model 2: CR LF CR LF, "Price:" and the amount centred, the welcome text centred; the
// text in the workstation's code page (Windows-1256).
QByteArray TwoLineDisplayFrame(const QString& amount, const QString& welcome);

}  // namespace sale
