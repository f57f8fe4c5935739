#include "shell/MainCommands.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <cmath>
#include <optional>

#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/Openers.h"
#include "core/Rights.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduShellCommand.h"
#include "platform/Launcher.h"
#include "platform/Settings.h"
#include "shell/frmMain.h"

Q_LOGGING_CATEGORY(lcCommands, "dovrin.commands")

namespace MainCommands {

namespace {

// The window the part-counter program shows while it runs.
const QString kScaleWindowTitle = QStringLiteral("قطعه شمار Halvoren");

QString Key(const QString& itemName) {
  QString key = itemName;
  key.remove(u' ');
  return key.toCaseFolded();
}

// The menu items that sign-in disables and the user's permission tokens enable again.
QSet<QString> RightsBoundItems() {
  QStringList items = {
      // System
      "mnuPrint", "mnuChangeKeyboard", "mnuPrintBarcode", "mnuProductLabeling",
      // Definitions
      "mnuBanks", "mnuPaymentType", "mnuDiscountType", "mnuAccGroup", "mnuCustomerDefinition", "mnuAccount",
      "mnuFriendship", "mnuShift", "mnuGiftCard", "mnuGiftCardAccount", "mnuDiscountScheduler", "mnuDiscountFactor",
      "mnuGiftCardItem", "mnuUserGroup", "mnuCar", "mnuReturnCause",
      // Goods
      "mnuGood", "mnuUnit", "mnuSet", "mnuSetList", "mnuGoodDefinition", "mnuGoodSelector", "mnuGoodUpdate",
      "mnuImportExportGood", "mnuGoodList", "mnuPricingList", "mnuGroupDiscount",
      // Purchase invoice
      "mnuSource", "mnuBuy", "mnuBuyReturn", "mnuBuyList", "mnuFactorPermission",
      // Sale invoice
      "mnuSales", "mnuSaleList", "mnuFactorAccount", "mnuOrders", "mnuPreFactor", "mnuPreFactorList", "mnuDelFactor",
      "mnuDelFactorGroup", "mnuRePrn", "mnuPay", "mnuPayComplete",
      // Costs
      "mnuCost", "mnuCostList",
      // Customers
      "mnuCustomerList", "mnuCustomerSelector", "mnuSMSSender", "mnuSMSInbox", "mnuSMSSendBirthday", "mnuCallerID",
      "mnuSMSSetting", "mnuSendMail",
      // Centre and branches
      "mnuCenterBranchDef", "mnuCenterFactorSend", "mnuCenterFactorList", "mnuCenterSendFile", "mnuCenterDeleteFactor",
      "mnuCenterSendReport", "mnuCenterRePrintInter", "mnuBranchesRecieve", "mnuBranchesRecieveFile",
      "mnuBranchesFactorList", "mnuBranchesSetting", "mnuBranchesPermission", "mnuBranchesRecieveRep",
      // Receipts and payments
      "mnuChequeAndTravelRecept", "mnuChequeAndTravel", "mnuChequeAndTravelAlarm", "mnuSourcePayment2",
      "mnuSourcePayment1",
      // Accounting
      "mnuAccountingGroup", "mnuAccounting", "mnuAccountingList", "mnuBankBank", "mnuBankFund", "mnuFundBank",
      "mnuFundFund", "mnuReceivablesDocBank", "mnuPayableDocBank",
      // Reports
      "mnuRptCashByUser", "mnuRptCashPara", "mnuRptProfitByFactor", "mnuRptCostList", "mnuRptCost",
      "mnuRptChequeAndTravel", "mnuRptSourcePayment", "mnuRptBalanceSheet", "mnuRptIncomeStatement",
      "mnuRptTrialBalance", "mnuRptBalanceOfAccount", "mnuRptCardexAccount", "mnuRptDocument",
      "mnuRptCardDefinition", "mnuRptCardCardex1", "mnuRptCustomerCard1", "mnuRepSale1", "mnuRepSale2",
      // Tools
      "mnuUser", "mnuOpenCash", "mnuParaSetup", "mnuSetup", "mnuCalc", "mnuChangeYear", "mnuNewYear",
      "mnuBackupRestore", "mnuRepair",
      // Goods grouping, help
      "mnuCodeStructure", "mnuRepPara", "mnuOnlineUpdate",
  };
  const auto range = [&items](const char* array, int first, int last, int skip = -1) {
    for (int i = first; i <= last; ++i)
      if (i != skip) items.append(ItemName(QString::fromLatin1(array), i));
  };
  range("mnuWarehose", 0, 28);
  range("mnuRepBuy", 0, 3);
  range("mnuRepSale", 0, 9, 6);
  range("mnuRepGood", 0, 9);
  range("mnuRepCus", 0, 8);
  range("mnuRepChart", 0, 2);
  range("mnuRptWarehouse", 0, 2);
  range("mnuPropertiesCode", 1, 15);
  return QSet<QString>(items.begin(), items.end());
}

// The click handler an item's errors are reported with.
QString HandlerName(const QString& item) {
  if (item.startsWith(QLatin1String("ExplorerBar1"))) return QStringLiteral("ExplorerBar1_ItemClick");
  const qsizetype paren = item.indexOf(u'(');
  return (paren < 0 ? item : item.left(paren)) + QStringLiteral("_Click");
}

Command Base(const QString& item, Kind kind) {
  Command command;
  command.item = item;
  command.guard = item;
  command.kind = kind;
  command.handler = HandlerName(item);
  return command;
}

Command Acc(const QString& item, const QString& commandLine) {
  Command command = Base(item, Kind::DovrinAcc);
  command.commandLine = commandLine;
  return command;
}

Command Win(const QString& item, WindowOpening window) {
  Command command = Base(item, Kind::Window);
  command.window = std::move(window);
  return command;
}

WindowOpening Opening(const QString& className, QList<Member> members = {}, QByteArray setup = {}) {
  WindowOpening window;
  window.className = className;
  window.members = std::move(members);
  window.setup = std::move(setup);
  return window;
}

WindowOpening Modal(WindowOpening window) {
  window.modal = true;
  return window;
}

Command Prog(const QString& item, Program program) {
  Command command = Base(item, Kind::Program);
  command.program = program;
  return command;
}

Command Tog(const QString& item, Toggle toggle) {
  Command command = Base(item, Kind::Toggle);
  command.toggle = toggle;
  return command;
}

Command Rout(const QString& item, Routine routine) {
  Command command = Base(item, Kind::Routine);
  command.routine = routine;
  return command;
}

// An item that runs another item's command; guard empty: allowed for every user.
Command Alias(const QString& item, const QString& target, const QString& guard) {
  Command command = Base(item, Kind::Alias);
  command.alias = target;
  command.guard = guard;
  return command;
}

QList<Command> BuildTable() {
  QList<Command> table;

  // DovrinAcc: the item's own name is the command line.
  for (const char* item :
       {"mnuAccGroup", "mnuAccount", "mnuAccounting", "mnuAccountingGroup", "mnuAccountingList", "mnuCar",
        "mnuDiscountFactor", "mnuDiscountScheduler", "mnuBanks", "mnuChequeAndTravelRecept", "mnuChequeAndTravel",
        "mnuChequeAndTravelAlarm", "mnuCost", "mnuCustomerDefinition", "mnuDiscountType", "mnuFactorAccount",
        "mnuFactorPermission", "mnuFriendship", "mnuGiftCard", "mnuGiftCardAccount", "mnuGiftCardItem",
        "mnuGoodSelector", "mnuGoodUpdate", "mnuImportExportGood", "mnuOverhead", "mnuPaymentType", "mnuPreFactor",
        "mnuPreFactorList", "mnuPrintBarcode", "mnuProductLabeling", "mnuReturnCause", "mnuRptBalanceOfAccount",
        "mnuRptBalanceSheet", "mnuRptCardDefinition", "mnuRptCardexAccount", "mnuRptCashByUser", "mnuRptCashPara",
        "mnuRptChequeAndTravel", "mnuRptCost", "mnuRptCostList", "mnuRptDocument", "mnuRptIncomeStatement",
        "mnuRptSourcePayment", "mnuRptTrialBalance", "mnuSendMail", "mnuSet", "mnuSetList", "mnuShift",
        "mnuSMSInbox", "mnuSMSSender", "mnuSMSSetting", "mnuSourcePayment1", "mnuSourcePayment2",
        "mnuSupportEmail", "mnuUnit", "mnuUserGroup"})
    table.append(Acc(QString::fromLatin1(item), QString::fromLatin1(item)));

  // DovrinAcc: items that send another key.
  const struct {
    const char* item;
    const char* key;
    const char* field;
  } keyed[] = {
      {"mnuCallerID", "mnuCallerIdList", nullptr},
      {"mnuBranchesPermission", "mnuFactorInterPermission", nullptr},
      {"mnuBranchesRecieveRep", "mnuRptReceive", nullptr},
      {"mnuCenterBranchDef", "mnuCenterBranches", nullptr},
      {"mnuCenterSendReport", "mnuRptSendInter", nullptr},
      {"mnuChangeYear", "mnuSetDbName", nullptr},
      {"mnuCostList", "mnuCostDocs", nullptr},
      {"mnuGoodDefinition", "mnuGood", nullptr},
      {"mnuGroupDiscount", "mnuDiscountList", nullptr},
      {"mnuPricingList", "mnuPriceHistory", nullptr},
      {"mnuRptCardCardex1", "mnuRptCardCardex", nullptr},
      {"mnuRptCustomerCard1", "mnuRptCustomerCard", nullptr},
      {"mnuSMSSendBirthday", "mnuSendSMSBirthday", nullptr},
      {"mnuBackupRestore", "mnuBackupRestore", "True"},
      {"mnuBankBank", "mnuFundBank", "mnuBankBank"},
      {"mnuBankFund", "mnuFundBank", "mnuBankFund"},
      {"mnuFundBank", "mnuFundBank", "mnuFundBank"},
      {"mnuFundFund", "mnuFundBank", "mnuFundFund"},
      {"mnuReceivablesDocBank", "mnuFundBank", "mnuReceivablesDocBank"},
      {"mnuPayableDocBank", "mnuFundBank", "mnuPayableDocBank"},
      {"mnuRptProfitByFactor", "mnuRptSaleProfit", nullptr},
  };
  for (const auto& entry : keyed) {
    const QString key = QString::fromLatin1(entry.key);
    Command command = Acc(QString::fromLatin1(entry.item),
                          entry.field ? mduShellCommand::CommandLine(key, {QString::fromLatin1(entry.field)}) : key);
    // The profit report is sent only after the supervisor password was accepted.
    command.supervisor = command.item == QLatin1String("mnuRptProfitByFactor");
    table.append(command);
  }

  // DovrinAcc: members of the control arrays; the members not listed have another
  // command below or none.
  const struct {
    const char* array;
    QList<std::pair<int, const char*>> members;
  } arrays[] = {
      {"mnuRepBuy", {{0, "mnuRptBuy"}, {1, "mnuRptBuyReturn"}, {2, "mnuRptBuyFactorByPrice"}, {3, "mnuRptBuyTotal"}}},
      {"mnuRepSale",
       {{0, "mnuRptCash"}, {1, "mnuRptSalesTotal"}, {2, "mnuRptSalesTotalReturn"}, {3, "mnuRptSalesGroupDate"},
        {4, "mnuRptDaily"}, {5, "mnuRptCashSummary"}, {7, "mnuRptSalesPure"}, {8, "mnuRptSalesGroupGood"},
        {9, "mnuRptUserSale"}}},
      {"mnuRepGood",
       {{0, "mnuRptMStock"}, {1, "mnuRptGoodCardex"}, {2, "mnuRptGeneralCardexPerGood"}, {3, "mnuRptGoodBuyAndSale"},
        {4, "mnuRptStagnantGoods"}, {5, "mnuRptRelatedCode"}, {6, "mnuRptGoodStockByWarhouse"},
        {7, "mnuRptComputeWarehouseQty"}, {8, "mnuRptDeletedDocItem"}, {9, "mnuRptSerialNo"}}},
      {"mnuRepCus",
       {{0, "mnuRptCustomerPara"}, {1, "mnuRptCompany"}, {2, "mnuRptCustomer"}, {4, "mnuRptCustomerAccount"},
        {5, "mnuRptAccGroup"}, {6, "mnuRptCardexAccount"}, {7, "mnuRptCarCardex"}, {8, "mnuRptCustomerCashier"},
        {9, "mnuRptControlLedgerAccount"}}},
      {"mnuRepChart", {{0, "mnuRptCashByHour"}, {1, "mnuRptCashByMounth"}, {2, "mnuRptChartByDayInMonth"}}},
      {"mnuRptWarehouse",
       {{0, "mnuRptWarehouseCardexByCompany"}, {1, "mnuRptWarehousePacking"}, {2, "mnuRptPackList"}}},
      {"mnuWarehose",
       {{0, "mnuWarehouse"},      {1, "mnuResid"},          {2, "mnuMResid"},
        {3, "mnuHavale"},         {4, "mnuMHavale"},        {5, "mnuWarehousingFunctionList"},
        {6, "mnuWarehouseQty"},   {7, "mnuGoodsOrder"},     {8, "mnuWarhouseOrder"},
        {9, "mnuRequestList"},    {10, "mnuHHUpdate"},      {11, "mnuItemLock"},
        {14, "mnuLocation"},      {15, "mnuPackingList"},   {16, "mnuWarehouseSetting"},
        {17, "mnuPack"},          {18, "mnuContainer"},     {19, "mnuCase"},
        {20, "mnuBox"},           {21, "mnuLine"},          {22, "mnuBarcodeWarehouse"},
        {23, "mnuPackBrand"},     {24, "mnuPackModel"},     {25, "mnuPackType"},
        {26, "mnuRequestType"},   {27, "mnuWarehouseDocType"}, {28, "mnuUserWarehouse"}}},
  };
  for (const auto& array : arrays)
    for (const auto& [index, key] : array.members)
      table.append(Acc(ItemName(QString::fromLatin1(array.array), index), QString::fromLatin1(key)));
  // The cards report menu repeats the invoices report and the daily state report.
  table.append(Alias(QStringLiteral("mnuRepSale1"), ItemName(QStringLiteral("mnuRepSale"), 0),
                     QStringLiteral("mnuRepSale1")));
  table.append(Alias(QStringLiteral("mnuRepSale2"), ItemName(QStringLiteral("mnuRepSale"), 4),
                     QStringLiteral("mnuRepSale2")));

  // Windows of the system.
  const auto sale = [](const char* item, const char* className, const char* member, int value) {
    return Win(QString::fromLatin1(item), Opening(QString::fromLatin1(className), {{member, value}}));
  };
  {
    WindowOpening window = Opening(QStringLiteral("frmSale"), {{"mode", 2}});
    window.focusBarcode = true;
    table.append(Win(QStringLiteral("mnuSales"), window));
  }
  {
    WindowOpening window = Opening(QStringLiteral("frmGood"));
    window.focusBarcode = true;
    table.append(Win(QStringLiteral("mnuGood"), window));
  }
  table.append(Win(ItemName(QStringLiteral("mnuWarehose"), 12),
                   Opening(QStringLiteral("frmWarehousing"), {}, "frmWarehousingSetup")));
  table.append(Win(QStringLiteral("mnuCodeStructure"),
                   Opening(QStringLiteral("frmCodeParameters"), {{"Program", 5}}, "frmCodeParametersSetup")));
  table.append(Win(QStringLiteral("mnuRepPara"), Opening(QStringLiteral("frmListView"), {}, "frmListViewSetup")));
  for (int n = 1; n <= 15; ++n) {
    WindowOpening window = Opening(QStringLiteral("frmParameters"), {{"TypeNo", 500 + n}}, "frmParametersSetup");
    window.level = n;
    table.append(Win(ItemName(QStringLiteral("mnuPropertiesCode"), n), window));
  }
  table.append(
      Win(QStringLiteral("mnuSource"), Opening(QStringLiteral("frmSources"), {{"TypeNo", 10}}, "frmSourceSetup")));
  {
    WindowOpening window = Modal(Opening(QStringLiteral("frmCustomers"), {{"TypeNo", 11}}, "frmCustomersSetup"));
    window.setupTakesListLimit = true;
    table.append(Win(QStringLiteral("mnuCustomerList"), window));
  }
  table.append(Win(QStringLiteral("mnuCustomerSelector"), Opening(QStringLiteral("frmCustomerSelector"))));
  table.append(Win(ItemName(QStringLiteral("mnuRepCus"), 3), Opening(QStringLiteral("frmCustomersAccount"))));
  table.append(sale("mnuBuy", "frmBuy", "mode", 1));
  table.append(sale("mnuBuyReturn", "frmBuy", "mode", 4));
  // frmSaleList reads TransType when it is shown, so its load sees the value.
  table.append(sale("mnuBuyList", "frmSaleList", "TransType", 1));
  table.append(sale("mnuSaleList", "frmSaleList", "TransType", 2));
  table.append(Win(QStringLiteral("mnuDelFactor"), Opening(QStringLiteral("frmDeleteFactor"))));
  {
    WindowOpening window = Opening(QStringLiteral("frmDeleteFactorGroup"));
    window.busyPointer = true;
    table.append(Win(QStringLiteral("mnuDelFactorGroup"), window));
  }
  table.append(Win(QStringLiteral("mnuRePrn"), Modal(Opening(QStringLiteral("frmRePrint")))));
  table.append(sale("mnuCenterFactorSend", "frmSaleInter", "mode", 2));
  table.append(Win(QStringLiteral("mnuCenterFactorList"), Opening(QStringLiteral("frmSaleInterList"))));
  table.append(Win(QStringLiteral("mnuCenterSendFile"),
                   Opening(QStringLiteral("frmTransFactor"), {}, "frmTransFactorSetup")));
  table.append(Win(QStringLiteral("mnuCenterDeleteFactor"), Opening(QStringLiteral("frmDeleteFactorInternal"))));
  table.append(Win(QStringLiteral("mnuCenterRePrintInter"), Modal(Opening(QStringLiteral("frmRePrintInter")))));
  table.append(sale("mnuBranchesRecieve", "frmBuyInter", "mode", 1));
  table.append(Win(QStringLiteral("mnuBranchesRecieveFile"), Opening(QStringLiteral("frmReceiveFactor"))));
  table.append(Win(QStringLiteral("mnuBranchesFactorList"), Opening(QStringLiteral("frmBuyInterList"))));
  table.append(Win(QStringLiteral("mnuBranchesSetting"), Opening(QStringLiteral("frmSettings"))));
  table.append(Win(QStringLiteral("mnuUser"), Modal(Opening(QStringLiteral("frmUsers")))));
  table.append(Win(QStringLiteral("mnuSetup"), Modal(Opening(QStringLiteral("frmSetUp")))));
  table.append(Win(QStringLiteral("mnuNewYear"), Opening(QStringLiteral("frmNewYear"))));
  table.append(Win(QStringLiteral("mnuRepair"), Opening(QStringLiteral("frmRepair"))));
  table.append(Win(QStringLiteral("mnuOrders"), Opening(QStringLiteral("frmOrders"))));
  table.append(Win(QStringLiteral("mnuChangeKeyboard"),
                   Modal(Opening(QStringLiteral("frmLogin"), {{"Sender", QStringLiteral("frmMain")}}))));
  {
    Command command = Base(QStringLiteral("mnuGoodList"), Kind::GoodList);
    command.window.className = QStringLiteral("frmGoodList");
    table.append(command);
  }

  // Other programs.
  table.append(Prog(QStringLiteral("mnuCalc"), Program::Calculator));
  table.append(Prog(QStringLiteral("mnuHelp"), Program::Help));
  table.append(Prog(QStringLiteral("mnuOnlineUpdate"), Program::Gremba));
  table.append(Prog(ItemName(QStringLiteral("mnuWarehose"), 13), Program::VastorinScale));

  // Display toggles.
  table.append(Tog(QStringLiteral("mnuDelRight"), Toggle::DelRight));
  table.append(Tog(QStringLiteral("MnuDelUp"), Toggle::DelUp));
  table.append(Tog(QStringLiteral("mnuParaSetup"), Toggle::ParaSetup));

  // Routines of the main window.
  table.append(Rout(QStringLiteral("mnuExit"), Routine::Exit));
  table.append(Rout(QStringLiteral("mnuOpenCash"), Routine::OpenCash));
  table.append(Rout(QStringLiteral("mnuPrint"), Routine::PrinterSetup));
  // No menu item of its own: the backup item's right decides.
  table.append(Alias(QStringLiteral("mnuBackup"), QStringLiteral("mnuBackupRestore"), QStringLiteral("mnuBackupRestore")));

  // Items without a command.
  table.append(Base(QStringLiteral("mnuPay"), Kind::Nothing));
  table.append(Base(QStringLiteral("mnuPayComplete"), Kind::Nothing));

  const QSet<QString> bound = RightsBoundItems();
  for (Command& command : table)
    command.rightsBound = bound.contains(command.item) || (command.kind == Kind::Alias && bound.contains(command.guard));

  // The tool bar: cmd1 to cmd5 follow their menu items' rights; the drawer button has
  // its own enabled state, and the printer, help and exit buttons work for every user.
  const struct {
    const char* item;
    const char* target;
    bool bound;
  } buttons[] = {
      {"cmd1", "mnuGood", true},          {"cmd2", "mnuBuy", true},       {"cmd3", "mnuSales", true},
      {"cmd4", "mnuSource", true},        {"cmd5", "mnuCustomerList", true}, {"cmdCashDraw", "mnuOpenCash", false},
      {"btnPrinter", "mnuPrint", false},  {"cmd7", "mnuHelp", false},     {"cmd8", "mnuExit", false},
  };
  for (const auto& button : buttons) {
    const QString target = QString::fromLatin1(button.target);
    Command command = Alias(QString::fromLatin1(button.item), target, button.bound ? target : QString());
    command.rightsBound = button.bound;
    table.append(command);
  }

  // The explorer bar: groups 0 to 3 and the backup item act while their menu items are
  // enabled; the printer, calendar and calculator items work for every user.
  const struct {
    int group, item;
    QString target;
    bool bound;
  } links[] = {
      {0, 0, "mnuGood", true},
      {0, 1, "mnuGoodList", true},
      {0, 2, "mnuGroupDiscount", true},
      {0, 3, "mnuUnit", true},
      {1, 0, "mnuSource", true},
      {1, 1, "mnuCustomerList", true},
      {2, 0, "mnuBuy", true},
      {2, 1, "mnuSales", true},
      {2, 2, ItemName("mnuWarehose", 1), true},
      {2, 3, ItemName("mnuWarehose", 3), true},
      {3, 0, "mnuSourcePayment2", true},
      {3, 1, "mnuSourcePayment1", true},
      {3, 2, "mnuChequeAndTravelRecept", true},
      {3, 3, "mnuChequeAndTravel", true},
      {3, 4, "mnuBankBank", true},
      {3, 5, "mnuFundBank", true},
      {3, 6, "mnuReceivablesDocBank", true},
      {3, 7, "mnuPayableDocBank", true},
      {3, 8, "mnuCostList", true},
      {4, 0, "mnuPrint", false},
      {4, 1, "mnuBackupRestore", true},
      {4, 3, "mnuCalc", false},
  };
  for (const auto& link : links) {
    Command command = Alias(ExplorerItemName(link.group, link.item), link.target, link.bound ? link.target : QString());
    command.rightsBound = link.bound;
    table.append(command);
  }
  {
    Command command = Prog(ExplorerItemName(4, 2), Program::Morlap);
    command.guard.clear();
    table.append(command);
  }
  return table;
}

const QHash<QString, qsizetype>& Index() {
  static const QHash<QString, qsizetype> index = [] {
    QHash<QString, qsizetype> map;
    const QList<Command>& table = Table();
    for (qsizetype i = 0; i < table.size(); ++i) map.insert(Key(table[i].item), i);
    return map;
  }();
  return index;
}

Hooks& MutableHooks() {
  static Hooks hooks;
  return hooks;
}

class BusyPointer {
 public:
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// A number flag of the settings: on when the value, read as a whole number, is not 0.
bool IsFlagSet(const QString& section) {
  const QString value = platform::GetSetting(platform::kAppName, section, QStringLiteral("Enable"));
  return std::nearbyint(Numeric::NumericPrefix(value)) != 0;
}

void ShowModal(QWidget* window, QMainWindow* mainWindow) {
  if (!window->parentWidget() && mainWindow) window->setParent(mainWindow, window->windowFlags() | Qt::Dialog);
  Openers::Exec(window);
}

void FocusBarcode(QWidget* window) {
  if (auto* box = window->findChild<QWidget*>(QStringLiteral("txtBarcode"))) box->setFocus(Qt::OtherFocusReason);
}

Result Unavailable(const QString& what) {
  qCInfo(lcCommands).noquote() << what << "is not available yet";
  return Result::Unavailable;
}

Result OpenWindow(QMainWindow* mainWindow, const WindowOpening& opening) {
  if (!WindowRegistry::IsRegistered(opening.className)) return Unavailable(opening.className);
  QWidget* window = nullptr;
  {
    std::optional<BusyPointer> busy;
    if (opening.busyPointer) busy.emplace();
    window = WindowRegistry::Instance(opening.className);
  }
  if (!window) return Unavailable(opening.className);

  for (const Member& member : opening.members) {
    if (window->metaObject()->indexOfProperty(member.name.constData()) < 0)
      qCWarning(lcCommands).noquote() << opening.className << "has no property" << member.name;
    window->setProperty(member.name.constData(), member.value);
  }
  if (opening.level > 0) {
    const qint16 typeNo = static_cast<qint16>(500 + opening.level);
    const Hooks& hooks = CurrentHooks();
    const QString name = hooks.codeParameterName ? hooks.codeParameterName(typeNo) : QString();
    window->setWindowTitle(name + QStringLiteral(" Level:") + QString::number(opening.level));
  }
  if (!opening.setup.isEmpty()) {
    bool called = false;
    if (opening.setupTakesListLimit) {
      if (CurrentHooks().loadListLimit) CurrentHooks().loadListLimit();
      called = QMetaObject::invokeMethod(window, opening.setup.constData(), Qt::DirectConnection,
                                         Q_ARG(QString, MainModule::gListLimit));
    } else {
      called = QMetaObject::invokeMethod(window, opening.setup.constData(), Qt::DirectConnection);
    }
    if (!called) qCWarning(lcCommands).noquote() << opening.className << "has no routine" << opening.setup;
  }

  if (opening.modal) {
    ShowModal(window, mainWindow);
  } else {
    ShowModeless(window, mainWindow);
    if (opening.focusBarcode) FocusBarcode(window);
  }
  return Result::Ran;
}

Result ShowGoodList(QMainWindow* mainWindow, const QString& className) {
  if (!WindowRegistry::IsRegistered(className)) return Unavailable(className);
  QWidget* existing = WindowRegistry::Existing(className);
  if (existing && existing->isVisible()) {
    {
      BusyPointer busy;
      WindowRegistry::Instance(className);
    }
    ShowModeless(existing, mainWindow);
    existing->setFocus(Qt::OtherFocusReason);
    return Result::Ran;
  }
  QWidget* window = WindowRegistry::Instance(className);
  if (!window) return Unavailable(className);
  ShowModeless(window, mainWindow);
  return Result::Ran;
}

bool IsWindowOpen(const QString& title) {
  if (CurrentHooks().isWindowOpen) return CurrentHooks().isWindowOpen(title);
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == title) return true;
  return false;
}

void ReportStartFailure(QMainWindow* mainWindow, const QString& program, const QString& handler) {
  MessageBox::ReportFormError({platform::errnum::kFileNotFound, QStringLiteral("File not found"), program},
                              mainWindow, handler);
}

Result StartProgramCommand(QMainWindow* mainWindow, const Command& command) {
  const QString folder = mduShellCommand::AppFolder();
  switch (command.program) {
    case Program::Calculator:
      if (!StartDesktopProgram(DesktopProgram::Calculator))
        ReportStartFailure(mainWindow, QStringLiteral("Calculator"), command.handler);
      break;
    case Program::Help:
      StartDesktopProgram(DesktopProgram::Help, {folder + QStringLiteral("/Program/Help.chm")});
      break;
    case Program::Gremba:
      platform::StartProgram(folder + QStringLiteral("/Gremba/Gremba"), QStringLiteral("0"), folder);
      break;
    case Program::VastorinScale:
      if (!IsWindowOpen(kScaleWindowTitle))
        platform::StartProgram(folder + QStringLiteral("/DovrinAcc/VastorinScale"), QStringLiteral("mnuScale"), folder);
      break;
    case Program::Morlap:
      platform::StartProgram(folder + QStringLiteral("/Morlap/Morlap"), QString(), folder);
      break;
  }
  return Result::Ran;
}

// Flips a display option. The saved setting holds the check mark's state (sign-in sets
// the mark from it), so it decides the new state even when the menu's checkable action
// has flipped its own mark before the command runs.
Result SwitchToggle(QMainWindow* mainWindow, const Command& command) {
  QString section;
  QString part;
  switch (command.toggle) {
    case Toggle::DelRight:
      section = QStringLiteral("mnuDelRight");
      part = QStringLiteral("Picture1");
      break;
    case Toggle::DelUp:
      section = QStringLiteral("mnuDelUp");
      part = QStringLiteral("Picture2");
      break;
    case Toggle::ParaSetup:
      section = QStringLiteral("mnuParaSetup");
      part = QStringLiteral("mnu10");
      break;
  }
  const bool marked = !IsFlagSet(section);
  if (mainWindow) {
    if (auto* action = mainWindow->findChild<QAction*>(command.item)) {
      action->setCheckable(true);
      action->setChecked(marked);
    }
    if (command.toggle == Toggle::ParaSetup) {
      // The goods grouping menu is shown while the item carries its mark.
      if (auto* menu = mainWindow->findChild<QMenu*>(part))
        menu->menuAction()->setVisible(marked);
      else if (auto* action = mainWindow->findChild<QAction*>(part))
        action->setVisible(marked);
    } else if (auto* bar = mainWindow->findChild<QWidget*>(part)) {
      bar->setVisible(!marked);
    }
  }
  platform::SaveSetting(platform::kAppName, section, QStringLiteral("Enable"),
                        marked ? QStringLiteral("1") : QStringLiteral("0"));
  if (command.toggle != Toggle::ParaSetup && CurrentHooks().layOut) CurrentHooks().layOut(mainWindow);
  return Result::Ran;
}

Result RunRoutine(QMainWindow* mainWindow, const Command& command) {
  const Hooks& hooks = CurrentHooks();
  switch (command.routine) {
    case Routine::Exit:
      if (hooks.exitApplication)
        hooks.exitApplication(true);
      else if (mainWindow)
        mainWindow->close();
      return Result::Ran;
    case Routine::OpenCash:
      OpenCash();
      return Result::Ran;
    case Routine::PrinterSetup:
      if (!hooks.printerSetup) return Unavailable(QStringLiteral("The printer set-up"));
      hooks.printerSetup(mainWindow);
      return Result::Ran;
  }
  return Result::Ran;
}

Result SendToDovrinAcc(const Command& command) {
  if (command.supervisor) {
    MainModule::gRePassOK = false;
    if (CurrentHooks().showRePass) CurrentHooks().showRePass();
    if (!MainModule::gRePassOK) return Result::Refused;
  }
  mduShellCommand::StartDovrinAcc(command.commandLine);
  return Result::Ran;
}

Result Perform(QMainWindow* mainWindow, const Command& command, int depth = 0) {
  try {
    switch (command.kind) {
      case Kind::DovrinAcc:
        return SendToDovrinAcc(command);
      case Kind::Window:
        return OpenWindow(mainWindow, command.window);
      case Kind::GoodList:
        return ShowGoodList(mainWindow, command.window.className);
      case Kind::Program:
        return StartProgramCommand(mainWindow, command);
      case Kind::Toggle:
        return SwitchToggle(mainWindow, command);
      case Kind::Routine:
        return RunRoutine(mainWindow, command);
      case Kind::Alias: {
        const Command* target = Find(command.alias);
        if (!target || depth > 2) return Result::Unknown;
        return Perform(mainWindow, *target, depth + 1);
      }
      case Kind::Nothing:
        return Result::Ran;
    }
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), mainWindow, command.handler);
  } catch (const std::exception& e) {
    MessageBox::ReportFormError({0, QString::fromLocal8Bit(e.what()), QStringLiteral("MainCommands")}, mainWindow,
                                command.handler);
  }
  return Result::Ran;
}

