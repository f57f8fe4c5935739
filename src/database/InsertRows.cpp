/*
 * Writes many rows with few statements by cutting them into batches that share one statement shape
 * and binding the values as parameters. Batches run one after another on the caller's connection,
 * and no transaction is opened here.
 */
#include "database/InsertRows.h"

#include "platform/ErrObject.h"

namespace db {

namespace {

// Well under SQLite's and PostgreSQL's limits on the parameters of one statement.
constexpr int kParametersPerStatement = 2000;

}  // namespace

void InsertRows(Connection& connection, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows) {
  if (rows.isEmpty()) return;
  const int width = static_cast<int>(columns.size());
  if (width == 0)
    throw platform::RuntimeError(platform::errnum::kInvalidArgument, QStringLiteral("No columns to insert."),
                                 QStringLiteral("InsertRows"));
  // With 3 columns this is 666 rows, so 1500 rows go as 666, 666 and 168. The minimum of 1 keeps
  // the loop advancing when there are more than 2000 columns.
  const int perStatement = qMax(1, kParametersPerStatement / width);
  const QString row = QStringLiteral("(") + QStringLiteral("?, ").repeated(width - 1) + QStringLiteral("?)");
  const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")));
  for (int from = 0; from < rows.size(); from += perStatement) {
    const int count = static_cast<int>(qMin<qsizetype>(perStatement, rows.size() - from));
    QVariantList params;
    params.reserve(count * width);
    for (int i = from; i < from + count; ++i) {
      if (rows[i].size() != width)
        throw platform::RuntimeError(platform::errnum::kInvalidArgument,
                                     QStringLiteral("A row does not match the columns."), QStringLiteral("InsertRows"));
      // Appends the row's values one by one, so they line up with the placeholders row after row.
      params += rows[i];
    }
    QStringList marks(count, row);
    connection.Execute(head + marks.join(QStringLiteral(", ")), params);
  }
}

}  // namespace db
