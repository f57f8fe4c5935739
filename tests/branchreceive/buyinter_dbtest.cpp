// The receipt from the centre and the return to the centre typed by hand, driven as
// a branch user would: lines by barcode and goods search, the total, the checks and
// the temporary and final saves.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "branchreceive/frmBuyInter.h"
#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "database/WriteLocks.h"
#include "database/procedures/Procedures.h"
#include "database/procedures/StockRepair.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "support/LineEntry.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Types the text as a keyboard would, Persian letters included.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    // Qt numbers its letter keys by the capital's code, so 'a' is sent as Key_A (0x41) while the
    // text argument keeps it small. A Persian letter is sent as Key_unknown and reaches the box
    // through the text alone.
    const Qt::Key key = ch.unicode() < 0x80 ? static_cast<Qt::Key>(ch.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
  }
}

const QString kDone = QStringLiteral("عمليات با موفقيت انجام شد");
// The message texts are compared whole, so the leading "!" or space and the line break in
// kNotFound are part of what is expected and must match the window's strings character for
// character.
const QString kNoLine = QStringLiteral("!كالايي جهت رسيد انتخاب نشده است");
const QString kNoNumber = QStringLiteral(" !شماره فاكتور وارد نشده است");
const QString kNumberUsed = QStringLiteral(" !شماره فاكتور تكراري است");
const QString kNoBase = QStringLiteral(" !شماره فاكتور فروش وارد نشده است");
const QString kNotFound = QStringLiteral(" !كالاي مورد نظر يافت نشد ") + QLatin1Char('\n') +
                          QStringLiteral("آياميخواهيد به ليست كالاها اضافه كنيد؟");

QString Overwrite(const QString& base) {
  // The number and the word after it stand together without a space: for C-5 the prompt holds
  // "C-5قبلا".
  return QStringLiteral("فاکتور شماره ") + base + QStringLiteral("قبلا ثبت شده است, آيا دوباره Overwrite شود؟");
}

// Stands in for the goods search: picks a barcode for its opener and closes.
class PickingSearch : public QDialog, public Openers::Dialog {
 public:
  // The window gets this dialog through the registry, so a test has no instance to set up and
  // leaves its choice in a static instead. The value stays until it is set again; an empty one
  // plays a search that was cancelled.
  static inline QString pick;
  void SetOpener(QWidget* opener, const QVariantMap&) override {
    if (auto* barcodes = dynamic_cast<Openers::BarcodeOpener*>(opener); barcodes && !pick.isEmpty())
      barcodes->SetBarcode(pick);
  }
  // Returns at once without an event loop, so the click that opened the dialog comes back to the
  // test instead of waiting for a user.
  int exec() override { return QDialog::Rejected; }
};

// Stands in for the copy dialog: hands its choice (when it has one) and closes.
class ChoosingDialog : public QDialog, public Openers::Dialog {
 public:
  // Kind 0 stands for a dialog closed without a choice. Like pick above, the values outlive the
  // dialog, so a test sets kind before it clicks the copy button.
  static inline double kind = 0;
  static inline double number = 0;
  void SetOpener(QWidget* opener, const QVariantMap&) override {
    if (auto* choices = dynamic_cast<Openers::DocumentChoiceOpener*>(opener); choices && kind != 0)
      choices->SetDocumentChoice(kind, number, QString());
  }
  // Accepted comes back even when nothing was chosen, so the opener can tell the two cases apart
  // by whether SetDocumentChoice was called, not by this result.
  int exec() override { return QDialog::Accepted; }
};

