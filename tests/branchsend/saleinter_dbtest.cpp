// The centre's internal send window driven as a user drives it: a branch, barcodes
// with Enter, the quantity prompt answered, F10 to save; then the rows, the stock,
// the print command and the transfer file. Two stations saving at once.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <thread>

#include "branchsend/RegisterWindows.h"
#include "branchsend/SendDocuments.h"
#include "branchsend/TransferFile.h"
#include "branchsend/frmSaleInter.h"
#include "branchsend/frmTransFactor.h"
#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/Rights.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "database/procedures/Procedures.h"
#include "platform/CodePage.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "salemaint/frmDocumetType.h"
#include "shell/MainCommands.h"
#include "shell/frmMain.h"
#include "support/ShopState.h"
#include "support/LineEntry.h"
#include "support/QuantityAnswer.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The quantity the prompt answers.
double askedQty = 1;

// A window opened by a shortcut: records that it was shown.
class FakeShown : public QDialog, public Openers::Dialog {
 public:
  // Static because the registry's factory creates the dialog out of the test's reach. It outlives
  // a test, so SetUp clears it.
  static inline QStringList shown;
  void SetOpener(QWidget*, const QVariantMap&) override {}
  // Returns at once instead of running an event loop, so the shortcut under test does not block.
  int exec() override {
    shown << objectName();
    return Accepted;
  }
};

// The line quantity dialog, reporting the row and quantity it is told.
class FakeChangeQty : public QDialog, public Openers::Dialog {
 public:
  // The test sets the row and quantity before pressing the shortcut, and afterwards reads in the
  // options what the window passed.
  static inline int row = 0;
  static inline double qty = 0;
  static inline QVariantMap given;
  // Just keeps what it is given; the opener is called back from exec, as it would be when a user
  // confirms the dialog.
  void SetOpener(QWidget* opener, const QVariantMap& options) override {
    opener_ = opener;
    given = options;
  }
  int exec() override {
    // The cast gives null if the opener is gone or does not take line quantities, and then nothing
    // is reported.
    if (auto* target = dynamic_cast<Openers::LineQuantityOpener*>(opener_.data())) target->SetChangedRow(row, qty);
    return Accepted;
  }

 private:
  QPointer<QWidget> opener_;
};

// The fixture gives its tests a shop with a centre, two branches and three goods of ten pieces
// each. Open, ChooseBranch, Scan and Key act on the window as a user does, while Scalar, Stock and
// Exec go to the database behind it. Windows opened here are recorded for TearDown to delete.
class SaleInter : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Holds the clock at 31 July 2024, which is 1403/05/10 in the Persian calendar, the document
    // date the tests expect.
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    // Keeps the transfer file inside the test's own folder.
    platform::SaveSetting(platform::kAppName, QStringLiteral("TransferFile"), QStringLiteral("BaseFolder"),
                          folder->FilePath(QStringLiteral("Documents")));
    // The comma matters: commas separate the fields of the print command, so this name has to
    // arrive there as "Shop; Centre".
    gCompanyName = QStringLiteral("Shop, Centre");
    gCompanyTel = QStringLiteral("021");
    gCompanyAddress = QStringLiteral("Main st");
    gFishNote = QStringLiteral("Thanks");
    askedQty = 1;
    FakeShown::shown.clear();
    branchsend::RegisterWindows();
    // The inner function reads askedQty when the prompt is answered, so Scan can set another
    // quantity for each barcode after this registration.
    WindowRegistry::Register(QStringLiteral("frmAskQty"), [] { return new testsupport::QuantityAnswer([] { return askedQty; }); });

    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, ISActive) VALUES "
         "('100', 'چاي', 1500, 1400, 0, 1, 1), ('200', 'برنج', 3000, 2800, 0, 1, 1), "
         "('300', 'روغن', 800, 700, 0, 1, 1)");
    Exec("INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (1, 'مركز', 1), (2, 'شعبه يك', 2), (3, 'شعبه دو', 2)");
    // The inactive user stands between two active ones, so a list that failed to filter would show
    // it in the middle.
    Exec("INSERT INTO Users (Name, UserName, Active) VALUES ('Sara', 'sara', 1), ('Gone', 'gone', 0), ('Omid', 'omid', 1)");
    // A purchase of ten of each at known prices gives the stock and the last purchase price.
    Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate) VALUES (900, '1', 1, '1403/05/01')");
    // The purchase prices 1000, 2000 and 500 differ from both prices in Goods, so an expected line
    // price shows which source it came from.
    Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES "
         "(900, '100', 10, 1000, 10000), (900, '200', 10, 2000, 20000), (900, '300', 10, 500, 5000)");
    // Runs after the purchase rows are in, so that Stock starts at ten for each of the three
    // goods.
    RepairAll();
    CloseConnection();
  }

  void TearDown() override {
    // A window already deleted by its parent reads as null here, so deleting it again does
    // nothing.
    for (const QPointer<QWidget>& window : windows) delete window.data();
    windows.clear();
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  // The SQL holds Persian text in narrow literals, so it is decoded as UTF-8.
  void Exec(const char* sql) { gConnection->Execute(QString::fromUtf8(sql)); }
  void RepairAll() {
    db::Parameters none;
    (*db::FindProcedure(QStringLiteral("sp_StockRepairAll")))(*gConnection, none);
  }
  // Reads the kept stock figure, not a sum over documents, so it shows whether a save updated that
  // figure.
  double Stock(const char* barcode) {
    return Scalar(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = ?"), {QString::fromLatin1(barcode)}).toDouble();
  }

  frmSaleInter* Open() {
    auto* window = new frmSaleInter;
    // Recorded before it is shown, so a test that stops early still has its window deleted.
    windows.append(window);
    window->show();
    QApplication::setActiveWindow(window);
    return window;
  }

  void ChooseBranch(frmSaleInter* w, const QString& id) {
    w->txtSearch->setFocus();
    QTest::keyClicks(w->txtSearch, id);
    // Typing alone does not finish the editing, and it is on this signal that the window looks up
    // the branch.
    emit w->txtSearch->editingFinished();
  }

  void Scan(frmSaleInter* w, const QString& code, double qty) {
    // Set before Return is pressed, because the prompt opens during that key press and reads the
    // quantity then.
    askedQty = qty;
    w->txtBarcode->setFocus();
    w->txtBarcode->clear();
    QTest::keyClicks(w->txtBarcode, code);
    QTest::keyClick(w->txtBarcode, Qt::Key_Return);
  }

  void Key(frmSaleInter* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The key goes to the barcode box wherever the focus is. Tests about focus send theirs to the
    // focus widget instead.
    QTest::keyClick(w->txtBarcode, static_cast<Qt::Key>(key), modifiers);
  }

  QList<QPointer<QWidget>> windows;
};

// The total quantity carries its caption, and it and the previous document's amount
// show their thousands separators.
TEST_F(SaleInter, TotalsShowTheirCaptionsAndSeparators) {
  frmSaleInter* w = Open();
  const QList<QLabel*> labels = w->findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                          [](const QLabel* label) { return label->text() == QStringLiteral(": جمع تعداد"); }));
  ChooseBranch(w, QStringLiteral("2"));
  // 1500 pieces at the last purchase price of 2000 make 3,000,000. This is far above the ten in
  // stock, which is refused only when the IsExistQty setting is on.
  Scan(w, QStringLiteral("200"), 1500);
  EXPECT_EQ(w->lblQty->text(), QStringLiteral("1,500"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("3,000,000"));
  Key(w, Qt::Key_F10);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(w->lblPrevPrice->text(), QStringLiteral("3,000,000"));
}

