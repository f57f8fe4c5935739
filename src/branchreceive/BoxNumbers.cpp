#include "branchreceive/BoxNumbers.h"

#include <QLineEdit>

#include "core/Numeric.h"
#include "core/TextRoutines.h"

namespace branchreceive {

double BoxNumber(const QLineEdit* box) { return Numeric::NumericPrefix(MainModule::RemoveCommas(box->text())); }

QString PlainNumber(double value) { return QString::number(value, 'g', 15); }

}  // namespace branchreceive
