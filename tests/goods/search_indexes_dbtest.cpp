// The goods searches by name words, name beginning and barcode beginning, and the
// below-minimum list, read through their indexes: the same rows in the same order as
// the plain comparisons that read every good, while goods, stock and minimums change,
// and the indexes really serve the statements. On PostgreSQL also a catalogue made by
// a role that may not create the trigram extension.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "database/Connection.h"
#include "database/ConnectionInfo.h"
#include "database/Schema.h"
#include "database/procedures/StockRepair.h"
#include "goods/GoodList_Data.h"
#include "goods/GoodSearch_Query.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The highest code point there is, stored in a QString as two UTF-16 units. A barcode holding it
// tests the upper end of a "begins with" range, where no greater character is left to serve as the
// bound.
const QString kMaxChar = QString::fromUcs4(U"\U0010FFFF");

// One seeded good with its stock. The two flags come last with defaults, so most seed rows can
// stop after the minimum. Name, stock and minimum are variants because each of them can be null.
struct Good {
  QString barcode;
  QVariant name;  // null: no name
  QVariant stock;  // null: a Stock row with a null quantity
  // A null minimum counts as 0 in the below-minimum list: the good 8800, with stock -2 and no
  // minimum, is expected there.
  QVariant minimum;
  bool active = true;
  // False leaves the good without any Stock row, which differs from a row with a null quantity:
  // 8814 has no row and is absent from the first below-minimum list, while 8801 with a null is in
  // it.
  bool stockRow = true;
};