// The line total shown is quantity x price, as either box is left.
TEST_F(SaleInter, TheLineTotalIsQuantityTimesPrice) {
  frmSaleInter* w = Open();
  // Each entry names a box, the text typed and the total expected on leaving it. The first has no
  // total to expect, as no price is typed yet; then 3 x 100 = 300 and 2.5 x 100 = 250.
  testsupport::ExpectLinePrices(w, {{"txtQTY", "3", nullptr}, {"txtFEE", "100", "300"}, {"txtQTY", "2.5", "250"},
                                    {"txtFEE", "0", "0"}});
}

// Follows one send from entry to the transfer file. The order matters: the file is made from the
// saved document, and making it changes the Atf column that was checked as null just after the
// save.
TEST_F(SaleInter, SendThreeGoodsToABranch) {
  frmSaleInter* w = Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ارسال به شعب"));
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("1"));
  EXPECT_EQ(w->txtDate1->text(), QStringLiteral("1403/05/10"));
  ChooseBranch(w, QStringLiteral("2"));
  EXPECT_EQ(w->BranchId(), 2);
  EXPECT_EQ(w->txtCustomerName->text(), QStringLiteral("شعبه يك"));

  Scan(w, QStringLiteral("100"), 2);
  Scan(w, QStringLiteral("200"), 3);
  Scan(w, QStringLiteral("300"), 1);
  Scan(w, QStringLiteral("100"), 1);  // merged into the first line
  platform::Grid* grid = w->Grid1;
  // The heading, three lines and the empty entry row make five; without the merge there would be
  // six.
  ASSERT_EQ(grid->Rows(), 5);
  // Columns are line number, barcode, name, quantity, price and total. The first line merges 2 + 1
  // pieces at the purchase price of 1000, not at the sale price of 1500.
  const QStringList expected[] = {{"1", "100", "چاي", "3", "1000", "3000"},
                                  {"2", "200", "برنج", "3", "2000", "6000"},
                                  {"3", "300", "روغن", "1", "500", "500"}};
  for (int row = 1; row <= 3; ++row)
    for (int col = 1; col <= 6; ++col)
      EXPECT_EQ(grid->TextMatrix(row, col), expected[row - 1][col - 1]) << row << "," << col;
  EXPECT_TRUE(grid->TextMatrix(4, 2).isEmpty());
  EXPECT_EQ(w->lblQty->text(), QStringLiteral("7"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("9,500"));
  // The received amount follows the total until the user types another.
  EXPECT_EQ(w->txtSumReceived->text(), QStringLiteral("9,500"));
  w->txtNote->insertPlainText(QStringLiteral("فوري, امروز"));  // typed through the input method

  Key(w, Qt::Key_F10);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  // Reads one column of the send's header. It relies on this test storing a single send, as the
  // query names no document.
  auto header = [&](const char* column) {
    return Scalar(QStringLiteral("SELECT %1 FROM Whs_QTYDocHInternal WHERE TransType = 2").arg(QLatin1String(column)));
  };
  EXPECT_EQ(header("DocNo").toString(), QStringLiteral("1"));
  EXPECT_EQ(header("CompanyID").toInt(), 2);
  EXPECT_EQ(header("DocDate").toString(), QStringLiteral("1403/05/10"));
  EXPECT_EQ(header("DocSum").toDouble(), 9500);
  EXPECT_EQ(header("ReceivedPrice").toDouble(), 9500);
  EXPECT_EQ(header("UserID").toInt(), 1);
  EXPECT_EQ(header("StationID").toInt(), 1);
  EXPECT_EQ(header("SalesType").toInt(), 1);
  // Null means not yet transferred; the same column is read again after the transfer file is
  // written.
  EXPECT_TRUE(header("Atf").isNull());
  const qint64 code = header("Code").toLongLong();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = ?"), {code}).toInt(), 3);
  // From ten each: 10 - 3, 10 - 3 and 10 - 1.
  EXPECT_EQ(Stock("100"), 7);
  EXPECT_EQ(Stock("200"), 7);
  EXPECT_EQ(Stock("300"), 9);

  // The print command, commas of the texts replaced.
  const QStringList log = folder->WaitForLaunches(1);
  // Stops here if no command was logged, since the next checks index the list.
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].startsWith(QStringLiteral("DovrinAcc mnuRptPrintSaleInter,%1,Shop; Centre,").arg(code)))
      << log[0].toStdString();
  EXPECT_TRUE(log[0].endsWith(QStringLiteral(",Thanks,Main st,021"))) << log[0].toStdString();

  // The window is ready for the next document.
  EXPECT_EQ(grid->Rows(), 2);
  EXPECT_EQ(w->txtNo->text(), QStringLiteral("2"));
  EXPECT_TRUE(w->txtSearch->text().isEmpty());
  EXPECT_EQ(w->lblPrevFactor->text(), QStringLiteral("1"));

  // The transfer file of that branch: three lines of 21 fields, CP1256, CR LF; marked sent.
  frmTransFactor transfer;
  // Called directly, so the transfer window fills its grid without being shown. Its two rows are
  // the heading and the one send waiting.
  transfer.frmTransFactorSetup();
  ASSERT_EQ(transfer.Grid1->Rows(), 2);
  // The row has to be marked first, as the save button writes the marked documents.
  transfer.ToggleRow(1);
  QTest::mouseClick(transfer.cmdSave, Qt::LeftButton);
  QFile file(branchsend::TransferFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Checked on the raw bytes, before decoding and splitting take the line ends away.
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  // The text ends in CR LF, so splitting leaves an empty last part, which is skipped to count
  // three lines and not four.
  const QStringList lines = platform::FromCodePage(bytes, QStringLiteral("CP1256")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  // The fields each line repeats from the header. The note was typed with a comma and stands here
  // with a semicolon; a comma would split it and give 22 fields instead of 21.
  const QString head = QStringLiteral("%1,1,2,2,1403/05/10,1,,فوري; امروز,9500,0,").arg(code);
  for (const QString& line : lines) {
    EXPECT_EQ(line.split(u',').size(), 21) << line.toStdString();
    EXPECT_TRUE(line.startsWith(head)) << line.toStdString();
  }
  // The second line carries barcode 200, quantity 3, price 2000 and total 6000 after the header's
  // fields.
  EXPECT_TRUE(lines[1].contains(QStringLiteral(",1,1,0,9500,200,3,,2000,6000,"))) << lines[1].toStdString();
  EXPECT_EQ(header("Atf").toString(), QStringLiteral("1"));
}

// The window opens with "ارسال" chosen, and so does each new document; the kind and the
// price source (both shown) are two choices that leave each other as they were.
TEST_F(SaleInter, EachNewDocumentStartsAsASendAndTheKindLeavesThePriceSource) {
  // Set before the window opens, so that both price sources are there to be clicked.
  gSaleTypeSit = 2;
  // The cases run one after another in the same window, so each also checks that the save before
  // it put the choices back.
  const struct {
    const char* what;
    int kind;        // chosen: 0 send, 1 return
    bool byKey;      // Ctrl+6 (from a send), else a click on the option
    bool wholesale;  // the wholesale prices clicked after the kind
  } cases[] = {
      {"a send, chosen by a click", 0, false, false},
      {"a return, chosen by a click", 1, false, false},
      {"a return, chosen by Ctrl+6", 1, true, false},
      {"a send at wholesale prices", 0, false, true},
      {"a return at wholesale prices", 1, false, true},
  };
  frmSaleInter* w = Open();
  EXPECT_TRUE(w->rdoType[0]->isChecked()) << "at the opening";
  EXPECT_FALSE(w->rdoType[1]->isChecked());
  EXPECT_TRUE(w->rdoSalesType[0]->isChecked());
  int saved = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.byKey) Key(w, Qt::Key_6, Qt::ControlModifier);
    else QTest::mouseClick(w->rdoType[c.kind], Qt::LeftButton);
    if (c.wholesale) QTest::mouseClick(w->rdoSalesType[1], Qt::LeftButton);
    // Mode 2 is a send and 3 a return, the same numbers that are stored as TransType.
    EXPECT_EQ(w->mode(), c.kind == 1 ? 3 : 2);
    EXPECT_TRUE(w->rdoType[c.kind]->isChecked());
    // With kinds 0 and 1, 1 - kind is the option not chosen.
    EXPECT_FALSE(w->rdoType[1 - c.kind]->isChecked());
    EXPECT_TRUE(w->rdoSalesType[c.wholesale ? 1 : 0]->isChecked()) << "the price source stays as chosen";
    EXPECT_FALSE(w->rdoSalesType[c.wholesale ? 0 : 1]->isChecked());
    ChooseBranch(w, QStringLiteral("2"));
    if (c.kind == 1) {
      // The box keeps its number after a save, so it is emptied before typing.
      w->txtReturnBNo->clear();
      // A return needs a number, and a repeated one would raise the overwrite question. Adding the
      // count of saves gives 61, 62 and 64 for the three returns.
      QTest::keyClicks(w->txtReturnBNo, QString::number(60 + saved));
    }
    Scan(w, QStringLiteral("100"), 1);
    boxes->Clear();
    Key(w, Qt::Key_F10);
    ASSERT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    ++saved;
    // The highest Code belongs to the document just saved.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TransType FROM Whs_QTYDocHInternal ORDER BY Code DESC LIMIT 1"))
                  .toInt(),
              c.kind == 1 ? 3 : 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SalesType FROM Whs_QTYDocHInternal ORDER BY Code DESC LIMIT 1")).toInt(),
              c.wholesale ? 2 : 1);
    // The next document: a send at the shop's default prices.
    EXPECT_EQ(w->mode(), 2);
    EXPECT_TRUE(w->rdoType[0]->isChecked()) << "the next document";
    EXPECT_FALSE(w->rdoType[1]->isChecked());
    EXPECT_TRUE(w->rdoSalesType[0]->isChecked());
    EXPECT_FALSE(w->rdoSalesType[1]->isChecked());
  }
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal")).toInt(), saved);
}

