// A deletion or an edit window's line change or header save whose COMMIT loses its
// answer is settled by its own key: done once, known not done, or (the server away) left
// for the user to check, never half done; the edit window reads the document again
// before its next change.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "branchreceive/frmBuyInterUpdate.h"
#include "branchsend/InternalEdit.h"
#include "branchsend/frmSaleInterUpdate.h"
#include "core/MainModule.h"
#include "database/Procedure.h"
#include "platform/Grid.h"
#include "purchase/frmBuyUpdate.h"
#include "salemaint/frmSaleUpdate.h"
#include "salemaint/InvoiceDeletion.h"
#include "salemaint/SaleEdit.h"
#include "support/LostCommit.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;
using testsupport::LostCommit;
using testsupport::LostCommitWriter;
using testsupport::StoredText;
using testsupport::TryEverySituation;

namespace {

// Runs the deletion, line and header routines, and then four edit windows, against a database
// connection whose commit answer can be made to vanish. The fixture seeds the shop and adds
// internal document 900. The three routine tests describe each write as a row of codes, a write, a
// reading of the stored state as one short text and the text expected afterwards, and hand the
// rows to TryEverySituation with a shared rig. The last test arms the rig itself around one click
// of OK, then clicks again with the server back. Expected texts are derived from the state before,
// so they hold whatever the seed stored.
class RoutineLostCommitTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime::currentDateTime());
    testsupport::SeedDemoShopWithADay();
    // A third internal document, a send of two lines.
    ASSERT_TRUE(OpenConnection());
    // The tests below assert exactly three internal documents, and this header makes up the third.
    // TransType 2 also makes it the document the internal send window opens.
    gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, DocDate) "
                                        "VALUES (900, '9', 2, ?)"), {gToday});
    // The two goods with the lowest barcodes, one piece each, priced at cost. The header above
    // carries no total of its own.
    gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, Fee, Price) "
                                        "SELECT 900, EAN_Code, 1, Cost, Cost FROM Goods ORDER BY EAN_Code LIMIT 2"));
    // The rows went in by plain SQL, past the routines under test, so the procedure is called once
    // header and lines are both there.
    db::CallProcedure(*gConnection, QStringLiteral("sp_StockRepairAll"));
    CloseConnection();
  }
  // A one-column query's rows as numbers.
  static QList<qint64> Codes(const QString& sql) {
    // Rows hands back text, so each number goes through a string and back without loss. A query
    // without rows gives an empty list, which callers either catch by its size or turn into 0 with
    // value(0).
    QList<qint64> codes;
    for (const QString& code : Rows(sql, {}, [](const db::Field& f) { return QString::number(f.Long()); }))
      codes << code.toLongLong();
    return codes;
  }
};

TEST_F(RoutineLostCommitTest, ADeletionIsDoneWholeOnceOrNotAtAll) {
  const QList<qint64> sales = Codes(QStringLiteral("SELECT Code FROM Whs_QTYDocH WHERE TransType = 2 ORDER BY Code"));
  const QList<qint64> internal = Codes(QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal ORDER BY Code"));
  ASSERT_EQ(sales.size(), 3);
  ASSERT_EQ(internal.size(), 3);
  // The voucher numbers are read before anything is deleted: DocumentHID stands in the invoice
  // header, which the deletion removes, and the state check still needs it afterwards.
  QMap<qint64, qint64> vouchers;
  for (const qint64 code : sales)
    vouchers[code] = StoredText(QStringLiteral("SELECT DocumentHID FROM Whs_QTYDocH WHERE Code = ?"), {code}).toLongLong();
  // The expected state after a deletion: every run of digits becomes 0, so "1/2/4/1" turns into
  // "0/0/0/0".
  const auto gone = [](const QString& before) {
    return QString(before).replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("0"));
  };
  // Each row holds a name, the document codes, the write, the reading of the stored state and the
  // expected state worked out from the one before.
  const LostCommitWriter writers[] = {
      {"sale invoice deletion", sales,
       [&](qint64 code) { EXPECT_TRUE(salemaint::DelRoutine(*gConnection, code, 2, vouchers[code], 0, 0)); },
       [&](qint64 code) {
         // Four counts in one text: invoice header, invoice lines, voucher lines, voucher header.
         // A deletion that stopped midway would show as a mixture such as "0/2/4/1", which equals
         // neither the state before nor all zeros.
         return StoredText(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocH WHERE Code = ?) || '/' || "
                                    "(SELECT COUNT(*) FROM Whs_QTYDocD WHERE Code = ?) || '/' || "
                                    "(SELECT COUNT(*) FROM tblDocumentD WHERE DocumentHID = ?) || '/' || "
                                    "(SELECT COUNT(*) FROM tblDocumentH WHERE ID = ?)"),
                     {code, code, vouchers[code], vouchers[code]});
       },
       gone},
      {"internal document deletion", internal,
       [](qint64 code) { EXPECT_TRUE(branchsend::DeleteDocument(*gConnection, code)); },
       [](qint64 code) {
         // Header and lines only, since no voucher is looked up for these. Document 900 reads
         // "1/2" before and "0/0" after.
         return StoredText(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE Code = ?) || '/' || "
                                    "(SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = ?)"),
                     {code, code});
       },
       gone},
  };
  testsupport::LostCommitRig rig;
  for (const LostCommitWriter& writer : writers) TryEverySituation(rig, writer);
}

