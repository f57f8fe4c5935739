// The goods window's pricing and labels, and the extra sale prices window, driven as
// staff drive them: a sale price from a purchase price, labels through DovrinAcc,
// extra prices added, deleted and saved.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "goods/RegisterWindows.h"
#include "goods/frmGood.h"
#include "goods/frmRelatedCode.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// These texts are compared whole with what the boxes showed, so the exact letter forms and the
// trailing space of kNothingToDelete are part of the expectation.
const QString kSaved = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.");
const QString kInList = QStringLiteral("قيمت وارده در ليست وجود دارد");
const QString kNothingToDelete = QStringLiteral("هيچ موردي براي حذف يافت نشد ");
const QString kDeleted = QStringLiteral("عمليات حذف با موفقيت انجام شد");

// The quantity prompt: hands back `answer`, or cancels when it is negative.
class FakeAskQty : public QDialog, public Openers::Dialog {
 public:
  // Keeps only the opener, which showEvent answers later; the map of arguments is ignored.
  void SetOpener(QWidget* opener, const QVariantMap&) override { opener_ = opener; }
  // Static because the registry's factory creates the dialog, so a test has no instance to set up
  // before the click that opens it.
  static inline double answer = 1;
  static inline int shown = 0;

 protected:
  // Answers through the opener's interface instead of the dialog result. The zero timer puts the
  // answer off until the event loop runs again, so the dialog is not closed from inside its own
  // show event.
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    ++shown;
    QTimer::singleShot(0, this, [this] {
      // A cross-cast from the widget to the interface. It gives null when the opener is gone or
      // takes no quantity, and then the dialog just closes.
      if (auto* opener = dynamic_cast<Openers::QuantityOpener*>(opener_.data())) {
        // A cancel also ends in accept() below, so the opener learns of it through SetSearchCancel
        // alone.
        if (answer < 0) opener->SetSearchCancel(true);
        else opener->SetQty(answer);
      }
      accept();
    });
  }

 private:
  // Turns null by itself if the opener is destroyed before the timer fires.
  QPointer<QWidget> opener_;
};