// Runs each search twice, once as the statement built for the indexes and once as the plain
// comparison, and expects equal lists. One connection stays open for the whole test, so session
// settings changed by a helper must be put back by that helper.
class SearchIndexTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(OpenConnection());
    // Taken from the open connection; the helpers use it to choose between the PostgreSQL and
    // SQLite forms of a statement.
    backend = gConnection->GetBackend();
  }
  void TearDown() override {
    CloseConnection();
    DatabaseTest::TearDown();
  }

  static void Insert(const Good& g) {
    gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, G_Min, ISActive) VALUES (?, ?, 10, ?, ?)"),
                         {g.barcode, g.name, g.minimum, g.active ? 1 : 0});
    // The Stock row is written after its good. A null quantity is bound as null here, while a good
    // with stockRow false gets no row at all.
    if (g.stockRow) gConnection->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Stock) VALUES (?, ?)"), {g.barcode, g.stock});
  }

  // Persian and Latin names, Arabic and Persian yeh and kaf, short words, digits, the
  // LIKE wildcards and the escape character, quotes, letters lower() does not fold,
  // barcodes of digits, of letters and of the largest character.
  static void SeedCatalogue() {
    // An invalid QVariant is bound as SQL null.
    const QVariant none;
    // Several goods exist to be told apart from a neighbour: 6261 and 6262 have the same name in
    // Arabic and in Persian letters, AB-12 and ab-13 share a name but differ in the case of the
    // barcode, and 8802 has stock exactly at its minimum. 8813 is inactive and so must stay out of
    // the results however well it matches.
    const Good goods[] = {
        {QStringLiteral("6261"), QStringLiteral("برنج سفيد كيسه"), 20, 5},
        {QStringLiteral("6262"), QStringLiteral("برنج سفید کیسه"), 2, 5},
        {QStringLiteral("62610"), QStringLiteral("برنج سفید"), 0, 0},
        {QStringLiteral("7261"), QStringLiteral("برنج قهوه ای"), 1, 5},
        {QStringLiteral("8800"), QStringLiteral("rice White"), -2, none},
        {QStringLiteral("8801"), QStringLiteral("white rice 10kg"), none, 3},
        {QStringLiteral("8802"), QStringLiteral("rice 50% off"), 5, 5},
        {QStringLiteral("8803"), QStringLiteral("a_b!c"), 10, 4},
        {QStringLiteral("8804"), QStringLiteral("ÉCOLE école"), 0, 0},
        {QStringLiteral("8805"), QStringLiteral("چای \"سبز\" 100"), 0, 0},
        {QStringLiteral("8806"), QStringLiteral("ab"), 0, 0},
        {QStringLiteral("8807"), none, 0, 1},
        {QStringLiteral("8808"), QStringLiteral(""), 0, 0},
        {QStringLiteral("8809"), QStringLiteral("کیک"), 0, 0},
        {QStringLiteral("8810"), QStringLiteral("كيك شكلاتي"), 0, 0},
        {QStringLiteral("8811"), QStringLiteral("ماهى"), 0, 0},
        {QStringLiteral("8812"), QStringLiteral("12345"), 0, 0},
        {QStringLiteral("8813"), QStringLiteral("rice white"), 0, 9, false},
        {QStringLiteral("8814"), QStringLiteral("white rice"), 0, 9, true, false},
        {QStringLiteral("AB-12"), QStringLiteral("ab code"), 0, 0},
        {QStringLiteral("ab-13"), QStringLiteral("ab code"), 0, 0},
        {QStringLiteral("كد1"), QStringLiteral("kaf code"), 0, 0},
        {QStringLiteral("کد2"), QStringLiteral("kaf code"), 0, 0},
        {QStringLiteral("50%off"), QStringLiteral("percent"), 0, 0},
        {QStringLiteral("5_0"), QStringLiteral("underscore"), 0, 0},
        {QStringLiteral("A!1"), QStringLiteral("bang"), 0, 0},
        {QStringLiteral("z") + kMaxChar + QStringLiteral("1"), QStringLiteral("largest"), 0, 0},
        {QStringLiteral("z1"), QStringLiteral("largest"), 0, 0},
    };
    gConnection->BeginTrans();
    for (const Good& g : goods) Insert(g);
    // A second Stock row below the minimum; the list shows each row.
    gConnection->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Stock) VALUES ('8803', 1)"));
    gConnection->CommitTrans();
  }

  // Barcodes, in the statement's order, with the plans that use indexes allowed or not.
  // PostgreSQL keeps a plan per statement text and may reuse it whatever the settings,
  // so the plain run is a statement of its own.
  QStringList Barcodes(const QString& sql, const QVariantList& params, bool plain) const {
    const bool pg = backend == db::Backend::PostgreSQL;
    // These settings last for the session, so they are reset below before another statement runs.
    // SQLite has no such switch here; its plain run differs only by the statement that was built
    // with indexed set to false.
    if (plain && pg)
      gConnection->Execute(QStringLiteral("SET enable_indexscan = off; SET enable_bitmapscan = off; "
                                          "SET enable_indexonlyscan = off"));
    QStringList out;
    const db::RecordsetPtr rs = gConnection->Execute(plain && pg ? sql + QStringLiteral(" /* plain */") : sql, params);
    // The rows are read to the end while the settings are still in force, and their order is kept,
    // since the comparison is about order as well.
    for (; !rs->Eof(); rs->MoveNext()) out << rs->Text(QStringLiteral("EAN_Code"));
    if (plain && pg)
      gConnection->Execute(QStringLiteral("RESET enable_indexscan; RESET enable_bitmapscan; RESET enable_indexonlyscan"));
    return out;
  }

  // The first three search Goods through a condition of their own; the last three take the
  // complete statement of the goods list.
  enum class Search { Words, Begins, Barcode, ListWords, ListBarcode, BelowMinimum };
  struct Case {
    Search search;
    QString text;
  };

  // Builds one case as a statement with its parameters, either for the indexes or as the plain
  // comparison. The limit is appended as it stands, so it must be empty or begin with a space.
  goods::GoodListQuery Statement(const Case& c, bool indexed, const QString& limit) const {
    using goods::GoodListTab;
    switch (c.search) {
      case Search::ListWords:
        return goods::GoodListFiltered(*gConnection, GoodListTab::NameAndBarcode, c.text, {}, limit, indexed);
      // A name text is passed beside the barcode to show that the barcode takes precedence: no
      // seeded name holds "ignored", yet the search for 626 is expected to find three goods.
      case Search::ListBarcode:
        return goods::GoodListFiltered(*gConnection, GoodListTab::NameAndBarcode, QStringLiteral("ignored"), c.text, limit,
                                       indexed);
      // This list takes no search text, so the case's text is not used.
      case Search::BelowMinimum:
        return goods::GoodListFiltered(*gConnection, GoodListTab::BelowMinimum, {}, {}, limit, indexed);
      default:
        break;
    }
    const goods::GoodCondition condition = c.search == Search::Words    ? goods::NameHasWords(*gConnection, c.text, indexed)
                                           : c.search == Search::Begins ? goods::NameBeginsWith(*gConnection, c.text, indexed)
                                                                        : goods::BarcodeBeginsWith(*gConnection, c.text, indexed);
    // The barcode settles equal names, such as the two goods called "ab code", and COALESCE places
    // a missing name with the empty ones. Without a fixed order, LIMIT 2 could pick different rows
    // in the two runs although both were right.
    return {QStringLiteral("SELECT EAN_Code FROM Goods WHERE ISActive = 1 AND ") + condition.sql +
                QStringLiteral(" ORDER BY COALESCE(Name, ''), EAN_Code") + limit,
            condition.params};
  }

  // Every case, limited and not, through the indexes and without them.
  void ExpectIndexedEqualsPlain(const char* when) const {
    // The texts come in groups: the same words in Persian and in Arabic letters, doubled blanks
    // and changed case, the characters % _ and !, which LIKE could take as signs, and words
    // shorter than the three characters of a trigram. A few, such as "x y zzz" and the barcode 9,
    // match nothing, so empty results are compared too.
    const Case cases[] = {
        {Search::Words, QStringLiteral("سفید کیسه")},
        {Search::Words, QStringLiteral("سفيد كيسه")},
        {Search::Words, QStringLiteral("rice  white")},
        {Search::Words, QStringLiteral("RICE")},
        {Search::Words, QStringLiteral("50%")},
        {Search::Words, QStringLiteral("a_b")},
        {Search::Words, QStringLiteral("_")},
        {Search::Words, QStringLiteral("!c")},
        {Search::Words, QStringLiteral("ab")},
        {Search::Words, QStringLiteral("b")},
        {Search::Words, QStringLiteral("é")},
        {Search::Words, QStringLiteral("École")},
        {Search::Words, QStringLiteral("\"سبز\"")},
        {Search::Words, QStringLiteral("سبز\" 100")},
        {Search::Words, QStringLiteral("کیک")},
        {Search::Words, QStringLiteral("كيك ش")},
        {Search::Words, QStringLiteral("ماهی")},
        {Search::Words, QStringLiteral("123")},
        {Search::Words, QStringLiteral("x y zzz")},
        {Search::Begins, QStringLiteral("rice w")},
        {Search::Begins, QStringLiteral("برنج س")},
        {Search::Begins, QStringLiteral("ab")},
        {Search::Begins, QStringLiteral("کیک ش")},
        {Search::Begins, QStringLiteral("a_")},
        {Search::Barcode, QStringLiteral("626")},
        {Search::Barcode, QStringLiteral("6261")},
        {Search::Barcode, QStringLiteral("9")},
        {Search::Barcode, QStringLiteral("ab")},
        {Search::Barcode, QStringLiteral("AB-1")},
        {Search::Barcode, QStringLiteral("کد")},
        {Search::Barcode, QStringLiteral("كد2")},
        {Search::Barcode, QStringLiteral("50%")},
        {Search::Barcode, QStringLiteral("5_")},
        {Search::Barcode, QStringLiteral("a!")},
        {Search::Barcode, QStringLiteral("z")},
        {Search::Barcode, QStringLiteral("z") + kMaxChar},
        {Search::ListWords, QStringLiteral("برنج سفید")},
        {Search::ListWords, QStringLiteral("rice")},
        {Search::ListWords, QStringLiteral("")},
        {Search::ListBarcode, QStringLiteral("88")},
        {Search::ListBarcode, QStringLiteral("ab")},
        {Search::BelowMinimum, {}},
    };
    for (const Case& c : cases) {
      // A limit can lead the database to another plan, one that stops after the first rows, so
      // each case is also run with one.
      for (const QString& limit : {QString(), QStringLiteral(" LIMIT 2")}) {
        // The trace gives the position of the case in the array, found by pointer difference, with
        // its text and limit, as several texts look alike when printed.
        SCOPED_TRACE(std::string(when) + ", case " + std::to_string(&c - cases) + " " + c.text.toStdString() +
                     limit.toStdString());
        const goods::GoodListQuery indexed = Statement(c, true, limit);
        const goods::GoodListQuery plain = Statement(c, false, limit);
        // The lists are equal only if the order matches too. The two calls may be evaluated in
        // either order, because Barcodes restores the session settings before it returns.
        EXPECT_EQ(Barcodes(indexed.sql, indexed.params, false), Barcodes(plain.sql, plain.params, true));
      }
    }
  }

  // The statement's plan, lower case (on PostgreSQL with sequential scans priced out,
  // as they would be on a large catalogue).
  QString Plan(const goods::GoodListQuery& q) const {
    const bool pg = backend == db::Backend::PostgreSQL;
    QString sql = q.sql;
    QVariantList params = q.params;
    if (pg) {
      // EXPLAIN takes no parameters: the values go in as literals.
      for (const QVariant& p : q.params) {
        // Each pass fills the leftmost placeholder that is left, so the values go in by position.
        // That works as long as the statement has no other question mark and no value contains
        // one. Quotes inside a value are doubled to keep the literal whole.
        const qsizetype at = sql.indexOf(u'?');
        sql.replace(at, 1, u'\'' + p.toString().replace(u'\'', QStringLiteral("''")) + u'\'');
      }
      params.clear();
      // The seeded table is so small that PostgreSQL would rather read it all. The setting makes
      // that look costly without forbidding it, and it is reset once the plan has been read.
      gConnection->Execute(QStringLiteral("SET enable_seqscan = off"));
    }
    QString text;
    const db::RecordsetPtr rs = gConnection->Execute((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql, params);
    // The last column holds the text on both backends: EXPLAIN returns a single column, while
    // SQLite's EXPLAIN QUERY PLAN puts numbers before its description.
    for (; !rs->Eof(); rs->MoveNext()) text += rs->Fields(rs->FieldCount() - 1).Text() + u'\n';
    if (pg) gConnection->Execute(QStringLiteral("RESET enable_seqscan"));
    return text.toLower();
  }

  // Only a starting value; SetUp replaces it with the backend of the open connection.
  db::Backend backend = db::Backend::SQLite;
};