// Gives a test a small shop of two goods, one branch and two centres, with a receipt window open.
// Tests call Open again for a fresh window on the same database, which is how they act out one
// document following another.
class BuyInterTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gUserID = 21;
    Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (500, 3, '1', 'عدد')"));
    // Unit 500 is the Counter of the Types row above, which is where the line's unit column gets
    // عدد from; the second good is left without a unit.
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, Unit) VALUES ('111', 'چاي', 1, 500)"));
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('222', 'قند', 1)"));
    // TypeNo 2 keeps this row out of the window's list, which shows the two rows of TypeNo 1 that
    // follow.
    Exec(QStringLiteral("INSERT INTO tblCenterBranches (Name, TypeNo) VALUES ('شعبه', 2)"));
    Exec(QStringLiteral("INSERT INTO tblCenterBranches (Name, TypeNo) VALUES ('مرکز تهران', 1)"));
    Exec(QStringLiteral("INSERT INTO tblCenterBranches (Name, TypeNo) VALUES ('مرکز شيراز', 1)"));
    WindowRegistry::Register(QStringLiteral("frmGoodSearch"), [] { return new PickingSearch; });
    WindowRegistry::Register(QStringLiteral("frmDocumetType"), [] { return new ChoosingDialog; });
    Open();
  }

  void TearDown() override {
    window.reset();
    delete WindowRegistry::Existing(QStringLiteral("frmGoodSearch"));
    delete WindowRegistry::Existing(QStringLiteral("frmDocumetType"));
    // A test may have put a lambda in this place that refers to a counter on its own stack.
    // Registering the real procedure again keeps a later test from calling into a variable that no
    // longer exists, even when a test stopped early.
    db::RegisterProcedure(QStringLiteral("sp_StockRepair"), db::procedures::sp_StockRepair);
    DatabaseTest::TearDown();
  }

  void Open() {
    // The new window is built before the assignment destroys the old one, so for a moment both
    // exist. A failed ASSERT below leaves Open but not the test body that called it.
    window = std::make_unique<frmBuyInter>();
    // The mode is set before the window is shown; 1 is a receipt, and the tests switch to 4, a
    // return, with the second rdoType2 button.
    window->setProperty("mode", 1);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  void Exec(const QString& sql, const QVariantList& params = {}) {
    EXPECT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }

  static void Type(QLineEdit* box, const QString& text) {
    // Moving the focus makes the box used before lose it, which lets the window react to that box
    // being left. Select and Backspace then empty this one, so an empty text leaves it blank; the
    // refused-save cases rely on that.
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    TypeText(box, text);
  }

  static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // A line: barcode and Enter, then quantity, price and discount, then cmdOk.
  void AddLine(const QString& barcode, const QString& qty, const QString& fee = {}, const QString& percent = {}) {
    Type(window->txtBarcode, barcode);
    // Enter on the barcode comes before the other boxes because finding the good can fill in the
    // price it was last received at; a price typed afterwards replaces it.
    QTest::keyClick(window->txtBarcode, Qt::Key_Return);
    Type(window->txtQTY, qty);
    // An omitted price or percent leaves its box as it is, which differs from passing "0": the
    // percent of the line before then carries over.
    if (!fee.isEmpty()) Type(window->txtFEE, fee);
    if (!percent.isEmpty()) Type(window->txtDiscountPercent, percent);
    Click(window->cmdOk);
  }

  void ClickRow(int row) {
    platform::Grid* grid = window->Grid1;
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the grid
    // itself. Row 0 is the heading, which makes row 1 the first line; column 3 holds the good's
    // name.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 3)).center());
  }

  int Documents() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal")).toInt(); }
  int Lines() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal")).toInt(); }
  double Stock(const QString& barcode) {
    return Scalar(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = ?"), {barcode}).toDouble();
  }

  // A receipt with one line and the centre's invoice number, saved temporarily.
  void SaveReceipt(const QString& base, const QString& qty) {
    AddLine(QStringLiteral("111"), qty, QStringLiteral("100"));
    Type(window->txtBase, base);
    Click(window->btnTemporarySave);
  }

  // Owned by the fixture, so the window can still be asked whether it is visible after a save has
  // closed it.
  std::unique_ptr<frmBuyInter> window;
};

TEST_F(BuyInterTest, AReceiptOpensWithTodayTheNextNumberAndTheCentres) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("دريافت از مرکز"));
  EXPECT_EQ(window->Mode(), 1);
  EXPECT_TRUE(window->rdoType2[0]->isChecked());
  EXPECT_TRUE(window->rdoType[0]->isChecked());
  EXPECT_EQ(window->txtDate1->text(), gToday);
  EXPECT_EQ(window->txtNo->text(), QStringLiteral("1"));
  ASSERT_EQ(window->Grid2->Rows(), 3);
  EXPECT_EQ(window->Grid2->TextMatrix(1, 2), QStringLiteral("مرکز تهران"));

  // The search narrows the list; taking a row sets the centre.
  Type(window->txtSearch, QStringLiteral("شير"));
  ASSERT_EQ(window->Grid2->Rows(), 2);
  Click(window->cmdCombo);
  ASSERT_TRUE(window->Grid2->isVisible());
  platform::Grid* list = window->Grid2;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 2)).center());
  EXPECT_EQ(window->txtSearch->text(), QStringLiteral("مرکز شيراز"));
  EXPECT_EQ(window->CompanyID(), Scalar(QStringLiteral("SELECT ID FROM tblCenterBranches WHERE Name = 'مرکز شيراز'")).toLongLong());
  EXPECT_FALSE(window->Grid2->isVisible());
  // No match: the list is empty and moving in it clears the centre.
  Type(window->txtSearch, QStringLiteral("اصفهان"));
  EXPECT_EQ(window->Grid2->Rows(), 1);
  // With just the heading left there is no row to move to, so Down drops the typed text and the
  // centre chosen earlier instead of keeping a centre that the text no longer names.
  QTest::keyClick(window->txtSearch, Qt::Key_Down);
  EXPECT_TRUE(window->txtSearch->text().isEmpty());
  EXPECT_EQ(window->CompanyID(), 0);

  // A return hides the centre's invoice number.
  Click(window->rdoType2[1]);
  EXPECT_EQ(window->Mode(), 4);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("مرجوعي به مرکز"));
  EXPECT_FALSE(window->txtBase->isVisible());
  EXPECT_FALSE(window->lblBaseFactor->isVisible());
}

