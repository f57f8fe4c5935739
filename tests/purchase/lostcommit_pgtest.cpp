// A purchase or purchase return whose COMMIT loses its answer is stored once: the window
// says what happened and keeps the invoice until it is stored. A saved purchase's line
// commit and header save are written whole once or not at all.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/WindowRegistry.h"
#include "purchase/PurchaseData.h"
#include "purchase/PurchaseEdit.h"
#include "purchase/RegisterWindows.h"
#include "purchase/frmBuy.h"
#include "support/LostCommit.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;
using testsupport::LostCommit;
using testsupport::LostCommitWriter;
using testsupport::StoredText;

namespace {

// Drives the purchase window by mouse and keyboard while the reply to its COMMIT is cut, then
// compares the message box, the window and the stored rows with what that cut should leave. The
// fixture seeds a supplier and two goods, types an invoice into a new window and counts headers,
// lines and vouchers. A window test arms a rig just before the save click and, where the invoice
// stayed open, clicks save again on the same window. The last test skips the window and passes the
// line commit and header save functions to a shared routine as writers.
const QString kSaved = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.");

class BuyLostCommitTest : public testsupport::DatabaseTest {
 protected:
  // Seed writes through the shared connection, so it is opened just for that and closed again
  // before a window is used.
  void SetUp() override {
    DatabaseTest::SetUp();
    purchase::RegisterWindows();
    gUserID = 5;
    ASSERT_TRUE(OpenConnection());
    Seed();
    CloseConnection();
  }
  // The supplier and two goods, on the open shared connection.
  static void Seed() {
    gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, AccountingGroupID) "
                                        "VALUES (7, 10, '12', 'Supplier', 512)"));
    gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('A', 'good A', 100), "
                                        "('B', 'good B', 100)"));
  }
  // The window goes before the base teardown, and gActiveForm is cleared so that it cannot keep
  // pointing at a deleted form.
  void TearDown() override {
    delete WindowRegistry::Existing(QStringLiteral("frmBuy"));
    gActiveForm = nullptr;
    DatabaseTest::TearDown();
  }

  // A window of the kind with the supplier and two lines, as a clerk types them.
  frmBuy* OpenWithLines(int mode) {
    // Any window left by the previous case is deleted first, so its typed lines cannot be counted
    // with the new ones.
    delete WindowRegistry::Existing(QStringLiteral("frmBuy"));
    auto* w = qobject_cast<frmBuy*>(WindowRegistry::Instance(QStringLiteral("frmBuy")));
    EXPECT_NE(w, nullptr);
    // The mode has to be set before show, because the window takes its title, account and number
    // from it when shown.
    w->setProperty("mode", mode);
    w->show();
    QApplication::setActiveWindow(w);
    // A successful save may delete the window. The QPointer then turns null, while the raw pointer
    // returned to the test would dangle, so tests check window before they use w again.
    window = w;
    w->SetParty(7, QStringLiteral("Supplier"), QStringLiteral("12"));
    QTest::mouseClick(w->btnSelectAccout, Qt::LeftButton);
    for (const char* barcode : {"A", "B"}) {
      Type(w->txtBarcode, QString::fromLatin1(barcode));
      Type(w->txtQTY, QStringLiteral("2"));
      Type(w->txtFEE, QStringLiteral("100"));
      QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    }
    return w;
  }
  // Selecting everything makes the keys replace the old text, and the closing Tab moves the focus
  // on as a clerk would, so whatever the box does on being left also happens.
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
  }
  static int Lines(frmBuy* w) {
    int lines = 0;
    // Row 0 is skipped as the heading, and rows with a blank barcode in column 2 are not counted,
    // so an empty entry row does no harm.
    for (int r = 1; r < w->Grid1->Rows(); ++r) lines += w->Grid1->TextMatrix(r, 2).trimmed().isEmpty() ? 0 : 1;
    return lines;
  }
  // Invoices of one kind, their lines and vouchers, as "headers/lines/vouchers".
  static QString Stored(int transType) {
    // Lines and vouchers are reached through their header, so the same kind is bound three times,
    // once for each subquery.
    return Rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = ?), "
                               "(SELECT COUNT(*) FROM Whs_QTYDocD d JOIN Whs_QTYDocH h ON h.Code = d.Code "
                               "WHERE h.TransType = ?), "
                               "(SELECT COUNT(*) FROM tblDocumentH v JOIN Whs_QTYDocH h ON h.DocumentHID = v.ID "
                               "WHERE h.TransType = ?)"),
                {transType, transType, transType}, {}, QStringLiteral("/"))
        .value(0);
  }
  // Each test invoice has two lines and one voucher, so two stored invoices read "2/4/2".
  static QString Totals(int count) { return QStringLiteral("%1/%2/%1").arg(count).arg(2 * count); }

  // A temporarily saved purchase from the supplier on the purchase account: A and B, two
  // of each at 100.
  static qint64 SaveTemporary(const QString& number) {
    purchase::PurchaseDocument doc;
    doc.docNoText = number;
    doc.date = kDate;
    doc.companyId = 7;
    doc.accountId = kPurchaseAccount;
    doc.userId = 5;
    doc.warehouseCode = 1;
    for (const char* barcode : {"A", "B"}) {
      purchase::PurchaseLine line{QString::fromLatin1(barcode), 2, 100, 0, 0, 0};
      // Two at 100 without discount or tax make 200 a line, so docSum ends at 400.
      line.price = purchase::CalculateRowPrice(line.fee, line.qty, 0, 0);
      doc.docSum += line.price;
      doc.lines << line;
    }
    EXPECT_TRUE(OpenConnection());
    // This form of SavePurchase is called inside the caller's transaction, so nothing is kept
    // until CommitTrans.
    gConnection->BeginTrans();
    const qint64 code = purchase::SavePurchase(gConnection, doc).code;
    gConnection->CommitTrans();
    CloseConnection();
    return code;
  }

  static constexpr int kPurchaseAccount = 29;  // the reserved "خريد کالا"
  static inline const QString kDate = QStringLiteral("1405/01/15");

  QPointer<frmBuy> window;
};

