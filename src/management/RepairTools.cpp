/*
 * Offers separate repair jobs on an open connection, each doing its writes inside db::RunWrite or
 * db::RunSave. Two of them build on each other: RepairPartyLedgers gives purchase invoices without
 * a party a placeholder supplier and gives parties their ledger accounts, and
 * RebuildPurchaseVouchers skips an invoice whose party has no account. The ledger job therefore
 * belongs first, and both choose their invoices with kPurchaseInvoices.
 */
#include "management/RepairTools.h"

#include "database/Procedure.h"
#include "database/WriteLocks.h"
#include "management/SetUpRecords.h"

namespace RepairTools {

namespace {

// Numbers an identity column again from 1 once its table is empty.
void RestartIdentity(db::Connection& connection, const QString& table) {
  // SQLite keeps the last number given in sqlite_sequence, and without that row it starts over;
  // PostgreSQL restarts the column itself. Callers delete the rows first, as numbers from 1 would
  // otherwise meet existing ones.
  if (connection.GetBackend() == db::Backend::SQLite)
    connection.Execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE lower(name) = lower(?)"), {table});
  else
    connection.Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN ID RESTART WITH 1").arg(table));
}

// Builds an SQL expression, not a folded text: Arabic yeh and alef maksura become Persian yeh, and
// Arabic kaf becomes Persian kaf. The column name is pasted in, so it must come from the code.
QString Folded(const QString& column) {
  return QStringLiteral("replace(replace(replace(%1, '\u064A', '\u06CC'), '\u0649', '\u06CC'), '\u0643', '\u06A9')")
      .arg(column);
}

// Asks for the next code under the parent, inserts the account and returns the id the insert hands
// back in @MaxID. That id, not the code, is what Types.AccountingGroupID stores.
qint32 NewLedgerAccount(db::Connection& connection, qint32 parent, const QString& name) {
  const db::RecordsetPtr rs =
      db::CallProcedure(connection, QStringLiteral("SP_GetNewAccountingCode"), {{"@ParentCode", parent}});
  const qint32 code = !rs->Eof() ? static_cast<qint32>(rs->Fields(0).Long()) : 0;
  db::Parameters account = db::NamedInputs({{"@Code", code},
                                            {"@ParentCode", parent},
                                            {"@Name", name},
                                            {"@IsOpen", true},
                                            {"@Reminder", 1},
                                            {"@Behavior", 3},
                                            {"@CreditLimit", QVariant()},
                                            {"@DebtLimit", QVariant()},
                                            {"@ShortCut", QVariant()},
                                            {"@Note", QVariant()}});
  account.Append(db::Command::CreateParameter(QStringLiteral("@MaxID"), db::adInteger, db::adParamOutput, 0, 0));
  db::CallProcedure(connection, QStringLiteral("sp_tblAccountingGroup_Insert"), account);
  return account.Item(QStringLiteral("@MaxID")).Value.toInt();
}

// The parentheses matter because this text is joined after other conditions with AND. Without
// them, type 4 rows would match whatever their company or DocType.
const QString kPurchaseInvoices = QStringLiteral("DocType IS NULL AND (TransType = 1 OR TransType = 4)");

}  // namespace

void RepairStock(db::Connection& connection) {
  db::RunSave(connection, [&] {
    // Just kinds 2 and 3 lose their headers without lines; empty documents of other kinds stay.
    // This comes before the recomputation, in the same save.
    for (int kind : {2, 3})
      connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocH WHERE TransType = ? AND NOT EXISTS "
                                        "(SELECT 1 FROM Whs_QTYDocD D WHERE D.Code = Whs_QTYDocH.Code)"),
                         {kind});
    db::CallProcedure(connection, QStringLiteral("sp_StockRepairAll"));
    return true;
  });
}

void RepairLetters(db::Connection& connection) {
  static const std::pair<const char*, const char*> kColumns[] = {
      {"Goods", "Name"},          {"Types", "Name"},   {"Types", "Value1"},          {"Users", "Name"},
      {"Stations", "Station_Name"}, {"Company", "Company_Name"}, {"Company", "Company_Address"},
      {"Company", "Company_reg"}, {"Display", "Display"},         {"tblAccountingGroup", "Name"},
  };
  db::RunWrite(connection, [&] {
    for (const auto& [table, column] : kColumns) {
      const QString c = QString::fromLatin1(column);
      // The condition limits the update to texts that folding changes. Null texts are passed over,
      // as a comparison with null is not true, and a second run finds nothing to do.
      connection.Execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 <> %3").arg(QString::fromLatin1(table), c, Folded(c)));
    }
    return true;
  });
}

void RepairDiscountKinds(db::Connection& connection) {
  db::RunSave(connection, [&] {
    // Null and 0 both count as not set; a discount kind already chosen is kept.
    connection.Execute(QStringLiteral("UPDATE Whs_QTYDocH SET DiscountTypeId = 1 WHERE (TransType = 2 OR TransType = 3) "
                                      "AND COALESCE(DiscountTypeId, 0) = 0"));
    return true;
  });
}

