// The users window driven as a manager would: adding users with their permission
// tokens, changing a password, the refused saves and deletions, and a new cashier
// signing in with the password just given.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/Passwords.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "management/frmUsers.h"
#include "platform/Grid.h"
#include "shell/StartupJobs.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Types the text as a keyboard would, Persian letters included.
void TypeText(QWidget* widget, const QString& text) {
  // Sends one key event per character. QTest::keyClicks would narrow each character to Latin-1 and
  // lose the Persian letters, so the event is built here with its text given separately.
  for (const QChar ch : text) {
    // Qt's key codes for printable ASCII equal the upper-case character code: 'a' (0x61) becomes
    // 0x41, which is Qt::Key_A. Characters above ASCII get Key_unknown, and the event's text alone
    // carries them.
    const Qt::Key key = ch.unicode() < 0x80 ? static_cast<Qt::Key>(ch.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
  }
}

// Clicks the box's indicator (on the right in a right-to-left window).
void ClickBox(QCheckBox* box) {
  // A check box reacts to clicks on its indicator and label, not on blank space beside them, so
  // the centre of a wide box could miss. At a width of 120 the right-to-left click lands at x =
  // 112.
  const int x = box->isRightToLeft() ? box->width() - 8 : 8;
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, box->height() / 2));
}

// These texts are compared with the recorded prompts code unit by code unit. The outer blanks, the
// place of the "!" and the mix of the two letter forms ک and ك all count, so retyping one on
// another keyboard layout can break a test.
const QString kNameTaken = QStringLiteral(" نام کاربر پيش از اين ثبت شده ") + QLatin1Char('\n') +
                           QStringLiteral(" نام کاربر را تغيير دهيد ");
const QString kPasswordsDiffer = QStringLiteral("!كلمه عبور و تكرار آن يكي نيستند.");
const QString kNoUserName = QStringLiteral("!نام كاربري وارد نشده است");
const QString kDeleteQuestion = QStringLiteral("آيا براي حذف اطمينان داريد؟");
const QString kCannotDelete = QStringLiteral(" شما قادر به حذف اين نام کاربري نمي باشيد ");
const QString kLastAdministrator = QStringLiteral("!حداقل يك مدير ارشد فعال بايد باقي بماند");

