// Signing in, the first administrator, the change of user, the main window's load
// sequence, its status bar and title, and the exit question, driven as a user would.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/Passwords.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "platform/Settings.h"
#include "shell/MainCommands.h"
#include "shell/StartupJobs.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "support/Keys.h"
#include "support/XServer.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The tests compare these texts with the recorded prompts character for character, so the Arabic
// yeh in them must not be changed to the Persian one, and the leading exclamation mark belongs to
// the text.
const QString kInvalidUser = QStringLiteral("نام کاربري يا کلمه عبور وارده معتبر نميباشد.");
const QString kEmptyPassword = QStringLiteral("!کلمه عبور وارد نشده است");
const QString kExitQuestion = QStringLiteral("آيا از برنامه خارج مي شويد ؟");
const QString kTitle = QStringLiteral("سيستم فروشگاهي Pelunor");

void SaveKodrana(const QString& section, const QString& key, const QString& value) {
  platform::SaveSetting(platform::kAppName, section, key, value);
}

// Starts a test with nobody signed in and with an installation name and password stored, from
// which the sign-in window can make the first administrator. The inherited boxes records message
// prompts and supplies the answers, and the inherited folder holds the settings files and the log
// of launched programs. Ending the process is replaced by a counter, so a test can answer Yes to
// the exit question and still go on checking.
class LoginTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    SaveKodrana(QStringLiteral("Installation"), QStringLiteral("FirstUserName"), QStringLiteral("admin"));
    SaveKodrana(QStringLiteral("Installation"), QStringLiteral("FirstUserPassword"), QStringLiteral("Secret1"));
    // The lambda keeps a pointer to this fixture, which lives for one test, so TearDown has to
    // take it out again.
    frmMain::SetProcessEnder([this] { ++ended; });
    // Registering makes no window yet. Tests rely on that: they add rows or change settings first
    // and then call Login(), which loads the window with them in place.
    WindowRegistry::Register(QStringLiteral("frmLogin"), [] { return new frmLogin; });
    // These globals outlive a test. Without the reset, a user left by an earlier test would break
    // checks such as gUserID still being 0 after a refusal.
    gUserID = 0;
    gUserName.clear();
    gPermissionLevel.clear();
    gPermissionGroup2 = false;
    gCompanyName.clear();
  }

  void TearDown() override {
    // Existing is asked here because Instance would make a window just to have it deleted. The
    // windows go before the base class takes down its database and folder.
    delete WindowRegistry::Existing(QStringLiteral("frmLogin"));
    frmMain::DestroyShared();
    frmMain::SetProcessEnder({});
    // Jobs set by a test capture that test's local variables by reference, so they must not stay
    // installed for the next one.
    StartupJobs::SetJobs({});
    DatabaseTest::TearDown();
  }

  // Repeated calls give the same window until it is deleted; the call after that loads a new one.
  // Tests use this both to look at the window again after a sign-in and to force a fresh load.
  frmLogin* Login() { return qobject_cast<frmLogin*>(WindowRegistry::Instance(QStringLiteral("frmLogin"))); }

  // Opens and closes the connection around the one statement, so the code under test does not
  // start with a connection left open by the test.
  void Exec(const QString& sql, const QVariantList& params = {}) {
    EXPECT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }

  // The stored text goes into the Password column as it is, so the caller picks its form:
  // HashPassword for a hashed one, EncodeText for the old one. The Name column gets a prefix
  // before the user name, which keeps the two columns distinguishable. Passing 0 for active makes
  // a row that must not sign in, and a null QVariant leaves Location NULL.
  void AddUser(const QString& userName, const QString& stored, const QString& permissions, int active = 1,
               const QVariant& location = QStringLiteral("صندوق")) {
    Exec(QStringLiteral("INSERT INTO Users (Name, UserName, Password, PermissionLevel, Location, Active) "
                        "VALUES (?, ?, ?, ?, ?, ?)"),
         {QStringLiteral("نام ") + userName, userName, stored, permissions, location, active});
  }

  // Types into the boxes and confirms with the button.
  static void Type(frmLogin* login, const QString& user, const QString& password) {
    // The name may already be filled in on loading, and key clicks add to what is there: typing
    // admin after admin would give adminadmin. The clicks are sent straight to the given box, so
    // this helper proves nothing about focus; the tests further down do that.
    login->txtUserName->clear();
    login->txtPass->clear();
    QTest::keyClicks(login->txtUserName, user);
    QTest::keyClicks(login->txtPass, password);
    QTest::mouseClick(login->cmdOk, Qt::LeftButton);
  }

  // The start-up sign-in: the window shown modelessly, as the splash does.
  void SignInAtStart(const QString& user, const QString& password) {
    frmLogin* login = Login();
    // An empty Sender marks the sign-in at start, as opposed to frmMain at the change of user. It
    // is set before the button is clicked, since confirming is what acts on the sign-in.
    login->setProperty("Sender", QString());
    // A modeless show returns at once, so the typing can simply follow it, without the timer that
    // ChangeUser needs.
    login->show();
    Type(login, user, password);
  }

  // The change of user: the command of the main window opens the window modally.
  void ChangeUser(const std::function<void(frmLogin*)>& drive) {
    bool driven = false;
    // Queued before the command runs, because Run does not return until the modal window has
    // closed. The timer fires inside that window's own event loop and plays the user there.
    QTimer::singleShot(0, [&] {
      frmLogin* login = Login();
      EXPECT_TRUE(login->isVisible());
      EXPECT_EQ(login->Sender(), QStringLiteral("frmMain"));
      drive(login);
      driven = true;
      // A window that is still open, as after a refused exit, would keep Run from returning.
      // Closing it with done raises no exit question of its own, so the prompts a test counts stay
      // those caused by its own clicks.
      if (login->isVisible()) login->done(QDialog::Rejected);
    });
    MainCommands::Run(frmMain::Shared(), QStringLiteral("mnuChangeKeyboard"));
    // Without this check, a command that opened no window would skip the checks inside drive and
    // still pass.
    EXPECT_TRUE(driven);
  }

  // Launched programs write their log lines in their own time, so this waits first and counts
  // afterwards. The second argument is the length of the whole log, not the number of matches:
  // with one backup line and two Fenwik lines, Starts("Fenwik 0", 3) gives 2.
  int Starts(const QString& line, qsizetype expectedLines) const {
    return static_cast<int>(folder->WaitForLaunches(expectedLines).count(line));
  }

  // Raised by the process ender from SetUp; 0 means that no exit has been carried out.
  int ended = 0;
};

