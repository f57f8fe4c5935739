#pragma once

// Customers and suppliers as rows of Types: the shared sequence of their codes, their
// ledger accounts in tblAccountingGroup, creating, rewriting and deleting them. The
// customer and supplier windows call these; nothing here shows a window.
//
// The routines taking a db::Connection run on it (the connection must be owned by a
// shared pointer) and keep their writes in one transaction of their own through
// db::RunWrite, a savepoint inside the caller's transaction when one is open. They
// raise platform::RuntimeError; the window rolls back, then reports. WithSharedTransaction
// does that for a window on the shared connection.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "database/Connection.h"

class QWidget;

namespace parties {

constexpr qint16 kSupplier = 10;
constexpr qint16 kCustomer = 11;
constexpr qint16 kContact = 12;
// The parents of the parties' own ledger accounts.
constexpr qint32 kCustomerLedgerParent = 11;
constexpr qint32 kSupplierLedgerParent = 14;

// One further column of a party row and its value. Names must be columns of Types
// (anything else raises); values travel as parameters.
struct Column {
  QString name;
  QVariant value;
};
using Columns = QList<Column>;

// The display name of a party: the trimmed name, one blank, the trimmed family name
// (Value1); a trailing blank remains when the family name is empty.
QString DisplayName(const QString& name, const QString& family);

// --- Codes: one sequence for customers and suppliers -------------------------------

// True when the code reads as a whole number once every "-" is removed.
bool IsPartyCodeNumber(const QString& code);

// The next number of the sequence: the largest code of a customer or supplier with
// its dashes removed, plus 1 (1 for none). Read without a lock, for a proposal.
// Raises (13) when a code of the sequence is no number.
qint64 NextPartyCodeNumber(db::Connection& connection);
// The same, taken under the Types lock inside the caller's transaction: two stations
// saving at once never get the same number.
qint64 TakePartyCodeNumber(db::Connection& connection);

// A code number written with the customer code pattern: "#" marks a digit, any other
// character stays where it stands. The number is padded with zeros to the digit
// positions; the digits fill them from the right and those beyond go in front.
// "123" with "##-#-#####" is "00-0-00123"; an empty pattern or number: the number.
QString FormatCustomerCode(const QString& number, const QString& pattern);

// The next code number as text for a window's code box, on the shared connection.
// "" when the connection fails (after the connection box) or the sequence cannot be
// read (reported under "GetNewCustomerNo", against form when given).
QString GetNewCustomerNo(QWidget* form = nullptr);

// SQL of a party code's number: Types.Code with its dashes removed as a BIGINT, NULL
// for a code that is no number (so no query fails on one).
QString PartyCodeNumberSql(db::Connection& connection);

// True when a customer or supplier other than exceptCounter holds the code (trimmed
// texts compared). Checked under the Types lock: inside the caller's transaction.
bool PartyCodeTaken(db::Connection& connection, const QString& code, qint32 exceptCounter = 0);

// --- Keys and ledger accounts ------------------------------------------------------

// A new Types Counter from sp_Types_GetNewCounter (inside the caller's transaction).
qint32 NewTypesCounter(db::Connection& connection, qint16 typeNo);

// A new ledger account for a party of the kind (customer under 11, supplier under 14),
// named name (cut to 200 characters): SP_GetNewAccountingCode, then
// sp_tblAccountingGroup_Insert. Returns the account's ID. Inside the caller's transaction.
qint32 CreateLedgerAccount(db::Connection& connection, qint16 typeNo, const QString& name);

// Gives the party's account (Types.AccountingGroupID, when above 0) the name; a party
// without an account changes nothing.
void RenameLedgerAccount(db::Connection& connection, qint32 counter, const QString& name);

// --- Saving ------------------------------------------------------------------------

struct NewParty {
  qint16 TypeNo = kCustomer;
  // The code as typed. Empty, or still the code the window proposed: the next number of
  // the sequence is taken at the save (written with CodePattern), so a proposal two
  // stations both showed never becomes a duplicate.
  QString Code;
  QString ProposedCode;
  QString CodePattern;
  QString Name;
  QString Family;  // Value1
  Columns Other;
  bool Active = true;
  bool WithAccount = true;  // false: no ledger account (a supplier row written again)
};

enum class SaveStatus {
  Saved,
  CodeTaken,      // another customer or supplier holds the code; nothing written
  CodeNotNumber,  // the code is no whole number once its dashes are removed; nothing written
  NotFound,       // no row with that Counter (updates); nothing written
};

struct SaveResult {
  SaveStatus Status = SaveStatus::Saved;
  qint32 Counter = 0;
  qint32 AccountingGroupID = 0;  // 0: none
  QString Code;                  // the code saved
};

// Creates the party: its code checked (or taken) under the Types lock, its ledger
// account, its Counter and its row, all in one transaction level.
SaveResult InsertParty(db::Connection& connection, const NewParty& party);

// Rewrites Code, Name, Value1 and the other columns of the party and renames its
// account. With checkCode, a code another customer or supplier holds is refused.
SaveStatus UpdateParty(db::Connection& connection, qint32 counter, const QString& code, const QString& name,
                       const QString& family, const Columns& other, bool checkCode = true);

// --- Deleting ----------------------------------------------------------------------

enum class DeleteStatus {
  Deleted,
  InUse,     // named by a document, a party payment, or a voucher line on its account
  NotFound,
};

// True when nothing that must keep the party names it: no Whs_QTYDocH header
// (CompanyID), no tblSourcePayment row (TypesCounter), no voucher line on its own
// ledger account.
bool CanYouDelete(db::Connection& connection, qint32 counter);

// Deletes the party with its own rows, in one transaction level and under the guard
// (checked again under the locks): its ledger account (unless another row uses it),
// its contact persons and its SMS queue rows. Orders and gift-card uses keep the
// Counter, which is never given again.
DeleteStatus DeleteParty(db::Connection& connection, qint32 counter);

// --- The other rows of the party windows ------------------------------------------

// A value of a customer profile list (a Types row of typeNo): renamed when counter is
// given, else created with a Counter of its own. Returns the value's Counter.
// Here, in SaveCustomerProfile and in SaveContact a row deleted at another station
// meanwhile is refused (db::RowGone, in this module's words) with nothing written.
qint32 SaveProfileValue(db::Connection& connection, qint16 typeNo, qint32 counter, const QString& name);

// The profile a customer row keeps beside its party columns.
struct CustomerProfile {
  qint64 Lists[4] = {0, 0, 0, 0};  // ID1..ID4: the value chosen in each profile list, 0 none
  int Gender = 0;                  // ID5: 1, 2, or 0 for none
  int Marital = 0;                 // ID6: 1, 2, or 0 for none
  QString Ceremonies;              // Value12: times at a ceremony
  QString GiftsWon;                // Value13
};
void SaveCustomerProfile(db::Connection& connection, qint32 counter, const CustomerProfile& profile);

// The columns of a supplier's contact person (a Types row of kContact linked to the
// supplier) a window writes, in this order.
const QStringList& ContactColumns();

// Rewrites the contact counter (0: new) of the supplier with values, one per column of
// ContactColumns; a new contact is written with a Counter of its own. A contact or a
// supplier deleted meanwhile is refused: no contact is left without its supplier.
// Returns the contact's Counter.
qint32 SaveContact(db::Connection& connection, qint32 supplier, qint32 counter, const QVariantList& values);
void DeleteContact(db::Connection& connection, qint32 counter);

// Adds the supplier group name (trimmed); false when a group of that name is there.
// The test and the insert run under the table's lock: two stations never both add it.
bool AddSupplierGroup(db::Connection& connection, const QString& name);

// Queues the customers for an SMS; one waiting in the queue (not sent yet) is not
// queued twice.
void QueueForSms(db::Connection& connection, const QList<qint32>& counters);

// --- The shared connection ---------------------------------------------------------

// Opens the shared connection and runs body on it inside one transaction through
// db::RunWrite: committed when body returns true, rolled back when it returns false;
// after a write conflict body runs again, so it shows nothing and changes no window.
// An error is rolled back, then reported under routine (against form, or the module
// "PartyRecords"). The connection is closed on every way out. False when the
// connection cannot be opened (after the connection box), on an error, or when body
// returned false.
bool WithSharedTransaction(QWidget* form, const QString& routine, const std::function<bool(db::Connection&)>& body);

}  // namespace parties
