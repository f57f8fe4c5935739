// Fuzzed transfer files of the centre: a file is refused with nothing kept, or read
// with every number within its column; an import the window would run (goods known,
// this branch's file) keeps the whole file or nothing, and its stock equals the
// recomputation; the receipts hold the file's header texts, amounts, barcodes,
// quantities and prices.

#include <cmath>

#include "branchreceive/TransferFile.h"
#include "core/MainModule.h"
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
    for (const TransferInvoice& invoice : file.invoices) {
      for (const TransferLine& line : invoice.lines) {
        ASSERT_GE(line.fields.size(), TransferFileReader::kFieldsRead);
        for (int index : {field::kDocSum, field::kDiscount, field::kSarbar, field::kReceivedPrice, field::kQty,
                          field::kQtyR, field::kFee, field::kPrice}) {
          EXPECT_TRUE(std::isfinite(line.Number(index)) && line.Number(index) >= 0 && line.Number(index) < 1e15);
        }
        EXPECT_GE(line.Number(field::kSalesType), -32768);
        EXPECT_LE(line.Number(field::kSalesType), 32767);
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
    for (const TransferInvoice& invoice : file.invoices) {
      const ImportedReceipt receipt = FindImportedReceipt(*gConnection, invoice.sourceKey);
      ASSERT_NE(receipt.code, 0);
      // The header's texts as the file gives them (compared by the server, which may
      // drop a leading U+FEFF of what it hands back), its amounts when prices are taken.
      const TransferLine& head = invoice.lines.first();
      const auto priced = [&](int index) { return context.withPrices ? head.Number(index) : 0.0; };
      EXPECT_EQ(gConnection
                    ->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE Code = ? AND COALESCE(Note, '') = ? "
                                            "AND COALESCE(DocDate, '') = ? AND COALESCE(DocTime, '') = ?"),
                             {receipt.code, NonNull(head.Field(field::kNote)), NonNull(head.Field(field::kDocDate)),
                              NonNull(head.Field(field::kDocTime))})
                    .toInt(),
                1)
          << "header texts";
      db::RecordsetPtr header = gConnection->Execute(
          QStringLiteral("SELECT DocSum, Discount, Sarbar, ReceivedPrice FROM Whs_QTYDocHInternal WHERE Code = ?"), {receipt.code});
      ASSERT_FALSE(header->Eof());
      EXPECT_TRUE(Same(header->Double(QStringLiteral("DocSum")), priced(field::kDocSum)));
      EXPECT_TRUE(Same(header->Double(QStringLiteral("Discount")), priced(field::kDiscount)));
      EXPECT_TRUE(Same(header->Double(QStringLiteral("Sarbar")), head.Number(field::kSarbar)));
      EXPECT_TRUE(Same(header->Double(QStringLiteral("ReceivedPrice")), priced(field::kReceivedPrice)));
      // Every line, in the file's order, with its barcode, quantities and prices.
      qsizetype n = 0;
      for (db::RecordsetPtr lines = gConnection->Execute(
               QStringLiteral("SELECT EAN_Code, Qty, QtyR, Fee, MFee, Price FROM Whs_QTYDocDInternal WHERE Code = ? ORDER BY ID"),
               {receipt.code});
           !lines->Eof(); lines->MoveNext(), ++n) {
        ASSERT_LT(n, invoice.lines.size());
        const TransferLine& line = invoice.lines.at(n);
        SCOPED_TRACE(line.lineNo);
        const double fee = context.withPrices ? line.Number(field::kFee) : 0.0;
        EXPECT_EQ(lines->Text(QStringLiteral("EAN_Code")), line.Field(field::kEanCode));
        EXPECT_TRUE(Same(lines->Double(QStringLiteral("Qty")), line.Number(field::kQty)));
        EXPECT_TRUE(Same(lines->Double(QStringLiteral("QtyR")), line.Number(field::kQtyR)));
        EXPECT_TRUE(Same(lines->Double(QStringLiteral("Fee")), fee));
        EXPECT_TRUE(Same(lines->Double(QStringLiteral("MFee")), fee));
        EXPECT_TRUE(Same(lines->Double(QStringLiteral("Price")), context.withPrices ? line.Number(field::kPrice) : 0.0));
      }
      EXPECT_EQ(n, invoice.lines.size());
    }
    const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
    EXPECT_EQ(stock.kept, stock.recomputed);
  });
  EXPECT_GT(imports, 0) << "no input reached the import";
  MainModule::CloseConnection();
}

}  // namespace
