/*
 * Turns bytes from serial devices into text lines, and these into a scanned code for a window or a
 * caller's number. SerialLineBuffer gathers chunks in Append and hands out complete lines in
 * TakeLine; TakeSerialLine does so for a plain byte array, and both rest on NextLine.
 * DeliverScannedCode fills the window's input box and calls its key handlers by name.
 * CallerIDText, IsCallerText and ParseCallerID prepare, recognise and parse the text of a caller
 * ID device.
 */
#include "shell/SerialDevices.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include "core/TextRoutines.h"
#include "core/mduPublicMethod_lookups.h"
#include "platform/ErrObject.h"

namespace shell {

namespace {

constexpr int kNoSuchMember = 438;
constexpr int kEnter = 13;

[[noreturn]] void RaiseNoMember(const QWidget* window, const QString& member) {
  throw platform::RuntimeError(kNoSuchMember,
                               QStringLiteral("Object doesn't support this property or method: ") +
                                   window->objectName() + QLatin1Char('.') + member,
                               QStringLiteral("frmMain"));
}

// Finds the handler by name at run time, so it must be invokable and take exactly these int
// arguments. The direct connection runs it before this returns, which keeps successive handlers in
// order.
void Call(QWidget* window, const char* handler, bool withShift) {
  const bool called = withShift ? QMetaObject::invokeMethod(window, handler, Qt::DirectConnection, Q_ARG(int, kEnter),
                                                            Q_ARG(int, 0))
                                : QMetaObject::invokeMethod(window, handler, Qt::DirectConnection, Q_ARG(int, kEnter));
  if (!called) RaiseNoMember(window, QString::fromLatin1(handler));
}

// Accepts either form of the handler, with a bool or without arguments, and raises the error only
// when neither exists.
void Validate(QWidget* window) {
  if (QMetaObject::invokeMethod(window, "txtBarcode_Validate", Qt::DirectConnection, Q_ARG(bool, false))) return;
  if (QMetaObject::invokeMethod(window, "txtBarcode_Validate", Qt::DirectConnection)) return;
  RaiseNoMember(window, QStringLiteral("txtBarcode_Validate"));
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The next non-empty line of buffer from at, whose line ends lie before limit: at moves
// past it and its line end (CR LF as one). nullopt, at past any empty lines, when none.
std::optional<QString> NextLine(const QByteArray& buffer, qsizetype& at, qsizetype limit) {
  for (;;) {
    qsizetype end = at;
    while (end < limit && !IsLineEnd(buffer.at(end))) ++end;
    if (end >= limit) return std::nullopt;
    qsizetype next = end + 1;
    // If the LF of a CR LF has not arrived yet, CR alone ends the line; the LF then forms an empty
    // line later and is skipped.
    if (buffer.at(end) == '\r' && next < buffer.size() && buffer.at(next) == '\n') ++next;
    const QString line = QString::fromUtf8(buffer.constData() + at, end - at).trimmed();
    at = next;
    if (!line.isEmpty()) return line;
  }
}

bool Is(const QWidget* window, const char* name) {
  return window->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<QString> TakeSerialLine(QByteArray& buffer) {
  qsizetype at = 0;
  const std::optional<QString> line = NextLine(buffer, at, buffer.size());
  // Empty lines passed over are removed even when no line is found, while an unfinished line
  // stays: "\r\n\r\n12" returns nullopt and leaves "12".
  buffer.remove(0, at);
  return line;
}

bool SerialLineBuffer::Append(const QByteArray& bytes) {
  qsizetype from = 0;
  // Still inside a line that grew too long: bytes are discarded up to its line end. The line end
  // itself is kept and makes an empty line, which NextLine skips.
  if (dropping_) {
    while (from < bytes.size() && !IsLineEnd(bytes.at(from))) ++from;
    if (from == bytes.size()) return false;
    dropping_ = false;
  }
  // Taken bytes go once they are half the buffer: each byte is moved at most once.
  if (start_ > 0 && start_ >= bytes_.size() / 2) {
    bytes_.remove(0, start_);
    start_ = 0;
  }
  bytes_.append(bytes.constData() + from, bytes.size() - from);
  // Only the new bytes are searched for a line end. Without one the tail grows, from 3 to 5 for
  // two more bytes; with one it restarts, so "5\\r\\n12" leaves a tail of 2.
  qsizetype last = bytes.size();
  while (last > from && !IsLineEnd(bytes.at(last - 1))) --last;
  tail_ = last > from ? bytes.size() - last : tail_ + bytes.size() - from;
  if (tail_ <= kLongestLine) return false;
  // Drops the overlong line but keeps the complete lines before it. True is returned once for such
  // a line, as its later bytes are discarded above.
  bytes_.chop(tail_);
  tail_ = 0;
  dropping_ = true;
  return true;
}

std::optional<QString> SerialLineBuffer::TakeLine() {
  // The tail holds no line end: it is not looked at until its end comes.
  return NextLine(bytes_, start_, bytes_.size() - tail_);
}

void SerialLineBuffer::Clear() {
  bytes_.clear();
  start_ = tail_ = 0;
  dropping_ = false;
}

bool IsScannedCode(const QString& line) {
  if (line.size() > mduPublicMethod::kGoodCodeMaxLength || !MainModule::IsCleanOutsideText(line)) return false;
  // Checks single UTF-16 units, so characters outside the basic plane are refused as surrogates.
  // The replacement character marks bytes that were not valid UTF-8.
  for (const QChar c : line)
    if (!c.isPrint() || c == QChar::ReplacementCharacter) return false;
  return true;
}

// Makes a line readable in one row: a tab becomes \x09 and the replacement character \xfffd.
QString ShownLine(const QString& line) {
  QString shown;
  for (const QChar c : line) {
    if (c.isPrint() && c != QChar::ReplacementCharacter) shown += c;
    else shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
  }
  return shown;
}

void DeliverScannedCode(QWidget* window, const QString& code) {
  if (!window) throw platform::RuntimeError(kNoSuchMember, QStringLiteral("No active window"), QStringLiteral("frmMain"));
  const bool search = Is(window, "frmGoodSearch");
  const QString boxName = search ? QStringLiteral("txtSearch") : QStringLiteral("txtBarcode");
  auto* box = window->findChild<QLineEdit*>(boxName);
  if (!box) RaiseNoMember(window, boxName);
  // Set before any handler runs, so the handlers find the code in the box. The window's name then
  // decides which are called, and in what order.
  box->setText(code);
  if (search) {
    Call(window, "txtSearch_KeyPress", false);
  } else if (Is(window, "frmBuy") || Is(window, "frmBuyInter") || Is(window, "frmBuyUpdate") ||
             Is(window, "frmWarehousing")) {
    Call(window, "txtBarcode_KeyPress", false);
    Validate(window);
  } else if (Is(window, "frmSaleInter")) {
    Call(window, "txtBarcode_KeyPress", false);
    Call(window, "txtBarcode_KeyDown", true);
  } else if (Is(window, "frmSale")) {
    Call(window, "txtBarcode_KeyDown", true);
  } else {
    Call(window, "txtBarcode_KeyPress", false);
  }
}

QString CallerIDText(const QByteArray& bytes) {
  const QString text = QString::fromUtf8(bytes);
  if (MainModule::IsCleanOutsideText(text)) return text;
  // The same four characters at which ParseCallerID splits. Cleaning goes word by word and copies
  // them unchanged, so the word boundaries survive.
  const auto separates = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  QString out;
  qsizetype from = 0;
  while (from < text.size()) {
    qsizetype end = from;
    while (end < text.size() && !separates(text.at(end))) ++end;
    out += MainModule::CleanOutsideText(text.mid(from, end - from));
    if (end < text.size()) out += text.at(end++);
    from = end;
  }
  return out;
}

bool IsCallerText(const QString& text) {
  if (text.contains(QLatin1String("On-hook"), Qt::CaseInsensitive) ||
      text.contains(QLatin1String("Off-hook"), Qt::CaseInsensitive))
    return false;
  return text.contains(u'L', Qt::CaseInsensitive) || text.contains(QLatin1String("CallerID:"), Qt::CaseInsensitive);
}

QString ParseCallerID(const QString& text) {
  static const QRegularExpression kSpace(QStringLiteral("[ \\t\\r\\n]+"));
  const QLatin1String marker("CallerID:");
  QString number;
  const QStringList words = MainModule::TrimBlanks(text).split(kSpace, Qt::SkipEmptyParts);
  // The first word with the marker decides, and the number must follow in that same word. A second
  // marker in it ends the number; without any marker the result is empty.
  for (const QString& word : words) {
    const qsizetype at = word.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0) continue;
    const qsizetype from = at + marker.size();
    const qsizetype second = word.indexOf(marker, from, Qt::CaseInsensitive);
    number = word.mid(from, second < 0 ? -1 : second - from);
    break;
  }
  number.remove(QChar(u'L'), Qt::CaseInsensitive).remove(QChar(u'@')).remove(QChar(u'+'));
  // Each prefix is tested once, on what the step before left, so the order matters:
  // "+989121234567" has lost its plus sign, loses 98 here and gets a 0 in front at the end, giving
  // "09121234567". "02112345678" becomes "12345678".
  if (number.startsWith(QLatin1String("98"))) number.remove(0, 2);
  if (number.startsWith(QLatin1String("00"))) number.remove(0, 2);
  if (number.startsWith(QLatin1String("021"))) number.remove(0, 3);
  // Together with the next step this leaves "09121234567" unchanged, as its 0 is removed and put
  // back, while "03112345678" loses its 0 for good.
  if (number.startsWith(u'0') && number.size() >= 9) number.remove(0, 1);
  if (number.startsWith(u'9') && number.size() > 9) number.prepend(u'0');
  return number;
}

}  // namespace shell