// Drives the real goods windows against the test database with only the quantity prompt faked.
// Windows are reached through WindowRegistry by name and their boxes by object name, so renaming a
// control in a form breaks these tests at run time, not when compiling.
class PricingTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    goods::RegisterWindows();
    WindowRegistry::Register(QStringLiteral("frmAskQty"), [] { return new FakeAskQty; });
    // The statics outlive a test, so a cancel or a count left by one test would otherwise reach
    // the next.
    FakeAskQty::answer = 1;
    FakeAskQty::shown = 0;
    // The company name is the first field after the key in a label command. One test overwrites
    // this global, so it is set anew each time.
    gCompanyName = QStringLiteral("Shop");
    gToday = QStringLiteral("1403/05/01");
  }
  void TearDown() override {
    // The windows go before the base class tears down its part, so that no test starts with boxes
    // filled by the one before. Deleting a name that has no window is harmless, as Existing then
    // gives null.
    for (const char* name : {"frmGood", "frmRelatedCode", "frmAskQty"})
      delete WindowRegistry::Existing(QLatin1String(name));
    DatabaseTest::TearDown();
  }

  // Opens and closes the shared connection around a single statement. A failed ASSERT leaves only
  // this helper: the test is marked failed but runs on.
  static void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }
  // A one-column query's rows.
  static QStringList Column(const QString& sql, const QVariantList& params = {}) { return Rows(sql, params); }
  // Writes the pair of rows a saved good has here: Goods with a cost of 1000, which a later test
  // reads back to prove a refused save changed nothing, and Stock with a zero quantity.
  static void AddGood(const QString& barcode, const QString& name) {
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, ISActive, Type, GType, FavoriteTab) "
                        "VALUES (?, ?, 1000, 1, 2, 1, 0)"),
         {barcode, name});
    Exec(QStringLiteral("INSERT INTO Stock (Barcode, Stock) VALUES (?, 0)"), {barcode});
  }

  frmGood* Good() {
    auto* good = qobject_cast<frmGood*>(WindowRegistry::Instance(QStringLiteral("frmGood")));
    good->show();
    return good;
  }
  template <class T>
  static T* Child(QWidget* w, const char* name) {
    T* child = w->findChild<T*>(QLatin1String(name));
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // the missing child's name is in the failure message.
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static QLineEdit* Box(QWidget* w, const char* name) { return Child<QLineEdit>(w, name); }
  static void Click(QWidget* w, const char* name) { QTest::mouseClick(Child<QPushButton>(w, name), Qt::LeftButton); }
  // Sends real key events, so validators, length limits and edit signals act as they do for staff.
  // A plain setText skips validators and does not emit textEdited, which is why tests use it only
  // where that does not matter.
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
  }

  // Presses the extra-prices button of the goods window; steps run in the open window.
  void WithPrices(frmGood* good, const std::function<void(frmRelatedCode&)>& steps) {
    // The click below may not return until the prices window closes, so the steps are queued
    // beforehand and run from the event loop while the window is open. `ran` tells afterwards
    // whether they did.
    bool ran = false;
    // A named std::function so that it can queue itself again: it looks every 5 ms until the
    // window exists and is visible.
    std::function<void()> run = [&] {
      auto* w = qobject_cast<frmRelatedCode*>(WindowRegistry::Existing(QStringLiteral("frmRelatedCode")));
      if (!w || !w->isVisible()) {
        QTimer::singleShot(5, run);
        return;
      }
      ran = true;
      steps(*w);
      // Closes a window the steps left open, such as after a refused save, so the click can
      // return. A failed ASSERT inside the steps leaves only their lambda, so this still runs.
      if (w->isVisible()) w->reject();
    };
    QTimer::singleShot(0, run);
    Click(good, "btnRelatedCode");
    EXPECT_TRUE(ran) << "the extra prices window did not open";
  }
  static void AddPrice(frmRelatedCode& w, const QString& price) {
    Type(w.txtPRICE, price);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
  }
  // Clicks the viewport, since item views receive their mouse events there. Rows count as in
  // TextMatrix: 0 is the heading and 1 the first price.
  static void SelectRow(frmRelatedCode& w, int row) {
    const QPoint centre = w.Grid1->visualRect(w.Grid1->model()->index(row, 1)).center();
    QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, {}, centre);
  }
  static QStringList GridPrices(frmRelatedCode& w) {
    QStringList out;
    for (int r = 1; r < w.Grid1->Rows(); ++r) out << w.Grid1->TextMatrix(r, 0) + u':' + w.Grid1->TextMatrix(r, 1);
    return out;
  }
};

