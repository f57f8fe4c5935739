#pragma once

#include <QString>
#include <QVariantList>

#include "database/Ado.h"

namespace db {

class Session;

namespace Dialect {

// How long an SQLite connection waits for another's write lock before it reports busy.
constexpr int kSqliteBusyTimeoutMs = 60000;

// Backend set-up of a freshly opened physical connection: SQLite pragmas and the
// SQL functions SQLite lacks, none of which writes to the file; PostgreSQL's
// catalogue schema and search path.
void Prepare(Session& session);
// SQLite's write-ahead journal, which rewrites the file's header: set only on a
// catalogue known to be this program's, with its schema in place.
void PrepareJournal(Session& session);
// The name under which SQLite opens a file read-only leaving it as it is, its -wal and
// -shm included (opened read-only, SQLite still writes the index into an -shm, and
// makes both when they are missing): a write-ahead file with its log through the
// -shm read-only, without one as the main file alone; any other with SQLite's locks.
QString ReadOnlyName(const QString& file, bool wal);
// The same durability for an SQLite catalogue attached to the session.
void PrepareAttached(Session& session, const QString& catalogue);

// Substitutes the type placeholders of a schema text ({IDENTITY}, {MONEY}, ...).
QString MapTypes(const QString& sql, Backend backend, const QString& catalogue);

// A text column read as a 64-bit number: NULL unless its trimmed text is all digits
// (1 to 18 of them), so a stray letter never makes the statement fail.
QString DigitsAsNumber(Backend backend, const QString& column);

// An ORDER BY term with NULL lowest, the same on both backends: first in an ascending
// order, last in a descending one (PostgreSQL alone would put it the other way round).
QString NullsLowest(const QString& key, bool descending = false);

// The typed text as a pattern for "LIKE ? ESCAPE '\\'" that finds it anywhere: its own
// "\\", "%" and "_" match themselves.
QString LikeContains(const QString& text);

// The values as one PostgreSQL array parameter ("{...}", for "CAST(? AS type[])"):
// each element as the driver would send it alone (numbers in their shortest exact
// form, text quoted with its quotes and backslashes escaped, a null as NULL). One
// array in place of a parameter per row keeps the statement the same for any count.
QString ArrayLiteral(const QVariantList& values);

// A parameter as SQLite is to be handed it: SQLite takes a leading U+FEFF of text given
// as UTF-16 for a byte-order mark and drops it, and a leading U+FFFE for the mark of the
// other byte order, swapping the bytes of every character after it; such a text gets a
// U+FEFF in front, which SQLite drops. (SQLite gives U+FFFE and U+FFFF back as U+FFFD.)
QVariant SqliteParameter(const QVariant& value);

// Stable 64-bit key of a name, for PostgreSQL advisory locks.
qint64 LockKey(const QString& name);

}  // namespace Dialect
}  // namespace db
