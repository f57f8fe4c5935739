/*
 * Collects the distinct prices known for a barcode into a recordset with the one column Price. The
 * good's own Cost comes first, then the related prices in ascending order, then the latest
 * matching document fee.
 */
#include "database/procedures/CalculatePrice.h"

#include <QList>

namespace db::procedures {

RecordsetPtr sp_CalculatePrice(Connection& connection, Parameters& parameters) {
  const QVariant barcode = parameters.Item(0).Value;
  const QVariant counter = parameters.Count() > 1 ? parameters.Item(1).Value : QVariant(0);
  QList<double> prices;
  // Skips NULL, zero and repeated prices, keeping the first place of each: a Cost of 100 with
  // related prices 90, 100 and 120 gives 100, 90, 120.
  const auto take = [&prices](const QVariant& value) {
    if (!value.isValid() || value.isNull()) return;
    const double price = value.toDouble();
    if (price != 0 && !prices.contains(price)) prices.append(price);
  };

  take(connection.Scalar(QStringLiteral("SELECT Cost FROM Goods WHERE EAN_Code = ?"), {barcode}));
  auto extra = connection.Execute(
      QStringLiteral("SELECT Price FROM tblRelatedCode WHERE Ean_Code = ? ORDER BY Price"), {barcode});
  for (; !extra->Eof(); extra->MoveNext()) take(extra->Fields(0).Value());
  // A missing or zero second parameter leaves out the document fee.
  if (counter.toLongLong() != 0) {
    take(connection.Scalar(
        QStringLiteral("SELECT d.Fee FROM Whs_QTYDocD d JOIN Whs_QTYDocH h ON h.Code = d.Code "
                       "WHERE d.EAN_Code = ? AND h.CompanyID = ? AND h.TransType = 2 AND h.DocType IS NULL "
                       "ORDER BY d.ID DESC LIMIT 1"),
        {barcode, counter}));
  }

  QVector<QVector<QVariant>> rows;
  for (double price : prices) rows.append(QVector<QVariant>{price});
  auto result = std::make_shared<Recordset>();
  result->Assign({QStringLiteral("Price")}, std::move(rows));
  return result;
}

}  // namespace db::procedures
