// The scale systems' item tables following the goods window's saves and the goods
// list's deletions and deactivations, on three scale catalogues made by the test.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "goods/RegisterWindows.h"
#include "goods/frmGood.h"
#include "goods/frmGoodList.h"
#include "goods/GoodListModel.h"
#include "goods/GoodList_Data.h"
#include "platform/Settings.h"
#include "support/Catalogues.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The whole text expected from one prompt, line break included, since the test compares the prompt
// list with exactly this string.
const QString kMissing = QStringLiteral("بانک اطلاعاتي مربوط به ترازو ديجيتال يافت نشد") + u'\n' +
                         QStringLiteral("تنظيمات ترازو با بررسي فرمائيد");

// One scale system's database as the test builds it. A system with a single table leaves the
// second slot null, and MakeCatalogues skips it.
struct Catalogue {
  const char* name;
  const char* tables[2];
};
// MakeCatalogues, Attach and TearDown each walk this array, so a system added here is also
// attached and dropped. The table names carry the catalogue's name because the statements run on a
// connection that may see several catalogues.
const Catalogue kCatalogues[] = {
    {"OnlineSales",
     {"CREATE TABLE OnlineSales.Items (ID INTEGER, Code INTEGER, Name1 VARCHAR(100), Name2 VARCHAR(100), "
      "BarCode VARCHAR(50), IranCode VARCHAR(50), Type INTEGER, Price NUMERIC(19,4), ItemCode INTEGER, "
      "AlterPrice INTEGER, Sect INTEGER, Grp INTEGER, Vat INTEGER, Logo INTEGER)",
      nullptr}},
    {"MizanNet",
     {"CREATE TABLE MizanNet.MizanNetItem (PluNo INTEGER, WeightUnit INTEGER, UPrice NUMERIC(19,4), "
      "ItemCode VARCHAR(50), CommodityName VARCHAR(100))",
      nullptr}},
    {"Sadr",
     {"CREATE TABLE Sadr.SADR_Item (PluNo INTEGER, UnitPrice NUMERIC(19,4), ItemCode BIGINT, PluName VARCHAR(100), "
      "PluUnit INTEGER)",
      "CREATE TABLE Sadr.SADR_KeyAssignment (ItemClassCode INTEGER, PageNo INTEGER, KeyNo INTEGER, PluNo INTEGER)"}},
};

// Drives the real goods window by key presses and clicks, then reads the scale tables back as text
// rows. The scale catalogues are separate from the main one: a test makes those it needs, switches
// systems on with Enable, and calls Attach before it reads their tables.
class ScaleTest : public testsupport::DatabaseTest {
 protected:
  // The windows are registered here because the list test asks WindowRegistry for frmGoodList by
  // name. The day and the user are fixed so that a save does not depend on when or by whom the
  // test is run.
  void SetUp() override {
    DatabaseTest::SetUp();
    goods::RegisterWindows();
    gToday = QStringLiteral("1403/05/01");
    gUserID = 3;
  }
  // Both windows go before the base class takes the database down, so neither outlives the data it
  // shows. Deleting a null pointer does nothing, so a null answer from Existing needs no check.
  void TearDown() override {
    good.reset();
    delete WindowRegistry::Existing(QStringLiteral("frmGoodList"));
    if (testsupport::UsePostgres()) {
      EXPECT_TRUE(OpenConnection());
      // The loop covers all three names, whether or not the test at hand made each of them.
      for (const Catalogue& c : kCatalogues) testsupport::DropCatalogue(QLatin1String(c.name));
      CloseConnection();
    }
    DatabaseTest::TearDown();
  }

