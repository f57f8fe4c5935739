// Saved internal documents of the centre driven as a user drives them: the list opens
// a send in the edit window, whose line changes are written at once with the stock and
// whose header save checks the number and the branch; reprint and deletion by number.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "branchsend/RegisterWindows.h"
#include "branchsend/frmDeleteFactorInternal.h"
#include "branchsend/frmRePrintInter.h"
#include "branchsend/frmSaleInterList.h"
#include "branchsend/frmSaleInterUpdate.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "database/procedures/Procedures.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "support/ShopState.h"
#include "support/LineEntry.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Each test starts from the same rows: 10 of each good bought, a send with Code 1 and a return
// with Code 2, both numbered 1. The stock is then 10 - 5 = 5 of good 100, 10 - 2 = 8 of 200 and 10
// + 1 = 11 of 300, and the figures expected in the tests are counted from there.
class InternalDocs : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    gCompanyName = QStringLiteral("Shop");
    gFishNote = QStringLiteral("Thanks");
    gCompanyAddress = QStringLiteral("Main st");
    gCompanyTel = QStringLiteral("021");
    branchsend::RegisterWindows();
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO Goods (EAN_Code, Name, Cost, TaxValue, GType, ISActive) VALUES "
         "('100', 'چاي', 1500, 0, 1, 1), ('200', 'برنج', 3000, 0, 1, 1), ('300', 'روغن', 900, 9, 1, 1)");
    Exec("INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (1, 'مركز', 1), (2, 'شعبه يك', 2), (3, 'شعبه دو', 2)");
    Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate) VALUES (900, '1', 1, '1403/05/01')");
    Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES "
         "(900, '100', 10, 1000, 10000), (900, '200', 10, 2000, 20000), (900, '300', 10, 500, 5000)");
    // A send of 5 + 2 to the first branch and a return of one from the second.
    Exec("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, DocSum, Discount, Sarbar, "
         "ReceivedPrice, Note) VALUES (1, '1', 2, 2, '1403/05/10', 9000, 0, 0, 9000, 'old'), "
         "(2, '1', 3, 3, '1403/05/09', 800, 0, 0, 800, '')");
    Exec("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, MFee, Fee, Price) VALUES "
         "(1, '100', 5, 1000, 1000, 5000), (1, '200', 2, 2000, 2000, 4000), (2, '300', 1, 800, 800, 800)");
    // The rows above were written by plain SQL, so the stock is worked out from them here, while
    // the connection is still open.
    RepairAll();
    CloseConnection();
  }

  void TearDown() override {
    // Windows go before the registry and the base fixture are torn down. A window that has already
    // deleted itself leaves a null QPointer, and deleting null does nothing.
    for (const QPointer<QWidget>& window : windows) delete window.data();
    windows.clear();
    WindowRegistry::DestroyAll();
    DatabaseTest::TearDown();
  }

  void Exec(const char* sql) { gConnection->Execute(QString::fromUtf8(sql)); }
  void Run(const QString& sql) {
    // Opens and closes the shared connection itself, so it is meant for moments when the test does
    // not hold it open. A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(sql);
    CloseConnection();
  }
  void RepairAll() {
    // Works on gConnection as it stands, so the caller has to open the connection first, as SetUp
    // and the deletion test do.
    db::Parameters none;
    (*db::FindProcedure(QStringLiteral("sp_StockRepairAll")))(*gConnection, none);
  }
  double Stock(const char* barcode) {
    return Scalar(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = ?"), {QString::fromLatin1(barcode)}).toDouble();
  }
  QVariant Header(qint64 code, const char* column) {
    // The column name is put into the SQL text because a placeholder can stand only for a value;
    // the Code is bound.
    return Scalar(QStringLiteral("SELECT %1 FROM Whs_QTYDocHInternal WHERE Code = ?").arg(QLatin1String(column)), {code});
  }
  // "barcode x qty @ fee = price" of each line of the document, in line order.
  QStringList Lines(qint64 code) {
    // EXPECT and not ASSERT, because a fatal assertion can be used only in a function returning
    // void.
    EXPECT_TRUE(OpenConnection());
    auto rows = gConnection->Execute(
        QStringLiteral("SELECT EAN_Code, Qty, Fee, Price FROM Whs_QTYDocDInternal WHERE Code = ? ORDER BY ID"), {code});
    QStringList lines;
    for (; !rows->Eof(); rows->MoveNext())
      lines << QStringLiteral("%1 x %2 @ %3 = %4")
                   .arg(rows->Text(QStringLiteral("EAN_Code")))
                   .arg(rows->Double(QStringLiteral("Qty")))
                   .arg(rows->Double(QStringLiteral("Fee")))
                   .arg(rows->Double(QStringLiteral("Price")));
    CloseConnection();
    return lines;
  }

  frmSaleInterUpdate* OpenEdit(int mode, double code) {
    auto* w = new frmSaleInterUpdate;
    windows.append(w);
    // mode takes the TransType of the document, 2 for a send and 3 for a return, and Code its key.
    // Both are set before SaleInterUdateSetup, and the window is shown after it. The window
    // belongs to the fixture's list, so a test must not delete it.
    w->mode = mode;
    w->Code = code;
    w->SaleInterUdateSetup();
    w->show();
    // Typed keys go to the active window, and its boxes see the focus come and go.
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
  }
  template <typename W>
  W* Show(W* w) {
    // Hands the window over to the fixture for deletion and returns it with its own type, so that
    // tests can reach its boxes and buttons.
    windows.append(w);
    w->show();
    QApplication::setActiveWindow(w);
    return w;
  }

  // Types the barcode with Enter and the quantity, then confirms the line.
  void EnterLine(frmSaleInterUpdate* w, const QString& barcode, const QString& qty) {
    w->txtBarcode->setFocus();
    // The whole text is selected so that the typed keys replace what the box holds; otherwise they
    // would be added to it. The same goes for the quantity, which may hold that of a line taken
    // from the grid.
    w->txtBarcode->selectAll();
    QTest::keyClicks(w->txtBarcode, barcode);
    QTest::keyClick(w->txtBarcode, Qt::Key_Return);
    w->txtQTY->setFocus();
    w->txtQTY->selectAll();
    QTest::keyClicks(w->txtQTY, qty);
    QTest::keyClick(w->txtQTY, Qt::Key_Return);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
  }
  void DoubleClick(platform::Grid* grid, int row, int col = 1) {
    const QRect cell = grid->visualRect(grid->model()->index(row, col));
    // A Qt item view accepts a double click only on the cell that was pressed last and treats it
    // as a plain press otherwise, so a single click goes first.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }
  int RowOf(platform::Grid* grid, const QString& barcode) {
    // Starts at 1 because row 0 is not a document line; a grid with one line has Rows() of 2. The
    // result is -1 when the barcode is not shown.
    for (int row = 1; row < grid->Rows(); ++row)
      if (grid->TextMatrix(row, frmSaleInterUpdate::colBarcode) == barcode) return row;
    return -1;
  }
  // Runs body on the modal window the next action opens, once it is open, then closes
  // it if still open.
  void WhenModal(std::function<void(QWidget*)> body) {
    // Must be called before the action that opens the window: a modal window keeps that action
    // from returning until it closes, so only a timer firing in its event loop can work on it
    // meanwhile.
    auto* poll = new QTimer;
    poll->setInterval(5);
    // The count lives behind a shared pointer because the lambda's own captures are const, and the
    // number has to last from one tick to the next.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, body, tries] {
      QWidget* modal = QApplication::activeModalWidget();
      // The first 399 ticks without a modal window just wait; the 400th goes on and fails the
      // assertion below. At 5 ms a tick that is about two seconds.
      if (!modal && ++*tries < 400) return;
      // Stopped before body runs, since body and the wait for activation process events and a
      // further tick would start body a second time. The timer is deleted later because this code
      // runs inside its own signal.
      poll->stop();
      poll->deleteLater();
      ASSERT_NE(modal, nullptr) << "no modal window opened";
      QApplication::setActiveWindow(modal);
      EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
      body(modal);
      if (modal->isVisible()) modal->close();
    });
    poll->start();
  }

  QList<QPointer<QWidget>> windows;
};

