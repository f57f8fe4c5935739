/*
 * Reads a gift card and records its uses, first in the shop's own table and, by a separate call,
 * in an attached central catalogue. Parameters are found by name, or by position when unnamed, and
 * converted before they are bound. The two inserts are independent statements here: neither
 * procedure calls the other.
 */
#include "database/procedures/GiftCards.h"

#include "database/ConnectionInfo.h"
#include "database/procedures/ProcedureArgs.h"
#include "platform/ErrObject.h"

namespace db::procedures {

RecordsetPtr sp_tblGiftCard_SelectRow(Connection& connection, Parameters& parameters) {
  // Several rows may share a CardID; the descending ID order with LIMIT 1 picks the newest.
  return connection.Execute(
      QStringLiteral("SELECT ID, CardID, CustomerID, Amount, Discount, AllowedMonth, ExpireDate, DateCreation, "
                     "DateToCustomer FROM tblGiftCard WHERE CardID = ? ORDER BY ID DESC LIMIT 1"),
      {WholeArg(Arg(parameters, "CardID", 0))});
}

RecordsetPtr sp_tblGiftCardItem_Insert(Connection& connection, Parameters& parameters) {
  const RecordsetPtr inserted = connection.Execute(
      QStringLiteral("INSERT INTO tblGiftCardItem (GiftCardID, Date, Time, Amount, UserID, CustomerID, DocHCode) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
      {WholeArg(Arg(parameters, "GiftCardID", 1)), TextArg(Arg(parameters, "Date", 2), 10),
       TextArg(Arg(parameters, "Time", 3), 8), AmountArg(Arg(parameters, "Amount", 4)),
       WholeArg(Arg(parameters, "UserID", 5)), WholeArg(Arg(parameters, "CustomerID", 6)),
       WholeArg(Arg(parameters, "DocHCode", 7))});
  // The new ID goes back through the caller's parameter, not as a row; nothing is written when the
  // caller gave no such parameter.
  SetArg(parameters, "MaxID", 0, inserted->Eof() ? 0 : inserted->Long(QStringLiteral("ID")));
  return {};
}

RecordsetPtr sp_SyncInsertGiftCardItem(Connection& connection, Parameters& parameters) {
  const QString catalogue = Arg(parameters, "DatabaseName", 1).toString().trimmed();
  // The catalogue name becomes part of the SQL text, where a placeholder cannot stand, so its form
  // is checked first; a name that fails is never passed to AttachCatalogue.
  if (!IsPlainCatalogueName(catalogue) || !connection.AttachCatalogue(catalogue))
    throw platform::RuntimeError(platform::errnum::kConnectionFailed,
                                 QStringLiteral("The central card database '%1' cannot be opened.").arg(catalogue),
                                 QStringLiteral("sp_SyncInsertGiftCardItem"));
  // Position 2, the local @ID, is skipped, so the card number is read from position 3.
  connection.Execute(QStringLiteral("INSERT INTO %1.GiftCardItem (GiftCardID, Date, Time, Amount, UserID, CustomerID, "
                                    "DocHCode) VALUES (?, ?, ?, ?, ?, ?, ?)")
                         .arg(catalogue),
                     {WholeArg(Arg(parameters, "GiftCardID", 3)), TextArg(Arg(parameters, "Date", 4), 10),
                      TextArg(Arg(parameters, "Time", 5), 8), AmountArg(Arg(parameters, "Amount", 6)),
                      WholeArg(Arg(parameters, "UserID", 7)), WholeArg(Arg(parameters, "CustomerID", 8)),
                      WholeArg(Arg(parameters, "DocHCode", 9))});
  return {};
}

}  // namespace db::procedures
