#pragma once

// Numbers in the boxes of the windows that write the branch's internal documents.

#include <QString>

class QLineEdit;

namespace branchreceive {

// The number of a box: its text without "," read by its numeric prefix.
double BoxNumber(const QLineEdit* box);
// A number as plain text, no separators.
QString PlainNumber(double value);
// A document total in its box, with thousands separators (up to three decimals).
void ShowSum(QLineEdit* box, double total);

}  // namespace branchreceive