// Two returns with the same number are saved in turn, the second replacing the first, and the
// stock is followed through both.
TEST_F(SaleInter, ReturnFromABranchRaisesStockAndReplacesTheSameReturn) {
  frmSaleInter* w = Open();
  Key(w, Qt::Key_6, Qt::ControlModifier);
  EXPECT_EQ(w->mode(), 3);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("مرجوعي از شعب"));
  EXPECT_FALSE(w->txtReturnBNo->isHidden());
  ChooseBranch(w, QStringLiteral("3"));
  Scan(w, QStringLiteral("200"), 2);
  Key(w, Qt::Key_F10);
  // The refused save keeps the branch and the line, so typing the number and pressing F10 again is
  // enough.
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Prompts()[0], QStringLiteral(" !شماره فاكتور مرجوعي خريد مربوطه وارد نشده است"));
  QTest::keyClicks(w->txtReturnBNo, QStringLiteral("77"));
  Key(w, Qt::Key_F10);
  // A return adds to the centre's stock: 10 + 2.
  EXPECT_EQ(Stock("200"), 12);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Atf FROM Whs_QTYDocHInternal WHERE TransType = 3")).toString(),
            QStringLiteral("77"));
  EXPECT_EQ(w->mode(), 2) << "back in send mode after saving";
  // The number stays although the mode went back, so the second return below uses 77 without
  // typing it.
  EXPECT_EQ(w->txtReturnBNo->text(), QStringLiteral("77"));

  // The same branch number again: Yes replaces it, so one return of that number stays.
  Key(w, Qt::Key_6, Qt::ControlModifier);
  ChooseBranch(w, QStringLiteral("3"));
  Scan(w, QStringLiteral("300"), 1);
  boxes->Clear();
  // The answer is prepared before F10, because the question is asked and answered within that key
  // press.
  boxes->Answer(MessageBox::vbYes);
  Key(w, Qt::Key_F10);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Prompts()[0], QStringLiteral("فاکتور مرجوعي شماره 77قبلا ثبت شده است,آيا دوباره Overwrite شود؟"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE TransType = 3")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT d.EAN_Code FROM Whs_QTYDocDInternal d JOIN Whs_QTYDocHInternal h "
                                  "ON h.Code = d.Code WHERE h.TransType = 3")).toString(),
            QStringLiteral("300"));
  // Replacing takes the first return's two pieces back out, 12 - 2 = 10, and adds the new return's
  // one piece of 300, 10 + 1 = 11.
  EXPECT_EQ(Stock("200"), 10);
  EXPECT_EQ(Stock("300"), 11);
}

