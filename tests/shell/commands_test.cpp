// The main window's commands: rights, the single instances of the windows in the MDI
// area, display toggles, and the other programs.

#include <QAction>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "core/MainModule.h"
#include "core/Rights.h"
#include "core/WindowRegistry.h"
#include "platform/Settings.h"
#include "shell/MainCommands.h"
#include "support/TestSupport.h"

using MainCommands::Result;

// A window of another subsystem as the commands see it: the members as properties,
// the set-up routines as invokable methods; every call is recorded in order.
class TestWindow : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int mode READ Mode WRITE SetMode)
  Q_PROPERTY(int TypeNo READ TypeNo WRITE SetTypeNo)
  Q_PROPERTY(int Program READ Program WRITE SetProgram)

 public:
  TestWindow() {
    // The box that the sale command must focus. The second box gives the tests somewhere else to
    // put the focus first.
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txtBarcode"));
    new QLineEdit(this);  // takes the focus first when nothing else asks for it
  }
  int Mode() const { return mode; }
  // Logs each write, even one that repeats the value, so the list shows how often and in what
  // order a command sets its members.
  void SetMode(int value) { mode = value, calls << QStringLiteral("mode=%1").arg(value); }
  int TypeNo() const { return typeNo; }
  void SetTypeNo(int value) { typeNo = value, calls << QStringLiteral("TypeNo=%1").arg(value); }
  int Program() const { return program; }
  void SetProgram(int value) { program = value, calls << QStringLiteral("Program=%1").arg(value); }

  // Records the caption as it is at the moment of the call, which shows whether it was set before
  // the set-up ran.
  Q_INVOKABLE void frmParametersSetup() { calls << QStringLiteral("setup caption=") + windowTitle(); }
  Q_INVOKABLE void frmCodeParametersSetup() { calls << QStringLiteral("setup"); }
  Q_INVOKABLE void frmCustomersSetup(const QString& limit) {
    calls << QStringLiteral("setup limit=") + limit;
    visibleAtSetup = isVisible();
  }

  // Public, so that a test can reset a value without adding to calls.
  int mode = 0, typeNo = 0, program = 0;
  // Starts as true, so a check for false passes only if the set-up really ran while the window was
  // hidden.
  bool visibleAtSetup = true;
  QStringList calls;
};

