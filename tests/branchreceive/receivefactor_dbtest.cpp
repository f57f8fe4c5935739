// The transfer-file import driven as a branch user would: the file is typed into
// the path box, checked and listed, an invoice clicked, and the whole file imported.

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "branchreceive/TransferFile.h"
#include "branchreceive/frmReceiveFactor.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "database/WriteLocks.h"
#include "database/procedures/Procedures.h"
#include "database/procedures/StockRepair.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Most tests write a transfer file from Line records, list it with Check, store it with Import,
// and compare the message boxes, the grids and the tables with what the file held. The fixture
// gives the window its branch number, three goods and a file path. Several tests replace
// sp_StockRepair with a version that counts its calls or fails at a chosen one, which places an
// error at a chosen invoice; TearDown registers the real one again. Two tests call ImportInvoice
// or ImportFile directly, to create a clash between stations or a write conflict. The database
// connection is shared, so helpers and tests open and close it around their own statements.
const QString kUnknownGoods = QStringLiteral(
    "تعدادي از کالاهاي موجود در فاکتور مورد نظر در سيستم موجود نيستند,لطفا ابتدا برنامه انتقال کالا را اجرا نماييد.");
const QString kForeignBranch = QStringLiteral("فايل ورودي متعلق به اين شعبه نمي باشد ، فايل ورودي را بررسي نمائيد!");
const QString kDone = QStringLiteral("عمليات با موفقيت انجام شد");
const QString kNoFile = QStringLiteral("هيچ فايلي براي باز کردن انتخاب نشده است");
const QString kBadFileName = QStringLiteral("فايل مورد نظر نامعتبر مي باشد");

// The refusal of a line for one of its fields, counted from 1 as the clerk reads them.
QString BadField(int line, int field, const QString& caption) {
  return QStringLiteral("فيلد %2 (%3) در سطر %1 فايل ورودي نامعتبر مي باشد ، فايل ورودي را بررسي نمائيد!")
      .arg(line)
      .arg(field)
      .arg(caption);
}

// No blank stands between the number and the word after it. The tests compare whole prompts, so
// this text must match the window's to the letter.
QString Overwrite(const QString& docNo) {
  return QStringLiteral("فاکتور شماره ") + docNo + QStringLiteral("قبلا ثبت شده است,آيا دوباره Overwrite شود؟");
}

// The defaults make a line the fixture's branch accepts, so a test spells out just what it
// changes. Neighbouring lines with the same key form one invoice. The list shows docNo, while the
// receipt keeps the key in Atf.
struct Line {
  int key;
  QString docNo;
  QString barcode;
  double qty = 1;
  double fee = 100;
  int branch = 7;
  QString note = QStringLiteral("ارسال");
};

// The 21 fields in the centre's order.
QString Fields(const Line& l) {
  // Fifteen significant digits keep a long quantity exact; the fee and the line total below use
  // the default of six.
  const QString n = [](double v) { return QString::number(v, 'g', 15); }(l.qty);
  // The day comes from the key and stays a single digit from 1 to 9: key 31 gives 1 + 30 % 9 = 4,
  // so 1403/02/04. The invoice amounts 9000, 40, 15 and 8000 are fixed and do not follow from the
  // lines.
  return QStringList{QString::number(l.key), l.docNo, "2", QString::number(l.branch), "1403/02/0" + QString::number(1 + (l.key - 1) % 9),
                     "55", "", l.note, "9000", "40", "09:30:00", "66", "2", "15", "8000", l.barcode, n, "0.5",
                     QString::number(l.fee), QString::number(l.fee * l.qty), "123"}
      .join(u',');
}

class ReceiveFactorTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gUserID = 21;
    gStationID = 4;
    // The same number as the default branch of Line. A file whose lines carry another branch is
    // refused.
    platform::SaveSetting(platform::kAppName, QStringLiteral("BranchCode"), QStringLiteral("Code"), QStringLiteral("7"));
    for (const char* barcode : {"111", "222", "333"})
      Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES (?, ?, 1)"),
           {QString::fromLatin1(barcode), QStringLiteral("کالا ") + QString::fromLatin1(barcode)});
    // The file name is part of the check: the same content under Other.txt is refused.
    path = folder->FilePath(QStringLiteral("RptFactors.txt"));
    // Built after the settings and the goods are in place. Once it has been shown, the centre's
    // row is in tblCenterBranches.
    window = std::make_unique<frmReceiveFactor>();
    window->show();
  }

  void TearDown() override {
    window.reset();
    // Registered procedures outlast the test, and the replacement refers to this fixture or to a
    // test's local variables, so the real one must be back before those are gone.
    db::RegisterProcedure(QStringLiteral("sp_StockRepair"), db::procedures::sp_StockRepair);
    DatabaseTest::TearDown();
  }

  // Opens and closes the shared connection around one statement. The tests call it while they have
  // no connection open themselves.
  void Exec(const QString& sql, const QVariantList& params = {}) {
    EXPECT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }

  // Replaces the file at the fixture's path unless a target is given. The text is written in
  // CP1256, and each line ends in CR LF, the last one too. The file is closed when the helper
  // returns, so the window reads all of it.
  void WriteFile(const QList<Line>& lines, const QString& target = {}) {
    QString text;
    for (const Line& line : lines) text += Fields(line) + QStringLiteral("\r\n");
    QByteArray bytes;
    bytes = platform::ToCodePage(text, QStringLiteral("CP1256"));
    QFile out(target.isEmpty() ? path : target);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  }

  // Typing an empty name leaves the box empty, which is how the case without a file is made.
  void Check(const QString& file) {
    window->txtBrowse->clear();
    QTest::keyClicks(window->txtBrowse, file);
    QTest::mouseClick(window->cmdOk, Qt::LeftButton);
  }

  void Import() { QTest::mouseClick(window->cmdSave, Qt::LeftButton); }

  // Clicks the middle of the invoice's cell in column 1, in viewport coordinates. Row 1 is the
  // first invoice, below the heading.
  void ClickInvoice(int row) {
    platform::Grid* grid = window->HGrid;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
  }

  // Counts all receipts, typed ones as well as imported ones.
  int Receipts() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal")).toInt(); }
  int Lines() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal")).toInt(); }
  double Stock(const QString& barcode) {
    return Scalar(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = ?"), {barcode}).toDouble();
  }

  // Counts the stock recomputations; the nth one (from 1) fails when failAt is set.
  void CountStockRepairs(int failAt = 0) {
    // Registering again replaces the earlier version. Imports made before this call are not
    // counted, so failAt counts from here; 0 matches no call because the count is raised before it
    // is compared. The error is thrown before the real recomputation runs. Unlike
    // db::kWriteConflict, this error ends the import instead of starting the file again.
    db::RegisterProcedure(QStringLiteral("sp_StockRepair"), [this, failAt](db::Connection& cn, db::Parameters& p) {
      if (++stockRepairs == failAt) throw platform::RuntimeError(-2147217900, QStringLiteral("deadlock"), QStringLiteral("db"));
      return db::procedures::sp_StockRepair(cn, p);
    });
  }

  QString path;
  // Kept in the fixture because the registered procedure goes on raising it after
  // CountStockRepairs has returned.
  int stockRepairs = 0;
  std::unique_ptr<frmReceiveFactor> window;
};

TEST_F(ReceiveFactorTest, TheWindowAddsTheCentreRowOnce) {
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCenterBranches WHERE TypeNo = 1")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM tblCenterBranches WHERE TypeNo = 1")).toString(), QStringLiteral("مرکز"));
  // Showing the window a second time must find the row already there. The count below has no
  // TypeNo condition, so an extra row of another type would show up too.
  window->hide();
  window->show();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCenterBranches")).toInt(), 1);
}

