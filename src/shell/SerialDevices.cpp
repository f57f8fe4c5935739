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

void Call(QWidget* window, const char* handler, bool withShift) {
  const bool called = withShift ? QMetaObject::invokeMethod(window, handler, Qt::DirectConnection, Q_ARG(int, kEnter),
                                                            Q_ARG(int, 0))
                                : QMetaObject::invokeMethod(window, handler, Qt::DirectConnection, Q_ARG(int, kEnter));
  if (!called) RaiseNoMember(window, QString::fromLatin1(handler));
}

void Validate(QWidget* window) {
  if (QMetaObject::invokeMethod(window, "txtBarcode_Validate", Qt::DirectConnection, Q_ARG(bool, false))) return;
  if (QMetaObject::invokeMethod(window, "txtBarcode_Validate", Qt::DirectConnection)) return;
  RaiseNoMember(window, QStringLiteral("txtBarcode_Validate"));
}

bool Is(const QWidget* window, const char* name) {
  return window->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<QString> TakeSerialLine(QByteArray& buffer) {
  for (;;) {
    qsizetype end = -1;
    for (qsizetype i = 0; i < buffer.size(); ++i) {
      if (buffer.at(i) == '\r' || buffer.at(i) == '\n') {
        end = i;
        break;
      }
    }
    if (end < 0) return std::nullopt;
    qsizetype next = end + 1;
    if (buffer.at(end) == '\r' && next < buffer.size() && buffer.at(next) == '\n') ++next;
    const QString line = QString::fromUtf8(buffer.left(end)).trimmed();
    buffer.remove(0, next);
    if (!line.isEmpty()) return line;
  }
}

bool IsScannedCode(const QString& line) {
  if (line.size() > mduPublicMethod::kGoodCodeMaxLength) return false;
  for (const QChar c : line)
    if (!c.isPrint() || c == QChar::ReplacementCharacter) return false;
  return true;
}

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
  for (const QString& word : words) {
    const qsizetype at = word.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0) continue;
    const qsizetype from = at + marker.size();
    const qsizetype second = word.indexOf(marker, from, Qt::CaseInsensitive);
    number = word.mid(from, second < 0 ? -1 : second - from);
    break;
  }
  number.remove(QChar(u'L'), Qt::CaseInsensitive).remove(QChar(u'@')).remove(QChar(u'+'));
  if (number.startsWith(QLatin1String("98"))) number.remove(0, 2);
  if (number.startsWith(QLatin1String("00"))) number.remove(0, 2);
  if (number.startsWith(QLatin1String("021"))) number.remove(0, 3);
  if (number.startsWith(u'0') && number.size() >= 9) number.remove(0, 1);
  if (number.startsWith(u'9') && number.size() > 9) number.prepend(u'0');
  return number;
}

}  // namespace shell
