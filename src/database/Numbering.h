#pragma once

#include <QString>
#include <QVariantList>

#include "database/Connection.h"

namespace db {

// The next number of a series: largest value + 1 (1 for an empty series), taken
// inside the caller's transaction under the table's write lock, so two stations
// never take the same number. `expression` is the column or the expression to
// maximise (e.g. "CAST(DocNo AS INTEGER)"); `where` filters the series.
// Raises when no transaction is open.
qint64 TakeNextNumber(Connection& connection, const QString& table, const QString& expression,
                      const QString& where = {}, const QVariantList& params = {});

// The next Code of a document header table (Whs_QTYDocH, Whs_QTYDocHInternal), under
// the table's lock like TakeNextNumber, but above every code a deleted header held
// (DocumentCodeFloor), so a code is never given to a second document.
qint64 TakeNextDocumentCode(Connection& connection, const QString& table);

}  // namespace db