TEST_F(ReceiveFactorTest, AFileIsListedAndImportedWithPrices) {
  // Prices are taken from the file when this setting is "1"; the test after this one covers a
  // missing setting and "2".
  platform::SaveSetting(platform::kBranchAppName, QStringLiteral("FC"), QStringLiteral("ShowPrice"), QStringLiteral("1"));
  WriteFile({{31, "A-1", "111", 2, 1500}, {31, "A-1", "222", 1, 100}, {32, "A-2", "111", 3, 1500},
             {33, "A-3", "333", 1.5, 20000}, {33, "A-3", "111", 1, 10}});
  CountStockRepairs();
  Check(path);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  // One heading row and three invoices, although the file has five lines: neighbouring lines of a
  // key are listed as one.
  ASSERT_EQ(window->HGrid->Rows(), 4);
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(window->HGrid->TextMatrix(row, 0), QString::number(row));
    EXPECT_EQ(window->HGrid->TextMatrix(row, 1), QStringLiteral("A-%1").arg(row));
    EXPECT_EQ(window->HGrid->TextMatrix(row, 3), QStringLiteral("مرکز"));
  }
  ClickInvoice(3);
  ASSERT_EQ(window->DGrid->Rows(), 3);
  EXPECT_EQ(window->DGrid->TextMatrix(1, 1), QStringLiteral("333"));
  EXPECT_EQ(window->DGrid->TextMatrix(1, 2), QStringLiteral("کالا 333"));
  EXPECT_EQ(window->DGrid->TextMatrix(1, 3), QStringLiteral("1.5"));
  EXPECT_EQ(window->DGrid->TextMatrix(1, 4), QStringLiteral("20000"));
  // The cell holds the plain number and the column holds the format, so the text the clerk sees is
  // built here: 1.5 x 20000 becomes "30,000".
  EXPECT_EQ(platform::Grid::FormatText(window->DGrid->TextMatrix(1, 5), window->DGrid->ColFormat(5)),
            QStringLiteral("30,000"));

  Import();
  EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
  // Five lines were stored, but the stock is recomputed per invoice, not per line.
  EXPECT_EQ(stockRepairs, 3) << "once per invoice";
  // The bar counts lines: 2 + 1 + 2.
  EXPECT_EQ(window->ProgressBar1->value(), 5);
  EXPECT_EQ(Receipts(), 3);
  EXPECT_EQ(Lines(), 5);
  // Good 111 appears in all three invoices: 2 + 3 + 1.
  EXPECT_EQ(Stock(QStringLiteral("111")), 6);
  EXPECT_EQ(Stock(QStringLiteral("333")), 1.5);

  const qint64 centre = Scalar(QStringLiteral("SELECT ID FROM tblCenterBranches WHERE TypeNo = 1")).toLongLong();
  ASSERT_TRUE(OpenConnection());
  db::RecordsetPtr rs = gConnection->Execute(QStringLiteral(
      "SELECT Code, DocNo, TransType, CompanyID, DocDate, UserID, StationID, Atf, Note, DocSum, Discount, DocTime, "
      "SalesType, Sarbar, ReceivedPrice, IsImported, IsUpdatable FROM Whs_QTYDocHInternal ORDER BY Code"));
  ASSERT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rs->Long(QStringLiteral("Code")), 1);
  // The receipt gets the branch's own running number. The centre's "A-1" is not used for it, and
  // the link back to the centre's document is the key 31 in Atf.
  EXPECT_EQ(rs->Text(QStringLiteral("DocNo")), QStringLiteral("1"));
  EXPECT_EQ(rs->Long(QStringLiteral("TransType")), 1);
  EXPECT_EQ(rs->Long(QStringLiteral("CompanyID")), centre);
  EXPECT_EQ(rs->Text(QStringLiteral("DocDate")), QStringLiteral("1403/02/04"));
  EXPECT_EQ(rs->Long(QStringLiteral("UserID")), 21) << "the importing user";
  EXPECT_EQ(rs->Long(QStringLiteral("StationID")), 4) << "the importing station";
  EXPECT_EQ(rs->Text(QStringLiteral("Atf")), QStringLiteral("31"));
  EXPECT_EQ(rs->Text(QStringLiteral("Note")), QStringLiteral("ارسال"));
  // Taken from the file as it stands. The two lines add up to 3100, so a total computed from them
  // would fail here.
  EXPECT_EQ(rs->Double(QStringLiteral("DocSum")), 9000);
  EXPECT_EQ(rs->Double(QStringLiteral("Discount")), 40);
  EXPECT_EQ(rs->Text(QStringLiteral("DocTime")), QStringLiteral("09:30:00"));
  EXPECT_EQ(rs->Long(QStringLiteral("SalesType")), 2);
  EXPECT_EQ(rs->Double(QStringLiteral("Sarbar")), 15);
  EXPECT_EQ(rs->Double(QStringLiteral("ReceivedPrice")), 8000);
  EXPECT_EQ(rs->Long(QStringLiteral("IsImported")), 1);
  // An imported receipt leaves this column null.
  EXPECT_TRUE(rs->Fields(QStringLiteral("IsUpdatable")).IsNull());
  rs->MoveLast();
  EXPECT_EQ(rs->Text(QStringLiteral("DocNo")), QStringLiteral("3"));
  rs = gConnection->Execute(QStringLiteral(
      "SELECT EAN_Code, Qty, QtyR, Fee, MFee, Price FROM Whs_QTYDocDInternal WHERE Code = 1 ORDER BY ID"));
  ASSERT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rs->Text(QStringLiteral("EAN_Code")), QStringLiteral("111"));
  EXPECT_EQ(rs->Double(QStringLiteral("Qty")), 2);
  EXPECT_EQ(rs->Double(QStringLiteral("QtyR")), 0.5);
  EXPECT_EQ(rs->Double(QStringLiteral("Fee")), 1500);
  // The file has a single unit price, and it goes into both Fee and MFee.
  EXPECT_EQ(rs->Double(QStringLiteral("MFee")), 1500);
  EXPECT_EQ(rs->Double(QStringLiteral("Price")), 3000);
  CloseConnection();
}

TEST_F(ReceiveFactorTest, WithoutThePriceSettingNoPriceIsTaken) {
  // The missing setting has to come first, because once "2" has been saved a later pass would no
  // longer run without one.
  for (const char* setting : {"", "2"}) {
    SCOPED_TRACE(setting);
    // Both passes import document 5. If the first receipt were still there, the second pass would
    // get the overwrite question instead of a plain import.
    Exec(QStringLiteral("DELETE FROM Whs_QTYDocDInternal"));
    Exec(QStringLiteral("DELETE FROM Whs_QTYDocHInternal"));
    boxes->Clear();
    if (*setting) platform::SaveSetting(platform::kBranchAppName, QStringLiteral("FC"), QStringLiteral("ShowPrice"),
                                        QString::fromLatin1(setting));
    WriteFile({{5, "B", "111", 2, 700}});
    Check(path);
    ClickInvoice(1);
    // The list shows 0 as well, so the clerk sees what the import is going to store.
    EXPECT_EQ(window->DGrid->TextMatrix(1, 4), QStringLiteral("0"));
    EXPECT_EQ(window->DGrid->TextMatrix(1, 5), QStringLiteral("0"));
    Import();
    EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
    // The file carries 9000, 40 and 8000 for these columns, and none of them may reach the
    // receipt.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DocSum + Discount + ReceivedPrice FROM Whs_QTYDocHInternal")).toDouble(), 0);
    // This amount is stored even when prices are not taken.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Sarbar FROM Whs_QTYDocHInternal")).toDouble(), 15);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Fee + MFee + Price FROM Whs_QTYDocDInternal")).toDouble(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Qty FROM Whs_QTYDocDInternal")).toDouble(), 2);
  }
}

