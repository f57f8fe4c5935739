// A sale or return whose COMMIT loses its answer is stored once: the window says what
// happened and keeps the invoice until it is stored; saving again never stores a second.

#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/HeldSaves.h"
#include "core/TextRoutines.h"
#include "database/SaveKey.h"
#include "sale/SaleSave.h"
#include "salemaint/InvoiceDeletion.h"
#include "support/Keys.h"
#include "support/LostCommit.h"
#include "support/SaleStation.h"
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


// What the clerk is told of a held invoice is true: it names the invoice as stored,
// never takes another customer's identical basket for it, says at once what cannot be
// kept, and judges its age by the server's clock.
class SaleHeldSaveTest : public SaleLostCommitTest {
 protected:
  void PrepareShop() override {
    SaleLostCommitTest::PrepareShop();
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, Type, ISActive, AQIS) VALUES "
         "('300', 'Salt', 500, 400, 0, 1, 2, 1, 0)");
    Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES (10, '300', 100, 300, 30000)");
    Call("sp_StockRepairAll");
    CloseConnection();
  }
  void TearDown() override {
    sale::SetSaveStepHook({});
    SaleLostCommitTest::TearDown();
  }

  // The window's invoice of tea and rice (3,500) saved, its COMMIT's answer lost with the
  // server then out of reach; the server commits it: `after` the sales stored then.
  void CutSave(testsupport::LostCommitRig& rig, frmSale* w, const QString& after, const QStringList& told = {}) {
    Scan(w, QStringLiteral("100"));
    Scan(w, QStringLiteral("200"));
    ASSERT_EQ(w->Lines().Count(), 2);
    ASSERT_TRUE(rig.Arm(LostCommit::ServerGone)) << rig.HoldError().toStdString();
    boxes->Clear();
    Save(w);
    rig.Disarm();
    ASSERT_EQ(boxes->Prompts(), told + QStringList{testsupport::UnsettledBox()});
    ASSERT_EQ(w->Lines().Count(), 2) << "the invoice stays on screen";
    ASSERT_EQ(Stored(2), after) << "the server committed it";
  }
  // Another station saves an invoice of salt with the number this window proposed (1)
  // while this window's save is open: its number is taken first.
  static void AnotherStationTakesTheNumber(const QString& direct) {
    sale::SetSaveStepHook([direct, done = false](sale::SaveStep step) mutable {
      if (step != sale::SaveStep::Header || done) return;
      done = true;
      db::Connection other;
      other.Open(direct);
      sale::Invoice invoice = testsupport::CashSale({{QStringLiteral("300"), 1, 500, 500, 0, 0}}, gStationID,
                                                    testsupport::ReadCashSaleAccounts(other), QStringLiteral("other"));
      invoice.header.docNo = 1;
      db::SaveKey key;
      sale::SaveInvoice(other, invoice, key);
      other.Close();
    });
  }
  static QString Numbers() {
    return Rows(QStringLiteral("SELECT DocNo, CAST(DocSum AS INTEGER) FROM Whs_QTYDocH WHERE TransType = 2 ORDER BY Code"))
        .replace(u'|', u':');
  }
  static QString StoredBox(const QString& number, bool ask) {
    QString text = QStringLiteral("فاکتور قبلي پيش از قطع ارتباط با شماره %1 و مبلغ %2 ثبت شده است")
                       .arg(number, GroupThousandsKeepingDecimals(3500));
    if (ask) text += QStringLiteral("\nآيا اين فاکتور هم ثبت شود؟");
    return text;
  }
  // The station's questions rewritten as a station would have kept them.
  static void Rewrite(const std::function<void(HeldSaves::Question&)>& change) {
    QList<HeldSaves::Question> questions = HeldSaves::Load();
    ASSERT_EQ(questions.size(), 1);
    change(questions[0]);
    QFile file(HeldSaves::FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(HeldSaves::Serialize(questions));
  }
  static void Close(frmSale* w) { delete w; }
};

