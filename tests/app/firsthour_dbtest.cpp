// A new shop's first hour on the demo shop without the sibling program DovrinAcc: the
// first sign-in runs the start-up jobs without a box, the first receipt of the run says
// once what is missing, and every command that could not go is in ErrorLog.txt; the
// demo's purchase opens in its edit window.

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/DemoShop.h"
#include "app/Program.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduShellCommand.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "purchase/frmBuyUpdate.h"
#include "sale/frmSale.h"
#include "salemaint/frmSaleList.h"
#include "shell/StartupJobs.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "support/Keys.h"
#include "support/TestSupport.h"

using namespace MainModule;
using testsupport::PressKey;
using testsupport::TypeAndEnter;

namespace {

const QString kTea = QStringLiteral("6260000100016");

class FirstHour : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_EQ(app::SeedDemoShop(), app::DemoSeed::Seeded);
    // The demo folder as scripts/run.sh lays it out: the first administrator's settings
    // and no DovrinAcc beside the program.
    Save(QStringLiteral("Installation"), QStringLiteral("FirstUserName"), QStringLiteral("admin"));
    Save(QStringLiteral("Installation"), QStringLiteral("FirstUserPassword"), QStringLiteral("demo"));
    ASSERT_TRUE(QFile::remove(folder->FilePath(QStringLiteral("DovrinAcc/DovrinAcc"))));
    gAppPath.clear();
    frmMain::SetProcessEnder([] {});
    app::RegisterAllWindows();
    StartupJobs::SetJobs(StartupJobs::StandardJobs());
  }

  void TearDown() override {
    for (const QString& name : WindowRegistry::RegisteredNames()) delete WindowRegistry::Existing(name);
    frmMain::DestroyShared();
    gActiveForm = nullptr;
    frmMain::SetProcessEnder({});
    StartupJobs::SetJobs({});
    gAppPath.clear();
    DatabaseTest::TearDown();
  }

  static void Save(const QString& section, const QString& key, const QString& value) {
    platform::SaveSetting(platform::kAppName, section, key, value);
  }

  // The start-up sign-in as the clerk finds it: the first administrator's name filled
  // in, the password typed and Enter.
  static frmMain* SignIn() {
    auto* login = qobject_cast<frmLogin*>(WindowRegistry::Instance(QStringLiteral("frmLogin")));
    login->setProperty("Sender", QString());
    login->show();
    EXPECT_EQ(login->txtUserName->text(), QStringLiteral("admin"));
    QTest::keyClicks(login->txtPass, QStringLiteral("demo"));
    QTest::keyClick(login->txtPass, Qt::Key_Return);
    return frmMain::Shared();
  }

  // How many records of ErrorLog.txt name the command line.
  int Logged(const QString& line) const {
    return static_cast<int>(folder->ErrorLog().count(QStringLiteral(" (") + line + QStringLiteral(")\r\n")));
  }
  int LoggedReceipts() const { return static_cast<int>(folder->ErrorLog().count(QStringLiteral(" (mnuRptFish"))); }

  // One tea sold and saved with F6; true when the invoice was stored.
  bool SellOneTea(frmSale* w) {
    const int before = Count(QStringLiteral("Whs_QTYDocH WHERE TransType = 2"));
    if (!TypeAndEnter(kTea)) return false;
    PressKey(Qt::Key_F6);
    return Count(QStringLiteral("Whs_QTYDocH WHERE TransType = 2")) == before + 1 && w->Lines().IsEmpty();
  }
};

TEST_F(FirstHour, TheStartUpIsQuietAndTheFirstReceiptOfTheRunSaysWhatIsMissing) {
  // Start-up jobs that send commands, besides the backup sent at every start.
  Save(QStringLiteral("ChequeAlarm"), QStringLiteral("Enable"), QStringLiteral("1"));
  Save(QStringLiteral("PortNo"), QStringLiteral("SMSBirthday"), QStringLiteral("1"));
  Save(QStringLiteral("PortNo"), QStringLiteral("SendDailySale"), QStringLiteral("1"));
  Save(QStringLiteral("PortNo"), QStringLiteral("SendDailySaleTel"), QStringLiteral("09121234567"));

  frmMain* main = SignIn();
  ASSERT_NE(main, nullptr) << boxes->Prompts().join(u'|').toStdString();
  ASSERT_TRUE(main->isVisible());
  EXPECT_EQ(boxes->Prompts(), QStringList()) << "the first sign-in shows no box";
  EXPECT_EQ(Logged(QStringLiteral("mnuBackupRestore,False")), 1);
  EXPECT_EQ(Logged(QStringLiteral("mnuChequeAndTravelAlarm")), 1);
  EXPECT_EQ(Logged(QStringLiteral("mnuSendSMSBirthday")), 1);
  EXPECT_EQ(folder->ErrorLog().count(QStringLiteral(" (mnuSMSFactor,09121234567,")), 1);

  main->resize(1280, 800);
  QApplication::setActiveWindow(main);
  main->RunCommand(QStringLiteral("mnuSales"));
  QApplication::processEvents();
  auto* w = qobject_cast<frmSale*>(WindowRegistry::Existing(QStringLiteral("frmSale")));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(QApplication::focusWidget(), w->txtBarcode);

  // The first receipt of the run: the notice, once, and the clerk is back at the barcode.
  ASSERT_TRUE(SellOneTea(w));
  EXPECT_EQ(boxes->Prompts(), QStringList{mduShellCommand::MissingNotice(mduShellCommand::DovrinAccPath())});
  EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("اخطار!")});
  EXPECT_EQ(LoggedReceipts(), 1);
  EXPECT_EQ(QApplication::focusWidget(), w->txtBarcode);

  // The second receipt: logged, no box.
  ASSERT_TRUE(SellOneTea(w));
  EXPECT_EQ(boxes->Count(), 1);
  EXPECT_EQ(LoggedReceipts(), 2);
  EXPECT_EQ(QApplication::focusWidget(), w->txtBarcode);
  EXPECT_EQ(Logged(QStringLiteral("mnuBackupRestore,False")), 1) << "the start-up backup, once";
}

TEST_F(FirstHour, TheDemoPurchaseOpensInItsEditWindowFromThePurchaseList) {
  frmMain* main = SignIn();
  ASSERT_NE(main, nullptr) << boxes->Prompts().join(u'|').toStdString();
  QApplication::setActiveWindow(main);
  main->RunCommand(QStringLiteral("mnuBuyList"));
  QApplication::processEvents();
  auto* list = qobject_cast<frmSaleList*>(WindowRegistry::Existing(QStringLiteral("frmSaleList")));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Grid1->Rows(), 2) << "the opening purchase";
  list->Grid1->setCurrentCell(1, 1);
  list->Grid1->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(list->Grid1, Qt::Key_Return, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(boxes->Prompts(), QStringList()) << "no refusal";
  auto* edit = qobject_cast<frmBuyUpdate*>(WindowRegistry::Existing(QStringLiteral("frmBuyUpdate")));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->txtNo->text(), QStringLiteral("1"));
}

}  // namespace
