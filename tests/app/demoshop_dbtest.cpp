// The demo shop of scripts/run.sh: written once into a new catalogue, as the program
// itself would write it, and then a newcomer sells, buys from the demo supplier and
// sends to the demo branch through the windows without typing a row of data first.
// The README's walk from the demo to a centre with a branch: the program seeds the
// demo folder, a branch folder is laid out beside it, and one send goes through the
// shared transfer folder to the branch's stock.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/DemoShop.h"
#include "branchreceive/frmReceiveFactor.h"
#include "branchreceive/frmSettings.h"
#include "branchreceive/frmTransfer.h"
#include "branchsend/RegisterWindows.h"
#include "branchsend/frmSaleInter.h"
#include "branchsend/frmTransFactor.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "database/Connection.h"
#include "parties/PartyRecords.h"
#include "parties/PartySearch.h"
#include "parties/RegisterWindows.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "purchase/RegisterWindows.h"
#include "purchase/frmBuy.h"
#include "sale/RegisterWindows.h"
#include "sale/frmSale.h"
#include "support/Catalogues.h"
#include "support/ShopState.h"
#include "support/Modal.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The program folder and settings folder of another installation, laid out as the
// README lays out a branch: Provider.txt naming a catalogue of its own.
struct InstallationFolder {
  QTemporaryDir dir;
  QString catalogue = testsupport::UniqueCatalogueName(QStringLiteral("branch"));

  QString Home() const { return dir.path(); }
  QString Settings() const { return dir.filePath(QStringLiteral("Settings")); }
};

// Appends INI text to a settings file, as the README's commands do.
void AppendSettings(const QString& folder, const QString& text) {
  QDir().mkpath(folder);
  QFile file(QDir(folder).filePath(QStringLiteral("Kodrana.ini")));
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(text.toUtf8());
}

// This process becomes the station of the installation in home: its program folder,
// its settings, and the connection its Provider.txt names, as the program builds it at
// start-up.
void BecomeStation(const QString& home, const QString& settings) {
  CloseConnection();
  qputenv("DOVRIN_HOME", home.toLocal8Bit());
  qputenv("DOVRIN_SETTINGS_DIR", settings.toLocal8Bit());
  platform::ClearSettingsCache();
  gConnectionString = BuildConnectionString(ReadProviderValues(ProgramPath(QStringLiteral("Provider.txt")), 6), {});
}

class DemoShop : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    gListLimit = QStringLiteral("100");
  }

  void TearDown() override {
    for (const QPointer<QWidget>& window : windows) delete window.data();
    windows.clear();
    for (const char* name : {"frmBuy", "frmCompanySearch", "frmAskQty"}) delete WindowRegistry::Existing(QString::fromLatin1(name));
    gActiveForm = nullptr;
    mduDate::SetClock({});
    if (branch) {
      // The branch's schema goes with the test; its SQLite file goes with its folder.
      try {
        BecomeStation(branch->Home(), branch->Settings());
        if (testsupport::UsePostgres() && OpenConnection()) testsupport::DropCatalogue(branch->catalogue);
      } catch (const platform::RuntimeError&) {
      }
      CloseConnection();
      db::CloseAllSessions();
      qputenv("DOVRIN_HOME", folder->Path().toLocal8Bit());
      qputenv("DOVRIN_SETTINGS_DIR", folder->SettingsFolder().toLocal8Bit());
      gConnectionString = folder->ConnectionString();
      branch.reset();
    }
    DatabaseTest::TearDown();
  }

  // Rows of a query as texts joined by "|", rows joined by "/".
  static QString Rows(const QString& sql, const QVariantList& params = {}) {
    return DatabaseTest::Rows(sql, params).join(u'/');
  }
  static double Stock(const QString& barcode) {
    return Rows(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = ?"), {barcode}).toDouble();
  }
  // What the catalogue holds, to compare before and after a seed that must write nothing.
  static QString Holdings() {
    QStringList counts;
    for (const char* table : {"Goods", "Stock", "Price_History", "Types", "tblAccountingGroup", "tblCenterBranches",
                              "tblPaymentType", "Whs_QTYDocH", "Whs_QTYDocD", "tblDocumentH", "tblDocumentD"})
      counts << Rows(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table));
    return counts.join(u' ');
  }
  static void ExpectStockRecomputes() {
    const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
    EXPECT_EQ(stock.recomputed, stock.kept);
  }
  static bool IsPersian(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
  }
  template <typename T>
  T* Shown(T* window) {
    windows.append(window);
    window->show();
    QApplication::setActiveWindow(window);
    return window;
  }
  static void Type(QLineEdit* box, const QString& text, Qt::Key then = Qt::Key_Tab) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, then);
  }

  // The internal send window: the branch chosen by its number, one good with its
  // quantity typed in the quantity prompt, F10 to save.
  void SendToBranch(const QString& branch, const QString& barcode, const QString& qty) {
    frmSaleInter* send = Shown(new frmSaleInter);
    send->txtSearch->setFocus();
    QTest::keyClicks(send->txtSearch, branch);
    emit send->txtSearch->editingFinished();
    EXPECT_EQ(send->txtCustomerName->text(), QStringLiteral("شعبه يک"));
    EXPECT_TRUE(testsupport::WhenShown(
                    QStringLiteral("frmAskQty"),
                    [&](QWidget* prompt) {
                      auto* box = prompt->findChild<QLineEdit*>(QStringLiteral("txtQTY"));
                      ASSERT_NE(box, nullptr);
                      Type(box, qty, Qt::Key_Return);
                      if (prompt->isVisible())
                        QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
                    },
                    [&] { Type(send->txtBarcode, barcode, Qt::Key_Return); })
                    .closedByStep);
    send->txtBarcode->setFocus();
    QTest::keyClick(send->txtBarcode, Qt::Key_F10);
  }

  QList<QPointer<QWidget>> windows;
  std::unique_ptr<InstallationFolder> branch;
};

