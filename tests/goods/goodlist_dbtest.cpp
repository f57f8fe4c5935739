// The goods list driven as staff drive it: filtering by name words, barcode and
// minimum stock, stock colours, ticking, deactivating and deleting goods.

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <iterator>
#include <utility>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "goods/GoodListModel.h"
#include "goods/GoodList_Data.h"
#include "goods/RegisterWindows.h"
#include "goods/frmGoodList.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Compared character for character with the recorded prompts, including the line break and the
// Arabic yeh letters. AFailedDeactivation checks that this text is absent, which would also hold
// if the wording drifted; the exact match in DeactivatesTheTickedGoods guards against that.
const QString kSaved = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.") + u'\n' +
                       QStringLiteral("تا بازيابي مجدد اطلاعات منتظر بمانيد!");

// Goods are written straight to the database, the window is worked through its named widgets, and
// results are read back from its model and from the tables. The helpers open and close the shared
// connection around each statement, so a test can mix them freely with actions in the window.
class GoodListTest : public testsupport::DatabaseTest {
 protected:
  // The limit has blanks on both sides, yet the tests expect complete lists under it, so a change
  // in how the limit text is read shows up here as missing rows.
  void SetUp() override {
    DatabaseTest::SetUp();
    goods::RegisterWindows();
    gListLimit = QStringLiteral(" 100 Percent ");
  }
  // Closing the window only hides it, so the registry would hand the next test the old list, ticks
  // and filter unless it is deleted here. Deleting a null pointer does nothing, so a test that
  // never opened a window passes through.
  void TearDown() override {
    delete WindowRegistry::Existing(QStringLiteral("frmGoodList"));
    delete WindowRegistry::Existing(QStringLiteral("frmGood"));
    DatabaseTest::TearDown();
  }

  // ASSERT_TRUE returns from Exec alone, not from the test that called it. After a failed
  // connection the statement is skipped, the failure is recorded and the test carries on.
  static void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }
  // A function that returns a value cannot use ASSERT, hence EXPECT. It reads one number of any
  // kind: the deletion test also uses it to fetch the Id of a set.
  static qint64 Count(const QString& sql, const QVariantList& params = {}) {
    EXPECT_TRUE(OpenConnection());
    const qint64 n = gConnection->Scalar(sql, params).toLongLong();
    CloseConnection();
    return n;
  }
  // Cost is fixed at 1000 and the good is active. withStock = false leaves out the Stock row
  // altogether, which is not the same as a stock of 0: a good without the row is not listed.
  static void Good(const QString& barcode, const QString& name, double stock = 0, double minimum = 0,
                   bool withStock = true) {
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, G_Min, ISActive) VALUES (?, ?, 1000, ?, 1)"),
         {barcode, name, minimum});
    if (withStock) Exec(QStringLiteral("INSERT INTO Stock (Barcode, Stock) VALUES (?, ?)"), {barcode, stock});
  }

  // Insert the goods before calling this. A window that already exists is shown again with the
  // list it had, so goods added later appear only after a filter or another action refills it.
  frmGoodList* Open() {
    auto* list = qobject_cast<frmGoodList*>(WindowRegistry::Instance(QStringLiteral("frmGoodList")));
    list->show();
    return list;
  }
  // Looks up by object name and by type together. A miss is recorded with the name and null is
  // returned, so the failure message tells which widget was renamed or changed its class.
  template <typename T>
  static T* Child(QWidget* w, const char* name) {
    T* child = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static void Click(QWidget* w, const char* name) { QTest::mouseClick(Child<QPushButton>(w, name), Qt::LeftButton); }
  // Rows come in the order the model holds them now, because sorting reorders the model itself.
  // Comparing the result with a list therefore checks the order as well as the content.
  static QStringList Barcodes(frmGoodList* list) {
    QStringList out;
    for (int r = 0; r < list->Model()->rowCount(); ++r) out << list->Model()->Text(r, goods::kListBarcode);
    return out;
  }
  // Gives -1 for a barcode that is not listed; an index built from that is invalid.
  static int RowOf(frmGoodList* list, const QString& barcode) {
    return static_cast<int>(Barcodes(list).indexOf(barcode));
  }
  // Sets the check state through the view's model with an index taken from list->Model(). The two
  // must be the same object, so a proxy model placed between them would break this helper.
  static void Tick(frmGoodList* list, const QString& barcode) {
    auto* view = Child<QTableView>(list, "Grid1");
    const QModelIndex cell = list->Model()->index(RowOf(list, barcode), goods::kListTick);
    ASSERT_TRUE(cell.isValid()) << barcode.toStdString();
    view->model()->setData(cell, Qt::Checked, Qt::CheckStateRole);
  }
  // The name is set directly and the barcode typed key by key; Return in the barcode box then runs
  // the filter on both. With an empty barcode no key is typed and Return filters by the name
  // alone. Clearing first removes the barcode of an earlier call.
  static void Filter(frmGoodList* list, const QString& name, const QString& barcode) {
    auto* txtName = Child<QLineEdit>(list, "txtName");
    auto* txtBarcode = Child<QLineEdit>(list, "txtBarcode");
    txtName->setText(name);
    txtBarcode->clear();
    txtBarcode->setFocus();
    QTest::keyClicks(txtBarcode, barcode);
    QTest::keyClick(txtBarcode, Qt::Key_Return);
  }
};

