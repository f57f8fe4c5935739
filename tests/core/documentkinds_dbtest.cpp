// The document kinds and the reader of their lines: which rows each kind finds by
// its number (and date), their order and column names, from this catalogue and from
// a second one of the installation, and the names and kinds it refuses.

#include <QDir>
#include <gtest/gtest.h>

#include "core/DocumentKinds.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "database/Connection.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The reader's field names are compared with this list exactly, so both order and letter case
// count: Ean_Code here, EAN_Code for pre-invoices. Discount is the document's own discount and
// DiscountRow the line's, so the A1 row of receipt 101 ends in 9|1 for a tax of 9 and a row
// discount of 1.
const QStringList kInvoiceColumns = {
    QStringLiteral("Ean_Code"), QStringLiteral("Name"),     QStringLiteral("Qty"),  QStringLiteral("Fee"),
    QStringLiteral("Price"),    QStringLiteral("DocSum"),   QStringLiteral("Discount"), QStringLiteral("Base"),
    QStringLiteral("Note"),     QStringLiteral("TaxValue"), QStringLiteral("DiscountRow")};
// Pre-invoices have a column order of their own, which their expected rows follow. The stored line
// has no fee: its Price comes out under that name, undivided, so the line of 3 pieces of B2 with
// Price 300 reads as Fee 300. Code is the pre-invoice's number, 55 in that row.
const QStringList kPreInvoiceColumns = {
    QStringLiteral("EAN_Code"), QStringLiteral("Name"), QStringLiteral("Qty"),  QStringLiteral("Code"),
    QStringLiteral("DocSum"),   QStringLiteral("Discount"), QStringLiteral("Note"), QStringLiteral("Base"),
    QStringLiteral("Fee"),      QStringLiteral("CompanyID"), QStringLiteral("TaxValue")};
const QStringList kRequestColumns = kInvoiceColumns + QStringList{QStringLiteral("Gtype")};