TEST_F(BuyInterTest, LinesAreEnteredEditedAndRemovedWithTheirTotal) {
  platform::SaveSetting(platform::kAppName, QStringLiteral("QtySetting"), QStringLiteral("Decimal"), QStringLiteral("2"));
  AddLine(QStringLiteral("111"), QStringLiteral("2"), QStringLiteral("1500"), QStringLiteral("10"));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  AddLine(QStringLiteral("222"), QStringLiteral("1.5"), QStringLiteral("1000"), QStringLiteral("0"));
  AddLine(QStringLiteral("111"), QStringLiteral("1"), QStringLiteral("1500"));  // the same good again: a line of its own
  platform::Grid* grid = window->Grid1;
  ASSERT_EQ(grid->Rows(), 5);
  EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("1"));
  EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("111"));
  EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral("چاي"));
  EXPECT_EQ(grid->TextMatrix(1, 7), QStringLiteral("2700"));
  EXPECT_EQ(grid->TextMatrix(1, 8), QStringLiteral("عدد"));
  EXPECT_EQ(grid->TextMatrix(2, 7), QStringLiteral("1500"));
  EXPECT_EQ(grid->TextMatrix(3, 6), QStringLiteral("0")) << "the discount percent stays for the next line";
  EXPECT_TRUE(grid->TextMatrix(4, 2).isEmpty());
  Type(window->txtDiscount, QStringLiteral("200"));
  Type(window->txtOther, QStringLiteral("50.25"));
  // Leaving txtOther brings the sum up to date: 2700 + 1500 + 1500 = 5700, less the discount of
  // 200, plus 50.25, makes 5,550.25.
  window->txtBarcode->setFocus();
  EXPECT_EQ(window->txtSum->text(), QStringLiteral("5,550.25"));

  // Editing row 2 in place.
  ClickRow(2);
  EXPECT_EQ(window->txtBarcode->text(), QStringLiteral("222"));
  EXPECT_EQ(window->txtQTY->text(), QStringLiteral("1.5"));
  Type(window->txtQTY, QStringLiteral("3"));
  Click(window->cmdOk);
  EXPECT_EQ(grid->Rows(), 5);
  EXPECT_EQ(grid->TextMatrix(2, 7), QStringLiteral("3000"));

  // Removing row 1 renumbers the rest, the entry row included.
  ClickRow(1);
  Click(window->cmdDel);
  ASSERT_EQ(grid->Rows(), 4);
  EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("222"));
  EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("3"));
  EXPECT_EQ(window->txtSum->text(), QStringLiteral("4,350.25"));
  // Filling that numbered entry row in place keeps an empty row below it.
  ClickRow(3);
  Type(window->txtBarcode, QStringLiteral("222"));
  QTest::keyClick(window->txtBarcode, Qt::Key_Return);
  Type(window->txtQTY, QStringLiteral("1"));
  Click(window->cmdOk);
  AddLine(QStringLiteral("111"), QStringLiteral("1"), QStringLiteral("10"));
  // Heading, four lines and the entry row: the edit filled row 3, and a new empty row had to
  // appear for the next line to land in row 4.
  ASSERT_EQ(grid->Rows(), 6);
  EXPECT_EQ(grid->TextMatrix(3, 2), QStringLiteral("222"));
  EXPECT_EQ(grid->TextMatrix(4, 2), QStringLiteral("111"));
  EXPECT_TRUE(grid->TextMatrix(5, 2).isEmpty());
}

