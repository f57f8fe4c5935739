// Editing a saved purchase: opened from the invoice list, lines changed, added and
// deleted one at a time with stock following each, the header saved with its number
// kept unique and its voucher rewritten, final-saved and permanent invoices refused,
// closing with unsaved changes asks; copying another document's lines into a new one.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "purchase/PurchaseData.h"
#include "purchase/PurchaseEdit.h"
#include "purchase/RegisterWindows.h"
#include "purchase/frmBuy.h"
#include "purchase/frmBuyUpdate.h"
#include "salemaint/RegisterWindows.h"
#include "salemaint/frmSaleList.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The refusal to edit an invoice. Prompts are compared with these three texts character by
// character, so their letter forms and line breaks must stay exactly as they are.
const QString kRefused = QStringLiteral("شما مجاز به ويرايش فاکتور مورد نظر نيستيد");
// Shown after a header save, asking whether to leave the form: vbOK closes the window, vbCancel
// keeps it open.
const QString kSaved = QStringLiteral("عمليات با موفقيت انجام شد\r\n آيا از اين فرم خارج مي شويد ؟");
// Shown on closing with unsaved changes, asking whether to save the invoice: vbYes saves and
// closes, vbNo closes without saving, vbCancel keeps the window.
const QString kUnsaved = QStringLiteral("تغييرات اين فاکتور هنوز ثبت نشده است\r\nآيا فاکتور ثبت شود ؟");

// Each test starts with three stored purchases and mostly works on the first, number 15 with a
// total of 537.4. Windows are driven through their boxes and buttons, and the tables are then read
// back with Query to see what was really written. Answers for message boxes are put into boxes
// before the action that shows them; the prompts that appeared can be read from it afterwards.
class BuyUpdate : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    purchase::RegisterWindows();
    salemaint::RegisterWindows();
    // The purchases below are saved by user 1, so a voucher carrying 5 shows that the later header
    // save wrote the signed-in user.
    gUserID = 5;
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO tblAccountingGroup (ID, Code, ParentCode, Name) VALUES (512, 3001, 3, 'Supplier one'), "
         "(513, 3002, 3, 'Supplier two'), (531, 6103, 61, 'Imports')");
    // Supplier 7 is tied to account 512 and supplier 9 to account 513; the voucher check after a
    // change of supplier relies on this link.
    Exec("INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Active, AccountingGroupID) VALUES "
         "(7, 10, 12, 'Pars', 'Trading', 1, 512), (9, 10, 14, 'Kish', 'Foods', 1, 513)");
    Exec("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('A', 'Tea', 150), ('B', 'Rice', 90), ('C', 'Salt', 20)");
    CloseConnection();
    // Purchase 15 (A 4 x 100 at 10 % discount and 9 % tax, B 3 x 50) on the imports
    // account, purchase 16 of C, and purchase 20 already final.
    first = Save(1, QStringLiteral("15"), 531, {{QStringLiteral("A"), 4, 100, 10, 9, 0}, {QStringLiteral("B"), 3, 50, 0, 0, 0}});
    // Number 16 directly follows 15, which gives the number tests a collision whose next free
    // number is 17.
    second = Save(1, QStringLiteral("16"), 29, {{QStringLiteral("C"), 1, 20, 0, 0, 0}});
    final = Save(1, QStringLiteral("20"), 29, {{QStringLiteral("C"), 2, 20, 0, 0, 0}}, false);
  }

  void TearDown() override {
    // The windows are destroyed while the base fixture is still up, before its own TearDown runs.
    WindowRegistry::DestroyAll();
    DatabaseTest::TearDown();
  }

  static void Exec(const char* sql) { gConnection->Execute(QString::fromUtf8(sql)); }

  // Stores a document directly through SavePurchase and returns its code, the key that ties header
  // and lines together, not its number. Mode 1 is a purchase, mode 4 a return; temporary false
  // stores it as final. The lines are taken by value because their prices are filled in here. The
  // connection is opened and closed inside, so callers hold none open around it.
  static qint64 Save(int mode, const QString& number, int account, QVector<purchase::PurchaseLine> lines,
                     bool temporary = true) {
    purchase::PurchaseDocument doc;
    doc.mode = mode;
    doc.docNoText = number;
    doc.date = QStringLiteral("1405/01/15");
    doc.companyId = 7;
    doc.accountId = account;
    doc.userId = 1;
    doc.warehouseCode = 1;
    doc.temporary = temporary;
    doc.discount = 10;
    doc.sarbar = 5;
    for (purchase::PurchaseLine& l : lines) {
      // For A of purchase 15: 4 x 100 = 400, less 10 % is 360, plus 9 % tax is 392.4.
      l.price = purchase::CalculateRowPrice(l.fee, l.qty, l.discountPercent, l.taxPercent);
      doc.docSum += l.price;
    }
    // For purchase 15: 392.4 + 150 + 5 - 10 = 537.4.
    doc.docSum += doc.sarbar - doc.discount;
    doc.lines = lines;
    EXPECT_TRUE(OpenConnection());
    // SavePurchase runs inside a transaction that the caller opens and commits, so header, lines
    // and voucher take effect together.
    gConnection->BeginTrans();
    const purchase::SavedPurchase saved = purchase::SavePurchase(gConnection, doc);
    gConnection->CommitTrans();
    CloseConnection();
    return saved.code;
  }

  // The rows with fields joined by " ", rows by ",": numbers plainly on both backends, texts as they are.
  static QString Query(const QString& sql, const QVariantList& params = {}) {
    // One backend may give 6 where another gives 6.00; both become "6". Fifteen significant digits
    // also drop binary noise, so 588.6000000000001 becomes 588.6. A date such as 1405/01/15 does
    // not parse as a number and stays as it is.
    const auto plain = [](const db::Field& f) {
      const QString text = f.Text();
      bool number = false;
      const double value = text.toDouble(&number);
      return number ? QString::number(value, 'g', 15) : text;
    };
    return Rows(sql, params, plain, QStringLiteral(" ")).join(u',');
  }

  // Enters a value as a user would: the old content is selected so that typing replaces it, and
  // Tab moves the focus on, so that whatever the window does when a box is left has happened
  // before the next step.
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
  }

  // No mouse event takes place here, so the Click signal that loads the row into the entry boxes
  // is emitted by hand once the row is selected.
  static void ClickRow(platform::Grid* grid, int row) {
    grid->SetRowCol(row, frmBuyUpdate::colBarcode);
    emit grid->Click();
  }

  // Opens the purchase of the number from the invoice list, as the user does.
  frmBuyUpdate* OpenFromList(const QString& docNo) {
    list = std::make_unique<frmSaleList>();
    // TransType 1 lists purchases, the same number as the mode passed to Save.
    list->setProperty("TransType", 1);
    list->show();
    const int row = list->Grid1->FindRow(docNo, frmSaleList::colDocNo);
    // Row 0 holds the headings, so a document that was found has a row above 0.
    EXPECT_GT(row, 0);
    if (row <= 0) return nullptr;
    list->Grid1->SetRowCol(row, 1);
    list->cmdOk->click();
    auto* w = qobject_cast<frmBuyUpdate*>(WindowRegistry::Existing(QStringLiteral("frmBuyUpdate")));
    // No visible window means that the list refused to open the invoice; the test on final-saved
    // invoices expects this null.
    if (!w || !w->isVisible()) return nullptr;
    w->activateWindow();
    // Focus changes and the key presses in Type depend on the window being active, so the test
    // waits for that.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
  }

  // Codes of purchases 15, 16 and 20. Queries go by code because a header save can change the
  // number while the code stays.
  qint64 first = 0, second = 0, final = 0;
  std::unique_ptr<frmSaleList> list;
};

