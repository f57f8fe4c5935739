#pragma once

// The writes of the purchase invoice edit window, on an open connection. A line change
// and a header save each run in one transaction that first re-reads the invoice's
// IsUpdatable: a final-saved invoice is refused with nothing written. Other failures
// raise platform::RuntimeError after the whole change was rolled back.

#include <QString>
#include <QVariant>

#include "core/DocumentEdit.h"
#include "database/Connection.h"

namespace purchase {

// One line of the entry row: the gross unit price and the two percents as kept.
struct EditLine {
  QString barcode;  // trimmed
  double qty = 0;
  double fee = 0;  // MFee
  double discountPercent = 0;
  double taxPercent = 0;
};

enum class EditResult { Done, Final };

// Adds the line (lineId 0) or changes the line lineId: a purchase line is updated in
// place, a return line is written again at the end. Then stock is recomputed and the
// header's DocSum written from the lines total and the header's saved Discount and Sarbar
// (only the header save changes those).
// Raises DocumentEdit::RaiseLineGone when the line to change is no longer one of the invoice's.
EditResult CommitLine(db::Connection& connection, qint64 code, int mode, qint64 lineId, const EditLine& line);
// Deletes the line, recomputes stock and writes the header total as CommitLine does.
EditResult DeleteLine(db::Connection& connection, qint64 code, qint64 lineId);

struct HeaderSave {
  qint64 code = 0;
  int mode = 1;             // 1 purchase, 4 purchase return
  qint32 lastDocNo = 0;     // the number the window was opened with
  QString docNoText;        // the number box as typed
  QString date;             // trimmed
  double discount = 0;
  double total = 0;         // the invoice total shown; the save writes the stored lines' total
  double sarbar = 0;
  qint32 supplierId = 0;
  qint32 oldSupplierId = 0;         // the supplier as loaded
  qint32 accountingGroupId = 0;     // the purchase account now chosen
  qint32 oldAccountingGroupId = 0;  // the purchase account read back from the voucher
  QString base;
  QString note;
  int payType = 0;
  QVariant warehouseCode;  // invalid: none selected, the save fails
  bool keepUpdatable = true;
  qint32 userId = 0;
  QString time;  // "HH:MM"
};

enum class HeaderResult { Saved, Final, VoucherPermanent };

struct HeaderOutcome {
  HeaderResult result = HeaderResult::Saved;
  QString docNo;                        // the number written (moved up past taken ones)
  bool formerSupplierMissing = false;   // set even when the save then fails
  double total = 0;                     // the total written: the stored lines' under the invoice's lock
};

// Under the header table's lock: the number (when it differs from lastDocNo) moves up
// while another invoice of the kind carries it, the two voucher lines found by the
// voucher and the former accounts are rewritten with the total of the stored lines
// (less the discount, plus the side costs), the current accounts
// and the comment, the voucher header gets the date, time and signed-in user, and the
// header row is updated. A permanent voucher is refused with nothing written. Raises
// 1010 when the voucher, one of its lines or the new supplier's row is missing.
HeaderResult SaveHeader(db::Connection& connection, const HeaderSave& save, HeaderOutcome& outcome);

// The invoice's own account read back from its voucher: the account of the voucher's
// first line by line order; 0 when the invoice has no voucher or it has no line.
qint32 VoucherAccount(db::Connection& connection, qint64 code);

}  // namespace purchase
