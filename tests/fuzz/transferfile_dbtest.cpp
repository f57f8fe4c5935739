// Fuzzed transfer files of the centre: a file is refused with nothing kept, or read as
// its text says (each line's fields, read again plainly by the test) with every number
// within its column; an import the window would run (goods known, this branch's file)
// keeps the whole file or nothing, and its stock equals the recomputation; the receipts
// hold every header and line column the file carries (texts, amounts, the sale kind,
// the centre's key, barcodes, quantities and prices) as the file's text says.

#include <cmath>

#include "branchreceive/TransferFile.h"
#include "core/MainModule.h"
#include "core/Numeric.h"
#include "database/StoredValues.h"
#include "fuzz/Fuzz.h"
#include "platform/CodePage.h"
#include "platform/ErrObject.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace branchreceive;
using MainModule::gConnection;

namespace {

// An empty text that binds as '' where a null one binds as NULL.
QString NonNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// A stored amount against the file's: money columns keep four decimals.
bool Same(double stored, double given) { return std::fabs(stored - given) <= 0.00005 + 1e-12 * std::fabs(given); }

// The file read plainly, apart from the reader: a line ends at LF (a CR before it is
// no part of it), blank lines hold nothing, fields are parted by ",".
struct PlainLine {
  int lineNo;
  QStringList fields;
};
QList<PlainLine> PlainLines(const QString& text) {
  QList<PlainLine> lines;
  int lineNo = 0;
  for (QString line : text.split(u'\n')) {
    ++lineNo;
    if (line.endsWith(u'\r')) line.chop(1);
    if (!line.trimmed().isEmpty()) lines.append({lineNo, line.split(u',')});
  }
  return lines;
}

// A number field of a line the reader took: empty is 0.
double NumberOf(const PlainLine& line, int index) {
  const QString text = line.fields.value(index);
  return text.trimmed().isEmpty() ? 0 : Numeric::StrictNumber(text);
}

class TransferFuzz : public testsupport::DatabaseTest {
 protected:
  static QString State() {
    QStringList rows{QString::number(Count(*gConnection, QStringLiteral("Whs_QTYDocHInternal"))),
                     QString::number(Count(*gConnection, QStringLiteral("Whs_QTYDocDInternal")))};
    rows << Rows(*gConnection, QStringLiteral("SELECT Barcode, Stock FROM Stock ORDER BY Barcode"), {}, {},
                 QStringLiteral("="));
    return rows.join(u'/');
  }
};

TEST_F(TransferFuzz, TransferFileImport) {
  ASSERT_TRUE(MainModule::OpenConnection());
  for (const char* barcode : {"111", "222"}) {
    gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES (?, 'x', 1)"),
                         {QString::fromLatin1(barcode)});
    gConnection->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES (?, 0, 0, 0)"),
                         {QString::fromLatin1(barcode)});
  }
  EnsureCentreRow(*gConnection);
  ImportContext context{false, CentreId(*gConnection), 21, 4};
  int imports = 0;
  fuzz::Run("transferfile", 2500, [&](const QByteArray& input) {
    QString text;
    if (!platform::TryFromCodePage(input, QStringLiteral("CP1256"), text)) return;
    TransferFile file;
    const ReadResult read = TransferFileReader::Parse(text, file);
    if (!read.Ok()) {
      EXPECT_TRUE(file.invoices.isEmpty());
      return;
    }
    // What the reader took is the file's text, line by line, and its documents are
    // the runs of lines of one key.
    const QList<PlainLine> plain = PlainLines(text);
    QList<QList<PlainLine>> documents;
    for (const PlainLine& line : plain) {
      if (documents.isEmpty() || NumberOf(documents.last().first(), field::kCode) != NumberOf(line, field::kCode))
        documents.append(QList<PlainLine>());
      documents.last().append(line);
    }
    ASSERT_EQ(file.invoices.size(), documents.size());
    for (qsizetype d = 0; d < documents.size(); ++d) {
      const TransferInvoice& invoice = file.invoices.at(d);
      ASSERT_EQ(invoice.lines.size(), documents.at(d).size());
      EXPECT_EQ(static_cast<double>(invoice.sourceKey), NumberOf(documents.at(d).first(), field::kCode));
      for (qsizetype i = 0; i < invoice.lines.size(); ++i) {
        const PlainLine& line = documents.at(d).at(i);
        SCOPED_TRACE(line.lineNo);
        EXPECT_EQ(invoice.lines.at(i).lineNo, line.lineNo);
        EXPECT_EQ(invoice.lines.at(i).fields, line.fields);
        for (int index : {field::kDocSum, field::kDiscount, field::kSarbar, field::kReceivedPrice, field::kQty,
                          field::kQtyR, field::kFee, field::kPrice})
          EXPECT_TRUE(db::IsStorableAmount(NumberOf(line, index)) && NumberOf(line, index) >= 0);
        EXPECT_GE(NumberOf(line, field::kSalesType), -32768);
        EXPECT_LE(NumberOf(line, field::kSalesType), 32767);
        EXPECT_TRUE(db::IsStorableIndexedText(line.fields.at(field::kEanCode)));
      }
    }
    if (file.invoices.isEmpty() || imports >= 40) return;
    if (!UnknownBarcodes(*gConnection, file).isEmpty() || ForeignBranchLine(file, 7) != 0) return;
    ++imports;
    context.withPrices = imports % 2 == 0;
    const QString before = State();
    int failed = -1;
    try {
      ImportFile(*gConnection, file, QList<InvoiceChoice>(file.invoices.size(), InvoiceChoice::Replace), context, {},
                 failed);
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(State(), before) << "a failed import kept something: " << e.Err().Description.toStdString();
      return;
    }
    // Each receipt holds its document as the file's text says.
    for (const QList<PlainLine>& document : documents) {
      const PlainLine& head = document.first();
      const ImportedReceipt receipt =
          FindImportedReceipt(*gConnection, static_cast<qint64>(NumberOf(head, field::kCode)));
      ASSERT_NE(receipt.code, 0);
      // The header's texts (compared by the server, which may drop a leading U+FEFF of
      // what it hands back), its amounts when prices are taken.
      const auto priced = [&](int index) { return context.withPrices ? NumberOf(head, index) : 0.0; };
      EXPECT_EQ(gConnection
                    ->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE Code = ? AND COALESCE(Note, '') = ? "
                                            "AND COALESCE(DocDate, '') = ? AND COALESCE(DocTime, '') = ?"),
                             {receipt.code, NonNull(head.fields.at(field::kNote)), NonNull(head.fields.at(field::kDocDate)),
                              NonNull(head.fields.at(field::kDocTime))})
                    .toInt(),
                1)
          << "header texts";
      db::RecordsetPtr header = gConnection->Execute(
          QStringLiteral("SELECT DocSum, Discount, Sarbar, ReceivedPrice, SalesType, TransType, CompanyID, UserID, StationID, "
                         "Atf, IsImported FROM Whs_QTYDocHInternal WHERE Code = ?"),
          {receipt.code});
      ASSERT_FALSE(header->Eof());
      EXPECT_TRUE(Same(header->Double(QStringLiteral("DocSum")), priced(field::kDocSum)));
      EXPECT_TRUE(Same(header->Double(QStringLiteral("Discount")), priced(field::kDiscount)));
      EXPECT_TRUE(Same(header->Double(QStringLiteral("Sarbar")), NumberOf(head, field::kSarbar)));
      EXPECT_TRUE(Same(header->Double(QStringLiteral("ReceivedPrice")), priced(field::kReceivedPrice)));
      // The sale kind as the file says it; the centre's key as the receipt's Atf; the
      // rest of the header is the branch's own (its centre row, the importing user and
      // station), never a column of the file.
      EXPECT_EQ(header->Double(QStringLiteral("SalesType")), NumberOf(head, field::kSalesType)) << "sale kind";
      EXPECT_EQ(header->Long(QStringLiteral("TransType")), 1);
      EXPECT_EQ(header->Long(QStringLiteral("CompanyID")), context.centreId);
      EXPECT_EQ(header->Long(QStringLiteral("UserID")), context.userId);
      EXPECT_EQ(header->Long(QStringLiteral("StationID")), context.stationId);
      EXPECT_EQ(header->Text(QStringLiteral("Atf")), QString::number(static_cast<qint64>(NumberOf(head, field::kCode))));
      EXPECT_EQ(header->Long(QStringLiteral("IsImported")), 1);
      // Every line, in the file's order, with its barcode, quantities and prices.
      qsizetype n = 0;
      for (db::RecordsetPtr lines = gConnection->Execute(
               QStringLiteral("SELECT EAN_Code, Qty, QtyR, Fee, MFee, Price, Discount FROM Whs_QTYDocDInternal WHERE Code = ? "
                              "ORDER BY ID"),
               {receipt.code});
           !lines->Eof(); lines->MoveNext(), ++n) {
        ASSERT_LT(n, document.size());
        const PlainLine& line = document.at(n);
        SCOPED_TRACE(line.lineNo);
        const double fee = context.withPrices ? NumberOf(line, field::kFee) : 0.0;
        EXPECT_EQ(lines->Text(QStringLiteral("EAN_Code")), line.fields.at(field::kEanCode));
        EXPECT_TRUE(Same(lines->Double(QStringLiteral("Qty")), NumberOf(line, field::kQty)));
        EXPECT_TRUE(Same(lines->Double(QStringLiteral("QtyR")), NumberOf(line, field::kQtyR)));
        EXPECT_TRUE(Same(lines->Double(QStringLiteral("Fee")), fee)) << lines->Double(QStringLiteral("Fee")) << " " << fee;
        EXPECT_TRUE(Same(lines->Double(QStringLiteral("MFee")), fee));
        EXPECT_TRUE(Same(lines->Double(QStringLiteral("Price")), context.withPrices ? NumberOf(line, field::kPrice) : 0.0));
        EXPECT_TRUE(lines->Fields(QStringLiteral("Discount")).IsNull()) << "the file carries no line discount";
      }
      EXPECT_EQ(n, document.size());
    }
    const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
    EXPECT_EQ(stock.kept, stock.recomputed);
  });
  EXPECT_GT(imports, 0) << "no input reached the import";
  MainModule::CloseConnection();
}

}  // namespace