TEST_F(LoginTest, AnEmptyUsersTableGetsOneAdministratorWithAHashedPassword) {
  frmLogin* login = Login();
  EXPECT_EQ(login->txtUserName->text(), QStringLiteral("admin"));
  // Deleting the window makes the next Login() load a new one, which meets a table that already
  // holds the administrator and must not add a second.
  delete login;
  Login();  // a second station, or the window loaded again
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Users")).toString(), QStringLiteral("کاربر ارشد"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT PermissionLevel FROM Users")).toString(), QStringLiteral("8"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Location FROM Users")).toString(), QStringLiteral("admin"));
  // The hash cannot be compared with a fixed text, so the test checks its form first and then that
  // the installation password verifies against it.
  const QString stored = Scalar(QStringLiteral("SELECT Password FROM Users")).toString();
  EXPECT_TRUE(IsHashedPassword(stored));
  EXPECT_TRUE(VerifyPassword(QStringLiteral("Secret1"), stored));
}

TEST_F(LoginTest, NoAdministratorBesideInactiveUsersOrWithoutTheInstallationPassword) {
  // One inactive row is enough to make the table count as filled: the number of rows has to stay 1
  // after loading.
  AddUser(QStringLiteral("old"), EncodeText(QStringLiteral("x")), QStringLiteral("8"), 0);
  Login();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 1);
  // The old window has to go before the second case, or the Login() below would return it without
  // looking at the emptied table and the blank password.
  delete Login();
  Exec(QStringLiteral("DELETE FROM Users"));
  SaveKodrana(QStringLiteral("Installation"), QStringLiteral("FirstUserPassword"), QString());
  // FirstUserName is still admin here, yet the box must stay blank: the name is offered only
  // together with an installation password.
  EXPECT_TRUE(Login()->txtUserName->text().isEmpty());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 0);
}

TEST_F(LoginTest, RefusedSignInsShowTheirMessageAndChangeNothing) {
  AddUser(QStringLiteral("sara"), HashPassword(QStringLiteral("pw"), 1000), QStringLiteral("2"), 0);
  struct Case {
    const char* user;
    const char* password;
    QString message;
  };
  // Three blanks get the same message as no password at all, while an unknown name and an inactive
  // user share the other text, so the message does not tell which of the two it was.
  const Case cases[] = {
      {"admin", "", kEmptyPassword},
      {"admin", "   ", kEmptyPassword},
      {"admin", "wrong", kInvalidUser},
      {"nobody", "Secret1", kInvalidUser},
      {"sara", "pw", kInvalidUser},  // inactive
  };
  frmLogin* login = Login();
  login->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user + std::string(" / ") + c.password);
    // The recorder is emptied for each case, so the count of 1 below belongs to this attempt
    // alone.
    boxes->Clear();
    Type(login, QString::fromUtf8(c.user), QString::fromUtf8(c.password));
    // This has to stop the test on failure, because taking the first element of an empty prompt
    // list is not allowed.
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_EQ(boxes->Prompts().first(), c.message);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->txtUserName->text(), QString::fromUtf8(c.user));
    // The main window comes into being with a successful sign-in, so a null pointer here shows
    // that the refusal got no further than its message.
    EXPECT_EQ(frmMain::Shared(), nullptr);
    EXPECT_EQ(gUserID, 0);
  }
  EXPECT_TRUE(folder->LaunchLog().isEmpty());
}

