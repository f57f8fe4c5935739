#pragma once

// The commands of the main window's menu items, tool-bar buttons and explorer-bar
// items, by item name. Every command does one thing: it sends a command line to
// DovrinAcc, opens a window of the system through the window registry, starts
// another program, switches a display option, or hands over to a routine of the
// main window (a hook below). Nothing waits for a program it starts.
//
// Item names: a menu item by its control name ("mnuSales"); a member of a control
// array by the array's name and the index in parentheses ("mnuWarehose(13)"); a
// tool-bar button by its name ("cmd1", "cmdCashDraw", "btnPrinter"); an explorer-bar
// item by its group and position, "ExplorerBar1(2,1)". Names are compared without
// regard to case and blanks.
//
// A window of another subsystem offers the members the table sets as Qt properties
// (Q_PROPERTY with a WRITE accessor) and its set-up routine as a Q_INVOKABLE method
// of the same name; frmCustomersSetup takes the list limit as a QString.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class frmMain;  // shell/frmMain.h
class QMainWindow;
class QWidget;

namespace MainCommands {

enum class Kind {
  DovrinAcc,  // starts DovrinAcc with commandLine
  Window,     // opens window
  GoodList,   // shows frmGoodList once, afterwards only brings it forward
  Program,    // starts program
  Toggle,     // switches toggle
  Routine,    // hands over to routine
  Alias,      // runs the command of the item alias (its own rights are not asked again)
  Nothing,    // an item without a command
};

enum class Program { Calculator, Help, Gremba, VastorinScale, Morlap };
enum class Toggle { DelRight, DelUp, ParaSetup };
enum class Routine { Exit, OpenCash, PrinterSetup };

// A member set on the window after it has loaded, before it is shown.
struct Member {
  QByteArray name;
  QVariant value;
};

struct WindowOpening {
  QString className;
  QList<Member> members;  // written in this order
  int level = 0;          // mnuPropertiesCode (n): the caption is the name of level kind
                          // 500 + n, " Level:" and n
  QByteArray setup;       // set-up routine called after the members; empty: none
  bool setupTakesListLimit = false;
  bool modal = false;         // modal: a window over the main window, Run returns once it is closed
  bool focusBarcode = false;  // after showing, the focus goes to its txtBarcode
  bool busyPointer = false;   // the hourglass while the window loads
};

struct Command {
  QString item;              // canonical item name
  bool rightsBound = false;  // runs only while Rights::IsCommandEnabled(guard)
  QString guard;             // the menu item whose enabled state allows it
  Kind kind = Kind::Nothing;
  QString commandLine;      // Kind::DovrinAcc
  bool supervisor = false;  // Kind::DovrinAcc: only after the supervisor password was accepted
  WindowOpening window;     // Kind::Window, Kind::GoodList (className only)
  Program program = Program::Calculator;
  Toggle toggle = Toggle::DelRight;
  Routine routine = Routine::Exit;
  QString alias;    // Kind::Alias
  QString handler;  // the routine name errors are reported with, e.g. "mnuRepSale_Click"
};

// Every item with a command: the menu items by kind, then the tool bar and the explorer bar.
const QList<Command>& Table();
// The entry of an item, nullptr for an unknown one.
const Command* Find(const QString& itemName);

// "mnuWarehose(13)", "ExplorerBar1(2,1)".
QString ItemName(const QString& array, int index);
QString ExplorerItemName(int group, int item);

enum class Result {
  Ran,          // the command ran (an item without a command does nothing and counts as run)
  Unknown,      // no such item
  Refused,      // the item is rights-bound and disabled, or the supervisor password was refused
  Unavailable,  // its window is not registered yet, or its main-window hook is not wired
};

// Runs the command of a main-window item by its name (menu item, tool-bar button or
// explorer item name). Rights-bound items run only when Rights::IsCommandEnabled
// allows their guard. A window whose class is not registered yet, or a routine whose
// hook is not wired, does nothing and leaves an info line in the log
// (category dovrin.commands); no box is shown. Errors are reported through the form
// error reporter with the item's handler name.
Result Execute(QMainWindow* mainWindow, const QString& itemName);
// True when the command ran; false when the item is unknown, refused or unavailable.
bool Run(frmMain* mainWindow, const QString& itemName);
bool Run(QMainWindow* mainWindow, const QString& itemName);

// The main window's routines this module calls; the lead wires them. An unwired hook
// is noted under each.
struct Hooks {
  // ExitApplication(confirm) of the exit sequence. Unwired: the main window is closed,
  // so its close event runs the exit sequence.
  std::function<bool(bool confirm)> exitApplication;
  // OpenCashDrawer: the drawer-kick job to the default printer. Unwired: unavailable.
  std::function<void()> openCashDrawer;
  // The printer set-up dialog of mnuPrint. Unwired: unavailable.
  std::function<void(QWidget* mainWindow)> printerSetup;
  // ShowRePass: the supervisor password prompt, which sets gRePassOK. Unwired: refused.
  std::function<void()> showRePass;
  // LoadListLimit: reloads gListLimit. Unwired: gListLimit as it is.
  std::function<void()> loadListLimit;
  // GetCodeParameterName(typeNo). Unwired: an empty name.
  std::function<QString(qint16 typeNo)> codeParameterName;
  // MDIForm_Resize after a bar was shown or hidden. Unwired: nothing.
  std::function<void(QWidget* mainWindow)> layOut;
  // IsWindowOpen(title). Unwired: whether a top-level window of this program has the title.
  std::function<bool(const QString& title)> isWindowOpen;
};
void SetHooks(Hooks hooks);

// Shows the window as a child of the main window's MDI area (named "MDIClient"), or
// brings it to the front; without such an area it is shown on its own.
void ShowModeless(QWidget* window, QMainWindow* mainWindow);
const Hooks& CurrentHooks();

// mnuOpenCash_Click: PrinterPort/USB "True" (case ignored; empty counts as "True")
// sends the drawer-kick job through the hook; any other value starts Program/Ketrol
// hidden with "0". The drawer button, the sale windows and Ctrl+K call this directly.
void OpenCash();

// Programs of the desktop standing in for the platform's own: the calculator, the date
// and time settings and the help viewer. Each is configurable in the settings
// Kodrana/Programs/Calculator, .../DateTime and .../Help as a command line (a program
// name on PATH or a path, then its arguments; double quotes group words); when the key is missing or blank the
// first default found on PATH is used: Calculator "gnome-calculator", "galculator",
// "xcalc"; DateTime "gnome-control-center datetime", "systemsettings kcm_clock",
// "time-admin"; Help the desktop's opener for the file (xdg-open).
enum class DesktopProgram { Calculator, DateTime, Help };
// The program path and its arguments; empty when nothing is configured or found
// (Help unconfigured: empty, the file goes to the desktop's opener).
QStringList DesktopCommand(DesktopProgram program);
// Starts it detached with extra arguments appended (Help: the file). False when it
// could not be started.
bool StartDesktopProgram(DesktopProgram program, const QStringList& extraArguments = {});

}  // namespace MainCommands
