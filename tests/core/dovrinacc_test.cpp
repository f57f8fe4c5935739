// DovrinAcc command lines: every menu command's exact line as the program receives
// it, texts that cannot split their fields, and how the program is started.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "core/MainModule.h"
#include "core/Rights.h"
#include "core/mduShellCommand.h"
#include "shell/MainCommands.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ProgramFolder;

// Runs menu commands and direct sends against a program folder whose DovrinAcc writes each start
// to a log, so what the program received can be read back. Menu rights, hooks, gAppPath and
// gShellParams are shared by the whole process, so SetUp gives them known values.
class DovrinAccTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::make_unique<ProgramFolder>(false);
    MainModule::gAppPath = folder->Path() + QStringLiteral("/");
    MainModule::gShellParams.clear();
    // Grants every item, so a Refused result in these tests cannot come from missing rights.
    Rights::SetEnabledLookup([](const QString&) { return std::optional<bool>(true); });
    MainCommands::SetHooks({});
    window.setObjectName(QStringLiteral("frmMain"));
  }
  void TearDown() override {
    // The lookup, the hooks and the path outlive the fixture. A hook may refer to the locals of a
    // test body that has ended, so none may remain for the next test.
    Rights::SetEnabledLookup({});
    MainCommands::SetHooks({});
    MainModule::gAppPath.clear();
  }

  // The line logged by the one start that the action makes ("" when none came).
  template <typename Action>
  QString Launched(Action action) {
    // The log keeps growing during a test, so a new line is recognised by count. DovrinAcc is a
    // process of its own and may write after the action has returned, hence the wait: with 3 lines
    // logged before, it waits for a fourth.
    const qsizetype before = folder->LaunchLog().size();
    action();
    const QStringList lines = folder->WaitForLaunches(before + 1);
    return lines.size() > before ? lines.last() : QString();
  }
  QString Send(const QString& item) {
    return Launched([&] {
      EXPECT_EQ(MainCommands::Execute(&window, item), MainCommands::Result::Ran) << item.toStdString();
    });
  }

  // Collects the message boxes, whose count, prompts and titles the tests compare. Members are
  // destroyed in reverse order, so the recorder outlives the folder and the window.
  testsupport::BoxRecorder boxes;
  std::unique_ptr<ProgramFolder> folder;
  QMainWindow window;
};