// Writes the same documents into a catalogue; the goods' names end with the marker,
// so a line shows which catalogue it was read from.
void WriteDocuments(db::Connection& cn, const QString& marker) {
  const auto exec = [&](const char* sql, const QVariantList& params = {}) {
    cn.Execute(QString::fromUtf8(sql), params);
  };
  // The goods cover the cases of a request by branch 5. A1 costs 100, so 4 pieces read as Fee 100
  // and Price 400; B2 has a NULL cost, which reads as 0; C3 belongs to branch 6, so its name and
  // type are NULL in the request, though a receipt or sale still shows its name.
  exec("INSERT INTO Goods (EAN_Code, Name, Cost, GType, BranchCode) VALUES ('A1', ?, 100, 3, 5)",
       {QStringLiteral("چاي") + marker});
  exec("INSERT INTO Goods (EAN_Code, Name, Cost, GType, BranchCode) VALUES ('B2', ?, NULL, 1, 5)",
       {QStringLiteral("قند") + marker});
  exec("INSERT INTO Goods (EAN_Code, Name, Cost, GType, BranchCode) VALUES ('C3', ?, 40, 2, 6)",
       {QStringLiteral("برنج") + marker});

  // Kinds 1 to 8: one document numbered 7 per kind (the sale as "0007"), and a second
  // sale numbered 7 on another day.
  struct Header {
    int code;
    const char* docNo;
    int transType;
    // NULL for sales, purchases and their returns, which share their TransType values with the
    // warehouse kinds: a receipt and a purchase both have TransType 1 and differ in DocType alone,
    // 1 against NULL.
    QVariant docType;
    const char* date;
  };
  // All of these but 110 are a 7 when read as a number, so a filter that missed one of the types
  // would bring in another kind's lines. 110 has the types of a sale but the number "7a", which
  // must not pass for 7.
  const Header headers[] = {
      {101, "7", 1, 1, "1402/01/01"}, {102, "7", 4, 4, "1402/01/01"},      {103, "7", 2, 2, "1402/01/01"},
      {104, "7", 3, 3, "1402/01/01"}, {105, "0007", 2, QVariant(), "1402/01/05"}, {106, "7", 3, QVariant(), "1402/01/01"},
      {107, "7", 1, QVariant(), "1402/01/01"}, {108, "7", 4, QVariant(), "1402/01/01"},
      {109, "7", 2, QVariant(), "1402/02/01"}, {110, "7a", 2, QVariant(), "1402/02/01"},
  };
  // Header 101 gets NULL for sum, discount, base and note, which its rows then show as 0, 0 and
  // two empty texts. The others derive most of these from the code, so a value tells its document:
  // 105 gives the sum 1050, base b105 and note n105.
  for (const Header& h : headers)
    exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocType, DocDate, DocSum, Discount, Base, Note) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {h.code, QString::fromLatin1(h.docNo), h.transType, h.docType, QString::fromLatin1(h.date),
          h.code == 101 ? QVariant() : QVariant(h.code * 10), h.code == 101 ? QVariant() : QVariant(5),
          h.code == 101 ? QVariant() : QVariant(QStringLiteral("b%1").arg(h.code)),
          h.code == 101 ? QVariant() : QVariant(QStringLiteral("n%1").arg(h.code))});
  // Lines in an order that is not the barcodes' order; ZZ is no good of the catalogue.
  struct Line {
    int code;
    const char* barcode;
    double qty;
    QVariant fee, price, discount, tax;
  };
  // Other lines, 109's among them, stand between the two of 105. Sale number 7 without a date must
  // therefore read A1, B2, C3: the order of the lines across both documents, not one document
  // after the other.
  const Line lines[] = {
      {101, "C3", 1, QVariant(), QVariant(), QVariant(), QVariant()},
      {101, "A1", 2, 10, 20, 1, 9},
      {101, "ZZ", 1, 1, 1, 0, 0},
      {102, "B2", 2, 11, 22, 0, 0},
      {103, "A1", 3, 12, 36, 0, 0},
      {104, "B2", 4, 13, 52, 0, 0},
      {105, "A1", 5, 14, 70, 2, 1},
      {109, "B2", 6, 15, 90, 0, 0},
      {106, "C3", 7, 16, 112, 0, 0},
      {107, "A1", 8, 17, 136, 0, 0},
      {108, "B2", 9, 18, 162, 0, 0},
      {105, "C3", 1, 19, 19, 0, 0},
      {110, "A1", 1, 1, 1, 0, 0},
  };
  for (const Line& l : lines)
    exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price, Discount, TaxValue) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {l.code, QString::fromLatin1(l.barcode), l.qty, l.fee, l.price, l.discount, l.tax});

  // Kind 9: the pre-invoice with Code 55 (its ID is not its Code).
  exec("INSERT INTO tblPreFactorH (Code, DocSum, Discount, Note, CompanyID) VALUES (55, 900, 10, NULL, NULL)");
  // Its Code equals the ID that the insert before it gets, so a search by ID instead of Code would
  // answer number 1 with the lines of pre-invoice 55.
  exec("INSERT INTO tblPreFactorH (Code, DocSum, Discount, Note, CompanyID) VALUES (1, 1, 0, 'x', 3)");
  const QVariant pre = cn.Scalar(QStringLiteral("SELECT ID FROM tblPreFactorH WHERE Code = 55"));
  const QVariant other = cn.Scalar(QStringLiteral("SELECT ID FROM tblPreFactorH WHERE Code = 1"));
  exec("INSERT INTO tblPreFactorD (PreFactorHID, Ean_Code, Qty, Price) VALUES (?, 'B2', 3, 300)", {pre});
  exec("INSERT INTO tblPreFactorD (PreFactorHID, Ean_Code, Qty, Price) VALUES (?, 'C3', 9, 9)", {other});
  exec("INSERT INTO tblPreFactorD (PreFactorHID, Ean_Code, Qty, Price) VALUES (?, 'A1', 1, 250)", {pre});

  // Kinds 10 and 11: a send and a return numbered "7", a send numbered "07".
  exec("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, DocSum, Discount, Base, Note) "
       "VALUES (201, '7', 2, 500, 20, 'c1', 'ارسال')");
  // Has the number of send 201 and differs in TransType, 2 for a send and 3 for a return. The
  // header columns left out are NULL and read as 0 or empty text.
  exec("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType) VALUES (202, '7', 3)");
  // As numbers "07" and "7" would be equal. Here the comparison is by text, so the A1 line with
  // fee 1 must stay out of the rows of kind 10.
  exec("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType) VALUES (203, '07', 2)");
  exec("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, Fee, Price, Discount) VALUES (201, 'B2', 2, 50, 100, 3)");
  exec("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, Fee, Price, Discount) VALUES (202, 'C3', 1, 40, 40, 0)");
  exec("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, Fee, Price, Discount) VALUES (203, 'A1', 1, 1, 1, 0)");
  exec("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, Fee, Price, Discount) VALUES (201, 'A1', 1, 60, 60, 0)");

  // Kind 12: branch 5's request numbered "7", a request of another type and one numbered "07".
  exec("INSERT INTO RequestH (BranchCode, Code, DocNo, DocType, Note) VALUES (5, 1, '7', 2, 'درخواست')");
  exec("INSERT INTO RequestH (BranchCode, Code, DocNo, DocType, Note) VALUES (5, 2, '7', 1, 'x')");
  exec("INSERT INTO RequestH (BranchCode, Code, DocNo, DocType, Note) VALUES (5, 3, '07', 2, 'x')");
  exec("INSERT INTO RequestD (BranchCode, RequestCode, Ean_Code, Qty) VALUES (5, 1, 'B2', 2)");
  exec("INSERT INTO RequestD (BranchCode, RequestCode, Ean_Code, Qty) VALUES (5, 2, 'A1', 1)");
  exec("INSERT INTO RequestD (BranchCode, RequestCode, Ean_Code, Qty) VALUES (5, 1, 'A1', 4)");
  exec("INSERT INTO RequestD (BranchCode, RequestCode, Ean_Code, Qty) VALUES (5, 1, 'C3', 1)");  // C3 is branch 6's
  exec("INSERT INTO RequestD (BranchCode, RequestCode, Ean_Code, Qty) VALUES (5, 3, 'B2', 1)");
}

