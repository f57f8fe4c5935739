#pragma once

#include <QString>

namespace db {

// A schema of the server itself (public, information_schema, pg_..., SQLite's main and
// temp) or a key word that the SQL of either backend cannot take as a schema name.
// IsPlainCatalogueName refuses these too.
bool IsReservedCatalogueName(const QString& name);
// Empty when the name can be a catalogue; otherwise the message that refuses it, naming
// the setting it came from.
QString CatalogueNameRefusal(const QString& name, const QString& setting);

}  // namespace db