// The refusal is a real box, closed with Enter; what the user types next lands in the
// password box (its text selected, so it is typed over) and signs in.
TEST_F(LoginTest, AfterTheRefusalBoxTheTypingGoesToThePassword) {
  // An empty responder lets the refusal open as a real QMessageBox instead of being recorded. The
  // old responder is kept so that it can be put back for the second attempt.
  const MessageBox::Responder recorder = MessageBox::SetResponder({});
  frmLogin* login = Login();
  login->show();
  QApplication::setActiveWindow(login);
  ASSERT_TRUE(QTest::qWaitForWindowActive(login));
  login->txtUserName->setFocus();
  EXPECT_TRUE(testsupport::TypeText(QStringLiteral("admin")));
  login->txtPass->setFocus();
  EXPECT_TRUE(testsupport::TypeText(QStringLiteral("wrong")));

  QString shown;
  // The box runs its own event loop inside the key press that opens it, so a timer has to read and
  // close it from within.
  auto* poll = new QTimer(login);
  QObject::connect(poll, &QTimer::timeout, poll, [&shown, poll] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Wait until the box is active and one of its own children has the focus; an Enter sent sooner
    // could land in the sign-in window.
    if (!box || !box->isActiveWindow() || !box->isAncestorOf(QApplication::focusWidget())) return;
    // Stopped before the key is sent, so that no later tick presses Enter a second time.
    poll->stop();
    shown = box->text();
    testsupport::PressKey(Qt::Key_Return);
  });
  poll->start(10);
  // Should the box never gain the focus, it is rejected after ten seconds. The test then fails on
  // the empty shown text instead of hanging.
  QTimer::singleShot(10000, login, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
  });
  login->cmdOk->setFocus();
  // This call returns after the box has been closed by the timer, which is why shown can be
  // checked right below.
  testsupport::PressKey(Qt::Key_Return);
  delete poll;
  MessageBox::SetResponder(recorder);
  ASSERT_EQ(shown, kInvalidUser);
  // Lets the pending activation and focus events run before the focus is examined.
  QApplication::processEvents();

  EXPECT_EQ(QApplication::activeWindow(), login);
  ASSERT_EQ(QApplication::focusWidget(), login->txtPass);
  EXPECT_EQ(login->txtPass->selectedText(), QStringLiteral("wrong"));
  // Sent to whatever has the focus, with no box named. Because the old text is selected, the
  // result is Secret1 and not wrongSecret1.
  EXPECT_TRUE(testsupport::TypeText(QStringLiteral("Secret1")));
  EXPECT_EQ(login->txtPass->text(), QStringLiteral("Secret1"));
  EXPECT_EQ(login->txtUserName->text(), QStringLiteral("admin"));
  login->cmdOk->setFocus();
  testsupport::PressKey(Qt::Key_Return);
  // The recorder is back in place by now, so an empty list proves that the second attempt brought
  // up no message.
  EXPECT_EQ(boxes->Prompts(), QStringList());
  ASSERT_NE(frmMain::Shared(), nullptr);
  EXPECT_EQ(gUserName, QStringLiteral("admin"));
}

// The refusal closed with Enter after Enter in the password box, as a cashier signs
// in: the box that asked keeps the focus, its text selected.
TEST_F(LoginTest, EnterInThePasswordBoxAfterARefusalLeavesTheFocusThere) {
  const MessageBox::Responder recorder = MessageBox::SetResponder({});
  frmLogin* login = Login();
  login->show();
  QApplication::setActiveWindow(login);
  ASSERT_TRUE(QTest::qWaitForWindowActive(login));
  // The rest depends on starting in the password box, which the window chooses because loading
  // filled in the administrator's name.
  ASSERT_EQ(QApplication::focusWidget(), login->txtPass) << "the name is filled in";
  EXPECT_TRUE(testsupport::TypeText(QStringLiteral("wrong")));
  QString shown;
  auto* poll = new QTimer(login);
  QObject::connect(poll, &QTimer::timeout, poll, [&shown, poll] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The same wait as in the test above: the box must be active and hold the focus before Enter
    // is sent to it.
    if (!box || !box->isActiveWindow() || !box->isAncestorOf(QApplication::focusWidget())) return;
    poll->stop();
    shown = box->text();
    testsupport::PressKey(Qt::Key_Return);
  });
  poll->start(10);
  QTimer::singleShot(10000, login, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
  });
  // The focus is not moved to the button first, which sets this case apart from the one above: the
  // password box has it when the message opens.
  testsupport::PressKey(Qt::Key_Return);
  delete poll;
  MessageBox::SetResponder(recorder);
  ASSERT_EQ(shown, kInvalidUser);
  // A focus change that is queued behind the closing of the box gets time to happen, so the check
  // sees where the focus settles.
  QTest::qWait(50);
  ASSERT_EQ(QApplication::focusWidget(), login->txtPass)
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
  EXPECT_EQ(login->txtPass->selectedText(), QStringLiteral("wrong"));
  // Text and Enter both go to the focused box, so the sign-in below succeeds only if the focus
  // really stayed in the password box.
  EXPECT_TRUE(testsupport::TypeAndEnter(QStringLiteral("Secret1")));
  ASSERT_NE(frmMain::Shared(), nullptr);
  EXPECT_EQ(gUserName, QStringLiteral("admin"));
}

