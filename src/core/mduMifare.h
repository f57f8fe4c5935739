#pragma once

// The card reader's hexadecimal texts: two characters to one byte value, for the
// byte buffers the sale window's card routine hands to the reader library.

#include <QString>

namespace mduMifare {

// One or two hexadecimal characters (a lone character is the low digit) as 0 to 255;
// letters in either case, characters after the second ignored. Raises type mismatch
// (13) for an empty text or a character that is not a hexadecimal digit.
quint8 HexByteToInt(const QString& text);

}  // namespace mduMifare
