#pragma once

// Writing a sale or sale-return invoice: the voucher, the header, the serial link,
// the lines and the stock, on a connection whose transaction the caller holds. The
// window gathers the values; these routines take the numbers under the table locks,
// so two stations saving at once never share a key or a visible number.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "database/Connection.h"
#include "database/SaveKey.h"
#include "platform/ErrObject.h"
#include "sale/GiftCards.h"

namespace sale {

struct VoucherLine {
  qint32 account = 0;
  double debt = 0;
  double credit = 0;
};

struct InvoiceLine {
  QString barcode;
  double qty = 0;
  double fee = 0;
  double price = 0;
  qint32 userId = 0;  // salesperson; 0 is written as NULL
  double tax = 0;
};

// The header columns the sale writes. Choice ids of 0 are written as NULL where the
// column takes NULL for "none"; texts are written as given (NULL when empty).
struct InvoiceHeader {
  qint64 docNo = 0;  // proposed; raised past the numbers already used
  qint16 transType = 2;
  qint32 companyId = 0;
  QString docDate;
  qint32 userId = 0;
  double docSum = 0;
  double discount = 0;
  QString docTime;
  double sarbar = 0;
  double received = 0;
  qint32 stationId = 0;
  QString note;
  qint16 salesType = 1;
  qint32 shiftCode = 0;
  qint32 payType = 0;
  int warehouseCode = -1;  // -1: no warehouse selected, the save fails
  qint32 discountTypeId = 0;
  qint32 carId = 0;
  QString transporter;
  QVariant kilometerEntry;  // invalid: NULL
  QString base;
  qint32 returnCauseId = 0;
  qint32 overheadId = 0;
};

struct Invoice {
  InvoiceHeader header;
  QVector<InvoiceLine> lines;
  QVector<VoucherLine> voucher;
  QString voucherComment;
  QString voucherDate;  // today
  QString voucherTime;  // "HH:MM"
  qint32 voucherUserId = 0;
  // Serial rows waiting under the placeholder for this owner (empty: none) move to
  // the new invoice.
  QString serialOwner;
  QString today;  // the day the visible number must be free on
  // The pre-invoice (tblPreFactorH.Code) whose lines were loaded: marked used (0: none).
  qint32 preInvoiceCode = 0;
  // Loyalty gifts taken with the invoice: added to the customer's count (0: none).
  qint64 loyaltyGifts = 0;
  QString loyaltyDate;
  // The gift card used (cardNo 0: none): amount is what the use row records; a charged
  // card's remaining credit is read again under the use table's lock and may not be
  // overspent (a discount card's amount is the discount it gave).
  struct GiftCardUse {
    double cardNo = 0;
    // Where the card's credit was read: the local tables, or the central catalogue's
    // (attached before the transaction began).
    CardTables tables;
    double amount = 0;
    bool percent = false;
    QString date;
    QString time;
    qint32 customerId = 0;
  } giftCard;
  // Keys of the scale baskets taken into the invoice (sale::RecordTakenBaskets).
  QStringList scaleBaskets;
};

// The error a save raises when a charged card has less credit left than the use.
constexpr int kGiftCardOverspent = 30001;
// The error TakeNumbers raises when the invoice was stored and then deleted at another
// station before its numbers were read back (its description is the window's message).
constexpr int kDeletedBeforeNumbers = 30003;

struct SavedInvoice {
  qint64 code = 0;         // Whs_QTYDocH.Code; below 0 until TakeNumbers after the commit (PostgreSQL)
  qint64 docNo = 0;        // the visible number saved
  qint64 documentHID = 0;  // tblDocumentH.ID
  qint64 giftCardItemId = 0;  // tblGiftCardItem.ID of the card's use, 0 = none
  qint32 stationId = 0;
};

// A stored invoice as its save key keeps it, and read back from there.
QString ToSaveRef(const SavedInvoice& saved);
// What the invoice writes, for its save key: kind, party, lines, totals, payments,
// loyalty and card use (not its number nor its times, which a second try may change).
QString Fingerprint(const Invoice& invoice);
void FromSaveRef(const QString& ref, SavedInvoice& saved);

// The next Whs_QTYDocH.Code, taken under the table lock inside the caller's
// transaction; never the serial placeholder Code 1. Errors are raised with the
// source "GetDocCode".
qint64 GetDocCode(db::Connection& connection);
// True when an invoice of the kind dated today (or dated `date`) already has the
// number. Errors are raised with the source "DocNORepeated".
bool DocNORepeated(db::Connection& connection, qint16 transType, qint64 docNo, const QString& today,
                   const QString& date = {});
// Writes the whole invoice: voucher, header, serial link, lines, stock and loyalty
// count. Raises platform::RuntimeError on any failure (the caller rolls back).
// Requires an open transaction. On PostgreSQL the numbers are taken when the
// transaction commits: TakeNumbers after the commit reads them into the result.
SavedInvoice WriteInvoice(db::Connection& connection, const Invoice& invoice);
// After the commit of WriteInvoice's transaction: the numbers taken at the commit
// (nothing to do when they were taken before); inside a transaction still open they
// are taken at once. An invoice no longer found raises kDeletedBeforeNumbers.
void TakeNumbers(db::Connection& connection, SavedInvoice& saved);
// A new invoice's save: WriteInvoice in a transaction of its own under the save key
// (db::RunWrite), then TakeNumbers as the step after its commit. A connection lost
// before the numbers are read holds the key pending and is raised as a COMMIT whose
// outcome is unsettled (db::CommitUnsettled): the next save with the key reads them.
SavedInvoice SaveInvoice(db::Connection& connection, const Invoice& invoice, db::SaveKey& key);

// True when the invoice a save wrote is stored (its header with its voucher), its
// numbers filled in: after a COMMIT whose answer the broken connection took away.
bool InvoiceStored(db::Connection& connection, SavedInvoice& saved);

// The routine a failed save is reported under: the numbering's own (GetDocCode,
// DocNORepeated; on PostgreSQL they run at the commit) or SaveRoutine.
QString FailedRoutine(const platform::ErrObject& err);

// The steps of a save, in order; AfterCommit is the window's after-save sequence.
enum class SaveStep { Voucher, Header, PreInvoice, Serials, Lines, Stock, Loyalty, GiftCard, AfterCommit };
// Called after each step (tests make a step fail by raising from it); empty: none.
void SetSaveStepHook(std::function<void(SaveStep)> hook);
void RunSaveStepHook(SaveStep step);

// The remaining credit of a charged card over the tables given (loaded minus used).
double RemainingCardCredit(db::Connection& connection, double cardNo, const CardTables& tables);

}  // namespace sale
