#include "branchreceive/TransferFile.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "platform/CodePage.h"
#include "core/InternalDocuments.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/mduDate.h"
#include "database/Procedure.h"
#include "database/StoredValues.h"
#include "database/WriteLocks.h"

namespace branchreceive {

namespace {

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

// A field that holds more than blanks.
bool IsFilled(const QString& text) { return !MainModule::TrimBlanks(text).isEmpty(); }

// A whole number above 0 below 10^15: a document key.
bool IsKey(const QString& text) {
  const std::optional<double> value = TransferNumber(text);
  return IsFilled(text) && value && std::floor(*value) == *value && *value > 0 && *value < 1e15;
}

// Empty, or a number from 0 up to what its columns hold (db::IsStorableAmount for the
// money columns, db::IsStorableQuantity for the quantities).
bool IsStoredAs(const QString& text, bool (*storable)(double)) {
  const std::optional<double> value = TransferNumber(text);
  return value && storable(*value) && *value >= 0;
}

// Empty, or a whole number within the column's range.
bool IsWholeIn(const QString& text, const WholeField& column) {
  const std::optional<double> value = TransferNumber(text);
  return value && std::floor(*value) == *value && *value >= column.lowest && *value <= column.highest;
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
// off before), which a database may refuse midway or store as damage, and whatever
// else the outside-text rule would take out (a text the backends would not store alike).
bool HasForbiddenCharacter(const QString& field) {
  for (const QChar c : field)
    if (c.category() == QChar::Other_Control) return true;
  return !MainModule::IsCleanOutsideText(field);
}

// Whether one field is as the centre writes it.
bool IsFieldWellFormed(int index, const QString& text) {
  if (HasForbiddenCharacter(text)) return false;
  switch (index) {
    case field::kCode:
      return IsKey(text);
    case field::kCompanyID:
      return IsFilled(text) && TransferNumber(text).has_value();
    case field::kDocDate:
      return IsDocumentDate(text);
    case field::kDocTime:
      return text.trimmed().isEmpty() || IsTimeOfDay(text);
    case field::kEanCode:
      return !text.isEmpty() && db::IsStorableIndexedText(text);
    default:
      break;
  }
  for (const WholeField& column : kWholeFields)
    if (column.index == index) return IsWholeIn(text, column);
  if (std::find(std::begin(kAmountFields), std::end(kAmountFields), index) != std::end(kAmountFields))
    return IsStoredAs(text, db::IsStorableAmount);
  if (std::find(std::begin(kQuantityFields), std::end(kQuantityFields), index) != std::end(kQuantityFields))
    return IsStoredAs(text, db::IsStorableQuantity);
  return true;
}

// The first field, in file order, that is not as the centre writes it; kWholeLine for
// a line of the wrong field count, kWellFormed for a line without fault.
constexpr int kWellFormed = -2;
constexpr int kWholeLine = -1;
int FaultyField(const QStringList& fields) {
  if (fields.size() != TransferFileReader::kFieldsRead && fields.size() != TransferFileReader::kFieldsWritten)
    return kWholeLine;
  for (qsizetype i = 0; i < fields.size(); ++i)
    if (!IsFieldWellFormed(static_cast<int>(i), fields.at(i))) return static_cast<int>(i);
  return kWellFormed;
}

}  // namespace

std::optional<double> TransferNumber(const QString& text) {
  const QString number = MainModule::TrimBlanks(text);
  if (number.isEmpty()) return 0.0;
  // StrictNumber would also take other white space around the digits.
  if (number.trimmed().size() != number.size() || !Numeric::IsStrictNumber(number)) return std::nullopt;
  return Numeric::StrictNumber(number);
}

double TransferLine::Number(int index) const { return TransferNumber(fields.value(index)).value_or(0.0); }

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
    if (line.trimmed().isEmpty() && !HasForbiddenCharacter(line)) continue;
    lastLineNo = lineNo;
    TransferLine entry{lineNo, line.split(u',')};
    const int faulty = FaultyField(entry.fields);
    if (faulty != kWellFormed) return {ReadResult::Malformed, lineNo, faulty};
    const auto key = static_cast<qint64>(entry.Number(field::kCode));
    if (parsed.invoices.isEmpty() || parsed.invoices.last().sourceKey != key) {
      // A document's lines stand together: its key coming back later is a damaged file.
      if (seen.contains(key)) return {ReadResult::Malformed, lineNo, field::kCode};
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
      if (line.Number(field::kCompanyID) != branchCode) return line.lineNo;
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