TEST_F(PricingTest, SalePriceFromTheLastOrAveragePurchasePrice) {
  frmGood* good = Good();
  auto* cmbPrice = Child<QComboBox>(good, "cmbPrice");
  // `entry` is the combo index: 1 takes the average price, 0 the last one and -1 means nothing
  // chosen. `before` is the sale price already in the box, `after` the one expected once the
  // button is pressed.
  struct Case {
    int entry;
    QString last, average, percent, before, after;
  };
  // Worked through: average 200 plus 15% is 230, and last "1,200" plus 50% is 1,800, so separators
  // are read past. An empty percent adds nothing: 1000 becomes 1,000. With a zero purchase price
  // or no entry chosen the old sale price stays and only gains separators, 12000 to 12,000; an
  // empty one becomes 0.
  const Case cases[] = {
      {1, QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("15"), QStringLiteral("5"), QStringLiteral("230")},
      {1, QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("50"), QStringLiteral("5"), QStringLiteral("300")},
      {0, QStringLiteral("1,200"), QStringLiteral("200"), QStringLiteral("50"), QStringLiteral("5"), QStringLiteral("1,800")},
      {0, QStringLiteral("1000"), QStringLiteral("0"), QString(), QStringLiteral("5"), QStringLiteral("1,000")},
      {1, QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("15"), QStringLiteral("12000"), QStringLiteral("12,000")},
      {-1, QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("15"), QStringLiteral("4500"), QStringLiteral("4,500")},
      {0, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("15"), QString(), QStringLiteral("0")},
  };
  for (const Case& c : cases) {
    cmbPrice->setCurrentIndex(c.entry);
    Box(good, "txtLastPrice")->setText(c.last);
    Box(good, "txtAvePrice")->setText(c.average);
    Box(good, "txtPercent")->setText(c.percent);
    Box(good, "txtCost")->setText(c.before);
    Click(good, "cmdPriceOk");
    EXPECT_EQ(Box(good, "txtCost")->text(), c.after) << c.entry << " " << c.last.toStdString() << " "
                                                     << c.average.toStdString() << " " << c.percent.toStdString();
  }
  // None of the cases, not even the zero price or the missing choice, may raise a message box.
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(PricingTest, LabelsPrintThroughDovrinAccWithTheAskedQuantity) {
  frmGood* good = Good();
  // With the form still empty the click is refused before any quantity is asked, hence the zero
  // count below.
  Click(good, "btnPrintBarcode");
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("مقدار اين فيلد نمي تواند خالي باشد") + u'\n' +
                                          QStringLiteral("لطفآ مقدار را مشخص نمائيد")});
  EXPECT_EQ(FakeAskQty::shown, 0);

  // The spaces around the barcode, the one after "Drinks" and the thousands separators are there
  // to be removed: the command below carries 6260001, Drinks, 12500 and 13000.
  Box(good, "txtBarcode")->setText(QStringLiteral(" 6260001 "));
  Box(good, "txtName")->setText(QStringLiteral("Tea"));
  Box(good, "txtCost")->setText(QStringLiteral("12,500"));
  Box(good, "txtArticlePrice")->setText(QStringLiteral("13,000"));
  Box(good, "txt1")->setText(QStringLiteral("Drinks "));
  Box(good, "txt2")->setText(QStringLiteral("Black"));
  // A cancelled prompt is shown but must launch nothing. The log compared at the end holds exactly
  // one command, the one with 24, which proves it.
  FakeAskQty::answer = -1;
  Click(good, "btnPrintBarcode");
  EXPECT_EQ(FakeAskQty::shown, 1);
  FakeAskQty::answer = 24;
  Click(good, "btnPrintBarcode");
  EXPECT_EQ(FakeAskQty::shown, 2);
  const QStringList log = folder->WaitForLaunches(1);
  // Field order: key, company, barcode, name, sale price, quantity, five level slots, article
  // price. Unused slots stay as empty fields, so the article price keeps its place at the end.
  EXPECT_EQ(log, QStringList{QStringLiteral("DovrinAcc mnuPrintBarcode,Shop,6260001,Tea,12500,24,Drinks,Black,,,,13000")});
}

