/*
 * Keeps the invoice's lines and recomputes the sums from them on every call, so no stored total
 * can go stale after an edit. Callers use line numbers from 1, the vector indexes from 0.
 */
#include "sale/SaleLines.h"

#include "platform/ErrObject.h"
#include "sale/SaleRoutines.h"

namespace sale {

double SaleLine::Total() const { return LineTotal(qty, fee, tax); }

// Two units at 1000 with 9 percent give 180.
double SaleLine::TaxAmount() const { return qty * fee * tax / 100; }

void SaleLine::SetTypedQty(double quantity) {
  // Must run before qty is overwritten, since it compares with the old weight. Once cleared, the
  // flag does not return when the weight is typed again.
  weighed = weighed && quantity == qty;
  qty = quantity;
}

const SaleLine& SaleLines::Line(int lineNo) const {
  if (lineNo < 1 || lineNo > Count()) throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"), QStringLiteral("SaleLines"));
  return lines_[lineNo - 1];
}

SaleLine& SaleLines::Line(int lineNo) {
  if (lineNo < 1 || lineNo > Count()) throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"), QStringLiteral("SaleLines"));
  return lines_[lineNo - 1];
}

int SaleLines::Append(const SaleLine& line) {
  lines_.append(line);
  return Count();
}

void SaleLines::Remove(int lineNo) {
  // A number out of range is ignored here, whereas Line raises an error.
  if (lineNo >= 1 && lineNo <= Count()) lines_.removeAt(lineNo - 1);
}

int SaleLines::Find(const QString& barcode) const {
  // Only the stored barcode is trimmed, so pass the argument already trimmed.
  for (int i = 0; i < Count(); ++i)
    if (lines_[i].barcode.trimmed().compare(barcode, Qt::CaseInsensitive) == 0) return i + 1;
  return 0;
}

double SaleLines::Quantity() const {
  double sum = 0;
  for (const SaleLine& line : lines_) sum += line.qty;
  return sum;
}

double SaleLines::Total() const {
  double sum = 0;
  for (const SaleLine& line : lines_) sum += line.Total();
  return sum;
}

double SaleLines::Tax() const {
  double sum = 0;
  for (const SaleLine& line : lines_) sum += line.TaxAmount();
  return sum;
}

}  // namespace sale
