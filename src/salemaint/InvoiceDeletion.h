#pragma once

// Deleting one saved sale or sale-return invoice with what hangs on it: its lines,
// its loyalty count, its gift-card use and its accounting voucher; stock follows.
// Only invoices (DocType NULL) are found and deleted: a warehouse document kept in
// the same tables is never touched, whatever its number. Each routine works on an
// open connection and shows nothing.

#include <QString>
#include <optional>

#include "database/Connection.h"

namespace salemaint {

struct InvoiceKey {
  qint64 code = 0;
  qint64 documentHID = 0;
  qint16 discountTypeId = 0;
  qint32 companyId = 0;
};

// The first invoice of the kind with that date and number (the number compared
// trimmed); nullopt when there is none.
std::optional<InvoiceKey> FindInvoice(db::Connection& connection, qint16 transType, const QString& docDate,
                                      const QString& docNo);

// False when the invoice has further payments (OtherPayment) or its voucher has
// payments (tblSourcePayment) that hang on it.
bool CanFactorDelete(db::Connection& connection, qint64 code, qint16 transType, qint64 documentHID);

// Deletes, in one transaction: the lines, the header, the stock recomputation, the
// loyalty count (DiscountTypeId 4 lowers the party's DiscountTakenTotal by 1), the
// gift-card use, the voucher lines and the voucher header. Any failure rolls the
// whole deletion back and is raised again. False (nothing deleted) when `code` is
// not an invoice.
bool DelRoutine(db::Connection& connection, qint64 code, qint64 documentHID, qint16 discountTypeId,
                qint32 companyId);

}  // namespace salemaint