// Each field of a label command stays one field (a "," in a text travels as ";"), as
// the document windows' labels send it: the line always holds the key and its eleven
// fields, whatever the company, barcode, name or level names typed hold.
TEST_F(PricingTest, ACommaInATextStaysInsideItsFieldOfTheLabelCommand) {
  // Each case puts the comma in a different text, or in two at once. The article price box is left
  // alone, so the line ends in 0.
  const struct {
    const char* what;
    QString company;
    QString barcode;
    QString name;
    QString level;
    QString line;
  } cases[] = {
      {"the company", QStringLiteral("Shop, Ltd"), QStringLiteral("6260002"), QStringLiteral("Yogurt"), QStringLiteral("Dairy"),
       QStringLiteral("mnuPrintBarcode,Shop; Ltd,6260002,Yogurt,9000,2,Dairy,,,,,0")},
      {"the name", QStringLiteral("Shop"), QStringLiteral("6260002"), QStringLiteral("Yogurt, plain"), QStringLiteral("Dairy"),
       QStringLiteral("mnuPrintBarcode,Shop,6260002,Yogurt; plain,9000,2,Dairy,,,,,0")},
      {"the company and the name", QStringLiteral("Shop, Ltd"), QStringLiteral("6260002"), QStringLiteral("Yogurt, plain"),
       QStringLiteral("Dairy"), QStringLiteral("mnuPrintBarcode,Shop; Ltd,6260002,Yogurt; plain,9000,2,Dairy,,,,,0")},
      {"a level name", QStringLiteral("Shop"), QStringLiteral("6260002"), QStringLiteral("Yogurt"), QStringLiteral("لبنيات,سرد"),
       QStringLiteral("mnuPrintBarcode,Shop,6260002,Yogurt,9000,2,لبنيات;سرد,,,,,0")},
      {"the barcode, two commas", QStringLiteral("Shop"), QStringLiteral("62,600,02"), QStringLiteral("Yogurt"),
       QStringLiteral("Dairy"), QStringLiteral("mnuPrintBarcode,Shop,62;600;02,Yogurt,9000,2,Dairy,,,,,0")},
  };
  frmGood* good = Good();
  FakeAskQty::answer = 2;
  int sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gCompanyName = c.company;
    Type(Box(good, "txtBarcode"), c.barcode);
    Type(Box(good, "txtName"), c.name);
    Type(Box(good, "txtCost"), QStringLiteral("9000"));
    Box(good, "txt1")->setText(c.level);  // a level's name is shown, not typed
    Click(good, "btnPrintBarcode");
    // The log grows over the whole loop, so the wait is for the running total and the newest
    // command is the last entry.
    const QStringList log = folder->WaitForLaunches(++sent);
    // ASSERT, because last() below needs a list that is not empty.
    ASSERT_EQ(log.size(), sent);
    EXPECT_EQ(log.last(), QStringLiteral("DovrinAcc ") + c.line);
    // split keeps empty parts, so blank level slots count too. A barcode sent raw as 62,600,02
    // would give 14 parts instead of 12.
    EXPECT_EQ(log.last().split(u',').size(), 12) << "the key and its eleven fields";
  }
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
}

TEST_F(PricingTest, ExtraPricesOfAnUnsavedGoodAreRefused) {
  frmGood* good = Good();
  // Two different refusals: with nothing filled in no good is chosen, while code 999 with a name
  // is a good that has no row in Goods yet.
  Click(good, "btnRelatedCode");
  Box(good, "txtBarcode")->setText(QStringLiteral("999"));
  Box(good, "txtName")->setText(QStringLiteral("New"));
  Click(good, "btnRelatedCode");
  EXPECT_EQ(boxes->Prompts(), (QStringList{QStringLiteral("کالا به درستي انتخاب نشده است"),
                                           QStringLiteral("ابتدا کالا را ثبت سپس اقدام به قيمت گذاري نماييد")}));
  EXPECT_EQ(WindowRegistry::Existing(QStringLiteral("frmRelatedCode")), nullptr);
}

