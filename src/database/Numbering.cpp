#include "database/Numbering.h"
#include "database/WriteLocks.h"

namespace db {

qint64 TakeNextNumber(Connection& connection, const QString& table, const QString& expression, const QString& where,
                      const QVariantList& params) {
  db::TakeLock(connection, table);
  // MAX alone in its query, so SQLite reads it from the end of an index.
  QString max = QStringLiteral("SELECT MAX(%1) FROM %2").arg(expression, table);
  if (!where.trimmed().isEmpty()) max += QStringLiteral(" WHERE ") + where;
  const QString sql = QStringLiteral("SELECT COALESCE((%1), 0) + 1").arg(max);
  const QVariant next = connection.Scalar(sql, params);
  return next.isValid() ? next.toLongLong() : 1;
}

qint64 TakeNextDocumentCode(Connection& connection, const QString& table) {
  db::TakeLock(connection, table);
  // One statement: a deletion committed meanwhile is seen with its floor or not at all.
  const QVariant next = connection.Scalar(
      QStringLiteral("SELECT COALESCE(MAX(c), 0) + 1 FROM (SELECT MAX(Code) AS c FROM %1 UNION ALL "
                     "SELECT Code AS c FROM DocumentCodeFloor WHERE TableName = ?) AS codes")
          .arg(table),
      {table});
  return next.isValid() ? next.toLongLong() : 1;
}

}  // namespace db
