/*
 * Answers the sale window's questions about goods, stock, prices, invoice numbers and accounts.
 * Most routines pass a body to WithConnection, which opens the shared connection just for that
 * body; ConvertSpecCodeToEanCode, ReadAccounts and ReadVoucherAccounts instead need it open
 * already. Stored procedures go through RunProcedure on the shared gCommand, and FirstValue
 * reduces their rows to one number.
 */
#include "sale/SaleData.h"

#include <cmath>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_settings.h"
#include "database/Ado.h"
#include "database/Dialect.h"

namespace sale {

using namespace MainModule;

namespace {

// Runs body on the shared connection opened for it (nullopt when it cannot be); its
// errors are raised after the connection is closed.
template <typename Body>
auto WithConnection(Body body) -> std::optional<decltype(body())> {
  // The result stays empty when the body never ran, and callers either pass that on or replace it
  // with value_or. A body should return plain values rather than a recordset, because the
  // connection is closed by the time the caller gets the result.
  std::optional<decltype(body())> result;
  RunOnConnection([&] { result = body(); });
  return result;
}

// Parameters are added without names, so the values must stand in the procedure's own order.
// Everything that is not a QString is declared as an integer, so pass only texts and whole
// numbers.
db::RecordsetPtr RunProcedure(const QString& name, const QVariantList& values) {
  gCommand->CommandType = db::adCmdStoredProc;
  gCommand->CommandText = name;
  gCommand->Parameters.Clear();
  for (const QVariant& value : values) {
    const bool text = value.typeId() == QMetaType::QString;
    gCommand->AddParameter(QString(), text ? db::adVarWChar : db::adInteger, value);
  }
  db::RecordsetPtr rows;
  try {
    rows = gCommand->Execute();
  } catch (...) {
    // gCommand is shared, so a failed call must also leave it without parameters and back in text
    // mode; otherwise the next user would run its SQL as a procedure name.
    gCommand->Parameters.Clear();
    gCommand->CommandType = db::adCmdText;
    throw;
  }
  gCommand->Parameters.Clear();
  gCommand->CommandType = db::adCmdText;
  return rows;
}

double FirstValue(const db::RecordsetPtr& rows) {
  // The order of the tests matters: the recordset must exist and be open before its position and
  // fields are asked for.
  if (!rows || rows->State() != db::adStateOpen || rows->Eof() || rows->FieldCount() == 0) return 0;
  return rows->Fields(0).Double();
}

}  // namespace

double GetWarehouseStock(int warehouseCode, const QString& barcode) {
  if (barcode.isEmpty() || warehouseCode < 0) return 0;
  return WithConnection([&] {
           return FirstValue(RunProcedure(QStringLiteral("SP_ComputeWarehouseQtyByEanCode"), {warehouseCode, barcode}));
         })
      .value_or(0);
}

qint32 GetLastBuyPrice(const QString& barcode) {
  if (barcode.isEmpty()) return 0;
  return WithConnection([&] {
           const double price = FirstValue(RunProcedure(QStringLiteral("sp_tblWhs_QTYDocD_GetLastBuyPrice"), {barcode}));
           // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
           return static_cast<qint32>(std::nearbyint(price));
         })
      .value_or(0);
}

std::optional<ActiveGood> FindActiveGood(const QString& barcode) {
  return WithConnection([&] {
    // The barcode is unique among the goods: one look-up answers both.
    ActiveGood good;
    // COALESCE turns a null AQIS into 0, so a good whose flag was never set still counts as found.
    const QVariant askQty =
        gConnection->Scalar(QStringLiteral("SELECT COALESCE(AQIS, 0) FROM Goods WHERE ISActive = 1 AND EAN_Code = ?"),
                            {barcode});
    if (askQty.isValid()) {
      good.found = true;
      good.askQty = askQty.toInt() != 0;
    }
    return good;
  });
}

QString ConvertSpecCodeToEanCode(const QString& specCode) {
  const QVariant code = gConnection->Scalar(
      QStringLiteral("SELECT EAN_Code FROM Goods WHERE ISActive = 1 AND Spec_Code = ? LIMIT 1"), {specCode});
  const QString text = code.isValid() && !code.isNull() ? code.toString() : QString();
  // This is a text comparison, not a numeric one: it turns away an empty code, "0" itself and
  // codes that sort before "0", such as one starting with a blank.
  return text > QStringLiteral("0") ? text : QString();
}

bool BarcodeExists(const QString& barcode) {
  return WithConnection([&] {
           return gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ?"),
                                      {barcode.trimmed()})
                      .toLongLong() != 0;
         })
      .value_or(false);
}

