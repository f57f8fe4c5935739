#pragma once

// The main window: an MDI frame for the system's windows, with the menu bar, the
// top bar of buttons (Picture2) and the right-hand bar (Picture1) holding the
// explorer bar. Every menu item, button, explorer item and shortcut runs its
// command through MainCommands::Run; the enabled state of the menu items is the
// record of the signed-in user's rights, and the window answers Rights' lookups
// from it.

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "shell/SerialDevices.h"

class ExplorerBar;
class QAction;
class QTimer;
namespace platform {
class SerialPort;
}
class QDockWidget;
class QMdiArea;
class QMenu;
class QLabel;
class QStatusBar;
class QToolBar;

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // The main window of the run: created and loaded (MDIForm_Load) by the first
  // sign-in, kept until the program ends. Shared() is nullptr before that.
  static frmMain* Shared();
  static frmMain* LoadShared();
  static void DestroyShared();

  // The load sequence; runs once per window.
  void MDIForm_Load();
  bool IsLoaded() const { return loaded_; }
  // The background stretched to the inner area.
  void MDIForm_Resize();
  // Rewrites the nine status panels; text goes into panel 9.
  void SetStatusBarItem(const QString& text);
  QString StatusPanel(int panel) const;  // 1 to 9
  // "سيستم فروشگاهي Pelunor", two blanks and the shop name.
  void SetTitle();
  // Shows and captions the goods level items (family 2: the second family).
  void SetMainLevelCaptions(qint16 family);
  void SettleHeldSaves();
  // The save keys older than they are kept; run at the load, then once a day while the
  // window stays up (tmPurgeSaveKeys).
  void PurgeSaveKeys();
  // The trimmed Company.Background found last; empty when there is none.
  QString BackgroundPath() const { return backgroundPath_; }
  QString HelpFile() const { return helpFile_; }

  // The exit sequence: false when the exit was refused; otherwise the companion
  // programs and every other copy of the system are ended and the program quits.
  bool ExitApplication(bool confirm);
  // The cash drawer, as the main menu's item opens it (other windows' keys call it by name).
  Q_INVOKABLE void mnuOpenCash_Click();
  // After the settings dialog saved: the cash-drawer button and the payment items
  // follow their settings read anew, the status bar is rewritten when the station
  // changed, the window is laid out again and captioned with the shop name.
  Q_INVOKABLE void ApplySavedSettings(bool stationChanged);
  // The background source picture from a file (the settings dialog's chooser);
  // false when the file is no picture, and the picture is kept.
  Q_INVOKABLE bool LoadBackgroundPicture(const QString& path);
  // Test seam: replaces ending the companions and the process; empty restores it.
  using ProcessEnder = std::function<void()>;
  static void SetProcessEnder(ProcessEnder ender);

  QMdiArea* MdiArea() const { return mdiArea_; }

  // Serial devices (only while IsActivePort/Enable is on): MSComm1 serves the serial
  // barcode reader or the pole display, MSComm2 the caller-ID unit. SetUpPorts gives
  // them their speed and receive threshold from the settings; OpenPort opens the ports
  // whose PortNo/No and PortNo/No2 are not 0; ClosePort sends CR LF three times to each
  // open port and closes it. The item-not-found notice closes them while it is shown.
  void SetUpPorts();
  Q_INVOKABLE void OpenPort();
  Q_INVOKABLE void ClosePort();
  platform::SerialPort* MSComm1() const { return msComm1_; }
  platform::SerialPort* MSComm2() const { return msComm2_; }
  // The second port's number: 2 until OpenPort set another one.
  int SecondPortNumber() const;
  // The caller-ID poll (every 1.5 s once SetUpPorts enabled it).
  QTimer* CallerIDTimer() const { return tmCallerID_; }
  void tmCallerID_Timer();
  // A further sale window for the caller, looked up by the number as its customer;
  // nullptr when none could be opened. The caller-ID window opens its sale windows here too.
  Q_INVOKABLE QWidget* OpenSaleForm(const QString& number);
  // The caller-ID list window with the number added (when that window is registered).
  void OpenCallerIDForm(const QString& number);

  // Hands one SMS to DovrinAcc ("mnuSMSFactor", the number and the text): the daily
  // messages and the sale window's invoice SMS.
  Q_INVOKABLE void SetSMSFactor(const QString& mobile, const QString& text);
  // gBuyFactor and gAmountRebate from the customer group of the party with that
  // Types.Counter; the shop-wide rule when the group gives 0 and 0.
  Q_INVOKABLE void SetBuyFactorByCounter(int counter);

  // Menu items by name ("mnuSales", "mnuWarehose(13)"); menus answer with their
  // own action. nullptr when there is none.
  QAction* MenuItem(const QString& name) const;
  QMenu* Menu(const QString& name) const;
  // The tool-bar buttons: cmd1 to cmd5, cmd7, cmd8, cmdCashDraw, btnPrinter.
  QAction* Button(const QString& name) const;
  QToolBar* TopBar() const { return topBar_; }          // Picture2
  QDockWidget* RightBar() const { return rightBar_; }   // Picture1
  ExplorerBar* Explorer() const { return explorer_; }   // ExplorerBar1

  // Whether the item can be chosen now: it exists, is enabled and shown, and so is
  // every menu above it (for a button: its bar). nullopt for an unknown name.
  std::optional<bool> ItemEnabled(const QString& name) const;

  // The enabled state that rights give an item (menu item or menu). The goods
  // level items keep it while the level window holds them disabled.
  void SetItemEnabled(const QString& name, bool enabled);

  // The goods level items mnuPropertiesCode(1) to (15): hide all, or show one with
  // a caption. Neither touches the enabled state.
  void HideLevelItems();
  void ShowLevelItem(int level, const QString& caption);
  // The level window disables the level items while it is open; releasing gives
  // each item back the state rights gave it, not "all enabled".
  void SetLevelItemsSuspended(bool suspended);
  bool LevelItemsSuspended() const { return levelSuspended_; }

  // The colour of the tool-bar buttons; explorer items built afterwards take it.
  void SetButtonsColor(const QColor& colour);
  QColor ButtonsColor() const { return buttonsColor_; }

  // Clears the explorer bar and builds its groups and items.
  void BuildExplorerBar();

  // Runs an item's command (a menu item, tool-bar button or explorer item name).
  // The path for other windows as well: rights are checked inside.
  bool RunCommand(const QString& itemName);
  // The explorer bar's item click: the goods, persons, warehouse and accounting
  // items and the backup item run only while their menu item can be chosen.
  void ExplorerBar1_ItemClick(int group, int item);

  // Test seam: replaces MainCommands::Run; an empty runner restores it.
  using CommandRunner = std::function<bool(frmMain*, const QString&)>;
  void SetCommandRunner(CommandRunner runner);

 protected:
  QMenu* createPopupMenu() override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenuBar();
  void BuildTopBar();
  void BuildRightBar();
  void InstallRightsLookup();
  int LevelOf(const QAction* action) const;
  void BuildStatusBar();
  bool ExistsBackground();
  void MDIForm_Activate();
  void BuildSerialPorts();
  void MSComm1_OnComm();
  // What the first port has read, into mSerialBuffer_; nothing while it is closed.
  void TakeReaderInput();
  // A modal dialog stands over the window that receives scans (a quantity prompt, a
  // message box): a scan waits for it to close. A modal window that receives scans
  // itself (the goods search) is not waited for.
  bool ScanWaits() const;

  QMdiArea* mdiArea_ = nullptr;
  QToolBar* topBar_ = nullptr;
  QDockWidget* rightBar_ = nullptr;
  ExplorerBar* explorer_ = nullptr;
  QHash<QString, QAction*> items_;
  QHash<QString, QMenu*> menus_;
  QHash<QString, QString> parentOf_;
  QHash<QString, QAction*> buttons_;
  std::array<QAction*, 16> levelItems_{};      // indexed 1 to 15
  std::array<bool, 16> levelGranted_{};
  bool levelSuspended_ = false;
  QColor buttonsColor_{0x40, 0x40, 0x40};
  CommandRunner runner_;
  QStatusBar* statusBar_ = nullptr;
  std::array<QLabel*, 10> panels_{};  // indexed 1 to 9
  QPixmap picOriginal_;
  QString backgroundPath_;
  QString helpFile_;
  bool loaded_ = false;
  bool exiting_ = false;
  platform::SerialPort* msComm1_ = nullptr;
  platform::SerialPort* msComm2_ = nullptr;
  QTimer* tmCallerID_ = nullptr;
  QTimer* tmPurgeSaveKeys_ = nullptr;
  shell::SerialLineBuffer mSerialBuffer_;  // read from MSComm1, not yet delivered
  bool delivering_ = false;   // a delivery is running (its handlers may run the event loop)
  QTimer* tmHeldScans_ = nullptr;  // looks again for held scans while a dialog waits
};