TEST_F(InternalDocs, ASendOpenedFromTheListIsChangedLineByLineAndItsHeaderSaved) {
  auto* list = Show(new frmSaleInterList);
  platform::Grid* sends = list->grdFactor;
  // The heading and the one send; the seeded return is not on this page.
  ASSERT_EQ(sends->Rows(), 2);
  EXPECT_EQ(sends->TextMatrix(1, frmSaleInterList::colBranch), QStringLiteral("شعبه يك"));
  EXPECT_EQ(platform::Grid::FormatText(sends->TextMatrix(1, frmSaleInterList::colDocSum),
                                       sends->ColFormat(frmSaleInterList::colDocSum)),
            QStringLiteral("9,000"));
  // body is skipped when no modal window comes up, so the flag proves that the checks inside it
  // were really made.
  bool ran = false;
  WhenModal([&](QWidget* modal) {
    ran = true;
    auto* w = qobject_cast<frmSaleInterUpdate*>(modal);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ويرايش فاکتور ارسال شده"));
    EXPECT_EQ(w->txtNo->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtCompany->text(), QStringLiteral("شعبه يك"));
    EXPECT_EQ(w->Grid1->Rows(), 3);

    // The same good again adds to its line, at the price proposed for it.
    EnterLine(w, QStringLiteral("100"), QStringLiteral("3"));
    // 5 + 3 = 8 on the existing line, without a second line for the good. Stock falls by the 3
    // added, from 5 to 2, and the document sum becomes 8000 + 4000 = 12000.
    EXPECT_EQ(Lines(1), (QStringList{"100 x 8 @ 1000 = 8000", "200 x 2 @ 2000 = 4000"}));
    EXPECT_EQ(Stock("100"), 2);
    EXPECT_EQ(Header(1, "DocSum").toDouble(), 12000);
    EXPECT_EQ(w->txtSum->text(), QStringLiteral("12,000"));

    // A line taken from the grid and given another good changes that line alone; the
    // good's tax is not added to an internal line.
    DoubleClick(w->Grid1, RowOf(w->Grid1, QStringLiteral("200")));
    EXPECT_EQ(w->txtQTY->text(), QStringLiteral("2"));
    EnterLine(w, QStringLiteral("300"), QStringLiteral("1"));
    // The 800 equals the fee on the seeded return of this good, and is neither its Cost of 900 nor
    // its purchase fee of 500. Changing the good gives the 2 of good 200 back, 8 + 2 = 10, and
    // takes 1 of good 300, 11 - 1 = 10.
    EXPECT_EQ(Lines(1), (QStringList{"100 x 8 @ 1000 = 8000", "300 x 1 @ 800 = 800"}));
    EXPECT_EQ(Stock("200"), 10);
    EXPECT_EQ(Stock("300"), 10);
    EXPECT_EQ(w->txtTaxValue->text(), QStringLiteral("0"));

    // Another branch, a note, then the header save closes the window.
    QTest::mouseClick(w->btnSearch, Qt::LeftButton);
    ASSERT_TRUE(w->Grid2->isVisible());
    // The branch is looked up by name, so the test does not depend on the order in which Grid2
    // lists the branches.
    int second = -1;
    for (int row = 1; row < w->Grid2->Rows(); ++row)
      if (w->Grid2->TextMatrix(row, 1) == QStringLiteral("شعبه دو")) second = row;
    ASSERT_GT(second, 0);
    const QRect cell = w->Grid2->visualRect(w->Grid2->model()->index(second, 1));
    QTest::mouseClick(w->Grid2->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(w->Grid2->isVisible());
    EXPECT_EQ(w->txtCompany->text(), QStringLiteral("شعبه دو"));
    w->txtNote->selectAll();
    w->txtNote->insert(QStringLiteral("فوري"));  // typed through the input method
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
  });
  // Returns only after the edit window has closed, so what follows reads the saved state.
  DoubleClick(sends, 1);
  EXPECT_TRUE(ran);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(Header(1, "CompanyID").toInt(), 3);
  EXPECT_EQ(Header(1, "Note").toString(), QStringLiteral("فوري"));
  EXPECT_EQ(Header(1, "DocSum").toDouble(), 8800);
  // Nothing was typed as received: the amount was 9000, equal to the old sum, and now matches the
  // new sum of 8000 + 800.
  EXPECT_EQ(Header(1, "ReceivedPrice").toDouble(), 8800);
  EXPECT_EQ(Header(1, "DocNo").toString(), QStringLiteral("1"));
}

// The line total shown is quantity x price as either box is left, with no tax also for a
// good that has one; the discount percent typed stays out of it.
TEST_F(InternalDocs, TheLineTotalIsQuantityTimesPrice) {
  frmSaleInterUpdate* w = OpenEdit(2, 1);
  // 2 x 100 = 200, and 4 x 100 = 400 once the quantity changes. If the discount of 10 percent
  // counted, the total would drop to 180. Good 300 is used because it is the seeded good with a
  // tax value.
  testsupport::ExpectLinePrices(w, {{"txtBarcode", "300", nullptr},
                                    {"txtQTY", "2", nullptr},
                                    {"txtFEE", "100", "200"},
                                    {"txtDiscountPercent", "10", "200"},
                                    {"txtQTY", "4", "400"}});
  EXPECT_EQ(w->txtDiscountPercent->text(), QStringLiteral("10"));
}

TEST_F(InternalDocs, LineChangesOfASendKeepToTheStockAndDeletionsAreAsked) {
  // Switched on before the window opens; the refusals of too large quantities below are expected
  // under this setting.
  platform::SaveSetting(platform::kAppName, QStringLiteral("IsExistQty"), QStringLiteral("Enable"), QStringLiteral("1"));
  frmSaleInterUpdate* w = OpenEdit(2, 1);
  const QString refused = QStringLiteral("تعداد وارده غير مجاز مي باشد");
  struct Step {
    const char* what;
    int takeRowOf;  // barcode of the grid line taken first, 0 for none
    const char* barcode;
    const char* qty;
    bool refused;
    double stock100;
  };
  // 5 of 100 are left after the send.
  const Step steps[] = {
      {"more than the stock added", 0, "100", "6", true, 5},
      {"all of the stock added", 0, "100", "5", false, 0},
      {"the line raised by one beyond the stock", 100, "100", "11", true, 0},
      {"the line lowered", 100, "100", "4", false, 6},
      {"the line raised by its freed stock", 100, "100", "10", false, 0},
  };
  for (const Step& step : steps) {
    boxes->Clear();
    if (step.takeRowOf) DoubleClick(w->Grid1, RowOf(w->Grid1, QString::number(step.takeRowOf)));
    EnterLine(w, QString::fromLatin1(step.barcode), QString::fromLatin1(step.qty));
    // A refusal must bring exactly this one message, and the stock checked next must be unchanged
    // by it.
    EXPECT_EQ(boxes->Prompts() == QStringList{refused}, step.refused) << step.what;
    EXPECT_EQ(Stock("100"), step.stock100) << step.what;
    if (step.refused) w->cmdNew_Click();
  }
  EXPECT_EQ(Lines(1), (QStringList{"100 x 10 @ 1000 = 10000", "200 x 2 @ 2000 = 4000"}));

  // Deleting a line asks first; Cancel keeps it.
  w->Grid1->SetRow(RowOf(w->Grid1, QStringLiteral("200")));
  boxes->Clear();
  // The answer is laid ready before the click, because the question comes up and is answered while
  // the click is still being handled.
  boxes->Answer(MessageBox::vbCancel);
  QTest::mouseClick(w->cmdDel, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("آيا براي حذف اطمينان داريد؟")});
  EXPECT_EQ(Lines(1).size(), 2);
  w->Grid1->SetRow(RowOf(w->Grid1, QStringLiteral("200")));
  boxes->Answer(MessageBox::vbOK);
  QTest::mouseClick(w->cmdDel, Qt::LeftButton);
  EXPECT_EQ(Lines(1), QStringList{"100 x 10 @ 1000 = 10000"});
  EXPECT_EQ(Stock("200"), 10);
  EXPECT_EQ(Header(1, "DocSum").toDouble(), 10000);
  EXPECT_EQ(w->Grid1->Rows(), 2);

  // A return takes any quantity back: no stock guard.
  frmSaleInterUpdate* r = OpenEdit(3, 2);
  EXPECT_EQ(r->windowTitle(), QStringLiteral("ويرايش فاکتور برگشت از ارسال"));
  boxes->Clear();
  // The stock setting is still on, yet 50 more are accepted: the line becomes 1 + 50 = 51 at 800,
  // which is 40800, and the stock rises from 11 to 61.
  EnterLine(r, QStringLiteral("300"), QStringLiteral("50"));
  EXPECT_EQ(boxes->Count(), 0);
  EXPECT_EQ(Lines(2), QStringList{"300 x 51 @ 800 = 40800"});
  EXPECT_EQ(Stock("300"), 61);

  // A barcode no good has writes nothing.
  boxes->Clear();
  EnterLine(r, QStringLiteral("999"), QStringLiteral("1"));
  EXPECT_TRUE(boxes->Prompts().contains(QStringLiteral(" !كالاي مورد نظر يافت نشد ")));
  EXPECT_EQ(Lines(2).size(), 1);
}