// Three goods go in and one comes out: 200 has no Stock row and 300 is inactive, so being listed
// takes both a Stock row and the active flag.
TEST_F(GoodListTest, ListsActiveGoodsWithStockRowsAndTheirLevelNames) {
  // Counter and TypeNo differ on purpose of the check: LevelID1 = 901 must find the name through
  // Counter, and a lookup through TypeNo 501 would leave the level cell empty.
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name) VALUES (901, 501, 'Drinks')"));
  Good(QStringLiteral("100"), QStringLiteral("Tea"), 20, 5);
  Exec(QStringLiteral("UPDATE Goods SET LevelID1 = 901, ArticlePrice = 1500, TaxValue = 9 WHERE EAN_Code = '100'"));
  Good(QStringLiteral("200"), QStringLiteral("No stock row"), 0, 0, false);
  Good(QStringLiteral("300"), QStringLiteral("Inactive"));
  Exec(QStringLiteral("UPDATE Goods SET ISActive = 0 WHERE EAN_Code = '300'"));

  frmGoodList* list = Open();
  ASSERT_EQ(Barcodes(list), QStringList{QStringLiteral("100")});
  const goods::GoodListModel* m = list->Model();
  // Column 0 holds the row number, counted from 1, and not a field of the good.
  EXPECT_EQ(m->Text(0, 0), QStringLiteral("1"));
  EXPECT_EQ(m->Text(0, goods::kListName), QStringLiteral("Tea"));
  // The display role groups the digits, 1,000, while Text gives the plain value, as the 1500 of
  // the article price below shows.
  EXPECT_EQ(m->data(m->index(0, goods::kListCost), Qt::DisplayRole).toString(), QStringLiteral("1,000"));
  EXPECT_EQ(m->Text(0, goods::kListArticlePrice), QStringLiteral("1500"));
  EXPECT_EQ(m->Text(0, goods::kListTax), QStringLiteral("9"));
  EXPECT_EQ(m->Text(0, goods::kListMinimum), QStringLiteral("5"));
  EXPECT_EQ(m->Text(0, goods::kListStock), QStringLiteral("20"));
  EXPECT_EQ(m->Text(0, goods::kListLevel1), QStringLiteral("Drinks"));
  // Only LevelID1 was set, so the column next to it must be empty text.
  EXPECT_EQ(m->Text(0, goods::kListLevel1 + 1), QString());
}

