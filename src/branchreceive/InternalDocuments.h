#pragma once

// Routines shared by the windows that write the branch's internal documents.

#include <QString>

#include "database/Connection.h"

class QLineEdit;

namespace branchreceive {

// The number of a box: its text without "," read by its numeric prefix.
double BoxNumber(const QLineEdit* box);
// A number as plain text, no separators.
QString PlainNumber(double value);

inline const QString kHeaderTable = QStringLiteral("Whs_QTYDocHInternal");

// DocNo as a 64-bit number for MAX(): NULL for a number that is not all digits.
QString DocNoNumber(db::Connection& connection);
// The next key over every internal document, under the numbering lock.
qint64 TakeNextCode(db::Connection& connection);
// The next DocNo of the series of the given kinds (e.g. "TransType IN (1, 4)"), under the lock.
qint64 TakeNextDocNo(db::Connection& connection, const QString& kinds);
// Runs sp_StockRepair on the connection, inside the caller's transaction.
void RunStockRepair(db::Connection& connection);
// Deletes the lines and then the header of one internal document.
void DeleteInternalDocument(db::Connection& connection, qint64 code);

}  // namespace branchreceive