TEST_F(InternalDocs, TheHeaderSaveRefusesATakenNumberAnEmptyDateAndNoBranch) {
  // Numbers are unique within a kind, not across kinds, so number 2 is given once to a send and
  // once to a return. Number 3 belongs to a return only, and its branch 99 is not in
  // tblCenterBranches.
  Run(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, DocSum, "
                     "ReceivedPrice) VALUES (3, '2', 2, 2, '1403/05/11', 0, 0), (4, '2', 3, 3, '1403/05/11', 0, 0), "
                     "(5, '3', 3, 99, '1403/05/11', 0, 0)"));
  const QString taken = QStringLiteral(" !شماره فاكتور تكراري است");
  struct Case {
    const char* what;
    int mode;
    double code;
    std::function<void(frmSaleInterUpdate*)> edit;
    QString message;  // empty: saved and closed
    const char* docNo;  // the number the header holds afterwards
  };
  // Spaces are trimmed before the comparison, so " 2 " meets the other send. A document does not
  // clash with itself, which lets the return keep 1, and a send may take 3 because only a return
  // has it. The last case uses the free number 4 so that the missing branch is what stops the
  // save.
  const QList<Case> cases = {
      {"another send's number, spaces around it", 2, 1, [](frmSaleInterUpdate* w) { w->txtNo->setText(" 2 "); }, taken,
       "1"},
      {"a return's number taken twice", 3, 2, [](frmSaleInterUpdate* w) { w->txtNo->setText("2"); }, taken, "1"},
      {"its own number, which a send also carries", 3, 2, [](frmSaleInterUpdate*) {}, {}, "1"},
      {"a return's number for a send", 2, 1, [](frmSaleInterUpdate* w) { w->txtNo->setText("3"); }, {}, "3"},
      {"no date", 2, 1, [](frmSaleInterUpdate* w) { w->txtDate1->clear(); }, QStringLiteral("تاريخ را وارد نمائيد!"),
       "1"},
      {"a branch that is no branch", 3, 5, [](frmSaleInterUpdate* w) { w->txtNo->setText("4"); },
       QStringLiteral("!شعبه انتخاب نشده است"), "3"},
  };
  for (const Case& c : cases) {
    boxes->Clear();
    frmSaleInterUpdate* w = OpenEdit(c.mode, c.code);
    c.edit(w);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
    // A message and a closed window exclude each other: a refused save leaves the window open, and
    // a successful one closes it silently.
    EXPECT_EQ(w->isVisible(), !c.message.isEmpty()) << c.what;
    EXPECT_EQ(Header(static_cast<qint64>(c.code), "DocNo").toString(), QString::fromLatin1(c.docNo)) << c.what;
    // The send that was saved with number 3 gets 1 back; the later case without a date opens the
    // same send and expects 1.
    Run(QStringLiteral("UPDATE Whs_QTYDocHInternal SET DocNo = '1' WHERE Code = 1"));
  }

  // Less received than the total asks; No keeps the window and the header.
  frmSaleInterUpdate* w = OpenEdit(2, 1);
  w->txtReceivedPrice->setText(QStringLiteral("100"));
  w->txtNote->setText(QStringLiteral("new"));
  boxes->Clear();
  boxes->Answer(MessageBox::vbNo);
  QTest::mouseClick(w->cmdSave, Qt::LeftButton);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Prompts()[0].startsWith(QStringLiteral("مبلغ دريافت شده کمتر از قيمت کل")));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Header(1, "Note").toString(), QStringLiteral("old"));
  // The window still holds what was typed, so a second click answered with Yes writes both the
  // note and the 100 received against a total of 9000.
  boxes->Answer(MessageBox::vbYes);
  QTest::mouseClick(w->cmdSave, Qt::LeftButton);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Header(1, "Note").toString(), QStringLiteral("new"));
  EXPECT_EQ(Header(1, "ReceivedPrice").toDouble(), 100);
}