TEST_F(BuyLostCommitTest, ACutCommitIsSettledAndTheInvoiceStoredOnce) {
  const QList<testsupport::WindowSituation> cases = testsupport::WindowSituations(kSaved);
  testsupport::LostCommitRig rig;
  for (const int mode : {1, 4}) {
    // The count starts again for each mode because Stored filters by TransType. Within one mode it
    // carries on, since the invoices of earlier cases stay in the catalogue.
    int stored = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(mode == 1 ? "purchase, " : "return, ") + testsupport::LostCommitName(c.cut));
      frmBuy* w = OpenWithLines(mode);
      ASSERT_EQ(Lines(w), 2);
      // The rig counts cuts over its whole life, so only the difference shows that this save lost
      // its reply.
      const int cutBefore = rig.CommitsCut();
      ASSERT_TRUE(rig.Arm(c.cut)) << rig.HoldError().toStdString();
      boxes->Clear();
      QTest::mouseClick(w->btnTemporarySave, Qt::LeftButton);
      // Disarmed before anything else is saved, so that the second click below commits normally.
      rig.Disarm();
      EXPECT_EQ(rig.CommitsCut(), cutBefore + 1) << "the save's COMMIT was the one cut";
      EXPECT_EQ(boxes->Prompts(), QStringList{c.box});
      if (c.storedAtOnce) {
        ++stored;
        EXPECT_TRUE(window.isNull() || !window->isVisible()) << "a saved window closes";
      } else {
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(w->isVisible()) << "the invoice stays open";
        EXPECT_EQ(Lines(w), 2);
        // For this cut the rows are counted before the retry too; for the others the count after
        // the retry decides.
        if (c.cut == LostCommit::EndedWhileHeld) {
          EXPECT_EQ(Stored(mode), Totals(stored)) << "nothing stored";
        }
        boxes->Clear();
        // The same window is saved again with its lines untouched. The total may grow by one
        // invoice only, whether or not the first COMMIT took effect.
        QTest::mouseClick(w->btnTemporarySave, Qt::LeftButton);
        EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
        ++stored;
        EXPECT_TRUE(window.isNull() || !window->isVisible());
      }
      EXPECT_EQ(Stored(mode), Totals(stored)) << "stored once";
      const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
      EXPECT_EQ(stock.kept, stock.recomputed);
    }
  }
}

