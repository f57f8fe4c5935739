#pragma once

// Writes shared by the edit windows of saved invoices (Whs_QTYDocH/D and their
// vouchers), on an open connection. Each change runs in one transaction: a failure
// raises platform::RuntimeError after the whole change was rolled back.

#include <QString>

#include "database/Connection.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"

namespace DocumentEdit {

// A document as a change finds it inside its transaction.
enum class DocumentState { Gone, Final, Editable };

// Locks the document's header row in headerTable (the lock its deletion takes too) and
// reads whether it still exists (of the kind, unless kind is 0) and is still marked
// updatable. Called first inside the change's transaction.
DocumentState LockForChange(db::Connection& connection, const QString& headerTable, qint64 code, qint16 kind = 0);

// The document's total as its stored lines make it: their Price summed (in linesTable),
// less the discount, plus the side costs. Read inside the change's transaction after
// LockForChange, it includes every line change another station has committed, and no
// other can commit before this transaction ends. A sum no column stores exactly raises
// MainModule::RequireStorable's refusal.
double StoredTotal(db::Connection& connection, const QString& linesTable, qint64 code, double discount, double sarbar);

// The amount received to write with the stored total: a document the window showed as
// paid in full stays paid in full; a part payment keeps its amount.
double ReceivedWith(double shownTotal, double shownReceived, double storedTotal);

// The refusal of a line change whose line another station has deleted meanwhile; the
// window reads the document again.
QString LineGoneText();
// The same refusal raised (rolled back like any failure) and recognised by the window.
[[noreturn]] void RaiseLineGone(const QString& routine);
bool IsLineGone(const platform::ErrObject& err);

// The description a save without a chosen warehouse is refused with.
QString NoWarehouseText();

// Writes the header's DocSum = lines total - the header's saved discount + its saved side
// costs, inside the caller's transaction; only the header save changes those two. The
// internal documents give their own tables.
void WriteTotals(db::Connection& connection, qint64 code, const QString& headerTable = QStringLiteral("Whs_QTYDocH"),
                 const QString& linesTable = QStringLiteral("Whs_QTYDocD"));

// Deletes the line lineId of the invoice, recomputes stock and writes the header total,
// inside the caller's transaction.
void DeleteLineRows(db::Connection& connection, qint64 code, qint64 lineId);

// The voucher header of an invoice as sp_tblDocumentH_SelectRow returns it.
struct VoucherHeader {
  bool found = false;
  qint64 code = 0;
  bool permanent = false;
};
VoucherHeader ReadVoucherHeader(db::Connection& connection, qint64 voucherId);

// Rewrites the voucher header's date, time and user (sp_tblDocumentH_Update), keeping
// it neither transferred nor permanent. The caller refuses a permanent voucher first.
void RewriteVoucherHeader(db::Connection& connection, qint64 voucherId, qint64 voucherCode, const QString& date,
                          const QString& time, qint32 userId);

}  // namespace DocumentEdit
