#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "database/Connection.h"

namespace db {

// Inserts the rows (values in the order of columns) in the order given, as few
// multi-row INSERT statements as the backends' parameter limits allow.
void InsertRows(Connection& connection, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows);

}  // namespace db
