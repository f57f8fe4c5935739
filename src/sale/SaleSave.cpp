#include "sale/SaleSave.h"

#include <cmath>
#include <optional>

#include "core/PendingSerials.h"
#include "core/PriceCheck.h"
#include "database/Command.h"
#include "database/Dialect.h"
#include "database/InsertRows.h"
#include "database/Numbering.h"
#include "database/Procedure.h"
#include "database/procedures/StockRepair.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "sale/SaleScale.h"

namespace sale {

namespace {

QVariant TextOrNull(const QString& text) {
  return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant IdOrNull(qint32 id) { return id == 0 ? QVariant(QMetaType::fromType<qint32>()) : QVariant(id); }

// The report of a save whose workstation's station has no row.
constexpr const char* kNoStationRow =
    "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_Whs_QTYDocH_Stations\".";

// The voucher header's insert (returning its ID), its values under the code given,
// and the columns of its lines.
const QString kVoucherInsert = QStringLiteral(
    "INSERT INTO tblDocumentH (Code, Date, Time, UserID, Transfer, Permanent, Serial, Note) "
    "VALUES (?, ?, ?, ?, 0, 0, ?, ?) RETURNING ID");

QVariantList VoucherValues(const Invoice& invoice, qint64 voucherCode) {
  const QVariant none(QMetaType::fromType<QString>());
  return {voucherCode, invoice.voucherDate.left(10), invoice.voucherTime.left(8), invoice.voucherUserId, none, none};
}

const QStringList kVoucherLineColumns{QStringLiteral("DocumentHID"), QStringLiteral("AccountingGroupID"),
                                      QStringLiteral("Debt"), QStringLiteral("Credit"), QStringLiteral("Comment")};

QString VoucherComment(const Invoice& invoice) { return invoice.voucherComment.left(255); }

// The voucher header's ID from its insert.
qint64 VoucherId(const db::RecordsetPtr& inserted) {
  const qint64 id = inserted->Eof() ? 0 : inserted->Fields(0).Long();
  if (id == 0)
    throw platform::RuntimeError(platform::errnum::kIllegalOperation, QStringLiteral("The voucher header was not written."),
                                 QStringLiteral("sp_tblDocumentH_Insert"));
  return id;
}

// The voucher's header and lines under the code given; returns the header's ID.
qint64 WriteVoucher(db::Connection& connection, const Invoice& invoice, qint64 voucherCode) {
  const qint64 documentHID = VoucherId(connection.Execute(kVoucherInsert, VoucherValues(invoice, voucherCode)));
  const QString comment = VoucherComment(invoice);
  QList<QVariantList> rows;
  for (const VoucherLine& line : invoice.voucher)
    rows.append({documentHID, line.account, line.debt, line.credit, comment});
  db::InsertRows(connection, QStringLiteral("tblDocumentD"), kVoucherLineColumns, rows);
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

const QStringList& LineColumns() {
  static const QStringList columns{QStringLiteral("Code"),  QStringLiteral("EAN_Code"), QStringLiteral("Qty"),
                                   QStringLiteral("Fee"),   QStringLiteral("Price"),    QStringLiteral("UserID"),
                                   QStringLiteral("TaxValue")};
  return columns;
}

const QString& HeaderColumns() {
  static const QString columns = QStringLiteral(
      "Code, DocNo, TransType, CompanyID, DocDate, UserID, DocSum, Discount, DocTime, Sarbar, ReceivedPrice, "
      "StationID, Note, SalesType, ShiftCode, PayType, DocumentHID, WarehouseCode, DiscountTypeId, CarId, "
      "Transporter, KilometerEntry, Base, ReturnCauseId, OverheadID");
  return columns;
}

// The header's values in the order of HeaderColumns; the voucher's ID is given
// separately (DocumentHID, the 17th).
QVariantList HeaderValues(const InvoiceHeader& h, qint64 code, const QString& docNo) {
  return {code, docNo, h.transType, IdOrNull(h.companyId), TextOrNull(h.docDate), h.userId, h.docSum, h.discount,
          h.docTime, h.sarbar, h.received, h.stationId, TextOrNull(h.note), h.salesType, IdOrNull(h.shiftCode),
          h.payType, h.warehouseCode, IdOrNull(h.discountTypeId), IdOrNull(h.carId), TextOrNull(h.transporter),
          h.kilometerEntry.isValid() ? h.kilometerEntry : QVariant(QMetaType::fromType<double>()), TextOrNull(h.base),
          IdOrNull(h.returnCauseId), IdOrNull(h.overheadId)};
}

constexpr int kVoucherIdAt = 16;  // DocumentHID among HeaderColumns

QVariantList LineValues(const InvoiceLine& line, qint64 code) {
  return {code, line.barcode, line.qty, line.fee, line.price, IdOrNull(line.userId), line.tax};
}

// What the invoice's lines change in Stock: inbound for kinds 1 and 3, outbound for 2
// and 4 (as the document triggers count them), by barcode.
QHash<QString, std::pair<double, double>> StockOf(const Invoice& invoice) {
  const qint16 kind = invoice.header.transType;
  const bool in = kind == 1 || kind == 3;
  const bool out = kind == 2 || kind == 4;
  QHash<QString, std::pair<double, double>> changes;
  if (!in && !out) return changes;
  for (const InvoiceLine& line : invoice.lines) {
    auto& change = changes[line.barcode];
    (in ? change.first : change.second) += line.qty;
  }
  return changes;
}

// PostgreSQL: voucher, its lines and the header under the provisional key, and the
// request for numbers (SaleNumbering) with the invoice's lines, in one statement, with
// the first step of the stock when one is given (its barcodes added go into *added);
// returns the voucher's ID. A station without its row is reported as on every backend.
qint64 WriteProvisional(db::Connection& connection, const Invoice& invoice, qint64 provisional,
                        const db::procedures::StockStep* stock, QSet<QString>* added) {
  const InvoiceHeader& h = invoice.header;
  const QString comment = VoucherComment(invoice);
  const QString provisionalText = QString::number(provisional);
  QVariantList params = VoucherValues(invoice, provisional);
  QString sql = QStringLiteral("WITH v AS (%1)").arg(kVoucherInsert);
  if (!invoice.voucher.isEmpty()) {
    QStringList rows;
    for (const VoucherLine& line : invoice.voucher) {
      rows << QStringLiteral("(CAST(? AS INTEGER), CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION), "
                             "CAST(? AS VARCHAR))");
      params << line.account << line.debt << line.credit << comment;
    }
    sql += QStringLiteral(", vd AS (INSERT INTO tblDocumentD (%1) SELECT v.ID, x.* FROM v, (VALUES %2) AS x)")
               .arg(kVoucherLineColumns.join(QStringLiteral(", ")), rows.join(QStringLiteral(", ")));
  }
  QStringList marks(kVoucherIdAt, QStringLiteral("?"));
  marks << QStringLiteral("(SELECT ID FROM v)");
  marks += QStringList(HeaderValues(h, 0, {}).size() - kVoucherIdAt, QStringLiteral("?"));
  sql += QStringLiteral(", h AS (INSERT INTO Whs_QTYDocH (%1) VALUES (%2))")
             .arg(HeaderColumns(), marks.join(QStringLiteral(", ")));
  params += HeaderValues(h, provisional, provisionalText);
  // The lines wait in the request as arrays, one per column, for the final Code: one
  // parameter each, so the statement is the same for any number of lines.
  const QStringList arrayTypes{QStringLiteral("VARCHAR"), QStringLiteral("DOUBLE PRECISION"), QStringLiteral("NUMERIC"),
                               QStringLiteral("NUMERIC"), QStringLiteral("INTEGER"), QStringLiteral("DOUBLE PRECISION")};
  QList<QVariantList> byColumn(arrayTypes.size());
  for (const InvoiceLine& line : invoice.lines) {
    const QVariantList values = LineValues(line, 0);  // the Code first, then the arrays' columns
    for (int column = 0; column < arrayTypes.size(); ++column) byColumn[column] << values[column + 1];
  }
  QStringList arrays;
  QVariantList lineParams;
  for (int column = 0; column < arrayTypes.size(); ++column) {
    arrays << QStringLiteral("CAST(? AS %1[])").arg(arrayTypes[column]);
    lineParams << db::Dialect::ArrayLiteral(byColumn[column]);
  }
  sql += QStringLiteral(
      ", n AS (INSERT INTO SaleNumbering (Provisional, DocumentLock, VoucherLock, VoucherID, TransType, Proposed, "
      "Today, Day, Lowest, Serials, Baskets, Card, Barcodes, Quantities, Fees, Prices, Salers, Taxes) "
      "VALUES (?, ?, ?, (SELECT ID FROM v), ?, ?, ?, ?, ?, CAST(? AS BOOLEAN), CAST(? AS BOOLEAN), CAST(? AS BOOLEAN), "
      "%1))")
             .arg(arrays.join(QStringLiteral(", ")));
  params << provisional << connection.TableLockKey(QStringLiteral("Whs_QTYDocH"))
         << connection.TableLockKey(QStringLiteral("tblDocumentH")) << h.transType << h.docNo << invoice.today
         << (h.docDate.isEmpty() ? invoice.today : h.docDate) << PendingSerials::kPlaceholderCode + 1
         << !invoice.serialOwner.isEmpty() << !invoice.scaleBaskets.isEmpty() << (invoice.giftCard.cardNo > 0);
  params += lineParams;
  if (stock) {
    sql += QStringLiteral(", %1 SELECT v.ID, a.Barcode FROM v LEFT JOIN %2 a ON TRUE").arg(stock->ctes, stock->name);
    params += stock->params;
  } else {
    sql += QStringLiteral(" SELECT ID FROM v");
  }
  db::RecordsetPtr inserted;
  try {
    inserted = connection.Execute(sql, params);
  } catch (const platform::RuntimeError& e) {
    if (e.Err().Description.contains(QStringLiteral("fk_whs_qtydoch_stations"), Qt::CaseInsensitive))
      throw platform::RuntimeError(platform::errnum::kIllegalOperation, QString::fromLatin1(kNoStationRow),
                                   QStringLiteral("SaveRoutine"));
    throw;
  }
  const qint64 id = VoucherId(inserted);
  if (stock && added)
    for (; !inserted->Eof(); inserted->MoveNext())
      if (!inserted->Fields(1).IsNull()) added->insert(inserted->Fields(1).Text());
  return id;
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
  MainModule::RequireStorable({h.docSum, h.discount, h.sarbar, h.received}, QStringLiteral("SaveRoutine"));
  for (const InvoiceLine& line : invoice.lines) {
    MainModule::RequireStorable({line.fee, line.price}, QStringLiteral("SaveRoutine"));
    MainModule::RequireStorableQuantity(line.qty, QStringLiteral("SaveRoutine"));
  }
  // PostgreSQL writes its rows under a provisional key and counts the stock itself;
  // the numbers are taken and the lines written when the transaction commits
  // (SaleNumbering), so other stations wait on the numbering locks for the commit
  // alone. The key is minus the server process's id: unique among the transactions
  // running, and never committed. SQLite has one writer at a time already and takes
  // the numbers first.
  const bool numberLast = connection.GetBackend() == db::Backend::PostgreSQL;
  const qint64 provisional = numberLast ? -connection.ServerProcessId() : 0;
  // The same report on every backend when the workstation's station has no row
  // (PostgreSQL: the header's foreign key says so).
  if (!numberLast &&
      connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Stations WHERE ID = ?"), {h.stationId}).toLongLong() == 0)
    throw platform::RuntimeError(platform::errnum::kIllegalOperation, QString::fromLatin1(kNoStationRow),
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

  SavedInvoice saved;
  saved.docNo = h.docNo;
  saved.stationId = h.stationId;
  // PostgreSQL: the stock's first step goes with the rows when no serial link follows
  // them (Stock rows are the last rows a writer locks).
  const QHash<QString, std::pair<double, double>> stock = StockOf(invoice);
  const bool stockWithRows = numberLast && invoice.serialOwner.isEmpty() && !stock.isEmpty() &&
                             stock.size() <= db::procedures::kStockStepBarcodes;
  QSet<QString> stockAdded;
  if (numberLast) {
    saved.code = provisional;
    std::optional<db::procedures::StockStep> step;
    if (stockWithRows) step = db::procedures::AddToStockStep(QStringLiteral("stock_added"), stock);
    saved.documentHID = WriteProvisional(connection, invoice, provisional, step ? &*step : nullptr, &stockAdded);
    RunSaveStepHook(SaveStep::Voucher);
    RunSaveStepHook(SaveStep::Header);
  } else {
    // SQLite: the numbers now, the document's then the voucher's.
    saved.code = GetDocCode(connection);
    while (DocNORepeated(connection, h.transType, saved.docNo, invoice.today, h.docDate)) ++saved.docNo;
    const qint64 voucherCode = db::TakeNextNumber(connection, QStringLiteral("tblDocumentH"), QStringLiteral("Code"));
    saved.documentHID = WriteVoucher(connection, invoice, voucherCode);
    RunSaveStepHook(SaveStep::Voucher);
    QVariantList header = HeaderValues(h, saved.code, QString::number(saved.docNo));
    header.insert(kVoucherIdAt, saved.documentHID);
    connection.Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (%1) VALUES (%2)")
                           .arg(HeaderColumns(), QStringList(header.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                       header);
    RunSaveStepHook(SaveStep::Header);
  }

  if (!invoice.serialOwner.isEmpty()) {
    connection.Execute(
        QStringLiteral("UPDATE Serial SET Code = ?, PendingOwner = NULL WHERE Code = ? AND PendingOwner = ?"),
        {saved.code, PendingSerials::kPlaceholderCode, invoice.serialOwner});
    RunSaveStepHook(SaveStep::Serials);
  }

  if (numberLast) {
    // The lines are written at the commit; their stock now, rows locked in barcode order.
    RunSaveStepHook(SaveStep::Lines);
    if (stockWithRows)
      db::procedures::CompleteAddToStock(connection, stock, stockAdded);
    else
      db::procedures::AddToStock(connection, stock);
  } else {
    QList<QVariantList> rows;
    rows.reserve(invoice.lines.size());
    for (const InvoiceLine& line : invoice.lines) rows.append(LineValues(line, saved.code));
    db::InsertRows(connection, QStringLiteral("Whs_QTYDocD"), LineColumns(), rows);
    RunSaveStepHook(SaveStep::Lines);
    db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
  }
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
  return saved;
}

QString Fingerprint(const Invoice& invoice) {
  const InvoiceHeader& h = invoice.header;
  db::Fingerprint print("sale");
  print << h.transType << h.companyId << h.docDate << h.userId << h.docSum << h.discount << h.sarbar << h.received
        << h.stationId << h.note << h.salesType << h.payType << h.warehouseCode << h.discountTypeId << h.carId
        << h.transporter << h.kilometerEntry.toString() << h.base << h.returnCauseId << h.overheadId;
  print << static_cast<qint64>(invoice.lines.size());
  for (const InvoiceLine& line : invoice.lines)
    print << line.barcode << line.qty << line.fee << line.price << line.userId << line.tax;
  print << static_cast<qint64>(invoice.voucher.size());
  for (const VoucherLine& line : invoice.voucher) print << line.account << line.debt << line.credit;
  print << invoice.serialOwner << invoice.preInvoiceCode << invoice.loyaltyGifts << invoice.giftCard.cardNo
        << invoice.giftCard.amount << static_cast<qint64>(invoice.giftCard.percent) << invoice.scaleBaskets.join(u',');
  return print.Result();
}

QString ToSaveRef(const SavedInvoice& saved) {
  return QStringLiteral("%1;%2;%3;%4;%5")
      .arg(saved.code)
      .arg(saved.docNo)
      .arg(saved.documentHID)
      .arg(saved.giftCardItemId)
      .arg(saved.stationId);
}

void FromSaveRef(const QString& ref, SavedInvoice& saved) {
  const QStringList parts = ref.split(u';');
  saved = {};
  saved.code = parts.value(0).toLongLong();
  saved.docNo = parts.value(1).toLongLong();
  saved.documentHID = parts.value(2).toLongLong();
  saved.giftCardItemId = parts.value(3).toLongLong();
  saved.stationId = parts.value(4).toInt();
}

bool InvoiceStored(db::Connection& connection, SavedInvoice& saved) {
  if (saved.documentHID == 0) return false;
  if (saved.code < 0) {
    // Numbered at its commit: found by its voucher, whose identity value is never given twice.
    const db::RecordsetPtr row = connection.Execute(
        QStringLiteral("SELECT Code, DocNo FROM Whs_QTYDocH WHERE DocumentHID = ? AND StationID = ?"),
        {saved.documentHID, saved.stationId});
    if (row->Eof()) return false;
    saved.code = row->Fields(0).Long();
    saved.docNo = row->Fields(1).Text().toLongLong();
    return true;
  }
  if (saved.code == 0) return false;
  // The Code may be given again after a loss; the voucher's identity value is not.
  return connection
             .Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE Code = ? AND DocumentHID = ?"),
                     {saved.code, saved.documentHID})
             .toLongLong() > 0;
}

QString FailedRoutine(const platform::ErrObject& err) {
  const QString docCode = QStringLiteral("GetDocCode");
  const QString docNo = QStringLiteral("DocNORepeated");
  if (err.Source == docCode || err.Source == docNo) return err.Source;
  // The numbers taken at the commit: the server names the function that failed.
  if (err.Description.contains(QStringLiteral("sp_sale_doc_no"))) return docNo;
  if (err.Description.contains(QStringLiteral("tr_sale_numbering"))) return docCode;
  return QStringLiteral("SaveRoutine");
}

void TakeNumbers(db::Connection& connection, SavedInvoice& saved) {
  if (saved.code >= 0) return;
  // Still inside an outer transaction: the numbers are taken now, not at its commit.
  if (connection.InTransaction()) {
    connection.Execute(QStringLiteral("SET CONSTRAINTS tr_sale_numbering IMMEDIATE"));
    connection.Execute(QStringLiteral("SET CONSTRAINTS tr_sale_numbering DEFERRED"));
  }
  // Stored (its key says so), then deleted at another station before this one read it.
  if (!InvoiceStored(connection, saved))
    throw platform::RuntimeError(kDeletedBeforeNumbers,
                                 QStringLiteral("فاکتور ثبت شد ولي پيش از خوانده شدن شماره آن در صندوق ديگري حذف شده است."),
                                 QStringLiteral("SaveRoutine"));
}

SavedInvoice SaveInvoice(db::Connection& connection, const Invoice& invoice, db::SaveKey& key) {
  return db::RunWrite(
      connection, key, [&] { return WriteInvoice(connection, invoice); }, [](const SavedInvoice&) { return true; },
      [&](SavedInvoice& saved) { TakeNumbers(connection, saved); });
}

double RemainingCardCredit(db::Connection& connection, double cardNo, const CardTables& tables) {
  const CardMoney money = ReadCardMoney(connection, cardNo, tables);
  return money.charged - money.used;
}

}  // namespace sale
