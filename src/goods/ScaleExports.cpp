/*
 * Copies goods into the item tables of up to three scale systems and deletes them there again.
 * Codes pass through ScaleNumber, which turns their text into a number the target column can hold
 * or returns nothing. A caller picks the systems with ScaleSystems, attaches their catalogues
 * before its transaction begins, and then exports or removes items inside it.
 */
#include "goods/ScaleExports.h"

#include <cmath>

#include "core/Numeric.h"
#include "core/mduPublicMethod_settings.h"
#include "database/Connection.h"
#include "platform/ErrObject.h"

namespace goods {

namespace {

// The SQL below spells these names out as table prefixes, so a name changed here has to change
// there too.
const QString kTakin = QStringLiteral("OnlineSales");
const QString kMizan = QStringLiteral("MizanNet");
const QString kSadr = QStringLiteral("Sadr");

qint64 Count(db::Connection& connection, const QString& sql, const QVariantList& params) {
  return connection.Scalar(sql, params).toLongLong();
}

// Zero means no number for both arguments, so rows stored under 0 are left alone. In Sadr the
// barcode's number also finds items kept under another PluNo.
void RemoveItems(db::Connection& connection, const ScaleSystems& systems, qint64 number, qint64 barcodeNumber) {
  if (number != 0) {
    if (systems.takin) connection.Execute(QStringLiteral("DELETE FROM OnlineSales.Items WHERE Code = ?"), {number});
    if (systems.mizan) connection.Execute(QStringLiteral("DELETE FROM MizanNet.MizanNetItem WHERE PluNo = ?"), {number});
  }
  if (systems.sadr) {
    if (number != 0) {
      connection.Execute(QStringLiteral("DELETE FROM Sadr.SADR_KeyAssignment WHERE PluNo = ?"), {number});
      connection.Execute(QStringLiteral("DELETE FROM Sadr.SADR_Item WHERE PluNo = ?"), {number});
    }
    if (barcodeNumber != 0)
      connection.Execute(QStringLiteral("DELETE FROM Sadr.SADR_Item WHERE ItemCode = ?"), {barcodeNumber});
  }
}

}  // namespace

ScaleSystems ScaleSystems::Enabled() {
  ScaleSystems systems;
  systems.takin = mduPublicMethod::IsActiveTakin();
  systems.mizan = mduPublicMethod::IsActiveMizan();
  systems.sadr = mduPublicMethod::IsActiveSadr();
  return systems;
}

QStringList ScaleSystems::Catalogues() const {
  QStringList names;
  if (takin) names << kTakin;
  if (mizan) names << kMizan;
  if (sadr) names << kSadr;
  return names;
}

std::optional<qint64> ScaleNumber(const QString& code, double limit) {
  const double number = std::trunc(Numeric::NumericPrefix(code));
  // Written as a negated comparison so that NaN is refused as well. With kScaleItemLimit,
  // 2147483647 passes and 2147483648 does not. The test has to precede the cast, which is
  // undefined for a double outside the range of qint64.
  if (!(std::fabs(number) < limit)) return std::nullopt;
  return static_cast<qint64>(number);
}

QStringList AttachScaleCatalogues(db::Connection& connection, const ScaleSystems& systems) {
  QStringList missing;
  // Goes on after a failure, so the caller learns of every missing catalogue at once.
  for (const QString& catalogue : systems.Catalogues())
    if (!connection.AttachCatalogue(catalogue)) missing << catalogue;
  return missing;
}

void ExportScaleItem(db::Connection& connection, const ScaleSystems& systems, const ScaleItem& item,
                     const QString& previousSpecCode) {
  const std::optional<qint64> itemNumber = ScaleNumber(item.specCode, kScaleItemLimit);
  const std::optional<qint64> barcodeItem = ScaleNumber(item.barcode, kScaleBarcodeLimit);
  // Takin and Mizan take the barcode as text, so one too large for 64 bits is refused only when
  // Sadr is enabled.
  if (!itemNumber || (systems.sadr && !barcodeItem))
    throw platform::RuntimeError(platform::errnum::kInvalidArgument, QStringLiteral("مقدار اين فيلد به درستي وارد نشده است"),
                                 QStringLiteral("ScaleExports"));
  const qint64 number = *itemNumber;
  const qint64 barcodeNumber = barcodeItem.value_or(0);
  // A number no scale table can hold was never written: nothing to remove under it.
  const qint64 previous = ScaleNumber(previousSpecCode, kScaleItemLimit).value_or(0);
  // If the code went from 120 to 125, the rows of 120 go and 125 is written below. An empty
  // previous code gives 0, so just Sadr's items with this barcode are removed. An unchanged number
  // removes nothing.
  if (previous != number) RemoveItems(connection, systems, previous, barcodeNumber);

  if (systems.takin) {
    // Takin gets 2 for a counted good and 1 for a weighed one; the other two systems get 1 and 0.
    const int type = item.counted ? 2 : 1;
    // Counting first decides between UPDATE and INSERT, so saving a good again does not add a
    // second row.
    if (Count(connection, QStringLiteral("SELECT COUNT(*) FROM OnlineSales.Items WHERE Code = ?"), {number}) > 0)
      connection.Execute(
          QStringLiteral("UPDATE OnlineSales.Items SET Code = ?, Name1 = ?, BarCode = ?, Price = ?, Type = ? WHERE Code = ?"),
          {number, item.name, item.barcode, item.price, type, number});
    else
      connection.Execute(QStringLiteral("INSERT INTO OnlineSales.Items (ID, Code, Name1, Name2, BarCode, IranCode, Type, "
                                        "Price, ItemCode, AlterPrice, Sect, Grp, Vat, Logo) "
                                        "VALUES (175, ?, ?, '', ?, '', ?, ?, ?, 1, 0, 0, 0, 0)"),
                         {number, item.name, item.barcode, type, item.price, type});
  }
  if (systems.mizan) {
    const int unit = item.counted ? 1 : 0;
    if (Count(connection, QStringLiteral("SELECT COUNT(*) FROM MizanNet.MizanNetItem WHERE PluNo = ?"), {number}) > 0)
      connection.Execute(QStringLiteral("UPDATE MizanNet.MizanNetItem SET CommodityName = ?, ItemCode = ?, UPrice = ?, "
                                        "WeightUnit = ? WHERE PluNo = ?"),
                         {item.name, item.barcode, item.price, unit, number});
    else
      connection.Execute(QStringLiteral("INSERT INTO MizanNet.MizanNetItem (PluNo, WeightUnit, UPrice, ItemCode, "
                                        "CommodityName) VALUES (?, ?, ?, ?, ?)"),
                         {number, unit, item.price, item.barcode, item.name});
  }
  if (systems.sadr) {
    const int unit = item.counted ? 1 : 0;
    // Sadr stores the barcode as a number, so leading zeros are lost: 0012 is kept as 12.
    if (Count(connection, QStringLiteral("SELECT COUNT(*) FROM Sadr.SADR_Item WHERE PluNo = ?"), {number}) > 0)
      connection.Execute(
          QStringLiteral("UPDATE Sadr.SADR_Item SET PluName = ?, ItemCode = ?, UnitPrice = ? WHERE PluNo = ?"),
          {item.name, barcodeNumber, item.price, number});
    else
      connection.Execute(QStringLiteral("INSERT INTO Sadr.SADR_Item (PluNo, UnitPrice, ItemCode, PluName, PluUnit) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {number, item.price, barcodeNumber, item.name, unit});
    // The item number doubles as the key number. An existing row gets its KeyNo set back to it,
    // while its ItemClassCode and PageNo stay as they are.
    if (Count(connection, QStringLiteral("SELECT COUNT(*) FROM Sadr.SADR_KeyAssignment WHERE PluNo = ?"), {number}) > 0)
      connection.Execute(QStringLiteral("UPDATE Sadr.SADR_KeyAssignment SET KeyNo = ? WHERE PluNo = ?"), {number, number});
    else
      connection.Execute(QStringLiteral("INSERT INTO Sadr.SADR_KeyAssignment (ItemClassCode, PageNo, KeyNo, PluNo) "
                                        "VALUES (0, 0, ?, ?)"),
                         {number, number});
  }
}

void RemoveScaleItems(db::Connection& connection, const ScaleSystems& systems, const QString& barcode) {
  if (!systems.Any()) return;
  // The equivalent code is read from the good's own row, so this has to run before that row is
  // deleted.
  const QVariant specCode =
      connection.Scalar(QStringLiteral("SELECT Spec_Code FROM Goods WHERE trim(EAN_Code) = ?"), {barcode.trimmed()});
  if (!specCode.isValid()) return;
  // A code that does not fit becomes 0 and is skipped: a Spec_Code of 3000000000 removes nothing
  // by number, yet Sadr is still searched by barcode.
  RemoveItems(connection, systems, ScaleNumber(specCode.toString().trimmed(), kScaleItemLimit).value_or(0),
              ScaleNumber(barcode.trimmed(), kScaleBarcodeLimit).value_or(0));
}

}  // namespace goods
