// The purchase window driven as a user: lines typed into the entry boxes, serial
// numbers through the serial window, the checks before saving and the saves.

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/DocumentLines.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/PendingSerials.h"
#include "core/WindowRegistry.h"
#include "goods/RegisterWindows.h"
#include "goods/frmSerial.h"
#include "platform/Settings.h"
#include "purchase/RegisterWindows.h"
#include "purchase/frmBuy.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Shown by the temporary and the final save alike. The prompts are compared as whole strings, so
// any change of wording in the window must be repeated here.
const QString kSaved = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.");
// The final save asks this before anything else, so it is the first prompt in each final save
// below, even when the date is then refused.
const QString kFinalQuestion = QStringLiteral("بعد از ثبت نهايي ") + QStringLiteral("\r\n") +
                               QStringLiteral("ديگر قادر به ويرايش اين فاکتور نخواهيد بود") + QStringLiteral("\r\n") +
                               QStringLiteral("آيا ادامه مي دهيد ؟");
const QString kNoDate = QStringLiteral("تاريخ را وارد نمائيد!");
const QString kBadDate = QStringLiteral("تاريخ وارده را تصحيح نمائيد.") + QStringLiteral("\r\n") +
                         QStringLiteral("تاريخ را با فرمت زير وارد کنيد ") + QStringLiteral("\r\n") +
                         QStringLiteral(" '1390/01/08' يعني 8 فروردين ");

// Each test drives the real window against a test database and then reads the tables back. The
// helpers act through mouse and key events, so the window's own handlers do the calculating and
// saving. A test that opens the window several times deletes it between passes, and TearDown
// removes whatever is left.
class BuyLinesTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    purchase::RegisterWindows();
    goods::RegisterWindows();
    // This id is expected again as UserID in the invoice header and in the voucher header.
    gUserID = 5;
    ASSERT_TRUE(OpenConnection());
    // Supplier 7 has accounting group 512, the party side of the expected vouchers. Supplier 8 has
    // none, which makes a save fail once the voucher needs that account.
    gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, AccountingGroupID) "
                                        "VALUES (7, 10, '12', 'Supplier', 512), (8, 10, '13', 'No account', NULL)"));
    for (const char* barcode : {"A", "B", "C"})
      gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES (?, ?, 100)"),
                           {QString::fromLatin1(barcode), QStringLiteral("good ") + QString::fromLatin1(barcode)});
    CloseConnection();
  }
  void TearDown() override {
    // The windows go before the base class tears the database down, and gActiveForm is cleared
    // after them so that it cannot carry a deleted window into the next test.
    delete WindowRegistry::Existing(QStringLiteral("frmSerial"));
    delete WindowRegistry::Existing(QStringLiteral("frmBuy"));
    gActiveForm = nullptr;
    DatabaseTest::TearDown();
  }

  // Opens the window in mode 1 for a purchase or mode 4 for a purchase return, the value later
  // found in TransType. The mode is set before show(), so the window already has it when it
  // appears. Activating the window matters too: without an active window the focus checks and the
  // leaving of boxes by Tab would not work as they do for a user.
  frmBuy* Open(int mode) {
    auto* w = qobject_cast<frmBuy*>(WindowRegistry::Instance(QStringLiteral("frmBuy")));
    EXPECT_NE(w, nullptr);
    w->setProperty("mode", mode);
    w->show();
    QApplication::setActiveWindow(w);
    window = w;
    return w;
  }

  // The supplier dialog hands the party back, then the window shows it.
  static void Supplier(frmBuy* w, int id, const QString& name, const QString& code) {
    w->SetParty(id, name, code);
    QTest::mouseClick(w->btnSelectAccout, Qt::LeftButton);
  }

  // Selecting all makes the typed text replace what the box held. The closing Tab moves the focus
  // away, which ends the edit as a user would, so the derived boxes are up to date before the next
  // step. An empty text sends no character keys and leaves the old content standing.
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
  }

  // One line: the barcode, then the given boxes in order, then the confirm button.
  static void Line(frmBuy* w, const QString& barcode, const QList<std::pair<QLineEdit*, QString>>& boxes) {
    // The order of the boxes matters to callers: quantity and price come before a discount,
    // because a discount amount can only become a percent of a known gross amount.
    Type(w->txtBarcode, barcode);
    for (const auto& [box, text] : boxes) Type(box, text);
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
  }

  // visualRect() answers in viewport coordinates, so the click must go to the viewport and not to
  // the grid itself. Row 0 is the heading, so row 1 is the first line; column 2 holds the barcode.
  static void ClickRow(platform::Grid* grid, int row) {
    const QPoint centre = grid->visualRect(grid->model()->index(row, 2)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
  }

  // Each result row comes back as one string with its columns joined by '|', which is why expected
  // rows are written like "A|2|500|0|1000".
  static QStringList Query(const QString& sql, const QVariantList& params = {}) { return Rows(sql, params); }

  // A table name cannot be bound as a parameter, so it is put into the SQL text; callers pass only
  // literals. value(0) gives an empty string when no row comes back, so the comparison fails
  // without an index error.
  static QString Count(const char* table) { return Query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).value(0); }

  // A QPointer turns null when the window is destroyed, so a test can ask about a window that may
  // have deleted itself on closing, where the raw pointer would dangle.
  QPointer<frmBuy> window;
};