namespace {

using testsupport::ProgramFolder;

// The text a detached program wrote into the file (empty at the time-out).
QString WaitForFile(const QString& path) {
  // Polls every 2 ms for at most 5 seconds. The recorder script writes to a .part file and renames
  // it, so a file that exists under this path is already complete.
  QDeadlineTimer deadline(5000);
  while (!QFile::exists(path) && !deadline.hasExpired()) QThread::msleep(2);
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Creates the missing folders too, so a test can write into bin without making it first. False
// means the file could not be opened or marked executable.
bool WriteScript(const QString& path, const QByteArray& body) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write("#!/bin/sh\n" + body);
  // Closing flushes the body, so the script is complete before it becomes executable.
  file.close();
  return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A script that writes its arguments, one a line, into out.
bool WriteRecorder(const QString& path, const QString& out) {
  // mv by its path: the tests narrow PATH to their own programs.
  return WriteScript(path, "printf '%s\\n' \"$@\" > '" + out.toUtf8() + ".part'\n/bin/mv '" + out.toUtf8() +
                               ".part' '" + out.toUtf8() + "'\n");
}

// Counts the windows each test class factory creates.
QHash<QString, int>& Creations() {
  // Shared by all tests in the process; SetUp empties it so that each test counts from zero.
  static QHash<QString, int> creations;
  return creations;
}

// Registering creates nothing: the count rises only when the registry calls the factory. The
// lambda keeps its own copies of both arguments because it runs after this function has returned.
void RegisterTestWindow(const QString& className, bool dialog = false) {
  WindowRegistry::Register(className, [className, dialog]() -> QWidget* {
    ++Creations()[className];
    // A plain dialog is no TestWindow, so Window() gives null for it and tests can check only its
    // count.
    if (dialog) return new QDialog;
    return new TestWindow;
  });
}

class CommandsTest : public ::testing::Test {
 protected:
  // Builds a bare main window around an MDI area, with an empty set of hooks, a fresh program
  // folder and every right granted. Tests then install just the hooks and window classes they
  // need.
  void SetUp() override {
    folder = std::make_unique<ProgramFolder>(false);
    MainModule::gAppPath = folder->Path() + QStringLiteral("/");
    // Reads the disabled set at each call, so a test changes rights by editing the set. The lambda
    // holds this fixture, which is why TearDown has to remove it.
    Rights::SetEnabledLookup([this](const QString& item) { return std::optional<bool>(!disabled.contains(item)); });
    MainCommands::SetHooks({});
    Creations().clear();
    main = std::make_unique<QMainWindow>();
    main->setObjectName(QStringLiteral("frmMain"));
    mdi = new QMdiArea(main.get());
    mdi->setObjectName(QStringLiteral("MDIClient"));
    main->setCentralWidget(mdi);
    main->resize(900, 600);
    main->show();
    // The focus and active-window checks need a window that is really on screen, so a failure here
    // stops the test before its body.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->activateWindow();
  }
  void TearDown() override {
    // The windows go first, while the lookup and the hooks they might still use are in place.
    main.reset();
    Rights::SetEnabledLookup({});
    MainCommands::SetHooks({});
    MainModule::gAppPath.clear();
  }

  Result Execute(const QString& item) { return MainCommands::Execute(main.get(), item); }
  QList<QMdiSubWindow*> SubWindowsOf(const QString& className) const {
    // Matches on the object name. The factories here set none, so a match also shows that the
    // loaded window was named after its class.
    QList<QMdiSubWindow*> found;
    for (QMdiSubWindow* sub : mdi->subWindowList())
      if (sub->widget() && sub->widget()->objectName() == className) found << sub;
    return found;
  }
  TestWindow* Window(const QString& className) const {
    // Only looks up a window that is already loaded and never creates one; null means not loaded
    // or not a TestWindow.
    return qobject_cast<TestWindow*>(WindowRegistry::Existing(className));
  }

  testsupport::BoxRecorder boxes;
  std::unique_ptr<ProgramFolder> folder;
  std::unique_ptr<QMainWindow> main;
  // Owned by main, so valid only until TearDown resets it.
  QMdiArea* mdi = nullptr;
  // Items the lookup reports as disabled; empty means that everything is allowed.
  QSet<QString> disabled;
};

TEST_F(CommandsTest, RightsDecideBoundItemsOnly) {
  // Both classes must be registered, otherwise mnuSales, cmd2 and cmd3 would have no window to
  // open.
  RegisterTestWindow(QStringLiteral("frmSale"));
  RegisterTestWindow(QStringLiteral("frmBuy"));
  int exits = 0, drawers = 0, printers = 0;
  MainCommands::Hooks hooks;
  // Counts the request and quits nothing itself, so the remaining cases can go on.
  hooks.exitApplication = [&](bool confirm) {
    ++exits;
    return !confirm;
  };
  hooks.openCashDrawer = [&] { ++drawers; };
  hooks.printerSetup = [&](QWidget*) { ++printers; };
  MainCommands::SetHooks(hooks);
  // No real calculator or help viewer is started.
  platform::SaveSetting(platform::kAppName, QStringLiteral("Programs"), QStringLiteral("Calculator"),
                        folder->FilePath(QStringLiteral("Morlap/Morlap")));
  platform::SaveSetting(platform::kAppName, QStringLiteral("Programs"), QStringLiteral("Help"),
                        folder->FilePath(QStringLiteral("Morlap/Morlap")));

  // A tool bar or explorer item can depend on another item's right: cmd2 is refused when mnuBuy is
  // disabled, though cmd2 itself is not in the set.
  const struct {
    const char* item;
    const char* guard;  // the menu item whose right decides; nullptr: none does
  } cases[] = {
      {"mnuSMSSender", "mnuSMSSender"},
      {"mnuRepSale(4)", "mnuRepSale(4)"},
      {"mnuRepSale2", "mnuRepSale2"},
      {"mnuSales", "mnuSales"},
      {"mnuOnlineUpdate", "mnuOnlineUpdate"},
      {"mnuParaSetup", "mnuParaSetup"},
      {"mnuOpenCash", "mnuOpenCash"},
      {"mnuPay", "mnuPay"},
      {"mnuWarehose(13)", "mnuWarehose(13)"},
      {"cmd2", "mnuBuy"},
      {"cmd3", "mnuSales"},
      {"ExplorerBar1(2,2)", "mnuWarehose(1)"},
      {"ExplorerBar1(4,1)", "mnuBackupRestore"},
      {"mnuHelp", nullptr},
      {"mnuExit", nullptr},
      {"mnuDelRight", nullptr},
      {"MnuDelUp", nullptr},
      {"mnuOverhead", nullptr},
      {"mnuSupportEmail", nullptr},
      {"mnuRepCus(9)", nullptr},
      {"mnuBackup", "mnuBackupRestore"},
      {"btnPrinter", nullptr},
      {"cmd7", nullptr},
      {"cmd8", nullptr},
      {"cmdCashDraw", nullptr},
      {"ExplorerBar1(4,0)", nullptr},
      {"ExplorerBar1(4,2)", nullptr},
      {"ExplorerBar1(4,3)", nullptr},
  };
  for (const auto& tc : cases) {
    const QString item = QString::fromLatin1(tc.item);
    SCOPED_TRACE(tc.item);
    const QString guard = tc.guard ? QString::fromLatin1(tc.guard) : item;
    // With a guard, this one name is all that is disabled, so a refusal proves that exactly this
    // right decides.
    disabled = {guard};
    if (!tc.guard) {
      // Every menu item disabled, the command still runs.
      for (const MainCommands::Command& command : MainCommands::Table()) disabled << command.item;
    }
    const Result refused = Execute(item);
    EXPECT_EQ(refused, tc.guard ? Result::Refused : Result::Ran);
    // Run again with all rights granted. A guarded item has therefore run once and an unguarded
    // one twice, which gives the hook counts after the loop.
    disabled.clear();
    EXPECT_EQ(Execute(item), Result::Ran);
  }
  EXPECT_EQ(exits, 4);     // mnuExit and cmd8, each run twice
  EXPECT_EQ(drawers, 3);   // mnuOpenCash once, cmdCashDraw twice
  EXPECT_EQ(printers, 4);  // btnPrinter and the explorer's printer item, twice each

  // Before the main window installs its lookup nothing bound is allowed.
  Rights::SetEnabledLookup({});
  EXPECT_EQ(Execute(QStringLiteral("mnuSMSSender")), Result::Refused);
  // cmd7 has no guard, so it does not need a lookup at all.
  EXPECT_EQ(Execute(QStringLiteral("cmd7")), Result::Ran);
}

TEST_F(CommandsTest, ItemNames) {
  for (const char* unknown : {"", "mnuNothing", "mnu7", "mnuReportBuy", "mnuRepSale(6)", "mnuWarehose(29)",
                              "mnuPropertiesCode(0)", "cmd6", "ExplorerBar1(4,4)", "mnuWarehose"}) {
    // Near misses count as unknown: mnuWarehose(13) is a command, but neither mnuWarehose(29) nor
    // the name without an index is one. The empty name is unknown too.
    EXPECT_EQ(Execute(QString::fromLatin1(unknown)), Result::Unknown) << unknown;
    // Run gives a plain bool, false for an unknown item here and for an unavailable one in a later
    // test.
    EXPECT_FALSE(MainCommands::Run(main.get(), QString::fromLatin1(unknown))) << unknown;
  }
  // Case and blanks do not matter.
  for (const char* name : {"MNUSMSSENDER", "mnuWarehose (13)", "mnudelup", "explorerbar1(4, 2)"})
    EXPECT_NE(MainCommands::Find(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(MainCommands::ItemName(QStringLiteral("mnuWarehose"), 13), QStringLiteral("mnuWarehose(13)"));
  EXPECT_EQ(MainCommands::ExplorerItemName(2, 1), QStringLiteral("ExplorerBar1(2,1)"));

  // The menu items that sign-in disables: 196.
  int bound = 0;
  QSet<QString> names;
  for (const MainCommands::Command& command : MainCommands::Table()) {
    // Names are compared without case because Find ignores case: two entries that differ only in
    // case could not be told apart.
    EXPECT_FALSE(names.contains(command.item.toCaseFolded())) << command.item.toStdString();
    names << command.item.toCaseFolded();
    // Counts an item only when it is its own guard. cmd2 borrows the right of mnuBuy, and counting
    // it would count that right twice.
    if (command.rightsBound && command.guard == command.item) ++bound;
  }
  // Adding or removing a menu item bound to its own right changes this number.
  EXPECT_EQ(bound, 196);
}

TEST_F(CommandsTest, WindowsOpenOnceInTheMdiArea) {
  RegisterTestWindow(QStringLiteral("frmSale"));
  RegisterTestWindow(QStringLiteral("frmBuy"));

  ASSERT_EQ(Execute(QStringLiteral("mnuSales")), Result::Ran);
  TestWindow* sale = Window(QStringLiteral("frmSale"));
  ASSERT_NE(sale, nullptr);
  EXPECT_EQ(sale->mode, 2);
  EXPECT_TRUE(sale->isVisible());
  // One MDI child only, and the next line wants it active, not merely present.
  ASSERT_EQ(SubWindowsOf(QStringLiteral("frmSale")).size(), 1);
  EXPECT_EQ(mdi->activeSubWindow(), SubWindowsOf(QStringLiteral("frmSale")).first());
  EXPECT_EQ(QApplication::focusWidget(), sale->findChild<QWidget*>(QStringLiteral("txtBarcode")));

  // Again, from the menu and from the tool bar: the same window, the mode set again.
  RegisterTestWindow(QStringLiteral("frmBuy"));
  ASSERT_EQ(Execute(QStringLiteral("mnuBuy")), Result::Ran);
  // Changed behind the setter's back, so the 2 expected below can come only from the command
  // setting it again.
  sale->mode = 0;
  // Moves the focus off txtBarcode, so the later check proves that the command put it back.
  sale->findChildren<QLineEdit*>().last()->setFocus();
  ASSERT_EQ(Execute(QStringLiteral("cmd3")), Result::Ran);
  EXPECT_EQ(Window(QStringLiteral("frmSale")), sale);
  EXPECT_EQ(sale->mode, 2);
  // Still one creation after two commands: the loaded window was reused, not replaced.
  EXPECT_EQ(Creations().value(QStringLiteral("frmSale")), 1);
  EXPECT_EQ(SubWindowsOf(QStringLiteral("frmSale")).size(), 1);
  EXPECT_EQ(mdi->activeSubWindow(), SubWindowsOf(QStringLiteral("frmSale")).first());
  EXPECT_EQ(QApplication::focusWidget(), sale->findChild<QWidget*>(QStringLiteral("txtBarcode")));

  // Purchase, then purchase return while it stays open: one window, mode 4.
  ASSERT_EQ(Execute(QStringLiteral("mnuBuyReturn")), Result::Ran);
  // Purchase and purchase return share the class frmBuy and differ only in the mode they set.
  EXPECT_EQ(Creations().value(QStringLiteral("frmBuy")), 1);
  EXPECT_EQ(SubWindowsOf(QStringLiteral("frmBuy")).size(), 1);
  // Both modes stand in the log of one object, so the second command reached the window that the
  // first had opened.
  EXPECT_EQ(Window(QStringLiteral("frmBuy"))->calls, (QStringList{"mode=1", "mode=4"}));

  // Closed by the user, the window is loaded anew the next time.
  SubWindowsOf(QStringLiteral("frmSale")).first()->close();
  // Closing only posts the deletion, and no event loop runs here to carry it out, so it is
  // delivered by hand. After this the pointer sale must not be used.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(WindowRegistry::Existing(QStringLiteral("frmSale")), nullptr);
  ASSERT_EQ(Execute(QStringLiteral("mnuSales")), Result::Ran);
  EXPECT_EQ(Creations().value(QStringLiteral("frmSale")), 2);
  EXPECT_EQ(SubWindowsOf(QStringLiteral("frmSale")).size(), 1);
}

TEST_F(CommandsTest, MembersCaptionThenSetUp) {
  RegisterTestWindow(QStringLiteral("frmParameters"));
  RegisterTestWindow(QStringLiteral("frmCodeParameters"));
  // Keeps the type numbers the command asks a name for.
  QList<qint16> asked;
  MainCommands::Hooks hooks;
  hooks.codeParameterName = [&](qint16 typeNo) {
    asked << typeNo;
    return QStringLiteral("رنگ");
  };
  MainCommands::SetHooks(hooks);

  ASSERT_EQ(Execute(QStringLiteral("mnuPropertiesCode(12)")), Result::Ran);
  TestWindow* values = Window(QStringLiteral("frmParameters"));
  ASSERT_NE(values, nullptr);
  // The menu index is added to 500: index 12 asks for type 512, and index 3 below gives 503.
  EXPECT_EQ(asked, QList<qint16>{512});
  // Fixes the order: first the member, then the caption, then the set-up, which already sees the
  // finished caption built from the hook's name and the level.
  EXPECT_EQ(values->calls, (QStringList{"TypeNo=512", "setup caption=رنگ Level:12"}));
  // Another level reuses the open window, so its type and caption must both be replaced.
  ASSERT_EQ(Execute(QStringLiteral("mnuPropertiesCode(3)")), Result::Ran);
  EXPECT_EQ(values->typeNo, 503);
  EXPECT_EQ(values->windowTitle(), QStringLiteral("رنگ Level:3"));
  EXPECT_EQ(SubWindowsOf(QStringLiteral("frmParameters")).size(), 1);

  ASSERT_EQ(Execute(QStringLiteral("mnuCodeStructure")), Result::Ran);
  // This window gets its member and its set-up call without a name lookup.
  EXPECT_EQ(Window(QStringLiteral("frmCodeParameters"))->calls, (QStringList{"Program=5", "setup"}));
}

TEST_F(CommandsTest, ModalWindowsHoldTheMainWindowUntilClosed) {
  RegisterTestWindow(QStringLiteral("frmCustomers"));
  RegisterTestWindow(QStringLiteral("frmRePrint"), true);
  MainCommands::Hooks hooks;
  // Stores 250 where the test starts from 100, so a set-up called with 250 shows that the hook ran
  // first and that the limit was read after it.
  hooks.loadListLimit = [] { MainModule::gListLimit = QStringLiteral("250"); };
  MainCommands::SetHooks(hooks);
  MainModule::gListLimit = QStringLiteral("100");

  bool modalWhileOpen = false;
  bool closed = false;
  // Queued before the command because Execute blocks in the modal loop; the timer fires inside
  // that loop and closes the window from there.
  QTimer::singleShot(0, [&] {
    QWidget* open = QApplication::activeModalWidget();
    // Some modal window is not enough: it has to be the one the registry holds for frmCustomers.
    modalWhileOpen = open && open == WindowRegistry::Existing(QStringLiteral("frmCustomers"));
    if (open) open->close();
    closed = true;
  });
  ASSERT_EQ(Execute(QStringLiteral("mnuCustomerList")), Result::Ran);
  EXPECT_TRUE(closed);  // returned only after the window was closed
  EXPECT_TRUE(modalWhileOpen);
  // Unlike the sale window in the MDI area, this one is still loaded after closing, so its log can
  // be read.
  TestWindow* customers = Window(QStringLiteral("frmCustomers"));
  ASSERT_NE(customers, nullptr);
  EXPECT_EQ(customers->calls, (QStringList{"TypeNo=11", "setup limit=250"}));
  // Set up while hidden, so the window appears with its list limit already applied.
  EXPECT_FALSE(customers->visibleAtSetup);
  EXPECT_TRUE(SubWindowsOf(QStringLiteral("frmCustomers")).isEmpty());
  EXPECT_FALSE(customers->isVisible());

  // A dialog runs its own modal loop.
  bool rejected = false;
  // Rejecting ends the dialog's loop and lets Execute return; the flag proves that a modal dialog
  // was really open.
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject(), rejected = true;
  });
  ASSERT_EQ(Execute(QStringLiteral("mnuRePrn")), Result::Ran);
  EXPECT_TRUE(rejected);
  EXPECT_EQ(Creations().value(QStringLiteral("frmRePrint")), 1);
}

TEST_F(CommandsTest, WindowsOfLaterWorkWaitQuietly) {
  for (const char* item : {"mnuOrders", "mnuUser", "mnuChangeKeyboard", "mnuNewYear"}) {
    // Unavailable is the right answer only while the item's window class is not registered, so
    // that is checked first.
    ASSERT_FALSE(WindowRegistry::IsRegistered(MainCommands::Find(QString::fromLatin1(item))->window.className));
    EXPECT_EQ(Execute(QString::fromLatin1(item)), Result::Unavailable) << item;
    EXPECT_FALSE(MainCommands::Run(main.get(), QString::fromLatin1(item))) << item;
  }
  // The refusal is silent: no empty child window and no message box.
  EXPECT_TRUE(mdi->subWindowList().isEmpty());
  EXPECT_EQ(boxes.Count(), 0);
  EXPECT_EQ(Execute(QStringLiteral("mnuPrint")), Result::Unavailable);  // no printer hook
}

TEST_F(CommandsTest, GoodListShownOnceThenBroughtForward) {
  RegisterTestWindow(QStringLiteral("frmGoodList"));
  RegisterTestWindow(QStringLiteral("frmSale"));
  ASSERT_EQ(Execute(QStringLiteral("mnuGoodList")), Result::Ran);
  // Puts another window in front, so the next command has something to bring the list forward
  // from.
  ASSERT_EQ(Execute(QStringLiteral("mnuSales")), Result::Ran);
  ASSERT_EQ(Execute(QStringLiteral("ExplorerBar1(0,1)")), Result::Ran);
  EXPECT_EQ(Creations().value(QStringLiteral("frmGoodList")), 1);
  ASSERT_EQ(SubWindowsOf(QStringLiteral("frmGoodList")).size(), 1);
  EXPECT_EQ(mdi->activeSubWindow(), SubWindowsOf(QStringLiteral("frmGoodList")).first());
  // Neither command sets a member or calls a set-up routine on this window.
  EXPECT_TRUE(Window(QStringLiteral("frmGoodList"))->calls.isEmpty());
}

TEST_F(CommandsTest, DisplayToggles) {
  auto* right = new QWidget(main.get());
  // Nothing but the object name ties the panel to its command: mnuDelRight toggles Picture1, and
  // MnuDelUp toggles Picture2.
  right->setObjectName(QStringLiteral("Picture1"));
  auto* top = new QWidget(main.get());
  top->setObjectName(QStringLiteral("Picture2"));
  right->show();
  top->show();
  auto* delRight = new QAction(main.get());
  delRight->setObjectName(QStringLiteral("mnuDelRight"));
  delRight->setCheckable(true);
  // The menu runs the command from the checkable action, which flips its own mark first.
  QObject::connect(delRight, &QAction::triggered, main.get(), [this] { Execute(QStringLiteral("mnuDelRight")); });
  QMenu* grouping = main->menuBar()->addMenu(QStringLiteral("گروه بندي"));
  grouping->setObjectName(QStringLiteral("mnu10"));
  int layouts = 0;
  MainCommands::Hooks hooks;
  // Counts only calls made for the main window itself.
  hooks.layOut = [&](QWidget* window) { layouts += window == main.get(); };
  MainCommands::SetHooks(hooks);
  // Each toggle keeps its state under its own section, in the key Enable.
  const auto setting = [](const char* section) {
    return platform::GetSetting(platform::kAppName, QString::fromLatin1(section), QStringLiteral("Enable"));
  };

  delRight->trigger();
  EXPECT_FALSE(right->isVisible());
  // A set mark means a hidden panel, and that state is saved as "1".
  EXPECT_TRUE(delRight->isChecked());
  EXPECT_EQ(setting("mnuDelRight"), QStringLiteral("1"));
  // Called from code, no action has flipped the mark beforehand, so the command has to clear it
  // itself. Both routes must end with mark, panel and setting in agreement.
  EXPECT_EQ(Execute(QStringLiteral("mnuDelRight")), Result::Ran);  // the same from code
  EXPECT_TRUE(right->isVisible());
  EXPECT_FALSE(delRight->isChecked());
  EXPECT_EQ(setting("mnuDelRight"), QStringLiteral("0"));
  EXPECT_EQ(layouts, 2);

  EXPECT_EQ(Execute(QStringLiteral("MnuDelUp")), Result::Ran);
  EXPECT_FALSE(top->isVisible());
  EXPECT_EQ(setting("MnuDelUp"), QStringLiteral("1"));
  // The two panels are independent: hiding the top one leaves the right one shown.
  EXPECT_TRUE(right->isVisible());

  // Carrying its mark, mnuParaSetup hides the whole grouping menu and saves "0".
  platform::SaveSetting(platform::kAppName, QStringLiteral("mnuParaSetup"), QStringLiteral("Enable"),
                        QStringLiteral("1"));
  EXPECT_EQ(Execute(QStringLiteral("mnuParaSetup")), Result::Ran);
  // The saved value has the opposite sense here: "1" goes with a visible menu and "0" with a
  // hidden one.
  EXPECT_FALSE(grouping->menuAction()->isVisible());
  EXPECT_EQ(setting("mnuParaSetup"), QStringLiteral("0"));
  EXPECT_EQ(Execute(QStringLiteral("mnuParaSetup")), Result::Ran);
  EXPECT_TRUE(grouping->menuAction()->isVisible());
  EXPECT_EQ(setting("mnuParaSetup"), QStringLiteral("1"));
  EXPECT_EQ(layouts, 3);  // the grouping menu does not lay the window out again
}

TEST_F(CommandsTest, CompanionProgramsStartFromTheirFolders) {
  int drawers = 0;
  MainCommands::Hooks hooks;
  hooks.openCashDrawer = [&] { ++drawers; };
  MainCommands::SetHooks(hooks);
  // Notes the length of the log, runs the item, waits for one more line and returns only the new
  // ones. If none comes, the list is empty and the comparison fails without reading past the end.
  const auto launched = [&](const QString& item) {
    const qsizetype before = folder->LaunchLog().size();
    EXPECT_EQ(Execute(item), Result::Ran) << item.toStdString();
    const QStringList lines = folder->WaitForLaunches(before + 1);
    return lines.size() > before ? lines.mid(before) : QStringList();
  };

  EXPECT_EQ(launched(QStringLiteral("mnuOnlineUpdate")), QStringList{"Gremba 0"});
  // The blank after the name remains although no argument follows.
  EXPECT_EQ(launched(QStringLiteral("ExplorerBar1(4,2)")), QStringList{"Morlap "});
  EXPECT_EQ(launched(QStringLiteral("mnuWarehose(13)")), QStringList{"VastorinScale mnuScale"});
  // A second start is allowed: the program runs again, unlike the windows, which open once.
  EXPECT_EQ(launched(QStringLiteral("mnuWarehose(13)")), QStringList{"VastorinScale mnuScale"});

  // While the part counter's window is open, nothing starts.
  {
    // Recognised by its title. It is destroyed at the end of the block, so it cannot hold back a
    // later start.
    QWidget counter;
    counter.setWindowTitle(QStringLiteral("قطعه شمار Halvoren"));
    counter.show();
    // Holding back the start still counts as having run the command.
    EXPECT_EQ(Execute(QStringLiteral("mnuWarehose(13)")), Result::Ran);
  }
  EXPECT_EQ(launched(QStringLiteral("mnuOnlineUpdate")), QStringList{"Gremba 0"});

  // The cash drawer: the print job unless PrinterPort/USB names another way.
  const struct {
    const char* usb;
    bool printJob;
  } drawerCases[] = {{nullptr, true}, {"", true}, {"true", true}, {"TRUE", true}, {"False", false}, {"1", false}};
  for (const auto& tc : drawerCases) {
    // A null case leaves the setting missing, so it has to come first: the later cases store a
    // value that stays.
    if (tc.usb)
      platform::SaveSetting(platform::kAppName, QStringLiteral("PrinterPort"), QStringLiteral("USB"),
                            QString::fromLatin1(tc.usb));
    const int before = drawers;
    // A missing or empty value and "true" in any case use the print job. The other two values
    // start a program, which with the five starts above makes the 7 lines checked at the end.
    if (tc.printJob) {
      EXPECT_EQ(Execute(QStringLiteral("cmdCashDraw")), Result::Ran);
      EXPECT_EQ(drawers, before + 1) << (tc.usb ? tc.usb : "missing");
    } else {
      EXPECT_EQ(launched(QStringLiteral("cmdCashDraw")), QStringList{"Ketrol 0"}) << tc.usb;
      EXPECT_EQ(drawers, before);
    }
  }
  // Only the starts asked for: the refused part counter and the print jobs added none.
  EXPECT_EQ(folder->LaunchLog().size(), 7);
}

TEST_F(CommandsTest, DesktopProgramsFromTheSettingsOrThePath) {
  const QString bin = folder->FilePath(QStringLiteral("bin"));
  const QString out = folder->FilePath(QStringLiteral("out.txt"));
  const QByteArray savedPath = qgetenv("PATH");
  // Only this folder is searched from here on, so programs installed on the machine cannot change
  // the result.
  qputenv("PATH", bin.toUtf8());
  const auto section = QStringLiteral("Programs");
  const auto result = [&] {
    const QString text = WaitForFile(out);
    // Removed after reading, otherwise the next wait would return at once with the old text.
    QFile::remove(out);
    return text;
  };

  // Nothing on the path: the calculator's failure is reported.
  EXPECT_TRUE(MainCommands::DesktopCommand(MainCommands::DesktopProgram::Calculator).isEmpty());
  // The command counts as run even though nothing could start; the box and the log carry the
  // failure.
  EXPECT_EQ(Execute(QStringLiteral("mnuCalc")), Result::Ran);
  EXPECT_EQ(boxes.Count(), 1);
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("mnuCalc_Click")));

