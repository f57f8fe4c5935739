// A receipt from the centre whose COMMIT loses its answer is stored once: the window
// says what happened and keeps the receipt until it is stored.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "branchreceive/ExchangeFile.h"
#include "branchreceive/frmBuyInter.h"
#include "core/MainModule.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "support/LostCommit.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;
using testsupport::LostCommit;

namespace {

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
  void TearDown() override {
    window.reset();
    DatabaseTest::TearDown();
  }

  // A new receipt of the centre's invoice `base` with two lines, as a branch clerk types it.
  void OpenWithLines(const QString& base) {
    window = std::make_unique<frmBuyInter>();
    window->setProperty("mode", 1);
    window->show();
    QApplication::setActiveWindow(window.get());
    for (const char* barcode : {"111", "222"}) {
      Type(window->txtBarcode, QString::fromLatin1(barcode));
      QTest::keyClick(window->txtBarcode, Qt::Key_Return);
      Type(window->txtQTY, QStringLiteral("3"));
      Type(window->txtFEE, QStringLiteral("100"));
      QTest::mouseClick(window->cmdOk, Qt::LeftButton);
    }
    Type(window->txtBase, base);
  }
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
  }
  int Lines() const {
    int lines = 0;
    for (int r = 1; r < window->Grid1->Rows(); ++r) lines += window->Grid1->TextMatrix(r, 2).trimmed().isEmpty() ? 0 : 1;
    return lines;
  }
  // Receipts of the centre's invoice and their lines, as "headers/lines".
  static QString Stored(const QString& base) {
    EXPECT_TRUE(OpenConnection());
    const db::RecordsetPtr rs = gConnection->Execute(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE TransType = 1 AND Atf = ?), "
                       "(SELECT COUNT(*) FROM Whs_QTYDocDInternal d JOIN Whs_QTYDocHInternal h ON h.Code = d.Code "
                       "WHERE h.TransType = 1 AND h.Atf = ?)"),
        {base, base});
    const QString text = rs->Fields(0).Text() + u'/' + rs->Fields(1).Text();
    CloseConnection();
    return text;
  }

  std::unique_ptr<frmBuyInter> window;
};

TEST_F(BuyInterLostCommitTest, ACutCommitIsSettledAndTheReceiptStoredOnce) {
  const QList<testsupport::WindowSituation> cases = testsupport::WindowSituations(kDone);
  testsupport::LostCommitRig rig;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::LostCommitName(c.cut));
    const QString base = QStringLiteral("C-%1").arg(++n);
    OpenWithLines(base);
    ASSERT_EQ(Lines(), 2);
    const int cutBefore = rig.CommitsCut();
    ASSERT_TRUE(rig.Arm(c.cut)) << rig.HoldError().toStdString();
    boxes->Clear();
    QTest::mouseClick(window->btnTemporarySave, Qt::LeftButton);
    rig.Disarm();
    EXPECT_EQ(rig.CommitsCut(), cutBefore + 1) << "the save's COMMIT was the one cut";
    EXPECT_EQ(boxes->Prompts(), QStringList{c.box});
    if (!c.storedAtOnce) {
      EXPECT_TRUE(window->isVisible()) << "the receipt stays open";
      EXPECT_EQ(Lines(), 2);
      if (c.cut == LostCommit::EndedWhileHeld) {
        EXPECT_EQ(Stored(base), QStringLiteral("0/0")) << "nothing stored";
      }
      boxes->Clear();
      QTest::mouseClick(window->btnTemporarySave, Qt::LeftButton);
      EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
    }
    EXPECT_FALSE(window->isVisible()) << "a saved receipt closes";
    EXPECT_EQ(Stored(base), QStringLiteral("1/2")) << "stored once";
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
    const QString added = QStringLiteral("N%1").arg(++n);
    const QString renamed = QStringLiteral("tea %1").arg(n);
    const QList<branchreceive::ExchangeRow> rows{{added, QStringLiteral("new"), 50, QString(), 40},
                                                 {QStringLiteral("111"), renamed, 70, QString(), 60}};
    // The new good, its Stock row and the existing good's name: "goods/stock rows/name".
    const auto received = [&] {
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

}  // namespace
