/*
 * Reads the digit count of each goods level from Code_Parameters and uses these counts to cut and
 * pad grouping codes. LoadCodeDigits stores the counts in gCodeDigits, which the two-argument
 * LevelPiece relies on, so it has to run first; ReadCodeDigits hands back a fresh set for the
 * three-argument form. The queries go through the shared gSQL and gConnection.
 */
#include "core/mduCodePara.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "database/Connection.h"

namespace mduCodePara {

using namespace MainModule;

namespace {

// Rounds 2.5 to 2 and 3.5 to 4. The value is limited to 0 through 32767 while still a double,
// because converting an out-of-range double to qint16 is undefined.
qint16 RoundedDigits(const db::Field& field) {
  if (field.IsNull()) return 0;
  const double value = std::nearbyint(field.Double());  // half to even
  if (value < 0) return 0;
  return static_cast<qint16>(std::min(value, 32767.0));
}

}  // namespace

void LoadCodeDigits() {
  // The assignment happens only after all levels were read, so an error halfway leaves the old
  // counts whole.
  RunOnConnection([] { gCodeDigits = ReadCodeDigits(); });
}

Digits ReadCodeDigits() {
  Digits digits{};
  for (int level = 1; level <= kLevelCount; ++level) {
    gSQL = QStringLiteral("SELECT COALESCE(DigitQty, 0) FROM Code_Parameters WHERE TypeNo = %1 ORDER BY Counter LIMIT 1")
               .arg(500 + level);
    const db::RecordsetPtr rs = gConnection->Execute(gSQL);
    digits[static_cast<size_t>(level)] = rs->Eof() ? 0 : RoundedDigits(rs->Fields(0));
  }
  return digits;
}

qint16 DigitQty(qint16 typeNo) {
  ConnectionScope scope;
  if (!scope.IsOpen()) return 0;
  gSQL = QStringLiteral("SELECT COALESCE(DigitQty, 0) FROM Code_Parameters WHERE TypeNo = ? ORDER BY Counter LIMIT 1");
  const db::RecordsetPtr rs = gConnection->Execute(gSQL, {static_cast<int>(typeNo)});
  return rs->Eof() ? 0 : RoundedDigits(rs->Fields(0));
}

// With digit counts 2 and 3 for the first two levels, level 2 of "1204567" starts at 2 and yields
// "045". A negative count above takes no room.
QString LevelPiece(const QString& code, int level, const Digits& digits) {
  if (level < 1 || level > kLevelCount) return {};
  qsizetype start = 0;
  for (int k = 1; k < level; ++k) start += std::max<qint16>(digits[static_cast<size_t>(k)], 0);
  const qint16 length = digits[static_cast<size_t>(level)];
  if (length <= 0 || start >= code.size()) return {};
  return code.mid(start, length);
}

QString LevelPiece(const QString& code, int level) { return LevelPiece(code, level, gCodeDigits); }

// "007" with 2 digits is stripped to "7" and padded to "07"; "000" keeps one zero before padding.
// Only the characters 0 to 9 count as digits, so a blank inside the code sends it down the
// trimmed, unpadded path.
QString PadLevelCode(const QString& code, int digits) {
  bool allDigits = !code.isEmpty();
  for (QChar c : code)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) allDigits = false;
  if (digits <= 0 || !allDigits) return code.trimmed();
  QString number = code;
  while (number.size() > 1 && number.startsWith(QLatin1Char('0'))) number.remove(0, 1);
  if (number.size() < digits) number = QString(digits - number.size(), QLatin1Char('0')) + number;
  return number;
}

void SetCodeLevelCaptions(const QString& windowName, QWidget* window) {
  QString className;
  // Takes over the listed spelling, whatever case the caller used, for the registry lookup below.
  for (const char* known : {"frmGood", "frmRelatedPara"})
    if (windowName.trimmed().compare(QLatin1String(known), Qt::CaseInsensitive) == 0) className = QLatin1String(known);
  RunOnConnection([&] {
    gSQL = QStringLiteral("SELECT TypeNo, Name FROM Code_Parameters WHERE TypeNo > 300 ORDER BY TypeNo, Counter");
    const db::RecordsetPtr rs = gConnection->Execute(gSQL);
    if (className.isEmpty()) return;
    if (!window) window = WindowRegistry::Instance(className);
    if (!window) return;
    for (; !rs->Eof(); rs->MoveNext()) {
      const qint64 typeNo = rs->Long(QStringLiteral("TypeNo"));
      // The last two digits pick the row of controls: 503 gives level 3. Where several rows share
      // a level, the last in TypeNo order sets the caption.
      const int level = static_cast<int>(std::llabs(typeNo) % 100);
      if (level < 1 || level > kLevelCount) continue;
      const QString n = QString::number(level);
      auto* label = window->findChild<QLabel*>(QStringLiteral("lbl") + n);
      auto* box = window->findChild<QWidget*>(QStringLiteral("txt") + n);
      auto* button = window->findChild<QWidget*>(QStringLiteral("cmd") + n);
      if (label) label->setVisible(true);
      if (box) box->setVisible(true);
      if (label) label->setText(QStringLiteral("Level:") + n + QStringLiteral("  ") + rs->Text(QStringLiteral("Name")).trimmed());
      if (button) button->setVisible(true);
    }
  });
}

}  // namespace mduCodePara