// Works on the document functions without a window, to get a replacement that is refused for its
// number after the return to replace is already named.
TEST_F(SaleInter, AReplacementThatFailsKeepsTheOldReturn) {
  ASSERT_TRUE(OpenConnection());
  // Return 77 is the one to replace. Return 80 is there to hold document number 5, which the new
  // document will ask for.
  Exec("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, Atf) VALUES (1, '1', 3, '77'), (2, '5', 3, '80')");
  Exec("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty) VALUES (1, '100', 1)");
  // The number is found despite the blanks around it. One that matches no return gives 0, which is
  // no document's code here.
  EXPECT_EQ(branchsend::ExistingReturnCode(*gConnection, QStringLiteral(" 77 ")), 1);
  EXPECT_EQ(branchsend::ExistingReturnCode(*gConnection, QStringLiteral("7.5")), 0);
  branchsend::InternalDocument document;
  document.transType = branchsend::kReturnFromBranch;
  document.docNo = QStringLiteral("5");  // typed, and used by the other return
  // A typed number is refused when taken. A proposed one gives way to a free number, as the test
  // with several stations relies on.
  document.docNoProposed = false;
  document.returnNo = QStringLiteral("77");
  document.replaceCode = 1;
  document.lines = {{QStringLiteral("200"), 1, 1, 1}};
  // The line of return 77 and both headers must still be there after the refusal: the old return
  // may not be gone when its replacement was not stored.
  EXPECT_EQ(branchsend::SaveDocument(*gConnection, document).outcome, branchsend::SaveOutcome::RepeatedNumber);
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = 1")).toInt(), 1);
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal")).toInt(), 2);
  // The refused save has to end its transaction, or later work on this connection would fall into
  // it.
  EXPECT_FALSE(gConnection->InTransaction());
  CloseConnection();
}

