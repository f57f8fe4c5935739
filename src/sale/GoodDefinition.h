#pragma once

// The sale's quick new good, apart from its dialog.

#include <QString>

namespace db {
class Connection;
}

namespace sale {

// Under the Goods lock, in one transaction: the good of the barcode rewritten with the
// equivalent code, name and sale price and made active, or, when none has the barcode
// (looked for again under the lock), a new good with its zero Stock row; then its
// price history. Raises after the rollback when a statement fails or the good was not
// written.
void DefineGood(db::Connection& connection, const QString& barcode, const QString& specCode, const QString& name,
                double price);

}  // namespace sale
