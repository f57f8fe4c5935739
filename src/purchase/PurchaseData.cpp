/*
 * Writes a purchase invoice, or a purchase return when mode is 4, with its accounting voucher, and
 * holds the numbering and text helpers that go with it. Both SavePurchase overloads end in
 * WritePurchase, which checks the document, locks the stock rows, settles key and number, and then
 * writes voucher, invoice header, serial numbers and lines in that order, since the later rows
 * carry ids from the earlier ones. The ids and the final number come back in a SavedPurchase,
 * which ToSaveRef and FromSaveRef turn into one string and back.
 */
#include "purchase/PurchaseData.h"

#include <QTime>
#include <algorithm>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/Numeric.h"
#include "core/PendingSerials.h"
#include "core/PriceCheck.h"
#include "database/Command.h"
#include "database/Numbering.h"
#include "database/InsertRows.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"

namespace purchase {

// docNoText and time take no part, so documents that differ only in these give the same print.
QString Fingerprint(const PurchaseDocument& d) {
  db::Fingerprint print("purchase");
  print << d.mode << d.date << d.companyId << d.accountId << d.userId << d.docSum << d.discount << d.sarbar
        << d.payType << d.base << d.note << d.warehouseCode.toString() << static_cast<qint64>(d.temporary)
        << d.serialOwner << static_cast<qint64>(d.lines.size());
  for (const PurchaseLine& line : d.lines)
    print << line.barcode << line.qty << line.fee << line.discountPercent << line.taxPercent << line.price;
  return print.Result();
}

// Gives code, voucher and number as in "120;45;1007". The number is free text and stands last,
// both so that a semicolon in it survives FromSaveRef and so that a percent sign in it is not
// taken for a placeholder by a later arg.
QString ToSaveRef(const SavedPurchase& saved) {
  return QStringLiteral("%1;%2;%3").arg(saved.code).arg(saved.voucherId).arg(saved.docNo);
}

void FromSaveRef(const QString& ref, SavedPurchase& saved) {
  saved = {};
  // A part that is missing or not a number reads as 0.
  saved.code = ref.section(u';', 0, 0).toLongLong();
  saved.voucherId = ref.section(u';', 1, 1).toLongLong();
  // Everything from the third part on, further semicolons included.
  saved.docNo = ref.section(u';', 2);
}

// Both percentages apply to the full fee, so tax is not reduced by the discount: 200 with 10 and 9
// percent gives 200 - 20 + 18 = 198.
double NetFee(double fee, double discountPercent, double taxPercent) {
  return fee - fee * discountPercent / 100 + fee * taxPercent / 100;
}

// A proposal only: nothing reserves the number, so two windows can be offered the same one and
// WritePurchase tests it again. Each mode counts on its own, starting at 1; without a connection
// the result is empty.
QString GetNewDocNo(int mode) {
  MainModule::ConnectionScope connection;
  if (!connection.IsOpen()) return {};
  const QVariant v = MainModule::gConnection->Scalar(
      QStringLiteral("SELECT COALESCE(MAX(CAST(DocNo AS BIGINT)), 0) FROM Whs_QTYDocH "
                     "WHERE TransType = ? AND DocType IS NULL"),
      {mode});
  return QString::number(v.toLongLong() + 1);
}

// exceptCode leaves one document out of the count, so a stored document need not clash with its
// own number. Both sides are trimmed, so surrounding spaces do not make a number different.
bool DocNoTaken(db::Connection& connection, int mode, const QString& docNo, qint64 exceptCode) {
  return connection
             .Scalar(QStringLiteral("SELECT COUNT(Code) FROM Whs_QTYDocH WHERE DocType IS NULL AND TransType = ? "
                                    "AND TRIM(DocNo) = ? AND Code <> ?"),
                     {mode, docNo.trimmed(), exceptCode})
             .toLongLong() > 0;
}

QString VoucherComment(int mode, const QString& docNoText, const QString& dateText) {
  const QString prefix = mode == 4 ? QStringLiteral("فاکتور برگشت از خريد شماره ") : QStringLiteral("فاکتور خريد شماره ");
  return prefix + docNoText + QStringLiteral(" ") + QStringLiteral(" مورخ : ") + dateText.trimmed();
}

namespace {

// The supplier's ledger account and the warehouse, refused before any lock is taken.
qint64 CheckedPartyAccount(db::Connection& c, const PurchaseDocument& doc) {
  db::RecordsetPtr party = db::CallProcedure(c, QStringLiteral("sp_Types_SelectRow"), {{"@Counter", doc.companyId}});
  // A supplier that is not found and one whose account reads 0 are refused alike.
  const qint64 partyAccount = !party->Eof() ? party->Long(QStringLiteral("AccountingGroupID")) : 0;
  if (partyAccount == 0)
    throw platform::RuntimeError(1010, QStringLiteral("کد طرف حساب مشخص نيست"), QStringLiteral("SaveRoutine"));
  if (!doc.warehouseCode.isValid())
    throw platform::RuntimeError(platform::errnum::kIllegalOperation, QStringLiteral("No warehouse is selected."),
                                 QStringLiteral("SaveRoutine"));
  return partyAccount;
}

// Expects to run inside a transaction, as key, number and rows have to stand or fall together. The
// number in the result can differ from the one typed, so callers should show saved.docNo.
SavedPurchase WritePurchase(db::Connection& c, const PurchaseDocument& doc) {
  MainModule::RequireStorable({doc.docSum, doc.discount, doc.sarbar}, QStringLiteral("cmdSave_Click"));
  // Covers lines with an empty barcode too, although these are not stored further down.
  for (const PurchaseLine& l : doc.lines) {
    MainModule::RequireStorable({l.fee, l.price}, QStringLiteral("cmdSave_Click"));
    MainModule::RequireStorableQuantity(l.qty, QStringLiteral("cmdSave_Click"));
  }
  const qint64 partyAccount = CheckedPartyAccount(c, doc);
  SavedPurchase saved;
  QStringList barcodes;
  // Trimmed just as the stored lines are, so the locked rows are the ones the lines name.
  for (const PurchaseLine& l : doc.lines) barcodes << l.barcode.trimmed();
  db::LockStockRows(c, barcodes);
  // Key and number under the header table's lock, inside the transaction.
  // Never the placeholder of serial numbers recorded before their invoice exists.
  saved.code = std::max(db::TakeNextDocumentCode(c, QStringLiteral("Whs_QTYDocH")),
                        PendingSerials::kPlaceholderCode + 1);
  // Lines left behind by a header that is gone keep their key: the new document
  // starts above them, so it neither deletes nor adopts them.
  const qint64 lineCode = c.Scalar(QStringLiteral("SELECT COALESCE(MAX(Code), 0) FROM Whs_QTYDocD")).toLongLong();
  // With a highest line key of 57, a proposed key of 50 becomes 58, while 60 stays.
  if (lineCode >= saved.code) saved.code = lineCode + 1;
  // Counts up from the typed number until one is free: if 1007 and 1008 are taken, the document
  // gets 1009.
  QString docNo = doc.docNoText.trimmed();
  while (DocNoTaken(c, doc.mode, docNo))
    docNo = QString::number(static_cast<qint64>(Numeric::NumericPrefix(docNo)) + 1);
  saved.docNo = docNo;
  // The voucher text keeps the number as typed, spaces included, unless it had to change.
  const QString commentNo = docNo == doc.docNoText.trimmed() ? doc.docNoText : docNo;

  const QTime now = QTime::currentTime();
  const QString time = doc.time.isEmpty() ? now.toString(QStringLiteral("HH:mm:ss")) : doc.time;

  // The voucher.
  db::RecordsetPtr codeRow = db::CallProcedure(c, QStringLiteral("sp_tblDocumentH_GetNewCode"));
  const qint64 voucherNo = !codeRow->Eof() ? codeRow->Fields(0).Long() : 0;
  // The voucher takes hours and minutes only, 14:05 out of 14:05:33; the invoice header stores the
  // full time.
  db::Parameters header = db::NamedInputs({{"@Code", voucherNo}, {"@Date", doc.date.trimmed()}, {"@Time", time.left(5)},
                                           {"@UserID", doc.userId}, {"@Transfer", false}, {"@Permanent", false},
                                           {"@Serial", QVariant()}, {"@Note", QVariant()}});
  // The procedure hands back the new voucher's id through this output parameter, so the list is
  // kept in a variable and read after the call. Both voucher lines and the invoice header refer to
  // that id.
  header.Append(db::Command::CreateParameter(QStringLiteral("@MaxID"), db::adBigInt, db::adParamOutput));
  db::CallProcedure(c, QStringLiteral("sp_tblDocumentH_Insert"), header);
  saved.voucherId = header.Item(QStringLiteral("@MaxID")).Value.toLongLong();
  const QString comment = VoucherComment(doc.mode, commentNo, doc.date);
  const bool isReturn = doc.mode == 4;
  auto line = [&](int account, double debt, double credit) {
    db::CallProcedure(c, QStringLiteral("sp_tblDocumentD_Insert"),
                      {{"@DocumentHID", saved.voucherId}, {"@AccountingGroupID", account}, {"@Debt", debt},
                       {"@Credit", credit}, {"@Comment", comment}});
  };
  // The two lines mirror each other, so the voucher balances. A purchase of 500 debits the
  // document's account and credits the supplier; a return swaps the sides.
  line(doc.accountId, isReturn ? 0 : doc.docSum, isReturn ? doc.docSum : 0);
  line(static_cast<int>(partyAccount), isReturn ? doc.docSum : 0, isReturn ? 0 : doc.docSum);

  c.Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, CompanyID, DocDate, UserID, DocSum, "
                           "Discount, DocTime, Sarbar, PayType, Base, Note, DocumentHID, IsUpdatable, WarehouseCode) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {saved.code, docNo, doc.mode, doc.companyId, doc.date.trimmed(), doc.userId, doc.docSum, doc.discount, time,
             doc.sarbar, doc.payType, doc.base.trimmed(), doc.note.trimmed(), saved.voucherId, doc.temporary ? 1 : 0,
             doc.warehouseCode.toInt()});

