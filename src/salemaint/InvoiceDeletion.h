#pragma once

// Deleting one saved invoice with what hangs on it: its lines and its accounting
// voucher, and for a sale or sale return also its loyalty count and its gift-card
// use; stock follows.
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
// voucher lines and the voucher header; a sale or sale return (2, 3) also gives back
// its loyalty count (DiscountTypeId 4 lowers the party's DiscountTakenTotal by 1) and
// its gift-card use, which purchases (1, 4) never have. Any failure rolls the whole
// deletion back and is raised again. False (nothing deleted) when `code` is not an
// invoice of that kind.
bool DelRoutine(db::Connection& connection, qint64 code, qint16 transType, qint64 documentHID,
                qint16 discountTypeId, qint32 companyId);

// True for the kinds the sale window writes (2 sale, 3 sale return).
bool IsSaleKind(qint16 transType);

}  // namespace salemaint