TEST_F(BuyLinesTest, APurchaseWithSerialNumbersSavesHeaderLinesVoucherStockAndSerials) {
  // Stored before the window is opened, because the serial button is expected to be visible
  // straight after.
  platform::SaveSetting(platform::kAppName, QStringLiteral("SystemSetting"), QStringLiteral("IsSerialEnable"),
                        QStringLiteral("1"));
  ASSERT_TRUE(OpenConnection());  // lines of a removed invoice: the new key is 41, not the serials' placeholder
  // No header exists yet, so the expected key 41 can only follow from the 40 in this line. Its
  // barcode Z is left out of the stock check below.
  gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty) VALUES (40, 'Z', 1)"));
  CloseConnection();
  frmBuy* w = Open(1);
  ASSERT_TRUE(w->btnSerial->isVisible());
  Supplier(w, 7, QStringLiteral("Supplier"), QStringLiteral("12"));
  Line(w, QStringLiteral("A"), {{w->txtQTY, QStringLiteral("2")}, {w->txtFEE, QStringLiteral("500")}});
  ASSERT_EQ(w->Grid1->TextMatrix(1, 2), QStringLiteral("A"));

  // The serial numbers of the first line, through the serial button.
  ClickRow(w->Grid1, 1);
  auto* serial = qobject_cast<frmSerial*>(WindowRegistry::Instance(QStringLiteral("frmSerial")));
  ASSERT_NE(serial, nullptr);
  // The click on the serial button does not return until the serial window closes, so the steps
  // that fill that window must be queued beforehand and run from its event loop. They try again
  // every 5 ms until the window is visible. Passing the window as the timer's context drops a
  // pending call if the window is destroyed.
  std::function<void()> steps = [&] {
    if (!serial->isVisible()) {
      QTimer::singleShot(5, serial, steps);
      return;
    }
    // Two numbers, to match the quantity of 2 on line A.
    for (const char* number : {"101", "102"}) {
      serial->txtSerial->setFocus();
      serial->txtSerial->selectAll();
      QTest::keyClicks(serial->txtSerial, QString::fromLatin1(number));
      QTest::mouseClick(serial->btnOK, Qt::LeftButton);
    }
    QTest::mouseClick(serial->btnSave, Qt::LeftButton);
    // If saving left the window open, it is dismissed here, so the test goes on to fail at the row
    // check and does not hang in the click.
    if (serial->isVisible()) serial->reject();
  };
  QTimer::singleShot(0, serial, steps);
  QTest::mouseClick(w->btnSerial, Qt::LeftButton);
  // Before the invoice is saved the serials are already in the table, marked with this window's
  // owner key. The final check of this test expects that mark gone and the invoice code 41 in its
  // place.
  EXPECT_EQ(Query(QStringLiteral("SELECT SerialNo, Ean_Code, PendingOwner FROM Serial ORDER BY SerialNo")),
            (QStringList{QStringLiteral("101|A|") + PendingSerials::OwnerKey(w),
                         QStringLiteral("102|A|") + PendingSerials::OwnerKey(w)}));
  QTest::mouseClick(w->cmdOk, Qt::LeftButton);  // the line taken back unchanged

  Line(w, QStringLiteral("B"), {{w->txtQTY, QStringLiteral("3")}, {w->txtFEE, QStringLiteral("100")}});
  Line(w, QStringLiteral("C"),
       {{w->txtQTY, QStringLiteral("1")}, {w->txtFEE, QStringLiteral("1000")}, {w->txtDiscountPercent, QStringLiteral("10")}});
  // Five rows: the heading, lines A, B and C, and the entry row.
  EXPECT_EQ(w->Grid1->Rows(), 5) << "three lines and the empty entry row";
  // 2 x 500 = 1000, 3 x 100 = 300 and 1 x 1000 less 10 percent = 900, together 2200. The box shows
  // it with a thousands separator, the database column without.
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("2,200"));

  boxes->Clear();
  // The answer has to be waiting before the click, since both prompts come up while the click is
  // still being handled.
  boxes->Answer(MessageBox::vbYes);
  QTest::mouseClick(w->btnFinalSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), (QStringList{kFinalQuestion, kSaved}));
  EXPECT_TRUE(window.isNull() || !window->isVisible()) << "a saved window closes";

  const QStringList header = Query(QStringLiteral(
      "SELECT Code, DocNo, TransType, CompanyID, UserID, DocSum, IsUpdatable, DocumentHID FROM Whs_QTYDocH"));
  // An assertion, because header[0] is read next and would be out of range without a row.
  ASSERT_EQ(header.size(), 1);
  const QStringList h = header[0].split(u'|');
  // The eighth column, the voucher id, is left out of the comparison because its value is not
  // fixed in advance; it serves below as the key to the voucher. The 0 at the end is IsUpdatable
  // after a final save.
  EXPECT_EQ(h.mid(0, 7).join(u'|'), QStringLiteral("41|1|1|7|5|2200|0"));
  EXPECT_EQ(Query(QStringLiteral("SELECT EAN_Code, Qty, MFee, Discount, Price FROM Whs_QTYDocD WHERE Code = 41 ORDER BY ID")),
            (QStringList{QStringLiteral("A|2|500|0|1000"), QStringLiteral("B|3|100|0|300"),
                         QStringLiteral("C|1|1000|10|900")}));
  // The voucher balances: account 29 is debited and the supplier's group 512 credited with the
  // invoice sum of 2200.
  EXPECT_EQ(Query(QStringLiteral("SELECT AccountingGroupID, Debt, Credit FROM tblDocumentD WHERE DocumentHID = ? ORDER BY ID"),
                  {h[7]}),
            (QStringList{QStringLiteral("29|2200|0"), QStringLiteral("512|0|2200")}));
  EXPECT_EQ(Query(QStringLiteral("SELECT UserID FROM tblDocumentH WHERE ID = ?"), {h[7]}), QStringList{QStringLiteral("5")});
  EXPECT_EQ(Query(QStringLiteral("SELECT Barcode, Stock FROM Stock WHERE Barcode <> 'Z' ORDER BY Barcode")),
            (QStringList{QStringLiteral("A|2"), QStringLiteral("B|3"), QStringLiteral("C|1")}));
  // COALESCE lets a null and an empty owner compare alike.
  EXPECT_EQ(Query(QStringLiteral("SELECT SerialNo, Code, COALESCE(PendingOwner, '') FROM Serial ORDER BY SerialNo")),
            (QStringList{QStringLiteral("101|41|"), QStringLiteral("102|41|")}));
}

