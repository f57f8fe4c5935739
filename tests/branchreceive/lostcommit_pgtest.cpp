// A receipt from the centre whose COMMIT loses its answer is stored once: the window
// says what happened and keeps the receipt until it is stored. A saved receipt's line
// commit and header save, and the transfer file's import, are written whole once or
// not at all.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "branchreceive/ExchangeFile.h"
#include "branchreceive/InternalEdit.h"
#include "branchreceive/TransferFile.h"
#include "branchreceive/frmBuyInter.h"
#include "core/MainModule.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "support/LostCommit.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;
using testsupport::LostCommit;
using testsupport::LostCommitWriter;
using testsupport::StoredText;

namespace {

// A LostCommitRig cuts the answer to one COMMIT while a save or an import runs, and the tables are
// then read back to see whether the write landed whole, once, or not at all. Two tests arm the rig
// themselves, around the receipt window and around ReceiveGoods; the other two describe their
// writers as LostCommitWriter records and leave the situations to TryEverySituation. The order
// matters throughout: prepare the data, arm the rig last, write, disarm, and then read. The
// fixture supplies the goods 111 and 222 and a centre row that these writes refer to.
const QString kDone = QStringLiteral("عمليات با موفقيت انجام شد");

class BuyInterLostCommitTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gUserID = 21;
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('111', 'tea', 1), ('222', 'sugar', 1)"));
    gConnection->Execute(QStringLiteral("INSERT INTO tblCenterBranches (Name, TypeNo) VALUES ('centre', 1)"));
    CloseConnection();
  }
  // The window goes before the base fixture takes down what the window may still be using.
  void TearDown() override {
    window.reset();
    DatabaseTest::TearDown();
  }

  // A new receipt of the centre's invoice `base` with two lines, as a branch clerk types it.
  void OpenWithLines(const QString& base) {
    // A second call destroys the window of the pass before, once the new one has been built.
    window = std::make_unique<frmBuyInter>();
    // Set before show(), so the window already has its mode when it is shown.
    window->setProperty("mode", 1);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Return on the barcode comes before quantity and fee, and OK ends the line. The result is two
    // lines of 3 x 100.
    for (const char* barcode : {"111", "222"}) {
      Type(window->txtBarcode, QString::fromLatin1(barcode));
      QTest::keyClick(window->txtBarcode, Qt::Key_Return);
      Type(window->txtQTY, QStringLiteral("3"));
      Type(window->txtFEE, QStringLiteral("100"));
      QTest::mouseClick(window->cmdOk, Qt::LeftButton);
    }
    Type(window->txtBase, base);
  }
  // Sends real key presses, because setText() would not emit textEdited. Select-all and Backspace
  // empty the box first, so the text does not join what was there.
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
  }
  // Counts the rows with something in column 2, starting below the heading row, so a blank entry
  // row is not taken for a line.
  int Lines() const {
    int lines = 0;
    for (int r = 1; r < window->Grid1->Rows(); ++r) lines += window->Grid1->TextMatrix(r, 2).trimmed().isEmpty() ? 0 : 1;
    return lines;
  }
  // Receipts of the centre's invoice and their lines, as "headers/lines".
  static QString Stored(const QString& base) {
    // One statement reads both counts, so they belong to the same moment. A two-line receipt
    // stored once reads "1/2"; stored twice under the same invoice it would read "2/4".
    return Rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE TransType = 1 AND Atf = ?), "
                               "(SELECT COUNT(*) FROM Whs_QTYDocDInternal d JOIN Whs_QTYDocHInternal h ON h.Code = d.Code "
                               "WHERE h.TransType = 1 AND h.Atf = ?)"),
                {base, base}, {}, QStringLiteral("/"))
        .value(0);
  }


  std::unique_ptr<frmBuyInter> window;
};

