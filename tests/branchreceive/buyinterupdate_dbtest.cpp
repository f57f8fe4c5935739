// The branch's internal document list and the edit window, driven as a branch user
// would: filters and the detail grid, the refusal of documents that may not be
// changed, line changes committed one by one with the stock, the header saved.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "branchreceive/RegisterWindows.h"
#include "branchreceive/frmBuyInterList.h"
#include "branchreceive/frmBuyInterUpdate.h"
#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "database/Procedure.h"
#include "database/procedures/Procedures.h"
#include "database/procedures/StockRepair.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "support/LineEntry.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The tests compare prompts as whole strings, so the line break between the two sentences here,
// and the blanks inside the next two constants, are part of what must match.
const QString kNotEditable = QStringLiteral("شما مجاز به ويرايش فاکتور مورد نظر نيستيد") + QLatin1Char('\n') +
                             QStringLiteral("براي اطلاعات بيشتر در رابطه با چگونگي ويرايش فاکتور با مدير سيستم تماس حاصل فرمائيد.");
const QString kNumberUsed = QStringLiteral(" !شماره فاكتور تكراري است");
const QString kNotFound = QStringLiteral(" !كالاي مورد نظر يافت نشد ");

// Types the text as a keyboard would, Persian letters included.
void TypeText(QWidget* widget, const QString& text) {
  // Qt's key codes for printable ASCII equal the upper-case character, so 'a' is sent as key 0x41
  // with the text "a". A Persian letter has no such code and goes as Key_unknown; the line edit
  // takes the character from the event's text.
  for (const QChar ch : text) {
    const Qt::Key key = ch.unicode() < 0x80 ? static_cast<Qt::Key>(ch.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
  }
}

// Fixture with a small fixed set of documents, whose codes, numbers, dates and quantities are the
// source of the figures expected in the tests. Changing one row here shifts row positions, totals
// and stock in several of them.
class BuyInterUpdateTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gUserID = 21;
    branchreceive::RegisterWindows();
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('111', 'چاي', 1)"));
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('222', 'قند', 1)"));
    // Only centres 1 and 2 exist. Document 5 below points at centre 99, so it has no matching row.
    Exec(QStringLiteral("INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (1, 'مرکز تهران', 1)"));
    Exec(QStringLiteral("INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (2, 'مرکز شيراز', 1)"));
    // 1: temporarily saved receipt; 2: finally saved; 3: imported; 4: a return; 5: receipt without centre.
    Header(1, "7", 1, 1, "1403/02/05", 1, 40, 10);
    Header(2, "8", 1, 2, "1403/01/20", 0);
    // Written directly because Header() has no parameter for IsImported or Atf.
    Exec(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, Atf, IsImported) "
                        "VALUES (3, '9', 1, 1, '1403/03/01', '55', 1)"));
    // The return carries the same DocNo 7 as receipt 1, which lets the tests show that a number
    // has to be unique only within one kind of document.
    Header(4, "7", 4, 1, "1403/02/06", 1);
    Header(5, "10", 1, 99, "1403/04/01", 1);
    Line(1, "111", 2, 100);
    Line(1, "222", 1, 50);
    Line(3, "111", 5, 0);
    Line(4, "222", 1, 50);
    // Header() leaves DocSum unset. The lines of document 1 come to 2 x 100 + 1 x 50 = 250, less
    // discount 40 plus side costs 10, which gives 220.
    Exec(QStringLiteral("UPDATE Whs_QTYDocHInternal SET DocSum = 250 - 40 + 10, Atf = '300', Note = 'یادداشت', PayType = 3 "
                        "WHERE Code = 1"));
    // The lines were inserted behind the window's back, so the stock has to be worked out once
    // they are all in: 2 + 5 = 7 for 111, and 1 - 1 = 0 for 222.
    Repair();
  }

  // The windows are deleted before the base class tears down, so none lives on into the next test
  // with its edits. The real sp_StockRepair is registered again because one test replaces it with
  // a procedure that throws, and that registration would otherwise stay in force for later tests.
  void TearDown() override {
    for (const char* name : {"frmBuyInterUpdate", "frmBuyInterList"}) delete WindowRegistry::Existing(QString::fromLatin1(name));
    db::RegisterProcedure(QStringLiteral("sp_StockRepair"), db::procedures::sp_StockRepair);
    DatabaseTest::TearDown();
  }

  // Inserts a header only. DocSum, PayType, Note and IsImported are left to the column defaults
  // unless a test sets them. Kind 1 is a receipt and 4 a return; updatable 1 is temporarily saved
  // and 0 finally saved.
  void Header(int code, const char* docNo, int kind, int centre, const char* date, int updatable, double discount = 0,
              double sarbar = 0) {
    Exec(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, IsUpdatable, "
                        "Discount, Sarbar) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
         {code, QString::fromLatin1(docNo), kind, centre, QString::fromLatin1(date), updatable, discount, sarbar});
  }
  // The line discount is fixed at 0, so the net price Fee equals MFee and Price is qty x fee. The
  // stock is not touched; call Repair() after adding lines when a test looks at it.
  void Line(int code, const char* barcode, double qty, double fee) {
    Exec(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, MFee, Discount, Fee, Price) "
                        "VALUES (?, ?, ?, ?, 0, ?, ?)"),
         {code, QString::fromLatin1(barcode), qty, fee, fee, qty * fee});
  }
  void Repair() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(OpenConnection());
    db::CallProcedure(*gConnection, QStringLiteral("sp_StockRepair"));
    CloseConnection();
  }

  // Opens and closes the shared connection around one statement, so that a change made here stands
  // on its own, as if it came from another user while a window is open.
  void Exec(const QString& sql, const QVariantList& params = {}) {
    EXPECT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }
  double Stock(const QString& barcode) {
    // Reads the stored stock figure rather than adding up the lines, which shows whether a line
    // change really brought the stock up to date.
    return Scalar(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = ?"), {barcode}).toDouble();
  }

  // Goes through real focus and key events instead of setText(), so the handlers for typing and
  // for leaving the previous box run as they do for a user. An empty text just clears the box.
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    TypeText(box, text);
  }
  static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // visualRect() gives viewport coordinates, hence the events go to the viewport and not to the
  // grid itself. Row 0 is the heading, so documents and lines start at row 1. With twice set, a
  // single click comes before the double click, as with a real mouse.
  static void ClickCell(platform::Grid* grid, int row, int col, bool twice = false) {
    const QPoint at = grid->visualRect(grid->model()->index(row, col)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
  }

  frmBuyInterUpdate* Edit() {
    // The cast gives null if the registered window is of another type.
    return qobject_cast<frmBuyInterUpdate*>(WindowRegistry::Instance(QStringLiteral("frmBuyInterUpdate")));
  }
  // Opens the document in the edit window, shown as the list shows it.
  frmBuyInterUpdate* OpenEdit(int code, int kind) {
    frmBuyInterUpdate* w = Edit();
    EXPECT_TRUE(w->OpenDocument(code, kind));
    // Non-modal, so the test can go on driving the window after show() without it blocking input
    // elsewhere. Waiting for activation matters because Type() depends on focus actually moving
    // between the boxes.
    w->setModal(false);
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
  }
  // A line typed in the entry row: barcode, Enter, quantity, price, percent, then OK.
  void EnterLine(frmBuyInterUpdate* w, const QString& barcode, const QString& qty, const QString& fee,
                 const QString& percent = QStringLiteral("0")) {
    // The barcode is confirmed with Enter before the other boxes are filled, so the quantity,
    // price and percent given here are the last values put in before cmdOK reads the row.
    Type(w->txtBarcode, barcode);
    QTest::keyClick(w->txtBarcode, Qt::Key_Return);
    Type(w->txtQTY, qty);
    Type(w->txtFEE, fee);
    Type(w->txtDiscountPercent, percent);
    Click(w->cmdOK);
  }
  int Lines(int code) {
    // Counts in the database and not in the grid, so a line that is only displayed does not pass
    // for a saved one.
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = ?"), {code}).toInt();
  }
};