TEST_F(DemoShop, ANewCatalogueGetsTheShopOnceAndACatalogueInUseNothing) {
  ASSERT_EQ(app::SeedDemoShop(), app::DemoSeed::Seeded);

  // A dozen goods with Persian names, EAN-13 barcodes, prices, stock and price history.
  const QStringList goods = Rows(QStringLiteral(
      "SELECT g.EAN_Code, g.Name, g.Cost, g.Cost2, s.Stock, (SELECT COUNT(*) FROM Price_History p "
      "WHERE p.EAN_CODE = g.EAN_Code) FROM Goods g LEFT JOIN Stock s ON s.Barcode = g.EAN_Code ORDER BY g.EAN_Code"))
                                .split(u'/');
  ASSERT_EQ(goods.size(), 12);
  for (const QString& row : goods) {
    SCOPED_TRACE(row.toStdString());
    const QStringList f = row.split(u'|');
    ASSERT_EQ(f.size(), 6);
    int sum = 0;
    for (qsizetype i = 0; i < 12; ++i) sum += f[0].at(i).digitValue() * (i % 2 ? 3 : 1);
    EXPECT_TRUE(f[0].size() == 13 && f[0].at(12).digitValue() == (10 - sum % 10) % 10) << "an EAN-13 barcode";
    EXPECT_TRUE(IsPersian(f[1]));
    EXPECT_GT(f[2].toDouble(), 0);
    EXPECT_GT(f[3].toDouble(), 0);
    EXPECT_LE(f[3].toDouble(), f[2].toDouble()) << "wholesale at most the sale price";
    EXPECT_GT(f[4].toDouble(), 0);
    EXPECT_EQ(f[5], QStringLiteral("1"));
  }
  ExpectStockRecomputes();

  // One supplier and one customer, each with its own ledger account; the purchase
  // window's supplier search lists the supplier.
  EXPECT_EQ(Rows(QStringLiteral("SELECT t.TypeNo, g.ParentCode, t.Active FROM Types t JOIN tblAccountingGroup g "
                                "ON g.ID = t.AccountingGroupID WHERE t.TypeNo IN (10, 11) ORDER BY t.TypeNo")),
            QStringLiteral("10|%1|1/11|%2|1").arg(parties::kSupplierLedgerParent).arg(parties::kCustomerLedgerParent));
  const parties::ListQuery suppliers = parties::PartyListQuery(parties::PartyKindsFor(QStringLiteral("frmBuy")));
  const QString supplier = Rows(QStringLiteral("SELECT Counter FROM Types WHERE TypeNo = 10"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT Counter FROM (%1) listed").arg(suppliers.sql), suppliers.params), supplier);

  // The opening stock is a purchase from the supplier, still open to changes, with a
  // balanced voucher.
  EXPECT_EQ(Rows(QStringLiteral("SELECT h.TransType, h.CompanyID, h.PayType, h.IsUpdatable, h.DocDate, "
                                "CASE WHEN h.DocSum = (SELECT SUM(Price) FROM Whs_QTYDocD d WHERE d.Code = h.Code) "
                                "AND h.Code > 1 THEN 'ok' END FROM Whs_QTYDocH h")),
            QStringLiteral("1|%1|1|1|%2|ok").arg(supplier, gToday));
  EXPECT_EQ(Rows(QStringLiteral("SELECT CASE WHEN SUM(Debt) = SUM(Credit) THEN 'ok' END FROM tblDocumentD")),
            QStringLiteral("ok"));

  // The shop has a name, which the sign-in window shows.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Company_Name FROM Company")), QStringLiteral("فروشگاه نمونه"));

  // One branch and the payment kinds.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Name, TypeNo FROM tblCenterBranches")), QStringLiteral("شعبه يک|2"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT Code, Name FROM tblPaymentType ORDER BY Code")),
            QStringLiteral("1|نقدي/2|کارتخوان/3|چک"));

  // Run again, or on a catalogue where a single good was typed: nothing is written.
  const QString seeded = Holdings();
  EXPECT_EQ(app::SeedDemoShop(), app::DemoSeed::NotNew);
  EXPECT_EQ(Holdings(), seeded);
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("DELETE FROM Goods WHERE EAN_Code <> '6260000100016'"));
  for (const char* table : {"Stock", "Price_History", "Types", "tblCenterBranches", "Whs_QTYDocD", "Whs_QTYDocH",
                            "tblDocumentD", "tblDocumentH"})
    gConnection->Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
  CloseConnection();
  const QString typed = Holdings();
  EXPECT_EQ(app::SeedDemoShop(), app::DemoSeed::NotNew);
  EXPECT_EQ(Holdings(), typed);
}

