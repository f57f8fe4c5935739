// The sale window driven as a cashier drives it: barcodes typed into txtBarcode and
// ended with Enter, the dialogs answered, then the lines, quantities, prices and totals.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "sale/RegisterWindows.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleState.h"
#include "sale/SaleWindowFixture.h"
#include "sale/frmSale.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

const QString kNotFound = QStringLiteral("کالاي مورد نظر يافت نشد");
const QString kScanFirst = QStringLiteral("لطفاً ابتدا بارکد مورد نظر خود را وارد کرده سپس تعداد آن را مشخص نماييد");
const QString kPricePrompt = QStringLiteral("قيمت را وارد نمائيد");

// A goods search that picks the barcode it is told to.
class FakeGoodSearch : public QDialog, public Openers::Dialog {
 public:
  // Static, because the registry's factory creates the dialog and a test has no instance to set
  // up. The value outlives a test, so set it before each search.
  static inline QString pick;  // empty: cancel
  void SetOpener(QWidget* opener, const QVariantMap&) override { opener_ = opener; }
  // Returns at once instead of running a dialog loop. The result travels through the opener's
  // BarcodeOpener interface, not through the return code alone: a pick goes to SetBarcode, a
  // cancel sets the search-cancel mark. An opener that is gone, or that lacks the interface, makes
  // the cast yield null and nothing is handed over.
  int exec() override {
    if (auto* target = dynamic_cast<Openers::BarcodeOpener*>(opener_.data())) {
      if (pick.isEmpty()) target->SetSearchCancel(true);
      else target->SetBarcode(pick);
    }
    return pick.isEmpty() ? Rejected : Accepted;
  }

 private:
  QPointer<QWidget> opener_;
};

// The supervisor password prompt, accepting or refusing as told.
class FakeRePass : public QDialog {
 public:
  static inline bool accept = false;
  // Returns Accepted even for a refusal; the verdict is gRePassOK alone, which is overwritten on
  // each run, so a value left by an earlier action does not survive the prompt.
  int exec() override {
    gRePassOK = accept;
    return Accepted;
  }
};

}  // namespace

// The goods window's extra-price question.
class FakeGoodWindow : public QWidget {
  Q_OBJECT
 public:
  // Q_INVOKABLE makes the question callable by name through the meta-object. Q_OBJECT in a .cpp
  // file is also why the .moc file is included at the end.
  Q_INVOKABLE bool GetRelatedCode(QString barcode) {
    // Opens and closes the connection itself. The count is turned into a plain bool before the
    // close, so nothing read from the database is needed afterwards. Two rows for '100' give true,
    // no row or a failed open gives false.
    if (!OpenConnection()) return false;
    const bool any =
        gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRelatedCode WHERE Ean_Code = ?"), {barcode}).toInt() > 0;
    CloseConnection();
    return any;
  }
};

namespace {

// Fixture for driving real sale windows: PrepareShop seeds the goods and lookup rows that the
// expected numbers below are computed from, OnModal answers the dialogs a scan opens, and Lines
// reads the result back as text. Changing a seeded price, tax or active flag changes expectations
// in several tests.
class CashierTest : public saletest::SaleWindowTest {
 protected:
  void PrepareShop() override {
    // The fixed clock makes the date checks repeatable: 31 July 2024 is 1403/05/10 in the Persian
    // calendar, the value the first test expects in gToday.
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    gCompanyName = QStringLiteral("Shop");
    sale::RegisterWindows();
    WindowRegistry::Register(QStringLiteral("frmGoodSearch"), [] { return new FakeGoodSearch; });

    ASSERT_TRUE(OpenConnection());
    // Each good serves a case: 100 carries 9 % tax, 300 has no price and so makes the window ask,
    // 400 is inactive, 500 can also be found by its item code S500, and 600 has AQIS set and so
    // asks for a quantity. The five digits of 12345 fit the goods part of a weighed label.
    Exec("INSERT INTO Goods (EAN_Code, Spec_Code, Name, Cost, Cost2, TaxValue, GType, ISActive, AQIS) VALUES "
         "('100', NULL, 'Tea', 1000, 900, 9, 1, 1, 0), ('200', NULL, 'Rice', 2500, 2000, 0, 1, 1, 0), "
         "('300', NULL, 'Loose', 0, 0, 0, 1, 1, 0), ('400', 'S400', 'Old', 50, 40, 0, 1, 0, 0), "
         "('500', 'S500', 'Soap', 300, 250, 0, 2, 1, 0), ('600', NULL, 'Eggs', 100, 90, 0, 1, 1, 1), "
         "('12345', NULL, 'Cheese', 10000, 9000, 0, 1, 1, 0)");
    // The inactive user must stay out of the salesperson list, which is expected to hold two names
    // under its header.
    Exec("INSERT INTO Users (Name, UserName, Location, Active) VALUES ('Sara', 'sara', 'Front', 1), "
         "('Omid', 'omid', 'Back', 1), ('Gone', 'gone', '', 0)");
    // Beside the catalogue's own warehouse 1.
    Exec("INSERT INTO tblWarehouse (Code, Name, ISActive) VALUES (2, 'Store', 1), (3, 'Shut', 0)");
    Exec("INSERT INTO DiscountType (Name) VALUES ('Cash'), ('Staff')");
    CloseConnection();
  }

  // The windows go first, while the registrations and the base fixture's state still exist.
  // Clearing frmGood here rather than in the one test that registers it also covers a failed
  // ASSERT there, which leaves the test body early.
  void TearDown() override {
    CloseWindows();
    WindowRegistry::Register(QStringLiteral("frmGood"), nullptr);
    SaleWindowTest::TearDown();
  }

