// Reading the centre's transfer file: the file name test, the code page, the
// grouping of lines into documents, and the lines refused as malformed.

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "branchreceive/TransferFile.h"
#include "database/StoredValues.h"

using namespace branchreceive;

namespace {

// A line as the centre writes it: 21 fields.
QString Line(const QString& key, const QString& docNo, const QString& barcode, const QString& qty = QStringLiteral("1")) {
  // Fields are joined with plain commas and no quoting, so a comma inside an argument adds a
  // field: the barcode "11,1" makes 22 of them. The key lands at index 0, the document number at
  // 1, the barcode at 15 and the quantity at 16; the closing 99 at index 20 is the centre's line
  // key, which may be missing.
  return QStringList{key, docNo, "2", "7", "1403/05/01", "3", "", "note", "1000", "10", "10:11:12", "2", "1", "5", "0",
                     barcode, qty, "", "250", "500", "99"}
      .join(u',');
}

TEST(TransferFileReader, TheFileNameMustBeTheTransferFileWhateverTheFolder) {
  struct Case {
    const char* path;
    bool valid;
  };
  // Letter case and folder make no difference, with either kind of slash, and the extension may be
  // left out. A different extension, a longer base name, a second extension after .txt and an
  // empty path are refused.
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
  // The same TransferFile is parsed into again: the three earlier invoices give way to one, and
  // then to none, so Parse replaces what it is given and does not append. The closing line end is
  // needed here, as a whole last line without one is reported as CutShort.
  ASSERT_TRUE(TransferFileReader::Parse(twenty.join(u',') + "\r\n", file).Ok());
  EXPECT_EQ(file.invoices.size(), 1);
  ASSERT_TRUE(TransferFileReader::Parse(QString(), file).Ok());
  EXPECT_TRUE(file.invoices.isEmpty());
}

TEST(TransferFileReader, AMalformedLineIsRefusedWithItsNumber) {
  const QString good = Line("1", "A", "111");
  QStringList shortLine = good.split(u',');
  // Dropping one field would leave the 20 that are still accepted, so two must go to reach 19.
  shortLine.removeLast();
  shortLine.removeLast();
  struct Case {
    const char* what;
    QString bad;
  };
  // The replacement of ",7," changes the branch at index 3 alone, as no other field of this line
  // is a bare 7. In the last case key 1 comes back after the document of key 3 has begun: the
  // lines of one document must stand together.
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
    // The bad line is third, after two valid documents that must not remain in file once it is
    // refused. The fourth line would be at fault too, since it repeats key 1 and has no line end,
    // so the expected 3 also shows that the first fault is the one reported.
    const QString text = good + "\r\n" + Line("3", "C", "111") + "\r\n" + c.bad + "\r\n" + good;
    const ReadResult result = TransferFileReader::Parse(text, file);
    EXPECT_EQ(result.problem, ReadResult::Malformed);
    EXPECT_EQ(result.lineNo, 3);
    EXPECT_TRUE(file.invoices.isEmpty());
  }
}