// Each case breaks one condition of a save and expects one message and no header row. The first
// case has neither branch nor line and reports the branch, so that check comes before the one for
// lines.
TEST_F(SaleInter, ChecksStopTheSaveAndWriteNothing) {
  frmSaleInter* w = Open();
  struct Case {
    const char* what;
    std::function<void()> prepare;
    QString message;
  };
  const QList<Case> cases = {
      {"no branch", [] {}, QStringLiteral("!شعبه انتخاب نشده است")},
      {"no line", [&] { ChooseBranch(w, QStringLiteral("2")); }, QStringLiteral("!كالايي انتخاب نشده است")},
      {"a typed branch that is no branch",
       [&] {
         // The seeded branches are 1 to 3, so 9 finds none and counts as no branch chosen.
         ChooseBranch(w, QStringLiteral("9"));
         Scan(w, QStringLiteral("100"), 1);
       },
       QStringLiteral("!شعبه انتخاب نشده است")},
      {"no number",
       [&] {
         ChooseBranch(w, QStringLiteral("2"));
         Scan(w, QStringLiteral("100"), 1);
         // The window proposes a number by itself, so it has to be emptied for this case.
         w->txtNo->clear();
       },
       QStringLiteral(" !شماره فاكتور وارد نشده است")},
      {"over the stock",
       [&] {
         // Switched on in the last case, so the earlier ones run without the stock check. Eleven
         // pieces is one more than the stock.
         platform::SaveSetting(platform::kAppName, QStringLiteral("IsExistQty"), QStringLiteral("Enable"), QStringLiteral("1"));
         ChooseBranch(w, QStringLiteral("2"));
         Scan(w, QStringLiteral("100"), 11);
       },
       QStringLiteral("تعداد وارده غير مجاز مي باشد")},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left, so that a branch or line from it cannot satisfy a check.
    Key(w, Qt::Key_Escape);  // a new document
    boxes->Clear();
    c.prepare();
    Key(w, Qt::Key_F10);
    ASSERT_EQ(boxes->Count(), 1) << c.what;
    EXPECT_EQ(boxes->Prompts()[0], c.message) << c.what;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal")).toInt(), 0) << c.what;
  }
  // Switched off again, or the stock check would stay on for the saves that follow.
  platform::SaveSetting(platform::kAppName, QStringLiteral("IsExistQty"), QStringLiteral("Enable"), QStringLiteral("0"));

  // A typed number already used is refused; the document stays in the window.
  ASSERT_TRUE(OpenConnection());
  // Inserted after the loop, whose cases expect an empty table. From here on the count is 1.
  Exec("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType) VALUES (1, '12', 2)");
  CloseConnection();
  Key(w, Qt::Key_Escape);
  ChooseBranch(w, QStringLiteral("2"));
  Scan(w, QStringLiteral("100"), 1);
  // The blanks check that the number is compared trimmed; taken as it stands, " 12 " would not
  // match the stored 12.
  w->txtNo->setText(QStringLiteral(" 12 "));
  boxes->Clear();
  Key(w, Qt::Key_F10);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Prompts()[0], QStringLiteral("شماره وارد شده تکراري است"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal")).toInt(), 1);
  EXPECT_EQ(w->Grid1->TextMatrix(1, 2), QStringLiteral("100"));
  // The button has to be usable after a refusal, so the user can correct the number and save
  // again.
  EXPECT_TRUE(w->cmdSave->isEnabled());
}

// Two at 1500 make 3000; ten percent off is 300, and side costs of 50 bring the total to 3000 -
// 300 + 50 = 2750.
TEST_F(SaleInter, PercentDiscountAndSideCosts) {
  frmSaleInter* w = Open();
  // Chosen before the scan, so the line is entered at that price and not at the purchase price of
  // 1000.
  w->rdoFee[1]->setChecked(true);  // today's sale price: 1500
  ChooseBranch(w, QStringLiteral("2"));
  Scan(w, QStringLiteral("100"), 2);
  Key(w, Qt::Key_5, Qt::ControlModifier);
  QTest::keyClicks(w->txtDiscountPercent, QStringLiteral("10"));
  EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("300"));
  QTest::keyClicks(w->txtOther, QStringLiteral("50"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("2,750"));
  EXPECT_EQ(w->txtSumReceived->text(), QStringLiteral("2,750"));
  // A received amount typed by the user survives the save.
  w->txtSumReceived->setText(QStringLiteral("2,000"));
  Key(w, Qt::Key_F10);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT ReceivedPrice FROM Whs_QTYDocHInternal")).toDouble(), 2000);
  // The discount is stored as the amount it came to, 300, not as the percentage 10.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Discount FROM Whs_QTYDocHInternal")).toDouble(), 300);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Sarbar FROM Whs_QTYDocHInternal")).toDouble(), 50);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT DocSum FROM Whs_QTYDocHInternal")).toDouble(), 2750);
  // The percent option and its value stay for the next document.
  EXPECT_TRUE(w->Check1->isChecked());
  EXPECT_EQ(w->txtDiscountPercent->text(), QStringLiteral("10"));
}

// The list shows the login name, "sara", not the display name "Sara", and starts on the current
// user.
TEST_F(SaleInter, SalespeopleAreActiveUsersOnly) {
  // Both values are set before Open, since the window fills the list and picks the user as it
  // opens.
  gChangeSaler = 2;
  gUserID = 3;
  frmSaleInter* w = Open();
  QStringList names;
  for (int i = 0; i < w->cmbUser->count(); ++i) names << w->cmbUser->itemText(i);
  EXPECT_EQ(names, (QStringList{"sara", "omid"}));
  EXPECT_EQ(w->cmbUser->currentText(), QStringLiteral("omid"));
  EXPECT_FALSE(w->cmbUser->isHidden());
}

// Ctrl+R is pressed twice, first without and then with the right to delete. The recorded list
// shows a single deletion window, so the first press opened nothing.
TEST_F(SaleInter, ShortcutsOpenTheSaleReprintAndTheDeletionWhenAllowed) {
  WindowRegistry::Register(QStringLiteral("frmRePrint"), [] {
    auto* d = new FakeShown;
    // The fake records its object name when shown, so the name tells which window a shortcut
    // opened.
    d->setObjectName(QStringLiteral("frmRePrint"));
    return d;
  });
  WindowRegistry::Register(QStringLiteral("frmDeleteFactor"), [] {
    auto* d = new FakeShown;
    d->setObjectName(QStringLiteral("frmDeleteFactor"));
    return d;
  });
  bool allowed = false;
  // The lookup holds a reference to the local flag, so changing the flag takes effect at the next
  // key press. For other items it returns no value, leaving them undecided.
  Rights::SetEnabledLookup([&](const QString& item) -> std::optional<bool> {
    if (item == QLatin1String("mnuDelFactor")) return allowed;
    return std::nullopt;
  });
  frmSaleInter* w = Open();
  Key(w, Qt::Key_P, Qt::ControlModifier);
  Key(w, Qt::Key_R, Qt::ControlModifier);
  allowed = true;
  Key(w, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(FakeShown::shown, (QStringList{"frmRePrint", "frmDeleteFactor"}));
  // Removed before the test ends, because the lookup refers to a local variable that is about to
  // go.
  Rights::SetEnabledLookup({});
}

TEST_F(SaleInter, InTheMainWindowItsOwnKeysAreNotAlsoTheMainMenus) {
  WindowRegistry::Register(QStringLiteral("frmRePrint"), [] {
    auto* d = new FakeShown;
    d->setObjectName(QStringLiteral("frmRePrint"));
    return d;
  });
  // The main window takes over the send window added to its MDI area and deletes it at the end of
  // this test; the recorded pointer is null by the time of TearDown.
  auto main = std::make_unique<frmMain>();
  main->resize(1280, 740);
  main->show();
  QApplication::setActiveWindow(main.get());
  QStringList ran;
  // Notes the menu item instead of running it, so a key that reaches both windows shows up in the
  // list.
  main->SetCommandRunner([&ran](frmMain*, const QString& item) {
    ran << item;
    return true;
  });
  auto* w = new frmSaleInter;
  windows.append(w);
  main->MdiArea()->addSubWindow(w);
  w->show();
  w->txtBarcode->setFocus();
  // Pressed where the focus is, so the main window's shortcuts see the keys first.
  for (Qt::Key key : {Qt::Key_P, Qt::Key_K, Qt::Key_O}) QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
  EXPECT_EQ(FakeShown::shown, QStringList{QStringLiteral("frmRePrint")});
  EXPECT_EQ(ran, QStringList()) << "no reprint, cash drawer or payment item of the menu as well";
  // A key the window has not stays the menu's.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
  EXPECT_EQ(ran, QStringList{QStringLiteral("mnuSales")});
}

// One document is carried through the whole test, so each step starts from the grid the previous
// one left: barcode 100 in row 1, 300 in row 2 and the entry row 3.
TEST_F(SaleInter, KeyboardCommandsLabelsAndReprintByNumber) {
  WindowRegistry::Register(QStringLiteral("frmChangeQty"), [] { return new FakeChangeQty; });
  frmSaleInter* w = Open();
  ChooseBranch(w, QStringLiteral("2"));
  Scan(w, QStringLiteral("100"), 2);
  Scan(w, QStringLiteral("300"), 1);

  // Ctrl+7: the dialog gets the last line when the entry row is current; its answer
  // rewrites that row's quantity and total; a row beyond the lines changes nothing.
  FakeChangeQty::row = 1;
  FakeChangeQty::qty = 4;
  // Row 3 is the entry row and has no quantity to change, so the window has to offer row 2.
  w->Grid1->SetRow(3);
  Key(w, Qt::Key_7, Qt::ControlModifier);
  EXPECT_EQ(FakeChangeQty::given.value(QStringLiteral("RowNo")).toInt(), 2);
  EXPECT_EQ(w->Grid1->TextMatrix(1, 4), QStringLiteral("4"));
  // The row the dialog reports counts, not the one it was offered: 4 x 1000 = 4000, and with the
  // 500 of row 2 the sum is 4,500.
  EXPECT_EQ(w->Grid1->TextMatrix(1, 6), QStringLiteral("4000"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("4,500"));
  // Row 3 now names the entry row, so the answer must be ignored and the grid stay at four rows.
  FakeChangeQty::row = 3;
  Key(w, Qt::Key_7, Qt::ControlModifier);
  EXPECT_EQ(w->Grid1->Rows(), 4);

  // Ctrl+2 in percent mode only warns; Ctrl+5 ticks the percent option.
  Key(w, Qt::Key_5, Qt::ControlModifier);
  EXPECT_TRUE(w->Check1->isChecked());
  boxes->Clear();
  Key(w, Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("تخفيف در صدي محسوب ميگردد")});
  Key(w, Qt::Key_5, Qt::ControlModifier);

  // One label command per line, in grid order.
  QTest::mouseClick(w->btnPrintBarcode, Qt::LeftButton);
  // The two launched commands may reach the log in either order, so the list is sorted before it
  // is compared.
  QStringList labels = folder->WaitForLaunches(2);
  labels.sort();
  ASSERT_EQ(labels.size(), 2);
  // The label shows the sale price 1500, not the line's 1000, and the quantity 4 set through the
  // dialog.
  EXPECT_EQ(labels[0], QStringLiteral("DovrinAcc mnuPrintBarcode,Shop; Centre,100,چاي,1500,4,,,,,,0"));
  EXPECT_EQ(labels[1], QStringLiteral("DovrinAcc mnuPrintBarcode,Shop; Centre,300,روغن,800,1,,,,,,0"));

  // Esc after a cancelled quantity prompt keeps the document; the next Esc clears it.
  w->SetSearchCancel(true);
  Key(w, Qt::Key_Escape);
  EXPECT_EQ(w->Grid1->Rows(), 4);
  Key(w, Qt::Key_Escape);
  EXPECT_EQ(w->Grid1->Rows(), 2);

  // The day's totals: sends less returns of this station today.
  ASSERT_TRUE(OpenConnection());
  // The first two rows count: 5000 - 1500 = 3500 in total and 4000 - 1500 = 2500 received. The
  // third belongs to another station and the fourth to the day before.
  Exec("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, DocDate, StationID, DocSum, ReceivedPrice) VALUES "
       "(1, '1', 2, '1403/05/10', 1, 5000, 4000), (2, '1', 3, '1403/05/10', 1, 1500, 1500), "
       "(3, '2', 2, '1403/05/10', 2, 999, 999), (4, '3', 2, '1403/05/09', 1, 999, 999)");
  CloseConnection();
  Key(w, Qt::Key_T, Qt::ControlModifier);
  EXPECT_TRUE(w->lblDailyPrice->isHidden()) << "off unless the setting is 1";
  platform::SaveSetting(platform::kAppName, QStringLiteral("Cash"), QStringLiteral("DisplayDailySale"), QStringLiteral("1"));
  Key(w, Qt::Key_T, Qt::ControlModifier);
  EXPECT_FALSE(w->lblDailyPrice->isHidden());
  EXPECT_EQ(w->lblDailyPrice->text(), QStringLiteral("فروش روزانه  :3,500"));
  EXPECT_EQ(w->lblDailyReceivedPrice->text(), QStringLiteral("مبلغ روزانه  :2,500"));

  // Reprint by number: the document of that number is printed; an unknown one is not.
  const qsizetype launches = folder->LaunchLog().size();
  // Number 3 is the document number; its Code is 4, and the Code is what the print command
  // carries.
  boxes->AnswerText(QStringLiteral("3"));
  QTest::mouseClick(w->btnRePrint, Qt::LeftButton);
  boxes->AnswerText(QStringLiteral("42"));
  QTest::mouseClick(w->btnRePrint, Qt::LeftButton);
  const QStringList log = folder->WaitForLaunches(launches + 1);
  ASSERT_EQ(log.size(), launches + 1);
  EXPECT_TRUE(log.last().startsWith(QStringLiteral("DovrinAcc mnuRptPrintSaleInter,4,"))) << log.last().toStdString();
}

// Several threads, each with its own connection, save sends that may propose the same number.
// Numbers that collide have to be moved on within the save, without losing a document or mixing up
// lines.
TEST_F(SaleInter, TwoStationsSavingAtOnceNeverShareANumber) {
  // PostgreSQL runs with eight stations, the other database with two.
  const int stations = testsupport::UsePostgres() ? 8 : 2;
  const int perStation = 15;
  const QString connectionString = gConnectionString;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int s = 0; s < stations; ++s) {
    // The station number is copied because the loop goes on changing it. The rest is shared by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, s] {
      try {
        db::Connection cn;
        cn.Open(connectionString);
        for (int i = 0; i < perStation; ++i) {
          branchsend::InternalDocument document;
          // Every station proposes the same number it read before the other saved.
          document.docNo = branchsend::NextDocNo(cn, branchsend::kSendToBranch);
          document.companyId = 2;
          document.docDate = QStringLiteral("1403/05/10");
          document.stationId = static_cast<qint32>(s + 1);
          // The barcode names station and round, for example S0-3, so a line can be traced to its
          // writer afterwards.
          document.lines = {{QStringLiteral("S%1-%2").arg(s).arg(i), 1, 10, 10}};
          branchsend::SaveDocument(cn, document);
        }
        cn.Close();
      } catch (const platform::RuntimeError& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
      db::CloseAllSessions();
    });
  }
  // The threads have to be finished before the counts are read and before the variables they refer
  // to go.
  for (auto& t : threads) t.join();
  ASSERT_EQ(failures.load(), 0);
  const int total = stations * perStation;
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal")).toInt(), total);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT DocNo) FROM Whs_QTYDocHInternal")).toInt(), total);
  // As many different numbers as documents, with the highest equal to their count, means numbering
  // from 1 without gaps: 1 to 30 for two stations.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT MAX(CAST(DocNo AS INTEGER)) FROM Whs_QTYDocHInternal")).toInt(), total);
  // Each document holds exactly its own line, written by its own station.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal h JOIN Whs_QTYDocDInternal d ON d.Code = h.Code "
                                  "WHERE d.EAN_Code LIKE 'S' || CAST(h.StationID - 1 AS TEXT) || '-%'"))
                .toInt(),
            total);
}