// The tests start with the same documents in two catalogues: the fixture's own and a second one
// whose goods have marked names. SetUp leaves the global connection closed, so a test that reads
// must open it first, and it then reaches the second catalogue by name alone.
class DocumentKindsTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    year = testsupport::UniqueCatalogueName(QStringLiteral("year"));
    yearString = gConnectionString;
    // Only the catalogue's name changes, so the second catalogue stays within the same
    // installation, which the reader requires.
    yearString.replace(folder->Catalogue(), year);
    {
      db::Connection cn;
      cn.Open(yearString);  // the first open creates the catalogue
      WriteDocuments(cn, QStringLiteral(" قبل"));
    }
    ASSERT_TRUE(OpenConnection());
    WriteDocuments(*gConnection, QString());
    CloseConnection();
  }

  void TearDown() override {
    // On PostgreSQL a catalogue is a schema on the server and would outlast the test; CASCADE also
    // drops the tables in it. This comes before the base class's TearDown, while gConnectionString
    // still leads to the server.
    if (testsupport::UsePostgres()) {
      db::Connection cn;
      cn.Open(gConnectionString);
      cn.Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(year));
    }
    DatabaseTest::TearDown();
  }

  // One row as its fields joined by "|", in the statement's column order: texts as they
  // are, numbers plainly, NULL as "NULL".
  static QStringList Rows(db::Recordset& rs) {
    static const QStringList texts = {QStringLiteral("Ean_Code"), QStringLiteral("Name"), QStringLiteral("Base"),
                                      QStringLiteral("Note")};
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
      QStringList fields;
      for (int i = 0; i < rs.FieldCount(); ++i) {
        const db::Field field = rs.Fields(i);
        // NULL is tested first, so that a missing value shows as NULL and not as an empty text or
        // 0. Fifteen digits keep whole numbers plain: with the default six, 1234567 would become
        // 1.23457e+06.
        fields << (field.IsNull()                                     ? QStringLiteral("NULL")
                   : texts.contains(field.Name(), Qt::CaseInsensitive) ? field.Text()
                                                                       : QString::number(field.Double(), 'g', 15));
      }
      out << fields.join(u'|');
    }
    return out;
  }

  QString year;
  QString yearString;
};