// The window opens with the focus in the name box, or in the password box when the
// name is filled in: at start and at the change of user (Ctrl+F9).
TEST_F(LoginTest, TheSignInWindowsOpenWithTheFocusInTheNameOrThePassword) {
  frmLogin* login = Login();
  ASSERT_EQ(login->txtUserName->text(), QStringLiteral("admin"));
  login->show();
  QApplication::setActiveWindow(login);
  ASSERT_TRUE(QTest::qWaitForWindowActive(login));
  EXPECT_EQ(QApplication::focusWidget(), login->txtPass) << "at start, the administrator's name filled in";
  // Hiding and showing the same window again, now with an empty name, proves that the focus is
  // chosen at each showing and not once when the window is made.
  login->hide();
  login->txtUserName->clear();
  login->show();
  QApplication::setActiveWindow(login);
  ASSERT_TRUE(QTest::qWaitForWindowActive(login));
  EXPECT_EQ(QApplication::focusWidget(), login->txtUserName) << "at start, no name";
  login->hide();

  SignInAtStart(QStringLiteral("admin"), QStringLiteral("Secret1"));
  ASSERT_NE(frmMain::Shared(), nullptr);
  // Noted while the window is open, since it has closed by the time ChangeUser returns.
  QString focused;
  ChangeUser([&](frmLogin* window) {
    // Qt reports no focus widget while none of its windows is active, so the window is activated
    // before the question is put.
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none");
  });
  EXPECT_EQ(focused, QStringLiteral("txtUserName")) << "Ctrl+F9, the boxes emptied";
}

// Run by the test below on the xcb platform under a window manager: the refusal's box
// is a real window, and the keys come through the X server.
TEST_F(LoginTest, UnderAWindowManagerChild) {
  // In an ordinary run the variable is not set and the test skips itself, as it needs the X server
  // and the window manager that the parent test starts.
  if (qEnvironmentVariable("DOVRIN_WM_CHILD") != QLatin1String("1")) GTEST_SKIP() << "run by TheSignInFocusHoldsUnderAWindowManager";
  const MessageBox::Responder recorder = MessageBox::SetResponder({});
  const auto xdotool = [](const QStringList& arguments) { EXPECT_TRUE(testsupport::XServer::XDoTool(arguments)); };
  frmLogin* login = Login();
  login->show();
  // No setActiveWindow here, unlike the tests above: the window manager itself has to activate the
  // window, and gets up to five seconds for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(login, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == login->txtPass; })) << "the name is filled in";

  QString shown;
  auto* poll = new QTimer(login);
  QObject::connect(poll, &QTimer::timeout, poll, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // xdotool sends its key to the window the X server has in focus, so the box must be active
    // before Return is pressed.
    if (!box || !box->isActiveWindow()) return;
    poll->stop();
    shown = box->text();
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  });
  poll->start(20);
  xdotool({QStringLiteral("type"), QStringLiteral("wrong")});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  // Both conditions are needed: shown is filled before Return has reached the box, so the text
  // alone would end the wait while the box is still open.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty() && QApplication::activeModalWidget() == nullptr; }));
  delete poll;
  EXPECT_EQ(shown, kInvalidUser);
  // The window manager gives the window back; the typing goes to the password box.
  EXPECT_TRUE(QTest::qWaitFor([&] { return login->isActiveWindow(); }));
  // Long enough for a late focus change from the window manager to arrive and be caught by the
  // checks below.
  QTest::qWait(300);
  ASSERT_EQ(QApplication::focusWidget(), login->txtPass)
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
  EXPECT_EQ(login->txtPass->selectedText(), QStringLiteral("wrong"));
  xdotool({QStringLiteral("type"), QStringLiteral("Secret1")});
  // The keys travel through the X server and arrive some time after the call, so the text is
  // waited for instead of being compared at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return login->txtPass->text() == QLatin1String("Secret1"); })) << login->txtPass->text().toStdString();
  MessageBox::SetResponder(recorder);
}

TEST_F(LoginTest, TheSignInFocusHoldsUnderAWindowManager) {
  // Missing tools on the machine lead to a skip with their names, not to a failure.
  if (const QString missing = testsupport::XServer::Missing(true); !missing.isEmpty())
    GTEST_SKIP() << "not installed: " << missing.toStdString();
  testsupport::XServer x(QStringLiteral("1280x800x24"), true);
  ASSERT_TRUE(x.Up());
  // Qt fixes its platform when the application object is made, so the xcb run needs a process of
  // its own. The test is found by its name as text: renaming it above means changing it here too.
  const testsupport::ChildRun run = testsupport::RunChildTest(x, QStringLiteral("LoginTest.UnderAWindowManagerChild"));
  EXPECT_TRUE(run.passed) << run.output.toStdString();
}

