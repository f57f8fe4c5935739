#pragma once

// Other catalogues of the server made by a test (the scale systems' own databases):
// SQLite a file of the data folder, PostgreSQL a schema of that name.

#include <QString>
#include <QStringList>

namespace testsupport {

class ProgramFolder;

// Makes the catalogue afresh and runs the statements (naming its tables Catalogue.Table)
// in it, on the shared connection, which must be open.
void MakeCatalogue(const ProgramFolder& folder, const QString& name, const QStringList& statements);
// PostgreSQL: drops the schema with its tables; SQLite: nothing (the file goes with the folder).
void DropCatalogue(const QString& name);

}  // namespace testsupport