// Another station's invoice took the proposed number inside the cut save: the invoice is
// stored as 2, and the next save, the window's next opening and the program's start all
// name 2.
TEST_F(SaleHeldSaveTest, TheHeldInvoiceIsNamedByTheNumberItWasStoredUnder) {
  enum class Then { NewInvoice, Reopened, ProgramStart };
  for (const Then then : {Then::NewInvoice, Then::Reopened, Then::ProgramStart}) {
    SCOPED_TRACE(static_cast<int>(then));
    ASSERT_TRUE(OpenConnection());
    Exec("DELETE FROM Whs_QTYDocD WHERE Code <> 10");
    Exec("DELETE FROM Whs_QTYDocH WHERE Code <> 10");
    Call("sp_StockRepairAll");
    CloseConnection();
    testsupport::LostCommitRig rig;
    AnotherStationTakesTheNumber(rig.Direct());
    frmSale* w = Open();
    EXPECT_EQ(RemoveCommas(w->txtNo->text()), QStringLiteral("1"));
    CutSave(rig, w, QStringLiteral("2/3/2"));
    sale::SetSaveStepHook({});
    ASSERT_EQ(Numbers(), QStringLiteral("1:500/2:3500")) << "the other station's is 1, this one's 2";
    boxes->Clear();
    switch (then) {
      case Then::NewInvoice:
        w->NewFactor();
        Scan(w, QStringLiteral("300"));
        boxes->Answer(MessageBox::vbNo);
        Save(w);
        EXPECT_EQ(boxes->Prompts(), QStringList{StoredBox(QStringLiteral("2"), true)});
        break;
      case Then::Reopened:
        Close(w);
        Open();
        EXPECT_EQ(boxes->Prompts(), QStringList{StoredBox(QStringLiteral("2"), false)});
        break;
      case Then::ProgramStart:
        Close(w);
        HeldSaves::SettleAtStart(nullptr);
        EXPECT_EQ(boxes->Prompts(), QStringList{StoredBox(QStringLiteral("2"), false)});
        break;
    }
    EXPECT_TRUE(HeldSaves::Load().isEmpty());
    EXPECT_EQ(Numbers(), QStringLiteral("1:500/2:3500")) << "nothing stored again";
    CloseWindows();
  }
}

// After the unsettled box the cashier begins the next customer's invoice and rings the
// same goods: it is another invoice. Its save settles the question first and asks; Yes
// stores it too. Only the invoice left on screen, saved again, is found stored silently.
TEST_F(SaleHeldSaveTest, AnIdenticalBasketBegunAfterTheHoldIsAnotherInvoice) {
  const struct {
    const char* name;
    std::function<void(frmSale*)> begin;
    bool again;  // rung again after the new start
  } cases[] = {
      {"Escape",
       [](frmSale* w) {
         QApplication::setActiveWindow(w);
         w->txtBarcode->setFocus();
         ASSERT_TRUE(testsupport::PressKey(Qt::Key_Escape));
         ASSERT_TRUE(w->Lines().IsEmpty());
       },
       true},
      {"the kind switched and back",
       [](frmSale* w) {
         QApplication::setActiveWindow(w);
         w->txtBarcode->setFocus();
         ASSERT_TRUE(testsupport::PressKey(Qt::Key_M, Qt::ControlModifier));
         ASSERT_EQ(w->mode(), 3);
         w->txtBarcode->setFocus();
         ASSERT_TRUE(testsupport::PressKey(Qt::Key_M, Qt::ControlModifier));
         ASSERT_EQ(w->mode(), 2);
         ASSERT_EQ(w->Lines().Count(), 2);
       },
       false},
  };
  testsupport::LostCommitRig rig;
  frmSale* w = Open();
  int stored = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CutSave(rig, w, Totals(stored));
    c.begin(w);
    if (c.again) {
      Scan(w, QStringLiteral("100"));
      Scan(w, QStringLiteral("200"));
    }
    boxes->Clear();
    boxes->Answer(MessageBox::vbYes);
    Save(w);
    EXPECT_EQ(boxes->Prompts(), QStringList{StoredBox(QString::number(stored), true)});
    EXPECT_TRUE(w->Lines().IsEmpty()) << "saved too";
    stored += 2;
    EXPECT_EQ(Stored(2), Totals(stored - 1)) << "two invoices for two customers";
  }
  // The invoice that stayed on screen, saved again: found stored, nothing asked.
  CutSave(rig, w, Totals(stored));
  boxes->Clear();
  Save(w);
  EXPECT_EQ(boxes->Prompts(), QStringList());
  EXPECT_EQ(Stored(2), Totals(stored));
}