// The colour depends on stock less minimum: below the minimum is red, from the minimum up to less
// than 10 above it orange, and 10 or more above it green.
TEST_F(GoodListTest, RowsTakeTheColourOfTheirStockAgainstTheMinimum) {
  struct Case {
    double stock, minimum;
    QColor colour;
  };
  const QColor red(255, 0, 0), orange(255, 128, 0), green(0, 128, 0);
  // The pairs sit on the edges of the ranges. With minimum 5, a stock of 4.5 is red, 5 and 14.9
  // are orange and 15 is green; with minimum 0, -2 is red, 9 orange and 10 green.
  const Case cases[] = {{5, 5, orange}, {4.5, 5, red}, {14.9, 5, orange}, {15, 5, green},
                        {9, 0, orange}, {-2, 0, red},  {10, 0, green}};
  for (int i = 0; i < int(std::size(cases)); ++i)
    Good(QStringLiteral("B%1").arg(i), QStringLiteral("N%1").arg(i), cases[i].stock, cases[i].minimum);

  frmGoodList* list = Open();
  const goods::GoodListModel* m = list->Model();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    // The row is looked up by barcode, so the check does not depend on the order in which the list
    // shows the goods.
    const int row = RowOf(list, QStringLiteral("B%1").arg(i));
    ASSERT_GE(row, 0);
    // Starts at 1 because the row number column carries no colour of its own, which is checked
    // separately after the loop.
    for (int col = 1; col < goods::kListColumns; ++col)
      EXPECT_EQ(m->data(m->index(row, col), Qt::ForegroundRole).value<QColor>(), cases[i].colour)
          << "stock " << cases[i].stock << " minimum " << cases[i].minimum << " column " << col;
    EXPECT_FALSE(m->data(m->index(row, 0), Qt::ForegroundRole).isValid());
  }

  // Off: the grid's own colour, also after a sort and a refill.
  platform::SaveSetting(platform::kAppName, QStringLiteral("IsColorGoodList"), QStringLiteral("Enable"),
                        QStringLiteral("0"));
  // Dropping the filter refills the list, and the refill picks up the setting saved just above.
  Click(list, "cmdCancelFilter");
  list->Model()->sort(goods::kListStock, Qt::DescendingOrder);
  for (int r = 0; r < m->rowCount(); ++r)
    EXPECT_FALSE(m->data(m->index(r, goods::kListName), Qt::ForegroundRole).isValid()) << r;
  // The order is by number: 15 comes before 14.9 and 9. Sorted as text, 9 would be first.
  EXPECT_EQ(m->Text(0, goods::kListStock), QStringLiteral("15"));
  // The numbers belong to the positions, so the first row reads 1 again after the sort.
  EXPECT_EQ(m->Text(0, 0), QStringLiteral("1"));
}

