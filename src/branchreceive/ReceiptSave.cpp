#include "branchreceive/ReceiptSave.h"

#include "database/SaveKey.h"

namespace branchreceive {

QString Fingerprint(const Receipt& r) {
  db::Fingerprint print("receipt");
  print << r.kind << r.companyId << r.date << r.docSum << r.discount << r.sarbar << r.payType << r.base << r.note
        << static_cast<qint64>(r.updatable) << static_cast<qint64>(r.lines.size());
  for (const ReceiptLine& line : r.lines) print << line.barcode << line.qty << line.mfee << line.discountPercent << line.price;
  return print.Result();
}

QString ToSaveRef(const SavedReceipt& saved) { return QStringLiteral("%1;%2").arg(saved.code).arg(saved.docNo); }

// Keys stored before the number was kept hold "1" alone: saved, its number not known.
void FromSaveRef(const QString& ref, SavedReceipt& saved) {
  saved = {};
  saved.code = ref.section(u';', 0, 0).toLongLong();
  saved.docNo = ref.section(u';', 1);
}

}  // namespace branchreceive