  // Runs act on the next modal dialog; false when none was shown.
  void OnModal(std::function<void(QWidget*)> act) {
    // Call this before the action that opens the dialog: that action blocks in the dialog's event
    // loop, and the zero timer fires inside that loop. It is good for one dialog only, so each
    // further one needs a new call.
    modalSeen = false;
    // act is captured by copy because the parameter is gone by the time the timer fires. If no
    // modal dialog is up at that moment, act is skipped and modalSeen stays false.
    QTimer::singleShot(0, qApp, [this, act] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      modalSeen = true;
      act(modal);
    });
  }

  // Finds the box by object name. A failed ASSERT leaves only this helper, not the calling test,
  // so the steps after it still run.
  static void TypeInto(QWidget* dialog, const char* box, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(box));
    ASSERT_NE(edit, nullptr) << box;
    // Without the selection the keys would be added to the offered text: a typed 3 beside an
    // offered 1 would not read as 3.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  static void Click(QWidget* dialog, const char* button) {
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
  }

  // The invoice lines as "barcode qty fee tax total".
  static QStringList Lines(frmSale* w) {
    QStringList lines;
    // Row 0 is the header and the last row is the empty entry row, so neither is a line. An empty
    // invoice has two rows, the loop runs from 1 to 0 and the list stays empty.
    for (int r = 1; r <= w->Grid1->Rows() - 2; ++r) {
      QStringList cells;
      // Column 1 is the line number, so a string starts with it; column 3, the name, is left out.
      // The cells are compared as displayed, separators included: the tests expect 3,270 after a
      // scan but 3270 after a changed quantity. w->Lines() is something else, the window's own
      // line data with exact values.
      for (int c : {1, 2, 4, 5, 6, 7}) cells << w->Grid1->TextMatrix(r, c);
      lines << cells.join(u' ');
    }
    return lines;
  }

  // Tells a dialog that passed its checks from one that never appeared, since the checks inside
  // the callback do not run in the second case.
  bool modalSeen = false;
};

TEST_F(CashierTest, ScansMergeIntoLinesAndTotalsFollow) {
  frmSale* w = Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("فاکتور فروش"));
  EXPECT_EQ(gToday, QStringLiteral("1403/05/10"));
  EXPECT_EQ(w->txtDate->text(), gToday);
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("1"));
  EXPECT_EQ(w->lblPrevFactor->text(), QStringLiteral("0"));
  EXPECT_EQ(w->lblPrevPrice->text(), QStringLiteral("0"));
  // The header and the empty entry row.
  EXPECT_EQ(w->Grid1->Rows(), 2);
  EXPECT_EQ(w->Grid1->TextMatrix(0, 2), QStringLiteral("کد کالا - بارکد"));

  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("200"));
  // The two scans of 100 merge: 2 x 1,000 plus 9 % makes 2,180. With 2,500 for the untaxed good
  // the sum is 4,680, of which 180 is tax.
  EXPECT_EQ(Lines(w), (QStringList{QStringLiteral("1 100 2 1,000 9 2,180"), QStringLiteral("2 200 1 2,500 0 2,500")}));
  EXPECT_EQ(w->Grid1->TextMatrix(1, 3), QStringLiteral("Tea"));
  EXPECT_EQ(w->Grid1->TextMatrix(1, 11), QStringLiteral("1"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("4,680"));
  EXPECT_EQ(w->txtSumReceived->text(), QStringLiteral("4,680"));
  EXPECT_EQ(w->txtTaxValue->text(), QStringLiteral("180")) << "the tax is inside the line totals";
  EXPECT_EQ(w->lblQty->text(), QStringLiteral("3"));
  EXPECT_TRUE(w->txtBarcode->text().isEmpty());
  EXPECT_EQ(w->txtQTY->text(), QStringLiteral("0"));
  // The entry fields are reset after a line is added, but the last barcode is kept.
  EXPECT_EQ(w->LastBarcode(), QStringLiteral("200"));
  EXPECT_TRUE(w->Barcode().isEmpty());
  EXPECT_DOUBLE_EQ(w->Qty(), 0);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();

  // With SalesAddToListQty set every scan gets a line of its own.
  gSalesAddToListQty = 1;
  Scan(w, QStringLiteral("100"));
  EXPECT_EQ(Lines(w).size(), 3);
  EXPECT_EQ(Lines(w).last(), QStringLiteral("3 100 1 1,000 9 1,090"));
}