// The line total shown: quantity x price less the discount percent, again as each of the
// three boxes is left; the percent stays when the quantity or the price changes.
TEST_F(BuyInterTest, TheLineTotalFollowsQuantityPriceAndDiscountPercent) {
  // The first step has no total to expect because no price is typed yet. Then 3 x 200 = 600, less
  // 10% = 540, 5 x 200 less 10% = 900, 5 x 12.5 = 62.5 less 10% = 56.25, and 62.5 once the percent
  // is 0.
  testsupport::ExpectLinePrices(window.get(), {{"txtQTY", "3", nullptr},
                                               {"txtFEE", "200", "600"},
                                               {"txtDiscountPercent", "10", "540"},
                                               {"txtQTY", "5", "900"},
                                               {"txtFEE", "12.5", "56.25"},
                                               {"txtDiscountPercent", "0", "62.5"}});
}

TEST_F(BuyInterTest, GoodsComeFromTheSearchAndAnUnknownBarcodeIsAskedAbout) {
  PickingSearch::pick = QStringLiteral("222");
  Click(window->cmdCustomer);
  EXPECT_EQ(window->txtBarcode->text(), QStringLiteral("222"));
  EXPECT_EQ(window->txtName->text(), QStringLiteral("قند"));
  // A cancelled search puts the good chosen before back.
  PickingSearch::pick.clear();
  // The box is emptied by the test itself, so 222 can come back from what the window remembers and
  // not from text left in the box.
  window->txtBarcode->clear();
  Click(window->cmdCustomer);
  EXPECT_EQ(window->txtBarcode->text(), QStringLiteral("222"));

  boxes->Answer(MessageBox::vbNo);
  Type(window->txtBarcode, QStringLiteral("999"));
  QTest::keyClick(window->txtBarcode, Qt::Key_Return);
  EXPECT_EQ(boxes->Prompts(), QStringList{kNotFound});
  EXPECT_TRUE(window->txtBarcode->hasFocus());
  EXPECT_EQ(window->Grid1->Rows(), 2);

  // The serial reader's calls by name validate once.
  boxes->Clear();
  window->txtBarcode->setText(QStringLiteral("111"));
  // These calls go by the method's name and argument types at run time. Renaming a method or
  // changing its argument would still compile and then fail here; 13 is the code of Enter.
  QMetaObject::invokeMethod(window.get(), "txtBarcode_KeyPress", Q_ARG(int, 13));
  QMetaObject::invokeMethod(window.get(), "txtBarcode_Validate", Q_ARG(bool, false));
  EXPECT_EQ(boxes->Count(), 0);
  EXPECT_EQ(window->txtName->text(), QStringLiteral("چاي"));
}