TEST_F(DocumentKindsTest, KindsAreListedInOrder) {
  const QStringList texts = {
      QStringLiteral("رسيد"),        QStringLiteral("برگشت از رسيد"), QStringLiteral("حواله"),
      QStringLiteral("برگشت از حواله"), QStringLiteral("فروش"),          QStringLiteral("برگشت از فروش"),
      QStringLiteral("خريد"),        QStringLiteral("برگشت از خريد"), QStringLiteral("پيش فاکتور"),
      QStringLiteral("فاکتور ارسال"), QStringLiteral("فاکتور برگشت از ارسال"), QStringLiteral("درخواست از انبار")};
  // ASSERT rather than EXPECT, since the loop indexes the list and would otherwise run past the
  // end of a shorter one.
  ASSERT_EQ(DocumentKinds::All().size(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(DocumentKinds::All().at(i).kind, i + 1);
    EXPECT_EQ(DocumentKinds::All().at(i).text, texts.at(i));
    EXPECT_EQ(DocumentKinds::Text(i + 1), texts.at(i));
  }
  // A number outside 1 to 12 gives an empty text here, whereas reading lines for such a kind
  // throws.
  EXPECT_TRUE(DocumentKinds::Text(0).isEmpty());
  EXPECT_TRUE(DocumentKinds::Text(13).isEmpty());
}

TEST_F(DocumentKindsTest, EachKindReadsItsOwnLinesInLineOrder) {
  struct Case {
    const char* what;
    int kind;
    double number;
    QString date;
    QStringList rows;  // names without the catalogue's marker
  };
  const auto N = [](const char* name) { return QString::fromUtf8(name); };
  const QString tea = N("چاي"), sugar = N("قند"), rice = N("برنج");
  const Case cases[] = {
      {"receipt: nulls read as 0 and empty, a line without a good left out", 1, 7, {},
       {"C3|" + rice + "|1|0|0|0|0|||0|0", "A1|" + tea + "|2|10|20|0|0|||9|1"}},
      {"receipt return", 2, 7, {}, {"B2|" + sugar + "|2|11|22|1020|5|b102|n102|0|0"}},
      {"dispatch", 3, 7, {}, {"A1|" + tea + "|3|12|36|1030|5|b103|n103|0|0"}},
      {"dispatch return", 4, 7, {}, {"B2|" + sugar + "|4|13|52|1040|5|b104|n104|0|0"}},
      {"sales numbered 0007 and 7 on two days, compared as numbers", 5, 7, {},
       {"A1|" + tea + "|5|14|70|1050|5|b105|n105|1|2", "B2|" + sugar + "|6|15|90|1090|5|b109|n109|0|0",
        "C3|" + rice + "|1|19|19|1050|5|b105|n105|0|0"}},
      {"the sale of one day", 5, 7, QStringLiteral("1402/02/01"), {"B2|" + sugar + "|6|15|90|1090|5|b109|n109|0|0"}},
      {"a date no sale has", 5, 7, QStringLiteral("1402/03/01"), {}},
      {"sale return", 6, 7, {}, {"C3|" + rice + "|7|16|112|1060|5|b106|n106|0|0"}},
      {"purchase", 7, 7, {}, {"A1|" + tea + "|8|17|136|1070|5|b107|n107|0|0"}},
      {"purchase return", 8, 7, {}, {"B2|" + sugar + "|9|18|162|1080|5|b108|n108|0|0"}},
      {"a number no document has", 1, 8, {}, {}},
      {"pre-invoice by its Code", 9, 55, {},
       {"B2|" + sugar + "|3|55|900|10|||300|0|0", "A1|" + tea + "|1|55|900|10|||250|0|0"}},
      {"pre-invoice: the date is not used", 9, 55, QStringLiteral("1300/01/01"),
       {"B2|" + sugar + "|3|55|900|10|||300|0|0", "A1|" + tea + "|1|55|900|10|||250|0|0"}},
      {"pre-invoice Code 1, whose ID is 2", 9, 1, {}, {"C3|" + rice + "|9|1|1|0|x||9|3|0"}},
      {"send numbered as text: 07 is not 7", 10, 7, {},
       {"B2|" + sugar + "|2|50|100|500|20|c1|" + N("ارسال") + "|0|3", "A1|" + tea + "|1|60|60|500|20|c1|" +
                                                                         N("ارسال") + "|0|0"}},
      {"send return", 11, 7, {}, {"C3|" + rice + "|1|40|40|0|0|||0|0"}},
      {"warehouse request: the good's cost, a good of another branch without name", 12, 7, {},
       {"B2|" + sugar + "|2|0|0|0|0||" + N("درخواست") + "|0|0|1",
        "A1|" + tea + "|4|100|400|0|0||" + N("درخواست") + "|0|0|3", "C3|NULL|1|0|0|0|0||" + N("درخواست") + "|0|0|NULL"}},
  };
  const QString marker = QStringLiteral(" قبل");
  ASSERT_TRUE(OpenConnection());
  // The empty name and the fixture's own name must read alike; the upper-case form of the second
  // one shows that catalogue names are matched without regard to case.
  for (const QString& catalogue : {QString(), folder->Catalogue(), year, year.toUpper()}) {
    const bool other = catalogue.compare(year, Qt::CaseInsensitive) == 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " from " + (catalogue.isEmpty() ? "this catalogue" : catalogue.toStdString()));
      db::RecordsetPtr rs = DocumentKinds::ReadDocumentLines(*gConnection, c.kind, c.number, catalogue, c.date);
      // Checked for the cases without rows too: an empty result still has its columns.
      EXPECT_EQ(rs->FieldNames(), c.kind == 9 ? kPreInvoiceColumns : c.kind == 12 ? kRequestColumns : kInvoiceColumns);
      QStringList expected;
      for (QString row : c.rows) {
        if (other) {
          // The bars on both sides limit the change to a whole field, so only a good's name gets
          // the marker. The NULL name in the request's C3 row matches none of the three and stays
          // as it is.
          for (const QString& name : {tea, sugar, rice}) row.replace(u'|' + name + u'|', u'|' + name + marker + u'|');
        }
        expected << row;
      }
      EXPECT_EQ(Rows(*rs), expected);
    }
  }
  CloseConnection();
}