TEST_F(ReceiveFactorTest, AFileThatFailsACheckIsNeitherListedNorImported) {
  const QString elsewhere = folder->FilePath(QStringLiteral("Other.txt"));
  struct Case {
    const char* what;
    QList<Line> lines;
    QString file;
    QString message;
    int icon;
  };
  const QList<Case> cases = {
      {"no file", {{1, "A", "111"}}, QString(), kNoFile, MessageBox::vbCritical},
      {"wrong name", {{1, "A", "111"}}, elsewhere, kBadFileName, MessageBox::vbCritical},
      {"unknown barcode", {{1, "A", "111"}, {2, "B", "999"}}, path, kUnknownGoods, MessageBox::vbCritical},
      {"first line of another branch", {{1, "A", "111", 1, 1, 8}, {2, "B", "111"}}, path, kForeignBranch,
       MessageBox::vbExclamation},
      {"later line of another branch", {{1, "A", "111"}, {2, "B", "111", 1, 1, 3}}, path, kForeignBranch,
       MessageBox::vbExclamation},
      {"a document split apart", {{1, "A", "111"}, {2, "B", "111"}, {1, "A", "222"}}, path,
       BadField(3, 1, QStringLiteral("کد سند مرکز")), MessageBox::vbCritical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A good file listed first: a failed check empties the lists.
    WriteFile({{9, "G", "111"}});
    Check(path);
    ASSERT_EQ(window->HGrid->TextMatrix(1, 1), QStringLiteral("G"));
    boxes->Clear();
    // The wrong-name case alone writes to the other path. The case without a file writes a good
    // one, but its name is not typed.
    WriteFile(c.lines, c.file == elsewhere ? elsewhere : QString());
    Check(c.file);
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_EQ(boxes->Prompts().first(), c.message);
    EXPECT_EQ(boxes->Boxes().first().Icon(), c.icon);
    // An emptied list keeps its heading and one blank row, so two rows here mean no invoice.
    EXPECT_EQ(window->HGrid->Rows(), 2);
    EXPECT_TRUE(window->HGrid->TextMatrix(1, 1).isEmpty());
    Import();
    // Importing from an empty list shows no box of its own, so the count stays at the one refusal.
    EXPECT_EQ(boxes->Count(), 1) << "nothing to import";
    EXPECT_EQ(Receipts(), 0);
  }
}

TEST_F(ReceiveFactorTest, AFileChangedAfterListingIsCheckedAgainBeforeAnythingIsWritten) {
  WriteFile({{1, "A", "111"}});
  Check(path);
  // The list on screen still shows the good version. Import reads the file again and meets the
  // unknown barcode in the second invoice, so the first, which is good, is not stored either.
  WriteFile({{1, "A", "111"}, {2, "B", "999"}});
  Import();
  EXPECT_EQ(boxes->Prompts(), QStringList{kUnknownGoods});
  EXPECT_EQ(Receipts(), 0);
}

TEST_F(ReceiveFactorTest, ImportingAgainAsksPerInvoiceAndReplacesOnlyOnYes) {
  WriteFile({{1, "A", "111", 1}, {2, "B", "222", 1}});
  Check(path);
  Import();
  ASSERT_EQ(Receipts(), 2);
  // A receipt typed meanwhile, and one of another series, move the numbers on.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType) VALUES (3, '3', 1)"));
  // The numbers given by the first import are noted, to be compared after one receipt is replaced
  // and the other kept.
  const QVariantList before = {Scalar(QStringLiteral("SELECT DocNo FROM Whs_QTYDocHInternal WHERE Atf = '1'")),
                               Scalar(QStringLiteral("SELECT DocNo FROM Whs_QTYDocHInternal WHERE Atf = '2'"))};

  // A comes back with different lines, B with another quantity, and D is new, so a replacement, a
  // refusal and a first import meet in one file.
  WriteFile({{1, "A", "111", 5}, {1, "A", "333", 2}, {2, "B", "222", 7}, {4, "D", "111", 1}});
  Check(path);
  boxes->Clear();
  // The answers are used in the order of the questions: Yes for A, No for B. D has no earlier
  // receipt and raises no question.
  boxes->Answer(MessageBox::vbYes);
  boxes->Answer(MessageBox::vbNo);
  CountStockRepairs();
  Import();
  EXPECT_EQ(boxes->Prompts(), (QStringList{Overwrite("A"), Overwrite("B"), kDone}));
  EXPECT_EQ(boxes->Boxes().first().Icon(), MessageBox::vbCritical);
  EXPECT_EQ(boxes->Titles().first(), QStringLiteral("توجه!"));
  // A and D were written; the declined B causes no recomputation.
  EXPECT_EQ(stockRepairs, 2);

  // Yes: same Code and DocNo, the file's lines.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal WHERE Atf = '1'")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT DocNo FROM Whs_QTYDocHInternal WHERE Atf = '1'")), before[0]);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = 1")).toInt(), 2);
  // 5 from the replaced A and 1 from D. The single piece of the first import no longer counts.
  EXPECT_EQ(Stock(QStringLiteral("111")), 6);
  // No: untouched.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Qty FROM Whs_QTYDocDInternal WHERE Code = 2")).toDouble(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT DocNo FROM Whs_QTYDocHInternal WHERE Atf = '2'")), before[1]);
  // New: the next key over all documents, the next number over the receipts.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal WHERE Atf = '4'")).toInt(), 4);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT DocNo FROM Whs_QTYDocHInternal WHERE Atf = '4'")).toString(),
            QStringLiteral("4"));
}