  // The first default found on the path.
  ASSERT_TRUE(WriteRecorder(bin + QStringLiteral("/xcalc"), out));
  ASSERT_TRUE(WriteRecorder(bin + QStringLiteral("/galculator"), out));
  // Both programs are on the path and galculator is chosen, so it comes before xcalc in the
  // defaults.
  EXPECT_EQ(MainCommands::DesktopCommand(MainCommands::DesktopProgram::Calculator),
            QStringList{bin + QStringLiteral("/galculator")});
  EXPECT_EQ(Execute(QStringLiteral("ExplorerBar1(4,3)")), Result::Ran);
  EXPECT_EQ(result(), QStringLiteral("\n"));  // started without arguments
  EXPECT_EQ(boxes.Count(), 1);

  // A configured command line, by name on the path or by its path, with its arguments.
  ASSERT_TRUE(WriteRecorder(bin + QStringLiteral("/my-viewer"), out));
  platform::SaveSetting(platform::kAppName, section, QStringLiteral("Help"),
                        QStringLiteral("my-viewer --page \"a b\""));
  EXPECT_EQ(Execute(QStringLiteral("cmd7")), Result::Ran);
  // The quoted "a b" stays one argument, and the path of the help file is added after the
  // configured ones.
  EXPECT_EQ(result(), QStringLiteral("--page\na b\n") + folder->Path() + QStringLiteral("/Program/Help.chm\n"));
  platform::SaveSetting(platform::kAppName, section, QStringLiteral("DateTime"),
                        bin + QStringLiteral("/my-viewer datetime"));
  EXPECT_TRUE(MainCommands::StartDesktopProgram(MainCommands::DesktopProgram::DateTime));
  EXPECT_EQ(result(), QStringLiteral("datetime\n"));
  platform::SaveSetting(platform::kAppName, section, QStringLiteral("DateTime"), QStringLiteral("no-such-program"));
  // A configured name that is not on the path gives false.
  EXPECT_FALSE(MainCommands::StartDesktopProgram(MainCommands::DesktopProgram::DateTime));

