// The new fiscal-year wizard driven step by step: the refused names, the steps in
// order on the new catalogue only, the fixed data copied and the opening stock equal
// to the old year's closing stock.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/PendingSerials.h"
#include "core/SharedState.h"
#include "database/Connection.h"
#include "database/Procedure.h"
#include "management/NewYear.h"
#include "management/frmNewYear.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Clicks through the frmNewYear wizard and checks what arrives in the new catalogue while the
// running one stays in use. Type enters a name and presses cmdCrtDb; once that succeeds, the four
// later buttons become usable one after another, each step enabling the next. Exec seeds the
// running catalogue through the shared gConnection, whereas NewScalar reads the new catalogue
// through a connection of its own, so gConnectionString need not change. newName links the steps:
// it is typed into the wizard, read by NewScalar and dropped in TearDown.
class NewYearTest : public testsupport::DatabaseTest {
 protected:
  // gToday is fixed because the tests find the opening documents by the date 1404/01/01. The
  // catalogue name is unique, so runs do not meet each other's catalogues.
  void SetUp() override {
    DatabaseTest::SetUp();
    gToday = QStringLiteral("1404/01/01");
    newName = testsupport::UniqueCatalogueName(QStringLiteral("ny"));
    window = std::make_unique<frmNewYear>();
    window->show();
  }

  void TearDown() override {
    window.reset();
    gConnectionString2.clear();
    if (testsupport::UsePostgres()) {
      db::Connection connection;
      connection.Open(folder->ConnectionString());
      // IF EXISTS covers a test that never creates newName, such as the one of the refused names.
      // CASCADE removes the tables along with the schema.
      connection.Execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(newName.toLower()));
    }
    DatabaseTest::TearDown();
  }

  void Exec(const QString& sql, const QVariantList& params = {}) {
    EXPECT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }

  // Usable only once the wizard has made the catalogue and the table that is asked for. The
  // connection is local and ends with the call.
  QVariant NewScalar(const QString& sql) {
    db::Connection connection;
    connection.Open(NewYear::WithCatalogue(gConnectionString, newName));
    return connection.Scalar(sql);
  }

  void Type(const QString& name) {
    window->txtDBName->setText(name);
    // Cleared just before the click, so Prompts() afterwards holds only what this attempt said.
    boxes->Clear();
    QTest::mouseClick(window->cmdCrtDb, Qt::LeftButton);
  }

  // Returns the whole set of enabled buttons, so one enabled by mistake shows up too. The names
  // are sorted, and expected lists must be sorted the same way.
  QStringList Enabled() const {
    QStringList names;
    for (QPushButton* button : window->findChildren<QPushButton*>())
      if (button->isEnabled()) names << button->objectName();
    names.sort();
    return names;
  }

  QString newName;
  std::unique_ptr<frmNewYear> window;
};

TEST_F(NewYearTest, RefusedNamesMakeNothing) {
  struct Case {
    QString name;
    QString message;
  };
  // One name for each refusal: blank, with characters not allowed, and already in use. The last is
  // the running catalogue in upper case, so the comparison must ignore case.
  const Case cases[] = {
      {QStringLiteral("   "), QStringLiteral("نام بانک اطلاعاتي را مشخص نمائيد")},
      {QStringLiteral("x-1; DROP"), QStringLiteral("نام بانک اطلاعاتي بايد با حرف شروع شود و فقط حرف، عدد و _ داشته باشد")},
      {folder->Catalogue().toUpper(), QStringLiteral("نام بانک اطلاعاتي وجود دارد")},
  };
  for (const Case& c : cases) {
    Type(c.name);
    EXPECT_EQ(boxes->Prompts(), QStringList{c.message}) << c.name.toStdString();
    // A refused name leaves the wizard at its first step, ready for another try.
    EXPECT_EQ(Enabled(), (QStringList{QStringLiteral("btnExit"), QStringLiteral("cmdCrtDb")}));
    EXPECT_TRUE(window->txtDBName->isEnabled());
  }
}