// The settings folder cannot be written: the clerk is told at once that this save's
// outcome is unknown and could not be kept; the window keeps the question while open.
TEST_F(SaleHeldSaveTest, AQuestionThatCannotBeKeptIsToldAtOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile plain(dir.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const QByteArray settings = qgetenv("DOVRIN_SETTINGS_DIR");
  testsupport::LostCommitRig rig;
  frmSale* w = Open();
  // Inside the save, a settings folder under a regular file: no folder can be made there.
  sale::SetSaveStepHook([&](sale::SaveStep step) {
    if (step == sale::SaveStep::Header) qputenv("DOVRIN_SETTINGS_DIR", (dir.filePath(QStringLiteral("plain")) + "/Dovrin").toUtf8());
  });
  CutSave(rig, w, Totals(1),
          {QStringLiteral("ثبت شدن اين فاکتور معلوم نيست و در اين صندوق نگه داشته نشد؛ پيش از ثبت دوباره، ثبت شدن آن را "
                          "بررسي کنيد")});
  sale::SetSaveStepHook({});
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("could not be written"))) << folder->ErrorLog().toStdString();
  qputenv("DOVRIN_SETTINGS_DIR", settings);
  EXPECT_TRUE(HeldSaves::Load().isEmpty());
  boxes->Clear();
  Save(w);
  EXPECT_EQ(boxes->Prompts(), QStringList()) << "the window held the question: found stored";
  EXPECT_TRUE(w->Lines().IsEmpty());
  EXPECT_EQ(Stored(2), Totals(1)) << "stored once";
}

// The program's start settles a question kept while the station's clock was wrong: held
// 3 days ahead, then read with the clock set right, it is taken and settled; with the
// station's clock a month behind the server's and the key purged, it is told as unknown,
// never as not stored.
TEST_F(SaleHeldSaveTest, TheStationsClockDecidesNothing) {
  testsupport::LostCommitRig rig;
  frmSale* w = Open();
  CutSave(rig, w, Totals(1));
  Close(w);
  Rewrite([](HeldSaves::Question& q) { q.heldAt = QDateTime::currentSecsSinceEpoch() + 3 * 24 * 3600; });
  boxes->Clear();
  HeldSaves::SettleAtStart(nullptr);
  EXPECT_EQ(boxes->Prompts(), QStringList{StoredBox(QStringLiteral("1"), false)});
  EXPECT_FALSE(QFile::exists(HeldSaves::FilePath() + QStringLiteral(".refused")));

  w = Open();
  boxes->Clear();
  CutSave(rig, w, Totals(2));
  Close(w);
  ASSERT_TRUE(OpenConnection());
  // A month on by the server's clock: the session the key was written in began 31 days
  // ago and the key is purged; the station's clock says a day.
  Rewrite([](HeldSaves::Question& q) {
    q.processStart = gConnection->Scalar(QStringLiteral("SELECT CAST(CAST(? AS TIMESTAMPTZ) - INTERVAL '31 days' AS TEXT)"),
                                         {q.processStart})
                         .toString();
    q.heldAt = QDateTime::currentSecsSinceEpoch() - 24 * 3600;
  });
  Exec("UPDATE SaveKeys SET SavedAt = SavedAt - 31 * 86400");
  db::PurgeSaveKeys(*gConnection);
  ASSERT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM SaveKeys")).toLongLong(), 0);
  CloseConnection();
  boxes->Clear();
  HeldSaves::SettleAtStart(nullptr);
  EXPECT_EQ(boxes->Prompts(),
            QStringList{QStringLiteral("ثبت شدن فاکتور قبلي با شماره 2 و مبلغ %1 معلوم نيست؛ ثبت شدن آن را بررسي کنيد")
                            .arg(GroupThousandsKeepingDecimals(3500))});
  EXPECT_TRUE(HeldSaves::Load().isEmpty());
}

