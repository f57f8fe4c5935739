#pragma once

// The next fiscal year's catalogue: made from this program's own schema steps on the
// server of the current catalogue (a new file beside it, or a new schema), then given
// the shop's fixed data and an opening-stock document with the current stock.

#include <QString>
#include <QStringList>
#include <functional>

#include "database/Connection.h"

namespace NewYear {

// The fixed tables copied into the new year, in copying order.
const QStringList& FixedTables();
// The connection string of the current one with another catalogue.
QString WithCatalogue(const QString& connectionString, const QString& catalogue);
// Makes the catalogue with every schema step; raises when it cannot.
void CreateCatalogue(const QString& newConnectionString);
// Recomputes the new catalogue's stock in a transaction of its own, so its stored
// routines are known to answer; raises when they do not.
void CheckStoredRoutines(db::Connection& target);
// Copies the fixed tables that both catalogues have from current (named
// currentCatalogue) into target, in one transaction; the new catalogue's own reserved
// rows are replaced. progress(table) before each table. Returns the tables copied.
QStringList CopyFixedData(db::Connection& target, const QString& currentCatalogue,
                          const std::function<void(const QString&)>& progress = {});
// Writes the opening-stock documents dated today: a purchase-kind document of the
// goods with stock above 0 and a purchase-return-kind one of those below 0, read from
// the current catalogue's Stock, then recomputes the new catalogue's stock.
void WriteOpeningStock(db::Connection& target, const QString& currentCatalogue, const QString& today);

}  // namespace NewYear
