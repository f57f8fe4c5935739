#pragma once

// The centre's transfer file as the branch reads it: one comma-separated line per
// document line, 21 fields (the last, the centre's line key, is not needed), the
// lines of one centre document standing together. The reader checks the whole
// file before anything uses it; the import writes each document as one internal
// receipt in its own transaction.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "database/Connection.h"

namespace branchreceive {

// Field numbers of a transfer line.
namespace field {
constexpr int kCode = 0;  // the centre's document key
constexpr int kDocNo = 1;
constexpr int kCompanyID = 3;  // the branch, as the centre numbers it
constexpr int kDocDate = 4;
constexpr int kUserID = 5;
constexpr int kNote = 7;
constexpr int kDocSum = 8;
constexpr int kDiscount = 9;
constexpr int kDocTime = 10;
constexpr int kStationID = 11;
constexpr int kSalesType = 12;
constexpr int kSarbar = 13;
constexpr int kReceivedPrice = 14;
constexpr int kEanCode = 15;
constexpr int kQty = 16;
constexpr int kQtyR = 17;
constexpr int kFee = 18;
constexpr int kPrice = 19;
}  // namespace field

// A number field as the reader's check and the import both read it: blanks (U+0020)
// around it are allowed, nothing but blanks reads as 0 (a NULL at the centre), else the
// rest must be a number as Numeric::StrictNumber reads it. Any other character, a
// no-break space included, makes it no number: nullopt.
std::optional<double> TransferNumber(const QString& text);

struct TransferLine {
  int lineNo = 0;  // line of the file, from 1
  QStringList fields;

  QString Field(int index) const { return fields.value(index); }
  // The field read by TransferNumber; 0 when it is no number (the reader refuses such a line).
  double Number(int index) const;
};

// One centre document and its lines.
struct TransferInvoice {
  qint64 sourceKey = 0;
  QList<TransferLine> lines;

  QString SourceKeyText() const { return QString::number(sourceKey); }
  QString DocNo() const { return lines.isEmpty() ? QString() : lines.first().Field(field::kDocNo); }
  QString DocDate() const { return lines.isEmpty() ? QString() : lines.first().Field(field::kDocDate); }
};

struct TransferFile {
  QList<TransferInvoice> invoices;
  int LineCount() const;
};

struct ReadResult {
  enum Problem { None, CannotOpen, BadText, Malformed, CutShort };
  Problem problem = None;
  int lineNo = 0;  // Malformed: the first bad line; CutShort: the last line
  int field = -1;  // Malformed: the first bad field of the line (from 0); -1 when its field count is
  bool Ok() const { return problem == None; }
};

class TransferFileReader {
 public:
  static constexpr int kFieldsRead = 20;   // fields 0 to 19 are read
  static constexpr int kFieldsWritten = 21;

  // The last component of the path, after the last "\" or "/".
  static QString GetFileName(const QString& path);
  // "RptFactors" or "RptFactors.txt", letter case ignored.
  static bool IsValidFileName(const QString& path);

  // Reads the file in the code page and parses it whole; file is left empty on a problem.
  static ReadResult Read(const QString& path, const QString& codePage, TransferFile& file);
  // Parses the text: blank lines are passed over; a line of the wrong field count,
  // a document key that is no whole number, a branch or amount that is no number
  // (TransferNumber), an amount or quantity that is negative, not finite or beyond the
  // money columns, a sale kind, user or station that is no whole number within its
  // column, a date that is no Solar Hijri date, a time that is no time of day, a
  // control character or any character the outside-text rule would take out
  // (MainModule::CleanOutsideText), an empty barcode or one longer than its indexed
  // column stores (db::kIndexedTextLimit), or a document whose lines do not stand
  // together (its key's field) is malformed, with the first such field named. A text
  // that does not end with CR LF was cut short.
  static ReadResult Parse(const QString& text, TransferFile& file);
};

// The barcodes of the file that name no good (each once, file order).
QStringList UnknownBarcodes(db::Connection& connection, const TransferFile& file);
// The first line whose branch (field 3) is not branchCode; 0 when every line matches.
int ForeignBranchLine(const TransferFile& file, qint16 branchCode);

// The centre's row of tblCenterBranches (the first TypeNo 1 row); 0 when none.
qint64 CentreId(db::Connection& connection);
// Adds the centre row "مرکز" when there is none (one station adds it).
void EnsureCentreRow(db::Connection& connection);

// The receipt imported earlier from this centre document; Code 0 when none. Typed
// receipts never count, whatever their Atf holds.
struct ImportedReceipt {
  qint64 code = 0;
  QString docNo;
};
ImportedReceipt FindImportedReceipt(db::Connection& connection, qint64 sourceKey);
// An imported receipt as its save's key keeps it, and read back from there.
QString ToSaveRef(const ImportedReceipt& receipt);
void FromSaveRef(const QString& ref, ImportedReceipt& receipt);

struct ImportContext {
  bool withPrices = false;
  qint64 centreId = 0;
  qint64 userId = 0;     // the importing user
  qint64 stationId = 0;  // the importing station
};

// Writes the invoice as one receipt in its own transaction (a savepoint inside the
// caller's), sp_StockRepair once at its end: with replace, an earlier import of the same document is deleted and its
// Code and DocNo kept; otherwise a new Code and DocNo are taken under the numbering
// lock. Raises (nothing kept) on any failure. Returns the receipt written.
ImportedReceipt ImportInvoice(db::Connection& connection, const TransferInvoice& invoice, const ImportContext& context,
                              bool replace);

// What becomes of each invoice of a file, in file order.
enum class InvoiceChoice { Import, Replace, Skip };

// Imports the file's invoices as the choices say, all in one transaction: a failure
// rolls back the whole file, sets failedInvoice (its index) and raises. progress is
// told how many lines each step handled: an invoice's lines when it is written, one
// line when it is skipped; a run again after a write conflict tells only the lines
// beyond those told before.
void ImportFile(db::Connection& connection, const TransferFile& file, const QList<InvoiceChoice>& choices,
                const ImportContext& context, const std::function<void(int lines)>& progress, int& failedInvoice);

}  // namespace branchreceive