TEST_F(CashierTest, BarcodeBox) {
  struct Case {
    const char* what;
    QList<std::pair<const char*, const char*>> settings;  // "Section/Key", value
    QString weightCode;
    QStringList typed;
    QStringList lines;     // "no barcode qty fee tax total"
    QStringList prompts;   // boxes shown, in order
    // An empty string means the totals were not computed at all; "0" means they were computed over
    // no lines.
    const char* sum;       // txtSum afterwards
  };
  const char* alarm = "BarcodeExistance/Alarm";
  const char* model = "QtySetting/Model";
  // A weighed label such as 2112345012349 splits into the prefix 21, the good 12345, the weight
  // 01234 in grams and a last digit outside the weight: 1.234 x 10,000 = 12,340. A second label of
  // 00500 adds 0.500, giving 1.734 and 17,340. With the quantity model on, the first typed
  // quantity replaces the 1 of the scan (12, not 13) and the next one adds to it (24).
  const QList<Case> cases = {
      {"quotes and blanks are dropped", {}, {}, {QStringLiteral(" 1'0'0 ")}, {"1 100 1 1,000 9 1,090"}, {}, "1,090"},
      {"an item code finds its good", {}, {}, {QStringLiteral("S500")}, {"1 500 1 300 0 300"}, {}, "300"},
      {"not found, alarm off: the notice, no totals", {}, {}, {QStringLiteral("999")}, {}, {kNotFound}, ""},
      {"not found, alarm on: a beep, totals recomputed", {{alarm, "1"}}, {}, {QStringLiteral("999")}, {}, {}, "0"},
      {"an inactive good is not found", {{alarm, "1"}}, {}, {QStringLiteral("400")}, {}, {}, "0"},
      {"the item code of an inactive good finds nothing", {}, {}, {QStringLiteral("S400")}, {}, {kNotFound}, ""},
      {"quantity after a scan", {{model, "1"}}, {}, {QStringLiteral("12345"), QStringLiteral("12")},
       {"1 12345 12 10,000 0 120000"}, {}, "120,000"},
      {"a second quantity adds", {{model, "1"}}, {}, {QStringLiteral("12345"), QStringLiteral("12"), QStringLiteral("12")},
       {"1 12345 24 10,000 0 240000"}, {}, "240,000"},
      {"a quantity before any scan", {{model, "1"}}, {}, {QStringLiteral("12")}, {}, {kScanFirst}, ""},
      {"three characters are a quantity, four a barcode", {{model, "1"}}, {},
       {QStringLiteral("12345"), QStringLiteral("100"), QStringLiteral("1234")}, {"1 12345 100 10,000 0 1000000"},
       {kNotFound}, "1,000,000"},
      {"without the quantity model 12 is a barcode", {}, {}, {QStringLiteral("12")}, {}, {kNotFound}, ""},
      {"a short weighed label, no decimals: the weight's three", {}, QStringLiteral("21"),
       {QStringLiteral("2112345012349")}, {"1 12345 1.234 10,000 0 12,340"}, {}, "12,340"},
      {"two labels of one good, three decimals", {{"QtySetting/Decimal", "3"}}, QStringLiteral("21"),
       {QStringLiteral("2112345012349"), QStringLiteral("2112345005009")}, {"1 12345 1.734 10,000 0 17,340"}, {},
       "17,340"},
      {"another prefix is a plain barcode", {}, QStringLiteral("21"), {QStringLiteral("2212345012349")}, {}, {kNotFound},
       ""},
      {"a price of 0 is asked", {}, {}, {QStringLiteral("300")}, {"1 300 1 450 0 450"}, {kPricePrompt}, "450"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Settings outlast a window, so both sections are removed before each case. A quantity model
    // left on by an earlier case would turn the barcode 12 of a later one into a quantity.
    platform::DeleteSetting(platform::kAppName, QStringLiteral("BarcodeExistance"));
    platform::DeleteSetting(platform::kAppName, QStringLiteral("QtySetting"));
    for (const auto& [path, value] : c.settings) {
      const QStringList parts = QString::fromLatin1(path).split(u'/');
      platform::SaveSetting(platform::kAppName, parts[0], parts[1], QString::fromLatin1(value));
    }
    gWeightCode = c.weightCode;
    boxes->Clear();
    // Prepared for every case, though only the good without a price asks for it; its line then
    // shows 450 as fee and total.
    boxes->AnswerText(QStringLiteral("450"));
    frmSale* w = Open();
    for (const QString& text : c.typed) Scan(w, text);
    QStringList expected;
    for (const QString& line : c.lines) expected << line;
    EXPECT_EQ(Lines(w), expected);
    QStringList prompts = boxes->Prompts();
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_EQ(w->txtSum->text(), QString::fromLatin1(c.sum));
    // Each case gets a window of its own, so no line or total carries over. The fixture's list of
    // windows holds guarded pointers, which turn null when a window is deleted.
    delete w;
  }
}

// Enter with Shift or Alt, or on a box of blanks, adds no line and shows no message, not even the
// one for an unknown barcode.
TEST_F(CashierTest, EnterGateAndSerialReader) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"), Qt::ShiftModifier);
  Scan(w, QStringLiteral("100"), Qt::AltModifier);
  Scan(w, QStringLiteral("   "));
  EXPECT_TRUE(Lines(w).isEmpty());
  EXPECT_EQ(boxes->Count(), 0);
  // The serial reader's way in: the code written into the box, then the handler.
  w->txtBarcode->setText(QStringLiteral("200"));
  // The handler is called by name with 13, the Enter key code. If it is renamed, or its two int
  // parameters change, the code still compiles and the failure shows only in the missing line.
  QMetaObject::invokeMethod(w, "txtBarcode_KeyDown", Q_ARG(int, 13), Q_ARG(int, 0));
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("1 200 1 2,500 0 2,500")});
  // A code the reader sends while a dialog of the window is open waits in the main
  // window's port buffer (shell.devices).
}

