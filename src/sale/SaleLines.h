#pragma once

// The lines of the invoice being entered, as numbers. The lines grid only shows them;
// totals, the item count and the save read them from here, never from the grid text.
// Line numbers run from 1 and equal the grid row of the line.

#include <QString>
#include <QVector>

namespace sale {

struct SaleLine {
  QString barcode;       // Goods.EAN_Code
  QString name;          // good name, trimmed
  double qty = 0;        // quantity as entered or weighed, never rounded
  double fee = 0;        // unit price
  qint16 tax = 0;        // tax percent
  QString salerName;     // salesperson, may be empty
  qint16 salerId = 0;    // Users.ID of the salesperson, 0 = none
  qint16 gtype = 1;      // GType of the good
  bool weighed = false;  // qty holds a scale's weight (a label, a basket, the weight service)

  // q x p + q x p x t / 100
  double Total() const;
  // q x p x t / 100
  double TaxAmount() const;
  // A quantity typed over the line's: a weight stays a weight only while it is the same.
  void SetTypedQty(double quantity);
};

class SaleLines {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  bool IsEmpty() const { return lines_.isEmpty(); }
  // lineNo from 1 to Count().
  const SaleLine& Line(int lineNo) const;
  SaleLine& Line(int lineNo);
  // Appends the line and returns its line number.
  int Append(const SaleLine& line);
  // Removes the line; the lines after it move up one number.
  void Remove(int lineNo);
  void Clear() { lines_.clear(); }
  // The first line whose trimmed barcode equals the barcode, ignoring case; 0 = none.
  int Find(const QString& barcode) const;

  double Quantity() const;  // sum of the quantities (the item count)
  double Total() const;     // sum of the line totals, tax included
  double Tax() const;       // sum of the lines' tax amounts

 private:
  QVector<SaleLine> lines_;
};

}  // namespace sale
