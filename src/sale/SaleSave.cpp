#include "sale/SaleSave.h"

#include <cmath>

#include "core/PendingSerials.h"
#include "database/Command.h"
#include "database/InsertRows.h"
#include "database/Numbering.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "sale/SaleScale.h"

namespace sale {

namespace {

QVariant TextOrNull(const QString& text) {
  return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant IdOrNull(qint32 id) { return id == 0 ? QVariant(QMetaType::fromType<qint32>()) : QVariant(id); }

// The voucher's header and lines under the code given, in one statement on
// PostgreSQL; returns the header's ID.
qint64 WriteVoucher(db::Connection& connection, const Invoice& invoice, qint64 voucherCode) {
  const QVariant none(QMetaType::fromType<QString>());
  const QString comment = invoice.voucherComment.left(255);
  const QStringList lineColumns{QStringLiteral("DocumentHID"), QStringLiteral("AccountingGroupID"),
                                QStringLiteral("Debt"), QStringLiteral("Credit"), QStringLiteral("Comment")};
  const QString header = QStringLiteral(
      "INSERT INTO tblDocumentH (Code, Date, Time, UserID, Transfer, Permanent, Serial, Note) "
      "VALUES (?, ?, ?, ?, 0, 0, ?, ?) RETURNING ID");
  QVariantList params{voucherCode, invoice.voucherDate.left(10), invoice.voucherTime.left(8), invoice.voucherUserId,
                      none, none};
  const bool together = connection.GetBackend() == db::Backend::PostgreSQL && !invoice.voucher.isEmpty();
  QString sql = header;
  if (together) {
    QStringList rows;
    for (const VoucherLine& line : invoice.voucher) {
      rows << QStringLiteral("(CAST(? AS INTEGER), CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION), "
                             "CAST(? AS VARCHAR))");
      params << line.account << line.debt << line.credit << comment;
    }
    sql = QStringLiteral("WITH h AS (%1), d AS (INSERT INTO tblDocumentD (%2) SELECT h.ID, v.* FROM h, (VALUES %3) "
                         "AS v) SELECT ID FROM h")
              .arg(header, lineColumns.join(QStringLiteral(", ")), rows.join(QStringLiteral(", ")));
  }
  const db::RecordsetPtr inserted = connection.Execute(sql, params);
  const qint64 documentHID = inserted->Eof() ? 0 : inserted->Long(QStringLiteral("ID"));
  if (documentHID == 0)
    throw platform::RuntimeError(platform::errnum::kIllegalOperation, QStringLiteral("The voucher header was not written."),
                                 QStringLiteral("sp_tblDocumentH_Insert"));
  if (together) return documentHID;
  QList<QVariantList> rows;
  for (const VoucherLine& line : invoice.voucher)
    rows.append({documentHID, line.account, line.debt, line.credit, comment});
  db::InsertRows(connection, QStringLiteral("tblDocumentD"), lineColumns, rows);
  return documentHID;
}

std::function<void(SaveStep)>& StepHook() {
  static std::function<void(SaveStep)> hook;
  return hook;
}

// Runs body; a failure is raised again under the routine's own name.
template <typename Body>
auto AsRoutine(const QString& routine, Body body) {
  try {
    return body();
  } catch (const platform::RuntimeError& e) {
    throw platform::RuntimeError(e.Err().Number, e.Err().Description, routine);
  }
}

}  // namespace

void SetSaveStepHook(std::function<void(SaveStep)> hook) { StepHook() = std::move(hook); }

void RunSaveStepHook(SaveStep step) {
  if (StepHook()) StepHook()(step);
}

qint64 GetDocCode(db::Connection& connection) {
  return AsRoutine(QStringLiteral("GetDocCode"), [&] {
    const qint64 next = db::TakeNextDocumentCode(connection, QStringLiteral("Whs_QTYDocH"));
    return next <= PendingSerials::kPlaceholderCode ? PendingSerials::kPlaceholderCode + 1 : next;
  });
}

bool DocNORepeated(db::Connection& connection, qint16 transType, qint64 docNo, const QString& today,
                   const QString& date) {
  return AsRoutine(QStringLiteral("DocNORepeated"), [&] {
    // The invoice's own date too: a number is never saved twice for one kind and day.
    const QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = ? AND DocType IS NULL AND DocNo = ? "
        "AND (DocDate = ? OR DocDate = ?)");
    const QString day = date.isEmpty() ? today : date;
    return connection.Scalar(sql, {transType, QString::number(docNo), today, day}).toLongLong() > 0;
  });
}

SavedInvoice WriteInvoice(db::Connection& connection, const Invoice& invoice) {
  if (!connection.InTransaction())
    throw platform::RuntimeError(platform::errnum::kIllegalOperation,
                                 QStringLiteral("An invoice is written only inside a transaction."),
                                 QStringLiteral("SaveRoutine"));
  const InvoiceHeader& h = invoice.header;
  if (h.warehouseCode < 0)
    throw platform::RuntimeError(platform::errnum::kIllegalOperation, QStringLiteral("No warehouse is selected."),
                                 QStringLiteral("SaveRoutine"));
  // PostgreSQL writes every row under a provisional key first and takes the numbers in
  // one call at the end (sp_number_sale_document), so other stations wait on the
  // numbering locks for that call and the commit only. The key is minus the server
  // process's id: unique among the transactions running, and never committed. SQLite
  // has one writer at a time already and takes the numbers first.
  const bool numberLast = connection.GetBackend() == db::Backend::PostgreSQL;
  qint64 provisional = 0;
  qint64 stations = 0;
  if (numberLast) {
    const db::RecordsetPtr row = connection.Execute(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM Stations WHERE ID = ?), pg_backend_pid()"), {h.stationId});
    stations = row->Fields(0).Long();
    provisional = -row->Fields(1).Long();
  } else {
    stations = connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Stations WHERE ID = ?"), {h.stationId}).toLongLong();
  }
  // The same report on every backend when the workstation's station has no row.
  if (stations == 0)
    throw platform::RuntimeError(
        platform::errnum::kIllegalOperation,
        QStringLiteral("The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_Whs_QTYDocH_Stations\"."),
        QStringLiteral("SaveRoutine"));

  // What needs no number comes first: the card's credit and the baskets are checked
  // (their locks held to the commit), the pre-invoice and the loyalty count written.
  const Invoice::GiftCardUse& card = invoice.giftCard;
  const qint64 cardNo = card.cardNo > 0 ? static_cast<qint64>(std::llround(card.cardNo)) : 0;
  qint64 cardRow = 0;
  if (cardNo != 0) {
    if (!card.percent) {
      // Another till may have spent the card since it was read.
      db::TakeLock(connection, card.tables.item);
      const double remaining = RemainingCardCredit(connection, card.cardNo, card.tables);
      if (card.amount > remaining + 0.00005)
        throw platform::RuntimeError(kGiftCardOverspent, QStringLiteral("The card's credit is less than the amount used."),
                                     QStringLiteral("GiftCardCredit"));
    }
    const db::RecordsetPtr row =
        db::CallProcedure(connection, QStringLiteral("sp_tblGiftCard_SelectRow"), {{"@CardID", cardNo}});
    cardRow = row && row->State() == db::adStateOpen && !row->Eof() ? row->Fields(0).Long() : 0;
  }
  ClaimBaskets(connection, invoice.scaleBaskets);

  // The pre-invoice whose lines the invoice took is used with it, or not at all.
  if (invoice.preInvoiceCode != 0) {
    connection.Execute(QStringLiteral("UPDATE tblPreFactorH SET IsTrenchant = 1 WHERE Code = ?"),
                       {invoice.preInvoiceCode});
    RunSaveStepHook(SaveStep::PreInvoice);
  }
  if (invoice.loyaltyGifts != 0 && h.companyId != 0) {
    connection.Execute(QStringLiteral("UPDATE Types SET DiscountTakenTotal = COALESCE(DiscountTakenTotal, 0) + ?, "
                                      "LastDiscountTakenDate = ? WHERE Counter = ?"),
                       {invoice.loyaltyGifts, invoice.loyaltyDate, h.companyId});
    RunSaveStepHook(SaveStep::Loyalty);
  }

  // SQLite: the numbers now, the document's then the voucher's.
  SavedInvoice saved;
  saved.docNo = h.docNo;
  qint64 voucherCode = provisional;
  if (numberLast) {
    // Read before any row is written and without a lock: the provisional key is free
    // (no row is left under it), and the proposed number is raised past the numbers
    // taken so far, so the numbering call mostly finds it free at once.
    AsRoutine(QStringLiteral("GetDocCode"), [&] {
      if (connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE Code = ?"), {provisional}).toLongLong() > 0)
        throw platform::RuntimeError(platform::errnum::kIllegalOperation,
                                     QStringLiteral("A document is stored under the provisional key."),
                                     QStringLiteral("GetDocCode"));
      return 0;
    });
    while (DocNORepeated(connection, h.transType, saved.docNo, invoice.today, h.docDate)) ++saved.docNo;
    saved.code = provisional;
  } else {
    saved.code = GetDocCode(connection);
    while (DocNORepeated(connection, h.transType, saved.docNo, invoice.today, h.docDate)) ++saved.docNo;
    voucherCode = db::TakeNextNumber(connection, QStringLiteral("tblDocumentH"), QStringLiteral("Code"));
  }
  saved.documentHID = WriteVoucher(connection, invoice, voucherCode);
  RunSaveStepHook(SaveStep::Voucher);

  connection.Execute(
      QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, CompanyID, DocDate, UserID, DocSum, Discount, "
                     "DocTime, Sarbar, ReceivedPrice, StationID, Note, SalesType, ShiftCode, PayType, DocumentHID, "
                     "WarehouseCode, DiscountTypeId, CarId, Transporter, KilometerEntry, Base, ReturnCauseId, OverheadID) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      {saved.code, QString::number(numberLast ? provisional : saved.docNo), h.transType, IdOrNull(h.companyId),
       TextOrNull(h.docDate), h.userId, h.docSum, h.discount, h.docTime, h.sarbar, h.received, h.stationId,
       TextOrNull(h.note), h.salesType, IdOrNull(h.shiftCode), h.payType, saved.documentHID, h.warehouseCode,
       IdOrNull(h.discountTypeId), IdOrNull(h.carId), TextOrNull(h.transporter),
       h.kilometerEntry.isValid() ? h.kilometerEntry : QVariant(QMetaType::fromType<double>()), TextOrNull(h.base),
       IdOrNull(h.returnCauseId), IdOrNull(h.overheadId)});
  RunSaveStepHook(SaveStep::Header);

  if (!invoice.serialOwner.isEmpty()) {
    connection.Execute(
        QStringLiteral("UPDATE Serial SET Code = ?, PendingOwner = NULL WHERE Code = ? AND PendingOwner = ?"),
        {saved.code, PendingSerials::kPlaceholderCode, invoice.serialOwner});
    RunSaveStepHook(SaveStep::Serials);
  }

  QList<QVariantList> rows;
  rows.reserve(invoice.lines.size());
  for (const InvoiceLine& line : invoice.lines)
    rows.append({saved.code, line.barcode, line.qty, line.fee, line.price, IdOrNull(line.userId), line.tax});
  db::InsertRows(connection, QStringLiteral("Whs_QTYDocD"),
                 {QStringLiteral("Code"), QStringLiteral("EAN_Code"), QStringLiteral("Qty"), QStringLiteral("Fee"),
                  QStringLiteral("Price"), QStringLiteral("UserID"), QStringLiteral("TaxValue")},
                 rows);
  RunSaveStepHook(SaveStep::Lines);

  db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
  RunSaveStepHook(SaveStep::Stock);

  WriteTakenBaskets(connection, invoice.scaleBaskets, saved.code);

  if (cardNo != 0) {
    db::Parameters use = db::NamedInputs({{"@GiftCardID", cardRow}, {"@Date", card.date}, {"@Time", card.time},
                                          {"@Amount", card.amount}, {"@UserID", 1}, {"@CustomerID", card.customerId},
                                          {"@DocHCode", saved.code}});
    use.Append(db::Command::CreateParameter(QStringLiteral("@MaxID"), db::adBigInt, db::adParamOutput, 0, 0));
    db::CallProcedure(connection, QStringLiteral("sp_tblGiftCardItem_Insert"), use);
    saved.giftCardItemId = use.Item(QStringLiteral("MaxID")).Value.toLongLong();
    RunSaveStepHook(SaveStep::GiftCard);
  }

  if (numberLast) {
    // The numbers last: from here to the commit the numbering locks are held.
    const db::RecordsetPtr numbers = AsRoutine(QStringLiteral("GetDocCode"), [&] {
      return connection.Execute(
          QStringLiteral("SELECT doc_code, doc_no FROM sp_number_sale_document(CAST(? AS BIGINT), CAST(? AS BIGINT), "
                         "CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS SMALLINT), CAST(? AS BIGINT), "
                         "CAST(? AS VARCHAR), CAST(? AS VARCHAR), CAST(? AS BIGINT), CAST(? AS BOOLEAN), "
                         "CAST(? AS BOOLEAN), CAST(? AS BIGINT))"),
          {provisional, connection.TableLockKey(QStringLiteral("Whs_QTYDocH")),
           connection.TableLockKey(QStringLiteral("tblDocumentH")), saved.documentHID, h.transType, saved.docNo,
           invoice.today, h.docDate.isEmpty() ? invoice.today : h.docDate, PendingSerials::kPlaceholderCode + 1,
           !invoice.serialOwner.isEmpty(), !invoice.scaleBaskets.isEmpty(), saved.giftCardItemId});
    });
    saved.code = numbers->Fields(0).Long();
    saved.docNo = numbers->Fields(1).Long();
  }
  return saved;
}

bool InvoiceStored(db::Connection& connection, const SavedInvoice& saved) {
  if (saved.code == 0) return false;
  // The voucher's identity value is never given twice, the Code may be after a loss.
  return connection
             .Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE Code = ? AND DocumentHID = ?"),
                     {saved.code, saved.documentHID})
             .toLongLong() > 0;
}

double RemainingCardCredit(db::Connection& connection, double cardNo, const CardTables& tables) {
  const CardMoney money = ReadCardMoney(connection, cardNo, tables);
  return money.charged - money.used;
}

QString VoucherComment(qint16 saleMode, const QString& docNoText, const QString& today) {
  const QString kind = saleMode == 3 ? QStringLiteral("فاکتور برگشت از فروش شماره ") : QStringLiteral("فاکتور فروش شماره ");
  return kind + docNoText + QStringLiteral(" ") + QStringLiteral(" مورخ : ") + today;
}

}  // namespace sale