// Tests act on the real widgets through mouse and key events, then look in three places: the
// stored row, the prompts recorded in boxes, and the window's own fields. Rows that a test needs
// beforehand go straight into the table through AddUser, past the window's checks.
class UsersTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A global outlives the test that set it, so it is put back before the window is built.
    gUserID = 0;
    window = std::make_unique<frmUsers>();
    // Click positions are worked out from widths and cell rectangles, which are settled once the
    // window has been shown and laid out.
    window->show();
  }

  // Runs in reverse of the set-up: the windows go first and the database fixture last. The login
  // and main windows are removed here too because a failed ASSERT leaves the test body early and
  // skips the test's own clean-up.
  void TearDown() override {
    window.reset();
    delete WindowRegistry::Existing(QStringLiteral("frmLogin"));
    frmMain::DestroyShared();
    // The process ender and the start-up jobs are hooks shared by the whole process; emptying them
    // keeps one test's replacements out of the next.
    frmMain::SetProcessEnder({});
    StartupJobs::SetJobs({});
    DatabaseTest::TearDown();
  }

  // The shared connection is opened and closed around one statement, so it is not held open while
  // the window under test works. The params fill the "?" marks in order.
  void Exec(const QString& sql, const QVariantList& params = {}) {
    EXPECT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }

  // Gives 0 when no such user exists, since an empty QVariant converts to 0. The deletion tests
  // read 0 as "gone" and any other value as "still there".
  qint64 UserId(const QString& userName) {
    return Scalar(QStringLiteral("SELECT ID FROM Users WHERE UserName = ?"), {userName}).toLongLong();
  }

  // The user name doubles as the display name and the password is "1" for each user made here,
  // which the password test later expects to stop working. Pass 0 as active for a user who may not
  // count as an administrator.
  void AddUser(const QString& userName, const QString& permissions, int active = 1) {
    Exec(QStringLiteral("INSERT INTO Users (Name, UserName, Password, PermissionLevel, Active) VALUES (?, ?, ?, ?, ?)"),
         {userName, userName, HashPassword(QStringLiteral("1"), 1000), permissions, active});
    // The row was written behind the window's back. Without a refresh the list would not hold it,
    // and SelectRow and Load would fail on their row check.
    window->GridRefresh();
  }

  // Replaces whatever the box holds. Keys are used instead of setText so that the box's own input
  // handling takes part, as when "12ab.5" ends up as "12.5".
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    TypeText(box, text);
  }

  // Toggles, it does not set: ticking token 8 for a user who already has it takes it away. Tests
  // use it in both directions.
  void Tick(int token) {
    QCheckBox* box = window->PermissionBox(token);
    ASSERT_NE(box, nullptr);
    // The permission boxes are spread over two tab pages, and a box on the hidden page cannot be
    // clicked as a user would. Its parent frame tells which page to bring forward first.
    window->tabPermission->setCurrentIndex(box->parentWidget() == window->MainPermissionFram ? 0 : 1);
    window->tabPermission_Click(window->tabPermission->currentIndex());
    ClickBox(box);
  }

  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // The list row of a user name, -1 when it is not listed.
  int ListRow(const QString& userName) const { return window->Grid1->FindRow(userName, 1); }

  // Moves the list's current row without loading the user into the fields, so a test can have one
  // user loaded and another one current. The check refuses row 0 as well as the -1 of a name not
  // found.
  void SelectRow(const QString& userName) {
    const int row = ListRow(userName);
    ASSERT_GT(row, 0) << userName.toStdString();
    window->Grid1->SetRowCol(row, 1);
  }

  // Loads a user by double-clicking the row. An ASSERT here ends this helper but not the calling
  // test, which goes on with the failure recorded.
  void Load(const QString& userName) {
    const int row = ListRow(userName);
    ASSERT_GT(row, 0) << userName.toStdString();
    platform::Grid* grid = window->Grid1;
    // visualRect answers in viewport coordinates, so the double-click must go to the viewport and
    // not to the grid around it.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
    ASSERT_EQ(window->txtUserName->text(), userName);
  }

  // Held by pointer so that the sign-in tests can close the window midway; the reset in TearDown
  // then has nothing left to do.
  std::unique_ptr<frmUsers> window;
};

TEST_F(UsersTest, ANewUserIsSavedWithItsTokensAndAHashedPassword) {
  Type(window->txtName, QStringLiteral("  رضا احمدي "));
  Type(window->txtUserName, QStringLiteral(" reza "));
  Type(window->txtPassword, QStringLiteral("12ab.5"));  // letters are dropped
  // The trailing blank must not count as a difference: after the letters are dropped above, both
  // boxes have to agree on "12.5".
  Type(window->txtConfirm, QStringLiteral("12.5 "));
  Type(window->txtLocation, QStringLiteral("صندوق 1"));
  // The ticked tokens are stored as one text joined with semicolons, so 0, 8 and 33 must come back
  // as "0;8;33".
  Tick(0);
  Tick(8);
  Tick(33);
  // A new user starts with this box unticked; one click is what makes the stored Active 1.
  ClickBox(window->chkActive);
  Click(window->cmdOk);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  EXPECT_TRUE(OpenConnection());
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT Name, UserName, Password, PermissionLevel, Location, Active FROM Users"));
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("رضا احمدي"));
  EXPECT_EQ(rs->Text(QStringLiteral("UserName")), QStringLiteral("reza"));
  EXPECT_EQ(rs->Text(QStringLiteral("PermissionLevel")), QStringLiteral("0;8;33"));
  EXPECT_EQ(rs->Text(QStringLiteral("Location")), QStringLiteral("صندوق 1"));
  EXPECT_EQ(rs->Long(QStringLiteral("Active")), 1);
  // Copied out while the connection is open, so the checks below do not need the recordset after
  // CloseConnection.
  const QString stored = rs->Text(QStringLiteral("Password"));
  CloseConnection();
  EXPECT_TRUE(IsHashedPassword(stored)) << stored.toStdString();
  // The stored text must not be the EncodeText form of the password either; the next line then
  // shows that the plain password still verifies.
  EXPECT_NE(stored, EncodeText(QStringLiteral("12.5")));
  EXPECT_TRUE(VerifyPassword(QStringLiteral("12.5"), stored));

  // The list shows the user; the fields are cleared for the next one.
  EXPECT_GT(ListRow(QStringLiteral("reza")), 0);
  EXPECT_TRUE(window->txtUserName->text().isEmpty());
  // 0 means no user is loaded, so the next save adds a row instead of changing reza's.
  EXPECT_EQ(window->EditUserID(), 0);
}

