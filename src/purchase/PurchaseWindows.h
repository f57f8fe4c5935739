#pragma once

// Routines the new-purchase window and the purchase edit window share: their lists,
// the date check and a good's line defaults.

#include <QString>

#include "core/DocumentLines.h"
#include "database/Connection.h"
#include "purchase/PurchaseData.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace purchase {

// The header boxes of a purchase window: number, date, supplier and account (read-only),
// warehouse, payment kind and base number, built into the window's members.
struct HeaderMembers {
  QLineEdit** no;
  QLineEdit** date;
  QLineEdit** party;
  QLineEdit** account;
  QComboBox** warehouse;
  QComboBox** payType;
  QLineEdit** base;
};
void BuildHeader(QWidget* window, const HeaderMembers& members);

// The payment kinds by Code (item data: the Code); the first is selected.
void FillComboPayType(QComboBox* combo, QWidget* window);
// The active warehouses (item data: the Code); the list is replaced only when rows
// come back; the first is selected.
void FillComboWarehouseSelector(QComboBox* combo, QWidget* window);

// False after the system's box when the date box holds the empty mask or no valid date.
bool DateAccepted(QLineEdit* box);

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

// Takes the good of barcode into the entry row: its name, stock, unit, sale price and the
// fee, discount and tax of its last purchase (shown plain or as the boxes show numbers);
// a barcode no good has empties the row and barcode.
enum class GoodTaken { NoConnection, Failed, NotFound, Found };
GoodTaken TakeGood(DocumentLines::Body& lines, QString& barcode, bool plainDefaults, QWidget* window);

// The number boxes and cells the document windows share.
using DocumentLines::BoxValue;
using DocumentLines::CellValue;
using DocumentLines::SetBox;
using DocumentLines::Shown;

}  // namespace purchase