// A document without a date is the lowest on both backends: listed first.
// The line total shown: quantity x price less the discount percent, again as each of the
// three boxes is left; the percent stays when the quantity or the price changes.
TEST_F(BuyInterUpdateTest, TheLineTotalFollowsQuantityPriceAndDiscountPercent) {
  frmBuyInterUpdate* w = OpenEdit(1, 1);
  // 3 x 200 = 600; less 10% is 540; with quantity 5 it is 1000 less 10%, or 900; at 12.5 it is
  // 62.5 less 10%, or 56.25; with the percent back at 0 it is 62.5. The first two steps expect no
  // total, as no price has been typed yet.
  testsupport::ExpectLinePrices(w, {{"txtBarcode", "111", nullptr},
                                    {"txtQTY", "3", nullptr},
                                    {"txtFEE", "200", "600"},
                                    {"txtDiscountPercent", "10", "540"},
                                    {"txtQTY", "5", "900"},
                                    {"txtFEE", "12.5", "56.25"},
                                    {"txtDiscountPercent", "0", "62.5"}});
  w->close();
}

TEST_F(BuyInterUpdateTest, ADocumentWithoutADateIsListedFirst) {
  // One undated document of each kind, added before the list window is made so that its first load
  // includes them.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, IsUpdatable) "
                      "VALUES (6, '11', 1, 1, NULL, 1), (7, '12', 4, 1, NULL, 1)"));
  frmBuyInterList list;
  list.show();
  const struct {
    int tab;
    // The zero-padded year/month/day form makes text order the same as date order: after the
    // undated 11 come 8 (01/20), 7 (02/05), 9 (03/01) and 10 (04/01).
    QStringList numbers;
  } cases[] = {{0, {"11", "8", "7", "9", "10"}}, {1, {"12", "7"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    platform::Grid* grid = list.List[c.tab];
    QStringList shown;
    for (int row = 1; row < grid->Rows(); ++row) shown << grid->TextMatrix(row, frmBuyInterList::colDocNo);
    EXPECT_EQ(shown, c.numbers);
    // A missing date is shown as the blank date mask, not as an empty cell.
    EXPECT_EQ(grid->TextMatrix(1, frmBuyInterList::colDocDate), QStringLiteral("____/__/__"));
  }
}

TEST_F(BuyInterUpdateTest, TheListShowsEachKindAndFilters) {
  frmBuyInterList list;
  list.show();
  EXPECT_EQ(list.VisibleTab(), 0);
  EXPECT_TRUE(list.fraTab[0]->isVisible());
  EXPECT_FALSE(list.fraTab[1]->isVisible());
  platform::Grid* receipts = list.List[0];
  // Four receipts and the heading row. It is an ASSERT because the rows are indexed right after.
  ASSERT_EQ(receipts->Rows(), 5) << "the four receipts";
  const QStringList byDate = {"8", "7", "9", "10"};
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(receipts->TextMatrix(row, 0), QString::number(row));
    EXPECT_EQ(receipts->TextMatrix(row, frmBuyInterList::colDocNo), byDate[row - 1]);
  }
  EXPECT_EQ(receipts->TextMatrix(2, frmBuyInterList::colCentre), QStringLiteral("مرکز تهران"));
  // Receipt 10 must still be listed although centre 99 does not exist; a lookup that dropped
  // unmatched centres would lose the whole row.
  EXPECT_EQ(receipts->TextMatrix(4, frmBuyInterList::colCentre), QString()) << "its centre row is gone";
  ASSERT_EQ(list.List[1]->Rows(), 2);
  EXPECT_EQ(list.List[1]->TextMatrix(1, frmBuyInterList::colCode), QStringLiteral("4"));

  struct Case {
    const char* what;
    const char* number;
    const char* centre;
    const char* date;
    QStringList found;
  };
  // Both "*" and an empty box mean no restriction. In the last case each filter alone finds a
  // receipt, 7 and 8 respectively, so an empty result shows that the filters are combined and not
  // alternatives.
  const Case cases[] = {
      {"everything", "*", "*", "", {"8", "7", "9", "10"}},
      {"a number", "7", "", "", {"7"}},
      {"part of a centre name", "", "شير", "", {"8"}},
      {"a date", "", "", "1403/03/01", {"9"}},
      {"number and centre that do not meet", "7", "شير", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Type(list.txtNo[0], QString::fromUtf8(c.number));
    Type(list.txtCompany[0], QString::fromUtf8(c.centre));
    // The date is set directly, and no date means the blank mask rather than an empty text.
    list.txtDate[0]->setText(*c.date ? QString::fromUtf8(c.date) : QStringLiteral("____/__/__"));
    Click(list.cmdSearch[0]);
    QStringList found;
    for (int row = 1; row < receipts->Rows(); ++row) found << receipts->TextMatrix(row, frmBuyInterList::colDocNo);
    // Both sides are sorted as text, where "10" comes before "7", so only the set of receipts
    // found is compared here. Their order by date was checked above.
    found.sort();
    QStringList expected = c.found;
    expected.sort();
    EXPECT_EQ(found, expected);
  }
  // The last case left the list empty, so five rows again proves that the filter was really
  // dropped.
  Click(list.cmdCancelFilter[0]);
  EXPECT_EQ(receipts->Rows(), 5);

  // A click on the picture column opens the lines under the list; another column loads them hidden.
  ClickCell(receipts, 2, frmBuyInterList::colPicture);
  EXPECT_TRUE(list.Detail[0]->isVisible());
  ASSERT_EQ(list.Detail[0]->Rows(), 3);
  EXPECT_EQ(list.Detail[0]->TextMatrix(1, 1), QStringLiteral("111"));
  EXPECT_EQ(list.Detail[0]->TextMatrix(1, 2), QStringLiteral("چاي"));
  EXPECT_EQ(list.Detail[0]->TextMatrix(2, 4), QStringLiteral("50"));
  ClickCell(receipts, 3, frmBuyInterList::colDocDate);
  EXPECT_FALSE(list.Detail[0]->isVisible());
  EXPECT_EQ(list.Detail[0]->Rows(), 2);

  Click(list.cmdMode2);
  EXPECT_EQ(list.VisibleTab(), 1);
  EXPECT_TRUE(list.fraTab[1]->isVisible());
  EXPECT_EQ(list.lblCaption->text(), QStringLiteral("ليست مرجوعي ها"));
  Click(list.cmdPrn);
  // The argument expected is the document's Code 4, not its number 7. No row was picked on this
  // tab; the only return is the one printed.
  const QStringList launches = folder->WaitForLaunches(1);
  ASSERT_EQ(launches.size(), 1);
  EXPECT_EQ(launches.first(), QStringLiteral("DovrinAcc mnuRptBuyInterFactor,4"));
}

TEST_F(BuyInterUpdateTest, TheCentreBoxTakesPercentAndUnderscoreAsTyped) {
  Exec(QStringLiteral("INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (3, 'مرکز_قم', 1)"));
  Header(6, "11", 1, 3, "1403/04/02", 1);
  frmBuyInterList list;
  list.show();
  platform::Grid* receipts = list.List[0];
  // In an SQL LIKE pattern, % and _ are wildcards and would match every named centre. Taken
  // literally, % is in no name and _ only in the centre of receipt 11. The last case checks that a
  // plain part of a name still finds both receipts of that centre.
  const std::pair<const char*, QStringList> cases[] = {{"%", {}}, {"_", {"11"}}, {"ز_ق", {"11"}}, {"تهر", {"7", "9"}}};
  for (const auto& [centre, expected] : cases) {
    SCOPED_TRACE(centre);
    Type(list.txtNo[0], QString());
    Type(list.txtCompany[0], QString::fromUtf8(centre));
    Click(list.cmdSearch[0]);
    QStringList found;
    for (int row = 1; row < receipts->Rows(); ++row) found << receipts->TextMatrix(row, frmBuyInterList::colDocNo);
    found.sort();
    EXPECT_EQ(found, expected);
  }
}

TEST_F(BuyInterUpdateTest, OnlyATemporarilySavedDocumentOpensForEditing) {
  frmBuyInterList list;
  list.show();
  platform::Grid* receipts = list.List[0];
  struct Case {
    int row;
    const char* what;
    bool opens;
  };
  // Rows follow the date order: 1 is receipt 8, 2 is receipt 7 and 3 is receipt 9.
  const Case cases[] = {{1, "finally saved", false}, {3, "imported", false}, {2, "temporarily saved", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes->Clear();
    receipts->SetRow(c.row);
    bool shown = false;
    // Queued before the click because opening the edit window can hold cmdOK's click in a nested
    // event loop; the timer then fires inside that loop, checks the window and rejects it so the
    // click can return.
    QTimer::singleShot(0, &list, [&] {
      if (auto* w = Edit(); w && w->isVisible()) {
        shown = true;
        EXPECT_EQ(w->mode, 1);
        EXPECT_EQ(w->Code, 1);
        EXPECT_EQ(w->txtNo->text(), QStringLiteral("7"));
        w->reject();
      }
    });
    Click(list.cmdOK);
    // Lets the timer run when the document was refused and no nested loop started. It has to fire
    // within this pass, since it refers to the local variable shown.
    QApplication::processEvents();
    EXPECT_EQ(shown, c.opens);
    EXPECT_EQ(boxes->Prompts(), c.opens ? QStringList{} : QStringList{kNotEditable});
    if (!c.opens) {
      EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("توجه!")});
    }
  }
  // The window checks again itself: a document finally saved meanwhile does not open.
  Exec(QStringLiteral("UPDATE Whs_QTYDocHInternal SET IsUpdatable = 0 WHERE Code = 1"));
  boxes->Clear();
  EXPECT_FALSE(Edit()->OpenDocument(1, 1));
  EXPECT_EQ(boxes->Prompts(), QStringList{kNotEditable});
  // Document 4 is itself still editable, so it is the mismatch between its kind and the requested
  // kind 1 that refuses it.
  EXPECT_FALSE(Edit()->OpenDocument(4, 1)) << "a return is not opened as a receipt";
}

