#include "database/Numbering.h"
#include "database/WriteLocks.h"

namespace db {

qint64 TakeNextNumber(Connection& connection, const QString& table, const QString& expression, const QString& where,
                      const QVariantList& params) {
  db::TakeLock(connection, table);
  QString sql = QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(expression, table);
  if (!where.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + where;
  const QVariant next = connection.Scalar(sql, params);
  return next.isValid() ? next.toLongLong() : 1;
}

}  // namespace db
