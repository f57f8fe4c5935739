#pragma once

// Purchase documents: line arithmetic, numbering and the one-transaction save of an
// invoice with its voucher, lines, serial numbers and the stock recomputation.

#include <QString>
#include <QVector>

#include "core/DocumentLines.h"
#include "database/Connection.h"
#include "database/SaveKey.h"

namespace purchase {

// The line arithmetic the document windows share.
using DocumentLines::CalculateRowPrice;
using DocumentLines::ComputeLine;
using DocumentLines::LineAmounts;
using DocumentLines::LineTax;
using DocumentLines::RoundEven;
using DocumentLines::ToFixed4;
using DocumentLines::Typed;

// Net unit price written to Whs_QTYDocD.Fee: both percentages on the gross unit price.
double NetFee(double fee, double discountPercent, double taxPercent);

// The next invoice number of a kind (1 purchase, 4 return), a proposal read without a
// lock; the save takes the number for good under the lock.
QString GetNewDocNo(int mode);
// True when an invoice (DocType NULL) of the kind other than exceptCode carries the number.
bool DocNoTaken(db::Connection& connection, int mode, const QString& docNo, qint64 exceptCode = 0);

// The voucher comment of both lines.
QString VoucherComment(int mode, const QString& docNoText, const QString& dateText);

struct PurchaseLine {
  QString barcode;
  double qty = 0;
  double fee = 0;  // MFee
  double discountPercent = 0;
  double taxPercent = 0;
  double price = 0;  // the line total as computed for the grid
};

struct PurchaseDocument {
  int mode = 1;
  QString docNoText;  // the number box, untrimmed
  QString date;
  int companyId = 0;
  int accountId = 0;
  int userId = 0;
  double docSum = 0;
  double discount = 0;
  double sarbar = 0;
  int payType = 0;
  QString base;
  QString note;
  QVariant warehouseCode;  // invalid: no warehouse selected
  bool temporary = true;
  QString serialOwner;  // the pending serial numbers of this window; empty: none
  QString time;         // "HH:MM:SS"; empty: now
  QVector<PurchaseLine> lines;
};

struct SavedPurchase {
  qint64 code = 0;
  QString docNo;
  qint64 voucherId = 0;
};

// A stored invoice as its save key keeps it, and read back from there.
QString ToSaveRef(const SavedPurchase& saved);
// What the invoice writes, for its save key: kind, party, account, lines, totals (not
// its number, which a taken one moves up).
QString Fingerprint(const PurchaseDocument& document);
void FromSaveRef(const QString& ref, SavedPurchase& saved);

// Writes the whole invoice inside the caller's open transaction: the supplier's ledger
// account and the warehouse are checked first (1010: the supplier has none), then the key
// and the number are taken under the header table's lock (a taken number moves up to
// the first free one), then voucher, header, lines, the window's pending serial numbers
// and sp_StockRepair. Raises on any failure.
SavedPurchase SavePurchase(const db::ConnectionPtr& connection, const PurchaseDocument& document);
// A new invoice's save: the same in a transaction of its own under the save key
// (db::RunWrite), so a COMMIT cut with the connection is settled and stored once.
SavedPurchase SavePurchase(db::Connection& connection, const PurchaseDocument& document, db::SaveKey& key);

}  // namespace purchase
