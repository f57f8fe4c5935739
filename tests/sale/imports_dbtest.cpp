// Lines copied into the sale from another document: a saved document through the copy
// dialog, a pre-invoice scanned as "//" and its number (used with the save that takes
// it, or not at all), a warehouse request of a listed catalogue; and the favourite
// goods grid.

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTabBar>
#include <QTimer>
#include <functional>
#include <memory>

#include "SaleWindowFixture.h"
#include "platform/Grid.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleSave.h"
#include "salemaint/RegisterWindows.h"

namespace {

using namespace MainModule;
using saletest::SaleWindowTest;

class ImportTest : public SaleWindowTest {
 protected:
  void SetUp() override {
    SaleWindowTest::SetUp();
    salemaint::RegisterWindows();
    Set("ActiveImportData", "Enable", QStringLiteral("1"));
  }
  void TearDown() override {
    sale::SetSaveStepHook({});
    for (const QString& name : others) {
      db::Connection cn;
      cn.Open(gConnectionString);
      cn.Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(name));
    }
    SaleWindowTest::TearDown();
  }

  static void Run(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }

  // Runs act on the named dialog once it is the modal one (given up after two seconds).
  void OnModal(const char* name, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [this, timer, tries, name, act] {
      QWidget* modal = QApplication::activeModalWidget();
      const bool found = modal && modal->objectName() == QLatin1String(name);
      if (!found && ++*tries < 400) return;
      timer->stop();
      timer->deleteLater();
      if (!found) return;
      seen << modal->objectName();
      act(modal);
    });
    timer->start();
  }

  // The copy dialog: the kind's entry, the number, OK (kind 0: the exit button).
  void Choose(int kind, const QString& number, const QString& catalogue = {}) {
    OnModal("frmDocumetType", [this, kind, number, catalogue](QWidget* dialog) {
      if (kind == 0) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdExit")), Qt::LeftButton);
        return;
      }
      auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("cmbDocumentType"));
      kinds->setCurrentIndex(kinds->findData(kind));
      if (!catalogue.isEmpty()) {
        auto* names = dialog->findChild<QComboBox*>(QStringLiteral("cmbDBbName"));
        const int at = names->findText(catalogue);
        listed = at >= 0;
        names->setCurrentIndex(at);
      }
      QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtDocumetNo")), number);
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
  }

  // The invoice lines as "barcode name qty fee tax total gtype".
  static QStringList LinesOf(const frmSale* w) {
    QStringList out;
    for (int n = 1; n <= w->Lines().Count(); ++n) {
      const sale::SaleLine& l = w->Lines().Line(n);
      out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                 .arg(l.barcode, l.name)
                 .arg(l.qty)
                 .arg(l.fee)
                 .arg(l.tax)
                 .arg(l.Total())
                 .arg(l.gtype);
    }
    return out;
  }

  QStringList seen;   // the modal dialogs shown, by name
  bool listed = false;
  QStringList others;  // catalogues made by a test (schemas to drop)
};