TEST_F(UsersTest, RefusedSavesWriteNothingAndKeepTheFields) {
  // This one row is the base for the count: after each refused case the table must still hold
  // exactly 1 user.
  AddUser(QStringLiteral("ali"), QStringLiteral("2"));
  struct Case {
    const char* what;
    QString userName, password, confirm, message;
  };
  const Case cases[] = {
      {"no user name", QStringLiteral("   "), QStringLiteral("1"), QStringLiteral("1"), kNoUserName},
      {"passwords differ", QStringLiteral("sara"), QStringLiteral("12"), QStringLiteral("13"), kPasswordsDiffer},
      {"name taken after trimming", QStringLiteral(" ali "), QStringLiteral("5"), QStringLiteral("5"), kNameTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes->Clear();
    // A refused save keeps its fields, so each case starts from a blank form to stay independent
    // of the one before.
    Click(window->cmdNewUser);
    Type(window->txtUserName, c.userName);
    Type(window->txtPassword, c.password);
    Type(window->txtConfirm, c.confirm);
    Click(window->cmdOk);
    EXPECT_EQ(boxes->Prompts(), QStringList{c.message});
    // The box keeps what was typed, blanks included: " ali " is compared as "ali" for the
    // duplicate check but is not rewritten on screen.
    EXPECT_EQ(window->txtUserName->text(), c.userName);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 1);
  }

  // Renaming an existing user to a name in use is refused as well.
  AddUser(QStringLiteral("sara"), QStringLiteral("2"));
  boxes->Clear();
  Load(QStringLiteral("sara"));
  Type(window->txtUserName, QStringLiteral("ali"));
  Click(window->cmdOk);
  EXPECT_EQ(boxes->Prompts(), QStringList{kNameTaken});
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserName = 'sara'")).toInt(), 1);

  // A user deleted at another station while shown: refused in the window's words, the
  // fields kept, nothing written and nothing logged.
  boxes->Clear();
  Load(QStringLiteral("sara"));
  // The order matters: the user is loaded first and then removed, so the window holds the ID of a
  // row that is gone when it saves.
  AtAnotherStation(QStringLiteral("DELETE FROM Users WHERE UserName = 'sara'"));
  Type(window->txtUserName, QStringLiteral("sara2"));
  Click(window->cmdOk);
  EXPECT_EQ(boxes->Prompts(),
            QStringList{QStringLiteral(" ثبت انجام نشد") + QLatin1Char('\n') + QStringLiteral("رديف مورد نظر حذف شده است")});
  EXPECT_EQ(window->txtUserName->text(), QStringLiteral("sara2"));
  // Looks for both names: the save must neither bring sara back nor insert her anew as sara2.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserName IN ('sara', 'sara2')")).toInt(), 0);
  EXPECT_EQ(folder->ErrorLog(), QString());
}