TEST_F(BuyLinesTest, AReturnFromTheWindowReducesStockAndBooksTheReturnAccount) {
  frmBuy* w = Open(1);
  Supplier(w, 7, QStringLiteral("Supplier"), QStringLiteral("12"));
  Line(w, QStringLiteral("A"), {{w->txtQTY, QStringLiteral("5")}, {w->txtFEE, QStringLiteral("100")}});
  QTest::mouseClick(w->btnTemporarySave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
  // Removing the first window makes the next Open() start from a new one, with no lines or mode
  // carried over.
  delete window;

  w = Open(4);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("مرجوعي خريد"));
  Supplier(w, 7, QStringLiteral("Supplier"), QStringLiteral("12"));
  // The price box is left alone on purpose, so the 100 checked next must have been filled in by
  // the window.
  Line(w, QStringLiteral("A"), {{w->txtQTY, QStringLiteral("2")}});
  EXPECT_EQ(w->Grid1->TextMatrix(1, 5), QStringLiteral("100")) << "the last purchase's price is proposed";
  boxes->Clear();
  QTest::mouseClick(w->btnTemporarySave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
  // 5 bought less 2 returned.
  EXPECT_EQ(Query(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = 'A'")), QStringList{QStringLiteral("3")});
  // The join on TransType 4 keeps the purchase's own voucher out. For the return the sides are
  // swapped: 2 x 100 = 200 is credited to account 30 and debited to the supplier's group 512.
  EXPECT_EQ(Query(QStringLiteral("SELECT d.AccountingGroupID, d.Debt, d.Credit FROM tblDocumentD d "
                                 "INNER JOIN Whs_QTYDocH h ON h.DocumentHID = d.DocumentHID "
                                 "WHERE h.TransType = 4 ORDER BY d.ID")),
            (QStringList{QStringLiteral("30|0|200"), QStringLiteral("512|200|0")}));
}

TEST_F(BuyLinesTest, TheEntryBoxesDeriveDiscountAndTaxFromTheTypedSideAndTheLineKeepsWhatWasTyped) {
  struct Case {
    const char* name;
    // For discount and for tax one of the pair is filled and the other empty. The filled one is
    // typed; the empty one names the box whose derived value is checked.
    QString qty, fee, discountPercent, discountFee, taxPercent, taxFee;
    // shown after entry: discount amount or percent, after discount, tax amount or percent, with tax
    QString shownDiscount, shownAfter, shownTax, shownWithTax;
    QString savedLine;  // Qty|MFee|Discount|TaxValue|Price
  };
  // Tax is taken on the amount after discount, and only the display is rounded. First case: 2.4 x
  // 1000 = 2400, 6.5 percent is 156, leaving 2244; 9 percent of that is 201.96, shown as 202, and
  // the total 2445.96 is shown as 2,446 but saved in full. Second case: 200 of 2000 is 10 percent,
  // and 180 of the remaining 1800 is again 10 percent. Typed amounts are therefore saved as
  // percents.
  const QList<Case> cases = {
      {"percentages", "2.4", "1000", "6.5", "", "9", "", "156", "2,244", "202", "2,446", "2.4|1000|6.5|9|2445.96"},
      {"amounts", "4", "500", "", "200", "", "180", "10", "1,800", "10", "1,980", "4|500|10|10|1980"},
      {"discount amount, tax percent", "2", "1000", "", "500", "10", "", "25", "1,500", "150", "1,650",
       "2|1000|25|10|1650"},
      {"no discount, tax amount", "3", "100", "0", "", "", "30", "0", "300", "10", "330", "3|100|0|10|330"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenConnection());
    // The table is emptied so that the query at the end of each pass finds only the line of that
    // pass.
    gConnection->Execute(QStringLiteral("DELETE FROM Whs_QTYDocD"));
    CloseConnection();
    frmBuy* w = Open(1);
    Supplier(w, 7, QStringLiteral("Supplier"), QStringLiteral("12"));
    Type(w->txtBarcode, QStringLiteral("A"));
    Type(w->txtQTY, c.qty);
    Type(w->txtFEE, c.fee);
    QLineEdit* discountShown = c.discountFee.isEmpty() ? w->txtDiscountFee : w->txtDiscountPercent;
    QLineEdit* taxShown = c.taxFee.isEmpty() ? w->txtTaxFee : w->txtTaxPercent;
    if (c.discountFee.isEmpty()) Type(w->txtDiscountPercent, c.discountPercent);
    else Type(w->txtDiscountFee, c.discountFee);
    if (c.taxFee.isEmpty()) Type(w->txtTaxPercent, c.taxPercent);
    else Type(w->txtTaxFee, c.taxFee);
    // The boxes are read before the line is confirmed, while they still belong to it.
    EXPECT_EQ(discountShown->text(), c.shownDiscount);
    EXPECT_EQ(w->txtTotalAfterDiscount->text(), c.shownAfter);
    EXPECT_EQ(taxShown->text(), c.shownTax);
    EXPECT_EQ(w->txtTotalwithTax->text(), c.shownWithTax);
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    boxes->Clear();
    QTest::mouseClick(w->btnTemporarySave, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
    EXPECT_EQ(Query(QStringLiteral("SELECT Qty, MFee, Discount, TaxValue, Price FROM Whs_QTYDocD")),
              QStringList{c.savedLine});
    delete window;
  }
}

// A purchase price no backend stores exactly (16 integer digits or more) is refused with
// the system's word when the line is confirmed: no line, the price box selected.
TEST_F(BuyLinesTest, APriceNoBackendStoresIsRefused) {
  // The cases sit on both sides of the limit: 16 and 20 digits are refused, while 999999999999999,
  // the largest number of 15 digits, is taken.
  const struct {
    const char* fee;
    bool taken;
  } cases[] = {{"1234567890123456", false}, {"99999999999999999999", false}, {"999999999999999", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fee);
    frmBuy* w = Open(1);
    Supplier(w, 7, QStringLiteral("Supplier"), QStringLiteral("12"));
    boxes->Clear();
    Line(w, QStringLiteral("A"), {{w->txtQTY, QStringLiteral("1")}, {w->txtFEE, QLatin1String(c.fee)}});
    if (c.taken) {
      EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
      EXPECT_EQ(w->Grid1->TextMatrix(1, 2), QStringLiteral("A"));
    } else {
      EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("قيمت وارد شده صحيح نمي باشد")});
      // The two rows are the heading and the empty entry row.
      EXPECT_EQ(w->Grid1->Rows(), 2) << "no line";
      EXPECT_EQ(QApplication::focusWidget(), w->txtFEE);
      // With the whole text selected, the next key typed replaces the refused price.
      EXPECT_EQ(w->txtFEE->selectedText(), w->txtFEE->text());
    }
    delete window;
  }
}

// A quantity or price changed after the discount or tax was given sets the gross amount;
// the percents stay and the line takes them against it.
TEST_F(BuyLinesTest, AChangedQuantityOrPriceKeepsTheDiscountAndTaxPercents) {
  struct Case {
    const char* name;
    const char *qty, *fee;
    // Chooses whether the discount is typed as an amount or as a percent; taxAsAmount does the
    // same for the tax.
    bool discountAsAmount;
    const char* discount;
    bool taxAsAmount;
    const char* tax;
    bool changeFee;  // else the quantity
    const char* changed;
    // Here price is the gross amount, quantity times price, while linePrice is the line's total
    // after discount and with tax.
    double price, discountFee, taxFee;  // the boxes then
    double lineDiscount, lineTax, linePrice;
  };
  // First case: 6 x 1000 = 6000, 10 percent off is 600, and 9 percent of the remaining 5400 is
  // 486, giving 5886. Second case: 50000 of 200000 is 25 percent, so at quantity 2 the discount
  // grows to 100000. Third case: a tax of 90 on 1000 is 9 percent, so at price 200 it becomes 180
  // on 2000.
  const Case cases[] = {
      {"both percents, then quantity", "3", "1000", false, "10", false, "9", false, "6", 6000, 600, 486, 10, 9, 5886},
      {"discount amount, then quantity", "1", "200000", true, "50000", false, "0", false, "2", 400000, 100000, 0, 25, 0,
       300000},
      {"tax amount, then price", "10", "100", false, "0", true, "90", true, "200", 2000, 0, 180, 0, 9, 2180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No supplier is chosen, because this test stops at the grid and never saves.
    frmBuy* w = Open(1);
    Type(w->txtBarcode, QStringLiteral("A"));
    Type(w->txtQTY, QString::fromLatin1(c.qty));
    Type(w->txtFEE, QString::fromLatin1(c.fee));
    Type(c.discountAsAmount ? w->txtDiscountFee : w->txtDiscountPercent, QString::fromLatin1(c.discount));
    Type(c.taxAsAmount ? w->txtTaxFee : w->txtTaxPercent, QString::fromLatin1(c.tax));
    Type(c.changeFee ? w->txtFEE : w->txtQTY, QString::fromLatin1(c.changed));
    EXPECT_EQ(DocumentLines::BoxValue(w->txtPRICE), c.price);
    EXPECT_EQ(DocumentLines::BoxValue(w->txtDiscountFee), c.discountFee);
    EXPECT_EQ(DocumentLines::BoxValue(w->txtTaxFee), c.taxFee);
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    // Columns 6 and 7 of the line hold the discount and tax as percents, even where an amount was
    // typed; column 8 holds the total.
    EXPECT_EQ(DocumentLines::CellValue(w->Grid1, 1, 6), c.lineDiscount);
    EXPECT_EQ(DocumentLines::CellValue(w->Grid1, 1, 7), c.lineTax);
    EXPECT_EQ(DocumentLines::CellValue(w->Grid1, 1, 8), c.linePrice);
    delete window;
  }
}

TEST_F(BuyLinesTest, AnEmptyOrImpossibleDateIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* name;
    QString date;  // typed into the cleared box
    QString prompt;
  };
  // 14051340 reads as year 1405, month 13, day 40, so neither month nor day can exist.
  for (const Case& c : {Case{"empty", QString(), kNoDate}, Case{"impossible", QStringLiteral("14051340"), kBadDate}}) {
    SCOPED_TRACE(c.name);
    frmBuy* w = Open(1);
    Supplier(w, 7, QStringLiteral("Supplier"), QStringLiteral("12"));
    Line(w, QStringLiteral("A"), {{w->txtQTY, QStringLiteral("1")}, {w->txtFEE, QStringLiteral("10")}});
    w->txtDate1->setFocus();
    w->txtDate1->selectAll();
    QTest::keyClick(w->txtDate1, Qt::Key_Delete);
    // The cursor goes back to the start so the digits fill the date from its first position. In
    // the empty case no keys follow and the box stays cleared.
    w->txtDate1->setCursorPosition(0);
    QTest::keyClicks(w->txtDate1, c.date);
    boxes->Clear();
    boxes->Answer(MessageBox::vbYes);
    QTest::mouseClick(w->btnFinalSave, Qt::LeftButton);
    // The date is checked only after the user has agreed to the final save, so the refusal is the
    // second box, and its title is read at index 1.
    EXPECT_EQ(boxes->Prompts(), (QStringList{kFinalQuestion, c.prompt}));
    EXPECT_EQ(boxes->Titles().value(1), QStringLiteral("اخطار!"));
    EXPECT_TRUE(w->isVisible()) << "the window keeps the invoice for correction";
    EXPECT_EQ(w->Grid1->TextMatrix(1, 2), QStringLiteral("A"));
    // Headers and lines of both the invoice and the voucher are counted, so a partly written save
    // would show up.
    for (const char* table : {"Whs_QTYDocH", "Whs_QTYDocD", "tblDocumentH", "tblDocumentD"})
      EXPECT_EQ(Count(table), QStringLiteral("0")) << table;
    delete window;
  }
}

TEST_F(BuyLinesTest, AFailedTemporarySaveThenAFinalSaveWritesOneHeaderAndItsLinesOnce) {
  frmBuy* w = Open(1);
  // This supplier has no accounting group, so the temporary save fails although the lines
  // themselves are valid.
  Supplier(w, 8, QStringLiteral("No account"), QStringLiteral("13"));
  Line(w, QStringLiteral("A"), {{w->txtQTY, QStringLiteral("2")}, {w->txtFEE, QStringLiteral("10")}});
  Line(w, QStringLiteral("B"), {{w->txtQTY, QStringLiteral("1")}, {w->txtFEE, QStringLiteral("30")}});
  QTest::mouseClick(w->btnTemporarySave, Qt::LeftButton);
  ASSERT_EQ(boxes->Count(), 1) << "the error is reported";
  EXPECT_TRUE(boxes->Prompts().value(0).contains(QStringLiteral("1010"))) << boxes->Prompts().value(0).toStdString();
  EXPECT_TRUE(w->isVisible());
  // The failed save must leave nothing behind, not even stock; otherwise the second save would add
  // to leftovers.
  for (const char* table : {"Whs_QTYDocH", "Whs_QTYDocD", "tblDocumentH", "tblDocumentD", "Stock"})
    EXPECT_EQ(Count(table), QStringLiteral("0")) << table;

  // The same window goes on with its two lines and only the supplier is replaced, so the final
  // save also shows that the failed attempt left no state in the window that would double or lose
  // lines.
  Supplier(w, 7, QStringLiteral("Supplier"), QStringLiteral("12"));
  boxes->Clear();
  boxes->Answer(MessageBox::vbYes);
  QTest::mouseClick(w->btnFinalSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), (QStringList{kFinalQuestion, kSaved}));
  // The header carries the new supplier 7, is closed to editing, and sums 2 x 10 + 1 x 30 = 50.
  EXPECT_EQ(Query(QStringLiteral("SELECT CompanyID, IsUpdatable, DocSum FROM Whs_QTYDocH")),
            QStringList{QStringLiteral("7|0|50")});
  EXPECT_EQ(Query(QStringLiteral("SELECT EAN_Code, Qty FROM Whs_QTYDocD ORDER BY ID")),
            (QStringList{QStringLiteral("A|2"), QStringLiteral("B|1")}));
  EXPECT_EQ(Count("tblDocumentH"), QStringLiteral("1"));
  EXPECT_EQ(Count("tblDocumentD"), QStringLiteral("2"));
}

}  // namespace