TEST_F(DovrinAccTest, EveryMenuCommandSendsItsLine) {
  // Two columns, since the key sent is not always the item's name: mnuCostList goes out as
  // mnuCostDocs, and some keys take a field after a comma, as in mnuFundBank,mnuBankBank. Several
  // items may share a line: mnuRepSale(0) and mnuRepSale1 both send mnuRptCash.
  const struct {
    const char* item;
    const char* line;
  } cases[] = {
      // The item's own name.
      {"mnuAccGroup", "mnuAccGroup"},
      {"mnuAccount", "mnuAccount"},
      {"mnuAccounting", "mnuAccounting"},
      {"mnuAccountingGroup", "mnuAccountingGroup"},
      {"mnuAccountingList", "mnuAccountingList"},
      {"mnuCar", "mnuCar"},
      {"mnuDiscountFactor", "mnuDiscountFactor"},
      {"mnuDiscountScheduler", "mnuDiscountScheduler"},
      {"mnuBanks", "mnuBanks"},
      {"mnuChequeAndTravelRecept", "mnuChequeAndTravelRecept"},
      {"mnuChequeAndTravel", "mnuChequeAndTravel"},
      {"mnuChequeAndTravelAlarm", "mnuChequeAndTravelAlarm"},
      {"mnuCost", "mnuCost"},
      {"mnuCustomerDefinition", "mnuCustomerDefinition"},
      {"mnuDiscountType", "mnuDiscountType"},
      {"mnuFactorAccount", "mnuFactorAccount"},
      {"mnuFactorPermission", "mnuFactorPermission"},
      {"mnuFriendship", "mnuFriendship"},
      {"mnuGiftCard", "mnuGiftCard"},
      {"mnuGiftCardAccount", "mnuGiftCardAccount"},
      {"mnuGiftCardItem", "mnuGiftCardItem"},
      {"mnuGoodSelector", "mnuGoodSelector"},
      {"mnuGoodUpdate", "mnuGoodUpdate"},
      {"mnuImportExportGood", "mnuImportExportGood"},
      {"mnuOverhead", "mnuOverhead"},
      {"mnuPaymentType", "mnuPaymentType"},
      {"mnuPreFactor", "mnuPreFactor"},
      {"mnuPreFactorList", "mnuPreFactorList"},
      {"mnuPrintBarcode", "mnuPrintBarcode"},
      {"mnuProductLabeling", "mnuProductLabeling"},
      {"mnuReturnCause", "mnuReturnCause"},
      {"mnuRptBalanceOfAccount", "mnuRptBalanceOfAccount"},
      {"mnuRptBalanceSheet", "mnuRptBalanceSheet"},
      {"mnuRptCardDefinition", "mnuRptCardDefinition"},
      {"mnuRptCardexAccount", "mnuRptCardexAccount"},
      {"mnuRptCashByUser", "mnuRptCashByUser"},
      {"mnuRptCashPara", "mnuRptCashPara"},
      {"mnuRptChequeAndTravel", "mnuRptChequeAndTravel"},
      {"mnuRptCost", "mnuRptCost"},
      {"mnuRptCostList", "mnuRptCostList"},
      {"mnuRptDocument", "mnuRptDocument"},
      {"mnuRptIncomeStatement", "mnuRptIncomeStatement"},
      {"mnuRptSourcePayment", "mnuRptSourcePayment"},
      {"mnuRptTrialBalance", "mnuRptTrialBalance"},
      {"mnuSendMail", "mnuSendMail"},
      {"mnuSet", "mnuSet"},
      {"mnuSetList", "mnuSetList"},
      {"mnuShift", "mnuShift"},
      {"mnuSMSInbox", "mnuSMSInbox"},
      {"mnuSMSSender", "mnuSMSSender"},
      {"mnuSMSSetting", "mnuSMSSetting"},
      {"mnuSourcePayment1", "mnuSourcePayment1"},
      {"mnuSourcePayment2", "mnuSourcePayment2"},
      {"mnuSupportEmail", "mnuSupportEmail"},
      {"mnuUnit", "mnuUnit"},
      {"mnuUserGroup", "mnuUserGroup"},
      // Another key.
      {"mnuCallerID", "mnuCallerIdList"},
      {"mnuBranchesPermission", "mnuFactorInterPermission"},
      {"mnuBranchesRecieveRep", "mnuRptReceive"},
      {"mnuCenterBranchDef", "mnuCenterBranches"},
      {"mnuCenterSendReport", "mnuRptSendInter"},
      {"mnuChangeYear", "mnuSetDbName"},
      {"mnuCostList", "mnuCostDocs"},
      {"mnuGoodDefinition", "mnuGood"},
      {"mnuGroupDiscount", "mnuDiscountList"},
      {"mnuPricingList", "mnuPriceHistory"},
      {"mnuRptCardCardex1", "mnuRptCardCardex"},
      {"mnuRptCustomerCard1", "mnuRptCustomerCard"},
      {"mnuSMSSendBirthday", "mnuSendSMSBirthday"},
      {"mnuBackupRestore", "mnuBackupRestore,True"},
      {"mnuBackup", "mnuBackupRestore,True"},
      {"mnuBankBank", "mnuFundBank,mnuBankBank"},
      {"mnuBankFund", "mnuFundBank,mnuBankFund"},
      {"mnuFundBank", "mnuFundBank,mnuFundBank"},
      {"mnuFundFund", "mnuFundBank,mnuFundFund"},
      {"mnuReceivablesDocBank", "mnuFundBank,mnuReceivablesDocBank"},
      {"mnuPayableDocBank", "mnuFundBank,mnuPayableDocBank"},
      // Control arrays.
      {"mnuRepBuy(0)", "mnuRptBuy"},
      {"mnuRepBuy(1)", "mnuRptBuyReturn"},
      {"mnuRepBuy(2)", "mnuRptBuyFactorByPrice"},
      {"mnuRepBuy(3)", "mnuRptBuyTotal"},
      {"mnuRepSale(0)", "mnuRptCash"},
      {"mnuRepSale(1)", "mnuRptSalesTotal"},
      {"mnuRepSale(2)", "mnuRptSalesTotalReturn"},
      {"mnuRepSale(3)", "mnuRptSalesGroupDate"},
      {"mnuRepSale(4)", "mnuRptDaily"},
      {"mnuRepSale(5)", "mnuRptCashSummary"},
      {"mnuRepSale(7)", "mnuRptSalesPure"},
      {"mnuRepSale(8)", "mnuRptSalesGroupGood"},
      {"mnuRepSale(9)", "mnuRptUserSale"},
      {"mnuRepSale1", "mnuRptCash"},
      {"mnuRepSale2", "mnuRptDaily"},
      {"mnuRepGood(0)", "mnuRptMStock"},
      {"mnuRepGood(1)", "mnuRptGoodCardex"},
      {"mnuRepGood(2)", "mnuRptGeneralCardexPerGood"},
      {"mnuRepGood(3)", "mnuRptGoodBuyAndSale"},
      {"mnuRepGood(4)", "mnuRptStagnantGoods"},
      {"mnuRepGood(5)", "mnuRptRelatedCode"},
      {"mnuRepGood(6)", "mnuRptGoodStockByWarhouse"},
      {"mnuRepGood(7)", "mnuRptComputeWarehouseQty"},
      {"mnuRepGood(8)", "mnuRptDeletedDocItem"},
      {"mnuRepGood(9)", "mnuRptSerialNo"},
      {"mnuRepCus(0)", "mnuRptCustomerPara"},
      {"mnuRepCus(1)", "mnuRptCompany"},
      {"mnuRepCus(2)", "mnuRptCustomer"},
      {"mnuRepCus(4)", "mnuRptCustomerAccount"},
      {"mnuRepCus(5)", "mnuRptAccGroup"},
      {"mnuRepCus(6)", "mnuRptCardexAccount"},
      {"mnuRepCus(7)", "mnuRptCarCardex"},
      {"mnuRepCus(8)", "mnuRptCustomerCashier"},
      {"mnuRepCus(9)", "mnuRptControlLedgerAccount"},
      {"mnuRepChart(0)", "mnuRptCashByHour"},
      {"mnuRepChart(1)", "mnuRptCashByMounth"},
      {"mnuRepChart(2)", "mnuRptChartByDayInMonth"},
      {"mnuRptWarehouse(0)", "mnuRptWarehouseCardexByCompany"},
      {"mnuRptWarehouse(1)", "mnuRptWarehousePacking"},
      {"mnuRptWarehouse(2)", "mnuRptPackList"},
      {"mnuWarehose(0)", "mnuWarehouse"},
      {"mnuWarehose(1)", "mnuResid"},
      {"mnuWarehose(2)", "mnuMResid"},
      {"mnuWarehose(3)", "mnuHavale"},
      {"mnuWarehose(4)", "mnuMHavale"},
      {"mnuWarehose(5)", "mnuWarehousingFunctionList"},
      {"mnuWarehose(6)", "mnuWarehouseQty"},
      {"mnuWarehose(7)", "mnuGoodsOrder"},
      {"mnuWarehose(8)", "mnuWarhouseOrder"},
      {"mnuWarehose(9)", "mnuRequestList"},
      {"mnuWarehose(10)", "mnuHHUpdate"},
      {"mnuWarehose(11)", "mnuItemLock"},
      {"mnuWarehose(14)", "mnuLocation"},
      {"mnuWarehose(15)", "mnuPackingList"},
      {"mnuWarehose(16)", "mnuWarehouseSetting"},
      {"mnuWarehose(17)", "mnuPack"},
      {"mnuWarehose(18)", "mnuContainer"},
      {"mnuWarehose(19)", "mnuCase"},
      {"mnuWarehose(20)", "mnuBox"},
      {"mnuWarehose(21)", "mnuLine"},
      {"mnuWarehose(22)", "mnuBarcodeWarehouse"},
      {"mnuWarehose(23)", "mnuPackBrand"},
      {"mnuWarehose(24)", "mnuPackModel"},
      {"mnuWarehose(25)", "mnuPackType"},
      {"mnuWarehose(26)", "mnuRequestType"},
      {"mnuWarehose(27)", "mnuWarehouseDocType"},
      {"mnuWarehose(28)", "mnuUserWarehouse"},
      // The explorer bar reaches the same commands.
      {"ExplorerBar1(0,2)", "mnuDiscountList"},
      {"ExplorerBar1(0,3)", "mnuUnit"},
      {"ExplorerBar1(2,2)", "mnuResid"},
      {"ExplorerBar1(2,3)", "mnuHavale"},
      {"ExplorerBar1(3,0)", "mnuSourcePayment2"},
      {"ExplorerBar1(3,1)", "mnuSourcePayment1"},
      {"ExplorerBar1(3,2)", "mnuChequeAndTravelRecept"},
      {"ExplorerBar1(3,3)", "mnuChequeAndTravel"},
      {"ExplorerBar1(3,4)", "mnuFundBank,mnuBankBank"},
      {"ExplorerBar1(3,5)", "mnuFundBank,mnuFundBank"},
      {"ExplorerBar1(3,6)", "mnuFundBank,mnuReceivablesDocBank"},
      {"ExplorerBar1(3,7)", "mnuFundBank,mnuPayableDocBank"},
      {"ExplorerBar1(3,8)", "mnuCostDocs"},
      {"ExplorerBar1(4,1)", "mnuBackupRestore,True"},
  };
  // Each item's line is the one it started DovrinAcc with; the starts run side by
  // side, so the log is compared as a whole.
  QStringList expected;
  for (const auto& tc : cases) {
    const QString line = QString::fromLatin1(tc.line);
    // Emptied for each item, so the check below cannot pass on the line left by the item before.
    MainModule::gShellParams.clear();
    EXPECT_EQ(MainCommands::Execute(&window, QString::fromLatin1(tc.item)), MainCommands::Result::Ran) << tc.item;
    // Ties the line to its item at once, without waiting for the started process; the log,
    // compared as a whole, cannot tell which item sent which line.
    EXPECT_EQ(MainModule::gShellParams, line) << tc.item;
    expected << QStringLiteral("DovrinAcc ") + line;
  }
  // Waits for all the starts together instead of one by one. The count includes repeated lines:
  // mnuBackupRestore,True is expected three times, from mnuBackupRestore, mnuBackup and
  // ExplorerBar1(4,1).
  QStringList logged = folder->WaitForLaunches(expected.size(), 30000);
  // Both lists are sorted because the processes may reach the log in any order. Sorting keeps
  // duplicates, so a line logged twice instead of three times still fails.
  logged.sort();
  expected.sort();
  EXPECT_EQ(logged, expected);
  EXPECT_EQ(boxes.Count(), 0);
}