TEST_F(BuyUpdate, LinesChangedAddedAndDeletedFromTheListEachWithItsStock) {
  frmBuyUpdate* w = OpenFromList(QStringLiteral("15"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("خريد"));
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("15"));
  EXPECT_EQ(w->txtSearch->text(), QStringLiteral("Pars Trading"));
  EXPECT_EQ(w->txtAccountingGroupName->text(), QStringLiteral("Imports")) << "the account is read back from the voucher";
  // The heading row, A, B and the empty entry row.
  ASSERT_EQ(w->Grid1->Rows(), 4);
  EXPECT_EQ(w->Grid1->TextMatrix(3, frmBuyUpdate::colBarcode), QString()) << "the entry row";
  // The ID is noted before the edit to tell an updated row from one deleted and inserted again.
  const QString lineA = Query(QStringLiteral("SELECT ID FROM Whs_QTYDocD WHERE Code = ? AND EAN_Code = 'A'"), {first});

  // The purchase line of A grows from 4 to 6: the same row, the same place.
  ClickRow(w->Grid1, 1);
  EXPECT_EQ(w->txtBarcode->text(), QStringLiteral("A"));
  EXPECT_EQ(w->txtDiscountPercent->text(), QStringLiteral("10"));
  Type(w->txtQTY, QStringLiteral("6"));
  w->cmdOk->click();
  // 6 x 100 less 10 % is 540, plus 9 % is 588.6. B has the next ID because the two lines were
  // inserted one after the other.
  EXPECT_EQ(Query(QStringLiteral("SELECT ID, EAN_Code, Qty, Price FROM Whs_QTYDocD WHERE Code = ? ORDER BY ID"), {first}),
            QStringLiteral("%1 A 6 588.6,%2 B 3 150").arg(lineA).arg(lineA.toLongLong() + 1));
  EXPECT_EQ(Query(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = 'A'")), QStringLiteral("6"));
  EXPECT_EQ(w->txtBarcode->text(), QString()) << "the entry boxes are cleared";

  // A new line of C.
  Type(w->txtBarcode, QStringLiteral("C"));
  Type(w->txtQTY, QStringLiteral("2"));
  Type(w->txtFEE, QStringLiteral("30"));
  w->cmdOk->click();
  EXPECT_EQ(Query(QStringLiteral("SELECT EAN_Code, Qty, MFee FROM Whs_QTYDocD WHERE Code = ? ORDER BY ID"), {first}),
            QStringLiteral("A 6 100,B 3 50,C 2 30"));
  // Purchases 16 and 20 brought in 1 and 2, and this line adds 2.
  EXPECT_EQ(Query(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = 'C'")), QStringLiteral("5"));

  // B deleted after the question, Cancel first.
  ClickRow(w->Grid1, w->Grid1->FindRow(QStringLiteral("B"), frmBuyUpdate::colBarcode));
  // The answer is set before the click because the question comes up while the click is being
  // handled. Cancel must leave the three lines in place.
  boxes->Answer(MessageBox::vbCancel);
  w->cmdDel->click();
  EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD WHERE Code = ?"), {first}), QStringLiteral("3"));
  boxes->Answer(MessageBox::vbOK);
  w->cmdDel->click();
  EXPECT_EQ(Query(QStringLiteral("SELECT EAN_Code FROM Whs_QTYDocD WHERE Code = ? ORDER BY ID"), {first}),
            QStringLiteral("A,C"));
  EXPECT_EQ(Query(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = 'B'")), QStringLiteral("0"));
  // The header total follows: lines 588.6 + 60, less the discount 10, plus the side costs 5.
  EXPECT_EQ(Query(QStringLiteral("SELECT DocSum, Discount, Sarbar FROM Whs_QTYDocH WHERE Code = ?"), {first}),
            QStringLiteral("643.6 10 5"));
  EXPECT_EQ(purchase::BoxValue(w->txtSum), 643.6);
  EXPECT_EQ(w->Grid1->Rows(), 4);
  // 6 of A and 2 of C.
  EXPECT_EQ(w->lblQty->text(), QStringLiteral("8"));
  // These are the two delete questions; changing and adding a line showed no box.
  EXPECT_EQ(boxes->Count(), 2) << boxes->Prompts().join(u'|').toStdString();
  // The line changes were not followed by a header save, so closing asks; No leaves without one.
  boxes->Answer(MessageBox::vbNo);
  w->close();
}

// Another station changes the lines under the open window: a line it deleted is
// refused in Persian and the invoice read again; the header save then writes the total
// of the stored lines, with a line added there, to the header and the voucher.
TEST_F(BuyUpdate, LinesChangedAtAnotherStationAreNeitherLostNorUndone) {
  frmBuyUpdate* w = OpenFromList(QStringLiteral("15"));
  ASSERT_NE(w, nullptr);
  ClickRow(w->Grid1, 1);
  EXPECT_EQ(w->txtBarcode->text(), QStringLiteral("A"));
  // The row disappears behind the window's back, while its boxes still show line A.
  Query(QStringLiteral("DELETE FROM Whs_QTYDocD WHERE Code = ? AND EAN_Code = 'A'"), {first});
  Type(w->txtQTY, QStringLiteral("6"));
  w->cmdOk->click();
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("رديف انتخاب شده در فاکتور موجود نيست ، فاکتور دوباره خوانده شد.")});
  // The refused edit must not bring A back as a new line.
  EXPECT_EQ(Query(QStringLiteral("SELECT EAN_Code, Qty FROM Whs_QTYDocD WHERE Code = ? ORDER BY ID"), {first}),
            QStringLiteral("B 3"));
  EXPECT_EQ(w->Grid1->Rows(), 3) << "the invoice is read again";

  // The other station adds C 1 x 20 while this window shows the total without it.
  const double shown = purchase::BoxValue(w->txtSum);
  Query(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee, Fee, Price, TaxValue) VALUES (?, 'C', 1, 20, 20, 20, 0)"),
        {first});
  boxes->Clear();
  boxes->Answer(MessageBox::vbOK);
  w->btnTemporarySave->click();
  EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
  const double stored = 150 + 20 - 10 + 5;
  EXPECT_EQ(shown, stored - 20);
  EXPECT_EQ(Query(QStringLiteral("SELECT DocSum FROM Whs_QTYDocH WHERE Code = ?"), {first}), QString::number(stored));
  const QString voucher = Query(QStringLiteral("SELECT DocumentHID FROM Whs_QTYDocH WHERE Code = ?"), {first});
  // Both sides of the voucher must come to 165, so it follows the stored lines and stays balanced.
  EXPECT_EQ(Query(QStringLiteral("SELECT SUM(Debt), SUM(Credit) FROM tblDocumentD WHERE DocumentHID = ?"), {voucher.toLongLong()}),
            QStringLiteral("%1 %1").arg(stored));
}

// A line change writes the header's saved discount and side costs with the new total;
// what was typed into those boxes without the header save gives way to the saved values.
TEST_F(BuyUpdate, ALineChangeKeepsTheSavedDiscountAndSideCostsOverUnsavedTyping) {
  struct Case {
    const char* name;
    std::function<void(frmBuyUpdate*)> change;  // on the line of B
    double lines;                               // the lines total after it
  };
  // 392.4 is line A, and B at 7 x 50 gives 350. The second case finds B already at 7, which does
  // not matter because it deletes that line.
  const Case cases[] = {{"quantity of B to 7",
                         [](frmBuyUpdate* w) {
                           Type(w->txtQTY, QStringLiteral("7"));
                           w->cmdOk->click();
                         },
                         392.4 + 350},
                        {"B deleted",
                         [this](frmBuyUpdate* w) {
                           boxes->Answer(MessageBox::vbOK);
                           w->cmdDel->click();
                         },
                         392.4}};
  const QString voucherLines = QStringLiteral("SELECT Debt, Credit FROM tblDocumentD D INNER JOIN Whs_QTYDocH H ON "
                                              "H.DocumentHID = D.DocumentHID WHERE H.Code = ? ORDER BY D.ID");
  // Read once before the loop: line changes in both cases must leave the voucher at the original
  // 537.4.
  const QString voucher = Query(voucherLines, {first});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmBuyUpdate* w = OpenFromList(QStringLiteral("15"));
    ASSERT_NE(w, nullptr);
    // 40 and 60 differ from the saved 10 and 5. If they slipped into the first case, the total
    // would be 742.4 - 40 + 60 = 762.4 and not 737.4.
    Type(w->txtDiscount, QStringLiteral("40"));
    Type(w->txtOther, QStringLiteral("60"));
    ClickRow(w->Grid1, 2);
    ASSERT_EQ(w->txtBarcode->text(), QStringLiteral("B"));
    c.change(w);
    // 737.4 in the first case and 387.4 in the second.
    const double docSum = c.lines - 10 + 5;
    EXPECT_EQ(Query(QStringLiteral("SELECT Discount, Sarbar, DocSum FROM Whs_QTYDocH WHERE Code = ?"), {first}),
              QStringLiteral("10 5 %1").arg(docSum));
    EXPECT_EQ(purchase::BoxValue(w->txtDiscount), 10);
    EXPECT_EQ(purchase::BoxValue(w->txtOther), 5);
    EXPECT_EQ(purchase::BoxValue(w->txtSum), docSum);
    EXPECT_EQ(Query(voucherLines, {first}), voucher) << "the voucher waits for the header save";
    boxes->Answer(MessageBox::vbNo);
    w->close();
    // With the old window gone, the next case opens a new one that reads the invoice from the
    // database.
    WindowRegistry::DestroyAll();
  }
}

TEST_F(BuyUpdate, TheHeaderSaveMovesTheNumberAndRewritesTheVoucherForTheSignedInUser) {
  frmBuyUpdate* w = OpenFromList(QStringLiteral("15"));
  ASSERT_NE(w, nullptr);
  Type(w->txtNo, QStringLiteral("16"));  // taken by the second purchase: moves to 17
  w->SetParty(9, QStringLiteral("Kish Foods"), QStringLiteral("14"));
  w->txtSearch->setText(QStringLiteral(" 14 Kish Foods"));
  w->SetAccount(29, QStringLiteral("خريد کالا"));
  Type(w->txtDiscount, QStringLiteral("20"));
  // Read after the typed discount has taken effect: 542.4 - 20 + 5 = 527.4.
  const double total = purchase::BoxValue(w->txtSum);
  boxes->Answer(MessageBox::vbOK);
  w->btnTemporarySave->click();
  EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
  EXPECT_FALSE(w->isVisible());
  // The last 1 is IsUpdatable: a temporary save leaves the invoice open to further edits.
  EXPECT_EQ(Query(QStringLiteral("SELECT DocNo, CompanyID, Discount, DocSum, IsUpdatable FROM Whs_QTYDocH WHERE Code = ?"),
                  {first}),
            QStringLiteral("17 9 20 %1 1").arg(total));
  const QString voucher = Query(QStringLiteral("SELECT DocumentHID FROM Whs_QTYDocH WHERE Code = ?"), {first});
  // The purchase account is debited and the new supplier's account credited with the same total.
  // 29 and 513 take the place of 531 and 512, and the text quotes the number finally given, 17,
  // not the typed 16.
  EXPECT_EQ(Query(QStringLiteral("SELECT AccountingGroupID, Debt, Credit, Comment FROM tblDocumentD WHERE DocumentHID = ? "
                                 "ORDER BY ID"),
                  {voucher.toLongLong()}),
            QStringLiteral("29 %1 0 فاکتور خريد شماره 17  مورخ : 1405/01/15,513 0 %1 فاکتور خريد شماره 17  مورخ : 1405/01/15")
                .arg(total));
  EXPECT_EQ(Query(QStringLiteral("SELECT UserID, Permanent FROM tblDocumentH WHERE ID = ?"), {voucher.toLongLong()}),
            QStringLiteral("5 0"));
}

// Calls SaveHeader without a window, so that the typed number and the last known number can be
// combined freely. The cases run on the same invoice, each starting from the number that the one
// before it wrote.
TEST_F(BuyUpdate, TheNumberIsTestedInsideTheSaveAgainstOtherInvoicesOnly) {
  struct Case {
    const char* typed;
    // A typed number equal to this one counts as unchanged.
    qint32 lastDocNo;
    const char* written;
  };
  // 16 is the second purchase's, 20 the final one's; 15 is this invoice's own.
  const Case cases[] = {{"15", 15, "15"}, {"15", 14, "15"}, {"16", 15, "17"}, {"20", 15, "21"}, {"16", 16, "16"}, {"30", 15, "30"}};
  for (const Case& c : cases) {
    purchase::HeaderSave save;
    save.code = first;
    save.lastDocNo = c.lastDocNo;
    save.docNoText = QString::fromLatin1(c.typed);
    save.date = QStringLiteral("1405/01/15");
    // Old and new supplier are equal, as are the accounts below, so the number is what varies
    // between the cases.
    save.supplierId = save.oldSupplierId = 7;
    save.accountingGroupId = save.oldAccountingGroupId = 531;
    save.warehouseCode = 1;
    save.userId = 5;
    purchase::HeaderOutcome outcome;
    ASSERT_TRUE(OpenConnection());
    EXPECT_EQ(purchase::SaveHeader(*gConnection, save, outcome), purchase::HeaderResult::Saved) << c.typed;
    CloseConnection();
    EXPECT_EQ(outcome.docNo, QString::fromLatin1(c.written)) << c.typed << " after " << c.lastDocNo;
    EXPECT_EQ(Query(QStringLiteral("SELECT DocNo FROM Whs_QTYDocH WHERE Code = ?"), {first}), QString::fromLatin1(c.written));
  }
}

TEST_F(BuyUpdate, TheSaveRefusesWhatItMustNotWrite) {
  struct Case {
    const char* name;
    std::function<void(frmBuyUpdate&)> change;
    QString prompt;
  };
  // The first four cases spoil the input in the window. The last two change the database after the
  // window was opened, so the save has to look at the stored state again and cannot rely on what
  // was loaded.
  const Case cases[] = {
      {"empty number", [](frmBuyUpdate& w) { w.txtNo->clear(); }, QStringLiteral(" !شماره فاكتور وارد نشده است")},
      {"empty date", [](frmBuyUpdate& w) { w.txtDate1->clear(); }, QStringLiteral("تاريخ را وارد نمائيد!")},
      {"no supplier", [](frmBuyUpdate& w) { w.txtSearch->clear(); }, QStringLiteral("منبع خريد را مشخص کنيد")},
      {"no account", [](frmBuyUpdate& w) { w.SetAccount(0, QString()); }, QStringLiteral("کد حسابداري را مشخص نماييد")},
      {"permanent voucher",
       [](frmBuyUpdate&) {
         ASSERT_TRUE(OpenConnection());
         Exec("UPDATE tblDocumentH SET Permanent = 1");
         CloseConnection();
       },
       QStringLiteral("سند حسابداري اين فاکتور دائم شده است و قابل تغيير نمي باشد !")},
      {"finalised meanwhile",
       [this](frmBuyUpdate&) {
         ASSERT_TRUE(OpenConnection());
         gConnection->Execute(QStringLiteral("UPDATE Whs_QTYDocH SET IsUpdatable = 0 WHERE Code = ?"), {first});
         CloseConnection();
       },
       kRefused},
  };
  // Invoice headers, voucher lines and voucher headers as one text, so that a write to one of
  // these tables shows up as a difference.
  const QString before = Query(QStringLiteral("SELECT * FROM Whs_QTYDocH ORDER BY Code")) + u'|' +
                         Query(QStringLiteral("SELECT * FROM tblDocumentD ORDER BY ID")) + u'|' +
                         Query(QStringLiteral("SELECT * FROM tblDocumentH ORDER BY ID"));
  for (const Case& c : cases) {
    frmBuyUpdate* w = OpenFromList(QStringLiteral("15"));
    ASSERT_NE(w, nullptr) << c.name;
    // The new number gives the save something to write; a save that got through in part would show
    // in the comparison below.
    Type(w->txtNo, QStringLiteral("31"));
    c.change(*w);
    boxes->Clear();
    // The handler is called directly for its return value, which is false when the save was
    // refused.
    EXPECT_FALSE(w->btnTemporarySave_Click()) << c.name;
    EXPECT_EQ(boxes->Prompts(), QStringList{c.prompt}) << c.name;
    EXPECT_TRUE(w->isVisible()) << c.name;
    ASSERT_TRUE(OpenConnection());
    // What the last two cases changed themselves is taken back first, or the comparison would fail
    // on the test's own updates.
    Exec("UPDATE tblDocumentH SET Permanent = 0");
    gConnection->Execute(QStringLiteral("UPDATE Whs_QTYDocH SET IsUpdatable = 1 WHERE Code = ?"), {first});
    CloseConnection();
    EXPECT_EQ(Query(QStringLiteral("SELECT * FROM Whs_QTYDocH ORDER BY Code")) + u'|' +
                  Query(QStringLiteral("SELECT * FROM tblDocumentD ORDER BY ID")) + u'|' +
                  Query(QStringLiteral("SELECT * FROM tblDocumentH ORDER BY ID")),
              before)
        << c.name << ": nothing written";
    boxes->Answer(MessageBox::vbNo);
    w->close();
    WindowRegistry::DestroyAll();
  }
}

TEST_F(BuyUpdate, AFinalSavedInvoiceRefusesEveryFurtherEdit) {
  frmBuyUpdate* w = OpenFromList(QStringLiteral("15"));
  ASSERT_NE(w, nullptr);
  // No to the question before the final save must leave the invoice editable.
  boxes->Answer(MessageBox::vbNo);
  w->btnFinalSave->click();
  EXPECT_EQ(Query(QStringLiteral("SELECT IsUpdatable FROM Whs_QTYDocH WHERE Code = ?"), {first}), QStringLiteral("1"));
  // Two boxes follow: Yes confirms the final save, and the next answer goes to the question
  // whether to leave the form.
  boxes->Answer(MessageBox::vbYes);
  boxes->Answer(MessageBox::vbCancel);  // stays open after the save
  w->btnFinalSave->click();
  EXPECT_EQ(Query(QStringLiteral("SELECT IsUpdatable FROM Whs_QTYDocH WHERE Code = ?"), {first}), QStringLiteral("0"));
  ASSERT_TRUE(w->isVisible());
  // Taken across all invoices, after the final save and before the attempts.
  const QString lines = Query(QStringLiteral("SELECT * FROM Whs_QTYDocD ORDER BY ID"));

  // Neither a changed, a new nor a deleted line is written any more.
  boxes->Clear();
  ClickRow(w->Grid1, 1);
  Type(w->txtQTY, QStringLiteral("9"));
  w->cmdOk->click();
  Type(w->txtBarcode, QStringLiteral("C"));
  Type(w->txtQTY, QStringLiteral("1"));
  w->cmdOk->click();
  ClickRow(w->Grid1, 1);
  boxes->Answer(MessageBox::vbOK);
  w->cmdDel->click();
  // Changing and adding are refused at once, while deleting first asks whether the user is sure
  // and is refused after the OK.
  EXPECT_EQ(boxes->Prompts(), (QStringList{kRefused, kRefused, QStringLiteral("آيا براي حذف اطمينان داريد؟"), kRefused}));
  EXPECT_EQ(Query(QStringLiteral("SELECT * FROM Whs_QTYDocD ORDER BY ID")), lines);
  w->close();

  // And the list no longer opens it.
  boxes->Clear();
  EXPECT_EQ(OpenFromList(QStringLiteral("15")), nullptr);
  ASSERT_EQ(boxes->Count(), 1);
  // The start of the text is compared, so the list's message may go on after the refusal.
  EXPECT_TRUE(boxes->Prompts().at(0).startsWith(kRefused));
}

TEST_F(BuyUpdate, ClosingAfterUnsavedChangesAsksToSaveTheHeader) {
  struct Case {
    const char* name;
    int answer;
    bool closes;
    bool voucherRewritten;
  };
  // The last flag says whether the voucher must carry the new total afterwards, which holds for
  // Yes alone.
  const Case cases[] = {{"cancel", MessageBox::vbCancel, false, false},
                        {"no", MessageBox::vbNo, true, false},
                        {"yes", MessageBox::vbYes, true, true}};
  for (const Case& c : cases) {
    frmBuyUpdate* w = OpenFromList(QStringLiteral("15"));
    ASSERT_NE(w, nullptr) << c.name;
    boxes->Clear();
    w->close();  // nothing changed: closes without a question
    EXPECT_EQ(boxes->Count(), 0) << c.name;
    w = OpenFromList(QStringLiteral("15"));
    ASSERT_NE(w, nullptr) << c.name;
    ClickRow(w->Grid1, 2);
    Type(w->txtQTY, QStringLiteral("5"));
    w->cmdOk->click();
    // 392.4 + 5 x 50 - 10 + 5 = 637.4: the line change has already written this total to the
    // header, while the voucher still has 537.4.
    const QString docSum = Query(QStringLiteral("SELECT DocSum FROM Whs_QTYDocH WHERE Code = ?"), {first});
    boxes->Clear();
    boxes->Answer(c.answer);
    w->close();
    EXPECT_EQ(boxes->Prompts(), QStringList{kUnsaved}) << c.name;
    EXPECT_EQ(w->isVisible(), !c.closes) << c.name;
    // Credit above 0 picks the supplier's side of the voucher, which carries the invoice total,
    // and leaves out the debit line.
    const QString credit = Query(QStringLiteral("SELECT D.Credit FROM tblDocumentD D INNER JOIN Whs_QTYDocH H ON "
                                                "H.DocumentHID = D.DocumentHID WHERE H.Code = ? AND D.Credit > 0"),
                                 {first});
    // Both texts come from Query with the same number format, so equal amounts are equal strings.
    EXPECT_EQ(credit == docSum, c.voucherRewritten) << c.name << " " << credit.toStdString();
    // After Cancel the window is still open. It is closed with No, so the voucher keeps its old
    // total for the next case.
    if (w->isVisible()) {
      boxes->Answer(MessageBox::vbNo);
      w->close();
    }
    WindowRegistry::DestroyAll();
  }
}

TEST_F(BuyUpdate, NumbersShowTheSettingsDecimalsAndKeepTheirValue) {
  // The percent is put into the table directly, with more decimals than the window will show.
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("UPDATE Whs_QTYDocD SET TaxValue = 3.456000000000003 WHERE Code = ? AND EAN_Code = 'A'"),
                       {first});
  CloseConnection();
  struct Case {
    const char* decimals;
    const char* shown;
  };
  for (const Case& c : {Case{"0", "3"}, Case{"3", "3.456"}}) {
    // The setting is saved before the window opens, so that the window is filled with it in force.
    platform::SaveSetting(platform::kAppName, QStringLiteral("QtySetting"), QStringLiteral("Decimal"),
                          QString::fromLatin1(c.decimals));
    frmBuyUpdate* w = OpenFromList(QStringLiteral("15"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Grid1->TextMatrix(1, frmBuyUpdate::colTax), QString::fromLatin1(c.shown));
    // The line changed in its quantity only keeps its exact tax percent.
    ClickRow(w->Grid1, 1);
    Type(w->txtQTY, QStringLiteral("5"));
    w->cmdOk->click();
    // With 0 decimals the window shows 3, and writing that back would store 3. Query prints 15
    // significant digits, which is why 3.456000000000003 is expected as 3.456.
    EXPECT_EQ(Query(QStringLiteral("SELECT TaxValue FROM Whs_QTYDocD WHERE Code = ? AND EAN_Code = 'A'"), {first}),
              QStringLiteral("3.456"));
    boxes->Answer(MessageBox::vbNo);
    w->close();
    WindowRegistry::DestroyAll();
  }
}

// A quantity or price changed after the discount or tax was given keeps the two percents
// the line is saved with; their amounts follow the new gross amount.
TEST_F(BuyUpdate, AChangedQuantityOrPriceKeepsTheDiscountAndTaxPercents) {
  struct Case {
    const char* name;
    const char *qty, *fee;
    bool discountAsAmount;
    const char* discount;
    bool taxAsAmount;
    const char* tax;
    bool changeFee;  // else the quantity
    const char* changed;
    double discountFee, taxFee;  // the amounts then kept in their boxes
    const char* saved;           // Discount TaxValue Price
  };
  // First case: 125 of 4 x 250 is 12.5 %, so quantity 2 gives 500 gross, 62.5 discount and a price
  // of 437.5. Last case: 200 of 4 x 500 is 10 %, and 180 is 10 % of the remaining 1800; quantity 2
  // then gives 1000 - 100 + 90 = 990. Tax is thus taken on the amount after the discount.
  const Case cases[] = {
      {"discount amount, then quantity", "4", "250", true, "125", false, "0", false, "2", 62.5, 0, "12.5 0 437.5"},
      {"tax amount, then price", "10", "100", false, "0", true, "90", true, "200", 0, 180, "0 9 2180"},
      {"both percents, then quantity", "3", "1000", false, "10", false, "9", false, "6", 600, 486, "10 9 5886"},
      {"both amounts, then quantity", "4", "500", true, "200", true, "180", false, "2", 100, 90, "10 10 990"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmBuyUpdate* w = OpenFromList(QStringLiteral("15"));
    ASSERT_NE(w, nullptr);
    Type(w->txtBarcode, QStringLiteral("C"));
    Type(w->txtQTY, QString::fromLatin1(c.qty));
    Type(w->txtFEE, QString::fromLatin1(c.fee));
    // The discount goes in before the tax because a tax amount is turned into a percent of what
    // the discount leaves.
    Type(c.discountAsAmount ? w->txtDiscountFee : w->txtDiscountPercent, QString::fromLatin1(c.discount));
    Type(c.taxAsAmount ? w->txtTaxFee : w->txtTaxPercent, QString::fromLatin1(c.tax));
    // Typed last, so the amounts checked below must have been worked out anew from the percents.
    Type(c.changeFee ? w->txtFEE : w->txtQTY, QString::fromLatin1(c.changed));
    EXPECT_EQ(purchase::BoxValue(w->txtDiscountFee), c.discountFee);
    EXPECT_EQ(purchase::BoxValue(w->txtTaxFee), c.taxFee);
    w->cmdOk->click();
    EXPECT_EQ(Query(QStringLiteral("SELECT Discount, TaxValue, Price FROM Whs_QTYDocD WHERE Code = ? AND EAN_Code = 'C'"),
                    {first}),
              QString::fromLatin1(c.saved));
    // Removed directly in the table, so that the query of the next case finds a single line of C.
    Query(QStringLiteral("DELETE FROM Whs_QTYDocD WHERE Code = ? AND EAN_Code = 'C'"), {first});
    boxes->Answer(MessageBox::vbNo);
    w->close();
    WindowRegistry::DestroyAll();
  }
}

TEST_F(BuyUpdate, ATypedTaxPercentIsSavedAsTyped) {
  // No decimals are to be shown, so a percent cut to the display format would lose its half.
  platform::SaveSetting(platform::kAppName, QStringLiteral("QtySetting"), QStringLiteral("Decimal"), QStringLiteral("0"));
  frmBuyUpdate* w = OpenFromList(QStringLiteral("15"));
  ASSERT_NE(w, nullptr);
  Type(w->txtBarcode, QStringLiteral("C"));
  Type(w->txtQTY, QStringLiteral("10"));
  Type(w->txtFEE, QStringLiteral("100"));
  Type(w->txtDiscountPercent, QStringLiteral("0"));
  Type(w->txtTaxPercent, QStringLiteral("9.5"));
  // 9.5 % of 10 x 100 is 95, which gives the price 1095 checked below.
  EXPECT_EQ(w->txtTaxFee->text(), QStringLiteral("95"));
  w->cmdOk->click();
  EXPECT_EQ(Query(QStringLiteral("SELECT TaxValue, Price FROM Whs_QTYDocD WHERE Code = ? AND EAN_Code = 'C'"), {first}),
            QStringLiteral("9.5 1095"));
  boxes->Answer(MessageBox::vbNo);
  w->close();
}

// A document holding a quantity no line may take (10 or more integer digits) is copied
// not at all: the system's word for a wrong quantity, no line, nothing logged.
TEST_F(BuyUpdate, ANewPurchaseCopiesNoDocumentWithAQuantityPastTheBound) {
  // 960 and 961 are codes; FillFactor below is given the document numbers 41 and 42.
  Query(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocType, DocSum) VALUES (960, '41', 2, NULL, 0), "
                       "(961, '42', 2, NULL, 0)"));
  // 1000000000 is the smallest quantity with 10 integer digits and so the first one past the
  // bound; the other has 17 digits.
  Query(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee) VALUES (960, 'A', 10000000000000000, 0), "
                       "(961, 'A', 1000000000, 0)"));
  auto* w = qobject_cast<frmBuy*>(WindowRegistry::Instance(QStringLiteral("frmBuy")));
  ASSERT_NE(w, nullptr);
  w->show();
  for (const int number : {41, 42}) {
    SCOPED_TRACE(number);
    boxes->Clear();
    w->FillFactor(number, 5);  // a sale invoice
    EXPECT_EQ(w->Grid1->Rows(), 2) << "the entry row only";
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("تعداد وارده غير مجاز مي باشد")});
  }
  EXPECT_EQ(folder->ErrorLog(), QString());
  boxes->Answer(MessageBox::vbOK);
  w->close();
}