TEST_F(LoginTest, TheFirstAdministratorSignsInAndTheMainWindowLoads) {
  // Stored before the sign-in because the load sequence builds the title from it. The blanks
  // around the name must be gone there, leaving the two that separate it from the program's title.
  Exec(QStringLiteral("INSERT INTO Company (Company_Name) VALUES (?)"), {QStringLiteral(" فروشگاه نمونه ")});
  SignInAtStart(QStringLiteral("  admin "), QStringLiteral("secret1"));  // blanks trimmed, case ignored
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  frmMain* mainWindow = frmMain::Shared();
  ASSERT_NE(mainWindow, nullptr);
  EXPECT_TRUE(mainWindow->isVisible());
  // The sign-in window is hidden, not destroyed, so its password box has to be emptied for the
  // next user.
  EXPECT_FALSE(Login()->isVisible());
  EXPECT_TRUE(Login()->txtPass->text().isEmpty());

  EXPECT_EQ(gUserName, QStringLiteral("admin"));
  EXPECT_EQ(gCashierName, QStringLiteral("کاربر ارشد"));
  EXPECT_EQ(gUserLocation, QStringLiteral("admin"));
  EXPECT_EQ(gPermissionLevel, QStringLiteral("8"));
  EXPECT_EQ(gStationID, 1);
  EXPECT_EQ(gChangeSaler, 1);
  EXPECT_EQ(mainWindow->windowTitle(), kTitle + QStringLiteral("  فروشگاه نمونه"));
  EXPECT_EQ(mainWindow->StatusPanel(4), QStringLiteral("admin : نام کاربر"));
  EXPECT_EQ(mainWindow->StatusPanel(9), QStringLiteral("شماره انداز  COM:2"));
  // ItemEnabled gives no value for an item it does not know. The fallback is the opposite of what
  // is expected, so a missing item fails the check here as well as in the tests that use
  // value_or(true).
  EXPECT_TRUE(mainWindow->ItemEnabled(QStringLiteral("mnuUser")).value_or(false));
  EXPECT_TRUE(mainWindow->ItemEnabled(QStringLiteral("mnuSales")).value_or(false));

  const QString kodrana = platform::kAppName;
  // The sign-in also writes the user to the settings, where the tests read it back instead of
  // trusting the globals.
  EXPECT_EQ(platform::GetSetting(kodrana, QStringLiteral("UserInfo"), QStringLiteral("UserID")), QString::number(gUserID));
  EXPECT_EQ(platform::GetSetting(kodrana, QStringLiteral("UserInfo"), QStringLiteral("UserName")), QStringLiteral("admin"));
  EXPECT_EQ(platform::GetSetting(kodrana, QStringLiteral("UserInfo"), QStringLiteral("Name")), QStringLiteral("کاربر ارشد"));
  // The two programs run independently and may log in either order, so the lines are sorted before
  // the comparison.
  QStringList log = folder->WaitForLaunches(2);
  log.sort();
  EXPECT_EQ(log, (QStringList{"DovrinAcc mnuBackupRestore,False", "Fenwik 0"}));

  // DOVRIN_SCREENSHOT=<file.png> keeps a picture of the signed-in window.
  if (qEnvironmentVariableIsSet("DOVRIN_SCREENSHOT")) {
    mainWindow->resize(1280, 800);
    QTest::qWait(50);
    mainWindow->grab().save(qEnvironmentVariable("DOVRIN_SCREENSHOT"));
  }
}

TEST_F(LoginTest, AnOldFormPasswordSignsInOnceAndIsStoredHashed) {
  // EncodeText gives the old form of the password. Typing ABC for abc shows that case is ignored
  // for this form too.
  AddUser(QStringLiteral("reza"), EncodeText(QStringLiteral("abc")), QStringLiteral("2"));
  SignInAtStart(QStringLiteral("reza"), QStringLiteral("ABC"));
  ASSERT_NE(frmMain::Shared(), nullptr);
  // Read from the table again: the sign-in itself must have replaced the old text with a hash of
  // the same password.
  const QString stored = Scalar(QStringLiteral("SELECT Password FROM Users WHERE UserName = ?"), {QStringLiteral("reza")}).toString();
  EXPECT_TRUE(IsHashedPassword(stored));
  EXPECT_TRUE(VerifyPassword(QStringLiteral("abc"), stored));
}