TEST_F(CashierTest, QuantityPrompt) {
  frmSale* w = Open();
  // AQIS asks even with AskQty/Type off; a typed 3 is the quantity.
  OnModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmAskQty"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("lblName"))->text(), QStringLiteral("Eggs"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("lblCost"))->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("txtQTY"))->text(), QStringLiteral("1"));
    TypeInto(dialog, "txtQTY", QStringLiteral("3"));
    QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("txtQTY")), Qt::Key_Return);
  });
  // Does not return until the callback above has closed the dialog with Enter.
  Scan(w, QStringLiteral("600"));
  EXPECT_TRUE(modalSeen);
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("1 600 3 100 0 300")});

  // Left empty: 1. "0": nothing is added.
  Set("AskQty", "Type", "1");
  // Good 100 has no AQIS mark, so this prompt comes from the AskQty/Type setting alone.
  OnModal([](QWidget* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("txtQTY"))->clear();
    Click(dialog, "cmdOk");
  });
  Scan(w, QStringLiteral("100"));
  OnModal([](QWidget* dialog) {
    TypeInto(dialog, "txtQTY", QStringLiteral("0"));
    Click(dialog, "cmdOk");
  });
  Scan(w, QStringLiteral("200"));
  EXPECT_EQ(Lines(w), (QStringList{QStringLiteral("1 600 3 100 0 300"), QStringLiteral("2 100 1 1,000 9 1,090")}));

  // Exit: nothing added, and the Escape that follows keeps the invoice.
  OnModal([](QWidget* dialog) { Click(dialog, "cmdExit"); });
  Scan(w, QStringLiteral("200"));
  // Leaving the prompt sets the same cancel mark as a cancelled goods search. The mark uses up the
  // next Escape, so an Escape meant for the dialog cannot clear the invoice.
  EXPECT_TRUE(w->SearchCancel());
  EXPECT_EQ(Lines(w).size(), 2);
  QTest::keyClick(w->txtBarcode, Qt::Key_Escape);
  EXPECT_FALSE(w->SearchCancel());
  EXPECT_EQ(Lines(w).size(), 2) << "the first Escape only clears the cancel mark";
  QTest::keyClick(w->txtBarcode, Qt::Key_Escape);
  EXPECT_TRUE(Lines(w).isEmpty()) << "the second clears the invoice";
  // A cleared invoice shows an empty sum, not 0.
  EXPECT_EQ(w->txtSum->text(), QString());
}

TEST_F(CashierTest, ManualPanelEditsAndDeletes) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("200"));
  Scan(w, QStringLiteral("500"));

  // A click on line 2 copies it into the fields; Enter in the quantity box rewrites it.
  w->Grid1->SetRowCol(2, 2);
  // Selecting a line makes it the one being edited. While EditRowNo is not 0, Enter in the
  // quantity box rewrites that line instead of adding to the invoice.
  EXPECT_EQ(w->EditRowNo(), 2);
  EXPECT_EQ(w->txtBarcode->text(), QStringLiteral("200"));
  EXPECT_EQ(w->txtQTY->text(), QStringLiteral("1"));
  w->txtQTY->selectAll();
  QTest::keyClicks(w->txtQTY, QStringLiteral("4"));
  QTest::keyClick(w->txtQTY, Qt::Key_Return);
  // The typed 4 replaces the quantity 1 and is not added to it: 4 x 2,500 = 10,000. The sum is
  // 1,090 + 10,000 + 300 = 11,390.
  EXPECT_EQ(Lines(w), (QStringList{QStringLiteral("1 100 1 1,000 9 1,090"), QStringLiteral("2 200 4 2,500 0 10,000"),
                                   QStringLiteral("3 500 1 300 0 300")}));
  EXPECT_EQ(w->EditRowNo(), 0);
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("11,390"));

  // A quantity of four digits asks first; No keeps the line as it was.
  w->Grid1->SetRowCol(1, 2);
  w->txtQTY->setText(QStringLiteral("1000"));
  // The answer has to be ready before the key press, because the question comes up while the key
  // is being handled.
  boxes->Answer(MessageBox::vbNo);
  QTest::keyClick(w->txtQTY, Qt::Key_Return);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Boxes()[0].prompt, QStringLiteral("'تعداد' وارد شده بيشتر از حد معمول است , آيا ادامه مي دهيد؟"));
  EXPECT_EQ(Lines(w)[0], QStringLiteral("1 100 1 1,000 9 1,090"));
  w->SetQty(0);

  // Delete line 1: the others are renumbered; on the empty row only the totals follow.
  w->Grid1->SetRowCol(1, 2);
  QTest::keyClick(w->txtBarcode, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Lines(w), (QStringList{QStringLiteral("1 200 4 2,500 0 10,000"), QStringLiteral("2 500 1 300 0 300")}));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("10,300"));
  EXPECT_EQ(w->lblQty->text(), QStringLiteral("5"));
  // Two lines are left, so row 3 is the empty entry row.
  w->Grid1->SetRowCol(3, 2);
  w->cmdDel_Click();
  EXPECT_EQ(Lines(w).size(), 2);
  EXPECT_EQ(w->txtQTY->text(), QStringLiteral("0"));
}

