// An internal send whose COMMIT loses its answer is stored once: the window says what
// happened and keeps the send until it is stored.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "branchsend/RegisterWindows.h"
#include "branchsend/frmSaleInter.h"
#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "database/Procedure.h"
#include "platform/Grid.h"
#include "support/LostCommit.h"
#include "support/QuantityAnswer.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;
using testsupport::LostCommit;

namespace {

// The fixture drives one internal send window through saves whose COMMIT is cut. SetUp seeds
// goods, branches and stock on a connection that it closes again. Fill then enters a send as a
// user would, Save presses F10, and Lines and Stored give the two views that the test compares:
// what is still on screen and what the tables hold.
class SaleInterLostCommitTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    branchsend::RegisterWindows();
    // The prompt answers 2 without a user, so a filled send holds two of 100 and two of 200.
    WindowRegistry::Register(QStringLiteral("frmAskQty"), [] { return new testsupport::QuantityAnswer(2); });
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, ISActive) "
                                        "VALUES ('100', 'tea', 1500, 1400, 0, 1, 1), ('200', 'rice', 3000, 2800, 0, 1, 1)"));
    gConnection->Execute(QStringLiteral("INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (1, 'centre', 1), "
                                        "(2, 'branch', 2)"));
    // A purchase of ten of each gives the stock and the last purchase price.
    gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate) VALUES "
                                        "(900, '1', 1, '1403/05/01')"));
    gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES "
                                        "(900, '100', 10, 1000, 10000), (900, '200', 10, 2000, 20000)"));
    db::CallProcedure(*gConnection, QStringLiteral("sp_StockRepairAll"));
    CloseConnection();
  }
  void TearDown() override {
    // The window goes before the base class tears down what it works on. If the test stopped
    // before creating it, this deletes null, which does nothing.
    delete window.data();
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  void Fill() {
    window->txtSearch->setFocus();
    QTest::keyClicks(window->txtSearch, QStringLiteral("2"));
    // Emitted by hand so that the branch is taken up even if the focus change does not bring the
    // signal.
    emit window->txtSearch->editingFinished();
    for (const char* barcode : {"100", "200"}) {
      window->txtBarcode->setFocus();
      window->txtBarcode->clear();
      QTest::keyClicks(window->txtBarcode, QString::fromLatin1(barcode));
      QTest::keyClick(window->txtBarcode, Qt::Key_Return);
    }
  }
  void Save() { QTest::keyClick(window->txtBarcode, Qt::Key_F10); }
  int Lines() const {
    int lines = 0;
    // Row 0 is the heading and column 2 the barcode, so the blank entry row adds nothing: two
    // goods entered give 2, not 3.
    for (int r = 1; r < window->Grid1->Rows(); ++r) lines += window->Grid1->TextMatrix(r, 2).trimmed().isEmpty() ? 0 : 1;
    return lines;
  }
  // Sends and their lines, as "headers/lines".
  static QString Stored() {
    // The lines carry no TransType, so they are joined to their headers to count those of sends.
    // Two sends of two lines read "2/4".
    return Rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE TransType = 2), "
                               "(SELECT COUNT(*) FROM Whs_QTYDocDInternal d JOIN Whs_QTYDocHInternal h ON h.Code = d.Code "
                               "WHERE h.TransType = 2)"),
                {}, {}, QStringLiteral("/"))
        .value(0);
  }

  QPointer<frmSaleInter> window;
};

TEST_F(SaleInterLostCommitTest, ACutCommitIsSettledAndTheSendStoredOnce) {
  const QList<testsupport::WindowSituation> cases = testsupport::WindowSituations(QString());
  testsupport::LostCommitRig rig;
  window = new frmSaleInter;
  window->show();
  QApplication::setActiveWindow(window);
  // The cases share one window and one database, so this running count gives the expected totals
  // and the next number.
  int stored = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::LostCommitName(c.cut));
    Fill();
    ASSERT_EQ(Lines(), 2) << boxes->Prompts().join(u'|').toStdString();
    const int cutBefore = rig.CommitsCut();
    ASSERT_TRUE(rig.Arm(c.cut)) << rig.HoldError().toStdString();
    boxes->Clear();
    Save();
    // Disarmed before a second save can follow, so that its COMMIT goes through.
    rig.Disarm();
    EXPECT_EQ(rig.CommitsCut(), cutBefore + 1) << "the save's COMMIT was the one cut";
    EXPECT_EQ(boxes->Prompts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
    if (!c.storedAtOnce) {
      EXPECT_EQ(Lines(), 2) << "the send stays on screen";
      if (c.cut == LostCommit::EndedWhileHeld) {
        // The count is not raised yet, so this expects the totals from before the cut save.
        EXPECT_EQ(Stored(), QStringLiteral("%1/%2").arg(stored).arg(2 * stored)) << "nothing stored";
      }
      boxes->Clear();
      // F10 without a new Fill saves the document that stayed on screen.
      Save();
      EXPECT_EQ(boxes->Prompts(), QStringList());
    }
    ++stored;
    EXPECT_EQ(Lines(), 0) << "the window goes on to a new send";
    EXPECT_EQ(window->txtNo->text(), QString::number(stored + 1));
    EXPECT_EQ(Stored(), QStringLiteral("%1/%2").arg(stored).arg(2 * stored)) << "stored once";
    const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
    // A stock change applied twice, or lost with the answer, would leave the kept figures
    // different from those recomputed.
    EXPECT_EQ(stock.kept, stock.recomputed);
  }
  // A send that needed a second F10 still counts as one print.
  EXPECT_EQ(folder->WaitForLaunches(stored).size(), stored) << "a print for each send stored";
}

}  // namespace
