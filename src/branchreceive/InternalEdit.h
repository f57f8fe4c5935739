#pragma once

// The writes of the internal document edit window, on an open connection. A line
// change and a header save each run in one transaction and first make sure the
// document may still be changed; a refusal writes nothing, and a failure raises
// platform::RuntimeError after the whole change was rolled back.

#include <QString>

#include "database/Connection.h"

namespace branchreceive {

// What the entry row shows of a good: its name, stock, unit and the gross unit price
// of its newest receipt line from the centre (0 when none). found is false when no
// good has the barcode.
struct LineGood {
  bool found = false;
  QString name;
  double stock = 0;
  double lastFee = 0;
  QString unitName;
};
LineGood ReadLineGood(db::Connection& connection, const QString& barcode);

// One line as the entry boxes give it.
struct InternalLine {
  QString barcode;  // trimmed
  double qty = 0;
  double fee = 0;       // gross unit price (MFee)
  double discount = 0;  // percent of the gross unit price

  // The net unit price (Fee) and the line total (Price = Qty x Fee).
  double NetFee() const { return fee * (100 - discount) / 100; }
  double Price() const { return qty * NetFee(); }
};

// The refusal shown for a document that may not be changed (title "توجه!").
QString NotEditableMessage();

enum class EditResult {
  Done,
  NotUpdatable,  // the document is gone, of another kind, or finally saved
  NumberTaken,   // another document of the kind carries the number
  LineGone,      // the line to change is no longer one of the document's
};

// Adds the line (lineId 0) or replaces the line lineId with it (the old row goes, the
// new one gets a new ID), recomputes stock, and writes the header's DocSum from the
// lines and the header's saved Discount and Sarbar.
EditResult CommitLine(db::Connection& connection, qint64 code, qint16 kind, qint64 lineId, const InternalLine& line);
// Deletes the line of the document (none when lineId names no line of it), recomputes
// stock and writes DocSum as CommitLine does.
EditResult DeleteLine(db::Connection& connection, qint64 code, qint16 kind, qint64 lineId);

struct InternalHeader {
  qint64 code = 0;
  qint16 kind = 1;   // 1 receipt from the centre, 4 return to the centre
  QString docNo;     // trimmed
  QString docDate;   // trimmed
  double discount = 0;
  double sarbar = 0;
  qint64 companyId = 0;  // 0: no centre
  QString atf;           // the centre's sale invoice number
  QString note;
  int payType = 0;  // 0 none, 1 cash, 2 exchange, 3 cheque, 4 consignment
};

// Writes the header fields; DocSum becomes the lines total less the discount plus the
// side costs. The lines, kind, user, time and editability are not touched. docSum,
// when given, receives the total written.
EditResult SaveHeader(db::Connection& connection, const InternalHeader& header, double* docSum = nullptr);

}  // namespace branchreceive