  // The window's own pending serial numbers only.
  if (!doc.serialOwner.isEmpty())
    c.Execute(QStringLiteral("UPDATE Serial SET Code = ?, PendingOwner = NULL WHERE Code = 1 AND PendingOwner = ?"),
              {saved.code, doc.serialOwner});

  QList<QVariantList> rows;
  for (const PurchaseLine& l : doc.lines) {
    // Rows without a barcode are left out.
    if (l.barcode.trimmed().isEmpty()) continue;
    // The values follow the column list given to InsertRows below, so the two change together.
    // MFee takes the fee as entered and Fee the net one: 200 and 198 for 10 percent discount and 9
    // percent tax.
    rows.append({saved.code, l.barcode.trimmed(), l.qty, l.fee, l.discountPercent,
                 NetFee(l.fee, l.discountPercent, l.taxPercent), l.price, l.taxPercent});
  }
  db::InsertRows(c, QStringLiteral("Whs_QTYDocD"),
                 {QStringLiteral("Code"), QStringLiteral("EAN_Code"), QStringLiteral("Qty"), QStringLiteral("MFee"),
                  QStringLiteral("Discount"), QStringLiteral("Fee"), QStringLiteral("Price"), QStringLiteral("TaxValue")},
                 rows);
  // Runs last, once the new lines are in the table.
  db::CallProcedure(c, QStringLiteral("sp_StockRepair"));
  return saved;
}

}  // namespace

// Writes straight away without a save key. The connection must not be null, and the transaction is
// the caller's to hold.
SavedPurchase SavePurchase(const db::ConnectionPtr& connection, const PurchaseDocument& document) {
  return WritePurchase(*connection, document);
}

// WritePurchase works out key and number afresh whenever the callable runs. The callable holds
// references, so connection and document must stay alive until RunWrite returns.
SavedPurchase SavePurchase(db::Connection& connection, const PurchaseDocument& document, db::SaveKey& key) {
  return db::RunWrite(connection, key, [&] { return WritePurchase(connection, document); });
}

}  // namespace purchase
