#pragma once

// The transfer file the centre writes for a branch: one text line per line of each
// chosen send document, 21 fields joined by ",", CR LF after each line, in the
// workstation's ANSI code page. The branch's import splits each line at every ",".

#include <QList>
#include <QString>
#include <QStringList>

#include "database/Connection.h"

namespace branchsend {

// Settings (application kAppName, section "TransferFile"): the code page of the
// file (default CP1256) and the folder that holds the "Pelunor" folder (default the
// user's documents folder).
inline constexpr QLatin1String kTransferSection("TransferFile");
inline constexpr QLatin1String kBaseFolderKey("BaseFolder");
inline constexpr QLatin1String kTransferFolderName("Pelunor");
inline constexpr QLatin1String kTransferFileName("RptFactors.txt");

QString TransferFolder();    // <base>/Pelunor
QString TransferFilePath();  // <base>/Pelunor/RptFactors.txt

// A text field as it travels: "," becomes ";" and a line break a blank, so a text
// can never shift the fields after it nor split its line.
QString TransferText(const QString& text);

// The lines of one send document (TransType 2), in line order, without CR LF.
QStringList TransferLines(db::Connection& connection, qint64 code);

struct TransferResult {
  int lines = 0;           // lines written
  QList<qint64> marked;    // the documents marked sent
};

// Writes the lines of the documents, in the given order, to a temporary file next
// to `path` and renames it to `path` (an existing file is replaced). Only when the
// whole file is in place are the documents marked sent (Atf = '1'), in one
// transaction. A failure raises a runtime error and leaves the old file and the
// flags as they were.
TransferResult WriteTransferFile(db::Connection& connection, const QList<qint64>& codes, const QString& path,
                                 const QString& codePage);

}  // namespace branchsend