// A configured command line, or the first default whose program is on PATH.
QStringList ResolveCommand(const QString& key, const QStringList& defaults) {
  const QString configured = platform::GetSetting(platform::kAppName, QStringLiteral("Programs"), key).trimmed();
  const QStringList candidates = configured.isEmpty() ? defaults : QStringList{configured};
  for (const QString& candidate : candidates) {
    QStringList words = QProcess::splitCommand(candidate);
    if (words.isEmpty()) continue;
    const QFileInfo file(words.first());
    const QString program = file.isAbsolute() || words.first().contains(u'/')
                                ? (file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString())
                                : QStandardPaths::findExecutable(words.first());
    if (program.isEmpty()) continue;
    words.first() = program;
    return words;
  }
  return {};
}

}  // namespace

// Shows the window as a child of the main window's MDI area, or brings it to the front.
void ShowModeless(QWidget* window, QMainWindow* mainWindow) {
  QMdiArea* mdi = mainWindow ? mainWindow->findChild<QMdiArea*>(QStringLiteral("MDIClient")) : nullptr;
  if (!mdi) {
    window->show();
    window->raise();
    window->activateWindow();
    return;
  }
  WindowRegistry::ShowBeside(mdi->viewport(), window);
}

QString ItemName(const QString& array, int index) { return QStringLiteral("%1(%2)").arg(array).arg(index); }