// Follows gRePassOK through three runs: no prompt wired, a prompt declined despite a leftover
// approval, and a prompt accepted. The report is sent only in the run whose prompt leaves
// gRePassOK true.
TEST_F(DovrinAccTest, ProfitReportOnlyAfterTheSupervisorPassword) {
  const QString item = QStringLiteral("mnuRptProfitByFactor");
  // Unwired prompt: nothing is sent.
  EXPECT_EQ(MainCommands::Execute(&window, item), MainCommands::Result::Refused);

  int prompts = 0;
  bool clearedBeforePrompt = false;
  bool accept = false;
  MainCommands::Hooks hooks;
  // Takes the place of the password prompt. It notes the flag on entry before overwriting it, so a
  // command that did not clear the flag first would show up in clearedBeforePrompt.
  hooks.showRePass = [&] {
    ++prompts;
    clearedBeforePrompt = !MainModule::gRePassOK;
    MainModule::gRePassOK = accept;
  };
  MainCommands::SetHooks(hooks);

  MainModule::gRePassOK = true;  // left over from an earlier prompt
  // With the flag still true from before, only a command that clears it, or reads it again after
  // the prompt, can be refused here.
  EXPECT_EQ(MainCommands::Execute(&window, item), MainCommands::Result::Refused);
  EXPECT_EQ(prompts, 1);
  EXPECT_TRUE(clearedBeforePrompt);

  accept = true;
  EXPECT_EQ(Send(item), QStringLiteral("DovrinAcc mnuRptSaleProfit"));
  EXPECT_EQ(prompts, 2);
  // The refused runs sent nothing: the only start is the accepted one.
  EXPECT_EQ(folder->LaunchLog(), QStringList{QStringLiteral("DovrinAcc mnuRptSaleProfit")});
}

