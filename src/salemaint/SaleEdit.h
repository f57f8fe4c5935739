#pragma once

// The writes of the sale invoice edit window, on an open connection. A line change
// and a header save each run in one transaction: a failure raises
// platform::RuntimeError after the whole change was rolled back.

#include <QString>
#include <QVariant>

#include "core/DocumentEdit.h"
#include "database/Connection.h"

namespace salemaint {

// One line of the entry row.
struct EditLine {
  QString barcode;  // trimmed
  double qty = 0;
  double fee = 0;
  double discount = 0;  // line discount percent, kept but not applied
  double price = 0;     // line total, tax included
  qint16 tax = 0;       // tax percent of the good taken into the entry row
};

// What became of a line change: done, or refused with nothing written because the
// invoice was deleted or is no longer marked updatable, or the line to replace was
// deleted (another station, meanwhile).
enum class EditResult { Done, Gone, Final, LineGone };

// The window's refusal of a change into an invoice deleted (Gone) or finalised (Final),
// or of a line deleted meanwhile (LineGone).
QString RefusalText(EditResult result);

// Adds the line (rowId 0) or replaces the line rowId with it; a replaced sale line of the
// same good keeps the tax percent it was saved with. Then stock is recomputed and the header's
// DocSum written from the lines total and the header's saved Discount and Sarbar; those and
// Base change only with the header save.
EditResult CommitLine(db::Connection& connection, qint64 code, qint16 mode, qint64 rowId, const EditLine& line);
// Deletes the line lineId of the invoice, recomputes stock and writes the header total as CommitLine does.
EditResult DeleteLine(db::Connection& connection, qint64 code, qint64 lineId);

// The reserved accounts of the schema, by their reserved codes.
enum class ReservedAccount { CashBox = 12, SalesRevenue = 61, SalesReturns = 62 };
// The ID of the reserved account; 0 when the catalogue has none.
qint32 ReservedAccountId(db::Connection& connection, ReservedAccount account);
// The party's own ledger account (Types.AccountingGroupID); 0 when it has none.
qint32 PartyAccountId(db::Connection& connection, qint32 counter);

struct HeaderSave {
  qint64 code = 0;
  qint16 mode = 2;  // 2 sale, 3 sale return
  qint64 documentHID = 0;
  QString docNo;    // trimmed
  QString docDate;  // trimmed
  double discount = 0;
  double total = 0;     // as the window shows it; the save writes the stored lines' total
  double received = 0;  // paid in full (equal to total) follows the stored total
  qint32 companyId = 0;  // 0: no customer
  QString note;
  double sarbar = 0;
  int warehouseCode = -1;  // -1: none selected, the save fails
  qint32 carId = 0;
  QString transporter;
  QVariant kilometerEntry;  // invalid: NULL
  QString base;
  // The account that takes the amount received (sale: debit; return: credit) and the
  // account of the other side (sale: revenue, credit; return: sales returns, debit).
  qint32 receivedAccount = 0;
  qint32 otherAccount = 0;
  QString comment;  // the same on every voucher line
  qint32 userId = 0;
  QString voucherTime;  // "HH:MM"
};

enum class SaveResult { Saved, NumberTaken, VoucherPermanent, Gone, Final, Overpaid };

// What the save wrote (Saved), or the stored total it was refused against (Overpaid).
struct SavedTotals {
  double total = 0;
  double received = 0;
};

// Rewrites the voucher of the invoice (its header row kept, its lines written again:
// the received part to receivedAccount, the rest to the customer's own account, the
// whole total on the other side) and updates the invoice header, in one transaction.
// The total is the one of the stored lines under the invoice's lock, whatever the
// window showed: a line change of another station is never undone.
// Refused with nothing written: the invoice was deleted or finalised, another invoice of the kind and day has the number,
// the voucher is permanent, or the part payment is above the stored total (Overpaid). Raised (rolled back): the voucher
// header is missing, no account or warehouse is chosen, the customer who owes the rest has no account.
SaveResult SaveHeader(db::Connection& connection, const HeaderSave& save, SavedTotals* written = nullptr);

}  // namespace salemaint