QString ExplorerItemName(int group, int item) { return QStringLiteral("ExplorerBar1(%1,%2)").arg(group).arg(item); }

const QList<Command>& Table() {
  static const QList<Command> table = BuildTable();
  return table;
}

const Command* Find(const QString& itemName) {
  const auto it = Index().constFind(Key(itemName));
  return it == Index().constEnd() ? nullptr : &Table()[*it];
}

Result Execute(QMainWindow* mainWindow, const QString& itemName) {
  const Command* command = Find(itemName);
  if (!command) return Result::Unknown;
  if (command->rightsBound && !Rights::IsCommandEnabled(command->guard)) return Result::Refused;
  return Perform(mainWindow, *command);
}

bool Run(QMainWindow* mainWindow, const QString& itemName) { return Execute(mainWindow, itemName) == Result::Ran; }

bool Run(frmMain* mainWindow, const QString& itemName) {
  return Run(static_cast<QMainWindow*>(mainWindow), itemName);
}

void SetHooks(Hooks hooks) { MutableHooks() = std::move(hooks); }

const Hooks& CurrentHooks() { return MutableHooks(); }

void OpenCash() {
  const QString usb =
      platform::GetSetting(platform::kAppName, QStringLiteral("PrinterPort"), QStringLiteral("USB")).trimmed();
  if (usb.isEmpty() || usb.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    if (CurrentHooks().openCashDrawer)
      CurrentHooks().openCashDrawer();
    else
      Unavailable(QStringLiteral("The cash-drawer print job"));
    return;
  }
  const QString folder = mduShellCommand::AppFolder();
  platform::StartProgram(folder + QStringLiteral("/Program/Ketrol"), QStringLiteral("0"), folder, true);
}