  static void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }
  // The scale catalogues of the names given, with their item tables.
  void MakeCatalogues(const QStringList& names) {
    ASSERT_TRUE(OpenConnection());
    for (const Catalogue& c : kCatalogues) {
      const QString name = QLatin1String(c.name);
      // A catalogue that is not named is simply not made, which is how a test sets up a system
      // that is enabled but has no database.
      if (!names.contains(name)) continue;
      QStringList tables;
      for (const char* table : c.tables)
        if (table) tables << QString::fromLatin1(table);
      testsupport::MakeCatalogue(*folder, name, tables);
    }
    CloseConnection();
  }
  // The switch is stored as the text 1 or 0. Callers may pass a masked bit set: 6 & 2 gives 2,
  // which converts to true and is stored as 1.
  static void Enable(const char* key, bool on) {
    platform::SaveSetting(platform::kAppName, QStringLiteral("Scale"), QLatin1String(key),
                          on ? QStringLiteral("1") : QStringLiteral("0"));
  }
  // The keys do not all resemble the catalogue names: IsActiveTakin governs OnlineSales.Items,
  // IsActiveMizan governs MizanNet.MizanNetItem and IsActiveSadr the two Sadr tables.
  void EnableAll() {
    for (const char* key : {"IsActiveTakin", "IsActiveMizan", "IsActiveSadr"}) Enable(key, true);
  }

  // Made on first use and then kept, so successive saves in a test go through the same window. It
  // has to be the active window, because the tests check QApplication::focusWidget().
  frmGood* Window() {
    if (!good) {
      good = std::make_unique<frmGood>();
      good->show();
      QApplication::setActiveWindow(good.get());
      EXPECT_TRUE(QTest::qWaitForWindowActive(good.get()));
    }
    return good.get();
  }
  // The name must be the object name of a box in the window; findChild gives null for an unknown
  // one, and Type uses the result unchecked.
  QLineEdit* Box(const char* name) { return Window()->findChild<QLineEdit*>(QLatin1String(name)); }
  // Selecting everything and pressing Backspace empties the box first, so an empty text leaves it
  // empty rather than unchanged. The case with no equivalent code relies on that.
  void Type(const char* box, const QString& text) {
    QLineEdit* field = Box(box);
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  // Reads or starts the good, types its equivalent code, name and price, and saves it.
  void Save(const QString& barcode, const QString& specCode, const QString& name, const QString& cost, bool counted = true) {
    Type("txtBarcode", barcode);
    // Return is pressed before the other boxes are filled, so that the values typed below replace
    // whatever reading the good put there.
    QTest::keyClick(Box("txtBarcode"), Qt::Key_Return);
    Type("txtSpecCode", specCode);
    Type("txtName", name);
    Type("txtCost", cost);
    // The choice shows up in the scale tables: rdoType0 gives Type 2 and ItemCode 2 in OnlineSales
    // and unit 1 in the other two, rdoType1 gives 1, 1 and unit 0.
    Window()->findChild<QRadioButton*>(counted ? QStringLiteral("rdoType0") : QStringLiteral("rdoType1"))->setChecked(true);
    QTest::mouseClick(Window()->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
  }
  // Prices are cast to integers so both backends print 50000 alike, without the decimals of
  // NUMERIC(19,4). Ordering by number makes lists of several rows comparable.
  static QStringList Items() {
    return Rows(QStringLiteral("SELECT ID, Code, Name1, BarCode, Type, CAST(Price AS INTEGER), ItemCode, AlterPrice "
                               "FROM OnlineSales.Items ORDER BY Code"));
  }
  static QStringList MizanItems() {
    return Rows(QStringLiteral("SELECT PluNo, WeightUnit, CAST(UPrice AS INTEGER), ItemCode, CommodityName "
                               "FROM MizanNet.MizanNetItem ORDER BY PluNo"));
  }
  // The outer join keeps an item that has no key, with an empty last column, and shows an item
  // with two keys twice. A key whose item is gone does not appear here.
  static QStringList SadrItems() {
    return Rows(QStringLiteral("SELECT i.PluNo, CAST(i.UnitPrice AS INTEGER), i.ItemCode, i.PluName, i.PluUnit, k.KeyNo "
                               "FROM Sadr.SADR_Item i LEFT OUTER JOIN Sadr.SADR_KeyAssignment k ON k.PluNo = i.PluNo "
                               "ORDER BY i.PluNo"));
  }
  static bool Attach() {
    EXPECT_TRUE(OpenConnection());
    bool ok = true;
    // The call stands before "&& ok" so that each catalogue is tried even after one has failed.
    // The result is true only when all three attach, so tests that make fewer catalogues do not
    // use it.
    for (const Catalogue& c : kCatalogues) ok = gConnection->AttachCatalogue(QLatin1String(c.name)) && ok;
    CloseConnection();
    return ok;
  }

  // Null until Window() makes it. Resetting it closes the goods window, and a later Window() call
  // would build a new one.
  std::unique_ptr<frmGood> good;
};

TEST_F(ScaleTest, ItemsFollowTheSavesOfAGoodInEveryEnabledSystem) {
  MakeCatalogues({QStringLiteral("OnlineSales"), QStringLiteral("MizanNet"), QStringLiteral("Sadr")});
  EnableAll();
  Save(QStringLiteral("6260001"), QStringLiteral("12"), QStringLiteral("Cheese"), QStringLiteral("50000"));
  ASSERT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  ASSERT_TRUE(Attach());
  // The equivalent code 12 becomes the item number in each system, and in Sadr the key number as
  // well; the barcode and the price go along unchanged.
  EXPECT_EQ(Items(), QStringList{QStringLiteral("175|12|Cheese|6260001|2|50000|2|1")});
  EXPECT_EQ(MizanItems(), QStringList{QStringLiteral("12|1|50000|6260001|Cheese")});
  EXPECT_EQ(SadrItems(), QStringList{QStringLiteral("12|50000|6260001|Cheese|1|12")});

  // A new price and a new equivalent code: every system holds the one item, under the new
  // number, at the new price; saving again writes no second row.
  for (int i = 0; i < 2; ++i) {
    // The first pass moves the item from number 12 to 13, changes the price and switches the type;
    // the second repeats the same values, which would expose a save that only inserts.
    Save(QStringLiteral("6260001"), QStringLiteral("13"), QStringLiteral("Cheese"), QStringLiteral("55000"), false);
    ASSERT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  }
  EXPECT_EQ(Items(), QStringList{QStringLiteral("175|13|Cheese|6260001|1|55000|1|1")});
  EXPECT_EQ(MizanItems(), QStringList{QStringLiteral("13|0|55000|6260001|Cheese")});
  EXPECT_EQ(SadrItems(), QStringList{QStringLiteral("13|55000|6260001|Cheese|0|13")});
  // Counted directly because SadrItems starts from the items: a key left behind for number 12
  // would not show in its rows.
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Sadr.SADR_KeyAssignment")), QStringList{QStringLiteral("1")});
}

// Three goods are saved, one is deleted, one is deactivated, and only the untouched third may
// remain in the scale tables.
TEST_F(ScaleTest, DeletedAndDeactivatedGoodsLeaveEverySystem) {
  MakeCatalogues({QStringLiteral("OnlineSales"), QStringLiteral("MizanNet"), QStringLiteral("Sadr")});
  EnableAll();
  Save(QStringLiteral("6260001"), QStringLiteral("12"), QStringLiteral("Cheese"), QStringLiteral("50000"));
  Save(QStringLiteral("6260002"), QStringLiteral("14"), QStringLiteral("Butter"), QStringLiteral("40000"));
  Save(QStringLiteral("6260003"), QStringLiteral("15"), QStringLiteral("Milk"), QStringLiteral("30000"));
  ASSERT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  good.reset();

  auto* list = qobject_cast<frmGoodList*>(WindowRegistry::Instance(QStringLiteral("frmGoodList")));
  list->show();
  goods::GoodListModel* m = list->Model();
  ASSERT_EQ(m->rowCount(), 3);
  // The row is found by its barcode, so the test does not depend on the order in which the list
  // shows the goods.
  for (int r = 0; r < m->rowCount(); ++r) {
    if (m->Text(r, goods::kListBarcode) == QStringLiteral("6260001")) m->SetTick(r, true);
  }
  // The answer is set before the click because the click runs the button's handler, with its
  // question, before it returns.
  boxes->Answer(MessageBox::vbOK);
  QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("cmdDel")), Qt::LeftButton);
  // Each row is set to true or false, not just the wanted one, so no earlier tick can carry over
  // into the deactivation. The row count is read afresh since the deletion has changed the list.
  for (int r = 0; r < m->rowCount(); ++r) m->SetTick(r, m->Text(r, goods::kListBarcode) == QStringLiteral("6260002"));
  boxes->Answer(MessageBox::vbYes);
  QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("btnISActive")), Qt::LeftButton);

  ASSERT_TRUE(Attach());
  // Cheese (12) went by deletion and Butter (14) by deactivation; both must be absent, not merely
  // marked.
  EXPECT_EQ(Items(), QStringList{QStringLiteral("175|15|Milk|6260003|2|30000|2|1")});
  EXPECT_EQ(MizanItems(), QStringList{QStringLiteral("15|1|30000|6260003|Milk")});
  EXPECT_EQ(SadrItems(), QStringList{QStringLiteral("15|30000|6260003|Milk|1|15")});
}

