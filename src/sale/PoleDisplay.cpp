/*
 * Builds the bytes for each pole display model and chooses the model; the caller owns the port,
 * the sending and the pause between the clear and the amount.
 */
#include "sale/PoleDisplay.h"

#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "platform/CodePage.h"
#include "sale/SaleRoutines.h"

namespace sale {

namespace {
constexpr int kDisplayColumns = 20;
}  // namespace

PoleDisplayModel PoleDisplayModelOf(qint16 line) {
  if (line == 1) return PoleDisplayModel::OneLine;
  if (line == 3) return PoleDisplayModel::Zq;
  return PoleDisplayModel::TwoLines;
}

QByteArray ZqDisplayFrame(const QString& amount) {
  return QByteArray("\x1BQA") + PlainNumber(CellValue(amount)).toLatin1() + '\r';
}

QByteArray ZqDisplayClosing() { return QByteArray("\x1Bs1\r"); }

QByteArray OneLineDisplayAmount(const QString& amount) {
  return platform::ToCodePage(MainModule::RemoveCommas(amount), platform::kDefaultCodePage);
}

// A delay of 2 gives 2000 and then 2001 turns; -1 gives -999, returned as 0.
int OneLinePauseTurns(qint16 delay) {
  const qint16 thousands = Numeric::WholeNumber(delay * 1000.0);
  const qint16 turns = Numeric::WholeNumber(thousands + 1.0);
  return turns < 0 ? 0 : turns;
}

QString CentredDisplayLine(const QString& text) {
  QString line = MainModule::TrimBlanks(text);
  // An even length leaves equal margins: "Price:500" has 9 characters, becomes 10 and gets 5
  // blanks on each side.
  if (line.size() % 2 != 0) line += u' ';
  if (line.size() >= kDisplayColumns) return line;
  const QString margin((kDisplayColumns - line.size()) / 2, u' ');
  return margin + line + margin;
}

QByteArray TwoLineDisplayFrame(const QString& amount, const QString& welcome) {
  // No line break separates the halves: the welcome text follows directly after the 20 columns of
  // the price.
  const QString text = CentredDisplayLine(QStringLiteral("Price:") + MainModule::TrimBlanks(amount)) + CentredDisplayLine(welcome);
  return QByteArray("\r\n\r\n") + platform::ToCodePage(text, platform::kDefaultCodePage);
}

}  // namespace sale