TEST_F(InternalDocs, ADuplicateCheckThatFailsStopsTheSave) {
  frmSaleInterUpdate* w = OpenEdit(2, 1);
  w->txtNote->setText(QStringLiteral("new"));
  // The table is taken away only after the window has loaded its document, so it is the save that
  // fails. It is put back before Header reads from it.
  Run(QStringLiteral("ALTER TABLE Whs_QTYDocHInternal RENAME TO Whs_QTYDocHInternalAway"));
  QTest::mouseClick(w->cmdSave, Qt::LeftButton);
  Run(QStringLiteral("ALTER TABLE Whs_QTYDocHInternalAway RENAME TO Whs_QTYDocHInternal"));
  EXPECT_EQ(boxes->Count(), 1);
  // The log names the duplicate check, so the save stopped there: a check that cannot be made is
  // not taken to mean that the number is free.
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("DocNORepeated"))) << folder->ErrorLog().toStdString();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Header(1, "Note").toString(), QStringLiteral("old"));
}

TEST_F(InternalDocs, TheListFiltersOrdersByNumberAndOpensAndPrintsReturns) {
  Run(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, DocSum) VALUES "
                     "(5, '100', 2, 3, '1403/05/12', 1), (6, '9', 2, 2, '1403/05/12', 2), (7, '10', 2, 3, '1403/05/13', 3)"));
  auto* list = Show(new frmSaleInterList);
  const auto numbers = [](platform::Grid* grid) {
    QStringList shown;
    for (int row = 1; row < grid->Rows(); ++row) {
      EXPECT_EQ(grid->TextMatrix(row, 0), QString::number(row));
      shown << grid->TextMatrix(row, frmSaleInterList::colDocNo);
    }
    return shown;
  };
  // The numbers are ordered by value, highest first; as text, 9 would come before 100. The
  // ascending order further down tells the same, since text order would be 1, 10, 100, 9.
  EXPECT_EQ(numbers(list->grdFactor), (QStringList{"100", "10", "9", "1"})) << "the newest 500 first";
  list->cmbSelectType->setCurrentIndex(2);
  QTest::mouseClick(list->cmdCancelFilterFactor, Qt::LeftButton);
  EXPECT_EQ(numbers(list->grdFactor), (QStringList{"1", "9", "10", "100"}));

  struct Filter {
    const char* number;
    const char* date;
    const char* branch;
    QStringList shown;
  };
  // The number has to match as a whole, as 10 does not bring up 100. The two percent signs are
  // long enough to filter and find nothing, so they are taken literally and not as a wildcard for
  // every branch. The date is typed as digits alone and still finds the two sends of 1403/05/12.
  const Filter filters[] = {
      {"10", "", "", {"10"}},
      {"9", "", "", {"1", "9", "10", "100"}},  // one character filters nothing
      {"*", "", "*", {"1", "9", "10", "100"}},
      {"", "14030512", "", {"9", "100"}},
      {"", "", "دو", {"10", "100"}},
      {"", "", "%%", {}},
  };
  for (const Filter& f : filters) {
    list->txtNo->setText(QString::fromUtf8(f.number));
    list->txtDateFactor->clear();
    if (*f.date) QTest::keyClicks(list->txtDateFactor, QString::fromLatin1(f.date));
    list->txtCustomerSearch->setText(QString::fromUtf8(f.branch));
    QTest::mouseClick(list->cmdSearchFactor, Qt::LeftButton);
    EXPECT_EQ(numbers(list->grdFactor), f.shown) << f.number << f.date << f.branch;
  }

  // The returns page: opened with mode 3 and the return's Code, printed by its Code.
  QTest::mouseClick(list->btnFactorRList, Qt::LeftButton);
  EXPECT_EQ(list->lblCaption->text(), QStringLiteral("ليست مرجوعي ها"));
  EXPECT_TRUE(list->fraTabFactor->isHidden());
  EXPECT_EQ(numbers(list->grdFactorR), QStringList{"1"});
  // The body only copies mode and Code out, and WhenModal then closes the window; the values are
  // compared after the click has returned.
  int openedMode = 0;
  double openedCode = 0;
  WhenModal([&](QWidget* modal) {
    auto* w = qobject_cast<frmSaleInterUpdate*>(modal);
    ASSERT_NE(w, nullptr);
    openedMode = w->mode;
    openedCode = w->Code;
  });
  QTest::mouseClick(list->cmdOK, Qt::LeftButton);
  EXPECT_EQ(openedMode, 3);
  EXPECT_EQ(openedCode, 2);
  QTest::mouseClick(list->cmdPrn, Qt::LeftButton);
  // The return has number 1 and Code 2, so the 2 at the end can only be the Code.
  EXPECT_EQ(folder->WaitForLaunches(1), QStringList{QStringLiteral("DovrinAcc mnuRptSaleFactorInter,2")});
}

