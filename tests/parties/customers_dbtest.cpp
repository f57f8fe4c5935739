// The customer window driven as a user drives it: a customer added from a sale window
// comes back to it, an edited one keeps its code and ledger account, refused and failed
// saves leave nothing behind, and a deletion removes the customer shown.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "parties/PartyRecords.h"
#include "parties/RegisterWindows.h"
#include "parties/frmCustomers.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"
#include "parties/WindowDriver.h"

using namespace MainModule;
using namespace partytest;

namespace {

// A window that takes a party: a sale window when named so.
class Caller : public QWidget, public Openers::PartyOpener {
 public:
  // The object name is all that sets a sale window apart from the main window here: the same class
  // serves as frmSale, which is handed the party, and as frmMain, which is not.
  explicit Caller(const QString& name) { setObjectName(name); }
  // Keeps every call instead of the last one, so a test can tell a party handed over twice from
  // one handed over once.
  void SetParty(int id, const QString& name, const QString& code) override { handed.append({id, name, code}); }
  struct Party {
    int id;
    QString name;
    QString code;
  };
  QList<Party> handed;
};

// Prompts are compared as whole strings, so these must match the window's wording letter for
// letter.
const QString kDuplicateCode = QStringLiteral("کد مشتري تکراري است");
const QString kConnectionFailed = QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي");
const QString kDeleteQuestion = QStringLiteral("آيا براي حذف اطمينان داريد؟");

// Each test opens the window through Open, acts on it in a script while it is modal, and reads the
// tables back once it has closed. Value, Count and Exec are for checks and rows that go round the
// window.
class CustomerWindow : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    parties::RegisterWindows();
    // The user and date set here are the values the tests expect in RegisterUserId,
    // LastModifiedUserId and RegisteredDate.
    gListLimit = QStringLiteral(" 100 ");
    gUserID = 3;
    gToday = QStringLiteral("1403/05/10");
  }
  void TearDown() override {
    // Windows are deleted before the base class takes the database down. Existing may give null
    // for a window the test did not open, which delete accepts.
    delete WindowRegistry::Existing(QStringLiteral("frmCustomers"));
    delete WindowRegistry::Existing(QStringLiteral("frmCompanySearch"));
    DatabaseTest::TearDown();
  }

  static void Setting(const char* section, const char* key, const QString& value) {
    platform::SaveSetting(platform::kAppName, QString::fromLatin1(section), QString::fromLatin1(key), value);
  }

  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Scalar(sql, params); }
  // A NULL or missing value reads as 0.
  int Count(const QString& sql, const QVariantList& params = {}) { return Value(sql, params).toInt(); }
  void Exec(const QString& sql, const QVariantList& params = {}) {
    // The scope lasts for this one statement, so no connection of the test's own is left open when
    // a window is checked for closing its connection.
    ConnectionScope scope;
    gConnection->Execute(sql, params);
  }

  // A customer with its ledger account, as the window saves one.
  qint32 AddCustomer(const QString& code, const QString& name, const QString& family) {
    ConnectionScope scope;
    parties::NewParty party;
    party.Code = code;
    party.Name = name;
    party.Family = family;
    // Goes straight to the insert, so no window opens and no SMS is started for rows that only
    // prepare a test.
    return parties::InsertParty(*gConnection, party).Counter;
  }

  // Shows the window for the caller as a sale window or the main window opens it.
  void Open(Caller& caller, const std::function<void(QWidget*)>& script, bool* leftOpen = nullptr) {
    // Openers::ShowModal blocks until the window closes, so the script runs from the timer in
    // RunModal meanwhile. TypeNo 11 is the type under which the tests look up customers in Types.
    RunModal(QStringLiteral("frmCustomers"),
             [&] { Openers::ShowModal(QStringLiteral("frmCustomers"), &caller, {{QStringLiteral("TypeNo"), 11}}); }, script,
             leftOpen);
  }

  // Finds a customer by the counter in column 8, so tests do not depend on how the list is sorted.
  // Gives -1 when the customer is not listed.
  static int RowOf(platform::Grid* grid, qint32 counter) {
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row)
      if (grid->TextMatrix(row, 8).toInt() == counter) return row;
    return -1;
  }
};

