#include "sale/RegisterWindows.h"

#include "core/HeldSaves.h"
#include "core/ReceiptPrinter.h"
#include "core/WindowRegistry.h"
#include "sale/frmAskQty.h"
#include "sale/frmCallerID.h"
#include "sale/frmChangeQty.h"
#include "sale/frmGoodModal.h"
#include "sale/frmDocumentSelect.h"
#include "sale/frmSale.h"
#include "sale/frmSaleMonitor.h"
#include "sale/frmSalePayment.h"
#include "sale/frmSelectPrice.h"
#include "sale/SaleReceipts.h"
#include "sale/SaleSave.h"
#include "sale/frmUserSelect.h"

namespace sale {

void RegisterWindows() {
  // The registry keeps the shared first sale window (the main menu's); further sale
  // windows are made by frmSale::cmdNewSaleForm_Click.
  WindowRegistry::Register(QStringLiteral("frmSale"), [] { return new frmSale; });
  WindowRegistry::Register(QStringLiteral("frmAskQty"), [] { return new frmAskQty; });
  WindowRegistry::Register(QStringLiteral("frmChangeQty"), [] { return new frmChangeQty; });
  WindowRegistry::Register(QStringLiteral("frmGoodModal"), [] { return new frmGoodModal; });
  WindowRegistry::Register(QStringLiteral("frmSelectPrice"), [] { return new frmSelectPrice; });
  WindowRegistry::Register(QStringLiteral("frmUserSelect"), [] { return new frmUserSelect; });
  WindowRegistry::Register(QStringLiteral("frmSaleMonitor"), [] { return new frmSaleMonitor; });
  WindowRegistry::Register(QStringLiteral("frmSalePayment"), [] { return new frmSalePayment; });
  WindowRegistry::Register(QStringLiteral("frmCallerID"), [] { return new frmCallerID; });
  WindowRegistry::Register(QStringLiteral("frmDocumentSelect"), [] { return new frmDocumentSelect; });
  // A held invoice settled without its window is named by the numbers it was stored under.
  HeldSaves::SetStoredRef(QStringLiteral("frmSale"), [](db::Connection& connection, const QString& ref) {
    SavedInvoice saved;
    FromSaveRef(ref, saved);
    TakeNumbers(connection, saved);
    return ToSaveRef(saved);
  });
  // Other windows (the reprint) print a sale's receipt through the shared hook.
  mduPublicMethod::SetReceiptPrinter([](const mduPublicMethod::ReceiptRequest& r) {
    PrintReceipt(r.code, r.copies, r.customerCode, r.customerName, r.customerTel, r.customerMobile,
                 r.customerAddress, r.cashierName, r.layoutName, r.balance, r.textA, r.textB, r.textC);
  });
}

}  // namespace sale
