#pragma once

// Number and label routines of the internal document windows.

#include <QString>

class QLineEdit;
class QWidget;

namespace platform {
class Grid;
}

namespace branchsend {

// A box or cell read as a number: thousands separators removed, then the leading
// number (none reads as 0).
double Value(const QString& text);

// A number as the lines grid holds it: no grouping, "." before a fraction.
QString Plain(double value);

// A number as a label shows it: thousands separators, two decimals when it has a
// fraction, none otherwise; 0 gives "0".
QString Shown(double value);

// The pattern "##,###.###": thousands separators, at most three decimals, trailing
// zeros dropped, no leading zero before the point; 0 gives "". With `decimals`
// false the value is rounded to a whole number first ("##,###").
QString FormatPattern(double value, bool decimals);

// The amount formatting of the totals boxes: FormatNumberBox, then the "##,###.###"
// pattern when the text holds a ".".
void FormatAmountBox(QLineEdit* box);

// A weighed-goods label: with a prefix set, a 13-character code starting with the
// prefix (ignoring case) carries the good code at characters 3-7 and the grams at
// 8-12. Otherwise the text is an ordinary barcode.
struct InterLabel {
  bool weighed = false;
  QString barcode;
  QString grams;
};
InterLabel ParseLabel(const QString& text, const QString& weightCode);

// The print command of one saved internal document (its Code) through DovrinAcc:
// the number, the shop, the document total in words, the receipt note, the address
// and the phone. A failing read of the total is reported for reporter ("GetDocSum").
void PrintDocument(double code, QWidget* reporter);

}  // namespace branchsend