TEST_F(CashierTest, ChangeQuantityOfALine) {
  frmSale* w = Open();
  // No line at all: 0 and 0 are offered, and line 0 changes nothing.
  OnModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmChangeQty"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("txtNo"))->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("txtQTY"))->text(), QStringLiteral("0"));
    Click(dialog, "cmdOk");
  });
  QTest::keyClick(w->txtBarcode, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(modalSeen);
  EXPECT_EQ(w->Grid1->Rows(), 2);

  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("200"));
  // On the empty entry row the last line is offered.
  OnModal([](QWidget* dialog) {
    // The current row is the empty entry row, which is no line, so the dialog falls back to the
    // last line, number 2.
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("txtNo"))->text(), QStringLiteral("2"));
    TypeInto(dialog, "txtNo", QStringLiteral("1"));
    TypeInto(dialog, "txtQTY", QStringLiteral("3"));
    Click(dialog, "cmdOk");
  });
  QTest::keyClick(w->txtBarcode, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(Lines(w)[0], QStringLiteral("1 100 3 1,000 9 3270"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("5,770"));

  // A number above 32761 does nothing and the dialog stays; cancel leaves the grid.
  OnModal([](QWidget* dialog) {
    TypeInto(dialog, "txtNo", QStringLiteral("32762"));
    Click(dialog, "cmdOk");
    // The refused number leaves the dialog open, so the callback has to close it itself; otherwise
    // the key press that opened it would not return. The 9 typed before the cancel shows that a
    // cancelled quantity is dropped.
    EXPECT_TRUE(dialog->isVisible());
    TypeInto(dialog, "txtQTY", QStringLiteral("9"));
    Click(dialog, "cmdCancel");
  });
  QTest::keyClick(w->txtBarcode, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(Lines(w)[0], QStringLiteral("1 100 3 1,000 9 3270"));
  EXPECT_TRUE(w->SearchCancel());
}

TEST_F(CashierTest, DiscountSideCostsAndChange) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("200"));
  Scan(w, QStringLiteral("100"));  // 1,090
  // Percent 10 of 3,590.
  QTest::keyClicks(w->txtDiscountPercent, QStringLiteral("10"));
  // The total is 2,500 + 1,090 = 3,590, ten percent of it 359, which leaves 3,231. The amount
  // follows the percent box, so emptying the percent empties the amount too.
  EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("359"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("3,231"));
  w->txtDiscountPercent->clear();
  EXPECT_TRUE(w->txtDiscount->text().isEmpty());
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("3,590"));

  // A discount typed by hand, then side costs of 5 % of the total after discount.
  QTest::keyClicks(w->txtDiscount, QStringLiteral("590"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("3,000"));
  QTest::keyClicks(w->txtSarbarPercent, QStringLiteral("5"));
  QTest::keyClick(w->txtSarbarPercent, Qt::Key_Return);
  // The percentage is taken after the discount: 3,590 - 590 = 3,000, and 5 % of that is 150. Taken
  // before the discount it would be 179.5.
  EXPECT_EQ(w->txtOther->text(), QStringLiteral("150"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("3,150"));
  EXPECT_EQ(w->txtSumReceived->text(), QStringLiteral("3,150"));

  // Change: money handed over against the payable total.
  struct Case {
    const char* handed;
    const char* change;
    QString caption;
  };
  // Against the payable 3,150: 5,000 leaves 1,850 to give back, 3,000 is 150 short, 3,150 settles
  // it. The amount carries no sign, so the caption alone tells which side owes it.
  const Case cases[] = {
      {"5000", "1,850", QStringLiteral("مبلغ قابل پرداخت")},
      {"3000", "150", QStringLiteral("مبلغ قابل دريافت")},
      {"3150", "0", QStringLiteral("تسويه شد")},
  };
  ASSERT_TRUE(w->txtReceivedPrice->isEnabled());
  for (const Case& c : cases) {
    EXPECT_EQ(w->txtReceivedPrice->text(), QStringLiteral("0")) << "an emptied box shows 0";
    w->txtReceivedPrice->selectAll();
    QTest::keyClicks(w->txtReceivedPrice, QString::fromLatin1(c.handed));
    QTest::keyClick(w->txtReceivedPrice, Qt::Key_Return);
    EXPECT_EQ(w->txtReturn->text(), QString::fromLatin1(c.change)) << c.handed;
    w->txtReceivedPrice->selectAll();
    // Emptying the box prepares the next pass, which expects to start from 0. The caption is read
    // after that, so it must keep the outcome of the amount just entered.
    QTest::keyClick(w->txtReceivedPrice, Qt::Key_Backspace);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblReturnCalculator"))->text(), c.caption) << c.handed;
  }
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("3,150")) << "the change touches nothing else";

  // Rounding: the last three digits go into the discount.
  Set("SaleSetting", "Rounding", "1");
  // The number of trailing digits to round away: with 3, a total of 9,590 gives up 590 and becomes
  // 9,000.
  Set("QtySetting", "RoundNumberInProgram", "3");
  // Without side costs and discount the total is back at 3,590, the start of the sum below.
  w->txtOther->clear();
  w->txtDiscount->clear();
  for (int i = 0; i < 20; ++i) Scan(w, QStringLiteral("500"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("9,590")) << "3,590 and 20 x 300";
  w->DiscountButton_Click();
  EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("590"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("9,000"));
  w->DiscountButton_Click();
  // The second press finds 9,000 with nothing left to round; the earlier discount must be neither
  // doubled nor removed.
  EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("590"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("9,000")) << "a round total is left alone";
}

TEST_F(CashierTest, ExtraPricesAndSalesperson) {
  WindowRegistry::Register(QStringLiteral("frmGood"), [] { return new FakeGoodWindow; });
  ASSERT_TRUE(OpenConnection());
  // Inserted with the higher price first, while the dialog is expected to show the good's own
  // 1,000 first and then 12.50 before 1,200.
  Exec("INSERT INTO tblRelatedCode (Ean_Code, Price) VALUES ('100', 1200), ('100', 12.5)");
  CloseConnection();
  frmSale* w = Open();

  // Extra prices only with IsMorePrice/Enable on.
  Scan(w, QStringLiteral("100"));
  EXPECT_FALSE(w->PickerShown());
  Set("IsMorePrice", "Enable", "1");
  OnModal([](QWidget* dialog) {
    ASSERT_EQ(dialog->objectName(), QStringLiteral("frmSelectPrice"));
    auto* grid = dialog->findChild<platform::Grid*>(QStringLiteral("Grid1"));
    ASSERT_EQ(grid->Rows(), 5) << "three prices and the empty row";
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("1,000"));
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("12.50"));
    EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("1,200"));
    // Rows 1 to 3 hold the prices and row 4 is the empty one. OK on it must leave the dialog open,
    // which lets the callback go on and choose row 3.
    grid->SetRowCol(4, 1);
    Click(dialog, "btnOK");
    EXPECT_TRUE(dialog->isVisible()) << "the empty row cannot be chosen";
    grid->SetRowCol(3, 1);
    Click(dialog, "btnOK");
  });
  Scan(w, QStringLiteral("100"));
  EXPECT_TRUE(modalSeen);
  EXPECT_TRUE(w->PickerShown());
  // The first scan was entered at 1,000, but the merged line has one price: 2 x 1,200 plus 9 %
  // makes 2,616.
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("1 100 2 1,200 9 2,616")}) << "the merged line takes the picked price";

  // The picker's Escape keeps the invoice; the next one clears it.
  QTest::keyClick(w->txtBarcode, Qt::Key_Escape);
  EXPECT_FALSE(w->PickerShown());
  EXPECT_EQ(Lines(w).size(), 1);

  // Escape closes the price choice without a result: the good's own price.
  OnModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  Scan(w, QStringLiteral("100"));
  // The merged line goes back to 1,000 for its whole quantity: 3 x 1,000 plus 9 %.
  EXPECT_EQ(Lines(w)[0], QStringLiteral("1 100 3 1,000 9 3,270"));

  // A salesperson per line: first nothing is preselected, then the last pick is.
  platform::DeleteSetting(platform::kAppName, QStringLiteral("IsMorePrice"));
  // The price choice was switched off just before, so the one dialog the callback waits for is the
  // salesperson list.
  Set("UseUserIDInSale", "Enable", "1");
  OnModal([this](QWidget* dialog) {
    ASSERT_EQ(dialog->objectName(), QStringLiteral("frmUserSelect"));
    auto* grid = dialog->findChild<platform::Grid*>(QStringLiteral("Grid1"));
    EXPECT_EQ(grid->Rows(), 3) << "active users only";
    // Row 0 is the header, so no user is selected yet and OK only brings up the message.
    EXPECT_EQ(grid->Row(), 0);
    Click(dialog, "btnOK");
    EXPECT_EQ(boxes->Prompts().value(0), QStringLiteral("موردي انتخاب نشده است"));
    grid->SetRowCol(2, 1);
    Click(dialog, "btnOK");
  });
  Scan(w, QStringLiteral("200"));
  EXPECT_EQ(w->Grid1->TextMatrix(2, 9), QStringLiteral("Omid"));
  EXPECT_NE(w->Grid1->TextMatrix(2, 10), QStringLiteral("0"));
  OnModal([](QWidget* dialog) {
    // The selection is remembered across scans even though the window's userName is cleared after
    // each line.
    EXPECT_EQ(dialog->findChild<platform::Grid*>(QStringLiteral("Grid1"))->Row(), 2);
    Click(dialog, "btnOK");
  });
  Scan(w, QStringLiteral("500"));
  EXPECT_EQ(w->Grid1->TextMatrix(3, 9), QStringLiteral("Omid"));
  EXPECT_TRUE(w->userName().isEmpty()) << "line entry clears the pick";
}

