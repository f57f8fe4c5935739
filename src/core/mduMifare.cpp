/*
 * Turns a short hexadecimal text into one byte and raises error 13 for input it cannot read.
 */
#include "core/mduMifare.h"

#include "platform/ErrObject.h"

namespace mduMifare {

namespace {

int Digit(QChar ch) {
  const char16_t c = ch.unicode();
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  throw platform::RuntimeError(13, QStringLiteral("Type mismatch"), QStringLiteral("mduMifare"));
}

}  // namespace

quint8 HexByteToInt(const QString& text) {
  if (text.isEmpty()) throw platform::RuntimeError(13, QStringLiteral("Type mismatch"), QStringLiteral("mduMifare"));
  // Padding on the left keeps a lone digit low: "A" becomes "0A" and gives 0 * 16 + 10 = 10, not
  // 160.
  const QString pair = text.size() == 1 ? QStringLiteral("0") + text : text;
  return static_cast<quint8>(Digit(pair.at(0)) * 16 + Digit(pair.at(1)));
}

}  // namespace mduMifare