TEST_F(ReceiveFactorTest, ATypedReceiptIsNeverTakenForAnImport) {
  // This receipt has the same Atf as the file's document, but IsImported is not set. An earlier
  // import is therefore not recognised by the number alone, and both receipts remain side by side.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, Atf, IsUpdatable) VALUES (1, '1', 1, '8', 1)"));
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty) VALUES (1, '222', 4)"));
  WriteFile({{8, "H", "111"}});
  Check(path);
  Import();
  EXPECT_EQ(boxes->Prompts(), QStringList{kDone}) << "no overwrite question";
  EXPECT_EQ(Receipts(), 2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Qty FROM Whs_QTYDocDInternal WHERE Code = 1")).toDouble(), 4);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE Atf = '8' AND IsImported = 1")).toInt(), 1);
}

TEST_F(ReceiveFactorTest, AFailingInvoiceStopsTheImportAndKeepsWhatWasWrittenWhole) {
  WriteFile({{1, "A", "111"}});
  Check(path);
  Import();
  // A would be replaced by two lines of 9, so any part of the replacement left behind would show
  // in the quantities below.
  WriteFile({{1, "A", "111", 9}, {1, "A", "222", 9}, {2, "B", "222"}, {3, "C", "333"}});
  Check(path);
  boxes->Clear();
  boxes->Answer(MessageBox::vbYes);
  // Registered after the first import, so the count starts with this file and the failure falls on
  // A.
  CountStockRepairs(1);  // the replacement of A fails
  Import();
  const QStringList prompts = boxes->Prompts();
  // The overwrite question, the error report and the closing message, in that order. The closing
  // message names the invoice that failed and takes the place of the success message.
  ASSERT_EQ(prompts.size(), 3) << prompts.join(u'|').toStdString();
  EXPECT_EQ(prompts[0], Overwrite("A"));
  EXPECT_TRUE(prompts[1].contains(QStringLiteral("deadlock"))) << "the error report";
  EXPECT_EQ(prompts[2], QStringLiteral("دريافت فاکتور شماره A انجام نشد ، هيچ فاکتوري از اين فايل دريافت نشد!"));
  EXPECT_FALSE(prompts.contains(kDone));
  // The earlier import of A is whole, nothing of B or C was written.
  EXPECT_EQ(Receipts(), 1);
  EXPECT_EQ(Lines(), 1);
  // The old quantity 1 and not 9: removing the earlier receipt was undone together with writing
  // the new one.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Qty FROM Whs_QTYDocDInternal")).toDouble(), 1);
  EXPECT_EQ(Stock(QStringLiteral("111")), 1);
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("deadlock")));
}

TEST_F(ReceiveFactorTest, OneFileIsImportedInOneTransaction) {
  WriteFile({{1, "A", "111", 2}, {2, "B", "222", 3}, {2, "B", "111", 1}, {3, "C", "333"}});
  Check(path);
  // The count goes by invoice, so the second call belongs to B, after A with its stock has been
  // written.
  CountStockRepairs(2);  // the second invoice fails after the first was written
  Import();
  const QStringList prompts = boxes->Prompts();
  ASSERT_EQ(prompts.size(), 2) << prompts.join(u'|').toStdString();
  EXPECT_EQ(prompts[1], QStringLiteral("دريافت فاکتور شماره B انجام نشد ، هيچ فاکتوري از اين فايل دريافت نشد!"));
  EXPECT_EQ(Receipts(), 0) << "the first invoice went back with the rest";
  EXPECT_EQ(Lines(), 0);
  EXPECT_EQ(Stock(QStringLiteral("111")), 0);
  // The bar goes back as well, so it does not show the line of A as received.
  EXPECT_EQ(window->ProgressBar1->value(), 0);
  // The connection may be gone by now, so it is tested before it is asked. If there is one, the
  // failed import must not leave its transaction open.
  EXPECT_FALSE(gConnection && gConnection->InTransaction());
}

TEST_F(ReceiveFactorTest, ADeclinedInvoiceMovesTheProgressByItsFirstLineOnly) {
  WriteFile({{1, "A", "111"}});
  Check(path);
  Import();
  WriteFile({{1, "A", "111", 5}, {1, "A", "222", 5}, {1, "A", "333", 5}, {2, "B", "222", 2}, {2, "B", "333", 2}});
  Check(path);
  boxes->Clear();
  boxes->Answer(MessageBox::vbNo);
  Import();
  EXPECT_EQ(boxes->Prompts(), (QStringList{Overwrite("A"), kDone}));
  // The maximum is the number of lines in the file, 3 + 2. As the declined A counts as one, the
  // bar ends at 1 + 2 = 3 and does not fill.
  EXPECT_EQ(window->ProgressBar1->maximum(), 5);
  EXPECT_EQ(window->ProgressBar1->value(), 3) << "one for the declined invoice, two for the imported one";
  EXPECT_EQ(Receipts(), 2);
  EXPECT_EQ(Stock(QStringLiteral("111")), 1);
}