// Replaces the whole table with each pairing of goods and warehouses, so 3 goods and 2 warehouses
// give 6 rows. Earlier links and their notes are lost.
void AssignGoodsToWarehouses(db::Connection& connection) {
  db::RunWrite(connection, [&] {
    connection.Execute(QStringLiteral("DELETE FROM BarcodeWarehouse"));
    RestartIdentity(connection, QStringLiteral("BarcodeWarehouse"));
    connection.Execute(QStringLiteral("INSERT INTO BarcodeWarehouse (EanCode, WarehouseCode, Note) "
                                      "SELECT G.EAN_Code, W.Code, '' FROM Goods G CROSS JOIN tblWarehouse W "
                                      "ORDER BY G.ID, W.Code"));
    return true;
  });
}

// Pairs users and warehouses in the same way, and makes each pair active, including those that
// were switched off before.
void AssignUsersToWarehouses(db::Connection& connection) {
  db::RunWrite(connection, [&] {
    connection.Execute(QStringLiteral("DELETE FROM UserWarehouse"));
    RestartIdentity(connection, QStringLiteral("UserWarehouse"));
    connection.Execute(QStringLiteral("INSERT INTO UserWarehouse (UserID, WarehouseCode, ISActive) "
                                      "SELECT U.ID, W.Code, 1 FROM Users U CROSS JOIN tblWarehouse W "
                                      "ORDER BY U.ID, W.Code"));
    return true;
  });
}

void ActivateParties(db::Connection& connection) {
  db::RunWrite(connection, [&] {
    // Type 11 is the customers and type 10 the suppliers, as RepairPartyLedgers pairs them with
    // their parent accounts.
    connection.Execute(QStringLiteral("UPDATE Types SET Active = 1 WHERE TypeNo = 10 OR TypeNo = 11"));
    return true;
  });
}

int RepairPartyLedgers(db::Connection& connection, qint32 customerParent, qint32 supplierParent) {
  return db::RunWrite(connection, [&] {
    // Taken before the placeholder is looked up: if it came later, two runs could both find none
    // and both add one.
    db::TakeLock(connection, QStringLiteral("Types"));
    const QString placeholder = QStringLiteral("Default Source");
    if (connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE CompanyID = 0 AND ") + kPurchaseInvoices)
            .toLongLong() > 0) {
      const QVariant existing = connection.Scalar(
          QStringLiteral("SELECT MIN(Counter) FROM Types WHERE TypeNo = 10 AND Name = ?"), {placeholder});
      // MIN over no rows gives one null rather than no row, so null is turned into 0, meaning that
      // a placeholder must be made. Among several placeholders the smallest counter is used.
      qint32 counter = existing.isValid() && !existing.isNull() ? existing.toInt() : 0;
      if (counter == 0) {
        counter = SetUpRecords::NewTypesCounter(connection, 10);
        connection.Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name, Active) VALUES (?, 10, ?, 1)"),
                           {counter, placeholder});
      }
      connection.Execute(QStringLiteral("UPDATE Whs_QTYDocH SET CompanyID = ? WHERE CompanyID = 0 AND ") + kPurchaseInvoices,
                         {counter});
    }
    int made = 0;
    // Comes after the placeholder step, so that a supplier just added there, which has no account
    // yet, gets one in this same run.
    for (const auto& [typeNo, parent] : {std::pair{11, customerParent}, std::pair{10, supplierParent}}) {
      // COALESCE keeps one null half from making the whole name null. Parties that already have an
      // account are not selected, so a repeated run makes no second one for them.
      const db::RecordsetPtr parties = connection.Execute(
          QStringLiteral("SELECT Counter, COALESCE(Name, '') || ' ' || COALESCE(Value1, '') AS AccountName FROM Types "
                         "WHERE TypeNo = ? AND AccountingGroupID IS NULL ORDER BY Counter"),
          {typeNo});
      for (; !parties->Eof(); parties->MoveNext()) {
        QString name = parties->Text(QStringLiteral("AccountName"));
        // Supplier names are cut to 50 characters, so one of 60 loses its last 10; customer names
        // are passed whole.
        if (typeNo == 10) name = name.left(50);
        const qint32 account = NewLedgerAccount(connection, parent, name);
        connection.Execute(QStringLiteral("UPDATE Types SET AccountingGroupID = ? WHERE Counter = ?"),
                           {account, static_cast<qint32>(parties->Long(QStringLiteral("Counter")))});
        ++made;
      }
    }
    return made;
  });
}

