/*
 * Builds the main window and turns clicks on menus, top buttons and the explorer bar into named
 * commands that all pass through RunCommand. The menus are the source of rights: ItemEnabled
 * answers whether a named item can be chosen, and both the explorer bar and the Rights lookup rely
 * on it. Price level items carry a second state, a grant that outlasts a temporary suspension. The
 * event filter lets child windows keep keys that a menu shortcut would otherwise take.
 */
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "core/Rights.h"
#include "core/WindowKeys.h"
#include "platform/SubWindows.h"
#include "platform/WindowFit.h"
#include "shell/ExplorerBar.h"
#include "shell/MainCommands.h"
#include "shell/MainMenu.h"


namespace {

// The name serves as the object name, the key in buttons_ and the command given to RunCommand.
struct ButtonRow {
  const char* name;
  const char* caption;
  const char* toolTip;  // nullptr: none
  QStyle::StandardPixmap picture;
};

// The top bar from right to left.
// clang-format off
constexpr ButtonRow kButtons[] = {
    {"cmd1", "ثبت كالا", "ثبت كالا", QStyle::SP_FileDialogNewFolder},
    {"cmd4", "تعريف منابع خريد", "تعريف منابع خريد", QStyle::SP_DirHomeIcon},
    {"cmd2", "ثبت فاكتور خريد", "ثبت فاكتور خريد", QStyle::SP_DialogSaveButton},
    {"cmd5", "تعريف مشتريان", "تعريف مشتريان", QStyle::SP_FileDialogContentsView},
    {"cmd3", "فاکتور فروش", nullptr, QStyle::SP_DialogApplyButton},
    {"cmdCashDraw", "بازكردن کشوي پول", "بازكردن صندوق - F12", QStyle::SP_DriveHDIcon},
    {"btnPrinter", "تنظيم چاپگر", "تنظيم چاپگر", QStyle::SP_ComputerIcon},
    {"cmd7", "راهنما", "راهنما", QStyle::SP_DialogHelpButton},
    {"cmd8", "خروج", "خروج", QStyle::SP_DialogCloseButton},
};

struct ExplorerGroupRow {
  const char* caption;
  int icon;
};

constexpr ExplorerGroupRow kExplorerGroups[] = {
    {"کالا", 22},
    {"اشخاص", 24},
    {"انبار", 23},
    {"حسابداري", 20},
    {"سيستم", 22},
};

// group is a position in kExplorerGroups. An item's number is its place among the rows of its
// group, counted from 0, so moving a row renumbers those after it. Rows without a menu item are
// affected most, because their command name is built from these numbers.
struct ExplorerItemRow {
  int group;
  const char* caption;
  const char* hint;
  const char* menuItem;  // acts only while this item can be chosen; nullptr: for every user
};

constexpr ExplorerItemRow kExplorerItems[] = {
    {0, "ثبت کالا", "F2", "mnuGood"},
    {0, "ليست کالا", "Ctrl + F", "mnuGoodList"},
    {0, "تخفيف گروهي", nullptr, "mnuGroupDiscount"},
    {0, "واحد کالا", nullptr, "mnuUnit"},
    {1, "منبع خريد", nullptr, "mnuSource"},
    {1, "مشتريان", nullptr, "mnuCustomerList"},
    {2, "خريد", nullptr, "mnuBuy"},
    {2, "فروش", nullptr, "mnuSales"},
    {2, "رسيد", nullptr, "mnuWarehose(1)"},
    {2, "حواله", nullptr, "mnuWarehose(3)"},
    {3, "دريافت وجه", nullptr, "mnuSourcePayment2"},
    {3, "پرداخت وجه", nullptr, "mnuSourcePayment1"},
    {3, "دريافت چک", nullptr, "mnuChequeAndTravelRecept"},
    {3, "پرداخت چک", nullptr, "mnuChequeAndTravel"},
    {3, "انتقالي بانک", nullptr, "mnuBankBank"},
    {3, "انتقالي صندوق", nullptr, "mnuFundBank"},
    {3, "انتقالي اسناد دريافتي", nullptr, "mnuReceivablesDocBank"},
    {3, "انتقالي اسناد پرداختي", nullptr, "mnuPayableDocBank"},
    {3, "ثبت هزينه", nullptr, "mnuCostList"},
    {4, "انتخاب چاپگر", nullptr, nullptr},
    {4, "پشتيبان گيري", nullptr, "mnuBackupRestore"},
    {4, "تقويم", nullptr, nullptr},
    {4, "ماشين حساب", nullptr, nullptr},
};
// clang-format on

constexpr int kExplorerGroupCount = static_cast<int>(std::size(kExplorerGroups));

}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(QStringLiteral("Dovrin"));
  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName(QStringLiteral("MDIClient"));
  setCentralWidget(mdiArea_);
  mdiArea_->installEventFilter(this);
  installEventFilter(this);  // keys whose focus lies outside the MDI area
  platform::KeepSubWindowsInside(mdiArea_);
  platform::CloseFramesWithTheirWindows(mdiArea_);
  // Levels start as granted, so lifting a suspension before any rights were applied enables them
  // all.
  levelGranted_.fill(true);

  // The order matters: BuildExplorerBar fills the widget BuildRightBar creates, and the rights
  // lookup is installed once the menus and buttons it asks about exist.
  BuildMenuBar();
  BuildTopBar();
  BuildRightBar();
  BuildExplorerBar();
  BuildStatusBar();
  BuildSerialPorts();
  InstallRightsLookup();
  // Opens maximised; the size is the one it takes when restored.
  resize(1024, 720);
  setWindowState(windowState() | Qt::WindowMaximized);
}