TEST_F(BuyInterUpdateTest, TheHeaderIsShownAndSavedWhole) {
  frmBuyInterUpdate* w = OpenEdit(1, 1);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("خريد"));
  EXPECT_EQ(w->txtDate1->text(), QStringLiteral("1403/02/05"));
  EXPECT_EQ(w->txtBase->text(), QStringLiteral("300"));
  EXPECT_EQ(w->txtNote->text(), QStringLiteral("یادداشت"));
  EXPECT_EQ(w->cmbSupplier->currentText(), QStringLiteral("مرکز تهران"));
  EXPECT_EQ(w->cmbSupplier->count(), 2);
  // PayType counts from 1 and the buttons from 0, so the stored 3 is rdoType[2]; choosing
  // rdoType[0] further down is saved as 1.
  EXPECT_TRUE(w->rdoType[2]->isChecked());
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("220"));
  ASSERT_EQ(w->Grid1->Rows(), 3);
  EXPECT_EQ(w->Grid1->TextMatrix(1, frmBuyInterUpdate::colBarcode), QStringLiteral("111"));
  EXPECT_EQ(w->Grid1->TextMatrix(1, frmBuyInterUpdate::colPrice), QStringLiteral("200"));

  // The number of another receipt is refused; that of a return is not.
  Type(w->txtNo, QStringLiteral("8"));
  Click(w->cmdSave);
  EXPECT_EQ(boxes->Prompts(), QStringList{kNumberUsed});
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT DocNo FROM Whs_QTYDocHInternal WHERE Code = 1")).toString(), QStringLiteral("7"));
  boxes->Clear();
  // Number 7 is the receipt's own and also that of return 4, and neither stands in the way of the
  // save.
  Type(w->txtNo, QStringLiteral("7"));
  Type(w->txtBase, QStringLiteral("301"));
  Type(w->txtNote, QStringLiteral("تغيير"));
  Type(w->txtDiscount, QStringLiteral("20"));
  Type(w->txtOther, QStringLiteral("5"));
  // Moving the focus makes the side costs box lose it, which brings the total up to date: 250 - 20
  // + 5 = 235.
  w->txtNo->setFocus();
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("235"));
  w->cmbSupplier->setCurrentIndex(w->cmbSupplier->findText(QStringLiteral("مرکز شيراز")));
  Click(w->rdoType[0]);
  Click(w->cmdSave);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_FALSE(w->isVisible());
  ASSERT_TRUE(OpenConnection());
  const db::RecordsetPtr rs = gConnection->Execute(QStringLiteral(
      "SELECT DocNo, Atf, Note, Discount, Sarbar, DocSum, CompanyID, PayType, IsUpdatable, TransType FROM "
      "Whs_QTYDocHInternal WHERE Code = 1"));
  EXPECT_EQ(rs->Text(QStringLiteral("Atf")), QStringLiteral("301"));
  EXPECT_EQ(rs->Text(QStringLiteral("Note")), QStringLiteral("تغيير"));
  EXPECT_EQ(rs->Double(QStringLiteral("Discount")), 20);
  EXPECT_EQ(rs->Double(QStringLiteral("Sarbar")), 5);
  EXPECT_EQ(rs->Double(QStringLiteral("DocSum")), 235);
  EXPECT_EQ(rs->Long(QStringLiteral("CompanyID")), 2);
  EXPECT_EQ(rs->Long(QStringLiteral("PayType")), 1);
  // Saving the header from this window leaves the document temporarily saved, so it can be opened
  // again.
  EXPECT_EQ(rs->Long(QStringLiteral("IsUpdatable")), 1);
  EXPECT_EQ(rs->Long(QStringLiteral("TransType")), 1);
  CloseConnection();

  // A receipt whose centre is gone shows none and saves CompanyID 0; no option gives PayType 0.
  w = OpenEdit(5, 1);
  EXPECT_EQ(w->cmbSupplier->currentIndex(), -1);
  EXPECT_EQ(w->cmbSupplier->count(), 2) << "the centres are listed once";
  for (QRadioButton* option : w->rdoType) EXPECT_FALSE(option->isChecked());
  Click(w->cmdSave);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT CompanyID FROM Whs_QTYDocHInternal WHERE Code = 5")).toInt(), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT PayType FROM Whs_QTYDocHInternal WHERE Code = 5")).toInt(), 0);
}