TEST_F(ImportTest, ASavedDocumentsLinesAreAppendedThroughTheCopyDialog) {
  Run(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocSum, Discount, Note) "
                     "VALUES (30, '0005', 1, 3270, 270, 'خريد')"));
  Run(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, TaxValue) VALUES (30, '100', 3, 1000, 9), "
                     "(30, '999', 1, 1, 0), (30, '200', 1, 2500, NULL)"));
  frmSale* w = Open();
  ASSERT_TRUE(w->btnImportData->isVisible());
  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("200"));
  boxes->Clear();

  Choose(7, QStringLiteral("5"));
  QTest::mouseClick(w->btnImportData, Qt::LeftButton);
  EXPECT_EQ(seen, QStringList{QStringLiteral("frmDocumetType")});
  // Appended after the lines there are, not merged; a good no longer in Goods is left out.
  EXPECT_EQ(LinesOf(w), (QStringList{QStringLiteral("100 Tea 1 1000 0 1000 1"), QStringLiteral("200 Rice 1 2500 0 2500 1"),
                                     QStringLiteral("100 Tea 3 1000 9 3270 1"),
                                     QStringLiteral("200 Rice 1 2500 0 2500 1")}));
  EXPECT_EQ(w->Grid1->Rows(), 6) << "the blank entry row stays last";
  EXPECT_EQ(w->Grid1->TextMatrix(3, 2), QStringLiteral("100"));
  EXPECT_EQ(w->txtNote->text(), QStringLiteral("خريد"));
  EXPECT_EQ(sale::CellValue(w->txtDiscount->text()), 270);
  EXPECT_EQ(sale::CellValue(w->txtSum->text()), 1000 + 2500 + 3270 + 2500 - 270) << "recomputed from the lines";
  EXPECT_EQ(w->PreFactorCode(), 0);
  EXPECT_EQ(boxes->Count(), 0);

  // Closed without a choice, a number no document has: nothing, no message.
  const struct {
    int kind;
    const char* number;
  } nothing[] = {{0, ""}, {7, "6"}, {5, "5"}};
  for (const auto& c : nothing) {
    SCOPED_TRACE(c.kind);
    Choose(c.kind, QString::fromLatin1(c.number));
    QTest::mouseClick(w->btnImportData, Qt::LeftButton);
    EXPECT_EQ(w->Lines().Count(), 4);
    EXPECT_EQ(boxes->Count(), 0);
  }
  // The sends have no source here: reported, nothing copied.
  Choose(10, QStringLiteral("5"));
  QTest::mouseClick(w->btnImportData, Qt::LeftButton);
  EXPECT_EQ(w->Lines().Count(), 4);
  EXPECT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("FillFactor")));
}

// A document holding a quantity no line may take (10 or more integer digits) comes in
// not at all: the system's word for a wrong quantity, the invoice as it was, nothing
// logged; the largest quantity a line takes comes in.
TEST_F(ImportTest, ADocumentWithAQuantityPastTheBoundIsNotCopied) {
  const struct {
    const char* what;
    double qty;
    bool copied;
  } cases[] = {
      {"10^16", 1e16, false}, {"10^9", 1e9, false}, {"999,999,999", 999999999, true}};
  int number = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++number;
    Run(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocSum, Note) VALUES (?, ?, 1, 0, 'خريد')"),
        {number, QString::number(number)});
    Run(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, TaxValue) VALUES (?, '200', 1, 2500, 0), "
                       "(?, '100', ?, 0, 0)"),
        {number, number, c.qty});
    frmSale* w = Open();
    Scan(w, QStringLiteral("200"));
    boxes->Clear();
    Choose(7, QString::number(number));
    QTest::mouseClick(w->btnImportData, Qt::LeftButton);
    if (c.copied) {
      EXPECT_EQ(Lines(w), (QStringList{QStringLiteral("200 1 2,500 0 2,500"), QStringLiteral("200 1 2,500 0 2,500"),
                                       QStringLiteral("100 999,999,999 0 0 0")}));
      EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    } else {
      EXPECT_EQ(LinesOf(w), QStringList{QStringLiteral("200 Rice 1 2500 0 2500 1")});
      EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("تعداد وارده غير مجاز مي باشد")});
      EXPECT_EQ(w->txtNote->text(), QString());
    }
    CloseWindows();
  }
  EXPECT_EQ(folder->ErrorLog(), QString());
}

