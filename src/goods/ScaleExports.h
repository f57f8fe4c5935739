#pragma once

// The item tables of the networked scale systems, each in a catalogue of its own on the
// same server: Takin (OnlineSales.Items), Mizan (MizanNet.MizanNetItem) and Sadr
// (Sadr.SADR_Item, Sadr.SADR_KeyAssignment). A good's item follows every save,
// deletion and deactivation of the good in every enabled system, inside the caller's
// transaction. A good's item number is its equivalent code.

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace goods {

struct ScaleSystems {
  bool takin = false;
  bool mizan = false;
  bool sadr = false;
  // As the settings say now.
  static ScaleSystems Enabled();
  bool Any() const { return takin || mizan || sadr; }
  // The catalogue names of the enabled systems.
  QStringList Catalogues() const;
};

// A good as the scales keep it.
struct ScaleItem {
  QString specCode;  // trimmed
  QString barcode;   // trimmed
  QString name;
  double price = 0;
  bool counted = false;  // counted, not weighed
};

// The scales keep an item number (Takin's Code, Mizan's and Sadr's PluNo, Sadr's KeyNo)
// in a 32-bit integer column, and Sadr a barcode's number (ItemCode) in a 64-bit one.
constexpr double kScaleItemLimit = 2147483648.0;         // 2^31
constexpr double kScaleBarcodeLimit = 9223372036854775808.0;  // 2^63

// The number of a code as the scales keep it: its numeric prefix without its fraction, 0
// when none; none when the column cannot hold it (its size below limit).
std::optional<qint64> ScaleNumber(const QString& code, double limit);

// Makes the enabled systems' tables reachable as Catalogue.Table; must run outside a
// transaction. Returns the catalogues the server does not have (empty: all there).
QStringList AttachScaleCatalogues(db::Connection& connection, const ScaleSystems& systems);

// Writes the good's item into every enabled system, first removing the item kept under
// the good's previous equivalent code when that changed (so no system keeps the old item or
// price). Raises, before it writes, when an enabled system cannot hold the item's number
// or (Sadr) its barcode's.
void ExportScaleItem(db::Connection& connection, const ScaleSystems& systems, const ScaleItem& item,
                     const QString& previousSpecCode);

// Removes the items of the good of the barcode (by its equivalent code, and in Sadr also by
// its barcode) from every enabled system.
void RemoveScaleItems(db::Connection& connection, const ScaleSystems& systems, const QString& barcode);

}  // namespace goods