TEST_F(CustomerWindow, NewCustomerFromSaleWindowComesBackWithAccountAndWelcomeSms) {
  // Stored before the window opens, since the proposed code is read from the box before anything
  // is typed.
  Setting("CustomerSetting", "CodePattern", QStringLiteral("##-#-#####"));
  Setting("PortNo", "SMSCustomer", QStringLiteral("1"));
  // The next code is one above the highest: 00-0-00004 is read as 4, and 5 is written through the
  // pattern as 00-0-00005.
  AddCustomer(QStringLiteral("00-0-00004"), QStringLiteral("old"), QStringLiteral("one"));
  Caller sale(QStringLiteral("frmSale"));
  // Starts as the opposite of the expected value, so the check below cannot pass on the initial
  // value.
  bool leftOpen = true;
  QString proposed;
  Open(sale, [&](QWidget* w) {
    proposed = Child<QLineEdit>(w, "txtNo")->text();
    Type(w, "txtName", QStringLiteral("Sara"));
    Type(w, "txtLName", QStringLiteral("Karimi"));
    Type(w, "txtMobile", QStringLiteral("09121234567"));
    // The click comes last in the script because this save closes the window.
    Click(w, "cmdSave");
  }, &leftOpen);
  EXPECT_FALSE(leftOpen) << "the save closes the window for the sale window";
  EXPECT_EQ(proposed, QStringLiteral("00-0-00005"));
  // Fatal, because the lines below index the first entry.
  ASSERT_EQ(sale.handed.size(), 1);
  const qint32 counter = sale.handed[0].id;
  EXPECT_EQ(sale.handed[0].code, QStringLiteral("00-0-00005"));
  EXPECT_EQ(Value(QStringLiteral("SELECT Code FROM Types WHERE Counter = ? AND TypeNo = 11"), {counter}).toString(),
            QStringLiteral("00-0-00005"));
  EXPECT_EQ(Value(QStringLiteral("SELECT Value5 FROM Types WHERE Counter = ?"), {counter}).toString(),
            QStringLiteral("09121234567"));
  EXPECT_EQ(Value(QStringLiteral("SELECT RegisterUserId FROM Types WHERE Counter = ?"), {counter}).toInt(), 3);
  EXPECT_EQ(Value(QStringLiteral("SELECT RegisteredDate FROM Types WHERE Counter = ?"), {counter}).toString(), gToday);
  // The join follows the customer's own AccountingGroupID, so it proves the link as well as the
  // account. The account is named first name, then family name, under parent 11.
  EXPECT_EQ(Value(QStringLiteral("SELECT a.Name FROM tblAccountingGroup a JOIN Types t ON t.AccountingGroupID = a.ID "
                                 "WHERE t.Counter = ? AND a.ParentCode = 11"),
                  {counter})
                .toString(),
            QStringLiteral("Sara Karimi"));
  // The launch happens outside this process's control flow, so the log is waited for. Its last
  // argument is the counter of the new customer.
  const QStringList log = folder->WaitForLaunches(1);
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log[0], QStringLiteral("DovrinAcc mnuSMSSenderAutomate,2,%1").arg(counter));
}

TEST_F(CustomerWindow, EditedCustomerKeepsCodeAndAccount) {
  const qint32 counter = AddCustomer(QStringLiteral("7"), QStringLiteral("Ali"), QStringLiteral("Rad"));
  const int account = Value(QStringLiteral("SELECT AccountingGroupID FROM Types WHERE Counter = ?"), {counter}).toInt();
  // An unset account would read as 0, and the comparison after the edit would then hold without
  // proving anything.
  ASSERT_GT(account, 0);
  Caller main(QStringLiteral("frmMain"));
  bool leftOpen = false;
  Open(main, [&](QWidget* w) {
    auto* grid = Child<platform::Grid>(w, "Grid1");
    const int row = RowOf(grid, counter);
    // A fatal check inside the script returns from the lambda only. RunModal then closes the
    // window and the checks after Open still run.
    ASSERT_GE(row, 1);
    DoubleClickRow(grid, row);
    EXPECT_EQ(Child<QLineEdit>(w, "txtNo")->text(), QStringLiteral("7"));
    // Another window takes the activation and gives it back: the code stays.
    QWidget other;
    other.show();
    other.activateWindow();
    // Activation arrives through the event loop. Without the wait the customer window might not
    // have lost it before it is given back.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(Child<QLineEdit>(w, "txtNo")->text(), QStringLiteral("7"));
    Type(w, "txtLName", QStringLiteral("Radmanesh"));
    Click(w, "cmdSave");
    EXPECT_TRUE(w->isVisible()) << "opened from the main window, it stays open";
    // The same row number is read again, so the save has to update the list in place and not
    // reorder it.
    EXPECT_EQ(grid->TextMatrix(row, 3), QStringLiteral("Radmanesh")) << "the list row follows";
  }, &leftOpen);
  EXPECT_TRUE(leftOpen);
  EXPECT_TRUE(main.handed.isEmpty()) << "only a sale window is handed a customer";
  // A second row here would mean the edit was saved as a new customer.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 11")), 1);
  EXPECT_EQ(Value(QStringLiteral("SELECT Code FROM Types WHERE Counter = ?"), {counter}).toString(), QStringLiteral("7"));
  // The account keeps its ID and takes the new name, so whatever refers to it by ID still does.
  EXPECT_EQ(Value(QStringLiteral("SELECT AccountingGroupID FROM Types WHERE Counter = ?"), {counter}).toInt(), account);
  EXPECT_EQ(Value(QStringLiteral("SELECT LastModifiedUserId FROM Types WHERE Counter = ?"), {counter}).toInt(), 3);
  EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM tblAccountingGroup WHERE ID = ?"), {account}).toString(),
            QStringLiteral("Ali Radmanesh"));
  EXPECT_TRUE(folder->LaunchLog().isEmpty()) << "no welcome SMS without the setting";
}

