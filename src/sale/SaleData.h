#pragma once

// The look-ups of the sale window. Each opens the shared connection, reads and closes
// it again. When the connection cannot be opened the standard connection box is shown
// and the routine returns its "no connection" value (std::nullopt, or the default its
// comment names). Database errors are raised (platform::RuntimeError) to the caller,
// which reports them under its own routine's name.

#include <QString>
#include <optional>

#include "sale/SaleVoucher.h"

namespace sale {

// The stock of the barcode in a warehouse (SP_ComputeWarehouseQtyByEanCode); 0 for an
// empty barcode, a warehouse code below 0 (no query), no row, or no connection.
double GetWarehouseStock(int warehouseCode, const QString& barcode);

// The net unit price of the latest purchase line of the barcode, rounded (halves to
// even); 0 for an empty barcode, a good never bought, or no connection.
qint32 GetLastBuyPrice(const QString& barcode);

// An active good (ISActive = 1) with exactly that EAN_Code, and its AQIS flag.
struct ActiveGood {
  bool found = false;
  bool askQty = false;
};
std::optional<ActiveGood> FindActiveGood(const QString& barcode);

// The EAN_Code of the first active good carrying the item code; "" when none. Runs on
// the open gConnection.
QString ConvertSpecCodeToEanCode(const QString& specCode);

// True when Goods has a row whose EAN_Code is the trimmed barcode; false without a connection.
bool BarcodeExists(const QString& barcode);

// The next visible invoice number of the kind (2 sale, 3 return) as text; "" without
// a connection. "1" at once after a shift change at start-up.
QString GetNewDocNo(qint16 kind);

// The station's latest sale or return: its DocNo and ReceivedPrice. nullopt: no
// connection; {0, 0} when the station has none.
struct PreviousInvoice {
  double docNo = 0;
  double received = 0;
};
std::optional<PreviousInvoice> ReadPreviousInvoice(qint16 stationID);

// The open accounts of the set, as the account boxes list them; Party: the accounts of
// the party (Types.Counter). Runs on the open gConnection.
Accounts ReadAccounts(AccountSet set, qint32 party);
// The lists a voucher of the customer's invoice (0: none) refills from. Runs on the open
// gConnection.
VoucherAccounts ReadVoucherAccounts(qint32 customer);

}  // namespace sale
