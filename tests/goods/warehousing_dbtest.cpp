// The stock-taking list driven as staff drive it: goods counted by barcode, rows
// replaced and deleted, the list saved, another station's newer list, a failed save.

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "goods/RegisterWindows.h"
#include "goods/frmWarehousing.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Drives the frmWarehousing window with simulated keys and clicks, then compares the grid, the
// message boxes and the Whs_Warehousing table. SetUp seeds four goods, Open shows the window and
// clicks cmdManual, Count enters one good, and Rows and Table read the screen and the database
// separately. The database helpers share gConnection and open and close it around each use. The
// tests also share boxes, which gathers prompts until cleared and must be given its answer before
// the action that asks.
const QString kSaved = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.");
const QString kAlreadyListed = QStringLiteral(" !كالاي مورد نظر قبلا به ليست اضافه شده است ");
const QString kUnsaved = QStringLiteral("مقادير جديد ذخيره نشده است، آيا خارج مي شويد");

class WarehousingTest : public testsupport::DatabaseTest {
 protected:
  // Open gets the window from WindowRegistry by name, so the windows are registered here, before
  // any test body runs.
  void SetUp() override {
    DatabaseTest::SetUp();
    goods::RegisterWindows();
    gCompanyName = QStringLiteral("Shop");
    struct Good {
      const char* barcode;
      const char* name;
      double stock;
    };
    // All four goods have the shelves A1 and B2, so every listed row ends in "|A1|B2". The stocks
    // differ, which lets txtSTOCK show whose stock was read.
    const Good goods[] = {{"100", "Tea", 7}, {"200", "Rice", 3}, {"300", "Salt", 0}, {"400", "Oil", 1}};
    for (const Good& g : goods) {
      Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, StockNo1, StockNo2, ISActive) VALUES (?, ?, 'A1', 'B2', 1)"),
           {QString::fromLatin1(g.barcode), QString::fromLatin1(g.name)});
      Exec(QStringLiteral("INSERT INTO Stock (Barcode, Stock) VALUES (?, ?)"), {QString::fromLatin1(g.barcode), g.stock});
    }
  }
  void TearDown() override {
    // A test may end with an unsaved list, and close() could then ask its question, so the window
    // is deleted instead. It goes before the base class takes the database down.
    if (auto* w = WindowRegistry::Existing(QStringLiteral("frmWarehousing"))) {
      w->setAttribute(Qt::WA_DeleteOnClose, false);
      delete w;
    }
    DatabaseTest::TearDown();
  }
  // ASSERT_TRUE returns from this function only, so after a failed open the calling test carries
  // on with the failure recorded.
  static void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }
  // Reads the rows by ID, so the result also shows the order in which they were written.
  // QString::number drops a zero fraction: a Qty of 6.0 gives "400=6".
  static QStringList Table() {
    QStringList out;
    EXPECT_TRUE(OpenConnection());
    for (db::RecordsetPtr rs = gConnection->Execute(QStringLiteral("SELECT Barcode, Qty FROM Whs_Warehousing ORDER BY ID"));
         !rs->Eof(); rs->MoveNext())
      out << rs->Text(QStringLiteral("Barcode")) + u'=' + QString::number(rs->Double(QStringLiteral("Qty")));
    CloseConnection();
    return out;
  }
  // The setup is invoked by its name in a string, so renaming it still compiles and fails only at
  // run time. The wait for activation matters because keyboard focus, and with it the lookup on
  // leaving the barcode box, depends on an active window.
  frmWarehousing* Open() {
    auto* w = qobject_cast<frmWarehousing*>(WindowRegistry::Instance(QStringLiteral("frmWarehousing")));
    QMetaObject::invokeMethod(w, "frmWarehousingSetup");
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(w->cmdManual, Qt::LeftButton);
    return w;
  }
  // Rows as "number|barcode|name|count|shelf1|shelf2", the insertion row included.
  static QStringList Rows(frmWarehousing* w) {
    QStringList out;
    // Row 0 and column 0 are skipped. Grid1->Rows() does count row 0, so three counted goods make
    // 5: row 0, the three goods and the insertion row.
    for (int r = 1; r < w->Grid1->Rows(); ++r) {
      QStringList cells;
      for (int c = 1; c <= 6; ++c) cells << w->Grid1->TextMatrix(r, c);
      out << cells.join(u'|');
    }
    return out;
  }
  // Types the barcode, leaves the box, types the count and presses OK.
  static void Count(frmWarehousing* w, const QString& barcode, const QString& qty) {
    w->txtBarcode->setFocus();
    w->txtBarcode->selectAll();
    QTest::keyClick(w->txtBarcode, Qt::Key_Backspace);
    QTest::keyClicks(w->txtBarcode, barcode);
    QTest::keyClick(w->txtBarcode, Qt::Key_Return);  // leaves the box: looked up
    w->txtQTY->setFocus();
    w->txtQTY->selectAll();
    // An empty qty types nothing, so without this the box would keep its earlier text.
    QTest::keyClick(w->txtQTY, Qt::Key_Backspace);
    QTest::keyClicks(w->txtQTY, qty);
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
  }
  static void SelectRow(frmWarehousing* w, int row) {
    // visualRect answers in viewport coordinates, so the click goes to the viewport. A real click
    // runs the window's own handling of a chosen row.
    const QPoint centre = w->Grid1->visualRect(w->Grid1->model()->index(row, 3)).center();
    QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {}, centre);
  }
};