TEST_F(BuyInterUpdateTest, ASaveThatCannotBeDoneKeepsTheWindowAndItsEdits) {
  frmBuyInterUpdate* w = OpenEdit(1, 1);
  Type(w->txtNote, QStringLiteral("تازه"));
  // Finally saved from elsewhere meanwhile: refused, nothing written.
  Exec(QStringLiteral("UPDATE Whs_QTYDocHInternal SET IsUpdatable = 0 WHERE Code = 1"));
  Click(w->cmdSave);
  EXPECT_EQ(boxes->Prompts(), QStringList{kNotEditable});
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Note FROM Whs_QTYDocHInternal WHERE Code = 1")).toString(), QStringLiteral("یادداشت"));
  EnterLine(w, QStringLiteral("222"), QStringLiteral("3"), QStringLiteral("10"));
  EXPECT_EQ(Lines(1), 2) << "no line change either";
  // Makes the document editable again, so that the next refusal can come only from the connection.
  Exec(QStringLiteral("UPDATE Whs_QTYDocHInternal SET IsUpdatable = 1 WHERE Code = 1"));

  // No connection: the box, the window and the typed note stay.
  boxes->Clear();
  const QString good = gConnectionString;
  gConnectionString = QStringLiteral("Provider=QPSQL;Data Source=127.0.0.1:1/none;Initial Catalog=x;User ID=x;Password=x;");
  Click(w->cmdSave);
  // Put back straight after the click, since the queries that follow and the teardown need the
  // working connection.
  gConnectionString = good;
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي")});
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->txtNote->text(), QStringLiteral("تازه"));
  boxes->Clear();
  // The same window is saved again without retyping, which proves that the failed attempts lost
  // nothing.
  Click(w->cmdSave);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Note FROM Whs_QTYDocHInternal WHERE Code = 1")).toString(), QStringLiteral("تازه"));
}

