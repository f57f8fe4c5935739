#pragma once

// What the main window's serial devices hand over: scanned codes from the first
// port's reader, and callers' numbers from the caller-ID unit on the second.

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/mduPublicMethod_lookups.h"

class QWidget;

namespace shell {

// The next complete line of the reader's buffer (ended by CR, LF or CR LF), taken out
// of it with its line end and trimmed; nullopt while no line is complete. Lines are
// text as received: leading zeros, letters and long numbers stay as they are.
std::optional<QString> TakeSerialLine(QByteArray& buffer);

// The reader's bytes between reads, taken as TakeSerialLine takes them, at a cost linear
// in what was read however the reads cut it. A line that grows without its end beyond
// any code the goods table holds is dropped, and so is the rest of it up to its end.
class SerialLineBuffer {
 public:
  // The longest part of a line kept waiting for its end: the longest goods code, each
  // character at its widest in UTF-8.
  static constexpr qsizetype kLongestLine = 4 * mduPublicMethod::kGoodCodeMaxLength;

  // Adds what the port read. True when this read began dropping a line (once a line).
  bool Append(const QByteArray& bytes);
  // The next complete line, as TakeSerialLine gives it; nullopt while none is complete.
  std::optional<QString> TakeLine();
  void Clear();
  // Bytes kept, taken lines aside.
  qsizetype Size() const { return bytes_.size() - start_; }

 private:
  QByteArray bytes_;
  qsizetype start_ = 0;    // the first byte not taken
  qsizetype tail_ = 0;     // bytes after the last line end
  bool dropping_ = false;  // inside a line too long: bytes go up to its end
};

// Whether a line of the reader can be a code: not longer than a good's code may be
// and holding printable characters only: nothing the outside-text rule removes
// (MainModule::CleanOutsideText: control characters, what was not valid text) and no
// other character that does not print. Other lines are noise on the port, refused
// whole rather than cleaned: what is left of an escape sequence is no code either.
bool IsScannedCode(const QString& line);
// The line as the error log shows it: characters that do not print as \xNN.
QString ShownLine(const QString& line);

// Writes a scanned code into the window's box and calls the window's handlers by
// name, as a typed Enter would: frmGoodSearch's txtSearch and txtSearch_KeyPress(13);
// the purchase and warehouse windows' txtBarcode, txtBarcode_KeyPress(13) then
// txtBarcode_Validate(false); frmSaleInter's KeyPress(13) then KeyDown(13, 0);
// frmSale's KeyDown(13, 0); any other window's txtBarcode and KeyPress(13). Raises
// platform::RuntimeError (438) when the window has no such box or handler.
void DeliverScannedCode(QWidget* window, const QString& code);

// What the caller-ID unit sent, as text: each piece between blanks, tabs and line ends
// (which separate the words the number is read from, and stay) as the outside-text rule
// leaves it, so a control character or a byte that is no text inside the number goes
// before the number is looked up or logged.
QString CallerIDText(const QByteArray& bytes);

// Whether a caller-ID text names a caller: it holds "L" or "CallerID:" and neither
// "On-hook" nor "Off-hook" (case ignored).
bool IsCallerText(const QString& text);

// The caller's number in a caller-ID text; empty when it names none. The word holding
// "CallerID:" (words are separated by blanks and line ends) gives the text after the
// marker; "L", "@" and "+" go, then a leading "98", then "00", then "021", then a "0"
// of a number at least 9 long; a number longer than 9 that begins with "9" gets a "0".
QString ParseCallerID(const QString& text);

}  // namespace shell