// Takin has its catalogue and Mizan does not, so one unreachable system is enough to stop the save
// for both. Sadr has none either but is switched off, and exactly one prompt is expected.
TEST_F(ScaleTest, AMissingScaleCatalogueSavesNothing) {
  MakeCatalogues({QStringLiteral("OnlineSales")});
  Enable("IsActiveTakin", true);
  Enable("IsActiveMizan", true);
  Save(QStringLiteral("6260001"), QStringLiteral("12"), QStringLiteral("Cheese"), QStringLiteral("50000"));
  EXPECT_EQ(boxes->Prompts(), QStringList{kMissing});
  // Neither the scale item nor the good itself may be stored, since the main catalogue and the
  // scales have to agree.
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Goods")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(Box("txtName")->text(), QStringLiteral("Cheese")) << "the window keeps what was typed";
}

// Takin and Sadr are on together. The next test shows Takin taking 2147483647, so the lower
// ceiling met here, 2147483645, comes in with Sadr.
TEST_F(ScaleTest, SpecCodesTheScalesCannotTakeAreRefused) {
  MakeCatalogues({QStringLiteral("OnlineSales"), QStringLiteral("Sadr")});
  Enable("IsActiveTakin", true);
  Enable("IsActiveSadr", true);
  const QString empty = QStringLiteral("مقدار اين فيلد نمي تواند خالي باشد") + u'\n' +
                        QStringLiteral("لطفآ مقدار را مشخص نمائيد");
  const QString wrong = QStringLiteral("مقدار اين فيلد به درستي وارد نشده است") + u'\n' +
                        QStringLiteral("مقدار را مجددا وارد نمائيد");
  struct Case {
    QString specCode;
    QStringList prompts;
  };
  // The second code is only 12 in value but is refused at eleven characters. The last two stand on
  // either side of the highest number accepted. The accepted case comes last because the cases
  // share one barcode.
  const Case cases[] = {
      {QString(), {empty}},
      {QStringLiteral("00000000012"), {wrong}},
      {QStringLiteral("2147483646"), {wrong}},
      {QStringLiteral("2147483645"), {}},
  };
  for (const Case& c : cases) {
    // Prompts add up across saves, so they are cleared for each case to be judged alone.
    boxes->Clear();
    Save(QStringLiteral("6260001"), c.specCode, QStringLiteral("Cheese"), QStringLiteral("50000"));
    EXPECT_EQ(boxes->Prompts(), c.prompts) << c.specCode.toStdString();
    if (!c.prompts.isEmpty()) {
      EXPECT_EQ(QApplication::focusWidget(), Box("txtSpecCode"));
      EXPECT_EQ(Box("txtSpecCode")->palette().color(QPalette::Base), QColor(255, 192, 128));
      // A new good starts with the box in its own colour again.
      QTest::mouseClick(Window()->findChild<QPushButton*>(QStringLiteral("cmdNew")), Qt::LeftButton);
      // Compared with the window's own base colour, not a fixed one, so the check holds under any
      // desktop palette.
      EXPECT_EQ(Box("txtSpecCode")->palette().color(QPalette::Base), Window()->palette().color(QPalette::Base));
    }
  }
  // A single row with the last code also proves that the three refused saves stored nothing.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Spec_Code FROM Goods")), QStringList{QStringLiteral("2147483645")});
}

