#pragma once

// The centre's internal documents (sends to a branch, returns from a branch): the
// window's number proposal, the return look-up and the save, each on an open
// connection, numbered and replaced through core's InternalDocuments. No window, no
// message.

#include <QList>
#include <QString>

#include "core/InternalDocuments.h"
#include "database/Connection.h"
#include "database/Recordset.h"
#include "database/SaveKey.h"

namespace branchsend {

inline constexpr qint16 kSendToBranch = InternalDocuments::kSendToBranch;
inline constexpr qint16 kReturnFromBranch = InternalDocuments::kReturnFromBranch;

struct InternalLine {
  QString barcode;
  double qty = 0;
  double fee = 0;
  double price = 0;
};

struct InternalDocument {
  qint16 transType = kSendToBranch;
  QString docNo;              // as typed, trimmed on saving
  bool docNoProposed = true;  // the number is the one the window proposed (not typed over)
  qint32 companyId = 0;
  QString docDate;
  qint32 userId = 0;
  double docSum = 0;
  double discount = 0;
  double sarbar = 0;
  double receivedPrice = 0;
  QString docTime;  // hh:mm:ss
  qint32 stationId = 0;
  QString note;
  qint16 salesType = 1;
  QString returnNo;          // returns only: the branch's own number (Atf)
  qint64 replaceCode = 0;    // a return recorded before that this save replaces; 0 none
  QList<InternalLine> lines;
};

enum class SaveOutcome { Saved, RepeatedNumber };

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Saved;
  qint64 code = 0;  // the key the document was saved under
  QString docNo;    // the number it was saved under
};

// The next visible number of a kind: largest DocNo of the kind + 1, "1" for none.
// A proposal only: SaveDocument takes the number again under the lock.
QString NextDocNo(db::Connection& connection, qint16 transType);

// Code of the first return from a branch whose Atf equals the return number (as
// numbers); 0 when none or when the number is not a whole number.
qint64 ExistingReturnCode(db::Connection& connection, const QString& returnNo);

// Writes the document in one transaction: under the table's lock it deletes the
// replaced return (if any), takes the key (largest Code + 1 over all kinds), checks
// the number (a proposed number that another station took meanwhile becomes the
// next free one; a typed number already used is refused), inserts the header and
// the lines with a barcode, and recomputes the stock. A refused number or an error
// rolls everything back (the error is raised again).
// The save key (kept by the window while a cut COMMIT's outcome is not known) tells
// whether a save whose COMMIT broke is stored; without one the save has its own.
SaveResult SaveDocument(db::Connection& connection, const InternalDocument& document, db::SaveKey* key = nullptr);

// A stored document as its save key keeps it, and read back from there.
QString ToSaveRef(const SaveResult& result);
// What the document writes, for its save key: kind, branch, lines, totals, the return's
// own number (not its number nor its time).
QString Fingerprint(const InternalDocument& document);
void FromSaveRef(const QString& ref, SaveResult& result);

// The good of the barcode with the price an internal document proposes for it: Name
// (NULL as empty), Stock (NULL as 0), Fee and Tax (the good's TaxValue). Fee is the
// unit price of the newest internal line of the good (any kind) whose document is
// dated up to date (texts compared), or the good's Cost when there is none or it is
// 0. No row when no good has the barcode.
db::RecordsetPtr GoodAtInternalPrice(db::Connection& connection, const QString& barcode, const QString& date);

}  // namespace branchsend