QStringList DesktopCommand(DesktopProgram program) {
  switch (program) {
    case DesktopProgram::Calculator:
      return ResolveCommand(QStringLiteral("Calculator"), {QStringLiteral("gnome-calculator"),
                                                           QStringLiteral("galculator"), QStringLiteral("xcalc")});
    case DesktopProgram::DateTime:
      return ResolveCommand(QStringLiteral("DateTime"), {QStringLiteral("gnome-control-center datetime"),
                                                         QStringLiteral("systemsettings kcm_clock"),
                                                         QStringLiteral("time-admin")});
    case DesktopProgram::Help:
      return ResolveCommand(QStringLiteral("Help"), {});
  }
  return {};
}

bool StartDesktopProgram(DesktopProgram program, const QStringList& extraArguments) {
  const QStringList command = DesktopCommand(program);
  if (command.isEmpty()) {
    // The help file goes to the desktop's opener for its kind.
    return program == DesktopProgram::Help && extraArguments.size() == 1 &&
           platform::OpenWithDefaultProgram(extraArguments.first());
  }
  QProcess process;
  process.setProgram(command.first());
  process.setArguments(command.mid(1) + extraArguments);
  process.setStandardInputFile(QProcess::nullDevice());
  return process.startDetached();
}

}  // namespace MainCommands
