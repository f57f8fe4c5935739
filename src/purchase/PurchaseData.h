#pragma once

// Purchase documents: line arithmetic, numbering and the one-transaction save of an
// invoice with its voucher, lines, serial numbers and the stock recomputation.

#include <QString>
#include <QVector>

#include "database/Connection.h"

namespace purchase {

// Rounds to four decimals, exact halves to the even neighbour (fixed-point money).
double ToFixed4(double value);
// Rounds to decimals, exact halves to the even neighbour.
double RoundEven(double value, int decimals);

// Line total: gross = fee x qty, less the discount percent of it, plus the tax percent
// of the discounted amount, each step in four-decimal fixed point.
double CalculateRowPrice(double fee, double qty, double discountPercent, double taxPercent);
// Net unit price written to Whs_QTYDocD.Fee: both percentages on the gross unit price.
double NetFee(double fee, double discountPercent, double taxPercent);
// The tax total of one line: (fee - discount of fee) x tax% x qty.
double LineTax(double fee, double qty, double discountPercent, double taxPercent);

// The discount and tax of one entry row. The side the user typed (percent or amount)
// is kept as typed; the other side is derived from it.
struct LineAmounts {
  double price = 0;            // qty x fee
  double discountPercent = 0;
  double discountFee = 0;
  double afterDiscount = 0;
  double taxPercent = 0;
  double taxFee = 0;
  double withTax = 0;
};
enum class Typed { Percent, Amount };
// Recomputes the discount from the typed side, then the tax from its typed side.
// Nothing is rounded: a percent derived from an amount is kept exact for the line.
LineAmounts ComputeLine(double price, double discount, Typed discountSide, double tax, Typed taxSide);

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

// Writes the whole invoice inside the caller's open transaction: the key and the number
// are taken under the header table's lock (a taken number moves up to the first free
// one), then voucher, header, lines, the window's pending serial numbers and
// sp_StockRepair. Raises on any failure (1010: the supplier has no ledger account).
SavedPurchase SavePurchase(const db::ConnectionPtr& connection, const PurchaseDocument& document);

}  // namespace purchase