// Each way a save can fail: nothing is written, no transaction stays open, no SMS
// goes out, the sale window is handed nothing and the window keeps what was typed.
TEST_F(CustomerWindow, RefusedOrFailedSaveLeavesNothing) {
  // The welcome SMS is switched on so that the empty launch log at the end comes from the failed
  // saves and not from the setting.
  Setting("PortNo", "SMSCustomer", QStringLiteral("1"));
  AddCustomer(QStringLiteral("5"), QStringLiteral("Taken"), QStringLiteral("Code"));
  const struct {
    const char* name;
    QString code;  // typed into the code box; empty keeps the proposal
    bool breakConnection;
    QString message;
  } cases[] = {
      {"a code another customer has", QStringLiteral("5"), false, kDuplicateCode},
      {"the connection failing", QString(), true, kConnectionFailed},
  };
  // Counted after the first customer is added, so the figure already includes that customer's
  // account.
  const int accounts = Count(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Caller sale(QStringLiteral("frmSale"));
    // Kept because the connection case overwrites the global string that the helpers connect with
    // too.
    const QString good = gConnectionString;
    bool leftOpen = false;
    Open(sale, [&](QWidget* w) {
      if (!c.code.isEmpty()) Type(w, "txtNo", c.code);
      Type(w, "txtName", QStringLiteral("New"));
      Type(w, "txtLName", QStringLiteral("One"));
      // Drops any prompt raised by typing, leaving those of the save.
      boxes->Clear();
      // Broken only after the window is open and filled in, so the save is the step that fails. It
      // is put back right after the click, before anything else needs the database.
      if (c.breakConnection) gConnectionString = QStringLiteral("Provider=None;");
      Click(w, "cmdSave");
      gConnectionString = good;
      EXPECT_EQ(boxes->Prompts(), QStringList{c.message});
      EXPECT_TRUE(w->isVisible());
      EXPECT_EQ(Child<QLineEdit>(w, "txtName")->text(), QStringLiteral("New")) << "the boxes keep their text";
      // Holds only because the script has no ConnectionScope of its own at this point.
      EXPECT_EQ(ConnectionLevels(), 0) << "the connection is closed";
    }, &leftOpen);
    gConnectionString = good;
    EXPECT_TRUE(leftOpen);
    EXPECT_TRUE(sale.handed.isEmpty());
    // The one row is the customer added at the start of the test.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 11")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup")), accounts);
    ConnectionScope scope;
    // The scope above connects again with the restored string; a transaction left behind by the
    // save would show up here.
    EXPECT_FALSE(gConnection->InTransaction());
  }
  EXPECT_TRUE(folder->LaunchLog().isEmpty()) << "a failed save sends no SMS";
}