TEST_F(NewYearTest, TheNextYearStartsWithTheClosingStock) {
  Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name) VALUES ('100', 'a'), ('200', 'b'), ('300', 'c')"));
  Exec(QStringLiteral("INSERT INTO Company (Company_Name) VALUES ('شرکت')"));
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name) VALUES (801, 10, 'منبع')"));
  Exec(QStringLiteral("INSERT INTO Stations (Station_Name) VALUES ('صندوق 2')"));
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, TransType) VALUES (1, 1), (2, 2)"));
  // The closing stock follows from these lines: good 100 has 5, good 200 has 1 - 3 = -2, and good
  // 300 has no movement.
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty) VALUES (1, '100', 5), (1, '200', 1), (2, '200', 3)"));
  ASSERT_TRUE(OpenConnection());
  gConnection->BeginTrans();
  // The documents were inserted by plain SQL, so the procedure is run to bring Stock into line
  // with them before the wizard reads it.
  db::CallProcedure(*gConnection, QStringLiteral("sp_StockRepairAll"));
  gConnection->CommitTrans();
  CloseConnection();
  const QString current = gConnectionString;

  Type(newName);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("سال مالي جديد ايجاد شد")});
  // The name is locked once the catalogue exists, so the later steps cannot be pointed at another
  // one.
  EXPECT_FALSE(window->txtDBName->isEnabled());
  // A step names its button by pointer to member, the message it must show and the button it must
  // enable. An empty next marks the last step.
  struct Step {
    QPushButton* frmNewYear::*button;
    QString message;
    QString next;
  };
  const Step steps[] = {
      {&frmNewYear::cmdCrtTable, QStringLiteral("   جداول جديد با موفقيت ايجاد شد  "), QStringLiteral("cmdCrtSp")},
      {&frmNewYear::cmdCrtSp, QStringLiteral("رويه هاي ذخيره شده با موفقيت ايجاد شد"), QStringLiteral("cmdTransferData")},
      {&frmNewYear::cmdTransferData, QStringLiteral("انتقال اطلاعات ثابت با موفقيت انجام شد"), QStringLiteral("cdmNewFactor")},
      {&frmNewYear::cdmNewFactor, QStringLiteral("فاکتور ابتداي دوره در سال مالي جديد زده شد"), QString()},
  };
  for (const Step& s : steps) {
    QPushButton* button = (*window).*(s.button);
    // A click on a disabled button does nothing, so the test stops here instead of failing later
    // on a missing message.
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    boxes->Clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), QStringList{s.message});
    QStringList wanted{QStringLiteral("btnExit")};
    if (!s.next.isEmpty()) wanted << s.next;
    wanted.sort();
    // The button just used must be disabled again, so no step can be repeated.
    EXPECT_EQ(Enabled(), wanted);
  }

  // The running system stays on its catalogue.
  EXPECT_EQ(gConnectionString, current);
  EXPECT_EQ(NewScalar(QStringLiteral("SELECT Company_Name FROM Company")).toString(), QStringLiteral("شرکت"));
  EXPECT_EQ(NewScalar(QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), 3);
  EXPECT_EQ(NewScalar(QStringLiteral("SELECT Name FROM Types WHERE Counter = 801")).toString(), QStringLiteral("منبع"));
  // One station is there from the start and one was added above.
  EXPECT_EQ(NewScalar(QStringLiteral("SELECT COUNT(*) FROM Stations")).toInt(), 2);
  struct Closing {
    const char* barcode;
    double stock;
  };
  for (const Closing& c : {Closing{"100", 5}, Closing{"200", -2}}) {
    EXPECT_DOUBLE_EQ(NewScalar(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = '%1'").arg(QString::fromLatin1(c.barcode)))
                         .toDouble(),
                     c.stock)
        << c.barcode;
  }
  // Good 100 is above zero and good 200 below, which takes two documents of different kinds. Good
  // 300 has nothing to carry over and gets no line.
  EXPECT_EQ(NewScalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE DocDate = '1404/01/01'")).toInt(), 2);
  // The old year keeps its documents, and the new one has none of them.
  EXPECT_EQ(NewScalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD")).toInt(), 2);
  // A new row of a copied table takes a key of its own.
  {
    db::Connection connection;
    connection.Open(NewYear::WithCatalogue(gConnectionString, newName));
    connection.Execute(QStringLiteral("INSERT INTO Stations (Station_Name) VALUES ('صندوق 3')"));
    // Two copied rows and the new one must have three different keys. A key counter still at its
    // start after the copy would collide with a copied ID.
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM Stations")).toInt(), 3);
  }
}

// The opening documents of the new year take codes no reserved meaning uses: Code 1
// stays the placeholder of the serial numbers that wait for their invoice.
TEST_F(NewYearTest, TheOpeningDocumentsLeaveTheSerialsPlaceholderFree) {
  Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name) VALUES ('100', 'a'), ('200', 'b')"));
  // Stock is written directly here, since this test needs only one good above zero and one below
  // to get both documents.
  Exec(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('100', 5, 0, 5), ('200', 0, 2, -2)"));
  Type(newName);
  for (QPushButton* button : {window->cmdCrtTable, window->cmdCrtSp, window->cmdTransferData, window->cdmNewFactor}) {
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Shows first that both documents exist; otherwise the zero counts below would hold even if
  // nothing had been written.
  EXPECT_EQ(NewScalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE DocDate = '1404/01/01'")).toInt(), 2);
  EXPECT_EQ(NewScalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE Code = %1").arg(PendingSerials::kPlaceholderCode))
                .toInt(),
            0);
  EXPECT_EQ(NewScalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD WHERE Code = %1").arg(PendingSerials::kPlaceholderCode))
                .toInt(),
            0);
}

}  // namespace