TEST_F(BuyUpdate, ANewPurchaseCopiesTheLinesOfAnotherDocument) {
  auto* w = qobject_cast<frmBuy*>(WindowRegistry::Instance(QStringLiteral("frmBuy")));
  ASSERT_NE(w, nullptr);
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  // One line typed before the copy stays first.
  Type(w->txtBarcode, QStringLiteral("C"));
  Type(w->txtQTY, QStringLiteral("1"));
  Type(w->txtFEE, QStringLiteral("20"));
  w->cmdOk->click();
  // The heading row, the typed line and the entry row.
  ASSERT_EQ(w->Grid1->Rows(), 3);
  // The copy dialog: purchase number 15.
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("cmbDocumentType"));
    // The kind is found by its data value, not by its place in the list; 7 stands for a purchase
    // here.
    kinds->setCurrentIndex(kinds->findData(7));
    dialog->findChild<QLineEdit*>(QStringLiteral("txtDocumetNo"))->setText(QStringLiteral("15"));
    dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
  });
  w->btnImportData->click();
  // A and B have joined C between the heading row and the entry row.
  ASSERT_EQ(w->Grid1->Rows(), 5);
  QStringList rows;
  // Rows 1 to 3 are the item lines; the headings and the entry row are left out.
  for (int r = 1; r < 4; ++r) {
    QStringList cells;
    for (int c = 1; c < 9; ++c) cells << w->Grid1->TextMatrix(r, c);
    rows << cells.join(u' ');
  }
  // The last column is the gross amount: A shows 4 x 100 = 400, although its stored price after 10
  // % discount and 9 % tax is 392.4. The copied lines are numbered on from the typed one.
  EXPECT_EQ(rows, (QStringList{QStringLiteral("1 C Salt 1 20 0 0 20"), QStringLiteral("2 A Tea 4 100 10 9 400"),
                               QStringLiteral("3 B Rice 3 50 0 0 150")}));
  // The header discount of purchase 15 comes along with its lines.
  EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("10"));
  EXPECT_EQ(w->txtSearch->text(), QString()) << "no supplier is taken over";
  EXPECT_EQ(w->SelectedCode, 0);
  // A kind this window has no source for changes nothing.
  boxes->Clear();
  w->FillFactor(15, 10);
  EXPECT_EQ(boxes->Count(), 1);
  EXPECT_EQ(w->Grid1->Rows(), 5);
  boxes->Answer(MessageBox::vbOK);
  w->close();
}

}  // namespace

