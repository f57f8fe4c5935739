#include "branchreceive/TransferFile.h"

#include <QFile>
#include <QSet>
#include <cmath>

#include "platform/CodePage.h"
#include "core/InternalDocuments.h"
#include "core/Numeric.h"
#include "core/mduDate.h"
#include "database/Procedure.h"
#include "database/StoredValues.h"
#include "database/WriteLocks.h"

namespace branchreceive {

namespace {

// Fields that hold numbers; an empty one is a NULL at the centre.
constexpr int kNumberFields[] = {field::kUserID,       field::kDocSum,        field::kDiscount, field::kStationID,
                                 field::kSalesType,    field::kSarbar,        field::kReceivedPrice, field::kQty,
                                 field::kQtyR,         field::kFee,           field::kPrice};
// Fields that hold amounts, and those that hold quantities.
constexpr int kAmountFields[] = {field::kDocSum, field::kDiscount, field::kSarbar,
                                 field::kReceivedPrice, field::kFee, field::kPrice};
constexpr int kQuantityFields[] = {field::kQty, field::kQtyR};

// Fields of whole numbers and the range of their columns: the sale kind a SMALLINT, the
// centre's user and station its INT columns.
struct WholeField {
  int index;
  double lowest;
  double highest;
};
constexpr WholeField kWholeFields[] = {{field::kUserID, -2147483648.0, 2147483647.0},
                                       {field::kStationID, -2147483648.0, 2147483647.0},
                                       {field::kSalesType, -32768, 32767}};

bool IsWhole(const QString& text) {
  if (!Numeric::IsStrictNumber(text)) return false;
  const double value = Numeric::StrictNumber(text);
  return std::floor(value) == value && std::fabs(value) < 1e15;
}

// Empty, or a number from 0 up to what its columns hold (db::IsStorableAmount for the
// money columns, db::IsStorableQuantity for the quantities).
bool IsStoredAs(const QString& text, bool (*storable)(double)) {
  if (text.trimmed().isEmpty()) return true;
  if (!Numeric::IsStrictNumber(text)) return false;
  const double value = Numeric::StrictNumber(text);
  return storable(value) && value >= 0;
}

// Empty, or a whole number within the column's range.
bool IsWholeIn(const QString& text, const WholeField& column) {
  if (text.trimmed().isEmpty()) return true;
  if (!Numeric::IsStrictNumber(text)) return false;
  const double value = Numeric::StrictNumber(text);
  return std::floor(value) == value && value >= column.lowest && value <= column.highest;
}

// "HH:MM" or "HH:MM:SS" of a day.
bool IsTimeOfDay(const QString& text) {
  const QStringList parts = text.trimmed().split(u':');
  if (parts.size() < 2 || parts.size() > 3) return false;
  const int limits[] = {23, 59, 59};
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts.at(i);
    if (part.isEmpty() || part.size() > 2) return false;
    for (const QChar c : part)
      if (c < u'0' || c > u'9') return false;
    if (part.toInt() > limits[i]) return false;
  }
  return true;
}

// "YYYY/MM/DD" of the Solar Hijri calendar, every part in digits.
bool IsDocumentDate(const QString& text) {
  const QStringList parts = text.trimmed().split(u'/');
  if (parts.size() != 3 || parts.at(0).size() != 4) return false;
  for (const QString& part : parts) {
    if (part.isEmpty() || part.size() > 4) return false;
    for (const QChar c : part)
      if (c < u'0' || c > u'9') return false;
  }
  return mduDate::IsValidPersianDateString(text);
}

// A character no field may hold: the control characters (the line ends are taken
// off before), which a database may refuse midway or store as damage.
bool HasControlCharacter(const QString& line) {
  for (const QChar c : line)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

bool IsWellFormed(const QStringList& fields) {
  if (fields.size() != TransferFileReader::kFieldsRead && fields.size() != TransferFileReader::kFieldsWritten)
    return false;
  if (!IsWhole(fields.at(field::kCode)) || Numeric::StrictNumber(fields.at(field::kCode)) <= 0) return false;
  if (!Numeric::IsStrictNumber(fields.at(field::kCompanyID))) return false;
  const QString& barcode = fields.at(field::kEanCode);
  if (barcode.isEmpty() || !db::IsStorableIndexedText(barcode)) return false;
  for (int index : kNumberFields) {
    const QString& text = fields.at(index);
    if (!text.trimmed().isEmpty() && !Numeric::IsStrictNumber(text)) return false;
  }
  for (int index : kAmountFields)
    if (!IsStoredAs(fields.at(index), db::IsStorableAmount)) return false;
  for (int index : kQuantityFields)
    if (!IsStoredAs(fields.at(index), db::IsStorableQuantity)) return false;
  for (const WholeField& column : kWholeFields)
    if (!IsWholeIn(fields.at(column.index), column)) return false;
  if (!IsDocumentDate(fields.at(field::kDocDate))) return false;
  const QString time = fields.at(field::kDocTime);
  return time.trimmed().isEmpty() || IsTimeOfDay(time);
}

}  // namespace

double TransferLine::Number(int index) const { return Numeric::NumericPrefix(fields.value(index)); }

int TransferFile::LineCount() const {
  int count = 0;
  for (const TransferInvoice& invoice : invoices) count += static_cast<int>(invoice.lines.size());
  return count;
}

QString TransferFileReader::GetFileName(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
  return path.mid(slash + 1);
}

bool TransferFileReader::IsValidFileName(const QString& path) {
  const QString name = GetFileName(path);
  return name.compare(QLatin1String("RptFactors"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("RptFactors.txt"), Qt::CaseInsensitive) == 0;
}

ReadResult TransferFileReader::Read(const QString& path, const QString& codePage, TransferFile& file) {
  file = {};
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return {ReadResult::CannotOpen, 0};
  const QByteArray bytes = in.readAll();
  QString text;
  if (!platform::TryFromCodePage(bytes, codePage, text)) return {ReadResult::BadText, 0};
  return Parse(text, file);
}

ReadResult TransferFileReader::Parse(const QString& text, TransferFile& file) {
  file = {};
  TransferFile parsed;
  QSet<qint64> seen;
  const QStringList lines = text.split(u'\n');
  int lastLineNo = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines.at(i);
    if (line.endsWith(u'\r')) line.chop(1);
    const int lineNo = static_cast<int>(i + 1);
    if (HasControlCharacter(line)) return {ReadResult::Malformed, lineNo};
    if (line.trimmed().isEmpty()) continue;
    lastLineNo = lineNo;
    TransferLine entry{lineNo, line.split(u',')};
    if (!IsWellFormed(entry.fields)) return {ReadResult::Malformed, lineNo};
    const auto key = static_cast<qint64>(Numeric::StrictNumber(entry.Field(field::kCode)));
    if (parsed.invoices.isEmpty() || parsed.invoices.last().sourceKey != key) {
      // A document's lines stand together: its key coming back later is a damaged file.
      if (seen.contains(key)) return {ReadResult::Malformed, lineNo};
      seen.insert(key);
      parsed.invoices.append(TransferInvoice{key, {}});
    }
    parsed.invoices.last().lines.append(entry);
  }
  // The centre ends every line with CR LF: a file that does not end so was cut short.
  if (!text.trimmed().isEmpty() && !text.endsWith(QStringLiteral("\r\n")))
    return {ReadResult::CutShort, lastLineNo};
  file = parsed;
  return {};
}

QStringList UnknownBarcodes(db::Connection& connection, const TransferFile& file) {
  QStringList unknown;
  QSet<QString> checked;
  for (const TransferInvoice& invoice : file.invoices) {
    for (const TransferLine& line : invoice.lines) {
      const QString barcode = line.Field(field::kEanCode);
      if (checked.contains(barcode)) continue;
      checked.insert(barcode);
      const QVariant found = connection.Scalar(
          QStringLiteral("SELECT COUNT(*) FROM Goods WHERE lower(EAN_Code) = lower(?)"), {barcode});
      if (found.toLongLong() == 0) unknown.append(barcode);
    }
  }
  return unknown;
}

int ForeignBranchLine(const TransferFile& file, qint16 branchCode) {
  for (const TransferInvoice& invoice : file.invoices)
    for (const TransferLine& line : invoice.lines)
      if (Numeric::StrictNumber(line.Field(field::kCompanyID)) != branchCode) return line.lineNo;
  return 0;
}

qint64 CentreId(db::Connection& connection) {
  const QVariant id = connection.Scalar(QStringLiteral("SELECT ID FROM tblCenterBranches WHERE TypeNo = 1 ORDER BY ID LIMIT 1"));
  return id.isValid() ? id.toLongLong() : 0;
}

void EnsureCentreRow(db::Connection& connection) {
  db::RunWrite(connection, [&] {
    db::TakeLock(connection, QStringLiteral("tblCenterBranches"));
    connection.Execute(QStringLiteral("INSERT INTO tblCenterBranches (Name, TypeNo) SELECT ?, 1 "
                                      "WHERE NOT EXISTS (SELECT 1 FROM tblCenterBranches WHERE TypeNo = 1)"),
                       {QStringLiteral("مرکز")});
    return true;
  });
}

ImportedReceipt FindImportedReceipt(db::Connection& connection, qint64 sourceKey) {
  const db::RecordsetPtr rs = connection.Execute(
      QStringLiteral("SELECT Code, DocNo FROM Whs_QTYDocHInternal WHERE TransType = 1 AND IsImported = 1 AND Atf = ? "
                     "ORDER BY Code LIMIT 1"),
      {QString::number(sourceKey)});
  if (rs->Eof()) return {};
  return {rs->Long(QStringLiteral("Code")), rs->Text(QStringLiteral("DocNo")).trimmed()};
}

QString ToSaveRef(const ImportedReceipt& receipt) {
  return QStringLiteral("%1;%2").arg(receipt.code).arg(receipt.docNo);
}

void FromSaveRef(const QString& ref, ImportedReceipt& receipt) {
  receipt = {};
  receipt.code = ref.section(u';', 0, 0).toLongLong();
  receipt.docNo = ref.section(u';', 1);
}

ImportedReceipt ImportInvoice(db::Connection& connection, const TransferInvoice& invoice, const ImportContext& context,
                              bool replace) {
  // Inside ImportFile's transaction a savepoint, run once; on its own a save of its own.
  return db::RunSave(connection, [&] {
    // A replaced receipt is locked by its deletion; new numbers by their own lock.
    ImportedReceipt receipt = replace ? FindImportedReceipt(connection, invoice.sourceKey) : ImportedReceipt{};
    if (receipt.code != 0) {
      InternalDocuments::DeleteDocument(connection, receipt.code);
    } else {
      receipt.code = InternalDocuments::TakeNextCode(connection);
      receipt.docNo =
          QString::number(InternalDocuments::TakeNextDocNo(connection, {InternalDocuments::kReceiptFromCentre}));
    }
    const TransferLine& head = invoice.lines.first();
    const auto priced = [&](int index) { return context.withPrices ? head.Number(index) : 0.0; };
    connection.Execute(
        QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, UserID, Atf, Note, "
                       "DocSum, Discount, DocTime, StationID, SalesType, Sarbar, ReceivedPrice, IsImported) "
                       "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
        {receipt.code, receipt.docNo, context.centreId, head.Field(field::kDocDate), context.userId,
         invoice.SourceKeyText(), head.Field(field::kNote), priced(field::kDocSum), priced(field::kDiscount),
         head.Field(field::kDocTime), context.stationId, Numeric::WholeNumber(head.Number(field::kSalesType)), head.Number(field::kSarbar),
         priced(field::kReceivedPrice)});
    for (const TransferLine& line : invoice.lines) {
      const double fee = context.withPrices ? line.Number(field::kFee) : 0.0;
      connection.Execute(
          QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, QtyR, Fee, MFee, Price) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
          {receipt.code, line.Field(field::kEanCode), line.Number(field::kQty), line.Number(field::kQtyR), fee, fee,
           context.withPrices ? line.Number(field::kPrice) : 0.0});
    }
    db::CallProcedure(connection, QStringLiteral("sp_StockRepair"));
    return receipt;
  });
}

void ImportFile(db::Connection& connection, const TransferFile& file, const QList<InvoiceChoice>& choices,
                const ImportContext& context, const std::function<void(int lines)>& progress, int& failedInvoice) {
  failedInvoice = -1;
  // Lines told so far: a run again tells only the lines beyond them.
  int told = 0;
  // The whole file in one transaction, run again whole after a write conflict.
  db::RunSave(connection, [&] {
    int handled = 0;
    const auto tell = [&](int lines) {
      handled += lines;
      if (!progress || handled <= told) return;
      progress(handled - told);
      told = handled;
    };
    for (qsizetype i = 0; i < file.invoices.size(); ++i) {
      const TransferInvoice& invoice = file.invoices.at(i);
      const InvoiceChoice choice = choices.value(i, InvoiceChoice::Import);
      if (choice == InvoiceChoice::Skip) {
        tell(1);
        continue;
      }
      failedInvoice = static_cast<int>(i);
      ImportInvoice(connection, invoice, context, choice == InvoiceChoice::Replace);
      failedInvoice = -1;
      tell(static_cast<int>(invoice.lines.size()));
    }
    return true;
  });
}

}  // namespace branchreceive