// A weighed or typed fraction stays exact in the line and the totals, whatever the
// grid shows with QtySetting/Decimal at 0 (the default).
TEST_F(CashierTest, FractionalQuantitiesStayExact) {
  struct Case {
    const char* what;
    QString weightCode;
    std::function<void(frmSale*)> enter;
    double qty;
    const char* shownQty;
    const char* sum;
  };
  // The barcode is only written into its box, without Enter; Enter in the quantity box is what
  // adds the line.
  const auto typed = [](frmSale* w) {
    w->txtBarcode->setText(QStringLiteral("12345"));
    w->txtQTY->selectAll();
    QTest::keyClicks(w->txtQTY, QStringLiteral("1.25"));
    QTest::keyClick(w->txtQTY, Qt::Key_Return);
  };
  // The label's 01250 grams are 1.250, and a further 00500 makes 1.750. Labels show the three
  // decimals of the weight, while a typed 1.25 appears as 1 in the grid; the sums still come from
  // the exact value, 1.25 x 10,000 = 12,500.
  const QList<Case> cases = {
      {"a scale label of 1250 grams", QStringLiteral("21"),
       [this](frmSale* w) { Scan(w, QStringLiteral("2112345012509")); }, 1.25, "1.250", "12,500"},
      {"a second label adds its exact weight", QStringLiteral("21"),
       [this](frmSale* w) {
         Scan(w, QStringLiteral("2112345012509"));
         Scan(w, QStringLiteral("2112345005009"));
       },
       1.75, "1.750", "17,500"},
      {"a typed quantity", {}, typed, 1.25, "1", "12,500"},
      {"a line clicked and added again keeps its quantity", {},
       [typed](frmSale* w) {
         typed(w);
         w->Grid1->SetRowCol(1, 2);
         // The box is filled from the exact quantity, not from the 1 the grid shows. Otherwise the
         // Enter below would rewrite the line as 1.
         EXPECT_EQ(w->txtQTY->text(), QStringLiteral("1.25"));
         QTest::keyClick(w->txtQTY, Qt::Key_Return);
       },
       1.25, "1", "12,500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gWeightCode = c.weightCode;
    frmSale* w = Open();
    c.enter(w);
    ASSERT_EQ(w->Lines().Count(), 1);
    EXPECT_DOUBLE_EQ(w->Lines().Line(1).qty, c.qty);
    EXPECT_DOUBLE_EQ(w->Lines().Line(1).Total(), c.qty * 10000);
    EXPECT_DOUBLE_EQ(w->Lines().Total(), c.qty * 10000);
    EXPECT_EQ(w->Grid1->TextMatrix(1, 4), QString::fromLatin1(c.shownQty)) << "the grid only shows the line";
    EXPECT_EQ(w->txtSum->text(), QString::fromLatin1(c.sum));
    EXPECT_EQ(w->txtSumReceived->text(), QString::fromLatin1(c.sum));
    // Ten percent off follows the exact total too.
    w->txtDiscountPercent->setText(QStringLiteral("10"));
    // Ten percent of quantity x 10,000 is quantity x 1,000, so 1.25 gives 1,250. CellValue turns
    // the displayed text with its separators back into a number.
    EXPECT_DOUBLE_EQ(sale::CellValue(w->txtDiscount->text()), c.qty * 1000);
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();
    delete w;
  }
}

// Two open sale windows: lines, the item being entered, the salesperson and the kind of
// invoice of one never show up in the other.
TEST_F(CashierTest, SecondWindowKeepsItsOwnEntry) {
  frmSale* a = Open();
  frmSale* b = Open();
  Scan(a, QStringLiteral("100"));
  // a is half way through an entry (as a dialog left it) when b takes a scan.
  a->SetBarcode(QStringLiteral("200"));
  a->SetQty(5);
  a->SetPrice(2000);
  // setProperty goes by name. A misspelt name would merely create a dynamic property, and the
  // getter checks below would then fail.
  a->setProperty("userName", QStringLiteral("Omid"));
  a->setProperty("UserIDSelect", 2);
  a->rdoType_Click(1);
  Scan(b, QStringLiteral("200"));
  // Had the two windows shared their entry, b's line would show a's quantity 5 or price 2,000.
  EXPECT_EQ(Lines(b), QStringList{QStringLiteral("1 200 1 2,500 0 2,500")});
  EXPECT_EQ(b->Grid1->TextMatrix(1, 9), QString()) << "a's salesperson is not b's";
  EXPECT_EQ(b->mode(), 2);
  EXPECT_EQ(a->Barcode(), QStringLiteral("200"));
  EXPECT_DOUBLE_EQ(a->Qty(), 5);
  EXPECT_DOUBLE_EQ(a->Price(), 2000);
  EXPECT_EQ(a->userName(), QStringLiteral("Omid"));
  EXPECT_EQ(a->UserIDSelect(), 2);
  EXPECT_EQ(a->mode(), 3);
  // a's pending 200 is still only an entry; its one line remains the 100 scanned at the start.
  EXPECT_EQ(a->Lines().Count(), 1);
  EXPECT_EQ(b->Lines().Count(), 1);
  EXPECT_EQ(a->Lines().Line(1).barcode, QStringLiteral("100"));
  EXPECT_EQ(b->txtSum->text(), QStringLiteral("2,500"));

  // A line quantity changed in one window changes only that window.
  a->SetChangedRow(1, 7);
  EXPECT_EQ(b->ChangedRowNo(), 0);
  EXPECT_DOUBLE_EQ(b->ChangedRowQTY(), 0);
}

TEST_F(CashierTest, GoodsSearch) {
  frmSale* w = Open();
  FakeGoodSearch::pick = QStringLiteral("200");
  QTest::keyClick(w->txtBarcode, Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("1 200 1 2,500 0 2,500")});
  // An empty pick makes the fake search cancel: the line and the total stay, the barcode box is
  // emptied and the cancel mark is set.
  FakeGoodSearch::pick.clear();
  QTest::keyClick(w->txtBarcode, Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(Lines(w).size(), 1);
  EXPECT_TRUE(w->SearchCancel());
  EXPECT_TRUE(w->txtBarcode->text().isEmpty());
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("2,500"));
}