// A save pressed while the server is away leaves the number box as it was: the next save,
// the server back, is stored.
TEST_F(SaleHeldSaveTest, TheNumberBoxKeepsItsNumberWhileTheServerIsAway) {
  gShiftChanged = false;  // the number is proposed by the database
  testsupport::LostCommitRig rig;
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  const QString number = w->txtNo->text();
  ASSERT_FALSE(number.isEmpty());
  rig.Relay().SetMode(testsupport::CommitRelay::Mode::Refuse);
  rig.Relay().CloseAll();
  // The first save finds the connection broken, the second cannot open one.
  for (int save = 1; save <= 2; ++save) {
    SCOPED_TRACE(save);
    boxes->Clear();
    Save(w);
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي")});
    EXPECT_EQ(w->txtNo->text(), number);
    EXPECT_EQ(w->Lines().Count(), 1);
  }
  rig.Relay().SetMode(testsupport::CommitRelay::Mode::PassThrough);
  boxes->Clear();
  Save(w);
  EXPECT_EQ(boxes->Prompts(), QStringList());
  EXPECT_TRUE(w->Lines().IsEmpty());
  EXPECT_EQ(Stored(2), QStringLiteral("1/1/1"));
}

// Ctrl+F4 right after the unsettled box: the exit question says the outcome is not known
// and kept, not that the invoice is unsaved.
TEST_F(SaleHeldSaveTest, TheExitQuestionSaysTheOutcomeIsKept) {
  testsupport::LostCommitRig rig;
  QMainWindow main;
  auto* area = new QMdiArea;
  main.setCentralWidget(area);
  auto* w = new frmSale;
  windows.append(w);
  QMdiSubWindow* sub = area->addSubWindow(w);
  sub->show();
  main.show();
  QApplication::setActiveWindow(&main);
  area->setActiveSubWindow(sub);
  CutSave(rig, w, Totals(1));
  const auto exitBox = [](const QString& state) {
    return QStringLiteral("\n\n%1\n\n\n آيا از اين فرم خارج مي شويد ؟\n\n").arg(state);
  };
  w->txtBarcode->setFocus();
  boxes->Clear();
  boxes->Answer(MessageBox::vbCancel);
  ASSERT_TRUE(testsupport::PressKey(Qt::Key_F4, Qt::ControlModifier));
  EXPECT_EQ(boxes->Prompts(), QStringList{exitBox(QStringLiteral(
                                  "ثبت شدن فاکتور جاري معلوم نيست و نگه داشته شده است؛ در ثبت بعدي يا باز شدن دوباره فرم "
                                  "معلوم مي شود"))});
  EXPECT_TRUE(sub->isVisible()) << "Cancel keeps the window";
  // A new invoice on screen is unsaved, whatever the earlier one's question.
  w->NewFactor();
  Scan(w, QStringLiteral("300"));
  w->txtBarcode->setFocus();
  boxes->Clear();
  boxes->Answer(MessageBox::vbCancel);
  ASSERT_TRUE(testsupport::PressKey(Qt::Key_F4, Qt::ControlModifier));
  EXPECT_EQ(boxes->Prompts(), QStringList{exitBox(QStringLiteral("فاکتور جاري ذخيره نشده است !"))});
  EXPECT_TRUE(sub->isVisible());
}

}  // namespace