// Values no database column should take, and characters no field may hold, are
// refused with the line number before anything is written.
TEST(TransferFileReader, DamagedValuesAreRefusedWithTheirLineNumber) {
  const QString good = Line("1", "A", "111");
  // Puts one value at one field index of an otherwise valid line, so that a refusal comes from
  // that value. The key is 2 where good has 1, so the line starts a document of its own.
  const auto with = [&](int index, const QString& value) {
    QStringList fields = Line("2", "B", "111").split(u',');
    fields[index] = value;
    return fields.join(u',');
  };
  struct Case {
    const char* what;
    QString bad;
  };
  // Several bounds pair with values accepted further down: 1000000000000000 is refused as an
  // amount and 999999999999999 taken, 1000000000 is refused as a quantity and 999999999.999 taken.
  // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, and 1e999 overflows a
  // double.
  const Case cases[] = {
      {"negative quantity", with(field::kQty, "-5")},
      {"negative price", with(field::kPrice, "-0.5")},
      {"negative side costs", with(field::kSarbar, "-1")},
      {"fee beyond the column", with(field::kFee, "1e308")},
      {"sum beyond the column", with(field::kDocSum, "1000000000000000")},
      {"quantity not finite", with(field::kQty, "1e999")},
      {"quantity of 10^16", with(field::kQty, "10000000000000000")},
      {"quantity of 9,007,199,254,740,993", with(field::kQty, "9007199254740993")},
      {"quantity of ten integer digits", with(field::kQty, "1000000000")},
      {"second quantity of ten integer digits", with(field::kQtyR, "1000000000")},
      {"second quantity no number", with(field::kQtyR, "nan")},
      {"month 13", with(field::kDocDate, "1403/13/01")},
      {"day 32", with(field::kDocDate, "1403/01/32")},
      {"date with dashes", with(field::kDocDate, "1403-01-05")},
      {"no date", with(field::kDocDate, "")},
      {"date with letters", with(field::kDocDate, "14o3/01/05")},
      {"hour 25", with(field::kDocTime, "25:00:00")},
      {"minute 61", with(field::kDocTime, "10:61")},
      {"time no time", with(field::kDocTime, "ten")},
      {"NUL in the note", with(field::kNote, QStringLiteral("ab") + QChar(0) + QStringLiteral("c"))},
      {"tab in the number", with(field::kDocNo, "B\t1")},
      {"escape in the barcode", with(field::kEanCode, QStringLiteral("11") + QChar(0x1b))},
      {"barcode beyond its indexed column", with(field::kEanCode, QString(db::kIndexedTextLimit + 1, u'7'))},
      {"delete in the note", with(field::kNote, QStringLiteral("x") + QChar(0x7f))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferFile file;
    // good twice is simply two lines of one document, and the text ends with a line end, so the
    // third line is the one thing left to refuse.
    const QString text = good + "\r\n" + good + "\r\n" + c.bad + "\r\n";
    const ReadResult result = TransferFileReader::Parse(text, file);
    EXPECT_EQ(result.problem, ReadResult::Malformed);
    EXPECT_EQ(result.lineNo, 3);
    EXPECT_TRUE(file.invoices.isEmpty());
  }
  // Limits that hold: zero, empty amounts, a leap day, a time without seconds, the
  // largest amount, the largest quantity and the longest barcode.
  TransferFile file;
  // Seven lines of key 2 in a row, so none of them splits a document, and differing dates, times
  // and fees among them are accepted. 1403 is a leap year of the Persian solar calendar, so its
  // twelfth month has a day 30.
  const QString fine = with(field::kQty, "0") + "\r\n" + with(field::kQtyR, "") + "\r\n" +
                       with(field::kDocDate, "1403/12/30") + "\r\n" + with(field::kDocTime, "23:59") + "\r\n" +
                       with(field::kFee, "999999999999999") + "\r\n" + with(field::kQty, "999999999.999") + "\r\n" +
                       with(field::kEanCode, QString(db::kIndexedTextLimit, u'7')) + "\r\n";
  const ReadResult result = TransferFileReader::Parse(fine, file);
  EXPECT_TRUE(result.Ok()) << result.lineNo;
}

// Whole-number fields are read against the range of the column each goes into, so
// both backends refuse the same file at the reading, before any question is asked.
TEST(TransferFileReader, WholeNumbersOutsideTheirColumnsAreRefused) {
  const auto with = [&](int index, const QString& value) {
    QStringList fields = Line("2", "B", "111").split(u',');
    fields[index] = value;
    return fields.join(u',');
  };
  struct Case {
    const char* what;
    int index;
    const char* value;
    bool ok;
  };
  // The sale kind is held to signed 16 bits and the user and station to signed 32 bits, so
  // 2147483647 passes and 2147483648 does not. The value counts, not the notation: 2e3 is the
  // whole number 2000 and passes, while 1.5 is refused. An empty field passes.
  const Case cases[] = {
      {"sale kind beyond 64 bits", field::kSalesType, "1e141", false},
      {"sale kind beyond 16 bits", field::kSalesType, "40000", false},
      {"sale kind below 16 bits", field::kSalesType, "-32769", false},
      {"sale kind a fraction", field::kSalesType, "1.5", false},
      {"sale kind hexadecimal beyond 64 bits", field::kSalesType, "&HFFFFFFFFFFFFFFFFFF", false},
      {"user beyond 32 bits", field::kUserID, "2147483648", false},
      {"station below 32 bits", field::kStationID, "-2147483649", false},
      {"sale kind at the top of 16 bits", field::kSalesType, "32767", true},
      {"sale kind at the bottom of 16 bits", field::kSalesType, "-32768", true},
      {"sale kind empty", field::kSalesType, "", true},
      {"user at the top of 32 bits", field::kUserID, "2147483647", true},
      {"station written with an exponent", field::kStationID, "2e3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferFile file;
    const QString text = Line("1", "A", "111") + "\r\n" + with(c.index, QString::fromLatin1(c.value)) + "\r\n";
    const ReadResult result = TransferFileReader::Parse(text, file);
    if (c.ok) {
      EXPECT_TRUE(result.Ok()) << result.lineNo;
      continue;
    }
    EXPECT_EQ(result.problem, ReadResult::Malformed);
    EXPECT_EQ(result.lineNo, 2);
    EXPECT_TRUE(file.invoices.isEmpty());
  }
}

TEST(TransferFileReader, AFileNotEndingWithALineEndWasCutShort) {
  const QString line = Line("1", "A", "111");
  struct Case {
    const char* what;
    QString text;
    ReadResult::Problem problem;
    int lineNo;
  };
  // The first 30 characters end at "100" of the field 1000, which makes nine fields, too few for a
  // line, so the answer is Malformed and not CutShort. When all fields are there, only the missing
  // CR LF tells that the file broke off, and LF alone does not count as one.
  const Case cases[] = {
      {"last line cut inside its fields", line + "\r\n" + line.left(30), ReadResult::Malformed, 2},
      {"last line whole but without its end", line + "\r\n" + line, ReadResult::CutShort, 2},
      {"last line ends in LF alone", line + "\r\n" + line + "\n", ReadResult::CutShort, 2},
      {"every line ended", line + "\r\n" + line + "\r\n", ReadResult::None, 0},
      {"blank lines after the last", line + "\r\n\r\n\r\n", ReadResult::None, 0},
      {"empty file", QString(), ReadResult::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferFile file;
    const ReadResult result = TransferFileReader::Parse(c.text, file);
    EXPECT_EQ(result.problem, c.problem);
    // The 0 given as line number for the accepted cases is not compared.
    if (c.problem != ReadResult::None) {
      EXPECT_EQ(result.lineNo, c.lineNo);
      EXPECT_TRUE(file.invoices.isEmpty());
    }
  }
}

TEST(TransferFileReader, TheFileIsReadInItsCodePage) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("RptFactors.txt"));
  const QString text = Line("9", "پ-12", "111").replace(QStringLiteral("note"), QStringLiteral("ارسال گچ"));
  QByteArray bytes;
  bytes = platform::ToCodePage(text + "\r\n", QStringLiteral("CP1256"));
  // The 2 stands for CR and LF. The Persian letters in the number and the note each have a single
  // byte in CP1256, so the text can come back unchanged.
  EXPECT_EQ(bytes.size(), text.size() + 2) << "one byte a character";
  {
    // The inner block closes the QFile before Read opens the same path; until then written bytes
    // may still sit in its buffer.
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  TransferFile file;
  ASSERT_TRUE(TransferFileReader::Read(path, QStringLiteral("CP1256"), file).Ok());
  ASSERT_EQ(file.invoices.size(), 1);
  EXPECT_EQ(file.invoices[0].DocNo(), QStringLiteral("پ-12"));
  EXPECT_EQ(file.invoices[0].lines[0].Field(field::kNote), QStringLiteral("ارسال گچ"));

  // An unknown code page gives BadText although the file itself is there, and a missing file gives
  // CannotOpen. The invoice from the successful read is gone afterwards, so failed reads do not
  // leave earlier contents behind.
  EXPECT_EQ(TransferFileReader::Read(path, QStringLiteral("NO-SUCH-PAGE"), file).problem, ReadResult::BadText);
  EXPECT_EQ(TransferFileReader::Read(dir.filePath(QStringLiteral("none.txt")), QStringLiteral("CP1256"), file).problem,
            ReadResult::CannotOpen);
  EXPECT_TRUE(file.invoices.isEmpty());
}

}  // namespace
