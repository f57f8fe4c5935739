// The writers of this folder when the server reports a serialization failure midway:
// the transaction is rolled back and run again from what the caller gave, so the
// second run stores what one run would have, and says so.

#include "CodesFixture.h"
#include "codes/CodeLevels.h"

namespace {

using namespace codestest;

class CodeConflicts : public CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    AddLevel(501, QStringLiteral("گروه"), 2);
    AddLevel(502, QStringLiteral("زير گروه"), 3);
    AddValue(1, 501, QStringLiteral("01"), QStringLiteral("لباس"));
    Exec(QStringLiteral("UPDATE TypesCounter SET LastCounter = 100"));
    Exec(QStringLiteral("INSERT INTO TypesCounter (LastCounter) SELECT 100 WHERE NOT EXISTS (SELECT 1 FROM TypesCounter)"));
  }

  // The row'th row the statement writes to the table (counted over every run) fails
  // with a serialization failure; its sequence survives the rollback.
  void StrikeOnce(const QString& statement, const QString& table, int row) {
    Exec(QStringLiteral("CREATE SEQUENCE strike_rows"));
    Exec(QStringLiteral("CREATE FUNCTION strike_once() RETURNS trigger AS $$ BEGIN IF nextval('strike_rows') = %1 THEN "
                        "RAISE EXCEPTION 'could not serialize access' USING ERRCODE = '40001'; END IF; RETURN NEW; END $$ "
                        "LANGUAGE plpgsql")
             .arg(row));
    Exec(QStringLiteral("CREATE TRIGGER strike_once BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION strike_once()")
             .arg(statement, table));
  }
  qint64 RowsStruck() { return Number(QStringLiteral("SELECT last_value FROM strike_rows")); }
};

// The run again must not take the Counter of the rolled-back run for a saved value and
// rewrite a row that is not there.
TEST_F(CodeConflicts, ANewValueIsStoredOnceWithItsLinksWhenItsLinkWriteFailsOnce) {
  StrikeOnce(QStringLiteral("INSERT"), QStringLiteral("TypesLink"), 1);
  codes::LevelValue value;
  value.typeNo = 502;
  value.code = QStringLiteral("111");
  value.name = QStringLiteral("پيراهن");
  value.parents = {1};
  ASSERT_TRUE(OpenConnection());
  const codes::ValueSave saved = codes::SaveValue(*gConnection, value);
  EXPECT_EQ(codes::ParentsOf(*gConnection, value.counter), QList<qint64>({1}));
  CloseConnection();
  EXPECT_EQ(saved, codes::ValueSave::Saved);
  EXPECT_EQ(RowsStruck(), 2) << "the link write failed once and ran again";
  EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 502")), 1);
  EXPECT_EQ(Number(QStringLiteral("SELECT Counter FROM Types WHERE TypeNo = 502 AND Code = '111'")), value.counter);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Types WHERE Counter = ?"), {value.counter}).toString(),
            QStringLiteral("پيراهن"));
}

// The count of goods written is the second run's, not the sum of both.
TEST_F(CodeConflicts, TheGroupingCountsTheGoodsOnceWhenTheSecondGoodFailsOnce) {
  const QStringList barcodes{QStringLiteral("6261"), QStringLiteral("6262"), QStringLiteral("6263")};
  for (const QString& barcode : barcodes) AddGood(barcode, QStringLiteral("x"));
  StrikeOnce(QStringLiteral("UPDATE"), QStringLiteral("Goods"), 2);
  codes::LevelIds ids{};
  ids[1] = 1;
  ASSERT_TRUE(OpenConnection());
  const long changed = codes::WriteGrouping(*gConnection, barcodes, QStringLiteral("01"), ids);
  CloseConnection();
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(RowsStruck(), 5) << "the second good failed once and all three ran again";
  EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE ComplexCode = '01' AND LevelID1 = 1")), 3);
}

}  // namespace
