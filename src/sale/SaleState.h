#pragma once

// The values all open sale windows share. Each is written and read within one user
// action of one window (a modal dialog and the code that opened it), so several open
// windows do not disturb each other.

#include <QString>

namespace sale {

inline qint16 gSaleMode = 2;             // TransType of the invoice: 2 sale, 3 sale return
inline QString gSaleBarcode;              // barcode of the good being entered
inline double gSaleQty = 0;               // its quantity
inline double gSalePrice = 0;             // extra price picked in frmSelectPrice, 0 = none
inline double gSaleUnitPrice = 0;         // unit price settled by pricing
inline qint16 gTaxValue = 0;              // tax percent of the good being entered
inline qint16 gSaleGType = 1;             // GType of the good being entered; 1 between entries
inline QString gSaleUserName;             // salesperson picked for the good being entered
inline qint16 gSaleUserIDSelect = 0;
inline qint16 gSaleChangedRowNo = 0;      // last line number returned by frmChangeQty
inline double gSaleChangedRowQTY = 0;     // and its new quantity
inline qint32 gCarId = 0;                 // Car.Id of the vehicle of the invoice, 0 = none
inline qint16 gSaleWindowCount = 0;       // further windows opened since start; only grows
inline qint16 gUserSelectRow = 0;         // grid row last picked in frmUserSelect

}  // namespace sale