// The 21 fields of a transfer line of the centre's document `key` to branch 7.
QString TransferLine(qint64 key, const QString& barcode, double qty, double fee) {
  // The amount qty x fee stands in fields 9, 15 and 20: 3 x 100 puts 300 in all three.
  // QString::number keeps six significant digits here, so a larger amount would be rounded and
  // written with an exponent. The closing line break belongs to the line; a last line without it
  // makes the file incomplete.
  return QStringList{QString::number(key), QString::number(key), QStringLiteral("2"), QStringLiteral("7"),
                     QStringLiteral("1403/02/01"), QStringLiteral("55"), QString(), QStringLiteral("ارسال"),
                     QString::number(qty * fee), QStringLiteral("0"), QStringLiteral("09:30:00"), QStringLiteral("66"),
                     QStringLiteral("2"), QStringLiteral("0"), QString::number(qty * fee), barcode, QString::number(qty),
                     QStringLiteral("0"), QString::number(fee), QString::number(qty * fee), QStringLiteral("123")}
             .join(u',') +
         QStringLiteral("\r\n");
}

TEST_F(BuyInterLostCommitTest, ACutCommitIsSettledAndTheReceiptStoredOnce) {
  const QList<testsupport::WindowSituation> cases = testsupport::WindowSituations(kDone);
  testsupport::LostCommitRig rig;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::LostCommitName(c.cut));
    // Receipts of earlier passes stay in the database, so each pass takes its own invoice number,
    // C-1, C-2 and so on, and Stored counts that one alone.
    const QString base = QStringLiteral("C-%1").arg(++n);
    OpenWithLines(base);
    ASSERT_EQ(Lines(), 2);
    // The rig's count runs on through all passes, so the check below is for one more than before,
    // not for a fixed number.
    const int cutBefore = rig.CommitsCut();
    // Armed after the lines are typed, so that no COMMIT made while opening or filling the window
    // is the one cut.
    ASSERT_TRUE(rig.Arm(c.cut)) << rig.HoldError().toStdString();
    boxes->Clear();
    QTest::mouseClick(window->btnTemporarySave, Qt::LeftButton);
    rig.Disarm();
    EXPECT_EQ(rig.CommitsCut(), cutBefore + 1) << "the save's COMMIT was the one cut";
    EXPECT_EQ(boxes->Prompts(), QStringList{c.box});
    if (!c.storedAtOnce) {
      EXPECT_TRUE(window->isVisible()) << "the receipt stays open";
      EXPECT_EQ(Lines(), 2);
      // This is the one situation in which the test states what is stored before the second save.
      // For the others it waits for the final count.
      if (c.cut == LostCommit::EndedWhileHeld) {
        EXPECT_EQ(Stored(base), QStringLiteral("0/0")) << "nothing stored";
      }
      boxes->Clear();
      // The same window saves again with the rig disarmed. Whatever the first try left behind, the
      // count below must still be one header and two lines.
      QTest::mouseClick(window->btnTemporarySave, Qt::LeftButton);
      EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
    }
    EXPECT_FALSE(window->isVisible()) << "a saved receipt closes";
    EXPECT_EQ(Stored(base), QStringLiteral("1/2")) << "stored once";
    // Correct receipt rows do not prove the stock was moved once, so the kept stock is compared
    // with one recomputed.
    const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
    EXPECT_EQ(stock.kept, stock.recomputed);
  }
}