  // The help file unconfigured: the desktop's opener, when the file is there.
  platform::DeleteSetting(platform::kAppName, section, QStringLiteral("Help"));
  ASSERT_TRUE(WriteRecorder(bin + QStringLiteral("/xdg-open"), out));
  EXPECT_EQ(Execute(QStringLiteral("mnuHelp")), Result::Ran);  // no help file: nothing, no box
  QFile help(folder->FilePath(QStringLiteral("Program/Help.chm")));
  // An empty file is enough, because only its presence matters to the command.
  ASSERT_TRUE(help.open(QIODevice::WriteOnly));
  help.close();
  EXPECT_EQ(Execute(QStringLiteral("mnuHelp")), Result::Ran);
  EXPECT_EQ(result(), folder->FilePath(QStringLiteral("Program/Help.chm")) + u'\n');
  // Still the one box from the missing calculator: neither the failed DateTime start nor the
  // missing help file added another.
  EXPECT_EQ(boxes.Count(), 1);

  // The environment belongs to the whole process, so the tests that follow need the old path back.
  qputenv("PATH", savedPath);
}

TEST_F(CommandsTest, ExitWithoutItsHookClosesTheMainWindow) {
  // Otherwise closing the last window would ask the application to quit while other tests may
  // still have to run.
  QApplication::setQuitOnLastWindowClosed(false);
  ASSERT_TRUE(main->isVisible());
  // SetUp left the hooks empty, so the command falls back to closing the window it was given.
  EXPECT_EQ(Execute(QStringLiteral("mnuExit")), Result::Ran);
  EXPECT_FALSE(main->isVisible());
}

}  // namespace

#include "commands_test.moc"
