// A sale or return whose COMMIT loses its answer is stored once: the window says what
// happened and keeps the invoice until it is stored; saving again never stores a second.

#include <gtest/gtest.h>

#include "salemaint/InvoiceDeletion.h"
#include "support/LostCommit.h"
#include "support/ShopState.h"
#include "sale/SaleWindowFixture.h"

using namespace MainModule;
using testsupport::LostCommit;

namespace {

class SaleLostCommitTest : public saletest::SaleWindowTest {
 protected:
  // Invoices, their lines and vouchers of one kind, as "headers/lines/vouchers".
  static QString Stored(int transType) {
    return Rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = ?), "
                               "(SELECT COUNT(*) FROM Whs_QTYDocD d JOIN Whs_QTYDocH h ON h.Code = d.Code "
                               "WHERE h.TransType = ?), "
                               "(SELECT COUNT(*) FROM tblDocumentH v JOIN Whs_QTYDocH h ON h.DocumentHID = v.ID "
                               "WHERE h.TransType = ?)"),
                {transType, transType, transType})
        .replace(u'|', u'/');
  }
  static QString Totals(int count) { return QStringLiteral("%1/%2/%1").arg(count).arg(2 * count); }
};

TEST_F(SaleLostCommitTest, ACutCommitIsSettledAndTheInvoiceStoredOnce) {
  const QList<testsupport::WindowSituation> cases = testsupport::WindowSituations(QString());
  testsupport::LostCommitRig rig;
  frmSale* w = Open();
  int launches = 0;
  for (const bool isReturn : {false, true}) {
    const int transType = isReturn ? 3 : 2;
    int stored = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(isReturn ? "return, " : "sale, ") + testsupport::LostCommitName(c.cut));
      if (isReturn) w->rdoType_Click(1);
      Scan(w, QStringLiteral("100"));
      Scan(w, QStringLiteral("200"));
      ASSERT_EQ(w->Lines().Count(), 2);
      const int cutBefore = rig.CommitsCut();
      ASSERT_TRUE(rig.Arm(c.cut)) << rig.HoldError().toStdString();
      boxes->Clear();
      Save(w);
      rig.Disarm();
      EXPECT_EQ(rig.CommitsCut(), cutBefore + 1) << "the save's COMMIT was the one cut";
      EXPECT_EQ(boxes->Prompts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
      if (c.storedAtOnce) {
        ++stored;
        EXPECT_TRUE(w->Lines().IsEmpty()) << "the window goes on to a new invoice";
        EXPECT_EQ(Stored(transType), Totals(stored));
      } else {
        EXPECT_EQ(w->Lines().Count(), 2) << "the invoice stays on screen";
        EXPECT_EQ(w->mode(), transType);
        if (c.cut == LostCommit::EndedWhileHeld) {
          EXPECT_EQ(Stored(transType), Totals(stored)) << "nothing stored";
        }
        boxes->Clear();
        Save(w);
        EXPECT_EQ(boxes->Prompts(), QStringList());
        ++stored;
        EXPECT_TRUE(w->Lines().IsEmpty());
        EXPECT_EQ(Stored(transType), Totals(stored)) << "stored once";
      }
      EXPECT_EQ(w->mode(), 2) << "the next invoice is a sale";
      ++launches;
      const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
      EXPECT_EQ(stock.kept, stock.recomputed);
    }
  }
  EXPECT_EQ(folder->WaitForLaunches(launches).size(), launches) << "a receipt for each invoice stored";
}

// The server stopped as in a crash while the invoice's COMMIT waits on it: the window
// keeps the invoice and the question; saved again once the server is back, it is stored once.
TEST_F(SaleLostCommitTest, AServerStoppedDuringTheCommitLeavesTheInvoiceToSaveOnceAgain) {
  testsupport::ServerKillRig rig;
  ASSERT_TRUE(rig.Use(folder->Catalogue())) << rig.Error().toStdString();
  ASSERT_TRUE(OpenConnection());
  Seed();
  CloseConnection();
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("200"));
  ASSERT_TRUE(rig.Arm()) << rig.Error().toStdString();
  boxes->Clear();
  Save(w);
  ASSERT_TRUE(rig.Restart()) << rig.Error().toStdString();
  EXPECT_EQ(boxes->Prompts(), QStringList{testsupport::UnsettledBox()});
  EXPECT_EQ(w->Lines().Count(), 2) << "the invoice stays on screen";
  EXPECT_EQ(Stored(2), Totals(0)) << "the held COMMIT went with the server";

  boxes->Clear();
  Save(w);
  EXPECT_EQ(boxes->Prompts(), QStringList());
  EXPECT_TRUE(w->Lines().IsEmpty());
  EXPECT_EQ(Stored(2), Totals(1)) << "stored once";
  const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
  EXPECT_EQ(stock.kept, stock.recomputed);
}

// The held invoice found stored at the next save, but deleted at another station before
// its numbers were read back: the window says so and goes on to the next invoice, with
// nothing stored again and no receipt printed.
TEST_F(SaleLostCommitTest, AHeldInvoiceDeletedAtAnotherStationIsToldAndTheWindowStartsTheNextOne) {
  testsupport::LostCommitRig rig;
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("200"));
  ASSERT_TRUE(rig.Arm(LostCommit::ServerGone)) << rig.HoldError().toStdString();
  boxes->Clear();
  Save(w);
  rig.Disarm();
  EXPECT_EQ(boxes->Prompts(), QStringList{testsupport::UnsettledBox()});
  ASSERT_EQ(Stored(2), Totals(1)) << "the server committed it";

  ASSERT_TRUE(OpenConnection());
  const db::RecordsetPtr saved =
      gConnection->Execute(QStringLiteral("SELECT Code, DocumentHID FROM Whs_QTYDocH WHERE TransType = 2"));
  ASSERT_FALSE(saved->Eof());
  EXPECT_TRUE(salemaint::DelRoutine(*gConnection, saved->Fields(0).Long(), 2, saved->Fields(1).Long(), 0, 0));
  CloseConnection();
  ASSERT_EQ(Stored(2), Totals(0));

  boxes->Clear();
  Save(w);
  EXPECT_EQ(boxes->Prompts(),
            QStringList{QStringLiteral("فاکتور ثبت شد ولي پيش از خوانده شدن شماره آن در صندوق ديگري حذف شده است.")});
  EXPECT_TRUE(w->Lines().IsEmpty()) << "the window starts the next invoice";
  EXPECT_EQ(w->mode(), 2);
  Scan(w, QStringLiteral("100"));
  boxes->Clear();
  Save(w);
  EXPECT_EQ(boxes->Prompts(), QStringList());
  EXPECT_EQ(Stored(2), QStringLiteral("1/1/1")) << "only the next invoice is stored";
  EXPECT_EQ(folder->WaitForLaunches(1).size(), 1) << "a receipt for the next invoice alone";
}

}  // namespace