TEST_F(BuyInterUpdateTest, EachLineChangeIsCommittedWithTheStock) {
  ASSERT_EQ(Stock(QStringLiteral("111")), 7);  // 2 typed + 5 imported
  ASSERT_EQ(Stock(QStringLiteral("222")), 1 - 1);  // received 1, returned 1
  frmBuyInterUpdate* w = OpenEdit(1, 1);
  // Unsaved header edits survive every line change.
  Type(w->txtDiscount, QStringLiteral("0"));
  Type(w->txtNote, QStringLiteral("هنوز ذخيره نشده"));

  // A new line: the price is quantity x net unit price, whatever the box showed.
  EnterLine(w, QStringLiteral(" 222 "), QStringLiteral("4"), QStringLiteral("25"), QStringLiteral("10"));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  ASSERT_EQ(Lines(1), 3);
  EXPECT_EQ(Stock(QStringLiteral("222")), 4);
  ASSERT_TRUE(OpenConnection());
  db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT EAN_Code, Qty, MFee, Discount, Fee, Price FROM Whs_QTYDocDInternal WHERE Code = 1 ORDER BY ID DESC"));
  EXPECT_EQ(rs->Text(QStringLiteral("EAN_Code")), QStringLiteral("222")) << "saved trimmed";
  EXPECT_EQ(rs->Double(QStringLiteral("MFee")), 25);
  EXPECT_EQ(rs->Double(QStringLiteral("Fee")), 22.5);
  EXPECT_EQ(rs->Double(QStringLiteral("Price")), 90);
  CloseConnection();
  EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("0"));
  EXPECT_EQ(w->txtNote->text(), QStringLiteral("هنوز ذخيره نشده"));
  // The lines are now 200 + 50 + 90 = 340. The window shows 340 - 0 + 10 = 350, while the stored
  // header has 340 - 40 + 10 = 310.
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("350")) << "the lines total with the typed discount and side costs";
  EXPECT_EQ(Scalar(QStringLiteral("SELECT DocSum FROM Whs_QTYDocHInternal WHERE Code = 1")).toDouble(), 340 - 40 + 10)
      << "the header keeps its saved discount until cmdSave";
  EXPECT_TRUE(w->txtBarcode->text().isEmpty());

  // Changing the first line replaces it.
  ClickCell(w->Grid1, 1, frmBuyInterUpdate::colName, true);
  EXPECT_NE(w->LineId(), 0);
  EXPECT_EQ(w->txtQTY->text(), QStringLiteral("2"));
  EXPECT_EQ(w->txtSTOCK->text(), QStringLiteral("7"));
  Type(w->txtQTY, QStringLiteral("6"));
  Click(w->cmdOK);
  EXPECT_EQ(Lines(1), 3);
  // 6 from this receipt and 5 from the imported one.
  EXPECT_EQ(Stock(QStringLiteral("111")), 11);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = 1 AND EAN_Code = '111'")).toInt(), 1);

  // An unknown good writes nothing.
  EnterLine(w, QStringLiteral("999"), QStringLiteral("1"), QStringLiteral("1"));
  // Looks for the message among the prompts rather than comparing the whole list, so it may be
  // shown more than once during the entry.
  EXPECT_TRUE(boxes->Prompts().contains(kNotFound));
  EXPECT_EQ(Lines(1), 3);
  boxes->Clear();

  // Deleting a line, confirmed.
  w->cmdNew->click();
  // Two lines now have barcode 222, with quantities 1 and 4. The stock of 3 expected below means
  // that the line of quantity 1 is the one found and deleted.
  const int row = w->Grid1->FindRow(QStringLiteral("222"), frmBuyInterUpdate::colBarcode);
  ASSERT_GT(row, 0);
  w->Grid1->SetRow(row);
  // The answer has to be waiting before the click, because the question is asked while the click
  // is being handled.
  boxes->Answer(MessageBox::vbOK);
  Click(w->cmdDel);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("آيا براي حذف اطمينان داريد؟")});
  EXPECT_EQ(Lines(1), 2);
  EXPECT_EQ(Stock(QStringLiteral("222")), 3);
  EXPECT_EQ(w->txtNote->text(), QStringLiteral("هنوز ذخيره نشده"));

  // A return's line changes the same way, its stock going out.
  w->reject();
  w = OpenEdit(4, 4);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("مرجوعي خريد"));
  ClickCell(w->Grid1, 1, frmBuyInterUpdate::colName, true);
  Type(w->txtQTY, QStringLiteral("3"));
  Click(w->cmdOK);
  EXPECT_EQ(Lines(4), 1);
  // Of 222, 4 are left on the receipt and 3 now go back, so 1 remains.
  EXPECT_EQ(Stock(QStringLiteral("222")), 1);
}