frmMain::~frmMain() = default;

void frmMain::BuildMenuBar() {
  menuBar()->setObjectName(QStringLiteral("menuBar"));
  MainMenu::Built built = MainMenu::Build(menuBar());
  items_ = std::move(built.items);
  menus_ = std::move(built.menus);
  parentOf_ = std::move(built.parentOf);
  // Levels count from 1 and index 0 is unused. The menu must contain every one of these items, as
  // the level methods use the pointers without a check.
  for (int level = 1; level <= MainMenu::kLevelItemCount; ++level)
    levelItems_[level] = items_.value(MainMenu::ArrayItemName(u"mnuPropertiesCode", level));

  for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
    QAction* action = it.value();
    if (action->menu()) continue;  // menus only open their lists
    const QString name = it.key();
    connect(action, &QAction::triggered, this, [this, action, name](bool checked) {
      // A toggle's command sets its own check mark: undo the flip Qt made first.
      if (action->isCheckable()) {
        const QSignalBlocker blocker(action);
        // For an item that was on, Qt has switched it off and sends checked = false; !checked puts
        // it back on, and the command decides from there. The blocker keeps this correction from
        // sending signals of its own.
        action->setChecked(!checked);
      }
      RunCommand(name);
    });
  }
}

void frmMain::BuildTopBar() {
  topBar_ = new QToolBar(this);
  topBar_->setObjectName(QStringLiteral("Picture2"));
  topBar_->setMovable(false);
  topBar_->setFloatable(false);
  topBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  topBar_->setIconSize(QSize(32, 32));
  // Hides the action with which a user could switch the bar off.
  topBar_->toggleViewAction()->setVisible(false);
  addToolBar(Qt::TopToolBarArea, topBar_);
  for (const ButtonRow& row : kButtons) {
    const QString name = QString::fromLatin1(row.name);
    QAction* action = topBar_->addAction(style()->standardIcon(row.picture), QString::fromUtf8(row.caption));
    action->setObjectName(name);
    if (row.toolTip) action->setToolTip(QString::fromUtf8(row.toolTip));
    QWidget* button = topBar_->widgetForAction(action);
    button->setObjectName(name);
    button->setMinimumWidth(96);
    if (!row.toolTip) button->installEventFilter(this);  // no tooltip at all, not the caption
    buttons_.insert(name, action);
    connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
  }
  // Comes after the loop because it colours the buttons found in buttons_.
  SetButtonsColor(buttonsColor_);
}

