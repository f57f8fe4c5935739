#pragma once

#include <QString>
#include <QStringList>

#include "database/Ado.h"

namespace db {

class Session;

// The schema of a catalogue: numbered steps in schema/NNN_name.sql (both backends),
// NNN_name.sqlite.sql and NNN_name.pg.sql (one backend). A catalogue records the
// last step it holds in SchemaVersion; opening it runs the steps it lacks.
namespace Schema {

int LatestVersion();
void Ensure(Session& session);
// The statements of one schema text after type mapping (split at lines of ";;").
QStringList Statements(const QString& text, Backend backend, const QString& catalogue);

}  // namespace Schema
}  // namespace db