// The documents behind a number, each read alone: two sales share number 7, a
// pre-invoice is found by its ID, a request by its branch and Code.
TEST_F(DocumentKindsTest, DocumentsSharingANumberAreListedAndReadOneAtATime) {
  const struct {
    const char* what;
    int kind;
    double number;
    QString date;
    QStringList documents;                // "branch|key|date|sum"
    // The list at index i belongs to the document at index i. The number shared by two sales thus
    // has two lists, A1 with C3 and B2 alone, where a read without a document would mix them.
    QList<QStringList> lines;             // barcodes read for each document
  } cases[] = {
      {"two sales numbered 7", 5, 7, {}, {"0|105|1402/01/05|1050", "0|109|1402/02/01|1090"}, {{"A1", "C3"}, {"B2"}}},
      {"the sale of one day", 5, 7, QStringLiteral("1402/02/01"), {"0|109|1402/02/01|1090"}, {{"B2"}}},
      {"a receipt", 1, 7, {}, {"0|101|1402/01/01|0"}, {{"C3", "A1"}}},
      {"none", 1, 8, {}, {}, {}},
      {"a pre-invoice", 9, 55, {}, {"0|PRE||900"}, {{"B2", "A1"}}},
      {"a send", 10, 7, {}, {"0|201||500"}, {{"B2", "A1"}}},
      {"a request", 12, 7, {}, {"5|1||0"}, {{"B2", "A1", "C3"}}},
  };
  ASSERT_TRUE(OpenConnection());
  // Taken from this catalogue and used for both: the same inserts in the same order give the
  // pre-invoice the same ID in each.
  const QString pre = gConnection->Scalar(QStringLiteral("SELECT ID FROM tblPreFactorH WHERE Code = 55")).toString();
  for (const QString& catalogue : {QString(), year}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " from " + (catalogue.isEmpty() ? "this catalogue" : catalogue.toStdString()));
      const QList<DocumentKinds::Document> found =
          DocumentKinds::Documents(*gConnection, c.kind, c.number, catalogue, c.date);
      QStringList listed;
      for (const DocumentKinds::Document& d : found)
        listed << QStringLiteral("%1|%2|%3|%4").arg(d.branch).arg(d.key).arg(d.date).arg(d.sum);
      QStringList expected = c.documents;
      expected.replaceInStrings(QStringLiteral("PRE"), pre);
      EXPECT_EQ(listed, expected);
      // Stops at the shorter of the two lists, so a wrong count is reported by the comparison
      // above instead of ending in an index out of range.
      for (int i = 0; i < found.size() && i < c.lines.size(); ++i) {
        db::RecordsetPtr rs =
            DocumentKinds::ReadDocumentLines(*gConnection, c.kind, c.number, catalogue, c.date, &found.at(i));
        QStringList barcodes;
        for (; !rs->Eof(); rs->MoveNext()) barcodes << rs->Text(QStringLiteral("Ean_Code"));
        EXPECT_EQ(barcodes, c.lines.at(i)) << i;
      }
    }
  }
  // A document that is not one of the number's reads nothing.
  const DocumentKinds::Document other{0, 101, {}, 0};
  // Key 101 does exist, but as a receipt; naming a document narrows the kind and number asked for
  // and does not replace them.
  EXPECT_TRUE(DocumentKinds::ReadDocumentLines(*gConnection, 5, 7, {}, {}, &other)->Eof());
  EXPECT_THROW(DocumentKinds::Documents(*gConnection, 5, 7, QStringLiteral("nothere")), platform::RuntimeError);
  EXPECT_THROW(DocumentKinds::Documents(*gConnection, 13, 7), platform::RuntimeError);
  CloseConnection();
}

