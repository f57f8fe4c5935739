#pragma once

// The three readings of a text as a number used throughout the system.

#include <QString>

namespace Numeric {

// The numeric prefix: blanks, tabs and line feeds anywhere are skipped; the longest
// leading number (sign, digits, ".", exponent; "&H" hexadecimal, "&O" octal) is read;
// no number reads as 0. Never fails.
double NumericPrefix(const QString& text);

// A number rounded to the nearest integer, a half to the even neighbour, as a 16-bit
// integer. Raises overflow (6) outside -32768 to 32767.
qint16 WholeNumber(double value);
// The same into 32 bits.
qint32 WholeNumber32(double value);

// The whole text, blanks around it allowed, must be a number; else raises type
// mismatch (13).
double StrictNumber(const QString& text);
// True when StrictNumber would accept the text.
bool IsStrictNumber(const QString& text);

// Shorthands: the whole number of the strict number, and of the numeric prefix.
inline qint16 WholeOfText(const QString& text) { return WholeNumber(StrictNumber(text)); }
inline qint16 WholeOfPrefix(const QString& text) { return WholeNumber(NumericPrefix(text)); }

}  // namespace Numeric
