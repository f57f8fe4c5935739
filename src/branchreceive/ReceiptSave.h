#pragma once

// What the receipt window writes: a receipt from the centre (kind 1) or a return to the
// centre (kind 4), what its save key keeps of it, and its save on an open connection.

#include <QList>
#include <QString>

#include "core/InternalDocuments.h"
#include "database/Connection.h"
#include "database/SaveKey.h"

namespace branchreceive {

// Typed receipts and returns share one number series.
inline const InternalDocuments::Series kReceiptSeries{InternalDocuments::kReceiptFromCentre,
                                                      InternalDocuments::kReturnToCentre};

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
  qint64 userId = 0;
  QString time;  // HH:mm:ss
  QList<ReceiptLine> lines;
};

// What the receipt writes, for its save key (not its number, its time nor its user).
QString Fingerprint(const Receipt& receipt);

// A stored receipt as its save key keeps it, and read back from there.
struct SavedReceipt {
  qint64 code = 0;  // 0: not saved (its typed number was taken)
  QString docNo;
};
QString ToSaveRef(const SavedReceipt& saved);
void FromSaveRef(const QString& ref, SavedReceipt& saved);

// The first typed receipt carrying the centre's sale invoice number; 0 when none.
// Imported receipts hold the centre's document key in Atf and never count here.
qint64 ReceivedBefore(db::Connection& connection, const QString& base);

// Writes the receipt in one transaction held through key (db::RunWrite): with
// replaceReceived, the typed receipt of the same base is deleted first; then the number
// (the suggested one is taken afresh under the lock, a typed one must be free), the key
// (largest Code + 1), the header, the lines and the stock recomputation. A typed number
// already used rolls everything back and returns code 0; an error is raised after the
// rollback.
SavedReceipt SaveReceipt(db::Connection& connection, const Receipt& receipt, const QString& typedNo,
                         const QString& suggestedNo, bool replaceReceived, db::SaveKey& key);

}  // namespace branchreceive