TEST_F(PricingTest, ExtraPricesAddedDeletedAndSavedWithoutTouchingThePriceHistory) {
  AddGood(QStringLiteral("100"), QStringLiteral("Tea"));
  // The repeated 900 shows what a delete does to equal prices; the 900 of good 200 is there to
  // show that the delete and the save stay within one code.
  Exec(QStringLiteral("INSERT INTO tblRelatedCode (Ean_Code, Price) VALUES ('100', 900), ('100', 900), ('100', 950), "
                      "('200', 900)"));
  frmGood* good = Good();
  Box(good, "txtBarcode")->setText(QStringLiteral("100"));
  Box(good, "txtName")->setText(QStringLiteral("Tea"));

  WithPrices(good, [&](frmRelatedCode& w) {
    EXPECT_EQ(w.lblCode->text(), QStringLiteral("100"));
    EXPECT_EQ(w.lblName->text(), QStringLiteral("Tea"));
    // The heading row plus the three prices of good 100; the row of good 200 is not listed.
    ASSERT_EQ(w.Grid1->Rows(), 4);

    // An empty box adds nothing; a price in the list is refused and selected.
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(w.Grid1->Rows(), 4);
    // Selecting a row copies its price into the box, so pressing OK right after offers a price
    // already in the list.
    SelectRow(w, 3);
    const QString listed = w.txtPRICE->text();
    EXPECT_EQ(listed, w.Grid1->TextMatrix(3, 1));
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts().value(0), kInList);
    EXPECT_EQ(w.Grid1->Rows(), 4);
    boxes->Clear();

    AddPrice(w, QStringLiteral("1200"));
    AddPrice(w, QStringLiteral("1100"));
    // The new prices are in the grid only; the table does not get them before the save.
    EXPECT_EQ(w.Grid1->Rows(), 6);
    EXPECT_EQ(w.Grid1->TextMatrix(5, 0), QStringLiteral("5"));
    EXPECT_TRUE(w.txtPRICE->text().isEmpty());

    // Deleting a 900 row removes both 900 rows of the table at once (the grid keeps the
    // other, so the save writes it back); unsaved 1100 just leaves the grid.
    SelectRow(w, w.Grid1->FindRow(QStringLiteral("900"), 1));
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    // Only 950 is left, read before the save: a delete reaches the table at once, unlike an added
    // price.
    EXPECT_EQ(Column(QStringLiteral("SELECT Price FROM tblRelatedCode WHERE Ean_Code = '100' ORDER BY Price")).size(), 1);
    SelectRow(w, w.Grid1->FindRow(QStringLiteral("1100"), 1));
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), (QStringList{kDeleted, kDeleted}));
    boxes->Clear();

    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
  });
  // The grid held 900, 900, 950, 1200 and 1100 and lost one 900 and the 1100, so the save leaves
  // these three. The cast makes the text the same however the column's decimals are rendered.
  EXPECT_EQ(Column(QStringLiteral("SELECT CAST(Price AS INTEGER) FROM tblRelatedCode WHERE Ean_Code = '100' "
                                  "ORDER BY Price")),
            (QStringList{QStringLiteral("900"), QStringLiteral("950"), QStringLiteral("1200")}));
  EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM tblRelatedCode WHERE Ean_Code = '200'")),
            QStringList{QStringLiteral("1")});
  // Extra prices are not sale-price changes.
  EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM Price_History")), QStringList{QStringLiteral("0")});
}

// An extra price no backend stores exactly (16 integer digits or more) is refused with
// the system's word and stays out of the list; the goods window's own price boxes keep
// what was typed whole when they show it with separators, and its save refuses a price
// beyond the bound.
TEST_F(PricingTest, APriceNoBackendStoresIsRefused) {
  AddGood(QStringLiteral("100"), QStringLiteral("Tea"));
  frmGood* good = Good();
  Box(good, "txtBarcode")->setText(QStringLiteral("100"));
  Box(good, "txtName")->setText(QStringLiteral("Tea"));
  // The bound lies between 15 and 16 digits: fifteen nines are taken, while 16 and 20 digits are
  // refused.
  const struct {
    const char* price;
    bool taken;
  } cases[] = {{"1234567890123456", false}, {"99999999999999999999", false}, {"999999999999999", true}};
  WithPrices(good, [&](frmRelatedCode& w) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.price);
      boxes->Clear();
      const int rows = w.Grid1->Rows();
      AddPrice(w, QLatin1String(c.price));
      if (c.taken) {
        EXPECT_EQ(boxes->Count(), 0);
        EXPECT_EQ(w.Grid1->Rows(), rows + 1);
      } else {
        EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("قيمت وارد شده صحيح نمي باشد")});
        EXPECT_EQ(w.Grid1->Rows(), rows);
        // The refused price stays in the box, selected, so the next typing replaces it.
        EXPECT_EQ(w.txtPRICE->selectedText(), QLatin1String(c.price));
      }
    }
    boxes->Clear();
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
  });
  // Only the accepted price was stored, digit for digit. The cast is to BIGINT because fifteen
  // nines do not fit in 32 bits.
  EXPECT_EQ(Column(QStringLiteral("SELECT CAST(Price AS BIGINT) FROM tblRelatedCode WHERE Ean_Code = '100'")),
            QStringList{QStringLiteral("999999999999999")});
  // The prices window has just closed, and focus belongs to the active window. Without this the
  // Tab key and the hasFocus check below could not be relied on.
  QApplication::setActiveWindow(good);
  for (const char* box : {"txtCost", "txtTotalPrice", "txtArticlePrice"}) {
    SCOPED_TRACE(box);
    Type(Box(good, box), QStringLiteral("1234567890123456"));
    // Separators are taken out first, so the limit counts digits and not the commas shown.
    EXPECT_LE(RemoveCommas(Box(good, box)->text()).size(), 15);
    // What the box took stays whole once it is left and shown with separators.
    const QString taken = RemoveCommas(Box(good, box)->text());
    QTest::keyClick(Box(good, box), Qt::Key_Tab);
    EXPECT_FALSE(Box(good, box)->hasFocus());
    EXPECT_EQ(RemoveCommas(Box(good, box)->text()), taken);
  }
  // A box shown with separators then takes more characters: the save refuses the price.
  Type(Box(good, "txtCost"), QStringLiteral("1234567890123456"));
  boxes->Clear();
  Click(good, "cmdSave");
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("قيمت وارد شده صحيح نمي باشد")});
  // Still the 1000 from AddGood, so the refused save did not touch the row.
  EXPECT_EQ(Column(QStringLiteral("SELECT CAST(Cost AS BIGINT) FROM Goods WHERE EAN_Code = '100'")),
            QStringList{QStringLiteral("1000")});
}