void frmMain::BuildRightBar() {
  rightBar_ = new QDockWidget(this);
  rightBar_->setObjectName(QStringLiteral("Picture1"));
  rightBar_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  // An empty widget in place of the title bar leaves the dock without one.
  rightBar_->setTitleBarWidget(new QWidget(rightBar_));
  rightBar_->toggleViewAction()->setVisible(false);
  auto* scroller = new QScrollArea(rightBar_);
  scroller->setWidgetResizable(true);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  explorer_ = new ExplorerBar(scroller);
  scroller->setWidget(explorer_);
  rightBar_->setWidget(scroller);
  rightBar_->setMinimumWidth(190);
  addDockWidget(Qt::RightDockWidgetArea, rightBar_);
  connect(explorer_, &ExplorerBar::ItemClick, this, &frmMain::ExplorerBar1_ItemClick);
}

void frmMain::BuildExplorerBar() {
  // Cleared first, so a repeated call rebuilds the bar instead of doubling its groups.
  explorer_->Clear();
  for (const ExplorerGroupRow& group : kExplorerGroups) {
    // The position returned is matched with the group numbers of the item table, so groups have to
    // be added in table order.
    const int position = explorer_->AddGroup(QString::fromUtf8(group.caption), group.icon);
    for (const ExplorerItemRow& item : kExplorerItems) {
      if (item.group != position) continue;
      explorer_->AddItem(position, QString::fromUtf8(item.caption), group.icon, buttonsColor_,
                         item.hint ? QString::fromUtf8(item.hint) : QString());
    }
  }
}

// Finds the clicked row by counting within its group. For group 2, item 2, the rows of groups 0
// and 1 are passed over, the next two count as 0 and 1, and the third runs mnuWarehose(1). A
// number past the group's last row does nothing.
void frmMain::ExplorerBar1_ItemClick(int group, int item) {
  if (group < 0 || group >= kExplorerGroupCount) return;
  int index = 0;
  for (const ExplorerItemRow& row : kExplorerItems) {
    if (row.group != group) continue;
    if (index++ != item) continue;
    if (!row.menuItem) {
      RunCommand(ExplorerBar::ItemName(group, item));
      return;
    }
    const QString menuItem = QString::fromLatin1(row.menuItem);
    // A name the menus do not know counts as not allowed.
    if (ItemEnabled(menuItem).value_or(false)) RunCommand(menuItem);
    return;
  }
}

void frmMain::InstallRightsLookup() {
  // The lookup can outlive the window. The QPointer turns null when the window is destroyed, and
  // the answer is then nullopt rather than a read through a dead pointer.
  const QPointer<frmMain> self(this);
  Rights::SetEnabledLookup([self](const QString& name) -> std::optional<bool> {
    if (!self) return std::nullopt;
    return self->ItemEnabled(name);
  });
}

// Names are normalised before the search, and an unknown one gives nullptr.
QAction* frmMain::MenuItem(const QString& name) const {
  return items_.value(MainMenu::NormalisedItemName(name));
}

QMenu* frmMain::Menu(const QString& name) const { return menus_.value(MainMenu::NormalisedItemName(name)); }

QAction* frmMain::Button(const QString& name) const { return buttons_.value(name.trimmed()); }

// Gives three answers: true or false for a known button or menu item, nullopt for a name that is
// neither. Buttons are searched first, so a name found in both would be judged as a button.
std::optional<bool> frmMain::ItemEnabled(const QString& name) const {
  QString key = MainMenu::NormalisedItemName(name);
  // The bar is tested with isHidden because isVisible would also be false while the main window
  // itself is not yet shown.
  if (QAction* button = buttons_.value(key))
    return button->isEnabled() && button->isVisible() && !topBar_->isHidden() && topBar_->isEnabled();
  QAction* action = items_.value(key);
  if (!action) return std::nullopt;
  // A hidden item, or one inside a hidden or disabled menu, cannot be chosen (Qt
  // reports a hidden action as disabled).
  while (action) {
    if (!action->isEnabled()) return false;
    // Climbs from the item to the menu holding it. An enabled item in a disabled menu passes the
    // first turn and gives false on the second; a top menu has no parent, which ends the loop.
    key = parentOf_.value(key);
    action = key.isEmpty() ? nullptr : items_.value(key);
  }
  return true;
}