TEST_F(CashierTest, KindsListsAndNumbers) {
  ASSERT_TRUE(OpenConnection());
  // One sale (2) and one return (3), the same numbers mode() uses. Invoice numbers run per kind,
  // so the next sale is 8 and the next return 3, while the previous-invoice labels show the row
  // with the higher Code whatever its kind.
  Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, StationID, ReceivedPrice, DocDate) VALUES "
       "(1, '7', 2, 1, 12500.5, '1403/05/10'), (2, '2', 3, 1, 12500, '1403/05/10')");
  CloseConnection();
  frmSale* w = Open();
  EXPECT_EQ(w->lblPrevFactor->text(), QStringLiteral("2"));
  EXPECT_EQ(w->lblPrevPrice->text(), QStringLiteral("12,500"));
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("8"));
  EXPECT_EQ(w->mode(), 2);

  w->rdoType_Click(1);
  EXPECT_EQ(w->mode(), 3);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("فاکتور مرجوعي فروش"));
  EXPECT_EQ(w->lblSumReceived->text(), QStringLiteral("مبلغ پرداخت شده :"));
  EXPECT_FALSE(w->lblReturn->isHidden());
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("3"));
  EXPECT_TRUE(w->txtBarcode->styleSheet().contains(QColor(255, 192, 128).name()));
  QTest::keyClick(w->txtBarcode, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(w->mode(), 2);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("فاکتور فروش"));
  EXPECT_EQ(w->lblSumReceived->text(), QStringLiteral("مبلغ دريافت شده :"));
  EXPECT_TRUE(w->lblReturn->isHidden());
  EXPECT_TRUE(w->txtBarcode->styleSheet().contains(QColor(128, 169, 255).name()));
  EXPECT_TRUE(w->frmDetail->isHidden());
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("8"));

  // The lookup lists.
  EXPECT_EQ(w->cmbWarehouseSelector->count(), 2);
  // The list holds warehouses 1 and 2; the inactive 3 is left out.
  EXPECT_EQ(w->cmbWarehouseSelector->currentIndex(), 0);
  EXPECT_EQ(w->cmbWarehouseSelector->currentData().toInt(), 1);
  EXPECT_EQ(w->cmbDiscountType->count(), 3);
  EXPECT_EQ(w->cmbDiscountType->itemText(0), QString());
  // The list has a blank first entry before Cash and Staff, but -1 means that not even the blank
  // one is selected at the start.
  EXPECT_EQ(w->cmbDiscountType->currentIndex(), -1);
  EXPECT_EQ(w->cmbReturnCause->count(), 1);
  EXPECT_EQ(w->cmbReturnCause->currentIndex(), 0);
  ASSERT_EQ(w->cmbPayType->count(), 1) << "the reserved cash kind of a new catalogue";
  EXPECT_EQ(w->cmbPayType->currentText(), QStringLiteral("نقدي"));
  EXPECT_EQ(w->cmbPayType->currentData().toInt(), 1);
  EXPECT_EQ(w->cmbUser->currentData().toInt(), 1);
  EXPECT_TRUE(w->cmbUser->isHidden()) << "no salesperson choice without the reserved row";

  // The price kind warns once a line is in.
  w->rdoSalesType_GotFocus(1);
  EXPECT_EQ(boxes->Count(), 0);
  Scan(w, QStringLiteral("100"));
  w->rdoSalesType_GotFocus(1);
  EXPECT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Titles().value(0), QStringLiteral("اخطار!"));

  // Wholesale prices the next good at Cost2.
  w->rdoSalesType[1]->setChecked(true);
  Scan(w, QStringLiteral("200"));
  // Cost2 of good 200 is 2,000, against the 2,500 the other tests get. The choice has to be made
  // before the scan it should affect.
  EXPECT_EQ(Lines(w).last(), QStringLiteral("2 200 1 2,000 0 2,000"));
}