TEST_F(ImportTest, OfDocumentsSharingANumberTheCashierCopiesOne) {
  // Sale invoices numbered again each day: two carry number 7; a return carries it too.
  Run(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, DocSum, Note) VALUES "
                     "(20, '7', 2, '1403/05/01', 2000, 'first'), (21, '7', 2, '1403/05/02', 7500, 'second'), "
                     "(22, '7', 3, '1403/05/02', 1000, 'return')"));
  Run(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee) VALUES (20, '100', 2, 1000), "
                     "(21, '200', 3, 2500), (22, '100', 1, 1000)"));
  frmSale* w = Open();
  const auto import = [&](std::function<void(QWidget*)> pick) {
    seen.clear();
    Choose(5, QStringLiteral("7"));
    OnModal("frmDocumentSelect", pick);
    QTest::mouseClick(w->btnImportData, Qt::LeftButton);
  };

  // The latest is offered first: Enter takes it alone.
  import([](QWidget* chooser) {
    auto* grid = chooser->findChild<platform::Grid*>(QStringLiteral("Grid1"));
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("1403/05/02"));
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("1403/05/01"));
    EXPECT_EQ(grid->Row(), 1);
    QTest::keyClick(grid, Qt::Key_Return);
  });
  EXPECT_EQ(seen, (QStringList{QStringLiteral("frmDocumetType"), QStringLiteral("frmDocumentSelect")}));
  EXPECT_EQ(LinesOf(w), QStringList{QStringLiteral("200 Rice 3 2500 0 7500 1")});
  EXPECT_EQ(w->txtNote->text(), QStringLiteral("second"));

  // The older one, chosen by its row.
  import([](QWidget* chooser) {
    auto* grid = chooser->findChild<platform::Grid*>(QStringLiteral("Grid1"));
    grid->SetRowCol(2, 1);
    QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
  });
  EXPECT_EQ(LinesOf(w),
            (QStringList{QStringLiteral("200 Rice 3 2500 0 7500 1"), QStringLiteral("100 Tea 2 1000 0 2000 1")}));
  EXPECT_EQ(w->txtNote->text(), QStringLiteral("first"));

  // Leaving the choice copies nothing.
  import([](QWidget* chooser) {
    QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("btnExit")), Qt::LeftButton);
  });
  EXPECT_EQ(w->Lines().Count(), 2);
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(ImportTest, AWarehouseRequestComesOnlyFromAListedCatalogue) {
  const QString store = testsupport::UniqueCatalogueName(QStringLiteral("store"));
  QString storeString = gConnectionString;
  storeString.replace(folder->Catalogue(), store);
  {
    db::Connection cn;
    cn.Open(storeString);  // the first open creates the catalogue
    if (testsupport::UsePostgres()) others << store;
    cn.Execute(QStringLiteral("INSERT INTO Goods (BranchCode, EAN_Code, Name, Cost, GType, ISActive) VALUES "
                              "(4, '300', 'Salt', 400, 2, 1)"));
    cn.Execute(QStringLiteral("INSERT INTO RequestH (BranchCode, Code, DocNo, DocType, Note) VALUES "
                              "(4, 1, '7', 2, 'request'), (4, 2, '7', 1, 'not a request')"));
    cn.Execute(QStringLiteral("INSERT INTO RequestD (BranchCode, RequestCode, Ean_Code, Qty) VALUES "
                              "(4, 1, '300', 5), (4, 1, '888', 2), (4, 2, '300', 9)"));
  }
  frmSale* w = Open();
  Choose(12, QStringLiteral("7"), store);
  QTest::mouseClick(w->btnImportData, Qt::LeftButton);
  ASSERT_TRUE(listed) << "the dialog lists the catalogue";
  // The source's cost and goods type; a good missing there comes without name or price.
  EXPECT_EQ(LinesOf(w), (QStringList{QStringLiteral("300 Salt 5 400 0 2000 2"), QStringLiteral("888  2 0 0 0 0")}));
  EXPECT_EQ(w->txtNote->text(), QStringLiteral("request"));
  EXPECT_EQ(w->DBName(), store);
  EXPECT_EQ(boxes->Count(), 0);

  // A name the dialog does not list is refused before anything is read.
  for (const QString& name : {QStringLiteral("nothere"), QStringLiteral("x]; DELETE FROM Goods; --"),
                              QStringLiteral("../") + store}) {
    SCOPED_TRACE(name.toStdString());
    boxes->Clear();
    w->SetDBName(name);
    w->FillFactor(7, 12);
    EXPECT_EQ(w->Lines().Count(), 2);
    EXPECT_EQ(boxes->Count(), 1);
  }
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("FillFactor")));
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Goods")), QStringLiteral("2"));
}

