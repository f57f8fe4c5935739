#pragma once

// Arithmetic and text routines of the sale window that need neither a window nor
// the database.

#include <QString>

namespace sale {

// A cell or box read as a number: thousands separators removed, then the numeric
// prefix (an empty or non-numeric text reads as 0).
double CellValue(const QString& text);

// The plain decimal text of a number: at most 15 significant digits, no grouping,
// no exponent ("327", "1.25", "0.5").
QString PlainNumber(double value);

// A line total including its tax: q x p + q x p x t / 100.
double LineTotal(double quantity, double unitPrice, double taxPercent);

// The number with thousands separators and the given decimals; without leading zero
// the text of a fraction starts with "." (.50).
QString FormatNumber(double value, int decimals, bool leadingZero);

// A grid cell as the lines grid shows it after a line is written: decimals only when
// the plain text holds "." (then `decimals`, the QtySetting/Decimal setting).
QString FormatCell(const QString& plainText, int decimals, bool leadingZero);

// The number of characters the more-than-usual check counts in a typed quantity:
// with a "." the length of the rounded whole number (halves to even), otherwise the
// length of the text as typed, separators included.
int QtyDigitCount(const QString& quantityText);
// The largest count the item entry takes without the more-than-usual question (three
// digits); what no clerk is asked about, as a basket's count, stays within it.
constexpr double kMaxUsualCount = 999;

// What an entry in the barcode box is, in the order it is tested.
enum class BarcodeKind {
  RfidCard,           // 10 characters, keyboard card reader on
  MizanBasket,        // 8 characters starting "9", Mizan scale system on
  TakinBasket,        // 18 characters, Takin scale system on
  PreInvoice,         // "//" and a pre-invoice number
  QuantityAfterScan,  // at most 3 characters, quantity model on
  Barcode,            // a barcode, a weighed-article label or an item code
};

struct BarcodeSettings {
  bool keyboardRfid = false;
  bool mizan = false;
  bool takin = false;
  bool qtyModel = false;
};

// The first kind whose condition the cleaned text meets. A card or a basket that the
// device routine then refuses goes on to the next kinds (NextKind).
BarcodeKind ClassifyBarcodeText(const QString& text, const BarcodeSettings& settings);
BarcodeKind ClassifyBarcodeText(const QString& text, const BarcodeSettings& settings, BarcodeKind after);

// A weighed-article label: with a prefix set, a 26-character text (article code at
// characters 18-23, grams at 4-9) or a 13-character text starting with the prefix
// (ignoring case; code at 3-7, grams at 8-12).
struct WeighedLabel {
  bool isLabel = false;
  QString barcode;
  QString grams;  // the weight characters as printed
  // The weight in kilograms; NaN when its characters are not all digits.
  double Kilograms() const;
};
WeighedLabel ParseWeighedLabel(const QString& text, const QString& weightCode);

// The change of a cash payment: what is left to take or to hand back.
struct Change {
  double amount = 0;
  QString caption;
};
Change ComputeChange(double total, double handedOver);

// The tail of the payable total that the rounding button turns into discount: the
// number made of the last n characters of the total's text without separators.
double RoundingTail(const QString& totalText, int n);

}  // namespace sale