// Returns 0 for an action that is no level item, which SetItemEnabled uses as its test.
int frmMain::LevelOf(const QAction* action) const {
  for (int level = 1; level <= MainMenu::kLevelItemCount; ++level)
    if (levelItems_[level] == action) return level;
  return 0;
}

// For a level item the right is recorded even during a suspension, but not yet shown. Granting
// level 2 while suspended leaves it disabled, and SetLevelItemsSuspended(false) then enables it.
void frmMain::SetItemEnabled(const QString& name, bool enabled) {
  QAction* action = MenuItem(name);
  if (!action) return;
  if (const int level = LevelOf(action)) {
    levelGranted_[level] = enabled;
    if (levelSuspended_) enabled = false;
  }
  action->setEnabled(enabled);
}

void frmMain::HideLevelItems() {
  for (int level = 1; level <= MainMenu::kLevelItemCount; ++level) levelItems_[level]->setVisible(false);
}

void frmMain::ShowLevelItem(int level, const QString& caption) {
  if (level < 1 || level > MainMenu::kLevelItemCount) return;
  levelItems_[level]->setText(caption);
  levelItems_[level]->setVisible(true);
}

// The grants are only read here, so lifting the suspension restores exactly the rights last set.
void frmMain::SetLevelItemsSuspended(bool suspended) {
  levelSuspended_ = suspended;
  for (int level = 1; level <= MainMenu::kLevelItemCount; ++level)
    levelItems_[level]->setEnabled(!suspended && levelGranted_[level]);
}

void frmMain::SetButtonsColor(const QColor& colour) {
  buttonsColor_ = colour;
  // as_const keeps the loop from detaching, and so copying, the shared Qt container.
  for (QAction* action : std::as_const(buttons_)) {
    QWidget* button = topBar_->widgetForAction(action);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    button->setPalette(palette);
  }
}

// A runner that has been set replaces MainCommands entirely, and its result is returned as it is.
// Setting an empty one brings MainCommands back.
bool frmMain::RunCommand(const QString& itemName) {
  if (runner_) return runner_(this, itemName);
  return MainCommands::Run(this, itemName);
}

void frmMain::SetCommandRunner(CommandRunner runner) { runner_ = std::move(runner); }

// QMainWindow would otherwise offer a context menu for showing and hiding the tool bar and the
// dock.
QMenu* frmMain::createPopupMenu() { return nullptr; }

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mdiArea_ || watched == this) {
    // A key that the child window with the focus handles itself, or that the active
    // child's key table gives a meaning, is not run by a menu shortcut: accepting the
    // override hands it to the focused control.
    if (event->type() == QEvent::ShortcutOverride) {
      const auto& key = *static_cast<QKeyEvent*>(event);
      // There may be no active child window; the key table is then asked with nullptr.
      const QMdiSubWindow* active = mdiArea_->activeSubWindow();
      if (WindowKeys::ClaimedByWindow(key, QApplication::focusWidget()) ||
          WindowKeys::OwnedByActiveChild(key, active ? active->widget() : nullptr)) {
        event->accept();
        return true;
      }
    }
    return QMainWindow::eventFilter(watched, event);
  }
  // Besides the two objects above, the filter sits on buttons without a tooltip, for which Qt
  // would show the action's caption.
  if (event->type() == QEvent::ToolTip) return true;
  return QMainWindow::eventFilter(watched, event);
}

// Goes straight to MainCommands, so a command runner is not consulted.
void frmMain::mnuOpenCash_Click() { MainCommands::OpenCash(); }