TEST_F(RoutineLostCommitTest, AnEditWindowsLineChangeIsWrittenWholeOnceOrNotAtAll) {
  const QList<qint64> sales = Codes(QStringLiteral("SELECT Code FROM Whs_QTYDocH WHERE TransType = 2 ORDER BY Code"));
  ASSERT_EQ(sales.size(), 3);
  // One sale is enough for adding lines, because each addition is measured against the count just
  // before it. The deletions further down spread over all three sales.
  const qint64 sale = sales.first();
  const qint64 send = Codes(QStringLiteral("SELECT MIN(Code) FROM Whs_QTYDocHInternal WHERE TransType = 2")).value(0);
  const QString barcode = StoredText(QStringLiteral("SELECT MIN(EAN_Code) FROM Goods WHERE EAN_Code <> ?"), {QString()});
  // The lines of the document: "lines"; for a sale also whether the header's total is
  // theirs: "lines/1".
  const auto saleLines = [](qint64 code) {
    // The total counts as right within 0.01, so rounding in the sums does not matter, and COALESCE
    // makes the sum 0 when no line is left. Two lines of 100 under a DocSum of 200 read "2/1",
    // under a DocSum of 300 "2/0".
    return StoredText(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocD WHERE Code = ?) || '/' || "
                               "(SELECT CASE WHEN ABS(h.DocSum - (SELECT COALESCE(SUM(Price), 0) FROM Whs_QTYDocD "
                               "WHERE Code = h.Code)) < 0.01 THEN 1 ELSE 0 END FROM Whs_QTYDocH h WHERE h.Code = ?)"),
                {code, code});
  };
  const auto internalLines = [](qint64 code) {
    // Only the number of lines is compared here; the total of an internal header is checked in the
    // header test.
    return StoredText(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = ?"), {code});
  };
  // Raises the number before the slash, or the whole text when there is none, and then demands a
  // right total even if the seeded one was off: "2/0" becomes "3/1" and "2" becomes "3".
  const auto oneMore = [](const QString& before) {
    return QString(before).replace(0, before.indexOf(u'/') < 0 ? before.size() : before.indexOf(u'/'),
                                   QString::number(before.section(u'/', 0, 0).toInt() + 1))
        .replace(QStringLiteral("/0"), QStringLiteral("/1"));
  };
  const LostCommitWriter writers[] = {
      {"sale invoice line", {sale, sale, sale},
       [&](qint64 code) {
         // The 0 in front of the braces goes with a new line, as the expected count is one higher.
         EXPECT_EQ(salemaint::CommitLine(*gConnection, code, 2, 0, {barcode, 1, 100, 0, 100, 0}),
                   salemaint::EditResult::Done);
       },
       saleLines, oneMore},
      {"internal document line", {send, send, send},
       [&](qint64 code) { EXPECT_GT(branchsend::CommitLine(*gConnection, code, 0, {barcode, 1, 100, 0}), 0); },
       internalLines, oneMore},
      {"sale invoice line deletion", sales,
       [&](qint64 code) {
         // The line is looked up at the moment of the write, because its ID is known only to the
         // database. The expected text has one line fewer and a matching total, so "3/0" becomes
         // "2/1".
         const qint64 line = StoredText(QStringLiteral("SELECT MIN(ID) FROM Whs_QTYDocD WHERE Code = ?"), {code}).toLongLong();
         EXPECT_EQ(salemaint::DeleteLine(*gConnection, code, line), salemaint::EditResult::Done);
       },
       saleLines, [](const QString& before) { return QString::number(before.section(u'/', 0, 0).toInt() - 1) + "/1"; }},
  };
  testsupport::LostCommitRig rig;
  for (const LostCommitWriter& writer : writers) TryEverySituation(rig, writer);
}