// The comma separates fields, so a comma inside a text is sent as a semicolon: "Ali, Rezaei" goes
// as "Ali; Rezaei", with the space kept. The cases are checked both as the line built and as the
// line a started DovrinAcc received.
TEST_F(DovrinAccTest, TextFieldsCannotSplit) {
  const struct {
    QString key;
    // Field order is part of the line, and empty fields keep their places: the three empty ones of
    // mnuPrintBarcode leave four commas in a row between "L2;x" and 11000.
    QStringList fields;
    QString line;
  } cases[] = {
      {"mnuSMSSender", {}, "mnuSMSSender"},
      {"mnuSMSFactor", {"09121234567", "فروش, امروز"}, "mnuSMSFactor,09121234567,فروش; امروز"},
      {"mnuSendMail", {"a,b@shop.ir", "Ali, Rezaei"}, "mnuSendMail,a;b@shop.ir,Ali; Rezaei"},
      {"mnuSMSSenderAutomate", {"3", "1024"}, "mnuSMSSenderAutomate,3,1024"},
      {"mnuPosSaman", {"15", "250000", "Sara, Ahmadi"}, "mnuPosSaman,15,250000,Sara; Ahmadi"},
      {"mnuRptWarehousing", {"2", "چاپ, ليست"}, "mnuRptWarehousing,2,چاپ; ليست"},
      {"mnuPrintBarcode",
       {"Shop, Ltd", "6260001", "Tea, green", "12000", "1", "L1", "L2,x", "", "", "", "11000"},
       "mnuPrintBarcode,Shop; Ltd,6260001,Tea; green,12000,1,L1,L2;x,,,,11000"},
      // These two keys are followed by a comma and a space.
      {"mnuRptCardReceipt", {"Shop, Ltd", "admin", "12", "0", "1500", "6037,9911"},
       "mnuRptCardReceipt, Shop; Ltd,admin,12,0,1500,6037;9911"},
      {"mnuRptCashByStation", {"Station, 1", "1403/01/02", "10:20", "Ali", "3"},
       "mnuRptCashByStation, Station; 1,1403/01/02,10:20,Ali,3"},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(mduShellCommand::CommandLine(tc.key, tc.fields), tc.line);
    if (!tc.fields.isEmpty()) {
      // Checks the table itself: one comma precedes each field, so the 11 fields of
      // mnuPrintBarcode mean 11 commas, and one more would be a field split in two. A key without
      // fields has no comma and is passed over.
      EXPECT_EQ(tc.line.count(u','), tc.fields.size()) << tc.key.toStdString();
    }
    EXPECT_EQ(Launched([&] { EXPECT_TRUE(mduShellCommand::SendCommand(tc.key, tc.fields)); }),
              QStringLiteral("DovrinAcc ") + tc.line);
    EXPECT_EQ(MainModule::gShellParams, tc.line);
  }
  // Numbers travel plain, whatever the locale's grouping.
  EXPECT_EQ(mduShellCommand::Number(1250), QStringLiteral("1250"));
  // Nine digits must survive; a conversion with the default six would give 1.23457e+06.
  EXPECT_EQ(mduShellCommand::Number(1234567.25), QStringLiteral("1234567.25"));
  EXPECT_EQ(mduShellCommand::Number(-3), QStringLiteral("-3"));
}