TEST_F(WarehousingTest, GoodsCountedReplacedDeletedAndSavedInListOrder) {
  frmWarehousing* w = Open();
  // An empty list still has its insertion row: six empty cells joined by five bars.
  EXPECT_EQ(Rows(w), QStringList{QStringLiteral("|||||")});

  // Spaces and an apostrophe in the barcode and the thousands comma in the count must be dropped:
  // " 2'00 " is found as 200 and "1,500" is listed as 1500.
  Count(w, QStringLiteral(" 2'00 "), QStringLiteral("1,500"));
  EXPECT_EQ(Rows(w), (QStringList{QStringLiteral("1|200|Rice|1500|A1|B2"), QStringLiteral("|||||")}));
  EXPECT_TRUE(w->txtBarcode->text().isEmpty());
  EXPECT_EQ(w->txtQTY->text(), QStringLiteral("0"));

  // An empty count is accepted without a message. This row is replaced further down, so the count
  // it received is not checked.
  Count(w, QStringLiteral("100"), QString());
  Count(w, QStringLiteral("300"), QStringLiteral("4"));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  // Listed already: refused, nothing added.
  Count(w, QStringLiteral("100"), QStringLiteral("9"));
  EXPECT_EQ(boxes->Prompts(), QStringList{kAlreadyListed});
  boxes->Clear();
  ASSERT_EQ(w->Grid1->Rows(), 5);

  // A barcode no good has: the question; No leaves the list and the focus in the box.
  w->txtBarcode->setFocus();
  QTest::keyClicks(w->txtBarcode, QStringLiteral("999"));
  // The answer is queued first because the question comes up while the Return key is being
  // handled.
  boxes->Answer(MessageBox::vbNo);
  QTest::keyClick(w->txtBarcode, Qt::Key_Return);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral(" !كالاي مورد نظر يافت نشد ") + u'\n' +
                                          QStringLiteral("آياميخواهيد به ليست كالاها اضافه كنيد؟")});
  EXPECT_EQ(QApplication::focusWidget(), w->txtBarcode);
  EXPECT_EQ(w->Grid1->Rows(), 5);
  // The unknown barcode is removed so that leaving the box for the grid does not raise the
  // question again.
  w->txtBarcode->clear();
  boxes->Clear();

  // A row chosen and a good not listed entered replaces it in place.
  SelectRow(w, 2);
  // Row 2 is good 100, as 200 was counted first. Choosing it brings its barcode back into the box
  // and its seeded stock of 7 into txtSTOCK.
  EXPECT_EQ(w->txtBarcode->text(), QStringLiteral("100"));
  EXPECT_EQ(w->txtSTOCK->text(), QStringLiteral("7"));
  Count(w, QStringLiteral("400"), QStringLiteral("6"));
  EXPECT_EQ(Rows(w), (QStringList{QStringLiteral("1|200|Rice|1500|A1|B2"), QStringLiteral("2|400|Oil|6|A1|B2"),
                                  QStringLiteral("3|300|Salt|4|A1|B2"), QStringLiteral("|||||")}));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  // Delete: the insertion row is left alone, a counted row goes and the rest renumber.
  w->Grid1->SetRowCol(4, 2);
  // With three goods listed, row 4 is the insertion row, so this click must delete nothing.
  QTest::mouseClick(w->cmdDel, Qt::LeftButton);
  EXPECT_EQ(w->Grid1->Rows(), 5);
  SelectRow(w, 1);
  QTest::mouseClick(w->cmdDel, Qt::LeftButton);
  EXPECT_EQ(Rows(w), (QStringList{QStringLiteral("1|400|Oil|6|A1|B2"), QStringLiteral("2|300|Salt|4|A1|B2"),
                                  QStringLiteral("|||||")}));

  QTest::mouseClick(w->cmdSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
  EXPECT_EQ(Table(), (QStringList{QStringLiteral("400=6"), QStringLiteral("300=4")}));
  // Saving keeps the list on screen: two goods and the insertion row.
  EXPECT_EQ(Rows(w).size(), 3);

  // Saved: closing asks nothing. Emptied and not saved: it asks, and No keeps it open.
  boxes->Clear();
  QTest::mouseClick(w->cmdEmpty, Qt::LeftButton);
  boxes->Answer(MessageBox::vbNo);
  w->close();
  EXPECT_EQ(boxes->Prompts(), QStringList{kUnsaved});
  EXPECT_TRUE(w->isVisible());
  // Saving an emptied list is a real save: the rows 400 and 300 written above must go from the
  // table.
  QTest::mouseClick(w->cmdSave, Qt::LeftButton);
  EXPECT_TRUE(Table().isEmpty());
}