// The drawer hook is replaced by a counter. Both keys are tried inside the main window, then F12
// in a separate window.
TEST_F(SaleInter, CtrlKAndF12OpenTheMainWindowsCashDrawer) {
  int opened = 0;
  MainCommands::Hooks hooks;
  hooks.openCashDrawer = [&opened] { ++opened; };
  MainCommands::SetHooks(hooks);
  auto main = std::make_unique<frmMain>();
  main->show();
  auto* w = new frmSaleInter;
  windows.append(w);
  main->MdiArea()->addSubWindow(w);
  w->show();
  w->txtBarcode->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(opened, 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
  EXPECT_EQ(opened, 2);
  // A window on its own finds the program's main window all the same.
  frmSaleInter* alone = Open();
  Key(alone, Qt::Key_F12);
  EXPECT_EQ(opened, 3);
  // The hook refers to the local counter, so it is removed before the test ends.
  MainCommands::SetHooks({});
}

// A document holding a quantity no line may take (10 or more integer digits) is copied
// not at all: the system's word for a wrong quantity and the send as it was.
TEST_F(SaleInter, ADocumentWithAQuantityPastTheBoundIsNotCopied) {
  WindowRegistry::Register(QStringLiteral("frmDocumetType"), [] { return new frmDocumetType; });
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, DocSum, Note) VALUES "
       "(950, '15', 2, '1403/05/09', 0, 'from sale'), (951, '16', 2, '1403/05/09', 0, 'from sale')");
  // The second quantity is the smallest with ten integer digits, so it tests the bound itself; the
  // first is far beyond it.
  Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES (950, '100', 10000000000000000, 0, 0), "
       "(951, '100', 1000000000, 0, 0)");
  // The dialog asks which database to copy from, so the name of the one in use is kept for picking
  // it from the list.
  const QString catalogue = gConnection->Catalogue();
  CloseConnection();
  frmSaleInter* w = Open();
  ChooseBranch(w, QStringLiteral("2"));
  Scan(w, QStringLiteral("200"), 1);
  for (const char* number : {"15", "16"}) {
    SCOPED_TRACE(number);
    boxes->Clear();
    // Queued before the click, because the click opens a modal dialog and does not return until it
    // closes. The timer fires inside the dialog's own event loop and fills it in there.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<frmDocumetType*>(QApplication::activeModalWidget());
      // A failure here leaves only this function, not the test, and keeps a null dialog from being
      // used below.
      ASSERT_NE(dialog, nullptr);
      dialog->cmbDocumentType->setCurrentIndex(dialog->cmbDocumentType->findData(5));
      // Fixed string matching ignores case, so the database name may be written differently in the
      // list.
      dialog->cmbDBbName->setCurrentIndex(dialog->cmbDBbName->findText(catalogue, Qt::MatchFixedString));
      QTest::keyClicks(dialog->txtDocumetNo, QLatin1String(number));
      QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(w->btnImportData, Qt::LeftButton);
    EXPECT_EQ(w->Grid1->Rows(), 3) << "the typed line and the entry row";
    EXPECT_EQ(w->Grid1->TextMatrix(1, 2), QStringLiteral("200"));
    // The sale's note is 'from sale', so an empty box shows that the refusal came before any part
    // of the document was taken over.
    EXPECT_EQ(w->txtNote->toPlainText(), QString());
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("تعداد وارده غير مجاز مي باشد")});
  }
  // The refusal is an ordinary message, so it must not appear as an error in the log.
  EXPECT_EQ(folder->ErrorLog(), QString());
}