// Replaces the folder's DovrinAcc by a script that reports how it was called, then removes it and
// follows the failed starts. The order matters, since nothing puts the program back within the
// test.
TEST_F(DovrinAccTest, StartedFromItsFolderWithOneArgument) {
  // A DovrinAcc that records its argument count, working folder and first argument.
  const QString out = folder->FilePath(QStringLiteral("args.txt"));
  QFile script(mduShellCommand::DovrinAccPath());
  ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The three values go to a .part file that is then renamed, so the waiting loop below does not
  // see a half-written args.txt. The argument count tells one argument containing a space from two
  // arguments.
  script.write("#!/bin/sh\nprintf '%s\\n%s\\n%s' \"$#\" \"$(pwd)\" \"$1\" > '" + out.toUtf8() + ".part'\nmv '" +
               out.toUtf8() + ".part' '" + out.toUtf8() + "'\n");
  script.close();

  const auto started = [&](const QString& commandLine) {
    // Without this the file from the run before would satisfy the wait at once.
    QFile::remove(out);
    EXPECT_TRUE(mduShellCommand::StartDovrinAcc(commandLine));
    // Gives the process five seconds. If it does not report, the file cannot be opened, the list
    // comes back empty and the ASSERT on its size stops the test before run[0] is touched.
    QDeadlineTimer deadline(5000);
    while (!QFile::exists(out) && !deadline.hasExpired()) QThread::msleep(2);
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n') : QStringList();
  };
  // Compared in canonical form because pwd may name the same folder through a symbolic link or
  // through its target.
  const QString home = QDir(folder->Path()).canonicalPath();
  // The space inside the line matters: if the line were split at it, the script would count 2
  // arguments and $1 would end at 6260001.
  const QString line = QStringLiteral("mnuRptChart,6260001 2,1403");
  const QStringList run = started(line);
  ASSERT_EQ(run.size(), 3);
  EXPECT_EQ(run[0], QStringLiteral("1"));
  EXPECT_EQ(QDir(run[1]).canonicalPath(), home);
  EXPECT_EQ(run[2], line);

  // Before the main window sets gAppPath, the program folder itself.
  MainModule::gAppPath.clear();
  EXPECT_EQ(mduShellCommand::AppFolder(), folder->Path());
  const QStringList early = started(QStringLiteral("mnuBackupRestore,False"));
  ASSERT_EQ(early.size(), 3);
  EXPECT_EQ(QDir(early[1]).canonicalPath(), home);

  // No program, no start: the first command of the run says so; every command,
  // that one and each later one, leaves its own record in the log.
  ASSERT_TRUE(QFile::remove(mduShellCommand::DovrinAccPath()));
  const struct {
    const char* key;
    QStringList fields;
    const char* line;
  } refused[] = {
      {"mnuSMSSender", {}, "mnuSMSSender"},
      {"mnuRptChart", {QStringLiteral("1")}, "mnuRptChart,1"},
      {"mnuRptChart", {QStringLiteral("2")}, "mnuRptChart,2"},
      {"mnuRptCardReceipt", {QStringLiteral("7"), QStringLiteral("1403")}, "mnuRptCardReceipt, 7,1403"},
  };
  for (const auto& command : refused) {
    const QString line = QString::fromLatin1(command.line);
    SCOPED_TRACE(line.toStdString());
    const QString before = folder->ErrorLog();
    EXPECT_FALSE(mduShellCommand::SendCommand(QString::fromLatin1(command.key), command.fields));
    EXPECT_EQ(MainModule::gShellParams, line);
    const QString added = folder->ErrorLog().mid(before.size());
    EXPECT_EQ(added.count(QStringLiteral("RoutineName : StartDovrinAcc")), 1) << added.toStdString();
    // Error 53 carries the path and, in parentheses, the full line, so the log tells which command
    // was lost.
    EXPECT_TRUE(added.contains(QStringLiteral("ErrNumber : 53\r\nErrDescription : File not found: ") +
                               mduShellCommand::DovrinAccPath() + QStringLiteral(" (") + line + u')'))
        << added.toStdString();
  }
  // Four commands failed, yet one box was shown: the notice appears for the first one and the rest
  // are only logged.
  EXPECT_EQ(boxes.Prompts(), QStringList{mduShellCommand::MissingNotice(mduShellCommand::DovrinAccPath())});
  EXPECT_EQ(boxes.Titles(), QStringList{QStringLiteral("اخطار!")});
}