TEST_F(BuyInterTest, ATemporarySaveWritesHeaderLinesAndStockTogether) {
  AddLine(QStringLiteral("111"), QStringLiteral("2"), QStringLiteral("1500"), QStringLiteral("10"));
  AddLine(QStringLiteral("222"), QStringLiteral("1"), QStringLiteral("500"), QStringLiteral("0"));
  Type(window->txtBase, QStringLiteral("C-77"));
  Type(window->txtNote, QStringLiteral("ارسال هفتگي"));
  Type(window->txtDiscount, QStringLiteral("200"));
  Type(window->txtOther, QStringLiteral("100"));
  Click(window->rdoType[2]);
  Click(window->btnTemporarySave);
  EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
  EXPECT_FALSE(window->isVisible()) << "a committed save closes the window";

  ASSERT_TRUE(OpenConnection());
  db::RecordsetPtr rs = gConnection->Execute(QStringLiteral(
      "SELECT Code, DocNo, TransType, CompanyID, DocDate, UserID, DocSum, Discount, DocTime, Sarbar, PayType, Atf, "
      "Note, IsUpdatable, IsImported FROM Whs_QTYDocHInternal"));
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Long(QStringLiteral("Code")), 1);
  EXPECT_EQ(rs->Text(QStringLiteral("DocNo")), QStringLiteral("1"));
  EXPECT_EQ(rs->Long(QStringLiteral("TransType")), 1);
  EXPECT_EQ(rs->Long(QStringLiteral("CompanyID")),
            Scalar(QStringLiteral("SELECT MIN(ID) FROM tblCenterBranches WHERE TypeNo = 1")).toLongLong())
      << "no centre chosen: the first centre";
  EXPECT_EQ(rs->Text(QStringLiteral("DocDate")), gToday);
  EXPECT_EQ(rs->Long(QStringLiteral("UserID")), 21);
  // The lines are 2700 and 500, so 3200 less the discount of 200 plus the extra 100 gives 3100.
  EXPECT_EQ(rs->Double(QStringLiteral("DocSum")), 3100);
  EXPECT_EQ(rs->Double(QStringLiteral("Discount")), 200);
  EXPECT_EQ(rs->Double(QStringLiteral("Sarbar")), 100);
  EXPECT_EQ(rs->Text(QStringLiteral("DocTime")).size(), 8);
  EXPECT_EQ(rs->Long(QStringLiteral("PayType")), 3);
  EXPECT_EQ(rs->Text(QStringLiteral("Atf")), QStringLiteral("C-77"));
  EXPECT_EQ(rs->Text(QStringLiteral("Note")), QStringLiteral("ارسال هفتگي"));
  EXPECT_EQ(rs->Long(QStringLiteral("IsUpdatable")), 1);
  EXPECT_EQ(rs->Long(QStringLiteral("IsImported")), 0);
  rs = gConnection->Execute(
      QStringLiteral("SELECT EAN_Code, Qty, MFee, Discount, Fee, Price FROM Whs_QTYDocDInternal ORDER BY ID"));
  ASSERT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rs->Text(QStringLiteral("EAN_Code")), QStringLiteral("111"));
  EXPECT_EQ(rs->Double(QStringLiteral("Qty")), 2);
  // MFee keeps the price as typed, Fee is that price after the discount, 1500 less 10% = 1350, and
  // Price is the quantity times Fee, 2 x 1350 = 2700.
  EXPECT_EQ(rs->Double(QStringLiteral("MFee")), 1500);
  EXPECT_EQ(rs->Double(QStringLiteral("Discount")), 10);
  EXPECT_EQ(rs->Double(QStringLiteral("Fee")), 1350);
  EXPECT_EQ(rs->Double(QStringLiteral("Price")), 2700);
  CloseConnection();
  EXPECT_EQ(Stock(QStringLiteral("111")), 2);

  // The next receipt suggests the last received price.
  Open();
  Type(window->txtBarcode, QStringLiteral("111"));
  QTest::keyClick(window->txtBarcode, Qt::Key_Return);
  // The suggestion is the price before discount, MFee 1500, not the 1350 in Fee.
  EXPECT_EQ(window->txtFEE->text(), QStringLiteral("1500"));
  EXPECT_EQ(window->txtSTOCK->text(), QStringLiteral("2"));
  EXPECT_EQ(window->txtNo->text(), QStringLiteral("2"));
}

TEST_F(BuyInterTest, AFinalSaveAndAReturnShareOneNumberSeries) {
  AddLine(QStringLiteral("111"), QStringLiteral("5"), QStringLiteral("100"));
  Type(window->txtBase, QStringLiteral("C-1"));
  boxes->Answer(MessageBox::vbNo);
  Click(window->btnFinalSave);
  EXPECT_EQ(Documents(), 0) << "No: nothing saved";
  boxes->Clear();
  boxes->Answer(MessageBox::vbYes);
  Click(window->btnFinalSave);
  EXPECT_EQ(boxes->Prompts().last(), kDone);
  EXPECT_EQ(boxes->Titles().first(), QString()) << "the program's own title";
  EXPECT_EQ(Scalar(QStringLiteral("SELECT IsUpdatable FROM Whs_QTYDocHInternal")).toInt(), 0);

  // A return: no centre invoice number, the next number of the shared series.
  Open();
  Click(window->rdoType2[1]);
  AddLine(QStringLiteral("111"), QStringLiteral("2"), QStringLiteral("100"));
  EXPECT_EQ(window->txtNo->text(), QStringLiteral("2"));
  Click(window->btnTemporarySave);
  EXPECT_EQ(boxes->Prompts().last(), kDone);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT TransType FROM Whs_QTYDocHInternal WHERE DocNo = '2'")).toInt(), 4);
  EXPECT_TRUE(Scalar(QStringLiteral("SELECT Atf FROM Whs_QTYDocHInternal WHERE DocNo = '2'")).isNull());
  EXPECT_EQ(Stock(QStringLiteral("111")), 3);

  // The duplicate test looks at the kind: a return may take receipt 1's number, a receipt may not.
  Open();
  Click(window->rdoType2[1]);
  AddLine(QStringLiteral("222"), QStringLiteral("1"));
  // A number typed by hand is taken as it is or refused; it is not moved to the next free one,
  // unlike the proposed number in the test with another station below.
  Type(window->txtNo, QStringLiteral("1"));
  boxes->Clear();
  Click(window->btnTemporarySave);
  EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
  Open();
  AddLine(QStringLiteral("222"), QStringLiteral("1"));
  Type(window->txtNo, QStringLiteral("1"));
  Type(window->txtBase, QStringLiteral("C-2"));
  boxes->Clear();
  Click(window->btnTemporarySave);
  EXPECT_EQ(boxes->Prompts(), QStringList{kNumberUsed});
  // The receipt 1, the return 2 and the return that also has number 1; the refused receipt left no
  // header.
  EXPECT_EQ(Documents(), 3);
}