TEST_F(ImportTest, AScannedPreInvoiceIsUsedByTheSaveThatTakesItOnly) {
  Run(QStringLiteral("INSERT INTO tblPreFactorH (Code, DocSum, Discount, Note) VALUES (55, 6000, 0, 'پيش'), "
                     "(56, 1000, 0, NULL)"));
  const int id = Rows(QStringLiteral("SELECT ID FROM tblPreFactorH WHERE Code = 55")).toInt();
  Run(QStringLiteral("INSERT INTO tblPreFactorD (PreFactorHID, EAN_Code, Qty, Price) VALUES (?, '200', 2, 2400), "
                     "(?, '100', 1, 950)"),
      {id, id});
  const QString used = QStringLiteral("SELECT Code, COALESCE(IsTrenchant, 0) FROM tblPreFactorH ORDER BY Code");
  frmSale* w = Open();

  Scan(w, QStringLiteral("//55"));
  EXPECT_TRUE(w->txtBarcode->text().isEmpty());
  EXPECT_EQ(LinesOf(w), (QStringList{QStringLiteral("200 Rice 2 2400 0 4800 1"), QStringLiteral("100 Tea 1 950 0 950 1")}));
  EXPECT_EQ(w->PreFactorCode(), 55);
  EXPECT_EQ(w->txtNote->text(), QStringLiteral("پيش"));
  EXPECT_EQ(sale::CellValue(w->txtSum->text()), 4800 + 950);

  // A save that fails after the mark, or at it, leaves the pre-invoice unused.
  for (const sale::SaveStep step : {sale::SaveStep::PreInvoice, sale::SaveStep::Stock}) {
    boxes->Clear();
    sale::SetSaveStepHook([step](sale::SaveStep at) {
      if (at == step) throw platform::RuntimeError(5, QStringLiteral("forced"), QStringLiteral("test"));
    });
    Save(w);
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_TRUE(boxes->Prompts().value(0).contains(QStringLiteral("forced")));
    EXPECT_EQ(Rows(used), QStringLiteral("55|0/56|0"));
    EXPECT_EQ(w->PreFactorCode(), 55);
    EXPECT_EQ(w->Lines().Count(), 2);
  }
  sale::SetSaveStepHook({});
  boxes->Clear();
  Save(w);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(Rows(used), QStringLiteral("55|1/56|0"));
  EXPECT_EQ(w->PreFactorCode(), 0);
  EXPECT_TRUE(w->Lines().IsEmpty());

  // A number no pre-invoice has adds nothing but is the link; the save marks nothing.
  // "//" alone asks for pre-invoice 0.
  for (const char* scanned : {"//999", "//"}) {
    SCOPED_TRACE(scanned);
    Scan(w, QString::fromLatin1(scanned));
    EXPECT_TRUE(w->Lines().IsEmpty());
    EXPECT_EQ(w->PreFactorCode(), scanned[2] ? 999 : 0);
  }
  Scan(w, QStringLiteral("//999"));
  Scan(w, QStringLiteral("100"));
  Save(w);
  EXPECT_EQ(Rows(used), QStringLiteral("55|1/56|0"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = 2")), QStringLiteral("2"));
  EXPECT_EQ(boxes->Count(), 0);
}

class FavoritesTest : public SaleWindowTest {
 protected:
  void SetUp() override {
    SaleWindowTest::SetUp();
    // Pictures: a red one and a path that leads nowhere.
    picture = folder->Path() + QStringLiteral("/tea.png");
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("UPDATE Goods SET ISFavorite = 1, FavoriteTab = 1, Pic = ? WHERE EAN_Code = '100'"),
                         {picture});
    gConnection->Execute(
        QStringLiteral("UPDATE Goods SET ISFavorite = 1, FavoriteTab = 1, Pic = ? WHERE EAN_Code = '200'"),
        {folder->Path() + QStringLiteral("/missing.png")});
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Goods (EAN_Code, Name, Cost, GType, ISActive, ISFavorite, FavoriteTab) VALUES "
        "('050', 'Zucchini', 300, 1, 1, 1, 1), ('060', 'Apple', 700, 1, 1, 1, 2), ('070', 'Old', 1, 1, 0, 1, 1)"));
    CloseConnection();
  }

  static QStringList Shown(const frmSale* w) {
    QStringList rows;
    for (int r = 1; r < w->dgGoods->Rows(); ++r) rows << w->dgGoods->TextMatrix(r, 1);
    return rows;
  }

  QString picture;
};