TEST_F(RoutineLostCommitTest, AnEditWindowsHeaderSaveIsWrittenWholeOnceOrNotAtAll) {
  // Three different documents are needed here: the expected text is the same for all of them, so
  // saving one document twice would leave no difference between done and not done.
  const QList<qint64> internal = Codes(QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal ORDER BY Code"));
  ASSERT_EQ(internal.size(), 3);
  const QList<qint64> sales = Codes(QStringLiteral("SELECT Code FROM Whs_QTYDocH WHERE TransType = 2 ORDER BY Code"));
  ASSERT_EQ(sales.size(), 3);
  ASSERT_TRUE(OpenConnection());
  // Both accounts go into every sale header below. They are fetched once, before any writer runs,
  // and a 0 stops the test at the asserts.
  const qint32 cash = salemaint::ReservedAccountId(*gConnection, salemaint::ReservedAccount::CashBox);
  const qint32 revenue = salemaint::ReservedAccountId(*gConnection, salemaint::ReservedAccount::SalesRevenue);
  CloseConnection();
  ASSERT_NE(cash, 0);
  ASSERT_NE(revenue, 0);
  // The lowest branch of TypeNo 2 becomes the other party of all three internal documents. With no
  // such branch value(0) gives 0 and the assert ends the test.
  const qint32 branch =
      static_cast<qint32>(Codes(QStringLiteral("SELECT ID FROM tblCenterBranches WHERE TypeNo = 2 ORDER BY ID")).value(0));
  ASSERT_NE(branch, 0);
  // The header's note and whether its total is its lines'.
  const auto header = [](qint64 code) {
    // COALESCE keeps a missing note from turning the whole joined text into NULL. A document
    // without a note and with a wrong total reads "/0", after the save "edited/1".
    return StoredText(QStringLiteral("SELECT COALESCE(h.Note, '') || '/' || CASE WHEN ABS(h.DocSum - (SELECT COALESCE(SUM(Price), 0) "
                               "FROM Whs_QTYDocDInternal WHERE Code = h.Code)) < 0.01 THEN 1 ELSE 0 END "
                               "FROM Whs_QTYDocHInternal h WHERE h.Code = ?"),
                {code});
  };
  const auto saleHeader = [](qint64 code) { return testsupport::NoteVoucherAndTotal(code); };
  const LostCommitWriter writers[] = {
      {"sale invoice header", sales,
       [&](qint64 code) {
         // The header is read back first so that number, date, party, warehouse and voucher are
         // saved as they stand. The field indexes below follow the order of this SELECT.
         const db::RecordsetPtr h = gConnection->Execute(
             QStringLiteral("SELECT DocumentHID, DocNo, DocDate, CompanyID, WarehouseCode FROM Whs_QTYDocH WHERE Code = ?"),
             {code});
         salemaint::HeaderSave save;
         save.code = code;
         save.mode = 2;
         save.documentHID = h->Fields(0).Long();
         save.docNo = h->Fields(1).Text().trimmed();
         save.docDate = h->Fields(2).Text().trimmed();
         save.total = save.received = 1;  // a stale total paid in full: the stored lines' is written
         save.companyId = static_cast<qint32>(h->Fields(3).Long());
         save.warehouseCode = static_cast<int>(h->Fields(4).Long());
         save.note = QStringLiteral("edited");
         save.receivedAccount = cash;
         save.otherAccount = revenue;
         save.comment = QStringLiteral("edited");
         save.userId = 1;
         save.voucherTime = QStringLiteral("12:00");
         EXPECT_EQ(salemaint::SaveHeader(*gConnection, save), salemaint::SaveResult::Saved);
       },
       saleHeader, [](const QString&) { return QStringLiteral("edited/2/1"); }},
      {"internal document header", internal,
       [&](qint64 code) {
         branchsend::HeaderSave save;
         save.code = code;
         // The list of internal documents is not limited to one TransType, so the kind is read for
         // each document and not assumed.
         save.kind = static_cast<qint16>(
             StoredText(QStringLiteral("SELECT TransType FROM Whs_QTYDocHInternal WHERE Code = ?"), {code}).toInt());
         save.docNo = StoredText(QStringLiteral("SELECT DocNo FROM Whs_QTYDocHInternal WHERE Code = ?"), {code});
         save.docDate = gToday;
         save.docSum = 1;  // a stale total: the stored lines' is written
         save.companyId = branch;
         save.note = QStringLiteral("edited");
         EXPECT_EQ(branchsend::SaveHeader(*gConnection, save), branchsend::HeaderOutcome::Saved);
       },
       header, [](const QString&) { return QStringLiteral("edited/1"); }},
  };
  testsupport::LostCommitRig rig;
  for (const LostCommitWriter& writer : writers) TryEverySituation(rig, writer);
}

// The line typed again after the unknown outcome's box: OK reads the document first,
// so a line the server had stored is never added a second time.
TEST_F(RoutineLostCommitTest, AfterAnUnknownOutcomeTheEditWindowReadsTheDocumentAgainBeforeTheNextChange) {
  // The message says that the invoice was read again and asks the user to check whether the
  // previous change was recorded.
  const QString readAgain = QStringLiteral("فاکتور دوباره خوانده شد ، ثبت شدن تغيير قبلي را بررسي کنيد.");
  const qint64 sale = Codes(QStringLiteral("SELECT MIN(Code) FROM Whs_QTYDocH WHERE TransType = 2")).value(0);
  // The good added: on none of the documents below (the sale has the first two goods).
  const QString added = StoredText(QStringLiteral("SELECT EAN_Code FROM Goods ORDER BY EAN_Code LIMIT 1 OFFSET 3"));
  ASSERT_FALSE(added.isEmpty());
  ASSERT_TRUE(OpenConnection());
  const QVariant warehouse = gConnection->Scalar(QStringLiteral("SELECT MIN(Code) FROM tblWarehouse WHERE ISActive = 1"));
  // This branch is the CompanyID of receipt 951 below. The purchase also has the number 950, but
  // in another table, so the two do not clash.
  gConnection->Execute(QStringLiteral("INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (950, 'centre', 1)"));
  // A purchase and a branch receipt of the first two goods, both still updatable.
  gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, DocSum, Discount, Sarbar, "
                                      "WarehouseCode, IsUpdatable) VALUES (950, '950', 1, ?, 200, 0, 0, ?, 1)"),
                       {gToday, warehouse});
  gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, IsUpdatable) "
                                      "VALUES (951, '951', 1, 950, ?, 1)"),
                       {gToday});
  gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, MFee, Price) "
                                      "SELECT 950, EAN_Code, 1, 100, 100, 100 FROM Goods ORDER BY EAN_Code LIMIT 2"));
  gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, Fee, MFee, Price) "
                                      "SELECT 951, EAN_Code, 1, 100, 100, 100 FROM Goods ORDER BY EAN_Code LIMIT 2"));
  db::CallProcedure(*gConnection, QStringLiteral("sp_StockRepairAll"));
  CloseConnection();

  // A table name cannot be bound as a parameter, so it is put into the text; the code is bound.
  const auto storedLines = [](const char* table, qint64 code) {
    return StoredText(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Code = ?").arg(QLatin1String(table)), {code}).toInt();
  };
  struct Window {
    const char* name;
    // Returns a new window that the caller owns; the loop below puts it into a unique_ptr.
    std::function<QWidget*()> open;  // the document shown
    int barcodeCol;
    std::function<int()> stored;  // the document's stored lines
  };
  const Window windows[] = {
      {"sale edit",
       [&]() -> QWidget* {
         auto* w = new frmSaleUpdate;
         // The mode, code and voucher number are set after Form_Load and before the setup call,
         // which shows the document they name.
         w->Form_Load();
         w->mode = 2;
         w->Code = static_cast<double>(sale);
         w->DocumentHID = StoredText(QStringLiteral("SELECT DocumentHID FROM Whs_QTYDocH WHERE Code = ?"), {sale}).toInt();
         w->frmSaleUdateSetup();
         return w;
       },
       frmSaleUpdate::colBarcode, [&] { return storedLines("Whs_QTYDocD", sale); }},
      {"purchase edit",
       []() -> QWidget* {
         auto* w = new frmBuyUpdate;
         w->mode = 1;
         w->Code = 950;
         w->frmBuyUdateSetup();
         w->CalculateSum();
         return w;
       },
       frmBuyUpdate::colBarcode, [&] { return storedLines("Whs_QTYDocD", 950); }},
      {"internal send edit",
       []() -> QWidget* {
         auto* w = new frmSaleInterUpdate;
         w->mode = 2;
         w->Code = 900;
         w->SaleInterUdateSetup();
         return w;
       },
       frmSaleInterUpdate::colBarcode, [&] { return storedLines("Whs_QTYDocDInternal", 900); }},
      {"branch receipt edit",
       []() -> QWidget* {
         auto* w = new frmBuyInterUpdate;
         EXPECT_TRUE(w->OpenDocument(951, 1));
         // Made non-modal because the loop shows it with show() and drives it from outside, like
         // the other three windows.
         w->setModal(false);
         return w;
       },
       frmBuyInterUpdate::colBarcode, [&] { return storedLines("Whs_QTYDocDInternal", 951); }},
  };
  // Selecting the old text first makes the typing replace it, and Tab leaves the box so that
  // whatever the window does on leaving it has run. A failed assert ends only this lambda, not the
  // test.
  const auto type = [](QWidget* w, const char* box, const QString& text) {
    auto* edit = w->findChild<QLineEdit*>(QLatin1String(box));
    ASSERT_NE(edit, nullptr) << box;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  };
  const auto ok = [](QWidget* w) {
    // The windows spell the button's name in two ways and findChild minds upper and lower case, so
    // both are tried.
    auto* button = w->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    if (!button) button = w->findChild<QPushButton*>(QStringLiteral("cmdOk"));
    ASSERT_NE(button, nullptr);
    button->click();
  };
  const auto shown = [](QWidget* w, int barcodeCol) {
    const auto* grid = w->findChild<platform::Grid*>(QStringLiteral("Grid1"));
    int lines = 0;
    // Row 0 is the heading. Rows with a blank barcode are not counted, so an empty spare row does
    // not look like a line.
    for (int r = 1; r < grid->Rows(); ++r) lines += grid->TextMatrix(r, barcodeCol).trimmed().isEmpty() ? 0 : 1;
    return lines;
  };

  testsupport::LostCommitRig rig;
  for (const Window& window : windows) {
    SCOPED_TRACE(window.name);
    const std::unique_ptr<QWidget> w(window.open());
    w->show();
    const int before = window.stored();
    // Stored and shown lines must agree before the change, otherwise the comparisons after it
    // would prove nothing.
    ASSERT_EQ(shown(w.get(), window.barcodeCol), before);
    type(w.get(), "txtBarcode", added);
    type(w.get(), "txtQTY", QStringLiteral("1"));
    type(w.get(), "txtFEE", QStringLiteral("100"));
    boxes->Clear();
    // Armed only now, after the window has read its document and the entry row is filled, so that
    // the loss falls on the work done by OK.
    ASSERT_TRUE(rig.Arm(LostCommit::ServerGone));
    ok(w.get());
    rig.Disarm();
    EXPECT_EQ(boxes->Prompts(), QStringList{testsupport::UnknownBox()});
    EXPECT_EQ(window.stored(), before + 1) << "the server committed the line";

    // The server back, OK again with the line still in the entry row.
    boxes->Clear();
    // The entry row still holds the good, so an OK that simply wrote it would store it twice. For
    // purchase 950 the count goes from 2 to 3 at the first click and must stay 3 at this one.
    ok(w.get());
    EXPECT_EQ(boxes->Prompts(), QStringList{readAgain});
    EXPECT_EQ(window.stored(), before + 1) << "the line is stored once";
    EXPECT_EQ(shown(w.get(), window.barcodeCol), before + 1) << "the window shows the stored lines";
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtBarcode"))->text(), QString()) << "the entry row is cleared";
  }
}

}  // namespace