TEST_F(BuyInterTest, RefusedSavesWriteNothing) {
  struct Case {
    const char* what;
    bool line;
    QString number;
    QString base;
    QString message;
  };
  // Each case leaves out one thing and fills in the rest, so the message can come from that gap
  // alone.
  const Case cases[] = {
      {"no line", false, QStringLiteral("5"), QStringLiteral("C"), kNoLine},
      {"no number", true, QString(), QStringLiteral("C"), kNoNumber},
      {"no centre invoice number", true, QStringLiteral("5"), QString(), kNoBase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    boxes->Clear();
    if (c.line) AddLine(QStringLiteral("111"), QStringLiteral("1"));
    Type(window->txtNo, c.number);
    Type(window->txtBase, c.base);
    Click(window->btnTemporarySave);
    EXPECT_EQ(boxes->Prompts(), QStringList{c.message});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Documents(), 0);
  }
  // All lines added and removed again: still no line.
  Open();
  boxes->Clear();
  AddLine(QStringLiteral("111"), QStringLiteral("1"));
  ClickRow(1);
  // Removing the line leaves the empty entry row, which must not count as something to save.
  Click(window->cmdDel);
  Type(window->txtBase, QStringLiteral("C"));
  Click(window->btnTemporarySave);
  EXPECT_EQ(boxes->Prompts(), QStringList{kNoLine});
}

TEST_F(BuyInterTest, AReceivedCentreInvoiceIsReplacedOnlyOnYes) {
  SaveReceipt(QStringLiteral("C-5"), QStringLiteral("4"));
  // An imported receipt whose Atf holds the same text is not a typed receipt.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, Atf, IsImported) VALUES (9, '9', 1, 'C-6', 1)"));

  Open();
  boxes->Clear();
  boxes->Answer(MessageBox::vbNo);
  SaveReceipt(QStringLiteral("C-5"), QStringLiteral("7"));
  EXPECT_EQ(boxes->Prompts(), QStringList{Overwrite("C-5")});
  EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("توجه!")});
  // After No the first receipt still stands with its 4, and the second document counted below is
  // the imported one.
  EXPECT_EQ(Stock(QStringLiteral("111")), 4);
  EXPECT_EQ(Documents(), 2);

  boxes->Clear();
  boxes->Answer(MessageBox::vbYes);
  Click(window->btnTemporarySave);
  EXPECT_EQ(boxes->Prompts(), (QStringList{Overwrite("C-5"), kDone}));
  EXPECT_EQ(Documents(), 2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE Code = 1")).toInt(), 0);
  // Keys run on from the highest in the table, the imported 9, so the replacement gets 10 even
  // though key 1 has come free.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal WHERE Atf = 'C-5'")).toInt(), 10)
      << "a new key";
  EXPECT_EQ(Lines(), 1);
  // The stock is 7, not 4 + 7 = 11: the replaced receipt's line and its stock go out with it.
  EXPECT_EQ(Stock(QStringLiteral("111")), 7);

  Open();
  boxes->Clear();
  SaveReceipt(QStringLiteral("C-6"), QStringLiteral("1"));
  EXPECT_EQ(boxes->Prompts(), QStringList{kDone}) << "no question for an imported receipt";
}