TEST_F(UsersTest, ChangingAPasswordAndDeactivatingAUser) {
  // Keeps an active holder of token 8 in the table, so that deactivating ali does not touch the
  // rule on the last administrator.
  AddUser(QStringLiteral("admin"), QStringLiteral("8"));
  AddUser(QStringLiteral("ali"), QStringLiteral("2;9"));
  const QString before = Scalar(QStringLiteral("SELECT Password FROM Users WHERE UserName = 'ali'")).toString();

  // Saved without a password: the stored one stays.
  Load(QStringLiteral("ali"));
  EXPECT_TRUE(window->PermissionBox(2)->isChecked());
  EXPECT_TRUE(window->PermissionBox(9)->isChecked());
  // The stored hash is not shown, so an empty password box on a loaded user stands for "leave it
  // as it is".
  EXPECT_TRUE(window->txtPassword->text().isEmpty());
  Type(window->txtLocation, QStringLiteral("انبار"));
  Click(window->cmdOk);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Password FROM Users WHERE UserName = 'ali'")).toString(), before);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Location FROM Users WHERE UserName = 'ali'")).toString(), QStringLiteral("انبار"));

  // A new password, and the user made inactive.
  Load(QStringLiteral("ali"));
  EXPECT_TRUE(window->chkActive->isChecked());
  Type(window->txtPassword, QStringLiteral("777"));
  Type(window->txtConfirm, QStringLiteral("777"));
  // The box was just seen to be ticked, so this click clears it and the save must store Active =
  // 0.
  ClickBox(window->chkActive);
  Click(window->cmdOk);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  const QString after = Scalar(QStringLiteral("SELECT Password FROM Users WHERE UserName = 'ali'")).toString();
  EXPECT_TRUE(IsHashedPassword(after));
  EXPECT_TRUE(VerifyPassword(QStringLiteral("777"), after));
  EXPECT_FALSE(VerifyPassword(QStringLiteral("1"), after));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Active FROM Users WHERE UserName = 'ali'")).toInt(), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT PermissionLevel FROM Users WHERE UserName = 'ali'")).toString(),
            QStringLiteral("2;9"));
}

TEST_F(UsersTest, DeleteActsOnTheUserShownAfterTheQuestion) {
  AddUser(QStringLiteral("admin"), QStringLiteral("8"));
  AddUser(QStringLiteral("ali"), QStringLiteral("2"));
  AddUser(QStringLiteral("sara"), QStringLiteral("2"));

  // Cancelled: nothing is deleted.
  Load(QStringLiteral("ali"));
  // The answer is queued before the click, because the question is asked and answered while the
  // click is still being handled.
  boxes->Answer(MessageBox::vbCancel);
  Click(window->cmdDel);
  EXPECT_EQ(boxes->Prompts(), QStringList{kDeleteQuestion});
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 3);

  // With ali loaded and sara's row current, ali (the user shown) is deleted.
  SelectRow(QStringLiteral("sara"));
  boxes->Clear();
  boxes->Answer(MessageBox::vbOK);
  Click(window->cmdDel);
  EXPECT_EQ(boxes->Prompts(), QStringList{kDeleteQuestion});
  EXPECT_EQ(UserId(QStringLiteral("ali")), 0);
  EXPECT_NE(UserId(QStringLiteral("sara")), 0);
  EXPECT_EQ(ListRow(QStringLiteral("ali")), -1);
  EXPECT_EQ(window->EditUserID(), 0);

  // With no user loaded, the list's current row is deleted.
  SelectRow(QStringLiteral("sara"));
  boxes->Clear();
  // No answer is queued here. The tests count on an unanswered question being taken as agreed; the
  // two tests that follow do the same.
  Click(window->cmdDel);
  EXPECT_EQ(UserId(QStringLiteral("sara")), 0);
}

TEST_F(UsersTest, AUserNamedByADocumentOrAPriceChangeIsKept) {
  AddUser(QStringLiteral("admin"), QStringLiteral("8"));
  AddUser(QStringLiteral("seller"), QStringLiteral("2"));
  AddUser(QStringLiteral("pricer"), QStringLiteral("1"));
  // Each user is named in one table only, seller in a document and pricer in a price change, so
  // the loop proves that either reference alone blocks the deletion.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, UserID) VALUES (1, '1', 2, ?)"),
       {UserId(QStringLiteral("seller"))});
  Exec(QStringLiteral("INSERT INTO Price_History (EAN_CODE, UserID, Price) VALUES ('111', ?, 5)"),
       {UserId(QStringLiteral("pricer"))});
  for (const QString& name : {QStringLiteral("seller"), QStringLiteral("pricer")}) {
    SCOPED_TRACE(name.toStdString());
    boxes->Clear();
    Load(name);
    Click(window->cmdDel);
    // The refusal comes after the question, so both prompts are expected, in this order.
    EXPECT_EQ(boxes->Prompts(), (QStringList{kDeleteQuestion, kCannotDelete}));
    EXPECT_NE(UserId(name), 0);
  }
}