TEST_F(InternalDocs, ReprintByNumberOpensOnTheNewestAndPrintsReturnsToo) {
  Run(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocSum) VALUES "
                     "(3, '7', 3, 3, 1200)"));
  auto* reprint = Show(new frmRePrintInter);
  // The added return has both the highest Code and the highest number. Its number is also
  // selected, so that typing replaces it.
  EXPECT_EQ(reprint->txtDocNo->text(), QStringLiteral("7"));
  EXPECT_EQ(reprint->txtDocNo->selectedText(), QStringLiteral("7"));
  reprint->txtDocNo->setFocus();
  QTest::keyClick(reprint->txtDocNo, Qt::Key_Return);
  EXPECT_FALSE(reprint->isVisible());
  const QStringList log = folder->WaitForLaunches(1);
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].startsWith(QStringLiteral("DovrinAcc mnuRptPrintSaleInter,3,Shop,"))) << log[0].toStdString();

  auto* again = Show(new frmRePrintInter);
  again->txtDocNo->setText(QStringLiteral("55"));
  QTest::mouseClick(again->cmdOk, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("فاكتور مورد نظر يافت نشد.")});
  // Still the one launch from the first window: a number that is not found starts no print.
  EXPECT_EQ(folder->LaunchLog().size(), 1);
}