TEST_F(DocumentKindsTest, ForeignCataloguesAndUnknownKindsAreRefused) {
  // A catalogue file that is not in this installation's data folder.
  if (!testsupport::UsePostgres()) {
    // A real catalogue with the same tables and documents, so sale 7 could be read from it; its
    // place outside the data folder has to be the reason for the refusal.
    QString outsideString = gConnectionString;
    outsideString.replace(folder->DataFolder(), folder->Path());
    outsideString.replace(folder->Catalogue(), QStringLiteral("outside"));
    db::Connection cn;
    cn.Open(outsideString);
    WriteDocuments(cn, QString());
  }
  ASSERT_TRUE(OpenConnection());
  QStringList foreign = {QStringLiteral("nothere"), QStringLiteral("x; DROP TABLE Goods"), QStringLiteral("outside"),
                         QStringLiteral("../") + folder->Catalogue(), QStringLiteral("main.Goods --")};
  // These names exist on a PostgreSQL server, as schemas or as databases, so a mere check that the
  // name exists would not refuse them.
  if (testsupport::UsePostgres())
    foreign << QStringLiteral("public") << QStringLiteral("information_schema") << QStringLiteral("pg_catalog")
            << QStringLiteral("postgres") << QStringLiteral("template1");
  for (const QString& name : foreign) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_FALSE(gConnection->ListCatalogues().contains(name, Qt::CaseInsensitive));
    try {
      DocumentKinds::ReadDocumentLines(*gConnection, DocumentKinds::Sale, 7, name);
      ADD_FAILURE() << "a catalogue of no concern must be refused";
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.Err().Number, platform::errnum::kInvalidArgument);
      EXPECT_TRUE(e.Err().Description.contains(name)) << e.Err().Description.toStdString();
    }
  }
  for (const int kind : {0, 13, -1}) {
    SCOPED_TRACE(kind);
    EXPECT_THROW(DocumentKinds::ReadDocumentLines(*gConnection, kind, 7), platform::RuntimeError);
  }
  // A1, B2 and C3 are still there; had the name with DROP TABLE reached the database as a
  // statement, this count would fail.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), 3) << "nothing was run";
  CloseConnection();
}

}  // namespace