// Compares the two ways of searching after the seed, after each group of changes and after each
// stock repair. An index that missed a write would give a different list at the next comparison.
TEST_F(SearchIndexTest, IndexedSearchesListTheRowsOfThePlainOnesWhileGoodsChange) {
  SeedCatalogue();
  ExpectIndexedEqualsPlain("seeded");

  // A few answers in full, so the comparison above compares rows (sorted: the order
  // of Latin, accented and Persian names is the database collation's).
  const auto found = [&](Search search, const QString& text) {
    // Runs only the indexed statement. Equality with the plain one does not show that either is
    // right, so some answers are written out below.
    const goods::GoodListQuery q = Statement({search, text}, true, {});
    QStringList rows = Barcodes(q.sql, q.params, false);
    rows.sort();
    return rows;
  };
  // Both spellings are found by the Persian text; 62610 has the first word but not the second, so
  // it stays out.
  EXPECT_EQ(found(Search::Words, QStringLiteral("سفید کیسه")), (QStringList{"6261", "6262"}));
  // The words may stand in any order and case. 8813 is left out as inactive, while 8814 is found
  // although it has no Stock row.
  EXPECT_EQ(found(Search::Words, QStringLiteral("rice  white")), (QStringList{"8800", "8801", "8814"}));
  EXPECT_EQ(found(Search::Words, QStringLiteral("سبز\" 100")), QStringList{"8805"});
  EXPECT_EQ(found(Search::Words, QStringLiteral("کیک")), (QStringList{"8809", "8810"}));
  EXPECT_EQ(found(Search::Words, QStringLiteral("ab")), (QStringList{"8806", "AB-12", "ab-13"}));
  EXPECT_EQ(found(Search::ListBarcode, QStringLiteral("626")), (QStringList{"6261", "62610", "6262"}));
  EXPECT_EQ(found(Search::Barcode, QStringLiteral("کد")), (QStringList{"كد1", "کد2"}));
  EXPECT_EQ(found(Search::Barcode, QStringLiteral("a!")), QStringList{"A!1"});
  // "z1" and "z" followed by the largest character both begin with z, so the upper end of the
  // range must not cut off the second.
  EXPECT_EQ(found(Search::Barcode, QStringLiteral("z")), (QStringList{"z1", QStringLiteral("z") + kMaxChar + "1"}));
  EXPECT_EQ(found(Search::Barcode, QStringLiteral("z") + kMaxChar), QStringList{QStringLiteral("z") + kMaxChar + "1"});
  // A good is listed when its stock is less than its minimum, with nulls taken as 0: 8801 has null
  // against 3, 8800 has -2 against null. 8802 with 5 against 5 is not below. 8803 gets in by its
  // second Stock row, 1 against 4, as its first holds 10.
  EXPECT_EQ(found(Search::BelowMinimum, {}), (QStringList{"6262", "7261", "8800", "8801", "8803", "8807"}));

  // Every write that moves a good in or out of a search.
  const QStringList changes[] = {
      {QStringLiteral("UPDATE Goods SET Name = 'white kaf code' WHERE EAN_Code = '8802'")},
      {QStringLiteral("UPDATE Goods SET EAN_Code = 'ab-14' WHERE EAN_Code = '8806'"),
       QStringLiteral("UPDATE Stock SET Barcode = 'ab-14' WHERE Barcode = '8806'")},
      {QStringLiteral("DELETE FROM Goods WHERE EAN_Code = '6261'")},
      {QStringLiteral("UPDATE Goods SET G_Min = 50 WHERE EAN_Code = '62610'"),
       QStringLiteral("UPDATE Goods SET G_Min = 0 WHERE EAN_Code = '8801'")},
      {QStringLiteral("UPDATE Stock SET Stock = 100 WHERE Barcode = '7261'"),
       QStringLiteral("UPDATE Stock SET Stock = -1 WHERE Barcode = '8808'")},
      {QStringLiteral("DELETE FROM Stock WHERE Barcode = '8803' AND Stock = 1")},
      {QStringLiteral("INSERT INTO Goods (EAN_Code, Name, G_Min, ISActive) VALUES ('6263', 'برنج سفيد كيسه ريز', 7, 1)"),
       QStringLiteral("INSERT INTO Stock (Barcode, Stock) VALUES ('6263', 3)")},
  };
  // The statements of one group run before anything is compared, because some belong together: a
  // changed barcode has to be written to Goods and to Stock. The group's first statement names it
  // in the trace.
  for (const QStringList& change : changes) {
    for (const QString& statement : change) gConnection->Execute(statement);
    ExpectIndexedEqualsPlain(change.front().toStdString().c_str());
  }

  // Stock moved by documents and the stock repair, as a sale moves it.
  gConnection->BeginTrans();
  gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType) VALUES (900, '900', 2)"));
  // With TransType 2 the quantity is taken off the stock, so 3 brings 8804 from 0 to -3, and -10
  // adds ten to 6262, which lifts it above its minimum of 5.
  gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty) VALUES (900, '8804', 3), (900, '6262', -10)"));
  gConnection->CommitTrans();
  // First only the stock touched by the new document is repaired, then all of it, so the
  // below-minimum index is tested against a small update and a broad one.
  db::procedures::RepairChangedStock(*gConnection);
  ExpectIndexedEqualsPlain("after a sale and the stock repair");
  db::procedures::RepairAllStock(*gConnection);
  ExpectIndexedEqualsPlain("after repairing all stock");
  // Repairing all stock replaces quantities that no document supports. The 100 set for 7261 and
  // the 10 of 8803 are gone, which puts both below their minimums, and 8814 now counts as 0
  // against 9. 8800 and 8808 lose their negative stock and leave the list.
  EXPECT_EQ(found(Search::BelowMinimum, {}),
            (QStringList{"62610", "6263", "7261", "8802", "8803", "8804", "8807", "8814"}));
}