// The exchange file's goods received while the COMMIT loses its answer: received whole
// once, known not received, or (the server away) left to check, never half received.
TEST_F(BuyInterLostCommitTest, ACutCommitOfTheExchangeFileReceivesItWholeOrNotAtAll) {
  testsupport::LostCommitRig rig;
  const LostCommit situations[] = {LostCommit::ServerCommits, LostCommit::EndedWhileHeld, LostCommit::ServerGone};
  int n = 0;
  for (const LostCommit cut : situations) {
    SCOPED_TRACE(testsupport::LostCommitName(cut));
    // Both names change with each pass. In the first, received() goes from "0/0/tea" to "1/1/tea
    // 1"; the second starts at "0/0/tea 1", so a pass cannot succeed on the rows of the one
    // before.
    const QString added = QStringLiteral("N%1").arg(++n);
    const QString renamed = QStringLiteral("tea %1").arg(n);
    const QList<branchreceive::ExchangeRow> rows{{added, QStringLiteral("new"), 50, QString(), 40},
                                                 {QStringLiteral("111"), renamed, 70, QString(), 60}};
    // The new good, its Stock row and the existing good's name: "goods/stock rows/name".
    const auto received = [&] {
      // Opens and closes the connection itself, so the test closes its own before calling. EXPECT
      // is used because ASSERT cannot return from a lambda that yields a value.
      EXPECT_TRUE(OpenConnection());
      const QString text =
          gConnection->Scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Goods WHERE EAN_Code = ?) || '/' || "
                                             "(SELECT COUNT(*) FROM Stock WHERE Barcode = ?) || '/' || "
                                             "(SELECT Name FROM Goods WHERE EAN_Code = '111')"),
                              {added, added})
              .toString();
      CloseConnection();
      return text;
    };
    const QString before = received();
    const int cutBefore = rig.CommitsCut();
    // Opened before arming, to keep the opening of the connection out of the armed stretch.
    ASSERT_TRUE(OpenConnection());
    ASSERT_TRUE(rig.Arm(cut)) << rig.HoldError().toStdString();
    std::optional<platform::ErrObject> err;
    try {
      branchreceive::ReceiveGoods(*gConnection, rows, {});
    } catch (const platform::RuntimeError& e) {
      err = e.Err();
    }
    rig.Disarm();
    EXPECT_EQ(rig.CommitsCut(), cutBefore + 1) << "the import's COMMIT was the one cut";
    // The error must say outright that nothing was stored. That is what allows the same rows to be
    // received again here without doubling them.
    if (cut == LostCommit::EndedWhileHeld) {
      ASSERT_TRUE(err.has_value());
      EXPECT_TRUE(db::CommitNotStored(*err)) << err->Source.toStdString();
      CloseConnection();
      EXPECT_EQ(received(), before) << "nothing received";
      ASSERT_TRUE(OpenConnection());
      branchreceive::ReceiveGoods(*gConnection, rows, {});
    } else if (cut == LostCommit::ServerGone) {
      ASSERT_TRUE(err.has_value());
      EXPECT_TRUE(db::CommitUnknown(*err)) << err->Source.toStdString();
    } else {
      EXPECT_FALSE(err.has_value()) << err->Description.toStdString();
    }
    CloseConnection();
    EXPECT_EQ(received(), QStringLiteral("1/1/") + renamed) << "received whole";
  }
}