TEST_F(ReceiveFactorTest, ADamagedFileIsRefusedWithItsLineBeforeAnythingIsWritten) {
  const QString good = Fields({1, "A", "111"}) + QStringLiteral("\r\n") + Fields({2, "B", "222"}) + QStringLiteral("\r\n");
  struct Case {
    const char* what;
    QString text;
    QString message;
  };
  QStringList fields21 = Fields({3, "C", "333"}).split(u',');
  // Makes 22 fields. No single field is at fault then, so the message names just the line.
  fields21.append(QStringLiteral("x"));
  const QList<Case> cases = {
      {"NUL in a note", good + Fields({3, "C", "333", 1, 100, 7, QStringLiteral("a") + QChar(0) + "b"}) + "\r\n",
       BadField(3, 8, QStringLiteral("توضيحات"))},
      {"negative quantity", good + Fields({3, "C", "333", -5}) + "\r\n", BadField(3, 17, QStringLiteral("تعداد/مقدار"))},
      {"price beyond the column", good + Fields({3, "C", "333", 1, 1e300}) + "\r\n",
       BadField(3, 19, QStringLiteral("قيمت واحد"))},
      {"no date", good + Fields({3, "C", "333"}).replace(QStringLiteral("1403/02/03"), QStringLiteral("1403/02/40")) + "\r\n",
       BadField(3, 5, QStringLiteral("تاريخ فاکتور"))},
      {"a field too many: the line is named alone", good + fields21.join(u',') + "\r\n",
       QStringLiteral("سطر 3 فايل ورودي نامعتبر مي باشد ، فايل ورودي را بررسي نمائيد!")},
      {"cut short", good + Fields({3, "C", "333"}),
       QStringLiteral("فايل ورودي پس از سطر 3 ناقص مي باشد ، فايل ورودي را بررسي نمائيد!")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes->Clear();
    {
      // The block closes the file, so everything is on disk before the window reads it.
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(platform::ToCodePage(c.text, QStringLiteral("CP1256")));
    }
    Check(path);
    EXPECT_EQ(boxes->Prompts(), QStringList{c.message});
    Import();
    EXPECT_EQ(boxes->Count(), 1);
    EXPECT_EQ(Receipts(), 0);
  }
}

// The sale kind goes into a SMALLINT: a kind beyond it is refused at the check on both
// backends alike, not stored wrapped on one and refused at the save on the other.
TEST_F(ReceiveFactorTest, ASaleKindBeyondItsColumnIsRefusedAtTheCheck) {
  // A SMALLINT ends at 32767. 40000 is just past it, and 1e141 is a valid number far beyond any
  // integer type.
  for (const char* kind : {"40000", "1e141"}) {
    SCOPED_TRACE(kind);
    boxes->Clear();
    QStringList second = Fields({2, "B", "222"}).split(u',');
    // Index 12 is the thirteenth field, which is the number the refusal gives.
    second[12] = QString::fromLatin1(kind);
    {
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(platform::ToCodePage(Fields({1, "A", "111"}) + "\r\n" + second.join(u',') + "\r\n",
                                     QStringLiteral("CP1256")));
    }
    Check(path);
    EXPECT_EQ(boxes->Prompts(), QStringList{BadField(2, 13, QStringLiteral("نوع فروش"))});
    Import();
    EXPECT_EQ(boxes->Count(), 1);
    EXPECT_EQ(Receipts(), 0);
  }
}

// A number field is read one way by the check and by the import: blanks (U+0020)
// around it are allowed, any other character (a no-break space, 0xA0 in CP1256,
// before or after the digits, or alone) refuses the file at the check with its line
// and field, so an amount is never listed as one number and stored as another. A
// character the outside-text rule takes out (U+FFFE or U+FFFF from a file in UTF-8)
// refuses its field too: no backend stores it apart from the other.
TEST_F(ReceiveFactorTest, ANumberFieldIsReadOneWayByTheCheckAndTheImport) {
  // Needed for the case with blanks around the sum: without prices the stored DocSum would be 0,
  // not 9000.
  platform::SaveSetting(platform::kBranchAppName, QStringLiteral("FC"), QStringLiteral("ShowPrice"), QStringLiteral("1"));
  const QString nbsp(QChar(0xA0));
  // An empty refusal marks a case that must be imported; stored and holds then give the query and
  // its result. The index counts from 0 and the refusal from 1, so index 8 is reported as field 9.
  // The last two cases show what is accepted: "  9000 " is stored as 9000 and "&H+5" as 5.
  const struct {
    const char* what;
    const char* codePage;
    int index;      // the field of line 2 that is changed (from 0)
    QString value;
    QString refusal;              // empty: imported
    const char* stored = nullptr;  // a column of the imported receipt's row
    double holds = 0;              // what it holds
  } cases[] = {
      {"a no-break space before the sum", "CP1256", 8, nbsp + "9000", BadField(2, 9, QStringLiteral("جمع فاکتور"))},
      {"a no-break space before the quantity", "CP1256", 16, nbsp + "3", BadField(2, 17, QStringLiteral("تعداد/مقدار"))},
      {"a no-break space after the fee", "CP1256", 18, "100" + nbsp, BadField(2, 19, QStringLiteral("قيمت واحد"))},
      {"a no-break space before the line total", "CP1256", 19, nbsp + "100", BadField(2, 20, QStringLiteral("قيمت کل"))},
      {"a no-break space alone", "CP1256", 14, nbsp, BadField(2, 15, QStringLiteral("مبلغ دريافتي"))},
      {"a no-break space in the branch", "CP1256", 3, nbsp + "7", BadField(2, 4, QStringLiteral("کد شعبه"))},
      {"U+FFFE in a note", "UTF-8", 7, QStringLiteral("a") + QChar(0xFFFE) + "b", BadField(2, 8, QStringLiteral("توضيحات"))},
      {"a note beginning with U+FFFF", "UTF-8", 7, QChar(0xFFFF) + QStringLiteral("ab"),
       BadField(2, 8, QStringLiteral("توضيحات"))},
      {"U+FFFE before a barcode", "UTF-8", 15, QChar(0xFFFE) + QStringLiteral("222"),
       BadField(2, 16, QStringLiteral("كد كالا"))},
      {"blanks around the sum", "CP1256", 8, "  9000 ", {}, "SELECT DocSum FROM Whs_QTYDocHInternal WHERE Atf = '2'", 9000},
      {"a hexadecimal quantity with its sign", "CP1256", 16, "&H+5", {},
       "SELECT Qty FROM Whs_QTYDocDInternal d JOIN Whs_QTYDocHInternal h ON h.Code = d.Code WHERE h.Atf = '2'", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every pass uses documents 1 and 2 again, so a receipt left by an imported case would bring
    // up the overwrite question in the next.
    Exec(QStringLiteral("DELETE FROM Whs_QTYDocDInternal"));
    Exec(QStringLiteral("DELETE FROM Whs_QTYDocHInternal"));
    boxes->Clear();
    // The window decodes the file by this setting, so it must agree with the code page the bytes
    // are written in below. The cases with U+FFFE and U+FFFF need UTF-8, since CP1256 has no place
    // for them.
    platform::SaveSetting(platform::kAppName, QStringLiteral("TransferFile"), QStringLiteral("CodePage"),
                          QString::fromLatin1(c.codePage));
    QStringList second = Fields({2, "B", "222"}).split(u',');
    second[c.index] = c.value;
    {
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(platform::ToCodePage(Fields({1, "A", "111"}) + "\r\n" + second.join(u',') + "\r\n",
                                     QString::fromLatin1(c.codePage)));
    }
    Check(path);
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(boxes->Prompts(), QStringList{c.refusal});
      // A refused file is not listed at all, not even its good first line.
      EXPECT_TRUE(window->HGrid->TextMatrix(1, 1).isEmpty());
      Import();
      EXPECT_EQ(boxes->Count(), 1);
      EXPECT_EQ(Receipts(), 0);
      continue;
    }
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    Import();
    EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
    EXPECT_EQ(Scalar(QString::fromLatin1(c.stored)).toDouble(), c.holds);
  }
}

TEST_F(ReceiveFactorTest, TwoStationsImportingTheSameDocumentWriteItOnce) {
  // Both stations found no earlier import before either wrote: the second write is refused whole.
  branchreceive::TransferFile file;
  ASSERT_TRUE(branchreceive::TransferFileReader::Parse(Fields({6, "F", "111", 2}) + QStringLiteral("\r\n"), file).Ok());
  branchreceive::ImportContext context;
  ASSERT_TRUE(OpenConnection());
  // Called directly, because the window would find the first import and ask about it. The call is
  // then repeated with the same arguments, as by a station that looked before the first receipt
  // was written.
  branchreceive::ImportInvoice(*gConnection, file.invoices.first(), context, false);
  EXPECT_THROW(branchreceive::ImportInvoice(*gConnection, file.invoices.first(), context, false), platform::RuntimeError);
  // The refused write must also end its own transaction, so the connection stays usable.
  EXPECT_FALSE(gConnection->InTransaction());
  CloseConnection();
  EXPECT_EQ(Receipts(), 1);
  EXPECT_EQ(Lines(), 1);
  // The quantity of one import; counted twice it would be 4.
  EXPECT_EQ(Stock(QStringLiteral("111")), 2);
}

// A write conflict runs the whole file again: each invoice is written once, and the
// progress is told each line once (a skipped invoice as one line), however far the
// first run came.
TEST_F(ReceiveFactorTest, AFileRunAgainAfterAWriteConflictIsWrittenAndToldOnce) {
  branchreceive::TransferFile file;
  ASSERT_TRUE(branchreceive::TransferFileReader::Parse(Fields({1, "A", "111", 2}) + QStringLiteral("\r\n") +
                                                           Fields({2, "B", "222", 3}) + QStringLiteral("\r\n") +
                                                           Fields({2, "B", "111", 1}) + QStringLiteral("\r\n") +
                                                           Fields({3, "C", "333"}) + QStringLiteral("\r\n") +
                                                           Fields({4, "D", "333"}) + QStringLiteral("\r\n"),
                                                       file)
                  .Ok());
  // One choice per invoice, in the order of the file: A, C and D are imported, and B with its two
  // lines is skipped.
  const QList<branchreceive::InvoiceChoice> choices{
      branchreceive::InvoiceChoice::Import, branchreceive::InvoiceChoice::Skip, branchreceive::InvoiceChoice::Import,
      branchreceive::InvoiceChoice::Import};
  struct Case {
    const char* what;
    int conflictAt;  // the stock recomputation (from 1) that meets the conflict
  };
  // A skipped invoice causes no recomputation, so call 1 belongs to A, 2 to C and 3 to D. The
  // second run goes on counting where the first stopped, so the conflict happens once and the
  // repeated run can finish.
  const Case cases[] = {{"none", 0}, {"at the first invoice", 1}, {"at the second written", 2}, {"at the last", 3}};
  for (const Case& c : cases) {
    Exec(QStringLiteral("DELETE FROM Whs_QTYDocDInternal"));
    Exec(QStringLiteral("DELETE FROM Whs_QTYDocHInternal"));
    int repairs = 0;
    // Registered anew in each pass, because it refers to that pass's own counter and case.
    db::RegisterProcedure(QStringLiteral("sp_StockRepair"), [&repairs, &c](db::Connection& cn, db::Parameters& p) {
      if (++repairs == c.conflictAt)
        throw platform::RuntimeError(db::kWriteConflict, QStringLiteral("deadlock detected"),
                                     QStringLiteral("Connection"));
      return db::procedures::sp_StockRepair(cn, p);
    });
    QList<int> told;
    int failed = 0;
    branchreceive::ImportContext context;
    ASSERT_TRUE(OpenConnection());
    branchreceive::ImportFile(
        *gConnection, file, choices, context, [&told](int lines) { told.append(lines); }, failed);
    CloseConnection();
    // No invoice is reported as failed, although a conflict was thrown on the way.
    EXPECT_EQ(failed, -1) << c.what;
    EXPECT_EQ(Receipts(), 3) << c.what;
    EXPECT_EQ(Lines(), 3) << c.what;
    // From A alone; the piece of 111 in the skipped B must not be counted. Good 333 comes once
    // from C and once from D.
    EXPECT_EQ(Stock(QStringLiteral("111")), 2) << c.what;
    EXPECT_EQ(Stock(QStringLiteral("333")), 2) << c.what;
    int sum = 0;
    for (int lines : told) sum += lines;
    // The file has five lines, but the two of B count as one: 1 + 1 + 1 + 1. If the second run
    // told its lines again, the sum would be larger.
    EXPECT_EQ(sum, 4) << c.what << ": A, the skipped B as one line, C and D";
  }
}

}  // namespace