TEST_F(UsersTest, TheLastActiveAdministratorStays) {
  // Of the three users only boss both holds token 8 and is active: old is inactive and ali lacks
  // the token. Any change that takes boss out leaves no administrator.
  AddUser(QStringLiteral("boss"), QStringLiteral("4;8"));
  AddUser(QStringLiteral("old"), QStringLiteral("8"), 0);  // inactive: does not count
  AddUser(QStringLiteral("ali"), QStringLiteral("2"));

  Load(QStringLiteral("boss"));
  Click(window->cmdDel);
  EXPECT_EQ(boxes->Prompts(), (QStringList{kDeleteQuestion, kCannotDelete}));
  EXPECT_NE(UserId(QStringLiteral("boss")), 0);

  // Neither losing token 8 nor being deactivated.
  struct Case {
    const char* what;
    int token;  // the box to untick, or -1 for chkActive
  };
  for (const Case c : {Case{"token 8 removed", 8}, Case{"deactivated", -1}}) {
    SCOPED_TRACE(c.what);
    boxes->Clear();
    // Loading again brings the boxes back to the stored "4;8" and active. The refused save before
    // it left them changed, and a second toggle would undo the first.
    Load(QStringLiteral("boss"));
    if (c.token < 0)
      ClickBox(window->chkActive);
    else
      Tick(c.token);
    Click(window->cmdOk);
    EXPECT_EQ(boxes->Prompts(), QStringList{kLastAdministrator});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PermissionLevel FROM Users WHERE UserName = 'boss'")).toString(),
              QStringLiteral("4;8"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Active FROM Users WHERE UserName = 'boss'")).toInt(), 1);
  }

  // With a second active administrator both are allowed.
  boxes->Clear();
  // ali gains token 8 and becomes the second active administrator, which lets boss drop to "4".
  // That leaves ali as the last one, so the deletion at the end is refused in turn.
  Load(QStringLiteral("ali"));
  Tick(8);
  Click(window->cmdOk);
  Load(QStringLiteral("boss"));
  Tick(8);
  Click(window->cmdOk);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT PermissionLevel FROM Users WHERE UserName = 'boss'")).toString(),
            QStringLiteral("4"));
  Load(QStringLiteral("ali"));
  Click(window->cmdDel);
  EXPECT_EQ(boxes->Prompts(), (QStringList{kDeleteQuestion, kCannotDelete}));
}

