#pragma once

// The internal documents of a centre and its branches: one header in
// Whs_QTYDocHInternal, its lines in Whs_QTYDocDInternal under the header's Code.
// Keys, number series, the taken-number check and deletion, each on an open
// connection. What writes runs inside the caller's transaction under the numbering
// lock of the header table, so two stations never take one key or one number, and a
// replaced document goes (or stays) with the save that replaces it. No window, no
// message.

#include <QList>
#include <QString>

#include "database/Connection.h"

namespace InternalDocuments {

// Kinds (TransType): the branch's receipts from and returns to the centre, the
// centre's sends to and returns from a branch.
inline constexpr qint16 kReceiptFromCentre = 1;
inline constexpr qint16 kSendToBranch = 2;
inline constexpr qint16 kReturnFromBranch = 3;
inline constexpr qint16 kReturnToCentre = 4;

// The kinds that share one DocNo series.
using Series = QList<qint16>;

// Takes the numbering lock until the caller's transaction ends; raises outside one.
void Lock(db::Connection& connection);

// DocNo as a 64-bit number for MAX(): NULL for a number that is not all digits.
QString DocNoNumber(db::Connection& connection);

// The next key, over the documents of every kind, under the lock.
qint64 TakeNextCode(db::Connection& connection);
// The next number of the series (largest + 1, 1 for none), under the lock.
qint64 TakeNextDocNo(db::Connection& connection, const Series& series);
// The number a window proposes: the same, read without lock or transaction. A
// proposal only: the save takes the number again under the lock.
qint64 ProposedDocNo(db::Connection& connection, const Series& series);

// A document of the kind already carries the number (both compared trimmed). Inside
// a transaction it takes the lock first, so the answer holds until the commit.
bool DocNoTaken(db::Connection& connection, qint16 kind, const QString& docNo);

// The same, leaving out the document exceptCode itself (a document keeps its own number).
bool DocNoTakenByAnother(db::Connection& connection, qint16 kind, const QString& docNo, qint64 exceptCode);

// The document may still be changed: its IsUpdatable is 1 (NULL, as an imported
// receipt leaves it, reads as 0). False when there is no such document. With kind
// not 0 it must also be a document of that kind.
bool IsUpdatable(db::Connection& connection, qint64 code, qint16 kind = 0);

// Code of the first document of the kinds (lowest Code) whose trimmed DocNo is the
// trimmed number; 0 when none.
qint64 FindByDocNo(db::Connection& connection, const Series& kinds, const QString& docNo);

// Deletes the lines and then the header of one document, under its header row's lock.
void DeleteDocument(db::Connection& connection, qint64 code);

// The document a new save replaces: deleted with its lines, under its row lock, only
// when it still is a document of the kind; false, and nothing deleted, otherwise.
bool DeleteReplaced(db::Connection& connection, qint64 code, qint16 kind);

}  // namespace InternalDocuments