TEST_F(FavoritesTest, TheGridShowsTheTabsFavouritesSortedAsSaved) {
  const struct {
    const char* saved;
    QStringList rows;
  } cases[] = {
      {nullptr, {"050", "100", "200"}},  // by barcode
      {"2", {"200", "100", "050"}},      // by name: Rice, Tea, Zucchini
      {"3", {"050", "100", "200"}},      // by price
      {"0", {"050", "100", "200"}},      // out of range: by barcode
      {"9", {"050", "100", "200"}},
      {"2 DESC; DELETE FROM Goods", {"050", "100", "200"}},
      {"Name", {"050", "100", "200"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved ? c.saved : "none");
    if (c.saved) Set("Tools", "frmSaledgGoodsColOrder", QString::fromUtf8(c.saved));
    boxes->Clear();
    frmSale* w = Open();
    EXPECT_EQ(Shown(w), c.rows) << "an inactive favourite is not shown";
    EXPECT_EQ(boxes->Count(), 0);
    delete w;
  }
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Goods")), QStringLiteral("5"));

  Set("Tools", "frmSaledgGoodsColOrder", QStringLiteral("1"));
  Set("Tools", "GridHeight", QStringLiteral("900"));
  frmSale* w = Open();
  platform::Grid* grid = w->dgGoods;
  // The picture of Tea in its cell, no path text; the missing file leaves the cell empty.
  const int tea = grid->FindRow(QStringLiteral("100"), 1);
  const int rice = grid->FindRow(QStringLiteral("200"), 1);
  EXPECT_TRUE(grid->TextMatrix(tea, 4).isEmpty());
  EXPECT_TRUE(grid->TextMatrix(rice, 4).isEmpty());
  EXPECT_FALSE(grid->item(tea, 4)->data(Qt::DecorationRole).value<QPixmap>().isNull());
  EXPECT_FALSE(grid->item(rice, 4)->data(Qt::DecorationRole).isValid());
  EXPECT_EQ(grid->rowHeight(tea), platform::TwipsToPixels(900));
  EXPECT_EQ(grid->CellBackColor(1, 1), QColor(240, 245, 255));
  EXPECT_EQ(grid->CellBackColor(2, 1), QColor(255, 255, 255));
  if (const QString dir = qEnvironmentVariable("DOVRIN_SCREENSHOT_DIR"); !dir.isEmpty()) {
    w->resize(1070, 593);  // the MDI area of a 1280×800 screen
    QApplication::processEvents();
    w->grab().save(dir + QStringLiteral("/sale-favourites.png"));
  }

  // A sort by the name column is kept; the next window comes back sorted by name.
  grid->Sort(2, Qt::DescendingOrder);
  EXPECT_EQ(platform::GetSetting(platform::kAppName, QStringLiteral("Tools"), QStringLiteral("frmSaledgGoodsColOrder")),
            QStringLiteral("2"));
  EXPECT_EQ(Shown(Open()), (QStringList{"200", "100", "050"}));

  // Another tab.
  w->TabGoods->setCurrentIndex(1);
  EXPECT_EQ(Shown(w), QStringList{"060"});
  w->TabGoods->setCurrentIndex(4);
  EXPECT_TRUE(Shown(w).isEmpty());
  w->dgGoods_DblClick();
  EXPECT_TRUE(w->Lines().IsEmpty()) << "an empty tab adds nothing";
}

TEST_F(FavoritesTest, ChoosingAFavouriteEntersItsBarcode) {
  frmSale* w = Open();
  platform::Grid* grid = w->dgGoods;
  const auto rectOf = [grid](int row) { return grid->visualRect(grid->model()->index(row, 2)).center(); };
  const int tea = grid->FindRow(QStringLiteral("100"), 1);

  // Double click on (the default): a single click only selects.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rectOf(tea));
  EXPECT_TRUE(w->Lines().IsEmpty());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rectOf(tea));
  ASSERT_EQ(w->Lines().Count(), 1);
  EXPECT_EQ(w->Lines().Line(1).barcode, QStringLiteral("100"));
  EXPECT_EQ(w->Lines().Line(1).fee, 1000) << "priced as a scan, not from the grid";

  // Off: a single click adds; Enter in the grid too.
  Set("SaleSetting", "FavoriteListDblClick", QStringLiteral("0"));
  const int rice = grid->FindRow(QStringLiteral("200"), 1);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rectOf(rice));
  ASSERT_EQ(w->Lines().Count(), 2);
  EXPECT_EQ(w->Lines().Line(2).barcode, QStringLiteral("200"));
  grid->SetRowCol(tea, 1);
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(w->Lines().Line(1).qty, 2) << "merged like a second scan";

  // F10 in the grid saves the invoice.
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_F10);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD d JOIN Whs_QTYDocH h ON h.Code = d.Code "
                                "WHERE h.TransType = 2")),
            QStringLiteral("2"));
  EXPECT_TRUE(w->Lines().IsEmpty());
}

}  // namespace
