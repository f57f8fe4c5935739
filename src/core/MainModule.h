#pragma once

// The connection file, the shared database connection and the program folder.

#include <QString>
#include <QStringList>

#include "core/SharedState.h"

namespace MainModule {

// The program folder: DOVRIN_HOME when set, else the executable's folder; no trailing separator.
QString ProgramFolder();
// A path inside the program folder.
QString ProgramPath(const QString& relative);

// Registry setting Year/Year into gYearDatabase.
void LoadYearDatabase();

// Reads Provider.txt and builds gConnectionString. On failure the error is reported
// and logged (module "MainModule", routine "LoadPrimary") and false is returned.
bool LoadPrimary();
// False when Year/Year names a fiscal-year catalogue that this shop does not have
// (opening it would make an empty one that nobody looks at); true when it is empty,
// names the catalogue of Provider.txt, or names an existing catalogue. The catalogue
// of Provider.txt is opened for the look-up (and made on a fresh installation).
// Raises when Provider.txt cannot be read or the server refuses.
bool YearCatalogueExists();
// The connection string of the six values; Year/Year (when set and not the file's
// catalogue) takes the catalogue's place. Raises on a short file or a bad value.
QString BuildConnectionString(const QStringList& values, const QString& yearDatabase);
// Reads the comma- or line-separated values of a connection file (quoted values may hold commas).
QStringList ReadProviderValues(const QString& path, int count);

// Opens the shared connection: new gConnection, gCommand and the three shared
// recordsets. Inside another routine's open/close the outer objects are kept and
// given back by the matching CloseConnection, so the outer routine's connection
// and transaction are never closed, replaced or committed. False on failure, no message.
bool OpenConnection();
bool CloseConnection();
// Replaces the reference with a new recordset (server cursor, dynamic, optimistic).
void NewRecordset(db::RecordsetPtr& recordset);

// The second connection pair, for another catalogue.
bool OpenSecondConnection();
void CloseSecondConnection();

// The message of a failed OpenConnection: "خطا در برقراري ارتباط با سرور بانک اطلاعاتي";
// the driver's text of that failure goes to the error log first.
void ShowConnectionError();

}  // namespace MainModule
