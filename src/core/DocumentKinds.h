#pragma once

// The kinds of saved document whose lines a new document may copy, and the one
// statement per kind that reads those lines, from this catalogue or another catalogue
// of this installation (another fiscal year, a branch).

#include <QList>
#include <QString>

#include "database/Connection.h"
#include "database/Recordset.h"

namespace DocumentKinds {

enum Kind : int {
  Receipt = 1,         // warehouse receipt
  ReceiptReturn,       // return of a warehouse receipt
  Dispatch,            // warehouse dispatch
  DispatchReturn,      // return of a warehouse dispatch
  Sale,                // sale invoice
  SaleReturn,          // sale return invoice
  Purchase,            // purchase invoice
  PurchaseReturn,      // purchase return invoice
  PreInvoice,          // pre-invoice kept by DovrinAcc
  InternalSend,        // send to a branch
  InternalSendReturn,  // return of a send
  WarehouseRequest,    // a branch's request to the warehouse
};

struct KindText {
  int kind;
  QString text;
};

// The twelve kinds in the order the copy dialog lists them.
const QList<KindText>& All();
// The kind's text; empty outside 1 to 12.
QString Text(int kind);

// One document whose lines ReadDocumentLines reads: the header's key (Code; a
// pre-invoice's ID; a request's Code within its branch).
struct Document {
  qint64 branch = 0;  // a request's BranchCode, else 0
  qint64 key = 0;
  QString date;       // DocDate (empty for a pre-invoice)
  double sum = 0;     // DocSum (0 for a request)
};

// The lines of the document of the kind with the number, in the order of the line
// table's ID. Kinds 1 to 8 compare the number with DocNo as a number and, when date is
// not empty, DocDate with the date; kind 9 compares it with the pre-invoice's Code;
// kinds 10 to 12 compare its plain text with DocNo. Columns:
//   1-8, 10, 11: Ean_Code, Name, Qty, Fee, Price, DocSum, Discount (the header's),
//                Base, Note, TaxValue (0 for 10 and 11), DiscountRow (the line's discount);
//   9:           EAN_Code, Name, Qty, Code, DocSum, Discount, Note, Base, Fee (the line's
//                Price), CompanyID, TaxValue;
//   12:          the columns of 1-8 and Gtype; Fee is the good's Cost, Price Fee x Qty.
// catalogue empty (or this connection's own) reads this catalogue; any other name must
// be one of connection.ListCatalogues(), else nothing is read and a RuntimeError is
// raised, as for an unknown kind. Lines whose good is not in Goods are left out
// (kind 12 keeps them, without a name).
// With only given, the lines of that one document of the kind with the number.
db::RecordsetPtr ReadDocumentLines(db::Connection& connection, int kind, double number,
                                   const QString& catalogue = {}, const QString& date = {},
                                   const Document* only = nullptr);

// The documents of the kind with the number that have lines to copy, by branch and
// key (the oldest first), with the same filter and refusals as ReadDocumentLines.
// Several share a number when a series starts again (sale invoices each day): the
// caller copies one of them, never all of them together.
QList<Document> Documents(db::Connection& connection, int kind, double number, const QString& catalogue = {},
                          const QString& date = {});

}  // namespace DocumentKinds