// The stock of a weighed good keeps its fraction, looked up by its barcode and on a
// listed row chosen alike.
TEST_F(WarehousingTest, TheStockShowsItsFraction) {
  // The expected texts group thousands, drop needless decimals and leave out the zero before the
  // point: 1234.75 shows as "1,234.75", 1500 as "1,500" and -0.25 as "-.25".
  struct Case {
    const char* barcode;
    double stock;
    const char* shown;
  } const cases[] = {{"501", 12.5, "12.5"}, {"502", 1234.75, "1,234.75"}, {"503", -0.25, "-.25"}, {"504", 1500, "1,500"}};
  for (const Case& c : cases) {
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, ISActive) VALUES (?, 'Cheese', 1)"), {QString::fromLatin1(c.barcode)});
    Exec(QStringLiteral("INSERT INTO Stock (Barcode, Stock) VALUES (?, ?)"), {QString::fromLatin1(c.barcode), c.stock});
  }
  frmWarehousing* w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.barcode);
    w->txtBarcode->setFocus();
    w->txtBarcode->selectAll();
    QTest::keyClicks(w->txtBarcode, QString::fromLatin1(c.barcode));
    QTest::keyClick(w->txtBarcode, Qt::Key_Return);
    // Checked before Count presses OK, while the looked-up good is still in the boxes.
    EXPECT_EQ(w->txtSTOCK->text(), QString::fromLatin1(c.shown));
    // Count types the same barcode again. The good is not listed until OK, so the second lookup
    // raises no message.
    Count(w, QString::fromLatin1(c.barcode), QStringLiteral("1"));
  }
  for (int row = 1; row <= 4; ++row) {
    SCOPED_TRACE(row);
    SelectRow(w, row);
    // Goods were counted in the order of the cases, so row 3 belongs to cases[2] and shows "-.25".
    EXPECT_EQ(w->txtSTOCK->text(), QString::fromLatin1(cases[row - 1].shown));
  }
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
}