// By name the list opens as B, A, C, with C in the third row. By rising stock (10, 20, 30) it
// becomes B, C, A, so C moves up one row and the view's current index has to move with it.
TEST_F(GoodListTest, SortingByAHeaderKeepsTheCurrentRowOnItsGood) {
  Good(QStringLiteral("A"), QStringLiteral("b"), 30);
  Good(QStringLiteral("B"), QStringLiteral("a"), 10);
  Good(QStringLiteral("C"), QStringLiteral("c"), 20);
  frmGoodList* list = Open();
  auto* view = Child<QTableView>(list, "Grid1");
  view->setCurrentIndex(list->Model()->index(RowOf(list, QStringLiteral("C")), goods::kListName));
  view->sortByColumn(goods::kListStock, Qt::AscendingOrder);  // as a click on the header sorts
  EXPECT_EQ(Barcodes(list), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
  EXPECT_EQ(list->Model()->Text(view->currentIndex().row(), goods::kListBarcode), QStringLiteral("C"));
  EXPECT_EQ(list->Model()->Text(0, 0), QStringLiteral("1"));
}

TEST_F(GoodListTest, FiltersByNameWordsBarcodeBeginningAndMinimum) {
  // Yeh and kaf written in their Arabic and Persian forms.
  Good(QStringLiteral("6261"), QStringLiteral("برنج سفيد كيسه"), 20, 5);  // Arabic yeh, Arabic kaf
  Good(QStringLiteral("6262"), QStringLiteral("برنج سفید کیسه"), 2, 5);   // Persian yeh and kaf
  Good(QStringLiteral("7261"), QStringLiteral("برنج قهوه ای"), 1, 5);
  Good(QStringLiteral("8800"), QStringLiteral("rice white"), 30, 0);
  Good(QStringLiteral("8801"), QStringLiteral("white rice"), 30, 0);
  Good(QStringLiteral("8802"), QStringLiteral("rice 50%"), 30, 0);
  frmGoodList* list = Open();
  auto* txtName = Child<QLineEdit>(list, "txtName");

  // Both texts are given to the filter together; an empty one leaves its box empty.
  struct Case {
    QString name, barcode;
    QStringList expected;  // in list order
  };
  // Name words match in either order, with extra blanks ignored and the apostrophe of ri'ce
  // dropped. A barcode matches from its beginning and is trimmed. When it is given it decides
  // alone: "rice" with " 72 " finds 7261, whose name does not hold rice. No barcode starts with 9,
  // so the last case leaves an empty list.
  const Case cases[] = {
      {QStringLiteral("سفید کیسه"), {}, {QStringLiteral("6261"), QStringLiteral("6262")}},
      {QStringLiteral("سفيد كيسه"), {}, {QStringLiteral("6261"), QStringLiteral("6262")}},
      {QStringLiteral("  rice  white "), {}, {QStringLiteral("8800"), QStringLiteral("8801")}},
      {QStringLiteral("50%"), {}, {QStringLiteral("8802")}},
      {QStringLiteral("ri'ce"), {}, {QStringLiteral("8802"), QStringLiteral("8800"), QStringLiteral("8801")}},
      {QStringLiteral("برنج"), QStringLiteral("626"), {QStringLiteral("6261"), QStringLiteral("6262")}},
      {QStringLiteral("rice"), QStringLiteral(" 72 "), {QStringLiteral("7261")}},
      {{}, QStringLiteral("9"), {}},
  };
  for (const Case& c : cases) {
    Filter(list, c.name, c.barcode);
    EXPECT_EQ(Barcodes(list), c.expected) << c.name.toStdString() << " / " << c.barcode.toStdString();
  }
  Filter(list, QStringLiteral("  rice  white "), {});
  // The box is trimmed at both ends, but the double blank between the words stays as it was.
  EXPECT_EQ(txtName->text(), QStringLiteral("rice  white"));

  // A renamed good is found by its new name only, whichever statement wrote it.
  Exec(QStringLiteral("UPDATE Goods SET Name = ? WHERE EAN_Code = '8802'"), {QStringLiteral("RICE بسته كوچك")});
  // The stored name has RICE in capitals and an Arabic kaf, while the search has small letters, a
  // Persian kaf and the words the other way round. It is found only if the update also renewed
  // whatever the search compares with.
  Filter(list, QStringLiteral("کوچک rice"), {});
  EXPECT_EQ(Barcodes(list), QStringList{QStringLiteral("8802")});
  Filter(list, QStringLiteral("50%"), {});
  EXPECT_EQ(Barcodes(list), QStringList{});

  // Below the minimum: by name, whatever the boxes hold.
  Child<QTabBar>(list, "TabStrip1")->setCurrentIndex(1);
  // The second tab swaps the name box for the label. The box keeps its text, here still 50%, which
  // matches no good at this point.
  EXPECT_FALSE(txtName->isVisible());
  EXPECT_TRUE(Child<QLabel>(list, "Label5")->isVisible());
  Click(list, "cmdStart");
  // 6262 has 2 in stock and 7261 has 1, against a minimum of 5. 6261 has 20, and the 88xx goods
  // have 30 against 0.
  EXPECT_EQ(Barcodes(list), (QStringList{QStringLiteral("6262"), QStringLiteral("7261")}));
}

// Text pasted into the filter boxes is taken as the outside-text rule leaves it (no
// control characters, NUL, U+FFFD or lone surrogate), and a long name filters by its
// first 400 characters and of them by the first 25 words, on both backends, without an
// error box.
TEST_F(GoodListTest, PastedTextFiltersByTheTextAsShown) {
  Good(QStringLiteral("8800"), QStringLiteral("rice white"), 30, 0);
  Good(QStringLiteral("8801"), QStringLiteral("white rice"), 30, 0);
  Good(QStringLiteral("8802"), QStringLiteral("rice 50%"), 30, 0);
  Good(QStringLiteral("9900"), QStringLiteral("tea"), 30, 0);
  frmGoodList* list = Open();
  auto* txtName = Child<QLineEdit>(list, "txtName");
  auto* txtBarcode = Child<QLineEdit>(list, "txtBarcode");
  const QChar nul(0);
  QStringList thousand;
  QStringList different;
  // One text repeats two words that names do hold; the other runs from w0 to w999, and no name
  // holds any of these.
  for (int i = 0; i < 1000; ++i) {
    thousand << (i % 2 ? QStringLiteral("white") : QStringLiteral("rice"));
    different << QStringLiteral("w%1").arg(i);
  }
  // For rice, 1,000 blanks and white, the first 400 characters are rice and 396 blanks, so white
  // is lost and all three rice names match. A barcode of 88, a control character and 0 is read as
  // 880 and lists by barcode, 8800 first. A barcode that is only a NUL becomes empty, so the whole
  // list comes back by name, 8802 first.
  const struct {
    const char* what;
    QString name, barcode;  // pasted
    // Compared in the barcode cases too, where the name box was cleared and must stay empty.
    QString shownName;      // the name box after the filter
    QStringList expected;
  } cases[] = {
      {"a control character in a name", QStringLiteral("ri\x01" "ce"), {}, QStringLiteral("rice"),
       {"8802", "8800", "8801"}},
      {"a NUL and a lone surrogate", QStringLiteral("whi") + nul + QStringLiteral("te ri") + QChar(0xDC00) +
                                         QStringLiteral("ce"), {}, QStringLiteral("white rice"), {"8800", "8801"}},
      {"a replacement character and a line end", QStringLiteral("te") + QChar(0xFFFD) + QStringLiteral("a\r\n"), {},
       QStringLiteral("tea"), {"9900"}},
      // The filter looks for the first 400 characters only, and the box shows them.
      {"a word, 1,000 blanks and a word", QStringLiteral("rice") + QString(1000, u' ') + QStringLiteral("white"), {},
       QStringLiteral("rice") + QString(396, u' '), {"8802", "8800", "8801"}},
      {"1,000 words, two of them different", thousand.join(u' '), {}, thousand.join(u' ').left(400), {"8800", "8801"}},
      {"1,000 different words", different.join(u' '), {}, different.join(u' ').left(400), {}},
      {"a word as long as the box takes", QString(32767, QChar(0x0628)), {}, QString(400, QChar(0x0628)), {}},
      {"a control character in a barcode", {}, QStringLiteral("88\x02" "0"), {}, {"8800", "8801", "8802"}},
      {"a barcode as long as the box takes", {}, QString(32767, u'8'), {}, {}},
      {"a barcode that is a NUL", {}, QString(nul), {}, {"8802", "8800", "9900", "8801"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both boxes are emptied in every round, so no text of the case before takes part in the
    // filter.
    for (const auto& [box, text] : {std::pair{txtName, c.name}, std::pair{txtBarcode, c.barcode}}) {
      box->setFocus();
      box->clear();
      // A text that is a single NUL has length 1 and is not empty, so that case really does paste.
      if (text.isEmpty()) continue;
      QGuiApplication::clipboard()->setText(text);
      QTest::keySequence(box, QKeySequence::Paste);
    }
    // Return in the barcode box runs the filter even when only the name box was filled.
    QTest::keyClick(txtBarcode, Qt::Key_Return);
    EXPECT_EQ(txtName->text(), c.shownName);
    EXPECT_EQ(Barcodes(list), c.expected);
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  }
}

// SET1 and LOOSE have no movement and no stock, so they go. SOLD and INT stay because a document
// row names them, and HELD because 3 are in stock. M1 is never ticked and is there to show that
// removing a set leaves its members alone.
TEST_F(GoodListTest, DeletesGoodsWithoutMovementAndEverythingThatBelongsToThem) {
  Good(QStringLiteral("SET1"), QStringLiteral("Bundle"));
  Good(QStringLiteral("M1"), QStringLiteral("Member"), 4);
  Good(QStringLiteral("SOLD"), QStringLiteral("Sold once"));
  Good(QStringLiteral("INT"), QStringLiteral("Moved between branches"));
  Good(QStringLiteral("HELD"), QStringLiteral("In stock"), 3);
  Good(QStringLiteral("LOOSE"), QStringLiteral("Never used"));
  Exec(QStringLiteral("INSERT INTO \"set\" (Ean_Code) VALUES ('SET1')"));
  Exec(QStringLiteral("INSERT INTO \"set\" (Ean_Code) VALUES ('OTHER')"));
  const qint64 own = Count(QStringLiteral("SELECT Id FROM \"set\" WHERE Ean_Code = 'SET1'"));
  const qint64 other = Count(QStringLiteral("SELECT Id FROM \"set\" WHERE Ean_Code = 'OTHER'"));
  // M1 belongs to both sets and LOOSE to the other one. Deleting SET1 must remove the rows of its
  // own set, and deleting LOOSE its row in a set that itself remains.
  Exec(QStringLiteral("INSERT INTO SetItem (SetId, Ean_Code, Qty) VALUES (?, 'M1', 1)"), {own});
  Exec(QStringLiteral("INSERT INTO SetItem (SetId, Ean_Code, Qty) VALUES (?, 'M1', 2)"), {other});
  Exec(QStringLiteral("INSERT INTO SetItem (SetId, Ean_Code, Qty) VALUES (?, 'LOOSE', 2)"), {other});
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code) VALUES (5, 'SOLD')"));
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code) VALUES (6, 'INT')"));
  // Both goods to be deleted get a row in each dependent table, so a table missed by the deletion
  // leaves a count above 0 further down.
  for (const char* barcode : {"SET1", "LOOSE"}) {
    const QString b = QString::fromLatin1(barcode);
    Exec(QStringLiteral("INSERT INTO BarcodeWarehouse (EanCode, WarehouseCode) VALUES (?, 1)"), {b});
    Exec(QStringLiteral("INSERT INTO DiscountD (Code, Ean_Code, NewCost) VALUES (1, ?, 10)"), {b});
    Exec(QStringLiteral("INSERT INTO ItemLock (Ean_Code, Qty) VALUES (?, 1)"), {b});
    Exec(QStringLiteral("INSERT INTO Price_History (EAN_CODE, Price) VALUES (?, 1000)"), {b});
    Exec(QStringLiteral("INSERT INTO tblRelatedCode (Ean_Code, Price) VALUES (?, 900)"), {b});
    Exec(QStringLiteral("INSERT INTO Serial (SerialNo, Ean_Code, Code) VALUES (?, ?, 7)"), {b + u'-', b});
    Exec(QStringLiteral("INSERT INTO Whs_Warehousing (Barcode, Qty) VALUES (?, 2)"), {b});
  }

  frmGoodList* list = Open();
  for (const char* barcode : {"SET1", "SOLD", "INT", "HELD", "LOOSE"}) Tick(list, QString::fromLatin1(barcode));
  // The answer is queued before the click, because the click returns only after the question has
  // been asked and handled.
  boxes->Answer(MessageBox::vbOK);
  Click(list, "cmdDel");

  // Sorted here because what matters is which goods are left, not their order.
  QStringList left = Barcodes(list);
  left.sort();
  EXPECT_EQ(left, (QStringList{QStringLiteral("HELD"), QStringLiteral("INT"), QStringLiteral("M1"),
                               QStringLiteral("SOLD")}));
  const goods::GoodListModel* m = list->Model();
  EXPECT_TRUE(m->Undeletable(RowOf(list, QStringLiteral("SOLD"))));
  EXPECT_TRUE(m->Undeletable(RowOf(list, QStringLiteral("INT"))));
  // Stock holds a good back without marking it. The mark, the row colour and the count in
  // lblDelete are for goods with movement, here SOLD and INT, hence 2.
  EXPECT_FALSE(m->Undeletable(RowOf(list, QStringLiteral("HELD"))));
  EXPECT_TRUE(m->Ticked(RowOf(list, QStringLiteral("SOLD"))));
  EXPECT_EQ(m->data(m->index(RowOf(list, QStringLiteral("SOLD")), goods::kListName), Qt::BackgroundRole).value<QColor>(),
            QColor(192, 0, 192));
  auto* lblDelete = Child<QLabel>(list, "lblDelete");
  EXPECT_TRUE(lblDelete->isVisible());
  EXPECT_EQ(lblDelete->text(), QStringLiteral("کالاهاي داراي گردش و غير قابل حذف 2 رديف"));

  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code IN ('SET1', 'LOOSE')")), 0);
  // Each entry carries the table and its barcode column, since the column name varies. The Stock
  // entry becomes SELECT COUNT(*) FROM Stock WHERE Barcode IN ('SET1', 'LOOSE').
  for (const char* table : {"BarcodeWarehouse WHERE EanCode", "DiscountD WHERE Ean_Code", "ItemLock WHERE Ean_Code",
                            "tblRelatedCode WHERE Ean_Code", "Serial WHERE Ean_Code", "Stock WHERE Barcode",
                            "Whs_Warehousing WHERE Barcode", "\"set\" WHERE Ean_Code", "SetItem WHERE Ean_Code"})
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 IN ('SET1', 'LOOSE')").arg(QLatin1String(table))), 0)
        << table;
  // The price history of a deleted good stays; the other set keeps its member M1.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Price_History WHERE EAN_CODE IN ('SET1', 'LOOSE')")), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SetItem WHERE SetId = ? AND Ean_Code = 'M1'"), {other}), 1);
  // The rows of the deleted set go by SetId: its only item was M1, a good that still exists.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SetItem WHERE SetId = ?"), {own}), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code IN ('SOLD', 'INT', 'HELD', 'M1')")), 4);
}

TEST_F(GoodListTest, DeletionAskedAndCancelledChangesNothing) {
  Good(QStringLiteral("A"), QStringLiteral("A"));
  frmGoodList* list = Open();
  Tick(list, QStringLiteral("A"));
  boxes->Answer(MessageBox::vbCancel);
  Click(list, "cmdDel");
  // Exactly one prompt: after Cancel there is no second box reporting a result.
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("آيا براي حذف اطمينان داريد؟")});
  EXPECT_EQ(Barcodes(list), QStringList{QStringLiteral("A")});
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Goods")), 1);
}

