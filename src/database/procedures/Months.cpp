/*
 * Builds one SELECT with twelve conditional aggregates, so a single pass over a good's invoice
 * lines fills all the months. The kind picks both the expression and the aggregate before the text
 * is put together; barcode, type and year are bound as parameters.
 */
#include "database/procedures/Months.h"

#include <QStringList>

#include "database/procedures/ProcedureArgs.h"
#include "platform/ErrObject.h"

namespace db::procedures {

RecordsetPtr SP_Months(Connection& connection, Parameters& parameters) {
  const QVariant barcode = Arg(parameters, "@EAN_Code", 0);
  const QVariant transType = WholeArg(Arg(parameters, "@TransType", 1));
  const QVariant year = WholeArg(Arg(parameters, "@Year", 2));
  // A missing @Kind converts to 0 and so ends in the default branch, which raises.
  const qint64 kind = WholeArg(Arg(parameters, "@Kind", 3)).toLongLong();
  QString value;
  QString aggregate;
  switch (kind) {
    case 1:
      value = QStringLiteral("COALESCE(d.Qty, 0)");
      aggregate = QStringLiteral("SUM");
      break;
    case 2:
    case 3:
      value = QStringLiteral("COALESCE(d.MFee, 0) - COALESCE(d.MFee, 0) * COALESCE(d.Discount, 0) / 100");
      aggregate = kind == 2 ? QStringLiteral("MAX") : QStringLiteral("MIN");
      break;
    default:
      throw platform::RuntimeError(platform::errnum::kProviderError,
                                   QStringLiteral("SP_Months: @Kind must be 1, 2 or 3"), QStringLiteral("SP_Months"));
  }
  QStringList months;
  // For m = 3 and kind 1 this gives SUM(CASE WHEN substr(h.DocDate, 6, 2) = '03' THEN ... END) AS
  // M3. There is no ELSE: lines of other months give NULL, which aggregates skip, while a 0 would
  // spoil MIN.
  for (int m = 1; m <= 12; ++m)
    months << QStringLiteral("%1(CASE WHEN substr(h.DocDate, 6, 2) = '%2' THEN %3 END) AS M%4")
                  .arg(aggregate, QString::number(m).rightJustified(2, u'0'), value, QString::number(m));
  // The year is bound as text because substr returns text.
  return connection.Execute(QStringLiteral("SELECT ") + months.join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM Whs_QTYDocD d JOIN Whs_QTYDocH h ON h.Code = d.Code"
                                               " WHERE d.EAN_Code = ? AND h.TransType = ? AND h.DocType IS NULL"
                                               " AND substr(h.DocDate, 1, 4) = ?"),
                            {barcode, transType, QString::number(year.toLongLong())});
}

}  // namespace db::procedures
