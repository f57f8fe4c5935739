#pragma once

// What the receipt window writes: a receipt from the centre (kind 1) or a return to the
// centre (kind 4), and what its save key keeps of it.

#include <QList>
#include <QString>

namespace branchreceive {

struct ReceiptLine {
  QString barcode;
  double qty = 0;
  double mfee = 0;             // the fee before the line discount
  double discountPercent = 0;
  double price = 0;            // the line total as the grid holds it
};

struct Receipt {
  int kind = 1;
  qint64 companyId = 0;
  QString date;
  double docSum = 0;
  double discount = 0;
  double sarbar = 0;
  int payType = 0;
  QString base;  // receipts: the centre's sale invoice number (Atf)
  QString note;
  bool updatable = true;
  QList<ReceiptLine> lines;
};

// What the receipt writes, for its save key (not its number nor its time).
QString Fingerprint(const Receipt& receipt);

// A stored receipt as its save key keeps it, and read back from there.
struct SavedReceipt {
  qint64 code = 0;  // 0: not saved (its typed number was taken)
  QString docNo;
};
QString ToSaveRef(const SavedReceipt& saved);
void FromSaveRef(const QString& ref, SavedReceipt& saved);

}  // namespace branchreceive
