// Reading the centre's transfer file: the file name test, the code page, the
// grouping of lines into documents, and the lines refused as malformed.

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "branchreceive/TransferFile.h"

using namespace branchreceive;

namespace {

// A line as the centre writes it: 21 fields.
QString Line(const QString& key, const QString& docNo, const QString& barcode, const QString& qty = QStringLiteral("1")) {
  return QStringList{key, docNo, "2", "7", "1403/05/01", "3", "", "note", "1000", "10", "10:11:12", "2", "1", "5", "0",
                     barcode, qty, "", "250", "500", "99"}
      .join(u',');
}

TEST(TransferFileReader, TheFileNameMustBeTheTransferFileWhateverTheFolder) {
  struct Case {
    const char* path;
    bool valid;
  };
  const Case cases[] = {
      {"C:\\Pelunor\\RptFactors.txt", true}, {"/home/a/RPTFACTORS.TXT", true}, {"rptfactors", true},
      {"D:\\x\\RptFactors.csv", false},      {"/tmp/RptFactors2.txt", false},  {"RptFactors.txt.bak", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TransferFileReader::IsValidFileName(QString::fromUtf8(c.path)), c.valid) << c.path;
}

TEST(TransferFileReader, LinesOfOneDocumentMakeOneInvoice) {
  const QString text = Line("12", "A1", "111") + "\r\n" + Line("12", "A1", "222", "2.5") + "\r\n" +
                       Line("13", "A2", "111") + "\r\n\r\n" + Line("40000", "A3", "333") + "\r\n";
  TransferFile file;
  ASSERT_TRUE(TransferFileReader::Parse(text, file).Ok());
  ASSERT_EQ(file.invoices.size(), 3);
  EXPECT_EQ(file.invoices[0].sourceKey, 12);
  EXPECT_EQ(file.invoices[0].DocNo(), QStringLiteral("A1"));
  EXPECT_EQ(file.invoices[0].DocDate(), QStringLiteral("1403/05/01"));
  ASSERT_EQ(file.invoices[0].lines.size(), 2);
  EXPECT_EQ(file.invoices[0].lines[1].Field(field::kEanCode), QStringLiteral("222"));
  EXPECT_EQ(file.invoices[0].lines[1].Number(field::kQty), 2.5);
  EXPECT_EQ(file.invoices[1].lines.size(), 1);
  EXPECT_EQ(file.invoices[2].sourceKey, 40000) << "keys beyond 16 bits";
  EXPECT_EQ(file.invoices[2].lines[0].lineNo, 5) << "line numbers count the blank line";
  EXPECT_EQ(file.LineCount(), 4);

  // Twenty fields (the centre's line key missing) are enough; an empty file holds nothing.
  QStringList twenty = Line("5", "B", "111").split(u',');
  twenty.removeLast();
  ASSERT_TRUE(TransferFileReader::Parse(twenty.join(u','), file).Ok());
  EXPECT_EQ(file.invoices.size(), 1);
  ASSERT_TRUE(TransferFileReader::Parse(QString(), file).Ok());
  EXPECT_TRUE(file.invoices.isEmpty());
}

TEST(TransferFileReader, AMalformedLineIsRefusedWithItsNumber) {
  const QString good = Line("1", "A", "111");
  QStringList shortLine = good.split(u',');
  shortLine.removeLast();
  shortLine.removeLast();
  struct Case {
    const char* what;
    QString bad;
  };
  const Case cases[] = {
      {"19 fields", shortLine.join(u',')},
      {"a comma inside the barcode shifts the fields", Line("2", "B", "11,1")},
      {"key no number", Line("x2", "B", "111")},
      {"key a fraction", Line("2.5", "B", "111")},
      {"key zero", Line("0", "B", "111")},
      {"branch no number", Line("2", "B", "111").replace(",7,", ",b7,")},
      {"empty barcode", Line("2", "B", "")},
      {"quantity no number", Line("2", "B", "111", "3x")},
      {"document split apart", Line("1", "A", "222")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferFile file;
    const QString text = good + "\r\n" + Line("3", "C", "111") + "\r\n" + c.bad + "\r\n" + good;
    const ReadResult result = TransferFileReader::Parse(text, file);
    EXPECT_EQ(result.problem, ReadResult::Malformed);
    EXPECT_EQ(result.lineNo, 3);
    EXPECT_TRUE(file.invoices.isEmpty());
  }
}

TEST(TransferFileReader, TheFileIsReadInItsCodePage) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("RptFactors.txt"));
  const QString text = Line("9", "پ-12", "111").replace(QStringLiteral("note"), QStringLiteral("ارسال گچ"));
  QByteArray bytes;
  bytes = platform::ToCodePage(text + "\r\n", QStringLiteral("CP1256"));
  EXPECT_EQ(bytes.size(), text.size() + 2) << "one byte a character";
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  TransferFile file;
  ASSERT_TRUE(TransferFileReader::Read(path, QStringLiteral("CP1256"), file).Ok());
  ASSERT_EQ(file.invoices.size(), 1);
  EXPECT_EQ(file.invoices[0].DocNo(), QStringLiteral("پ-12"));
  EXPECT_EQ(file.invoices[0].lines[0].Field(field::kNote), QStringLiteral("ارسال گچ"));

  EXPECT_EQ(TransferFileReader::Read(path, QStringLiteral("NO-SUCH-PAGE"), file).problem, ReadResult::BadText);
  EXPECT_EQ(TransferFileReader::Read(dir.filePath(QStringLiteral("none.txt")), QStringLiteral("CP1256"), file).problem,
            ReadResult::CannotOpen);
  EXPECT_TRUE(file.invoices.isEmpty());
}

}  // namespace
