#pragma once

// Routines the new-purchase window and the purchase edit window share: their lists,
// the date check, the barcode look-up, a good's line defaults, the quantity total and
// the barcode labels.

#include <QString>
#include <functional>

#include "database/Connection.h"
#include "purchase/PurchaseData.h"

class QComboBox;
class QEvent;
class QObject;
class QLineEdit;
class QWidget;

namespace platform {
class Grid;
}

namespace purchase {

// The payment kinds by Code (item data: the Code); the first is selected.
void FillComboPayType(QComboBox* combo, QWidget* window);
// The active warehouses (item data: the Code); the list is replaced only when rows
// come back; the first is selected.
void FillComboWarehouseSelector(QComboBox* combo, QWidget* window);

// False after the system's box when the date box holds the empty mask or no valid date.
bool DateAccepted(QLineEdit* box);

enum class BarcodeLookUp { Ignored, Found, NotFound, GoodsWindowOpened };
// The barcode box left: trims it; an empty text or one with a quote is ignored. A good
// found is reported; otherwise the user is offered to define it in the goods window in
// look-up mode for window (onLookUp runs just before that window opens).
BarcodeLookUp LookUpBarcode(QWidget* window, QLineEdit* box, const std::function<void()>& onLookUp);

// What a line of the good proposes: its name, stock, unit and sale price, and the unit
// price, discount and tax of its last purchase line (TransType 1, highest line ID).
struct GoodDefaults {
  bool found = false;
  QString name;
  double stock = 0;
  double mfee = 0;
  QString unit;
  double cost = 0;
  double discount = 0;
  double tax = 0;
};
GoodDefaults ReadGoodDefaults(db::Connection& connection, const QString& barcode);

// The quantity total of the grid's rows (two decimals when it has a fraction).
QString SumQty(const platform::Grid* grid, int qtyCol);

// The keys of a purchase window: Ctrl+L, Ctrl+S and Ctrl+Enter in the barcode box run
// the goods search, the supplier search and the save; Enter on the OK button confirms
// the line. True when the event was such a key and ran its command.
struct WindowKeys {
  std::function<void()> goodList, supplier, save, ok;
};
bool HandleWindowKey(QObject* watched, QEvent* event, const QObject* barcodeBox, const QObject* okButton,
                     const WindowKeys& keys);

// A number cell keeps its value unrounded beside the text shown; CellValue reads it
// back while the cell still shows that text, else the number the text holds.
void KeepCellValue(platform::Grid* grid, int row, int col, double value);
double CellValue(const platform::Grid* grid, int row, int col);

// A number as the purchase windows show it: thousands separators, and the decimals the
// settings give when it has a fraction.
QString Shown(double value);

// A number box shown as Shown gives, keeping the unrounded value until the user changes
// the text; BoxValue reads it back (else the number the text holds).
void SetBox(QLineEdit* box, double value);
double BoxValue(const QLineEdit* box);

// The amount boxes of a line's entry row. The side the user typed last (percent or
// amount) of the discount and of the tax is kept as typed, the other derived from it.
struct LineBoxes {
  QLineEdit* qty = nullptr;
  QLineEdit* fee = nullptr;
  QLineEdit* price = nullptr;  // qty x fee
  QLineEdit* discountPercent = nullptr;
  QLineEdit* discountFee = nullptr;
  QLineEdit* afterDiscount = nullptr;
  QLineEdit* taxPercent = nullptr;
  QLineEdit* taxFee = nullptr;
  QLineEdit* withTax = nullptr;
  Typed discountSide = Typed::Percent;
  Typed taxSide = Typed::Percent;

  // The gross amount from quantity and price, then the discount and tax.
  void Recompute();
  // The discount and tax from their typed sides; nothing while the gross amount is 0.
  void Calculate();
  // The line total of the quantity, price and the two percents.
  double RowPrice() const;
  // Follows which side of the discount and tax the user types.
  void TrackTypedSides(QObject* context);
};

}  // namespace purchase