TEST_F(CustomerWindow, DeleteRemovesTheCustomerShownAfterTheQuestion) {
  // Three customers with separate parts: one to delete, one that must survive although its row is
  // current, and one that cannot be deleted.
  const qint32 shown = AddCustomer(QStringLiteral("1"), QStringLiteral("Shown"), QStringLiteral("One"));
  const qint32 other = AddCustomer(QStringLiteral("2"), QStringLiteral("Other"), QStringLiteral("Two"));
  const qint32 buyer = AddCustomer(QStringLiteral("3"), QStringLiteral("Buyer"), QStringLiteral("Three"));
  // This sale makes the third customer one that other rows depend on, which is why its deletion is
  // refused before any question is asked.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, CompanyID, DocSum) VALUES (1, '1', 2, ?, 100)"),
       {buyer});
  Caller main(QStringLiteral("frmMain"));
  Open(main, [&](QWidget* w) {
    auto* grid = Child<platform::Grid>(w, "Grid1");
    // An answer of 0 means no question is expected and none is queued. The confirmed deletion has
    // to come last, since the cancelled case needs the same customer still in the list.
    const struct {
      qint32 load;
      int answer;
      QStringList prompts;
      bool gone;
    } cases[] = {
        {buyer, 0, {QStringLiteral("شما قادر به حذف نمي باشيد\nابتدا کليه وابستگي ها را حذف نمائيد")}, false},
        {shown, MessageBox::vbCancel, {kDeleteQuestion}, false},
        {shown, MessageBox::vbOK, {kDeleteQuestion}, true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.load);
      // The double click loads the customer into the boxes, and that customer is the one the
      // delete button acts on.
      DoubleClickRow(grid, RowOf(grid, c.load));
      // The list's current row is another customer: it plays no part.
      grid->SetRow(RowOf(grid, other));
      boxes->Clear();
      // Queued before the click, because the question is asked and answered inside it.
      if (c.answer) boxes->Answer(c.answer);
      Click(w, "cmdDel");
      EXPECT_EQ(boxes->Prompts(), c.prompts);
      EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE Counter = ?"), {c.load}), c.gone ? 0 : 1);
      EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE Counter = ?"), {other}), 1);
    }
    EXPECT_EQ(Child<QLineEdit>(w, "txtName")->text(), QString()) << "a new customer after the deletion";
  });
}

TEST_F(CustomerWindow, MobileCheckMarksNumbersOtherRowsHave) {
  const qint32 owner = AddCustomer(QStringLiteral("9"), QStringLiteral("Has"), QStringLiteral("Mobile"));
  // Value5 is the column where the window stores the mobile number.
  Exec(QStringLiteral("UPDATE Types SET Value5 = '09350000000' WHERE Counter = ?"), {owner});
  Caller main(QStringLiteral("frmMain"));
  Open(main, [&](QWidget* w) {
    auto* mark = Child<QLabel>(w, "lblMobileRepeat");
    // The first number has 10 digits, one too few, and the second has 11 but starts with 08, so
    // both are refused with a prompt. The third belongs to the customer above and is marked
    // without one. The free number comes last, so it also shows that the mark goes away again.
    const struct {
      QString mobile;
      QStringList prompts;
      bool marked;
    } cases[] = {
        {QStringLiteral("0935000000"), {QStringLiteral("شماره وارده صحيح نميباشد")}, false},
        {QStringLiteral("08350000000"), {QStringLiteral("شماره وارده صحيح نميباشد")}, false},
        {QStringLiteral("09350000000"), {}, true},
        {QStringLiteral("09351111111"), {}, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.mobile.toStdString());
      boxes->Clear();
      // Type puts the focus in the box first, so moving to the name box counts as leaving it each
      // time round.
      Type(w, "txtMobile", c.mobile);
      Child<QLineEdit>(w, "txtName")->setFocus(Qt::TabFocusReason);  // leaving the box checks it
      EXPECT_EQ(boxes->Prompts(), c.prompts);
      EXPECT_EQ(mark->isVisible(), c.marked);
    }
    // The loop ended on a free number, so the taken one is typed again to bring the mark back for
    // the text check and the save.
    Type(w, "txtMobile", QStringLiteral("09350000000"));
    Child<QLineEdit>(w, "txtName")->setFocus(Qt::TabFocusReason);
    // The text names the owner by code, here 9, not by counter.
    EXPECT_EQ(mark->text(), QStringLiteral("! موبايل وارده براي مشتري با کد : 9 نيز وجود دارد"));
    Type(w, "txtName", QStringLiteral("Second"));
    Type(w, "txtLName", QStringLiteral("Owner"));
    boxes->Clear();
    Click(w, "cmdSave");
    // While typing, a number in use only gets the mark; on saving it is refused, and the count
    // below shows that no second customer was written.
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("موبايل وارده تکراري است")});
  });
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 11")), 1);
}

}  // namespace
