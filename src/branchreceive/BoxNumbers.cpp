/*
 * Reads numbers out of text boxes and writes totals back with separators.
 */
#include "branchreceive/BoxNumbers.h"

#include <QLineEdit>

#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "platform/Grid.h"

namespace branchreceive {

double BoxNumber(const QLineEdit* box) { return Numeric::NumericPrefix(MainModule::RemoveCommas(box->text())); }

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives 0.3.
QString PlainNumber(double value) { return QString::number(value, 'g', 15); }

void ShowSum(QLineEdit* box, double total) {
  box->setText(PlainNumber(total));
  MainModule::FormatNumberBox(box);
  // A total with a fraction is formatted again from its comma-free text.
  if (box->text().contains(u'.'))
    box->setText(platform::Grid::FormatText(MainModule::RemoveCommas(box->text()), QStringLiteral("##,###.###")));
}

}  // namespace branchreceive
