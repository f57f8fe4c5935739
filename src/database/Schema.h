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

// Opening a catalogue this program cannot use is refused with one of these, and
// nothing in it is changed.
constexpr int kLaterVersion = 948;      // SchemaVersion holds a step later than LatestVersion
constexpr int kNotACatalogue = 5172;    // tables, but no SchemaVersion: another program's data

int LatestVersion();
// Raises kLaterVersion or kNotACatalogue (a Persian description) for a catalogue this
// program cannot use; reads only.
void Check(Session& session);
void Ensure(Session& session);
// The statements of one schema text after type mapping (split at lines of ";;").
QStringList Statements(const QString& text, Backend backend, const QString& catalogue);

}  // namespace Schema
}  // namespace db