TEST_F(WarehousingTest, AListSavedMeanwhileByAnotherStationIsReplacedOnlyWhenTheUserSaysSo) {
  frmWarehousing* w = Open();
  Count(w, QStringLiteral("100"), QStringLiteral("5"));
  // Another station saves its list after this one was loaded.
  Exec(QStringLiteral("INSERT INTO Whs_Warehousing (Barcode, Qty) VALUES ('200', 8)"));

  boxes->Answer(MessageBox::vbNo);
  QTest::mouseClick(w->cmdSave, Qt::LeftButton);
  // One box means the question alone: after No there is no message of success.
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Boxes()[0].Buttons(), MessageBox::vbYesNo);
  EXPECT_EQ(Table(), QStringList{QStringLiteral("200=8")});
  EXPECT_EQ(Rows(w).first(), QStringLiteral("1|100|Tea|5|A1|B2"));

  boxes->Clear();
  boxes->Answer(MessageBox::vbYes);
  QTest::mouseClick(w->cmdSave, Qt::LeftButton);
  // Prompt 0 is the question and prompt 1 the success message. value() gives an empty string if
  // there is no second prompt, so the check fails without reading out of range.
  EXPECT_EQ(boxes->Prompts().value(1), kSaved);
  // The other station's list is replaced, not merged: 200=8 is gone.
  EXPECT_EQ(Table(), QStringList{QStringLiteral("100=5")});

  // Saved by this window: the next save asks nothing.
  boxes->Clear();
  QTest::mouseClick(w->cmdSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
}

TEST_F(WarehousingTest, AFailedSaveKeepsTheTableAndWhatWasTyped) {
  // Inserted before the window opens, so the list is already there at loading and the save does
  // not ask about another station.
  Exec(QStringLiteral("INSERT INTO Whs_Warehousing (Barcode, Qty) VALUES ('200', 8)"));
  // Both triggers refuse barcode 300 alone. It is the second good counted, so a save that kept its
  // earlier work would leave 100 in the table or lose 200.
  if (testsupport::UsePostgres()) {
    Exec(QStringLiteral("CREATE FUNCTION refuse_300() RETURNS trigger AS $$ BEGIN "
                        "IF NEW.Barcode = '300' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
                        "LANGUAGE plpgsql"));
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Whs_Warehousing FOR EACH ROW "
                        "EXECUTE FUNCTION refuse_300()"));
  } else {
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Whs_Warehousing WHEN NEW.Barcode = '300' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
  frmWarehousing* w = Open();
  Count(w, QStringLiteral("100"), QStringLiteral("5"));
  Count(w, QStringLiteral("300"), QStringLiteral("2"));
  // Taken before the save, to show that the failure leaves the grid untouched.
  const QStringList typed = Rows(w);
  QTest::mouseClick(w->cmdSave, Qt::LeftButton);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Boxes()[0].Icon(), MessageBox::vbCritical);
  EXPECT_EQ(Table(), QStringList{QStringLiteral("200=8")});
  EXPECT_EQ(Rows(w), typed);
}

TEST_F(WarehousingTest, ReportsGoToDovrinAccWithoutSaving) {
  frmWarehousing* w = Open();
  Count(w, QStringLiteral("100"), QStringLiteral("5"));
  for (QPushButton* b : {w->cmdRep1, w->cmdRep2, w->cmdRep3, w->btnWarehousingPara}) QTest::mouseClick(b, Qt::LeftButton);
  QStringList log = folder->WaitForLaunches(4);
  // Sorted so that the comparison does not depend on the order in which the launches were logged.
  log.sort();
  EXPECT_EQ(log, (QStringList{QStringLiteral("DovrinAcc mnuRptWarehousing,1,") + w->cmdRep2->toolTip(),
                              QStringLiteral("DovrinAcc mnuRptWarehousing,2,") + w->cmdRep3->toolTip(),
                              QStringLiteral("DovrinAcc mnuRptWarehousingList"),
                              QStringLiteral("DovrinAcc mnuRptWarehousingPara")}));
  // Good 100 was counted but not saved, and opening the reports must not write it.
  EXPECT_TRUE(Table().isEmpty());
}

}  // namespace