TEST_F(BuyInterLostCommitTest, ASavedReceiptsLineCommitAndHeaderSaveAreWrittenWholeOnceOrNotAtAll) {
  // Three receipts saved for later: tea 2 x 100 and sugar 1 x 50.
  const QList<qint64> receipts{901, 902, 903};
  const qint64 centre = StoredText(QStringLiteral("SELECT MIN(ID) FROM tblCenterBranches WHERE TypeNo = 1")).toLongLong();
  ASSERT_TRUE(OpenConnection());
  // Code 901 gets number 71, and 250 is 2 x 100 + 1 x 50. The header writer derives the number by
  // the same subtraction, so its save leaves it unchanged.
  for (const qint64 code : receipts) {
    gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, "
                                        "DocSum, IsUpdatable) VALUES (?, ?, 1, ?, '1403/02/05', 250, 1)"),
                         {code, QString::number(code - 830), centre});
    gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, MFee, Discount, Fee, Price) "
                                        "VALUES (?, '111', 2, 100, 0, 100, 200), (?, '222', 1, 50, 0, 50, 50)"),
                         {code, code});
  }
  // The receipts went in by plain INSERTs, so the stock is recomputed before the writers start
  // from it.
  db::CallProcedure(*gConnection, QStringLiteral("sp_StockRepairAll"));
  CloseConnection();
  const auto lines = [](qint64 code) { return testsupport::LinesAndTotal(code, true); };
  // The note comes first, then the line state. COALESCE turns a missing note into empty text, so
  // the first slash still separates the two.
  const auto header = [&](qint64 code) {
    return StoredText(QStringLiteral("SELECT COALESCE(Note, '') FROM Whs_QTYDocHInternal WHERE Code = ?"), {code}) + u'/' +
           lines(code);
  };
  // Each writer has a name, its receipts, the write, a read-back, and the text expected from the
  // one read before. A receipt with 2 lines should read "3/1" after the line commit; a header save
  // replaces the note and keeps the rest.
  const LostCommitWriter writers[] = {
      {"receipt line", receipts,
       [](qint64 code) {
         EXPECT_EQ(branchreceive::CommitLine(*gConnection, code, 1, 0, {QStringLiteral("111"), 1, 100, 0}),
                   branchreceive::EditResult::Done);
       },
       lines, [](const QString& before) { return QString::number(before.section(u'/', 0, 0).toInt() + 1) + "/1"; }},
      {"receipt header", receipts,
       [&](qint64 code) {
         branchreceive::InternalHeader h;
         h.code = code;
         h.kind = 1;
         h.docNo = QString::number(code - 830);
         h.docDate = QStringLiteral("1403/02/05");
         h.discount = 10;  // the total written is the stored lines' less it
         h.companyId = centre;
         h.note = QStringLiteral("edited");
         EXPECT_EQ(branchreceive::SaveHeader(*gConnection, h), branchreceive::EditResult::Done);
       },
       header, [](const QString& before) { return QStringLiteral("edited/") + before.section(u'/', 1); }},
  };
  testsupport::LostCommitRig rig;
  // Both writers use the same receipts, so the header saves start from the lines the first writer
  // added. This works because expectations are built from the state before, not from fixed counts.
  for (const LostCommitWriter& writer : writers) testsupport::TryEverySituation(rig, writer);
}

// The centre's transfer file imported while its COMMIT loses its answer: every receipt of
// it written once, or none.
TEST_F(BuyInterLostCommitTest, ACutCommitOfTheTransferFileImportsItWholeOrNotAtAll) {
  // The file of situation n: document 10n + 1 of two lines, 10n + 2 of one.
  const auto fileOf = [](qint64 n) {
    branchreceive::TransferFile file;
    // Situation 1 has documents 11 and 12, situation 2 has 21 and 22, so no import meets the
    // documents of another.
    const QString text = TransferLine(10 * n + 1, QStringLiteral("111"), 3, 100) +
                         TransferLine(10 * n + 1, QStringLiteral("222"), 1, 50) +
                         TransferLine(10 * n + 2, QStringLiteral("111"), 2, 100);
    EXPECT_TRUE(branchreceive::TransferFileReader::Parse(text, file).Ok());
    return file;
  };
  // Its receipts and their lines: "receipts/lines".
  const auto imported = [](qint64 n) {
    const QVariantList keys{QString::number(10 * n + 1), QString::number(10 * n + 2)};
    return StoredText(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE TransType = 1 AND IsImported = 1 AND "
                               "Atf IN (?, ?)"),
                keys) +
           u'/' +
           StoredText(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal d JOIN Whs_QTYDocHInternal h ON h.Code = d.Code "
                               "WHERE h.TransType = 1 AND h.IsImported = 1 AND h.Atf IN (?, ?)"),
                keys);
  };
  // The expected text ignores the state before, since each situation brings new documents: two
  // receipts with 2 + 1 lines.
  const LostCommitWriter importer{
      "transfer file import", {1, 2, 3},
      [&](qint64 n) {
        const branchreceive::TransferFile file = fileOf(n);
        branchreceive::ImportContext context;
        context.withPrices = true;
        context.centreId = branchreceive::CentreId(*gConnection);
        context.userId = 21;
        context.stationId = 4;
        // Starts at 0 so that the -1 checked below must have been set by ImportFile.
        int failed = 0;
        branchreceive::ImportFile(*gConnection, file, {}, context, {}, failed);
        EXPECT_EQ(failed, -1);
      },
      imported, [](const QString&) { return QStringLiteral("2/3"); }};
  testsupport::LostCommitRig rig;
  testsupport::TryEverySituation(rig, importer);
}

}  // namespace