TEST_F(SaleInter, LinesCopiedFromASaleInvoiceJoinTheSend) {
  WindowRegistry::Register(QStringLiteral("frmDocumetType"), [] { return new frmDocumetType; });
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, DocSum, Discount, Note) VALUES "
       "(950, '15', 2, '1403/05/09', 3700, 100, 'from sale')");
  // The stored price 9999 is deliberately not 2 x 1500, so a total of 3000 in the grid shows that
  // it was recalculated. The second line has no price and must stay at 0.
  Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES (950, '100', 2, 1500, 9999), "
       "(950, '300', 1, 0, 0)");
  // Brings the sale just inserted into the stock, leaving eight of 100 before the send.
  RepairAll();
  const QString catalogue = gConnection->Catalogue();
  CloseConnection();
  frmSaleInter* w = Open();
  ChooseBranch(w, QStringLiteral("2"));
  Scan(w, QStringLiteral("200"), 1);
  // Queues the dialog's input, then clicks the button that opens it, so a call returns with the
  // copy finished. The kind and number are copied into the queued function.
  const auto copy = [&](int kind, const QString& number) {
    QTimer::singleShot(0, [&, kind, number] {
      auto* dialog = qobject_cast<frmDocumetType*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->cmbDocumentType->setCurrentIndex(dialog->cmbDocumentType->findData(kind));
      dialog->cmbDBbName->setCurrentIndex(dialog->cmbDBbName->findText(catalogue, Qt::MatchFixedString));
      QTest::keyClicks(dialog->txtDocumetNo, number);
      QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(w->btnImportData, Qt::LeftButton);
  };
  copy(5, QStringLiteral("15"));
  platform::Grid* grid = w->Grid1;
  // The heading, the scanned line, two copied lines and the entry row.
  ASSERT_EQ(grid->Rows(), 5);
  const QStringList expected[] = {{"1", "200", "برنج", "1", "2000", "2000"},
                                  {"2", "100", "چاي", "2", "1500", "3000"},
                                  {"3", "300", "روغن", "1", "0", "0"}};
  for (int row = 1; row <= 3; ++row)
    for (int col = 1; col <= 6; ++col)
      EXPECT_EQ(grid->TextMatrix(row, col), expected[row - 1][col - 1]) << row << "," << col;
  EXPECT_EQ(w->txtDiscount->text(), QStringLiteral("100"));
  EXPECT_EQ(w->txtNote->toPlainText(), QStringLiteral("from sale"));
  // 2000 + 3000 + 0 less the copied discount of 100 is 4,900, where the sale's own DocSum was
  // 3700.
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("4,900")) << "recomputed from the lines";

  // The same document again doubles its lines; a number no sale has copies nothing.
  copy(5, QStringLiteral("15"));
  // Copied lines are appended even when their barcode is already in the grid, unlike scanned ones,
  // which are merged.
  EXPECT_EQ(grid->Rows(), 7);
  copy(5, QStringLiteral("16"));
  // The unknown number adds no row, and the check below shows that it raises no message either.
  EXPECT_EQ(grid->Rows(), 7);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  Key(w, Qt::Key_F10);
  const qint64 code = Scalar(QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal WHERE TransType = 2")).toLongLong();
  // One scanned line and two copies of two lines.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = ?"), {code}).toInt(), 5);
  // Two went with the sale itself and four with the send, which holds its line of two twice.
  EXPECT_EQ(Stock("100"), 10 - 2 - 4);
}

}  // namespace