// A user saved with no permission ticked holds the empty text, not NULL; the users
// window and the sign-in read it back as no permission.
TEST_F(UsersTest, NoPermissionTickedIsStoredAsTheEmptyTextAndReadBackAsNone) {
  AddUser(QStringLiteral("admin"), QStringLiteral("8"));
  AddUser(QStringLiteral("clerk"), QStringLiteral("2;4"));
  const struct {
    const char* what;
    const char* userName;
    bool added;  // false: an existing user whose ticks are all taken off
  } cases[] = {
      {"a new user", "newbie", true},
      {"an existing user", "clerk", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString userName = QString::fromLatin1(c.userName);
    if (c.added) {
      Click(window->cmdNewUser);
      Type(window->txtName, userName);
      Type(window->txtUserName, userName);
      ClickBox(window->chkActive);
    } else {
      Load(userName);
      // Both tokens are ticked after loading, so toggling them leaves the user with none.
      for (int token : {2, 4}) Tick(token);
    }
    Type(window->txtPassword, QStringLiteral("55"));
    Type(window->txtConfirm, QStringLiteral("55"));
    Click(window->cmdOk);
    ASSERT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    // In SQL a NULL does not equal '', so this count finds a row only if the empty text was really
    // stored.
    EXPECT_EQ(Count(QStringLiteral("Users WHERE UserName = ? AND PermissionLevel = ''"), {userName}), 1);
    EXPECT_EQ(Count(QStringLiteral("Users WHERE PermissionLevel IS NULL")), 0);

    Load(userName);
    for (int token : frmUsers::PermissionTokens()) EXPECT_FALSE(window->PermissionBox(token)->isChecked()) << token;
    Click(window->cmdNewUser);
  }
  window.reset();

  // Signing in: no menu item of a permission is enabled.
  frmMain::SetProcessEnder([] {});
  WindowRegistry::Register(QStringLiteral("frmLogin"), [] { return new frmLogin; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A marker that no sign-in would produce. Without it, an empty value left from earlier could
    // pass for one that the sign-in wrote.
    gPermissionLevel = QStringLiteral("unset");
    auto* login = qobject_cast<frmLogin*>(WindowRegistry::Instance(QStringLiteral("frmLogin")));
    login->setProperty("Sender", QString());
    login->show();
    login->txtUserName->clear();
    login->txtPass->clear();
    QTest::keyClicks(login->txtUserName, QString::fromLatin1(c.userName));
    QTest::keyClicks(login->txtPass, QStringLiteral("55"));
    QTest::mouseClick(login->cmdOk, Qt::LeftButton);
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    frmMain* mainWindow = frmMain::Shared();
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_EQ(gUserName, QString::fromLatin1(c.userName));
    EXPECT_EQ(gPermissionLevel, QString());
    // An item that is not found gives no value, and value_or(true) turns that into a failure, so a
    // misspelt name cannot pass as a disabled item.
    for (const char* item : {"mnuSales", "mnuUser", "mnuGood", "mnuBranchesRecieve"})
      EXPECT_FALSE(mainWindow->ItemEnabled(QString::fromLatin1(item)).value_or(true)) << item;
    // Both windows are removed so that the next user signs in through a fresh login and gets a
    // main window of their own.
    delete WindowRegistry::Existing(QStringLiteral("frmLogin"));
    frmMain::DestroyShared();
  }
}

TEST_F(UsersTest, ANewCashierSignsInWithTheNewPasswordAndSeesTheCashiersMenus) {
  AddUser(QStringLiteral("admin"), QStringLiteral("8"));
  Type(window->txtName, QStringLiteral("صندوقدار"));
  Type(window->txtUserName, QStringLiteral("cashier"));
  Type(window->txtPassword, QStringLiteral("4321"));
  Type(window->txtConfirm, QStringLiteral("4321"));
  // Token 2 is the only one given. It must come back from the sign-in as "2", enable mnuSales and
  // leave the other three items disabled.
  Tick(2);
  ClickBox(window->chkActive);
  Click(window->cmdOk);
  ASSERT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  window.reset();

  frmMain::SetProcessEnder([] {});
  WindowRegistry::Register(QStringLiteral("frmLogin"), [] { return new frmLogin; });
  auto* login = qobject_cast<frmLogin*>(WindowRegistry::Instance(QStringLiteral("frmLogin")));
  login->setProperty("Sender", QString());
  login->show();
  QTest::keyClicks(login->txtUserName, QStringLiteral("cashier"));
  QTest::keyClicks(login->txtPass, QStringLiteral("4321"));
  QTest::mouseClick(login->cmdOk, Qt::LeftButton);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  frmMain* mainWindow = frmMain::Shared();
  ASSERT_NE(mainWindow, nullptr);
  EXPECT_EQ(gUserName, QStringLiteral("cashier"));
  EXPECT_EQ(gPermissionLevel, QStringLiteral("2"));
  // The fallback is the failing answer in each check: false where the item must be enabled, true
  // where it must be disabled.
  EXPECT_TRUE(mainWindow->ItemEnabled(QStringLiteral("mnuSales")).value_or(false));
  EXPECT_FALSE(mainWindow->ItemEnabled(QStringLiteral("mnuUser")).value_or(true));
  EXPECT_FALSE(mainWindow->ItemEnabled(QStringLiteral("mnuGood")).value_or(true));
  EXPECT_FALSE(mainWindow->ItemEnabled(QStringLiteral("mnuBranchesRecieve")).value_or(true));
}

}  // namespace