TEST_F(BuyInterTest, AFailedSaveLeavesNothingAndTheWindowAsItWas) {
  int calls = 0;
  db::RegisterProcedure(QStringLiteral("sp_StockRepair"), [&calls](db::Connection&, db::Parameters&) -> db::RecordsetPtr {
    ++calls;
    // The error comes from the stock step, inside the save, so the empty tables below show that
    // whatever the save had written by then is rolled back.
    throw platform::RuntimeError(-2147467259, QStringLiteral("disk full"), QStringLiteral("db"));
  });
  SaveReceipt(QStringLiteral("C-1"), QStringLiteral("3"));
  // One call means that an ordinary error is not tried again; a write conflict is, as the next
  // test shows.
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Prompts().first().contains(QStringLiteral("disk full")));
  EXPECT_EQ(Documents(), 0);
  EXPECT_EQ(Lines(), 0);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Grid1->TextMatrix(1, 2), QStringLiteral("111"));
  EXPECT_FALSE(window->lblWait->isVisible());

  db::RegisterProcedure(QStringLiteral("sp_StockRepair"), db::procedures::sp_StockRepair);
  boxes->Clear();
  Click(window->btnTemporarySave);
  EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
  EXPECT_EQ(Stock(QStringLiteral("111")), 3);
}

// A write conflict rolls the save back and runs it again whole: one receipt under the
// next number, its lines once, the replaced receipt gone, the stock counted once.
TEST_F(BuyInterTest, ASaveMeetingAWriteConflictIsWrittenOnce) {
  struct Case {
    const char* what;
    bool replace;
  };
  for (const Case c : {Case{"a new receipt", false}, Case{"a receipt replacing one received", true}}) {
    Exec(QStringLiteral("DELETE FROM Whs_QTYDocDInternal"));
    Exec(QStringLiteral("DELETE FROM Whs_QTYDocHInternal"));
    Exec(QStringLiteral("DELETE FROM Stock"));
    Open();
    if (c.replace) {
      SaveReceipt(QStringLiteral("C-9"), QStringLiteral("3"));
      ASSERT_EQ(boxes->Prompts(), QStringList{kDone}) << c.what;
      boxes->Clear();
      boxes->Answer(MessageBox::vbYes);
      Open();
    }
    int calls = 0;
    db::RegisterProcedure(QStringLiteral("sp_StockRepair"), [&calls](db::Connection& cn, db::Parameters& p) {
      // The first call fails with the code the save treats as a conflict and the second does the
      // real work, so a save that tries again ends well.
      if (++calls == 1)
        throw platform::RuntimeError(db::kWriteConflict, QStringLiteral("deadlock detected"),
                                     QStringLiteral("Connection"));
      return db::procedures::sp_StockRepair(cn, p);
    });
    SaveReceipt(QStringLiteral("C-9"), QStringLiteral("5"));
    // The lambda refers to calls, which ends with this round of the loop, so the real procedure
    // goes back in at once.
    db::RegisterProcedure(QStringLiteral("sp_StockRepair"), db::procedures::sp_StockRepair);
    EXPECT_EQ(calls, 2) << c.what;
    EXPECT_EQ(boxes->Prompts().last(), kDone) << c.what;
    // Replacing shows the question and the success message; the second attempt does not ask again.
    EXPECT_EQ(boxes->Count(), c.replace ? 2 : 1) << c.what;
    EXPECT_EQ(Documents(), 1) << c.what;
    EXPECT_EQ(Lines(), 1) << c.what;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DocNo FROM Whs_QTYDocHInternal")).toString(), QStringLiteral("1"))
        << c.what;
    // The stock is 5, not 3 + 5 = 8 with the old receipt still counted, nor 10 from two attempts.
    EXPECT_EQ(Stock(QStringLiteral("111")), 5) << c.what;
    boxes->Clear();
  }
}

TEST_F(BuyInterTest, ANumberTakenAtAnotherStationMeanwhileIsNeverSavedTwice) {
  ASSERT_EQ(window->txtNo->text(), QStringLiteral("1"));
  // Another station saves number 1 (and a return 2) while this window shows 1.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType) VALUES (1, '1', 1)"));
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType) VALUES (2, '2', 4)"));
  SaveReceipt(QStringLiteral("C-1"), QStringLiteral("1"));
  EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
  // Numbers 1 and 2 are taken, the 2 by a return, which counts because both kinds share the
  // series. The 1 in the window was proposed and not typed, so the save moves on to 3 without a
  // question.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT DocNo FROM Whs_QTYDocHInternal WHERE Atf = 'C-1'")).toString(),
            QStringLiteral("3"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal WHERE Atf = 'C-1'")).toInt(), 3);
}

