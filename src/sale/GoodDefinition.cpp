/*
 * Creates or rewrites a good by its barcode as one write. The lock, the existence check, the row
 * write and the price history all run inside the RunWrite callback, so they share its transaction.
 */
#include "sale/GoodDefinition.h"

#include "core/GoodRows.h"
#include "core/mduPublicMethod_lookups.h"
#include "database/Connection.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"

namespace sale {

void DefineGood(db::Connection& connection, const QString& barcode, const QString& specCode, const QString& name,
                double price) {
  db::RunWrite(connection, [&] {
    // The lock must precede the existence check; otherwise two sessions could both find the
    // barcode free and both insert it.
    db::TakeLock(connection, QStringLiteral("Goods"));
    GoodRows::Fields fields;
    fields.Add(QStringLiteral("Spec_Code"), specCode);
    fields.Add(QStringLiteral("Name"), name);
    fields.Add(QStringLiteral("Cost"), price);
    if (GoodRows::Exists(connection, barcode)) {
      fields.Add(QStringLiteral("ISActive"), 1);
      // Throwing inside the callback also keeps the price history from being recorded for a good
      // that was not updated.
      if (GoodRows::Update(connection, barcode, fields) == 0)
        throw platform::RuntimeError(platform::errnum::kNoCurrentRecord,
                                     QStringLiteral("The good was not written: ") + barcode,
                                     QStringLiteral("cmdSave_Click"));
    } else {
      GoodRows::Insert(connection, barcode, fields);
    }
    mduPublicMethod::SetPriceHistory(barcode, price);
    return true;
  });
}

}  // namespace sale