QString GetNewDocNo(qint16 kind) {
  // Answered before any connection is opened, so this case works without a database.
  if (gShiftChanged) return QStringLiteral("1");
  return WithConnection([&] {
           // The largest number as the invoice-number indexes hold it (a number that is
           // not all digits is not one), read from the end of the index.
           const QString series = QStringLiteral(" FROM Whs_QTYDocH WHERE TransType = ? AND DocType IS NULL");
           // Only %1 and %2 are filled here. The %3 left over takes the date condition, and the
           // branch without one must still fill it with an empty text.
           const QString largest =
               QStringLiteral("SELECT COALESCE((SELECT MAX(%1)%2%3), 0)")
                   .arg(db::Dialect::DigitsAsNumber(gConnection->GetBackend(), QStringLiteral("DocNo")), series);
           qint64 last = 0;
           if (mduPublicMethod::IsResetFactorNo()) {
             // With daily numbering, a latest invoice dated before today restarts the series at 1.
             // Having no invoice gives an empty date, which sorts before today and also returns 1.
             // The dates are compared as text, which needs year, month and day in that order and
             // at fixed widths.
             const QVariant latest = gConnection->Scalar(QStringLiteral("SELECT MAX(DocDate)") + series, {kind});
             const QString latestDate = latest.isNull() ? QString() : RemoveSlashes(latest.toString());
             if (latestDate.compare(RemoveSlashes(gToday), Qt::CaseInsensitive) < 0) return QStringLiteral("1");
             last = gConnection->Scalar(largest.arg(QStringLiteral(" AND DocDate = ?")), {kind, gToday}).toLongLong();
           } else {
             last = gConnection->Scalar(largest.arg(QString()), {kind}).toLongLong();
           }
           return QString::number(last + 1);
         })
      .value_or(QString());
}

// Cash and All run the same query with different parent codes and ignore party; only
// AccountSet::Party uses it. The list keeps the order of the query.
Accounts ReadAccounts(AccountSet set, qint32 party) {
  const QString groups = QStringLiteral(
      "SELECT ID, COALESCE(Name, '') AS Name FROM tblAccountingGroup WHERE IsOpen = 1 AND ParentCode IN (%1) ORDER BY ID");
  db::RecordsetPtr rows;
  switch (set) {
    case AccountSet::Cash: rows = gConnection->Execute(groups.arg(QStringLiteral("1, 9, 10"))); break;
    case AccountSet::All: rows = gConnection->Execute(groups.arg(QStringLiteral("1, 9, 10, 6, 19, 20"))); break;
    case AccountSet::Party:
      rows = gConnection->Execute(
          QStringLiteral("SELECT a.ID AS ID, COALESCE(a.Name, '') AS Name FROM tblAccountingGroup a JOIN Types t "
                         "ON a.ID = t.AccountingGroupID WHERE t.Counter = ? ORDER BY a.ParentCode, a.ID"),
          {party});
      break;
  }
  Accounts accounts;
  for (; !rows->Eof(); rows->MoveNext())
    accounts.append({static_cast<qint32>(rows->Long(QStringLiteral("ID"))), rows->Text(QStringLiteral("Name"))});
  return accounts;
}

VoucherAccounts ReadVoucherAccounts(qint32 customer) {
  VoucherAccounts accounts;
  accounts.cash = ReadAccounts(AccountSet::Cash, 0);
  accounts.all = ReadAccounts(AccountSet::All, 0);
  // Without a customer the party list stays empty.
  if (customer != 0) accounts.party = ReadAccounts(AccountSet::Party, customer);
  return accounts;
}

// The latest invoice is found by Code, not DocNo, because GetNewDocNo can start the visible
// numbers again at 1.
std::optional<PreviousInvoice> ReadPreviousInvoice(qint16 stationID) {
  return WithConnection([&] {
    PreviousInvoice previous;
    auto rows = gConnection->Execute(
        QStringLiteral("SELECT COALESCE(DocNo, '0') AS DocNo, COALESCE(ReceivedPrice, 0) AS ReceivedPrice "
                       "FROM Whs_QTYDocH WHERE StationID = ? AND (TransType = 2 OR TransType = 3) "
                       "ORDER BY Code DESC LIMIT 1"),
        {stationID});
    if (!rows->Eof()) {
      previous.docNo = rows->Double(QStringLiteral("DocNo"));
      previous.received = rows->Double(QStringLiteral("ReceivedPrice"));
    }
    return previous;
  });
}

}  // namespace sale
