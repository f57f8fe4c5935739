#pragma once

// The writes of the internal document edit window and of the deletion window, on an
// open connection. Each change runs in one transaction: a failure raises
// platform::RuntimeError after everything was rolled back. No window, no message.

#include <QString>

#include "database/Connection.h"

namespace branchsend {

// One line as the entry fields hold it. Internal lines carry no tax: the line total
// is quantity x unit price, as the send window writes it.
struct EditLine {
  QString barcode;  // trimmed
  double qty = 0;
  double fee = 0;
  double discount = 0;  // line discount percent, kept but not applied
};

// The line of the document with the barcode (trimmed, letter case ignored); 0 when none.
qint64 LineOfBarcode(db::Connection& connection, qint64 code, const QString& barcode);

// Writes one line of the document and recomputes the stock and the header's DocSum
// (lines total - its Discount + its Sarbar). rowId not 0: that line of the document
// takes the entered values. rowId 0: a line of the same barcode takes the entered
// quantity on top of its own and the entered price; otherwise a new line is added.
// Returns the line written; 0 (nothing written) when the document was deleted meanwhile.
qint64 CommitLine(db::Connection& connection, qint64 code, qint64 rowId, const EditLine& line);

// Deletes one line of the document, recomputes the stock and the header's DocSum. False
// (nothing written) when the document was deleted meanwhile.
bool DeleteLine(db::Connection& connection, qint64 code, qint64 lineId);

// The header fields the edit window saves.
struct HeaderSave {
  qint64 code = 0;
  qint16 kind = 2;  // TransType of the document
  QString docNo;
  QString docDate;
  double discount = 0;
  double docSum = 0;         // as the window shows it; the save writes the stored lines' total
  double receivedPrice = 0;  // paid in full (equal to docSum) follows the stored total
  qint32 companyId = 0;
  QString note;
  double sarbar = 0;
};

enum class HeaderOutcome { Saved, NumberTaken, NoBranch, NoDocument };

// Rewrites the header in one transaction under the document's lock, DocSum the total
// of its stored lines less the discount plus the side costs. Refused with nothing
// written: another document of the kind carries the number, the branch is no branch
// (tblCenterBranches TypeNo 2), or the document is gone. docSum, when given, receives
// the total written.
HeaderOutcome SaveHeader(db::Connection& connection, const HeaderSave& save, double* docSum = nullptr);

// The branch of the id (TypeNo 2); false when there is none.
bool IsBranch(db::Connection& connection, qint32 id);

// A send already written to a transfer file (Atf "1").
bool IsSent(db::Connection& connection, qint64 code);

// Deletes the document with its lines and recomputes the stock, in one transaction.
// False, and nothing deleted, when there is no such document.
bool DeleteDocument(db::Connection& connection, qint64 code);

}  // namespace branchsend
