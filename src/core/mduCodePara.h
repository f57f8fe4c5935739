#pragma once

// The levels of the goods grouping code: their digit counts, the cutting of a
// grouping code into level pieces, the padding of a level's code when a code is
// composed, and the level rows of the windows that show them.
//
// Goods level k (1 to 15) is the Code_Parameters row of TypeNo 500 + k; the second
// family is numbered from 201.

#include <QString>
#include <array>

class QWidget;

namespace mduCodePara {

inline constexpr int kLevelCount = 15;

using Digits = std::array<qint16, kLevelCount + 1>;  // index 0 unused

// Fills gCodeDigits: entry k is DigitQty of TypeNo 500 + k (NULL or a missing row: 0),
// for all fifteen levels. A failed connection shows the connection box and leaves
// the table as it was; other errors go to the caller.
void LoadCodeDigits();
// The same digit counts as Code_Parameters holds them now, read on the shared
// connection, which the caller has opened: levels added or changed since the main
// window loaded cut a code as the level windows saved them. Errors go to the caller.
Digits ReadCodeDigits();

// DigitQty of the Code_Parameters row of that TypeNo; 0 when there is none, when it is
// NULL, or when the connection cannot be opened (no message). Other errors go to the caller.
qint16 DigitQty(qint16 typeNo);

// The piece of level (1 to 15) in a grouping code: it starts after the digits of the
// levels above and is as long as the level's digit count; empty when it starts past
// the end, cut short at the end. A level of digit count 0 has an empty piece.
QString LevelPiece(const QString& code, int level, const Digits& digits);
// The same with gCodeDigits.
QString LevelPiece(const QString& code, int level);

// A level's code as it stands in a composed grouping code: a code of decimal digits
// only is written as its whole number padded on the left with "0" to digits places
// (a longer number keeps all its significant digits); any other code, and every code
// when digits is 0, is used unchanged. Blanks around the result are removed.
QString PadLevelCode(const QString& code, int digits);

// Shows and captions the level rows (lbl<n>, txt<n>, cmd<n>) of the defined goods
// levels on frmGood or frmRelatedPara, chosen by name (case ignored): the label reads
// "Level:", n, two blanks and the level's trimmed name. The window is the one given,
// else the registered instance of that name. Any other name changes nothing. A failed
// connection shows the connection box; other errors go to the caller.
void SetCodeLevelCaptions(const QString& windowName, QWidget* window = nullptr);

}  // namespace mduCodePara