TEST_F(DemoShop, ANewcomerSellsBuysFromTheSupplierAndSendsToTheBranch) {
  ASSERT_EQ(app::SeedDemoShop(), app::DemoSeed::Seeded);
  sale::RegisterWindows();
  purchase::RegisterWindows();
  parties::RegisterWindows();
  branchsend::RegisterWindows();
  const QString tea = QStringLiteral("6260000100016"), rice = QStringLiteral("6260000100023");
  const double teaStock = Stock(tea), riceStock = Stock(rice);

  // A cash sale of two teas and a rice.
  frmSale* sale = Shown(new frmSale);
  for (const QString& barcode : {tea, tea, rice}) Type(sale->txtBarcode, barcode, Qt::Key_Return);
  ASSERT_EQ(sale->Lines().Count(), 2);
  QTest::mouseClick(sale->cmdSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList()) << "the sale is saved";
  EXPECT_EQ(Rows(QStringLiteral("SELECT PayType FROM Whs_QTYDocH WHERE TransType = 2")), QStringLiteral("1"));
  EXPECT_EQ(Stock(tea), teaStock - 2);
  EXPECT_EQ(Stock(rice), riceStock - 1);

  // A rice with a discount and side costs: the demo holds a kind of each to choose.
  Type(sale->txtBarcode, rice, Qt::Key_Return);
  QTest::keyClick(sale->txtBarcode, Qt::Key_J, Qt::ControlModifier);
  Type(sale->txtDiscount, QStringLiteral("500000"));
  Type(sale->txtOther, QStringLiteral("200000"));
  ASSERT_EQ(sale->cmbDiscountType->count(), 2) << "the empty entry and the demo's discount kind";
  ASSERT_EQ(sale->cmbOverhead->count(), 2) << "the empty entry and the demo's side-cost kind";
  sale->cmbDiscountType->setCurrentIndex(1);
  sale->cmbOverhead->setCurrentIndex(1);
  sale->cmbDiscountType->setFocus();
  QTest::keyClick(sale->cmbDiscountType, Qt::Key_F6);
  EXPECT_EQ(boxes->Prompts(), QStringList()) << "the sale with a discount is saved";
  EXPECT_EQ(Rows(QStringLiteral("SELECT D.Name, O.Name, H.Discount, H.Sarbar FROM Whs_QTYDocH H "
                                "JOIN DiscountType D ON D.Id = H.DiscountTypeId JOIN Overhead O ON O.Id = H.OverheadID "
                                "WHERE H.TransType = 2")),
            QStringLiteral("تخفيف فروشگاه|هزينه ارسال|500000|200000"));
  EXPECT_EQ(Stock(rice), riceStock - 2);

  // Six teas bought from the supplier the search lists.
  auto* buy = qobject_cast<frmBuy*>(WindowRegistry::Instance(QStringLiteral("frmBuy")));
  ASSERT_NE(buy, nullptr);
  buy->setProperty("mode", 1);
  buy->show();
  QApplication::setActiveWindow(buy);
  EXPECT_TRUE(testsupport::WhenShown(
                  QStringLiteral("frmCompanySearch"),
                  [](QWidget* search) {
                    auto* grid = search->findChild<platform::Grid*>(QStringLiteral("Grid1"));
                    EXPECT_EQ(grid ? grid->Rows() : 0, 2) << "the search lists the one supplier";
                    QTest::mouseClick(search->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
                  },
                  [&] { QTest::mouseClick(buy->btnSelectAccout, Qt::LeftButton); })
                  .closedByStep);
  EXPECT_EQ(QString::number(buy->CompanyId), Rows(QStringLiteral("SELECT Counter FROM Types WHERE TypeNo = 10")));
  Type(buy->txtBarcode, tea);
  Type(buy->txtQTY, QStringLiteral("6"));
  Type(buy->txtFEE, QStringLiteral("1500000"));
  QTest::mouseClick(buy->cmdOk, Qt::LeftButton);
  QTest::mouseClick(buy->btnTemporarySave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.")});
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = 1")), QStringLiteral("2"));
  EXPECT_EQ(Stock(tea), teaStock + 4);

  // Three teas sent to the branch, chosen by its number.
  boxes->Clear();
  const QString branch = Rows(QStringLiteral("SELECT ID FROM tblCenterBranches WHERE TypeNo = 2"));
  SendToBranch(branch, tea, QStringLiteral("3"));
  EXPECT_EQ(boxes->Prompts(), QStringList()) << "the send is saved";
  EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyID, TransType FROM Whs_QTYDocHInternal")), branch + QStringLiteral("|2"));
  EXPECT_EQ(Stock(tea), teaStock + 1);
  ExpectStockRecomputes();
}

TEST_F(DemoShop, TheDemoCentreSendsThroughTheSharedFolderToABranchLaidOutBesideIt) {
  sale::RegisterWindows();
  branchsend::RegisterWindows();
  const QString tea = QStringLiteral("6260000100016");
  QTemporaryDir shared;
  const QString exchangeFile = shared.filePath(QStringLiteral("dbTransfer.db"));
  const QString transferFile = shared.filePath(QStringLiteral("Pelunor/RptFactors.txt"));

  // The centre: the demo folder, seeded by the program itself as scripts/run.sh does,
  // and the shared transfer folder in its settings.
  {
    QProcess seed;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    seed.setProcessEnvironment(environment);
    seed.start(QStringLiteral(DOVRIN_EXECUTABLE), {QStringLiteral("--seed-demo")});
    ASSERT_TRUE(seed.waitForFinished(120000)) << seed.errorString().toStdString();
    EXPECT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().toStdString();
    EXPECT_EQ(seed.readAllStandardOutput().trimmed(), QByteArray("Dovrin: demo shop written"));
  }
  AppendSettings(folder->SettingsFolder(), QStringLiteral("\n[TransferFile]\nBaseFolder=%1\n").arg(shared.path()));
  BecomeStation(folder->Path(), folder->SettingsFolder());
  const QString branchNumber = Rows(QStringLiteral("SELECT ID FROM tblCenterBranches WHERE TypeNo = 2"));
  const double centreTea = Stock(tea);
  ASSERT_GT(centreTea, 3);

  // The centre writes its goods into the exchange file, sends three teas to the branch
  // and writes the send into the transfer file.
  auto* goodsOut = Shown(new frmTransfer);
  goodsOut->txtPath->setText(exchangeFile);
  QTest::mouseClick(goodsOut->cmdSend, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("عمليات با موفقيت انجام شد")});
  goodsOut->close();  // a modal window: closed before the next one is used
  boxes->Clear();
  SendToBranch(branchNumber, tea, QStringLiteral("3"));
  EXPECT_EQ(boxes->Prompts(), QStringList()) << "the send is saved";
  auto* sendFile = Shown(new frmTransFactor);
  sendFile->frmTransFactorSetup();
  EXPECT_EQ(sendFile->cboCustomer->currentText(), QStringLiteral("شعبه يک"));
  ASSERT_EQ(sendFile->Grid1->Rows(), 2) << "the one send is listed";
  sendFile->ToggleRow(1);
  QTest::mouseClick(sendFile->cmdSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("عمليات با موفقيت انجام شد")});
  EXPECT_EQ(sendFile->Grid1->TextMatrix(1, 2), QStringLiteral("ارسال شده"));
  EXPECT_TRUE(QFile::exists(transferFile));
  const QString sentCode = Rows(QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal WHERE TransType = 2"));
  // The send's price is the good's last purchase price, the window's first choice.
  const QString sentFee = Rows(QStringLiteral("SELECT d.Fee FROM Whs_QTYDocDInternal d JOIN Whs_QTYDocD p "
                                              "ON p.EAN_Code = d.EAN_Code AND p.Fee = d.Fee WHERE d.EAN_Code = ?"),
                               {tea});
  EXPECT_GT(sentFee.toDouble(), 0);
  EXPECT_EQ(Stock(tea), centreTea - 3);

  // The branch: its own program folder, settings and catalogue; it reads the shared
  // folder through the paths typed into its windows.
  branch = std::make_unique<InstallationFolder>();
  ASSERT_TRUE(branch->dir.isValid());
  {
    QFile provider(QDir(branch->Home()).filePath(QStringLiteral("Provider.txt")));
    ASSERT_TRUE(provider.open(QIODevice::WriteOnly));
    provider.write(testsupport::ProviderValues(branch->catalogue, QDir(branch->Home()).filePath(QStringLiteral("Data")))
                       .join(QStringLiteral("\n"))
                       .toUtf8());
  }
  ASSERT_TRUE(QDir().mkpath(branch->Settings()));
  BecomeStation(branch->Home(), branch->Settings());
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Goods")), QStringLiteral("0")) << "a new catalogue";

  // Its settings window takes the branch's number at the centre and the prices.
  boxes->Clear();
  auto* settings = Shown(new frmSettings);
  Type(settings->txtBranchCode, branchNumber);
  settings->rdoShowPrice[0]->click();
  QTest::mouseClick(settings->cmdSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList());

  // The branch takes the centre's goods from the exchange file, then the send from the
  // transfer file.
  auto* goodsIn = Shown(new frmTransfer);
  goodsIn->txtPath->setText(exchangeFile);
  QTest::mouseClick(goodsIn->cmdReceive, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.")});
  goodsIn->close();
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Goods")), QStringLiteral("12"));
  boxes->Clear();
  auto* receive = Shown(new frmReceiveFactor);
  Type(receive->txtBrowse, transferFile);
  QTest::mouseClick(receive->cmdOk, Qt::LeftButton);
  EXPECT_EQ(receive->HGrid->TextMatrix(1, 1), QStringLiteral("1")) << "the centre's send number 1 is listed";
  QTest::mouseClick(receive->cmdSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("عمليات با موفقيت انجام شد")});

  // One receipt from the centre (its row added by the branch), the three teas at the
  // price they were sent at, in stock.
  EXPECT_EQ(Rows(QStringLiteral("SELECT h.TransType, h.DocNo, h.Atf, b.TypeNo, d.EAN_Code, d.Qty, d.Fee "
                                "FROM Whs_QTYDocHInternal h JOIN Whs_QTYDocDInternal d ON d.Code = h.Code "
                                "JOIN tblCenterBranches b ON b.ID = h.CompanyID")),
            QStringLiteral("1|1|%1|1|%2|3|%3").arg(sentCode, tea, sentFee));
  EXPECT_EQ(Stock(tea), 3);
  ExpectStockRecomputes();
}

}  // namespace