// The server stopped as in a crash while the purchase's COMMIT waits on it: the window
// keeps the invoice and the question; saved again once the server is back, it is stored once.
TEST_F(BuyLostCommitTest, AServerStoppedDuringTheCommitLeavesTheInvoiceToSaveOnceAgain) {
  testsupport::ServerKillRig rig;
  ASSERT_TRUE(rig.Use(folder->Catalogue())) << rig.Error().toStdString();
  ASSERT_TRUE(OpenConnection());
  // The supplier and goods are seeded again after rig.Use, as the window that follows needs them
  // in the catalogue it works on.
  Seed();
  CloseConnection();
  frmBuy* w = OpenWithLines(1);
  ASSERT_EQ(Lines(w), 2);
  ASSERT_TRUE(rig.Arm()) << rig.Error().toStdString();
  boxes->Clear();
  QTest::mouseClick(w->btnTemporarySave, Qt::LeftButton);
  // The server must be back before Stored can query it. The click has already returned by then, so
  // the prompt checked next was shown while the server was down.
  ASSERT_TRUE(rig.Restart()) << rig.Error().toStdString();
  EXPECT_EQ(boxes->Prompts(), QStringList{testsupport::UnsettledBox()});
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(w->isVisible()) << "the invoice stays open";
  EXPECT_EQ(Stored(1), Totals(0)) << "the held COMMIT went with the server";

  boxes->Clear();
  QTest::mouseClick(w->btnTemporarySave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
  EXPECT_TRUE(window.isNull() || !window->isVisible());
  EXPECT_EQ(Stored(1), Totals(1)) << "stored once";
  const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
  EXPECT_EQ(stock.kept, stock.recomputed);
}

TEST_F(BuyLostCommitTest, ASavedPurchasesLineCommitAndHeaderSaveAreWrittenWholeOnceOrNotAtAll) {
  QList<qint64> purchases;
  // These are saved before the rig exists, so their own commits are not cut.
  for (const char* number : {"21", "22", "23"}) purchases << SaveTemporary(QString::fromLatin1(number));
  const auto lines = [](qint64 code) { return testsupport::LinesAndTotal(code, false); };
  const auto header = [](qint64 code) { return testsupport::NoteVoucherAndTotal(code); };
  // Each writer holds a label, the purchases to work on, the write, a reader of the stored state
  // and the text expected afterwards. For the line writer, a state starting with "2/" must become
  // "3/1".
  const LostCommitWriter writers[] = {
      {"purchase line", purchases,
       [](qint64 code) {
         EXPECT_EQ(purchase::CommitLine(*gConnection, code, 1, 0, {QStringLiteral("A"), 1, 100, 0, 0}),
                   purchase::EditResult::Done);
       },
       lines, [](const QString& before) { return QString::number(before.section(u'/', 0, 0).toInt() + 1) + "/1"; }},
      {"purchase header", purchases,
       [](qint64 code) {
         purchase::HeaderSave save;
         save.code = code;
         save.mode = 1;
         // The stored number is passed both as the typed and as the last number, so the save does
         // not ask for a new one.
         save.docNoText = StoredText(QStringLiteral("SELECT DocNo FROM Whs_QTYDocH WHERE Code = ?"), {code}).trimmed();
         save.lastDocNo = save.docNoText.toInt();
         save.date = kDate;
         save.total = 1;  // a stale total: the stored lines' is written
         // Old and new supplier, and likewise the accounts, are equal, so only the note and the
         // stale total differ from what is stored.
         save.supplierId = save.oldSupplierId = 7;
         save.accountingGroupId = save.oldAccountingGroupId = kPurchaseAccount;
         save.note = QStringLiteral("edited");
         save.warehouseCode = 1;
         save.userId = 5;
         save.time = QStringLiteral("12:00");
         purchase::HeaderOutcome outcome;
         EXPECT_EQ(purchase::SaveHeader(*gConnection, save, outcome), purchase::HeaderResult::Saved);
       },
       header, [](const QString&) { return QStringLiteral("edited/2/1"); }},
  };
  testsupport::LostCommitRig rig;
  for (const LostCommitWriter& writer : writers) testsupport::TryEverySituation(rig, writer);
}

}  // namespace
