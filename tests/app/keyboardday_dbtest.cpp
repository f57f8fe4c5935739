// A cashier's day on the demo shop from the keyboard alone, inside the main window: three
// goods scanned, a quantity changed, the invoice settled with cash and a card, saved
// with F6, a return, a reprint and a customer chosen from the party search, and the
// sale window closed with Ctrl+F4. After every step the focus is back in the barcode
// box and no key ran a main-menu command.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "app/DemoShop.h"
#include "app/Program.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/Grid.h"
#include "sale/frmSale.h"
#include "shell/frmMain.h"
#include "support/Keys.h"
#include "support/Modal.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;
using testsupport::PressKey;
using testsupport::TypeAndEnter;

namespace {

const QString kTea = QStringLiteral("6260000100016");   // 1,850,000
const QString kRice = QStringLiteral("6260000100023");  // 9,500,000
const QString kOil = QStringLiteral("6260000100030");   // 1,150,000

class KeyboardDay : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    gListLimit = QStringLiteral("100");
    // What the main window's start-up loads: the kinds the party search lists.
    mduPublicMethod::LoadSearchCustomer();
    mduPublicMethod::LoadSearchSupplier();
    frmMain::SetProcessEnder([] {});
    ASSERT_EQ(app::SeedDemoShop(), app::DemoSeed::Seeded);
    app::RegisterAllWindows();
  }

  void TearDown() override {
    for (const QString& name : WindowRegistry::RegisteredNames()) delete WindowRegistry::Existing(name);
    delete main;
    gActiveForm = nullptr;
    frmMain::SetProcessEnder({});
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  static QString Rows(const QString& sql) { return DatabaseTest::Rows(sql).join(u'/'); }

  // Runs step on the dialog the key opens; false when it did not show. Afterwards the
  // main window is active again, as the window manager makes it.
  bool OnDialog(const char* className, Qt::Key key, Qt::KeyboardModifiers modifiers,
                const std::function<void(QWidget*)>& step) {
    const bool shown = testsupport::WhenShown(QString::fromLatin1(className), step, [&] { PressKey(key, modifiers); }).shown;
    QApplication::processEvents();
    if (QApplication::activeWindow() != main) {
      main->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    }
    return shown;
  }

  static QWidget* Focus() { return QApplication::focusWidget(); }

  // With DOVRIN_SCREENSHOT_DIR naming a folder, what the cashier sees is saved there.
  static void Shot(QWidget* widget, const char* name) {
    const QString folder = qEnvironmentVariable("DOVRIN_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    widget->grab().save(folder + QStringLiteral("/keyboardday-") + QString::fromLatin1(name) + QStringLiteral(".png"));
  }


  // The main window at the size of a 1280x800 screen, with the sale window open in it.
  frmSale* OpenSale() {
    main = new frmMain;
    main->resize(1280, 800);
    main->show();
    QApplication::setActiveWindow(main);
    main->RunCommand(QStringLiteral("mnuSales"));
    QApplication::processEvents();
    return qobject_cast<frmSale*>(WindowRegistry::Existing(QStringLiteral("frmSale")));
  }

  frmMain* main = nullptr;
};

TEST_F(KeyboardDay, ACashiersDayFromTheKeyboardAlone) {
  auto* w = OpenSale();
  ASSERT_NE(w, nullptr);
  QStringList menuRan;
  main->SetCommandRunner([&menuRan](frmMain*, const QString& item) {
    menuRan << item;
    return true;
  });
  ASSERT_EQ(Focus(), w->txtBarcode);

  // Three goods scanned.
  for (const QString& code : {kTea, kRice, kOil}) ASSERT_TRUE(TypeAndEnter(code));
  ASSERT_EQ(w->Lines().Count(), 3);
  EXPECT_EQ(w->Grid1->TextMatrix(1, 2), kTea);
  EXPECT_EQ(Focus(), w->txtBarcode);

  // Ctrl+Q offers the last line; the quantity typed, Enter to OK and Enter presses it.
  EXPECT_TRUE(OnDialog("frmChangeQty", Qt::Key_Q, Qt::ControlModifier, [](QWidget* dialog) {
    EXPECT_EQ(Focus(), dialog->findChild<QLineEdit*>(QStringLiteral("txtQTY")));
    Shot(dialog, "quantity");
    EXPECT_TRUE(TypeAndEnter(QStringLiteral("3")));
    EXPECT_EQ(Focus(), dialog->findChild<QPushButton*>(QStringLiteral("cmdOk")));
    PressKey(Qt::Key_Return);
  }));
  EXPECT_DOUBLE_EQ(w->Lines().Line(3).qty, 3);
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("14,800,000"));
  EXPECT_EQ(Focus(), w->txtBarcode);
  Shot(main, "sale");

  // The settlement button reached with Tab and pressed with Enter: 10,000,000 cash and
  // the rest on a card with no terminal to command, each line added with Enter.
  PressKey(Qt::Key_B, Qt::ControlModifier);
  for (int i = 0; i < 40 && Focus() != w->btnPaymentType; ++i) PressKey(Qt::Key_Tab);
  ASSERT_EQ(Focus(), w->btnPaymentType);
  EXPECT_TRUE(OnDialog("frmSalePayment", Qt::Key_Return, Qt::NoModifier, [](QWidget* dialog) {
    auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("txtReceived"));
    auto* kind = dialog->findChild<QComboBox*>(QStringLiteral("cmbPaymentType"));
    auto* add = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
    ASSERT_EQ(Focus(), amount);
    EXPECT_EQ(amount->selectedText(), QStringLiteral("14,800,000")) << "typing replaces the total";
    EXPECT_TRUE(TypeAndEnter(QStringLiteral("10000000")));
    EXPECT_EQ(Focus(), kind);
    PressKey(Qt::Key_Return);  // cash, to the account
    PressKey(Qt::Key_Return);  // the first account, to the add button
    EXPECT_EQ(Focus(), add);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(Focus(), amount);
    EXPECT_EQ(amount->text(), QStringLiteral("4,800,000"));
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Down);  // the card
    EXPECT_EQ(kind->currentData().toInt(), 2);
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(Focus(), dialog->findChild<QPushButton*>(QStringLiteral("btnSave"))) << "nothing remains to pay";
    Shot(dialog, "settlement");
    PressKey(Qt::Key_Return);
  }));
  EXPECT_EQ(w->txtSumReceived->text(), QStringLiteral("14,800,000")) << "the card line counts as received";
  EXPECT_EQ(Focus(), w->txtBarcode);

  // F6 saves the invoice, not the main menu's customer list.
  PressKey(Qt::Key_F6);
  EXPECT_EQ(boxes->Prompts(), QStringList());
  EXPECT_EQ(Rows(QStringLiteral("SELECT DocNo, CAST(DocSum AS INTEGER), CAST(ReceivedPrice AS INTEGER) FROM Whs_QTYDocH "
                                "WHERE TransType = 2")),
            QStringLiteral("1|14800000|14800000"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT EAN_Code, CAST(Qty AS INTEGER) FROM Whs_QTYDocD d JOIN Whs_QTYDocH h "
                                "ON h.Code = d.Code WHERE h.TransType = 2 ORDER BY d.ID")),
            QStringLiteral("%1|1/%2|1/%3|3").arg(kTea, kRice, kOil));
  EXPECT_TRUE(w->Lines().IsEmpty());
  EXPECT_EQ(Focus(), w->txtBarcode);

  // Ctrl+M: a return of one tea, saved with F6.
  PressKey(Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(w->mode(), 3);
  EXPECT_EQ(Focus(), w->txtBarcode);
  ASSERT_TRUE(TypeAndEnter(kTea));
  PressKey(Qt::Key_F6);
  EXPECT_EQ(boxes->Prompts(), QStringList());
  EXPECT_EQ(Rows(QStringLiteral("SELECT DocNo, CAST(DocSum AS INTEGER) FROM Whs_QTYDocH WHERE TransType = 3")),
            QStringLiteral("1|1850000"));
  EXPECT_EQ(w->mode(), 2) << "the next invoice is a sale again";
  EXPECT_EQ(Focus(), w->txtBarcode);

  // Ctrl+P and Enter reprint the last invoice.
  const qsizetype launches = folder->LaunchLog().size();
  EXPECT_TRUE(OnDialog("frmRePrint", Qt::Key_P, Qt::ControlModifier, [](QWidget* dialog) {
    auto* number = dialog->findChild<QLineEdit*>(QStringLiteral("txtDocNo"));
    EXPECT_EQ(Focus(), number);
    EXPECT_EQ(number ? number->text() : QString(), QStringLiteral("1")) << "the last invoice is offered";
    PressKey(Qt::Key_Return);
  }));
  EXPECT_EQ(boxes->Prompts(), QStringList());
  EXPECT_GT(folder->WaitForLaunches(launches + 1).size(), launches);
  EXPECT_EQ(Focus(), w->txtBarcode);

  // Ctrl+S, Down and Enter choose the second party of the list.
  QString second;
  EXPECT_TRUE(OnDialog("frmCompanySearch", Qt::Key_S, Qt::ControlModifier, [&second](QWidget* dialog) {
    auto* list = dialog->findChild<platform::Grid*>(QStringLiteral("Grid1"));
    ASSERT_EQ(list->Rows(), 3) << "the demo supplier and customer";
    EXPECT_EQ(Focus(), dialog->findChild<QLineEdit*>(QStringLiteral("txtSearch")));
    PressKey(Qt::Key_Down);
    EXPECT_EQ(list->Row(), 2);
    Shot(dialog, "partysearch");
    second = list->TextMatrix(2, 4);
    PressKey(Qt::Key_Return);
  }));
  EXPECT_EQ(QString::number(w->CompanyId()), second);
  EXPECT_FALSE(w->txtCustomerName->text().isEmpty());
  EXPECT_EQ(Focus(), w->txtBarcode);

  EXPECT_EQ(menuRan, QStringList()) << "no key of the day ran a menu command";

  // Ctrl+F4 closes the sale window as its exit button does.
  PressKey(Qt::Key_F4, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->MdiArea()->activeSubWindow(), nullptr);
  EXPECT_EQ(WindowRegistry::Existing(QStringLiteral("frmSale")), nullptr);
  EXPECT_EQ(boxes->Prompts(), QStringList());
}