namespace {

TEST_F(BuyUpdate, APurchaseLineChangesInPlaceAReturnLineMovesLastAndAVanishedLineIsRefused) {
  // A return with the same two goods as purchase 15, so that both kinds go through the same steps.
  const qint64 ret = Save(4, QStringLiteral("3"), 30, {{QStringLiteral("A"), 1, 100, 0, 0, 0}, {QStringLiteral("B"), 1, 50, 0, 0, 0}});
  struct Case {
    const char* name;
    qint64 code;
    int mode;
    const char* expected;  // barcodes and quantities by line ID after changing the first line to C x 2
  };
  // A purchase line is updated under its own ID, so C stays ahead of B. A return line is written
  // anew under a higher ID, so C comes after B.
  const Case cases[] = {{"purchase", first, 1, "C 2,B 3"}, {"return", ret, 4, "B 1,C 2"}};
  for (const Case& c : cases) {
    const qint64 lineId =
        Query(QStringLiteral("SELECT MIN(ID) FROM Whs_QTYDocD WHERE Code = ?"), {c.code}).toLongLong();
    ASSERT_TRUE(OpenConnection());
    EXPECT_EQ(purchase::CommitLine(*gConnection, c.code, c.mode, lineId, {QStringLiteral("C"), 2, 20, 0, 0}),
              purchase::EditResult::Done);
    CloseConnection();
    EXPECT_EQ(Query(QStringLiteral("SELECT EAN_Code, Qty FROM Whs_QTYDocD WHERE Code = ? ORDER BY ID"), {c.code}),
              QString::fromLatin1(c.expected))
        << c.name;
    // One row under the old ID means it was changed in place; none means it was replaced.
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD WHERE ID = ?"), {lineId}),
              QLatin1String(c.mode == 1 ? "1" : "0"))
        << c.name;
    // The same line again, now gone for a return: refused, nothing written.
    const QString before = Query(QStringLiteral("SELECT * FROM Whs_QTYDocD ORDER BY ID"));
    ASSERT_TRUE(OpenConnection());
    // Only the return line has lost its old ID. The purchase line still has it, so the same call
    // would find a line to change there.
    if (c.mode == 4) {
      EXPECT_THROW(purchase::CommitLine(*gConnection, c.code, c.mode, lineId, {QStringLiteral("A"), 9, 1, 0, 0}),
                   platform::RuntimeError);
    }
    // A line of another invoice is not one of this invoice's.
    const qint64 foreign = Query(QStringLiteral("SELECT MIN(ID) FROM Whs_QTYDocD WHERE Code = ?"), {second}).toLongLong();
    // This ID exists, but in purchase 16, so a line has to match the invoice code as well as its
    // ID.
    EXPECT_THROW(purchase::CommitLine(*gConnection, c.code, c.mode, foreign, {QStringLiteral("A"), 9, 1, 0, 0}),
                 platform::RuntimeError);
    // CommitLine must leave no transaction open when it throws, or later writes on this connection
    // would become part of it.
    EXPECT_FALSE(gConnection->InTransaction());
    CloseConnection();
    EXPECT_EQ(Query(QStringLiteral("SELECT * FROM Whs_QTYDocD ORDER BY ID")), before) << c.name;
  }
  EXPECT_EQ(Query(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = 'C'")), QStringLiteral("3"))
      << "bought 1 + 2 + 2, returned 2";
}

}  // namespace