// A catalogue that held goods before the indexes existed: the step that brings them
// indexes the goods already there.
TEST_F(SearchIndexTest, CatalogueOfEarlierGoodsIsIndexedByTheStepThatBringsTheIndexes) {
  const bool pg = backend == db::Backend::PostgreSQL;
  // The catalogue as it was before the step: its objects gone, the goods written
  // without them.
  const QStringList before = pg ? QStringList{
      "DROP TRIGGER tr_goods_below_minimum ON Goods", "DROP TRIGGER tr_stock_below_minimum_ins ON Stock",
      "DROP TRIGGER tr_stock_below_minimum_upd ON Stock", "DROP TRIGGER tr_stock_below_minimum_del ON Stock",
      "DROP FUNCTION tr_goods_below_minimum()", "DROP FUNCTION tr_stock_below_minimum()",
      "DROP INDEX IF EXISTS ix_Goods_NameSearch_trgm", "DROP INDEX ix_Goods_EAN_Search", "DROP INDEX ix_Goods_NameOrder",
      "DROP INDEX ix_Goods_BelowMinimum", "ALTER TABLE Goods DROP COLUMN BelowMinimum"}
                                : QStringList{
      "DROP TRIGGER tr_goods_name_index_ins", "DROP TRIGGER tr_goods_name_index_upd", "DROP TRIGGER tr_goods_name_index_del",
      "DROP TRIGGER tr_goods_below_minimum_ins", "DROP TRIGGER tr_goods_below_minimum_upd",
      "DROP TRIGGER tr_stock_below_minimum_ins", "DROP TRIGGER tr_stock_below_minimum_upd",
      "DROP TRIGGER tr_stock_below_minimum_del", "DROP TABLE GoodsNameIndex", "DROP INDEX ix_Goods_EAN_Search",
      "DROP INDEX ix_Goods_NameOrder", "DROP INDEX ix_Goods_BelowMinimum", "ALTER TABLE Goods DROP COLUMN BelowMinimum"};
  // The order of the list matters: triggers go before the functions they call, and the
  // BelowMinimum column goes last, when no trigger or index refers to it any more. The trigram
  // index is dropped with IF EXISTS because a database without the extension does not have it.
  for (const QString& statement : before) gConnection->Execute(statement);
  // Seeded only now, while no trigger exists, so nothing but the step itself can bring these goods
  // into the indexes.
  SeedCatalogue();

  // The step's files, whatever number it has.
  const QStringList files = QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*_goods_search_indexes*.sql")});
  // One file is shared by both backends and one belongs to each of them.
  ASSERT_EQ(files.size(), 3) << files.join(u' ').toStdString();
  const QString own = pg ? QStringLiteral(".pg.sql") : QStringLiteral(".sqlite.sql");
  // The shared file has to run before the one for this backend, and the directory listing does not
  // promise that order, so it is set here by the file endings.
  QStringList ordered;
  for (const QString& file : files)
    if (!file.endsWith(QStringLiteral(".pg.sql")) && !file.endsWith(QStringLiteral(".sqlite.sql"))) ordered << file;
  for (const QString& file : files)
    if (file.endsWith(own)) ordered << file;
  // Exactly the shared file and the backend's own; a third would mean that the other backend's
  // file had been let in.
  ASSERT_EQ(ordered.size(), 2);
  // The whole step runs in one transaction, so the comparison sees it complete.
  gConnection->BeginTrans();
  for (const QString& file : ordered) {
    QFile text(QStringLiteral(":/schema/") + file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    for (const QString& statement :
         db::Schema::Statements(QString::fromUtf8(text.readAll()), backend, gConnection->Catalogue()))
      gConnection->Execute(statement);
  }
  gConnection->CommitTrans();
  ExpectIndexedEqualsPlain("migrated");
  // Filling the indexes once is not enough; the triggers made by the step have to follow later
  // writes as well. The second change gives 7261 a name that the search for "rice" must now find.
  gConnection->Execute(QStringLiteral("UPDATE Stock SET Stock = 0 WHERE Barcode = '6262'"));
  gConnection->Execute(QStringLiteral("UPDATE Goods SET Name = 'rice sack' WHERE EAN_Code = '7261'"));
  ExpectIndexedEqualsPlain("migrated, then changed");
}

// The plan of each statement names its index (on PostgreSQL with sequential scans
// priced out, as they would be on a large catalogue).
TEST_F(SearchIndexTest, StatementsAreServedByTheirIndexes) {
  SeedCatalogue();
  const bool pg = backend == db::Backend::PostgreSQL;
  using goods::GoodListTab;
  // Each query is built with the last argument of GoodListFiltered left at its default, so this
  // checks the statement a caller gets without asking for the indexes.
  const struct {
    const char* what;
    goods::GoodListQuery query;
    // Written in lower case because Plan lowers its text. On SQLite a barcode of digits is
    // expected from ix_goods_ean_code and one with letters from ix_goods_ean_search; PostgreSQL
    // uses the latter for both.
    const char* index;
  } cases[] = {
      {"name words", goods::GoodListFiltered(*gConnection, GoodListTab::NameAndBarcode, QStringLiteral("برنج سفید"), {}, " LIMIT 100"),
       pg ? "ix_goods_namesearch_trgm" : "goodsnameindex"},
      {"barcode of digits", goods::GoodListFiltered(*gConnection, GoodListTab::NameAndBarcode, {}, QStringLiteral("626"), " LIMIT 100"),
       pg ? "ix_goods_ean_search" : "ix_goods_ean_code"},
      {"barcode of letters", goods::GoodListFiltered(*gConnection, GoodListTab::NameAndBarcode, {}, QStringLiteral("Ab"), " LIMIT 100"),
       "ix_goods_ean_search"},
      {"below the minimum", goods::GoodListFiltered(*gConnection, GoodListTab::BelowMinimum, {}, {}, " LIMIT 100"),
       "ix_goods_belowminimum"},
      {"every good by name", goods::GoodListFiltered(*gConnection, GoodListTab::NameAndBarcode, {}, {}, " LIMIT 100"),
       "ix_goods_nameorder"},
  };
  for (const auto& c : cases) {
    const QString text = Plan(c.query);
    // The plan is printed on failure, since the missing name alone would not show what the
    // database chose instead.
    EXPECT_TRUE(text.contains(QLatin1String(c.index))) << c.what << ":\n" << text.toStdString();
  }
}

// A word that many names hold beside rare ones, short ones and none: the rows are those
// of the plain comparison, with and without the list limit.
TEST_F(SearchIndexTest, ACommonWordBesideRareOnesListsThePlainRows) {
  SeedCatalogue();
  // Adds goods F1, F2 and so on up to kManyNameHolders, all sharing one word. With the seeded
  // names that hold it too, the word passes that number. The names use Arabic letters and the
  // searches below Persian ones, so the folding is exercised as well. The check for F4999 needs
  // the constant to be at least 4999.
  gConnection->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "INSERT INTO Goods (EAN_Code, Name, ISActive) "
                                      "SELECT 'F' || CAST(i AS VARCHAR(20)), 'كيسه پر ' || CAST(i AS VARCHAR(20)), 1 FROM n")
                           .arg(goods::kManyNameHolders));
  // No seeded barcode begins with F, so only the added goods get this row and no seeded good is
  // listed twice because of it.
  gConnection->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Stock) SELECT EAN_Code, 1 FROM Goods WHERE EAN_Code LIKE 'F%'"));
  const bool pg = backend == db::Backend::PostgreSQL;
  // Gives PostgreSQL fresh statistics, so that it chooses its plans knowing how common the shared
  // word has become.
  if (pg) gConnection->Execute(QStringLiteral("ANALYZE Goods"));

  // The common word stands alone, beside a rare one, beside numbers, beside a text with a LIKE
  // sign and beside a word that no name holds.
  const QString texts[] = {
      QStringLiteral("کیسه"),         QStringLiteral("کیسه سفید"), QStringLiteral("سفيد كيسه برنج"),
      QStringLiteral("کیسه 12"),      QStringLiteral("پر 4999"),    QStringLiteral("کیسه  4999"),
      QStringLiteral("پر 7"),         QStringLiteral("کیسه a_b"),   QStringLiteral("کیسه zzz"),
  };
  for (const QString& text : texts) {
    // The common word alone has far more matches than 100, so both limits cut its list and the
    // order decides which rows remain.
    for (const QString& limit : {QString(), QStringLiteral(" LIMIT 2"), QStringLiteral(" LIMIT 100")}) {
      SCOPED_TRACE(text.toStdString() + limit.toStdString());
      const goods::GoodListQuery indexed = Statement({Search::ListWords, text}, true, limit);
      const goods::GoodListQuery plain = Statement({Search::ListWords, text}, false, limit);
      EXPECT_EQ(Barcodes(indexed.sql, indexed.params, false), Barcodes(plain.sql, plain.params, true));
    }
  }
  const goods::GoodListQuery q = Statement({Search::ListWords, QStringLiteral("کیسه  4999")}, true, {});
  // The doubled blank separates the words like a single one, and just one good holds both,
  // although the first word is in thousands of names.
  EXPECT_EQ(Barcodes(q.sql, q.params, false), QStringList{"F4999"});

  // SQLite asks the word index for the rare word alone.
  if (!pg) {
    const QString plan = Plan(Statement({Search::ListWords, QStringLiteral("کیسه سفید")}, true, QStringLiteral(" LIMIT 100")));
    EXPECT_TRUE(plan.contains(QLatin1String("goodsnameindex"))) << plan.toStdString();
  }
}