TEST_F(CashierTest, FrozenCashNeedsASupervisor) {
  Set("FreezCash", "Enable", "1");
  WindowRegistry::Register(QStringLiteral("frmRePass"), [] { return new FakeRePass; });
  FakeRePass::accept = false;
  frmSale* w = Open();
  EXPECT_TRUE(w->txtSumReceived->isReadOnly());
  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("200"));
  // A leftover true must not count as permission: the window has to ask again, and the refusing
  // prompt sets the flag back to false.
  gRePassOK = true;  // what an earlier guarded action may have left
  QTest::keyClick(w->txtBarcode, Qt::Key_Escape);
  EXPECT_EQ(Lines(w).size(), 2) << "a refused password keeps every line";
  w->Grid1->SetRowCol(1, 2);
  QTest::keyClick(w->txtBarcode, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Lines(w).size(), 2);
  // The question about leaving is answered with OK, so the refused password is the only thing that
  // keeps the window open.
  boxes->Answer(MessageBox::vbOK);
  w->cmdExit_Click();
  // The test runs no event loop here, so deferred deletions have to be delivered by hand. Without
  // this the pointer would be non-null even for a window already on its way out.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(windows.last().isNull()) << "leaving needs the password too";

  FakeRePass::accept = true;
  w->Grid1->SetRowCol(1, 2);
  QTest::keyClick(w->txtBarcode, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("1 200 1 2,500 0 2,500")});
  QTest::keyClick(w->txtBarcode, Qt::Key_Escape);
  EXPECT_TRUE(Lines(w).isEmpty());
  // The accepting prompt set the flag to true, so the window itself must reset it; one password
  // allows one action.
  EXPECT_FALSE(gRePassOK);
  EXPECT_TRUE(w->txtSumReceived->isReadOnly()) << "after every new invoice";
  WindowRegistry::Register(QStringLiteral("frmRePass"), nullptr);
}

TEST_F(CashierTest, WindowsAndLeaving) {
  // The menu's window is the shared instance.
  QWidget* first = WindowRegistry::Instance(QStringLiteral("frmSale"));
  ASSERT_NE(first, nullptr);
  // The list is filled in order: this window is 0, one is 1, two is 2 and three is 3. The checks
  // on windows[1] below rely on it.
  windows.append(qobject_cast<frmSale*>(first));
  EXPECT_EQ(WindowRegistry::Instance(QStringLiteral("frmSale")), first);
  first->setProperty("mode", 2);
  first->show();
  auto* w = qobject_cast<frmSale*>(first);

  frmSale* one = w->cmdNewSaleForm_Click();
  windows.append(one);
  frmSale* two = w->cmdNewSaleForm_Click();
  windows.append(two);
  EXPECT_EQ(one->windowTitle(), QStringLiteral("فاکتور فروش  1"));
  EXPECT_EQ(two->windowTitle(), QStringLiteral("فاکتور فروش  2"));
  two->cmdExit_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(windows.last().isNull()) << "an empty window closes without a question";
  frmSale* three = w->cmdNewSaleForm_Click();
  windows.append(three);
  // The title number keeps counting up: closing window 2 does not free its number.
  EXPECT_EQ(three->windowTitle(), QStringLiteral("فاکتور فروش  3"));
  EXPECT_EQ(boxes->Count(), 0);

  // The window in use is the one the serial reader writes into.
  one->Form_Activate();
  EXPECT_EQ(gActiveForm.data(), one);
  three->Form_Activate();
  EXPECT_EQ(gActiveForm.data(), three);

  // A customer picked in one window is that window's only.
  one->setProperty("CompanyId", 12.6);
  // A fractional number is rounded to the nearest whole one; cutting it off would give 12.
  EXPECT_EQ(one->CompanyId(), 13);
  EXPECT_EQ(three->CompanyId(), 0);

  // With a line the exit asks; Cancel keeps the window even after a guarded action.
  Scan(one, QStringLiteral("100"));
  // Permission left over from a guarded action must not skip the question about the unsaved
  // invoice.
  gRePassOK = true;
  boxes->Answer(MessageBox::vbCancel);
  one->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(windows[1].isNull());
  EXPECT_TRUE(one->isVisible());
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Boxes()[0].prompt.contains(QStringLiteral("فاکتور جاري ذخيره نشده است !")));
  EXPECT_EQ(boxes->Boxes()[0].DefaultAnswer(), MessageBox::vbCancel);
  boxes->Answer(MessageBox::vbOK);
  one->cmdExit_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(windows[1].isNull());
  // One question for the cancelled close() and one for cmdExit_Click. Leaving through the button
  // must not ask again when the window then closes.
  EXPECT_EQ(boxes->Count(), 2) << "one question per close";
}

}  // namespace

#include "cashier_dbtest.moc"
