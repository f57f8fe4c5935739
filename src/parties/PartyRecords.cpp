/*
 * Keeps the rows of Types that stand for customers, suppliers, their contacts and profile values,
 * along with the ledger accounts tied to parties. A party save checks or takes its code, then
 * writes account and row inside db::RunWrite, which commits or rolls back by the status returned.
 * Code numbers are read through one SQL expression shared by the proposal, the taking of a number
 * and the duplicate test, so these agree on what a code means. The lock on Types serialises the
 * steps that depend on each other: it is taken before the code or the existence of a row is tested
 * and must last until the write. GetNewCustomerNo and WithSharedTransaction are the entry points
 * for windows, where errors are reported instead of raised.
 */
#include "parties/PartyRecords.h"

#include <QSet>
#include <QStringList>
#include <utility>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "database/Command.h"
#include "database/Numbering.h"
#include "database/Procedure.h"
#include "platform/ErrObject.h"
#include "database/WriteLocks.h"

namespace parties {

namespace {

const QString kModule = QStringLiteral("PartyRecords");
// A change whose row (a customer, a supplier, a contact, a list value) went at another
// station meanwhile.
const QString kRowGone = QStringLiteral(" ثبت انجام نشد") + QLatin1Char('\n') + QStringLiteral("رديف مورد نظر حذف شده است");

// Customers and suppliers: the kinds of the code sequence.
const QString kSequenceKinds = QStringLiteral("(TypeNo = 10 OR TypeNo = 11)");
// A code with its dashes removed; empty codes read as NULL.
const QString kBareCode = QStringLiteral("REPLACE(TRIM(COALESCE(Code, '')), '-', '')");

// The columns of Types a caller may write besides the ones the routines set themselves.
const QSet<QString>& WritableColumns() {
  // Built once, on the first call. The names are stored in lower case because CheckColumns looks
  // them up that way.
  static const QSet<QString> columns = [] {
    QSet<QString> out;
    for (const char* name :
         {"NameEng", "Value2", "Value3", "Value4", "Value5", "Value6", "Value7", "Value8", "Value9", "Value10",
          "Value11", "Value12", "Value13", "Note", "Link", "Credit", "Account", "SMS", "Email", "EconomicCode",
          "NationalId", "RegistrationNumber", "PostalCode", "CstGrpCode", "FrienshipId", "RegisterUserId",
          "RegisteredDate", "LastModifiedUserId", "LastModifiedDate", "ID1", "ID2", "ID3", "ID4", "ID5", "ID6",
          "DiscountTakenTotal", "LastDiscountTakenDate", "Active"})
      out.insert(QString::fromLatin1(name).toLower());
    return out;
  }();
  return columns;
}

// Column names become part of the SQL text, since a parameter can carry only a value, so each must
// be on the list. Code, Name and Value1 are absent from it because the routines write them
// themselves. A repeated name is refused too, even in other letter case, as one statement cannot
// set a column twice.
void CheckColumns(const Columns& columns) {
  QSet<QString> seen;
  for (const Column& column : columns) {
    const QString key = column.name.trimmed().toLower();
    if (!WritableColumns().contains(key) || seen.contains(key))
      throw platform::RuntimeError(platform::errnum::kInvalidArgument,
                                   QStringLiteral("Types.%1 cannot be written here.").arg(column.name), kModule);
    seen.insert(key);
  }
}

// The SQL test that the text expression holds digits only (and at least one).
QString DigitsOnly(db::Connection& connection, const QString& expression) {
  // SQLite has no built-in regular expression match, so the test is turned round there: no
  // character outside 0 to 9. An empty text would pass that, hence the extra test against ''.
  if (connection.GetBackend() == db::Backend::SQLite)
    return QStringLiteral("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')").arg(expression);
  return QStringLiteral("(%1 ~ '^[0-9]+$')").arg(expression);
}

// The number of a code of the sequence, NULL for a code that is no number.
QString CodeNumber(db::Connection& connection) {
  // The CASE lets the cast see digits only, because casting other text fails on some backends.
  // With no ELSE the result is NULL. '00-0-00123' becomes '0000123' and then 123.
  return QStringLiteral("CASE WHEN %1 THEN CAST(%2 AS BIGINT) END").arg(DigitsOnly(connection, kBareCode), kBareCode);
}

// A code of the sequence that is no number stops the sequence, as the conversion of
// the code would: the number after it cannot be told.
void RequireNumericCodes(db::Connection& connection) {
  // Empty codes and codes made only of dashes are passed over. 'A-12' is caught, since 'A12' is
  // left once the dash is gone.
  const QVariant bad = connection.Scalar(QStringLiteral("SELECT Code FROM Types WHERE %1 AND %2 <> '' AND NOT %3 LIMIT 1")
                                             .arg(kSequenceKinds, kBareCode, DigitsOnly(connection, kBareCode)));
  if (bad.isValid())
    throw platform::RuntimeError(13, QStringLiteral("Type mismatch: the party code '%1' is no number.").arg(bad.toString()),
                                 kModule);
}

void Report(const platform::RuntimeError& error, QWidget* form, const QString& routine) {
  if (form)
    MessageBox::ReportFormError(error.Err(), form, routine);
  else
    MessageBox::ReportModuleError(error.Err(), kModule, routine);
}

// A save is committed only when it is done; a refusal rolls back what it began.
bool Saved(SaveStatus status) { return status == SaveStatus::Saved; }

}  // namespace

QString DisplayName(const QString& name, const QString& family) {
  return name.trimmed() + QLatin1Char(' ') + family.trimmed();
}

bool IsPartyCodeNumber(const QString& code) {
  // An empty text or one of dashes alone is no number. The comparison with '0' to '9' keeps to the
  // same digits as the SQL test; QChar::isDigit would also accept Persian digits, which DigitsOnly
  // refuses.
  const QString bare = code.trimmed().remove(QLatin1Char('-'));
  if (bare.isEmpty()) return false;
  for (const QChar c : bare)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

qint64 NextPartyCodeNumber(db::Connection& connection) {
  // CodeNumber turns an unreadable code into NULL and MAX skips NULL, so without this check such a
  // code would be left out silently.
  RequireNumericCodes(connection);
  // MAX over no rows is NULL, which COALESCE turns into 0, so the first number is 1. With the
  // codes 00-0-00123 and 57 the next is 124.
  const QVariant next = connection.Scalar(
      QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM Types WHERE %2").arg(CodeNumber(connection), kSequenceKinds));
  return next.isValid() && !next.isNull() ? next.toLongLong() : 1;
}

qint64 TakePartyCodeNumber(db::Connection& connection) {
  // The lock comes before the check and the reading, so that no other station can add a code
  // between them. It protects the number only while the caller's transaction stays open, so the
  // row must be written in that same transaction.
  db::TakeLock(connection, QStringLiteral("Types"));
  RequireNumericCodes(connection);
  return db::TakeNextNumber(connection, QStringLiteral("Types"), CodeNumber(connection), kSequenceKinds);
}

QString FormatCustomerCode(const QString& number, const QString& pattern) {
  QString digits = number.trimmed();
  if (digits.isEmpty() || pattern.isEmpty()) return digits;
  const qsizetype positions = pattern.count(QLatin1Char('#'));
  // A pattern without "#" has no place for the digits, so the plain number is returned and the
  // pattern's text is dropped.
  if (positions == 0) return digits;
  while (digits.size() < positions) digits.prepend(QLatin1Char('0'));
  QString out;
  // Pattern and digits are walked from the right. After the padding there is at least one digit
  // for each "#", so next cannot fall below 0 while a mark is being filled.
  qsizetype next = digits.size() - 1;
  for (qsizetype i = pattern.size() - 1; i >= 0; --i) {
    if (pattern[i] == QLatin1Char('#'))
      out.prepend(digits[next--]);
    else
      out.prepend(pattern[i]);
  }
  // Digits beyond the marks are kept, never cut. "1234567890" with "##-#-#####" leaves "12" over
  // after "34-5-67890" and gives "1234-5-67890".
  if (next >= 0) out.prepend(digits.left(next + 1));
  return out;
}

QString GetNewCustomerNo(QWidget* form) {
  QString next;
  // The number is only a proposal and comes without the pattern. InsertParty takes a fresh one at
  // the save if the code still equals what was proposed.
  MainModule::RunOnConnection([&] { next = QString::number(NextPartyCodeNumber(*MainModule::gConnection)); },
                              [&](const platform::RuntimeError& e) { Report(e, form, QStringLiteral("GetNewCustomerNo")); });
  return next;
}

QString PartyCodeNumberSql(db::Connection& connection) { return CodeNumber(connection); }

bool PartyCodeTaken(db::Connection& connection, const QString& code, qint32 exceptCounter) {
  db::TakeLock(connection, QStringLiteral("Types"));
  const QString trimmed = code.trimmed();
  // The same text, or the same number: 00-0-00123 and 123 are one code of the sequence.
  QString sql = QStringLiteral("SELECT COUNT(*) FROM Types WHERE %1 AND Counter <> ? AND (TRIM(COALESCE(Code, '')) = ?")
                    .arg(kSequenceKinds);
  // The values follow the order of the question marks: first the row to leave out, then the text,
  // and below that the number.
  QVariantList params{exceptCounter, trimmed};
  // The number test and its value are added together, so marks and values stay equal in count. A
  // stored code that is no number yields NULL here, which equals nothing, and is then compared as
  // text alone.
  if (IsPartyCodeNumber(trimmed)) {
    sql += QStringLiteral(" OR %1 = ?").arg(CodeNumber(connection));
    params << QString(trimmed).remove(QLatin1Char('-')).toLongLong();
  }
  sql += QLatin1Char(')');
  return connection.Scalar(sql, params).toLongLong() > 0;
}

qint32 NewTypesCounter(db::Connection& connection, qint16 typeNo) {
  // The new Counter comes back in an output parameter, so the parameter list is held in a variable
  // and read again after the call.
  db::Parameters parameters = db::NamedInputs({{"@TypeNo", typeNo}});
  parameters.Append(db::Command::CreateParameter(QStringLiteral("@Counter"), db::adInteger, db::adParamOutput, 0, 0));
  db::CallProcedure(connection, QStringLiteral("sp_Types_GetNewCounter"), parameters);
  return parameters.Item(QStringLiteral("@Counter")).Value.toInt();
}

qint32 CreateLedgerAccount(db::Connection& connection, qint16 typeNo, const QString& name) {
  // Any kind other than supplier is treated as a customer, both for the parent account and for
  // @Reminder.
  const bool supplier = typeNo == kSupplier;
  const qint32 parent = supplier ? kSupplierLedgerParent : kCustomerLedgerParent;
  // This procedure answers with a recordset whose first field is the code, unlike the insert
  // below, which returns the new ID through @MaxID.
  const db::RecordsetPtr rs =
      db::CallProcedure(connection, QStringLiteral("SP_GetNewAccountingCode"), {{"@ParentCode", parent}});
  const qint32 code = !rs->Eof() ? static_cast<qint32>(rs->Fields(0).Long()) : 0;

  db::Parameters account = db::NamedInputs({{"@Code", code},
                                            {"@ParentCode", parent},
                                            {"@Name", name.left(200)},
                                            {"@IsOpen", true},
                                            {"@Reminder", supplier ? 2 : 1},
                                            {"@Behavior", 3},
                                            {"@CreditLimit", QVariant()},
                                            {"@DebtLimit", QVariant()},
                                            {"@ShortCut", QVariant()},
                                            {"@Note", QVariant()}});
  account.Append(db::Command::CreateParameter(QStringLiteral("@MaxID"), db::adInteger, db::adParamOutput, 0, 0));
  db::CallProcedure(connection, QStringLiteral("sp_tblAccountingGroup_Insert"), account);
  return account.Item(QStringLiteral("@MaxID")).Value.toInt();
}

void RenameLedgerAccount(db::Connection& connection, qint32 counter, const QString& name) {
  const QVariant id = connection.Scalar(QStringLiteral("SELECT AccountingGroupID FROM Types WHERE Counter = ?"), {counter});
  // A missing party, a NULL and a value of 0 or less all become 0. The UPDATE still runs but
  // matches no account, so callers need not test for one first.
  const qint64 account = id.isValid() && !id.isNull() && id.toLongLong() > 0 ? id.toLongLong() : 0;
  connection.Execute(QStringLiteral("UPDATE tblAccountingGroup SET Name = ? WHERE ID = ?"), {name.left(200), account});
}

SaveResult InsertParty(db::Connection& connection, const NewParty& party) {
  // Checked before the transaction opens, so a wrong column raises with no lock taken and nothing
  // to undo.
  CheckColumns(party.Other);
  // Active is on the writable list for the sake of UpdateParty. Here it is written from
  // party.Active, and a second one in Other would name the column twice in the INSERT.
  for (const Column& column : party.Other)
    if (column.name.trimmed().compare(QStringLiteral("Active"), Qt::CaseInsensitive) == 0)
      throw platform::RuntimeError(platform::errnum::kInvalidArgument, QStringLiteral("Active is a field of its own."), kModule);
  SaveResult result;
  db::RunWrite(connection, [&] {
    // RunWrite may run this body again after a write conflict, so each run starts afresh and no
    // Counter, account or Code of an abandoned run remains in the result.
    result = SaveResult{};
    db::TakeLock(connection, QStringLiteral("Types"));
    QString code = party.Code.trimmed();
    // Suppose the window proposed 00-0-00124 and another station saved that code meanwhile. The
    // unchanged text leads to a newly taken number, 125, instead of a refusal. A code the user
    // changed is never replaced; it is saved as typed or refused.
    if (code.isEmpty() || code == party.ProposedCode.trimmed()) {
      code = FormatCustomerCode(QString::number(TakePartyCodeNumber(connection)), party.CodePattern);
    } else if (!IsPartyCodeNumber(code)) {
      result.Status = SaveStatus::CodeNotNumber;
      return result.Status;
    } else if (PartyCodeTaken(connection, code)) {
      result.Status = SaveStatus::CodeTaken;
      return result.Status;
    }
    // Set only once the code is accepted, so a refused save returns an empty Code and a Counter of
    // 0.
    result.Code = code;
    if (party.WithAccount)
      result.AccountingGroupID = CreateLedgerAccount(connection, party.TypeNo, DisplayName(party.Name, party.Family));
    // Counter and account must both exist before the row, because the INSERT stores them. If a
    // later step raises, they are rolled back with it.
    result.Counter = NewTypesCounter(connection, party.TypeNo);

    // Names and values are parallel lists: a column added to one needs its value at the same place
    // in the other. Without an account, NULL is stored rather than 0.
    QStringList names{QStringLiteral("Counter"), QStringLiteral("TypeNo"), QStringLiteral("Code"), QStringLiteral("Name"),
                      QStringLiteral("Value1"), QStringLiteral("AccountingGroupID"), QStringLiteral("Active")};
    QVariantList values{result.Counter, party.TypeNo, code, party.Name.trimmed(), party.Family.trimmed(),
                        result.AccountingGroupID > 0 ? QVariant(result.AccountingGroupID) : QVariant(),
                        party.Active ? 1 : 0};
    for (const Column& column : party.Other) {
      names << column.name.trimmed();
      values << column.value;
    }
    // One question mark for each name, so the statement grows with the columns in Other.
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    connection.Execute(
        QStringLiteral("INSERT INTO Types (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        values);
    return result.Status;
  }, Saved);
  return result;
}

SaveStatus UpdateParty(db::Connection& connection, qint32 counter, const QString& code, const QString& name,
                       const QString& family, const Columns& other, bool checkCode) {
  CheckColumns(other);
  return db::RunWrite(connection, [&] {
    db::TakeLock(connection, QStringLiteral("Types"));
    // An UPDATE that matches no row would pass unnoticed, so a party that is gone is told apart
    // here, before its code is judged.
    if (connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE Counter = ?"), {counter}).toLongLong() == 0)
      return SaveStatus::NotFound;
    const QString trimmed = code.trimmed();
    // Unlike in InsertParty, an empty code is refused, since no number is taken for an existing
    // party. This test applies even when checkCode is false.
    if (!IsPartyCodeNumber(trimmed)) return SaveStatus::CodeNotNumber;
    // The party's own Counter is left out of the search; otherwise saving with an unchanged code
    // would find itself and be refused.
    if (checkCode && PartyCodeTaken(connection, trimmed, counter)) return SaveStatus::CodeTaken;

    QStringList sets{QStringLiteral("Code = ?"), QStringLiteral("Name = ?"), QStringLiteral("Value1 = ?")};
    QVariantList values{trimmed, name.trimmed(), family.trimmed()};
    for (const Column& column : other) {
      sets << column.name.trimmed() + QStringLiteral(" = ?");
      values << column.value;
    }
    // Goes last because its question mark stands in the WHERE clause, after all the SET columns.
    values << counter;
    connection.Execute(QStringLiteral("UPDATE Types SET %1 WHERE Counter = ?").arg(sets.join(QStringLiteral(", "))), values);
    // Runs in the same transaction as the row, so party and account never carry different names
    // because one of the writes failed.
    RenameLedgerAccount(connection, counter, DisplayName(name, family));
    return SaveStatus::Saved;
  }, Saved);
}

bool CanYouDelete(db::Connection& connection, qint32 counter) {
  // Three counts are added up, and a single hit is enough to keep the party. The voucher lines are
  // found through the account ID, so lines on an account shared with another party count as well.
  // No lock is taken here: the answer holds only as long as the caller prevents new documents, as
  // DeleteParty does.
  const QVariant count = connection.Scalar(
      QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocH WHERE CompanyID = ?) "
                     "+ (SELECT COUNT(*) FROM tblSourcePayment WHERE TypesCounter = ?) "
                     "+ (SELECT COUNT(*) FROM tblDocumentD d JOIN Types t ON d.AccountingGroupID = t.AccountingGroupID "
                     "WHERE t.Counter = ? AND t.AccountingGroupID > 0)"),
      {counter, counter, counter});
  return count.toLongLong() <= 0;
}

DeleteStatus DeleteParty(db::Connection& connection, qint32 counter) {
  return db::RunWrite(connection, [&] {
    // The writers of documents and parties wait until the guard and the deletion are done;
    // the series locks come before the documents' numbering lock, as every writer takes them.
    db::TakeLock(connection, QStringLiteral("Types"));
    db::TakeLock(connection, QStringLiteral("tblAccountingGroup"));
    db::TakeLock(connection, QStringLiteral("Whs_QTYDocH"));
    // Kind and account are read before the deletion, since the later steps need them when the row
    // is gone.
    const db::RecordsetPtr row =
        connection.Execute(QStringLiteral("SELECT TypeNo, AccountingGroupID FROM Types WHERE Counter = ?"), {counter});
    // Tested before the guard, so a Counter without a row gives NotFound even if documents still
    // name it.
    if (row->Eof()) return DeleteStatus::NotFound;
    if (!CanYouDelete(connection, counter)) return DeleteStatus::InUse;
    const qint64 typeNo = row->Long(QStringLiteral("TypeNo"));
    const qint64 account = row->Long(QStringLiteral("AccountingGroupID"));

    // The party's row must go before its account: the account's deletion requires that no Types
    // row uses it, and this row would otherwise count as one.
    connection.Execute(QStringLiteral("DELETE FROM Types WHERE Counter = ?"), {counter});
    // Limited to suppliers because contacts hold a supplier's Counter in Link.
    if (typeNo == kSupplier)
      connection.Execute(QStringLiteral("DELETE FROM Types WHERE TypeNo = ? AND Link = ?"), {kContact, counter});
    connection.Execute(QStringLiteral("DELETE FROM CustomerTag WHERE Counter = ?"), {counter});
    if (account > 0) {
      // The party's own account goes with it; one that another row uses, or that has
      // accounts under it, stays.
      connection.Execute(
          QStringLiteral("DELETE FROM tblAccountingGroup WHERE ID = ? "
                         "AND NOT EXISTS (SELECT 1 FROM Types WHERE AccountingGroupID = ?) "
                         "AND NOT EXISTS (SELECT 1 FROM tblAccountingGroup c WHERE c.ParentCode = tblAccountingGroup.Code)"),
          {account, account});
    }
    return DeleteStatus::Deleted;
  }, [](DeleteStatus status) { return status == DeleteStatus::Deleted; });
}

qint32 SaveProfileValue(db::Connection& connection, qint16 typeNo, qint32 counter, const QString& name) {
  return db::RunWrite(connection, [&] {
    // A Counter of 0 asks for a new value, and only then does typeNo matter. The renaming goes by
    // Counter alone and raises kRowGone when the row has been deleted.
    if (counter != 0) {
      db::ExecuteChange(connection, QStringLiteral("UPDATE Types SET Name = ? WHERE Counter = ?"), {name, counter}, kRowGone);
      return counter;
    }
    const qint32 created = NewTypesCounter(connection, typeNo);
    connection.Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name) VALUES (?, ?, ?)"), {created, typeNo, name});
    return created;
  });
}

void SaveCustomerProfile(db::Connection& connection, qint32 counter, const CustomerProfile& profile) {
  db::RunWrite(connection, [&] {
    // All eight columns are rewritten at each call, so the profile must be complete: a field left
    // at its default overwrites the stored value with 0 or an empty text.
    db::ExecuteChange(connection,
                      QStringLiteral("UPDATE Types SET ID1 = ?, ID2 = ?, ID3 = ?, ID4 = ?, ID5 = ?, ID6 = ?, Value12 = ?, "
                                     "Value13 = ? WHERE Counter = ?"),
                      {profile.Lists[0], profile.Lists[1], profile.Lists[2], profile.Lists[3], profile.Gender,
                       profile.Marital, profile.Ceremonies, profile.GiftsWon, counter},
                      kRowGone);
    return true;
  });
}

const QStringList& ContactColumns() {
  // The order is a contract: SaveContact pairs the values with these names by position. A column
  // added here must also be supplied by the callers, or the size check there raises.
  static const QStringList columns{QStringLiteral("Name"),   QStringLiteral("Value1"), QStringLiteral("Value2"),
                                   QStringLiteral("Value3"), QStringLiteral("Value4"), QStringLiteral("Value5"),
                                   QStringLiteral("Value6"), QStringLiteral("Value7"), QStringLiteral("Note")};
  return columns;
}

qint32 SaveContact(db::Connection& connection, qint32 supplier, qint32 counter, const QVariantList& values) {
  if (values.size() != ContactColumns().size())
    throw platform::RuntimeError(platform::errnum::kInvalidArgument,
                                 QStringLiteral("A contact has %1 columns.").arg(ContactColumns().size()), kModule);
  // join puts " = ?, " only between the names, so the last one gets its " = ?" separately: "Name =
  // ?, Value1 = ?, ..., Note = ?".
  const QString sets = ContactColumns().join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?");
  const QString names = ContactColumns().join(QStringLiteral(", "));
  QStringList marks;
  for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
  return db::RunWrite(connection, [&] {
    // A supplier's contacts go with it (DeleteParty, under the same lock): one written
    // for a supplier, or over a contact, deleted meanwhile is refused.
    db::TakeLock(connection, QStringLiteral("Types"));
    // Completes both statements below, which end in AND and WHERE. Its one question mark is
    // therefore the last, which is why the supplier closes both value lists.
    const QString supplierThere =
        QStringLiteral(" EXISTS (SELECT 1 FROM Types s WHERE s.Counter = ? AND s.TypeNo = %1)").arg(kSupplier);
    if (counter != 0) {
      // Link is written again, so the contact ends up under the given supplier. The row must still
      // be a contact and the supplier must still exist; if either fails, no row changes and the
      // save is refused.
      db::ExecuteChange(connection,
                        QStringLiteral("UPDATE Types SET Link = ?, %1 WHERE Counter = ? AND TypeNo = ? AND").arg(sets) +
                            supplierThere,
                        QVariantList{supplier} + values + QVariantList{counter, kContact, supplier}, kRowGone);
      return counter;
    }
    const qint32 created = NewTypesCounter(connection, kContact);
    // INSERT ... SELECT lets the supplier test be part of the insert itself: with the supplier
    // gone it selects no row, and ExecuteChange raises instead of leaving an orphan.
    db::ExecuteChange(connection,
                      QStringLiteral("INSERT INTO Types (Counter, TypeNo, Link, %1) SELECT ?, ?, ?, %2 WHERE")
                              .arg(names, marks.join(QStringLiteral(", "))) +
                          supplierThere,
                      QVariantList{created, kContact, supplier} + values + QVariantList{supplier}, kRowGone);
    return created;
  });
}

void DeleteContact(db::Connection& connection, qint32 counter) {
  db::RunWrite(connection, [&] {
    // The test on TypeNo keeps the Counter of a customer or supplier from deleting that party past
    // DeleteParty's guard. A contact already gone is no error.
    connection.Execute(QStringLiteral("DELETE FROM Types WHERE Counter = ? AND TypeNo = ?"), {counter, kContact});
    return true;
  });
}

bool AddSupplierGroup(db::Connection& connection, const QString& name) {
  const QString trimmed = name.trimmed();
  return db::RunWrite(connection, [&] {
    db::TakeLock(connection, QStringLiteral("Supplier_Std"));
    // Stored names are trimmed for the comparison too, so one saved with blanks around it still
    // counts as the same group.
    if (connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Supplier_Std WHERE TRIM(Supp_Std) = ?"), {trimmed})
            .toLongLong() > 0)
      return false;
    connection.Execute(QStringLiteral("INSERT INTO Supplier_Std (Supp_Std) VALUES (?)"), {trimmed});
    return true;
  });
}

void QueueForSms(db::Connection& connection, const QList<qint32>& counters) {
  db::RunWrite(connection, [&] {
    db::TakeLock(connection, QStringLiteral("CustomerTag"));
    // Test and insert are one statement per customer, so a Counter given twice in the list is
    // queued once: the second pass finds the row of the first. A NULL in IsSMSSend counts as not
    // sent, while a row already sent does not block a new one.
    for (const qint32 counter : counters)
      connection.Execute(QStringLiteral("INSERT INTO CustomerTag (Counter, IsSMSSend) SELECT ?, 0 WHERE NOT EXISTS "
                                        "(SELECT 1 FROM CustomerTag WHERE Counter = ? AND COALESCE(IsSMSSend, 0) = 0)"),
                         {counter, counter});
    return true;
  });
}

bool WithSharedTransaction(QWidget* form, const QString& routine, const std::function<bool(db::Connection&)>& body) {
  // Changes only after RunWrite has returned, so a failed connection or a raised error leaves it
  // false.
  bool commit = false;
  MainModule::RunOnConnection(
      [&] {
        // The local pointer keeps hold of the connection for the whole transaction, whatever
        // happens to gConnection while body runs.
        const db::ConnectionPtr connection = MainModule::gConnection;
        // What body returns is both the decision to commit and the result handed to the caller.
        // The saving routines can be called from body: their own RunWrite then nests inside this
        // transaction, and a false from body undoes their writes too.
        commit = db::RunWrite(*connection, [&] { return body(*connection); }, [](bool keep) { return keep; });
      },
      [&](const platform::RuntimeError& e) { Report(e, form, routine); });
  return commit;
}

}  // namespace parties