namespace {

// The centre's golden transfer file, whole or with the lines of one branch only (as
// the centre's send window writes it for that branch).
QByteArray GoldenFile(const QByteArray& branch = {}) {
  QFile file(QStringLiteral(DOVRIN_TEST_DATA_DIR "/RptFactors_golden.txt"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray all = file.readAll();
  // Without a branch the bytes are returned untouched.
  if (branch.isEmpty()) return all;
  QByteArray kept;
  // The branch is the fourth field. Splitting at the line feed leaves any CR at the end of the
  // piece, so adding the line feed back restores the line as it was. The empty piece after the
  // last line has no fourth field and drops out.
  for (const QByteArray& line : all.split('\n'))
    if (line.split(',').value(3) == branch) kept += line + '\n';
  return kept;
}

}  // namespace

TEST_F(ReceiveFactorTest, TheCentresFileImportsAtItsBranch) {
  // Replaces the 7 saved by SetUp. The window is already open at this point, so the check has to
  // use the setting as it is now.
  platform::SaveSetting(platform::kAppName, QStringLiteral("BranchCode"), QStringLiteral("Code"), QStringLiteral("2"));
  for (const char* barcode : {"100", "200", "300"})
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES (?, ?, 1)"),
         {QString::fromLatin1(barcode), QStringLiteral("کالا ") + QString::fromLatin1(barcode)});
  // Writes the bytes as they are, without converting them, so the window decodes the centre's own
  // encoding.
  const auto write = [this](const QByteArray& bytes) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  };

  write(GoldenFile());
  Check(path);
  // Documents of branch 2 are in the file too, but one foreign document is enough to refuse all of
  // it.
  EXPECT_EQ(boxes->Prompts(), QStringList{kForeignBranch}) << "the file holds another branch's document";
  boxes->Clear();
  EXPECT_EQ(Receipts(), 0);

  write(GoldenFile("2"));
  Check(path);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  // The heading and the two documents of branch 2.
  ASSERT_EQ(window->HGrid->Rows(), 3);
  Import();
  EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
  EXPECT_EQ(Receipts(), 2);
  EXPECT_EQ(Lines(), 4);
  EXPECT_EQ(Stock(QStringLiteral("100")), 5);
  EXPECT_EQ(Stock(QStringLiteral("200")), 1.5);
  EXPECT_EQ(Stock(QStringLiteral("300")), 1);
  // The note arrives complete and readable, with its semicolon: the fields are separated by
  // commas, so it does not split the note.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Note FROM Whs_QTYDocHInternal WHERE Atf = '1'")).toString(),
            QStringLiteral("ارسال فوري; شعبه مركزي"));
}