TEST_F(GoodListTest, DeactivatesTheTickedGoodsTogetherAndDropsTheFilter) {
  for (const char* b : {"A1", "A2", "A3", "B1"}) Good(QString::fromLatin1(b), QStringLiteral("name ") + QLatin1String(b));
  frmGoodList* list = Open();

  // With nothing ticked the button only shows a notice. The boxes are cleared afterwards so that
  // the count of 2 below covers just the real run.
  Click(list, "btnISActive");
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("هيچ رکوردي انتخاب نشده است !")});
  boxes->Clear();

  // Select all ticks the rows listed at that moment. The filter leaves B1 out, so the question
  // speaks of 3 goods and B1 stays active.
  Filter(list, {}, QStringLiteral("A"));
  Click(list, "cmdSelectAll");
  boxes->Answer(MessageBox::vbYes);
  Click(list, "btnISActive");
  ASSERT_EQ(boxes->Count(), 2);
  EXPECT_EQ(boxes->Prompts()[0], QStringLiteral("تعداد : 3 رکورد انتخاب شده غير فعال خواهند شد .") + u'\n' +
                                     QStringLiteral("آيا عمليات را ادامه مي دهيد ؟"));
  EXPECT_EQ(boxes->Prompts()[1], kSaved);
  // B1 does not begin with A, so seeing it proves that the barcode filter was dropped when the
  // list was filled again.
  EXPECT_EQ(Barcodes(list), QStringList{QStringLiteral("B1")});
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE ISActive = 0")), 3);
}