// Ctrl+L opens the goods search; typing filters it, Down and Enter put the chosen good
// on the invoice and the focus back in the barcode box.
TEST_F(KeyboardDay, TheGoodsSearchPutsTheChosenGoodOnTheInvoice) {
  auto* w = OpenSale();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Focus(), w->txtBarcode);
  EXPECT_TRUE(OnDialog("frmGoodSearch", Qt::Key_L, Qt::ControlModifier, [](QWidget* dialog) {
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    auto* list = dialog->findChild<platform::Grid*>(QStringLiteral("Grid1"));
    ASSERT_EQ(Focus(), box);
    EXPECT_EQ(list->Rows(), 13) << "the demo's twelve goods";
    EXPECT_TRUE(testsupport::TypeText(QStringLiteral("سفيد")));
    ASSERT_EQ(list->Rows(), 3) << "white sugar and white cheese";
    PressKey(Qt::Key_Down);
    EXPECT_EQ(Focus(), box);
    EXPECT_EQ(list->Row(), 2);
    Shot(dialog, "goodsearch");
    EXPECT_EQ(list->TextMatrix(2, 1), QStringLiteral("6260000100092"));
    PressKey(Qt::Key_Return);
  }));
  ASSERT_EQ(w->Lines().Count(), 1);
  EXPECT_EQ(w->Lines().Line(1).barcode.trimmed(), QStringLiteral("6260000100092"));
  EXPECT_EQ(Focus(), w->txtBarcode);
  EXPECT_EQ(boxes->Prompts(), QStringList());
}

}  // namespace