// The copy button: the lines of the chosen document are appended to the grid and
// saved as ordinary lines; a dialog closed without a choice copies nothing, however
// often a document was copied before.
TEST_F(BuyInterTest, LinesOfAnotherDocumentAreCopiedIntoTheReceipt) {
  // Two purchases share number 31 (the series restarts); a sale carries it too.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocSum, Discount, Note) VALUES (1, '31', 1, 240, 10, 'اول')"));
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocSum, Discount, Note) VALUES (2, '31', 1, 75, 5, 'دوم')"));
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocSum) VALUES (3, '31', 2, 1)"));
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Discount) VALUES (1, '111', 2, 100, 5)"));
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee) VALUES (2, '222', 1.5, 50)"));
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee) VALUES (1, '999', 1, 1)"));  // not a good here
  // The sale with the same number 31 must stay out of the copy: its 9 x 9 line would otherwise add
  // 81 to the sum.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee) VALUES (3, '222', 9, 9)"));
  Exec(QStringLiteral("INSERT INTO tblPreFactorH (Code, DocSum, Discount, Note) VALUES (12, 30, 0, 'پيش')"));
  // The pre-invoice's lines refer to its ID, which the database hands out, so it is read back
  // first; the dialog's choice goes by Code 12.
  const QVariant preId = Scalar(QStringLiteral("SELECT ID FROM tblPreFactorH WHERE Code = 12"));
  Exec(QStringLiteral("INSERT INTO tblPreFactorD (PreFactorHID, EAN_Code, Qty, Price) VALUES (?, '111', 3, 10)"), {preId});

  ChoosingDialog::kind = 7;
  ChoosingDialog::number = 31;
  Click(window->btnImportData);
  platform::Grid* grid = window->Grid1;
  // One line comes from each purchase, below the heading. The line for 999 is dropped because
  // Goods has no such barcode.
  ASSERT_EQ(grid->Rows(), 4) << "both purchases, the empty entry row last";
  EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("1"));
  EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("111"));
  EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral("چاي"));
  EXPECT_EQ(grid->TextMatrix(1, 5), QStringLiteral("100"));
  EXPECT_EQ(grid->TextMatrix(1, 6), QStringLiteral("0")) << "no line discount";
  EXPECT_EQ(grid->TextMatrix(1, 7), QStringLiteral("200"));
  EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("222"));
  EXPECT_EQ(grid->TextMatrix(2, 7), QStringLiteral("75"));
  EXPECT_TRUE(grid->TextMatrix(3, 2).isEmpty());
  EXPECT_EQ(window->txtNote->text(), QStringLiteral("دوم")) << "the last header's values remain";
  EXPECT_EQ(window->txtDiscount->text(), QStringLiteral("5"));
  // 200 + 75 less the discount of 5 from the second header; the headers' own sums, 240 and 75, are
  // not used.
  EXPECT_EQ(window->txtSum->text(), QStringLiteral("270")) << "recomputed from the lines";

  // Closed without a choice: nothing more, although a document was copied before.
  ChoosingDialog::kind = 0;
  Click(window->btnImportData);
  EXPECT_EQ(grid->Rows(), 4);
  // If the choice of the last copy stayed here, a dialog closed without choosing would bring
  // document 31 in again.
  EXPECT_EQ(window->SelectedType, 0);
  // A pre-invoice by its Code, appended after the lines there are.
  ChoosingDialog::kind = 9;
  ChoosingDialog::number = 12;
  Click(window->btnImportData);
  ASSERT_EQ(grid->Rows(), 5);
  EXPECT_EQ(grid->TextMatrix(3, 7), QStringLiteral("30"));
  // Kinds this window does not read are reported and copy nothing.
  ChoosingDialog::kind = 10;
  Click(window->btnImportData);
  EXPECT_EQ(grid->Rows(), 5);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("FillFactor")));
  boxes->Clear();

  // Saved without editing: the unit price in MFee and Fee, discount 0, Price = Qty x Fee.
  Type(window->txtBase, QStringLiteral("C-9"));
  Click(window->btnTemporarySave);
  EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
  ASSERT_TRUE(OpenConnection());
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT EAN_Code, Qty, MFee, Discount, Fee, Price FROM Whs_QTYDocDInternal ORDER BY ID"));
  // The lines of the two purchases and of the pre-invoice; the checks below read the first, 2 x
  // 100 = 200.
  ASSERT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rs->Double(QStringLiteral("MFee")), 100);
  EXPECT_EQ(rs->Double(QStringLiteral("Fee")), 100);
  EXPECT_EQ(rs->Double(QStringLiteral("Discount")), 0);
  EXPECT_EQ(rs->Double(QStringLiteral("Price")), 200);
  CloseConnection();
}

}  // namespace