// A database where the trigram extension cannot be created (here: it has no public
// schema to hold it) still gets its catalogue, without the trigram index, and the
// name searches find the same goods.
TEST_F(SearchIndexTest, CatalogueWithoutTheTrigramExtensionSearchesWithoutItsIndex) {
  if (backend != db::Backend::PostgreSQL) GTEST_SKIP() << "a PostgreSQL matter";
  // The process number keeps two test runs on the same server from using one database. A database
  // left by an earlier run with the same number is dropped first.
  const QString database = QStringLiteral("dovrin_noext_%1").arg(QCoreApplication::applicationPid());
  gConnection->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
  gConnection->Execute(QStringLiteral("CREATE DATABASE %1").arg(database));

  // The server, user and password of the tests' own connection are reused; only the database
  // differs.
  db::ConnectionInfo server = db::ConnectionInfo::Parse(gConnectionString);
  {
    // The schema is dropped through a plain Qt connection, before db::Connection opens the
    // database and finds it without public. The inner block ends the lives of the query and the
    // connection object, because removeDatabase expects that nothing still uses the connection.
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), database);
    raw.setHostName(server.host);
    raw.setPort(server.port);
    raw.setDatabaseName(database);
    raw.setUserName(server.user);
    raw.setPassword(server.password);
    ASSERT_TRUE(raw.open()) << raw.lastError().text().toStdString();
    QSqlQuery drop(raw);
    // pg_trgm needs a schema to hold its functions; with public gone, creating it in the usual
    // place fails.
    ASSERT_TRUE(drop.exec(QStringLiteral("DROP SCHEMA public CASCADE"))) << drop.lastError().text().toStdString();
    raw.close();
  }
  QSqlDatabase::removeDatabase(database);

  QStringList values = testsupport::ProviderValues(QStringLiteral("shop"), {});
  const QString source = QStringLiteral("Data Source=");
  // Keeps the data source up to and including its last slash and puts the new database name after
  // it: "server/main" becomes "server/dovrin_noext_77" for process 77.
  values[1] = source + server.dataSource.left(server.dataSource.lastIndexOf(u'/') + 1) + database + u';';
  {
    // The block closes this connection before the database is dropped below.
    db::Connection cn;
    ASSERT_NO_THROW(cn.Open(values.join(QString())));
    // Both counts must be 0. The first shows that the extension really is absent, so that the test
    // does not pass for the wrong reason, and the second that the catalogue was made without the
    // index that needs it.
    EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'")).toInt(), 0);
    EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = 'shop' "
                                       "AND indexname = 'ix_goods_namesearch_trgm'"))
                  .toInt(),
              0);
    const QStringList names = {"rice white", "white rice", "brown rice"};
    for (qsizetype i = 0; i < names.size(); ++i)
      cn.Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, ISActive) VALUES (?, ?, 1)"),
                 {QString::number(i), names[i]});
    // The condition is built for this connection, not for gConnection, whose catalogue may well
    // have the trigram index. It is called with the default for its last argument, as a normal
    // search would be.
    const goods::GoodCondition words = goods::NameHasWords(cn, QStringLiteral("WHITE rice"));
    QStringList found;
    const db::RecordsetPtr rs =
        cn.Execute(QStringLiteral("SELECT Name FROM Goods WHERE ") + words.sql + QStringLiteral(" ORDER BY Name"), words.params);
    for (; !rs->Eof(); rs->MoveNext()) found << rs->Text(QStringLiteral("Name"));
    // "brown rice" lacks one of the words. The other two match in either order and despite the
    // capitals.
    EXPECT_EQ(found, (QStringList{"rice white", "white rice"}));
  }
  // PostgreSQL does not drop a database that a session is connected to, so the sessions are closed
  // first and the drop runs on the tests' own connection, opened again. FORCE ends any session
  // that still remains.
  CloseConnection();
  db::CloseAllSessions();
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database));
}

}  // namespace