TEST_F(BuyLinesTest, BarcodeLabelsAreSentPerLineAndNoRunningDovrinAccIsEnded) {
  // A DovrinAcc already running (e.g. printing the previous label) must survive.
  QTemporaryDir bin;
  const QString image = bin.filePath(QStringLiteral("DovrinAcc"));
  // A copy of sleep under this name gives a harmless process that looks like a running DovrinAcc
  // by its name and lasts 30 seconds, long enough for the check.
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), image));
  QProcess running;
  running.start(image, {QStringLiteral("30")});
  ASSERT_TRUE(running.waitForStarted());

  frmBuy* w = Open(1);
  Supplier(w, 7, QStringLiteral("Supplier"), QStringLiteral("12"));
  Line(w, QStringLiteral("A"), {{w->txtQTY, QStringLiteral("1")}, {w->txtFEE, QStringLiteral("100")}});
  Line(w, QStringLiteral("B"), {{w->txtQTY, QStringLiteral("2")}, {w->txtFEE, QStringLiteral("50")}});
  QTest::mouseClick(w->btnPrintBarcode, Qt::LeftButton);
  // One launch is expected for each invoice line, not for each unit: B has quantity 2, yet two
  // launches are expected and not three.
  const QStringList launches = folder->WaitForLaunches(2);
  ASSERT_EQ(launches.size(), 2);
  for (const QString& launch : launches) EXPECT_TRUE(launch.startsWith(QStringLiteral("DovrinAcc mnuPrintBarcode,"))) << launch.toStdString();
  // Checked only after both launches have arrived, when anything the button does to a running
  // process would have happened.
  EXPECT_EQ(running.state(), QProcess::Running);
  // Ended and waited for here, so the process does not outlive the test or the temporary folder
  // its program file lies in.
  running.kill();
  running.waitForFinished();
}