TEST_F(LoginTest, StationLocationAndPermissionsComeFromTheActiveRow) {
  // An inactive row of the same name (saved with blanks) must not lend its values.
  AddUser(QStringLiteral(" ali"), HashPassword(QStringLiteral("old"), 1000), QStringLiteral("8"), 0, QStringLiteral("old"));
  // The null QVariant stores NULL as Location, which must come out as an empty gUserLocation and
  // not stop the sign-in.
  AddUser(QStringLiteral("ali"), HashPassword(QStringLiteral("pw"), 1000), QStringLiteral("2"), 1, QVariant());
  // x7 is not a number, and the station is expected to be 0; the first administrator's test, which
  // stores no such setting, expects 1.
  SaveKodrana(QStringLiteral("UserProfile"), QStringLiteral("UserProfile"), QStringLiteral("x7"));
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (9001, 100, '1', 'saler')"));
  SignInAtStart(QStringLiteral("ali"), QStringLiteral("pw"));
  frmMain* mainWindow = frmMain::Shared();
  ASSERT_NE(mainWindow, nullptr);
  // The level must be 2 from the active row; 8 would mean that the inactive row with the blank in
  // its name had been read.
  EXPECT_EQ(gPermissionLevel, QStringLiteral("2"));
  EXPECT_EQ(gUserLocation, QString());
  EXPECT_EQ(gStationID, 0);
  EXPECT_EQ(gChangeSaler, 2);
  EXPECT_TRUE(gPermissionGroup2);
  EXPECT_EQ(mainWindow->StatusPanel(3), QStringLiteral("نامشخص : موقعيت"));
  EXPECT_EQ(mainWindow->StatusPanel(5), QStringLiteral(" : صندوق "));
  EXPECT_TRUE(mainWindow->ItemEnabled(QStringLiteral("mnuSales")).value_or(false));
  EXPECT_FALSE(mainWindow->ItemEnabled(QStringLiteral("mnuUser")).value_or(true));
  EXPECT_FALSE(mainWindow->ItemEnabled(QStringLiteral("mnuGood")).value_or(true));
}

TEST_F(LoginTest, AChangeOfUserKeepsTheMainWindowAndNeverAsksTheExitQuestion) {
  SignInAtStart(QStringLiteral("admin"), QStringLiteral("Secret1"));
  frmMain* mainWindow = frmMain::Shared();
  ASSERT_NE(mainWindow, nullptr);
  AddUser(QStringLiteral("cashier"), HashPassword(QStringLiteral("pw"), 1000), QStringLiteral("2"));
  AddUser(QStringLiteral("clerk"), HashPassword(QStringLiteral("pw"), 1000), QStringLiteral("1"));
  // Stands for a window the previous user left open. Once added, it belongs to the MDI area, so
  // the test does not delete it.
  auto* child = new QWidget;
  mainWindow->MdiArea()->addSubWindow(child)->show();

  ChangeUser([&](frmLogin* login) {
    EXPECT_TRUE(login->txtUserName->text().isEmpty());
    EXPECT_TRUE(login->txtPass->text().isEmpty());
    Type(login, QStringLiteral("cashier"), QStringLiteral("pw"));
  });
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(frmMain::Shared(), mainWindow);
  EXPECT_TRUE(mainWindow->isVisible());
  EXPECT_TRUE(mainWindow->MdiArea()->subWindowList().isEmpty()) << "the other windows close";
  // Three lines are due by now: a backup line and a Fenwik line from the first sign-in, and one
  // more Fenwik line from the change of user. The backup start must still be single, while Fenwik
  // is counted twice below.
  EXPECT_EQ(Starts(QStringLiteral("DovrinAcc mnuBackupRestore,False"), 3), 1) << "the load sequence runs once per run";
  EXPECT_EQ(gUserName, QStringLiteral("cashier"));
  EXPECT_TRUE(gPermissionGroup2);
  EXPECT_TRUE(mainWindow->ItemEnabled(QStringLiteral("mnuSales")).value_or(false));
  EXPECT_FALSE(mainWindow->ItemEnabled(QStringLiteral("mnuUser")).value_or(true));
  EXPECT_EQ(platform::GetSetting(platform::kAppName, QStringLiteral("UserInfo"), QStringLiteral("UserName")),
            QStringLiteral("cashier"));
  EXPECT_EQ(Starts(QStringLiteral("Fenwik 0"), 3), 2);

  // From a user of group 2 to one without it.
  ChangeUser([&](frmLogin* login) { Type(login, QStringLiteral("clerk"), QStringLiteral("pw")); });
  // The flag was true for the cashier, so it has to be worked out anew for each user; a flag that
  // was merely set when needed would stay on for the clerk.
  EXPECT_FALSE(gPermissionGroup2);
  EXPECT_TRUE(mainWindow->ItemEnabled(QStringLiteral("mnuGood")).value_or(false));
  EXPECT_FALSE(mainWindow->ItemEnabled(QStringLiteral("mnuSales")).value_or(true));
  EXPECT_EQ(ended, 0);
}