// Reads the invoice list once, then rebuilds each voucher in a save of its own, so a skipped
// invoice does not undo those already done.
VoucherRebuild RebuildPurchaseVouchers(db::Connection& connection, qint32 buyAccount, qint32 returnAccount,
                                       const std::function<void(int, int)>& progress) {
  VoucherRebuild result;
  const db::RecordsetPtr invoices = connection.Execute(
      QStringLiteral("SELECT Code, DocNo, TransType, CompanyID, DocDate, DocSum, DocTime, DocumentHID FROM Whs_QTYDocH "
                     "WHERE ") + kPurchaseInvoices + QStringLiteral(" ORDER BY Code"));
  result.total = invoices->RecordCount();
  int done = 0;
  for (; !invoices->Eof(); invoices->MoveNext()) {
    const qint64 code = invoices->Long(QStringLiteral("Code"));
    const QString docNo = invoices->Text(QStringLiteral("DocNo")).trimmed();
    const bool isReturn = invoices->Long(QStringLiteral("TransType")) == 4;
    const double sum = invoices->Double(QStringLiteral("DocSum"));
    const QString date = invoices->Text(QStringLiteral("DocDate")).trimmed();
    const QVariant oldVoucher = invoices->Fields(QStringLiteral("DocumentHID")).Value();
    const bool rebuilt = db::RunSave(
        connection,
        [&] {
          const db::RecordsetPtr party = db::CallProcedure(connection, QStringLiteral("sp_Types_SelectRow"),
                                                           {{"@Counter", invoices->Long(QStringLiteral("CompanyID"))}});
          const qint64 partyAccount = !party->Eof() ? party->Long(QStringLiteral("AccountingGroupID")) : 0;
          // Stands before the deletion below, so an invoice skipped for want of a party account
          // keeps its old voucher.
          if (partyAccount == 0) return false;
          // The lines go before the header, since they refer to it by its id.
          if (!oldVoucher.isNull()) {
            db::CallProcedure(connection, QStringLiteral("sp_tblDocumentD_DeleteRow"), {{"@HID", oldVoucher}});
            db::CallProcedure(connection, QStringLiteral("sp_tblDocumentH_DeleteRow"), {{"@ID", oldVoucher}});
          }
          const db::RecordsetPtr number = db::CallProcedure(connection, QStringLiteral("sp_tblDocumentH_GetNewCode"));
          const qint64 voucherNo = !number->Eof() ? number->Fields(0).Long() : 0;
          db::Parameters header = db::NamedInputs({{"@Code", voucherNo}, {"@Date", date.left(10)},
                                                   {"@Time", invoices->Text(QStringLiteral("DocTime")).trimmed().left(5)},
                                                   {"@UserID", 1}, {"@Transfer", false}, {"@Permanent", false},
                                                   {"@Serial", QVariant()}, {"@Note", QVariant()}});
          header.Append(db::Command::CreateParameter(QStringLiteral("@MaxID"), db::adBigInt, db::adParamOutput));
          db::CallProcedure(connection, QStringLiteral("sp_tblDocumentH_Insert"), header);
          // This is the header's id, separate from voucherNo; the lines and the invoice are linked
          // through it.
          const qint64 voucher = header.Item(QStringLiteral("@MaxID")).Value.toLongLong();
          const QString comment = (isReturn ? QStringLiteral("فاکتور برگشت از خريد شماره ") : QStringLiteral("فاکتور خريد شماره ")) +
                                  docNo + QStringLiteral(" ") + QStringLiteral(" مورخ : ") + date;
          const auto line = [&](qint64 account, double debt, double credit) {
            db::CallProcedure(connection, QStringLiteral("sp_tblDocumentD_Insert"),
                              {{"@DocumentHID", voucher}, {"@AccountingGroupID", account}, {"@Debt", debt},
                               {"@Credit", credit}, {"@Comment", comment}});
          };
          // The two lines balance. A purchase of 500 debits buyAccount and credits the party with
          // 500; a return of 500 credits returnAccount and debits the party.
          line(isReturn ? returnAccount : buyAccount, isReturn ? 0 : sum, isReturn ? sum : 0);
          line(partyAccount, isReturn ? sum : 0, isReturn ? 0 : sum);
          // Belongs to the same save as the deletion, so that the invoice is not left pointing at
          // the removed voucher.
          connection.Execute(QStringLiteral("UPDATE Whs_QTYDocH SET DocumentHID = ? WHERE Code = ?"), {voucher, code});
          return true;
        },
        [](bool made) { return made; });
    if (rebuilt) ++result.rebuilt;
    else result.skipped << docNo;
    // Skipped invoices count too, so with a callback given the first number runs from 1 to the
    // total.
    if (progress) progress(++done, result.total);
  }
  // Clears links to vouchers that no longer exist, on documents of whatever kind and not just the
  // purchase invoices handled above.
  db::RunSave(connection, [&] {
    connection.Execute(QStringLiteral("UPDATE Whs_QTYDocH SET DocumentHID = NULL WHERE DocumentHID IS NOT NULL AND "
                                      "DocumentHID NOT IN (SELECT ID FROM tblDocumentH)"));
    return true;
  });
  return result;
}

}  // namespace RepairTools