TEST_F(InternalDocs, DeletionByNumberTakesTheLinesAndTheStockAlongAndWarnsOfASentSend) {
  Run(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, Atf) VALUES (3, '7', 2, 2, '1')"));
  Run(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, Fee, Price) VALUES (3, '200', 3, 1, 3)"));
  ASSERT_TRUE(OpenConnection());
  RepairAll();
  CloseConnection();
  // 8 left after the seeded rows, less the 3 of the new send.
  ASSERT_EQ(Stock("200"), 5);
  const QString sure = QStringLiteral("آيا براي حذف اطمينان داريد؟");
  const QString deleted = QStringLiteral("فاكتور مورد نظر حذف گرديد.");
  const QString notFound = QStringLiteral("فاكتور مورد نظر يافت نشد.");
  // Counts the header together with its lines, so the send with Code 1 gives 1 + 2 = 3 and a
  // complete deletion gives 0.
  const auto count = [this](qint64 code) {
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE Code = ?"), {code}).toInt() +
           Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = ?"), {code}).toInt();
  };
  struct Case {
    const char* what;
    bool returns;
    const char* number;
    QList<int> answers;
    int boxCount;
    QString last;
    bool open;  // the window stays open
    qint64 code;
    int rowsLeft;
    double stock200;
  };
  // The cases share one database and their order matters. The send numbered 7 must survive two
  // attempts before it goes, which lifts the stock of good 200 from 5 to 8; deleting send 1 then
  // adds its 2 and makes 10. A sent document brings three boxes: the question, the warning and the
  // report of the deletion.
  const Case cases[] = {
      {"cancelled", false, "1", {MessageBox::vbCancel}, 1, sure, true, 1, 3, 5},
      {"a send's number among the returns", true, "7", {MessageBox::vbOK}, 2, notFound, false, 3, 2, 5},
      {"a sent send kept", false, "7", {MessageBox::vbOK, MessageBox::vbNo}, 2, {}, false, 3, 2, 5},
      {"a sent send deleted knowingly", false, "7", {MessageBox::vbOK, MessageBox::vbYes}, 3, deleted, false, 3, 0, 8},
      {"a send", false, " 1 ", {MessageBox::vbOK}, 2, deleted, false, 1, 0, 10},
  };
  for (const Case& c : cases) {
    boxes->Clear();
    for (int answer : c.answers) boxes->Answer(answer);
    auto* w = Show(new frmDeleteFactorInternal);
    if (c.returns) QTest::mouseClick(w->rdoType[1], Qt::LeftButton);
    EXPECT_EQ(w->Kind(), c.returns ? 3 : 2) << c.what;
    QTest::keyClicks(w->txtDocNo, QString::fromLatin1(c.number));
    QTest::keyClick(w->txtDocNo, Qt::Key_Return);
    EXPECT_EQ(boxes->Count(), c.boxCount) << c.what << " " << boxes->Prompts().join(u'|').toStdString();
    // An empty text means that the last box is not compared; the kept send is checked by its count
    // of boxes and its rows.
    if (!c.last.isEmpty() && boxes->Count() > 0) {
      EXPECT_EQ(boxes->Prompts().last(), c.last) << c.what;
    }
    EXPECT_EQ(w->isVisible(), c.open) << c.what;
    if (c.open) {
      EXPECT_EQ(w->txtDocNo->text(), QString::fromLatin1(c.number)) << c.what;
    }
    EXPECT_EQ(count(c.code), c.rowsLeft) << c.what;
    EXPECT_EQ(Stock("200"), c.stock200) << c.what;
  }
  EXPECT_EQ(Stock("100"), 10);
  EXPECT_EQ(count(2), 2) << "the return of the same number stays";
}

TEST_F(InternalDocs, ADeletionThatFailsKeepsTheWholeDocument) {
  // Without the Stock table the deletion fails on the stock, and the header and both lines must
  // still be there afterwards, so no half of a document is lost.
  Run(QStringLiteral("ALTER TABLE Stock RENAME TO StockAway"));
  boxes->Answer(MessageBox::vbOK);
  auto* w = Show(new frmDeleteFactorInternal);
  QTest::keyClicks(w->txtDocNo, QStringLiteral("1"));
  QTest::mouseClick(w->cmdOk, Qt::LeftButton);
  Run(QStringLiteral("ALTER TABLE StockAway RENAME TO Stock"));
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("DelRoutine"))) << folder->ErrorLog().toStdString();
  EXPECT_FALSE(boxes->Prompts().contains(QStringLiteral("فاكتور مورد نظر حذف گرديد.")));
  EXPECT_EQ(Lines(1).size(), 2);
  EXPECT_EQ(Header(1, "DocNo").toString(), QStringLiteral("1"));
}

}  // namespace