// A1 could be updated and A2 cannot. Either both change or neither does, so the number of inactive
// goods must stay 0.
TEST_F(GoodListTest, AFailedDeactivationChangesNoGoodAndIsNotReportedAsSaved) {
  Good(QStringLiteral("A1"), QStringLiteral("a"));
  Good(QStringLiteral("A2"), QStringLiteral("b"));
  // The second good's update fails.
  if (testsupport::UsePostgres()) {
    Exec(QStringLiteral("CREATE FUNCTION refuse_a2() RETURNS trigger AS $$ BEGIN "
                        "IF NEW.EAN_Code = 'A2' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
                        "LANGUAGE plpgsql"));
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Goods FOR EACH ROW EXECUTE FUNCTION refuse_a2()"));
  } else {
    // ABORT takes back only the failing statement in SQLite. If A1 was changed by an earlier
    // statement, the count of 0 is reached only when the whole transaction is rolled back.
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Goods WHEN NEW.EAN_Code = 'A2' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
  frmGoodList* list = Open();
  Click(list, "cmdSelectAll");
  boxes->Answer(MessageBox::vbYes);
  Click(list, "btnISActive");
  EXPECT_FALSE(boxes->Prompts().contains(kSaved)) << boxes->Prompts().join(u'|').toStdString();
  // The question and one more box, which is not the saved message.
  EXPECT_EQ(boxes->Count(), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE ISActive = 0")), 0);
  EXPECT_EQ(Barcodes(list).size(), 2);
}

TEST_F(GoodListTest, ClosingOnlyHidesAndKeepsListTicksAndFilter) {
  Good(QStringLiteral("A1"), QStringLiteral("a"));
  Good(QStringLiteral("B1"), QStringLiteral("b"));
  frmGoodList* list = Open();
  Filter(list, {}, QStringLiteral("A"));
  Tick(list, QStringLiteral("A1"));
  list->close();
  EXPECT_FALSE(list->isVisible());
  // A2 fits the filter A, so its absence after the window is shown again proves that showing does
  // not refill the list.
  Good(QStringLiteral("A2"), QStringLiteral("c"));
  EXPECT_EQ(WindowRegistry::Instance(QStringLiteral("frmGoodList")), list);
  list->show();
  EXPECT_EQ(Barcodes(list), QStringList{QStringLiteral("A1")});
  EXPECT_TRUE(list->Model()->Ticked(0));
  EXPECT_EQ(Child<QLineEdit>(list, "txtBarcode")->text(), QStringLiteral("A"));
}

TEST_F(GoodListTest, SendsTheStockReportAndTheBarcodeChangeToDovrinAcc) {
  Good(QStringLiteral("6260001"), QStringLiteral("a"));
  frmGoodList* list = Open();
  auto* view = Child<QTableView>(list, "Grid1");
  // The barcode change is sent for the current row, so a row must be current before the button is
  // pressed.
  view->setCurrentIndex(list->Model()->index(0, goods::kListName));
  Click(list, "cmdPrn");
  Click(list, "cmdChangeBarcode");
  // Waits for two launches and then looks for each line anywhere in the log, so the order in which
  // they were recorded does not matter.
  const QStringList log = folder->WaitForLaunches(2);
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log.contains(QStringLiteral("DovrinAcc mnuRptStock"))) << log.join(u'|').toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("DovrinAcc mnuChangeBarcode,6260001"))) << log.join(u'|').toStdString();
}

}  // namespace