// Every scale table keeps the item number in a 32-bit integer column and Sadr the
// barcode's number in a 64-bit one: a number a column cannot hold is refused with the
// module's message before anything is saved, the same on both backends (SQLite's
// INTEGER would take it, PostgreSQL's not); the numbers at the ends are taken.
TEST_F(ScaleTest, NumbersTheScaleColumnsCannotHoldAreRefused) {
  MakeCatalogues({QStringLiteral("OnlineSales"), QStringLiteral("MizanNet"), QStringLiteral("Sadr")});
  const QString wrong = QStringLiteral("مقدار اين فيلد به درستي وارد نشده است") + u'\n' +
                        QStringLiteral("مقدار را مجددا وارد نمائيد");
  // Separate bits, so that a case can switch on several systems: Takin | Mizan is 3.
  enum System { Takin = 1, Mizan = 2, Sadr = 4 };
  struct Case {
    const char* what;
    int systems;
    const char* barcode;
    const char* specCode;
    bool saved;
    const char* focus;  // refused: the box given the focus
  };
  // Each case has a barcode of its own, so the lookup after the save sees that case alone. In the
  // Sadr cases the codes 21 to 23 are harmless, which leaves the barcode as the number at fault.
  // 9223372036854774784 is 2^63 - 1024, the largest double below 2^63.
  const Case cases[] = {
      {"Mizan, 20 digits (was -2^63)", Mizan, "6260101", "99999999999999999999", false, "txtSpecCode"},
      {"Mizan, 1e300 (was -2^63)", Mizan, "6260102", "1e300", false, "txtSpecCode"},
      {"Takin, -1e30 (was -2^63)", Takin, "6260103", "-1e30", false, "txtSpecCode"},
      {"Takin, 2^31 (PostgreSQL: out of range)", Takin, "6260104", "2147483648", false, "txtSpecCode"},
      {"Mizan, -2^31 - 1", Mizan, "6260105", "-2147483649", false, "txtSpecCode"},
      {"Sadr, a barcode of 20 digits (was -2^63)", Sadr, "12345678901234567890", "21", false, "txtBarcode"},
      {"Sadr, a barcode beyond 2^63 in 19 digits", Sadr, "9999999999999999999", "22", false, "txtBarcode"},
      {"Takin and Mizan, 2^31 - 1", Takin | Mizan, "6260106", "2147483647", true, nullptr},
      {"Mizan, -(2^31 - 1)", Mizan, "6260107", "-2147483647", true, nullptr},
      {"Sadr, the largest barcode number below 2^63", Sadr, "9223372036854774784", "23", true, nullptr},
  };
  // The four counts are joined into one text such as "1,2,0,0", so a single comparison covers all
  // the scale tables. The three catalogues must be attached when it runs.
  const auto counts = [] {
    return Rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM OnlineSales.Items) || ',' || "
                               "(SELECT COUNT(*) FROM MizanNet.MizanNetItem) || ',' || (SELECT COUNT(*) FROM Sadr.SADR_Item) "
                               "|| ',' || (SELECT COUNT(*) FROM Sadr.SADR_KeyAssignment)"));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All three switches are written in every case, so that a system enabled by the previous one
    // does not stay on.
    Enable("IsActiveTakin", c.systems & Takin);
    Enable("IsActiveMizan", c.systems & Mizan);
    Enable("IsActiveSadr", c.systems & Sadr);
    ASSERT_TRUE(Attach());
    const QStringList before = counts();
    boxes->Clear();
    Save(QLatin1String(c.barcode), QLatin1String(c.specCode), QStringLiteral("Cheese"), QStringLiteral("50000"));
    const QStringList stored =
        Rows(QStringLiteral("SELECT Spec_Code FROM Goods WHERE EAN_Code = ?"), {QLatin1String(c.barcode)});
    // Attached again so that counts() can read the scale tables whatever the save did with its
    // connection.
    ASSERT_TRUE(Attach());
    if (c.saved) {
      EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
      EXPECT_EQ(stored, QStringList{QLatin1String(c.specCode)});
      // This only says that something was written; the exact rows are checked after the loop.
      EXPECT_NE(counts(), before);
    } else {
      EXPECT_EQ(boxes->Prompts(), QStringList{wrong});
      EXPECT_TRUE(stored.isEmpty()) << "nothing is saved";
      EXPECT_EQ(counts(), before) << "no scale item is written";
      EXPECT_EQ(QApplication::focusWidget(), Box(c.focus));
      EXPECT_EQ(Box("txtName")->text(), QStringLiteral("Cheese")) << "the window keeps what was typed";
      // The refused good is still in the window at this point, so a new one is started before the
      // next case types its values.
      QTest::mouseClick(Window()->findChild<QPushButton*>(QStringLiteral("cmdNew")), Qt::LeftButton);
    }
  }
  // The rows from all the accepted cases together: one for Takin, two for Mizan with the negative
  // number first, and one for Sadr. Any refused number that slipped through would add a row.
  EXPECT_EQ(Items(), QStringList{QStringLiteral("175|2147483647|Cheese|6260106|2|50000|2|1")});
  EXPECT_EQ(MizanItems(), (QStringList{QStringLiteral("-2147483647|1|50000|6260107|Cheese"),
                                       QStringLiteral("2147483647|1|50000|6260106|Cheese")}));
  EXPECT_EQ(SadrItems(), QStringList{QStringLiteral("23|50000|9223372036854774784|Cheese|1|23")});
}

}  // namespace