// Extra prices saved for a good another station deleted meanwhile would be orphans: the
// save is refused in the goods window's words, writes nothing and keeps the list.
TEST_F(PricingTest, ExtraPricesOfAGoodDeletedMeanwhileAreRefused) {
  AddGood(QStringLiteral("100"), QStringLiteral("Tea"));
  frmGood* good = Good();
  Box(good, "txtBarcode")->setText(QStringLiteral("100"));
  Box(good, "txtName")->setText(QStringLiteral("Tea"));
  WithPrices(good, [&](frmRelatedCode& w) {
    AddPrice(w, QStringLiteral("1200"));
    // Deletes the good while the window is open and 1200 is only in its grid, so the check has to
    // happen at the save and not just on opening.
    AtAnotherStation(QStringLiteral("DELETE FROM Goods WHERE EAN_Code = '100'"));
    boxes->Clear();
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral(" !كالاي مورد نظر يافت نشد ")});
    // The heading and the 1200 row: the refusal keeps what was typed.
    EXPECT_EQ(w.Grid1->Rows(), 2);
  });
  EXPECT_TRUE(Column(QStringLiteral("SELECT Ean_Code FROM tblRelatedCode")).isEmpty());
  // A good that has vanished is an expected refusal, so nothing may go to the error log.
  EXPECT_EQ(folder->ErrorLog(), QString());
}

TEST_F(PricingTest, ExtraPricesSaveWholeOrNotAtAll) {
  AddGood(QStringLiteral("100"), QStringLiteral("Tea"));
  Exec(QStringLiteral("INSERT INTO tblRelatedCode (Ean_Code, Price) VALUES ('100', 950)"));
  frmGood* good = Good();
  Box(good, "txtBarcode")->setText(QStringLiteral("100"));
  Box(good, "txtName")->setText(QStringLiteral("Tea"));
  WithPrices(good, [&](frmRelatedCode& w) {
    AddPrice(w, QStringLiteral("1200"));
    // "1.2.3" is no number but comes after a valid price. A save that wrote row by row without
    // undoing would leave 1200 in the table; the check below finds just the old 950.
    AddPrice(w, QStringLiteral("1.2.3"));
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_FALSE(boxes->Prompts().contains(kSaved));
    EXPECT_EQ(boxes->Count(), 1);
  });
  EXPECT_EQ(Column(QStringLiteral("SELECT CAST(Price AS INTEGER) FROM tblRelatedCode WHERE Ean_Code = '100'")),
            QStringList{QStringLiteral("950")});

  // No data row: nothing happens.
  Exec(QStringLiteral("DELETE FROM tblRelatedCode"));
  boxes->Clear();
  WithPrices(good, [&](frmRelatedCode& w) {
    // Only the heading row is left, which is how an empty list looks.
    ASSERT_EQ(w.Grid1->Rows(), 1);
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), QStringList{kNothingToDelete});
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    // Still the one box from the delete: saving an empty list shows no message, not even the one
    // for success.
    EXPECT_EQ(boxes->Count(), 1);
  });
}

}  // namespace