TEST_F(BuyInterUpdateTest, AFailedLineChangeLeavesTheDocumentAndTheEntryAsTheyWere) {
  frmBuyInterUpdate* w = OpenEdit(1, 1);
  // Stands in for the stock update that runs as part of a line change. Its exception comes after
  // the change has begun, so the test shows that line and stock are undone together. TearDown()
  // restores the real procedure.
  db::RegisterProcedure(QStringLiteral("sp_StockRepair"), [](db::Connection&, db::Parameters&) -> db::RecordsetPtr {
    throw platform::RuntimeError(-2147217900, QStringLiteral("deadlock"), QStringLiteral("db"));
  });
  ClickCell(w->Grid1, 1, frmBuyInterUpdate::colName, true);
  Type(w->txtQTY, QStringLiteral("9"));
  Click(w->cmdOK);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Prompts().first().contains(QStringLiteral("deadlock")));
  EXPECT_EQ(Lines(1), 2) << "the old line was not deleted";
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Qty FROM Whs_QTYDocDInternal WHERE Code = 1 AND EAN_Code = '111'")).toDouble(), 2);
  EXPECT_EQ(Stock(QStringLiteral("111")), 7);
  EXPECT_EQ(w->txtQTY->text(), QStringLiteral("9")) << "the entry stays for another try";
  // The entry must still refer to the old line; with LineId back at 0, another try would add a
  // second line instead of replacing the first.
  EXPECT_NE(w->LineId(), 0);
  EXPECT_TRUE(w->isVisible());
  // A transaction left open would take in later statements on the shared connection.
  EXPECT_FALSE(gConnection && gConnection->InTransaction());
}

TEST_F(BuyInterUpdateTest, PrintingSendsTheDocumentAndALabelPerLine) {
  frmBuyInterUpdate* w = OpenEdit(1, 1);
  Click(w->cmdPrint);
  QStringList launches = folder->WaitForLaunches(1);
  ASSERT_EQ(launches.size(), 1);
  EXPECT_EQ(launches.first(), QStringLiteral("DovrinAcc mnuRptBuyInterFactor,1"));
  Click(w->btnPrintBarcode);
  // Launches add up over the test: one for the document and one label for each of its two lines
  // makes three, in line order. Only the command, barcode and name of a label are checked, not its
  // other fields.
  launches = folder->WaitForLaunches(3);
  ASSERT_EQ(launches.size(), 3);
  EXPECT_TRUE(launches[1].startsWith(QStringLiteral("DovrinAcc mnuPrintBarcode,"))) << launches[1].toStdString();
  EXPECT_TRUE(launches[1].contains(QStringLiteral(",111,چاي,"))) << launches[1].toStdString();
  EXPECT_TRUE(launches[2].contains(QStringLiteral(",222,قند,"))) << launches[2].toStdString();
}

}  // namespace