TEST_F(LoginTest, LeavingTheChangeOfUserAsksTheExitQuestion) {
  SignInAtStart(QStringLiteral("admin"), QStringLiteral("Secret1"));
  ASSERT_NE(frmMain::Shared(), nullptr);
  boxes->Answer(MessageBox::vbNo);
  ChangeUser([&](frmLogin* login) {
    // With No as the answer the window remains open, and ChangeUser closes it afterwards so that
    // the command can return.
    QTest::mouseClick(login->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(login->isVisible()) << "refused: the sign-in window stays";
  });
  EXPECT_EQ(boxes->Prompts(), QStringList{kExitQuestion});
  EXPECT_EQ(ended, 0);

  boxes->Clear();
  boxes->Answer(MessageBox::vbYes);
  // Escape in a box takes the same way out as the Cancel button. Yes now reaches the process
  // ender, which counts to 1 and lets the test carry on.
  ChangeUser([&](frmLogin* login) { QTest::keyClick(login->txtPass, Qt::Key_Escape); });
  EXPECT_EQ(boxes->Prompts(), QStringList{kExitQuestion});
  EXPECT_EQ(ended, 1);
}

TEST_F(LoginTest, ClosingTheMainWindowAsksFirstAndNoKeepsItOpen) {
  SignInAtStart(QStringLiteral("admin"), QStringLiteral("Secret1"));
  frmMain* mainWindow = frmMain::Shared();
  ASSERT_NE(mainWindow, nullptr);
  auto* child = new QWidget;
  mainWindow->MdiArea()->addSubWindow(child)->show();
  boxes->Answer(MessageBox::vbNo);
  EXPECT_FALSE(mainWindow->close());
  EXPECT_TRUE(mainWindow->isVisible());
  // The child is gone although the answer was No: refusing the exit keeps the main window but does
  // not bring its children back.
  EXPECT_TRUE(mainWindow->MdiArea()->subWindowList().isEmpty()) << "the children close before the question";
  EXPECT_EQ(ended, 0);

  // With the cash desk frozen the supervisor password is asked as well.
  SaveKodrana(QStringLiteral("FreezCash"), QStringLiteral("Enable"), QStringLiteral("1"));
  bool asked = false;
  MainCommands::Hooks hooks;
  // Takes the place of the supervisor password window. Leaving gRePassOK false plays a refused
  // password, so ExitApplication must return false even though the question is answered with Yes.
  hooks.showRePass = [&] {
    asked = true;
    gRePassOK = false;
  };
  MainCommands::SetHooks(hooks);
  boxes->Answer(MessageBox::vbYes);
  EXPECT_FALSE(mainWindow->ExitApplication(true));
  // The hook refers to local variables of this test, so it is removed before they go out of scope.
  MainCommands::SetHooks({});
  EXPECT_EQ(ended, 0);
}

TEST_F(LoginTest, ADamagedSettingsFileDoesNotEndTheSignIn) {
  {
    // Appending keeps the administrator's name and password that SetUp stored, which the sign-in
    // below needs. The inner block closes the file, so the damaged line is on disk before the
    // settings are read again.
    QFile file(QDir(folder->SettingsFolder()).filePath(QStringLiteral("Kodrana.ini")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("[UserInfo]\na line without an equals sign\n");
  }
  // Without this, reads could be answered from the values held in memory and the damaged file
  // would not be noticed.
  platform::ClearSettingsCache();
  SignInAtStart(QStringLiteral("admin"), QStringLiteral("Secret1"));
  ASSERT_NE(frmMain::Shared(), nullptr);
  EXPECT_TRUE(frmMain::Shared()->isVisible());
  EXPECT_EQ(platform::GetSetting(platform::kAppName, QStringLiteral("UserInfo"), QStringLiteral("UserName")),
            QStringLiteral("admin"));
  EXPECT_EQ(platform::GetSetting(platform::kAppName, QStringLiteral("UserInfo"), QStringLiteral("Name")),
            QStringLiteral("کاربر ارشد"));
  // The settings are read and written several times during a sign-in, yet the damage is to be
  // logged once, and without a message box.
  EXPECT_EQ(folder->ErrorLog().count(QStringLiteral("cannot be read")), 1) << folder->ErrorLog().toStdString();
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(QStringLiteral(" / ")).toStdString();
}

TEST_F(LoginTest, TheLoadSequenceRunsItsStepsInOrder) {
  // These settings switch on the optional steps, so that one sign-in passes through the whole
  // sequence.
  SaveKodrana(QStringLiteral("ChequeAlarm"), QStringLiteral("Enable"), QStringLiteral("1"));
  SaveKodrana(QStringLiteral("IsActiveShift"), QStringLiteral("Enable"), QStringLiteral("1"));
  SaveKodrana(QStringLiteral("PortNo"), QStringLiteral("SMSBirthday"), QStringLiteral("1"));
  SaveKodrana(QStringLiteral("PortNo"), QStringLiteral("SendDailySale"), QStringLiteral("1"));
  SaveKodrana(QStringLiteral("PortNo"), QStringLiteral("SendDailySaleUserGroup"), QStringLiteral("1"));
  SaveKodrana(QStringLiteral("PortNo"), QStringLiteral("EmailBirthday"), QStringLiteral("1"));
  SaveKodrana(QStringLiteral("SystemSetting"), QStringLiteral("AutoUpdate"), QStringLiteral("1"));
  // The menu index is TypeNo less 500: 501 becomes item 1 and 512 item 12, and DigitQty goes to
  // the same index of gCodeDigits. The row with 201 lies outside this range and must leave no
  // trace. The blanks around the first name must be trimmed in the menu text.
  Exec(QStringLiteral("INSERT INTO Code_Parameters (TypeNo, Name, DigitQty) VALUES (501, ' رنگ ', 2)"));
  Exec(QStringLiteral("INSERT INTO Code_Parameters (TypeNo, Name, DigitQty) VALUES (512, 'اندازه', 1)"));
  Exec(QStringLiteral("INSERT INTO Code_Parameters (TypeNo, Name, DigitQty) VALUES (201, 'other', 1)"));

  // Each job notes its name together with something visible at that moment, so the list proves the
  // order of the jobs and also what had been done before them.
  QStringList steps;
  StartupJobs::Jobs jobs;
  // An empty status here shows that the ports are opened before panel 9 is filled; after the load
  // it reads COM:5, from secondPortNumber below.
  jobs.openPorts = [&](frmMain& window) { steps << "ports status=" + window.StatusPanel(9); };
  jobs.secondPortNumber = [] { return 5; };
  jobs.showShift = [&](frmMain& window) {
    steps << "shift title=" + QString::number(window.windowTitle().startsWith(kTitle)) + " levels=" +
                 QString::number(window.MenuItem(QStringLiteral("mnuPropertiesCode(1)"))->isVisible());
  };
  // Looks the window up through Shared(), so it also proves that the main window can be reached by
  // then and has its help file set.
  jobs.sendDailySMS = [&] { steps << "sms help=" + QString::number(!frmMain::Shared()->HelpFile().isEmpty()); };
  jobs.sendDailySMSUserGroup = [&] { steps << "sms group"; };
  jobs.sendDailyEmail = [&] { steps << "email"; };
  // Installed before the sign-in, because the load sequence runs within it and would otherwise
  // find no jobs to call.
  StartupJobs::SetJobs(jobs);

  SignInAtStart(QStringLiteral("admin"), QStringLiteral("Secret1"));
  frmMain* mainWindow = frmMain::Shared();
  ASSERT_NE(mainWindow, nullptr);
  EXPECT_EQ(steps, (QStringList{"ports status=", "shift title=1 levels=1", "sms help=1", "sms group", "email"}));
  QStringList log = folder->WaitForLaunches(5);
  log.sort();
  EXPECT_EQ(log, (QStringList{"DovrinAcc mnuBackupRestore,False", "DovrinAcc mnuChequeAndTravelAlarm",
                              "DovrinAcc mnuSendSMSBirthday", "Fenwik 0", "Gremba OfflineGremba"}));
  EXPECT_EQ(mainWindow->StatusPanel(9), QStringLiteral("شماره انداز  COM:5"));
  EXPECT_EQ(gVersionText, mainWindow->StatusPanel(7));
  EXPECT_TRUE(gVersionText.startsWith(QStringLiteral("نسخه : ")));
  EXPECT_FALSE(gToday.isEmpty());
  EXPECT_EQ(mainWindow->HelpFile(), ProgramPath(QStringLiteral("Program/Help.chm")));
  EXPECT_TRUE(mainWindow->MenuItem(QStringLiteral("mnuPropertiesCode(1)"))->isVisible());
  EXPECT_EQ(mainWindow->MenuItem(QStringLiteral("mnuPropertiesCode(1)"))->text(), QStringLiteral("رنگ Level:1"));
  EXPECT_EQ(mainWindow->MenuItem(QStringLiteral("mnuPropertiesCode(12)"))->text(), QStringLiteral("اندازه Level:12"));
  // No row with TypeNo 502 was added, so item 2 stays hidden.
  EXPECT_FALSE(mainWindow->MenuItem(QStringLiteral("mnuPropertiesCode(2)"))->isVisible());
  EXPECT_EQ(gCodeDigits[1], 2);
  EXPECT_EQ(gCodeDigits[12], 1);
}

TEST_F(LoginTest, AnUnreadableBackgroundStopsTheLoadSequenceWithItsReport) {
  // The path leads to a file that does not exist, so loading the picture fails partway through the
  // sequence.
  Exec(QStringLiteral("INSERT INTO Company (Company_Name, Background) VALUES ('x', ?)"),
       {folder->FilePath(QStringLiteral("Program/missing.png"))});
  SignInAtStart(QStringLiteral("admin"), QStringLiteral("Secret1"));
  frmMain* mainWindow = frmMain::Shared();
  ASSERT_NE(mainWindow, nullptr);
  EXPECT_TRUE(mainWindow->isVisible());
  // The path is kept although the picture could not be read, and the main window stays usable on
  // screen.
  EXPECT_EQ(mainWindow->BackgroundPath(), folder->FilePath(QStringLiteral("Program/missing.png")));
  EXPECT_TRUE(mainWindow->HelpFile().isEmpty()) << "the steps after the picture are skipped";
  // The backup start comes later in the sequence than the picture, so its line must be absent from
  // the log.
  EXPECT_EQ(Starts(QStringLiteral("DovrinAcc mnuBackupRestore,False"), 1), 0);
  EXPECT_EQ(boxes->Count(), 1);
}

}  // namespace
