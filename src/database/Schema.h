#pragma once

#include <QString>
#include <QStringList>

#include "database/Ado.h"

namespace db {

class Session;

// The schema of a catalogue: numbered steps in schema/NNN_name.sql (both backends),
// NNN_name.sqlite.sql and NNN_name.pg.sql (one backend). A catalogue records the
// last step it holds in SchemaVersion; opening it runs the steps it lacks. An SQLite
// catalogue also carries the program's mark in its header (application_id).
namespace Schema {

// Opening a catalogue this program cannot use is refused with one of these, and
// nothing in it is changed.
constexpr int kLaterVersion = 948;      // SchemaVersion holds a step later than LatestVersion
constexpr int kNotACatalogue = 5172;    // another program's data: no SchemaVersion of ours, or another mark

// SQLite's application_id of this program's catalogues ("DOVR").
constexpr qint32 kCatalogueMark = 0x444F5652;

int LatestVersion();
// Raises kLaterVersion or kNotACatalogue (a Persian description) for a catalogue this
// program cannot use: another mark; tables without SchemaVersion as this program
// makes it (one column Version, a whole number, NOT NULL); a version that is not a
// whole number from 1 up, rows not starting at step 1 or more of them than the last
// step's number; a step later than LatestVersion. Reads only. A catalogue without
// tables is a new one, unless it is a file that holds data (existingFile).
void Check(Session& session, bool existingFile = false);

// An SQLite catalogue's file as its own bytes show it, before SQLite opens it (SQLite
// takes a file too short for its header for an empty database, and writes over it).
struct CatalogueFile {
  enum State {
    New,       // no file, or a file of zero bytes
    Marked,    // an SQLite database carrying this program's mark
    Unmarked,  // an SQLite database without a mark: another program's, or this program's
               // from before the mark; to be looked at read-only
  } state = New;
  bool wal = false;  // its header says write-ahead log
};
// Raises kNotACatalogue for a file that is no SQLite database or carries another
// program's mark. Reads only.
CatalogueFile ReadCatalogueFile(const QString& path, const QString& catalogue);
// Checks again under the schema lock, then runs the steps the catalogue lacks and
// puts the mark on an SQLite one, in one transaction; a failure rolls all of it back.
void Ensure(Session& session);
// The statements of one schema text after type mapping (split at lines of ";;").
QStringList Statements(const QString& text, Backend backend, const QString& catalogue);

}  // namespace Schema
}  // namespace db