// Failed starts made while an Unasked object lives are logged without a box and do not use up the
// run's single notice. The first command after it shows the notice, and later ones are only
// logged. This is repeated for four different first commands.
TEST_F(DovrinAccTest, WithoutTheProgramTheStartUpIsLoggedAndTheFirstAskedCommandSaysIt) {
  // What the clerk asks for first in a run, each in a program folder (a run) of its own.
  const struct {
    const char* what;
    std::function<void()> ask;
  } firsts[] = {
      {"the receipt", [] { mduShellCommand::SendCommand(QStringLiteral("mnuRptFish4"), {QStringLiteral("1")}); }},
      {"a report", [this] { MainCommands::Execute(&window, QStringLiteral("mnuRepSale(0)")); }},
      {"the edit permissions", [this] { MainCommands::Execute(&window, QStringLiteral("mnuFactorPermission")); }},
      {"labels", [] { mduShellCommand::SendCommand(QStringLiteral("mnuPrintBarcode"), {QStringLiteral("Shop")}); }},
  };
  for (const auto& first : firsts) {
    SCOPED_TRACE(first.what);
    // Assigning a new ProgramFolder without this would build it before the old one is destroyed,
    // and the old one's clean-up would then act on the environment of the new.
    folder.reset();  // the program folder of the run before, and its environment, first
    folder = std::make_unique<ProgramFolder>(false);
    MainModule::gAppPath = folder->Path() + QStringLiteral("/");
    ASSERT_TRUE(QFile::remove(mduShellCommand::DovrinAccPath()));
    // The recorder lives for the whole test, so the notice of the turn before has to go, or the
    // count of 0 below would fail.
    boxes.Clear();
    {
      // A named object, so it lasts until the closing brace: both starts below run under it and
      // the command asked for after the brace does not.
      const mduShellCommand::Unasked startUp;
      EXPECT_FALSE(mduShellCommand::StartDovrinAcc(QStringLiteral("mnuBackupRestore,False")));
      EXPECT_FALSE(mduShellCommand::StartDovrinAcc(QStringLiteral("mnuChequeAndTravelAlarm")));
    }
    EXPECT_EQ(boxes.Count(), 0) << "the start-up jobs keep the notice";
    first.ask();
    EXPECT_EQ(boxes.Prompts(), QStringList{mduShellCommand::MissingNotice(mduShellCommand::DovrinAccPath())});
    EXPECT_FALSE(mduShellCommand::StartDovrinAcc(QStringLiteral("mnuRptStock")));
    EXPECT_EQ(boxes.Count(), 1) << "a later command stays in the log";
    const QString log = folder->ErrorLog();
    // Two start-up jobs, the first command and the later one make four records. The first
    // command's line differs from turn to turn, so only the other three are looked up by text.
    EXPECT_EQ(log.count(QStringLiteral("RoutineName : StartDovrinAcc")), 4) << log.toStdString();
    for (const char* line : {"mnuBackupRestore,False", "mnuChequeAndTravelAlarm", "mnuRptStock"})
      EXPECT_TRUE(log.contains(QStringLiteral(" (") + QString::fromLatin1(line) + QStringLiteral(")\r\n"))) << line;
  }
  // The notice names what is missing, what the shop then lacks and how to stop it.
  const QString notice = mduShellCommand::MissingNotice(QStringLiteral("/shop/DovrinAcc/DovrinAcc"));
  // Only fragments are compared, so the wording around them may change while the path, the
  // functions the shop lacks and the log's name must stay.
  for (const char* part : {"/shop/DovrinAcc/DovrinAcc", "رسيد", "چاپ مجدد", "چاپ بارکد", "گزارش", "پيامک",
                           "مجوز هاي ويرايش", "پوز پارسيان", "ErrorLog.txt", "در اين مسير قرار دهيد"})
    EXPECT_TRUE(notice.contains(QString::fromUtf8(part))) << part;
}

}  // namespace
