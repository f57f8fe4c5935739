// The loaders of the company row, the display text and the reserved Types rows.

#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/mduPublicMethod_company.h"
#include "support/TestSupport.h"

namespace {

using namespace MainModule;
namespace pm = mduPublicMethod;

// Runs the nine loaders one after the other; the connection failure test counts on one message box
// from each.
void LoadAll() {
  pm::GetCompany();
  pm::LoadDisplayText();
  pm::GetFishNote();
  pm::GetFishType();
  pm::GetFishCount();
  pm::GetSalesType();
  pm::GetSaleTypeSit();
  pm::GetWeight();
  pm::SetBuyFactor();
}

// Every global the loaders fill, for comparing one state with another.
struct Loaded {
  // The members are filled by position, here and in the tests' expected values, so a new or moved
  // member must be moved in Now() and in each of those lists too.
  QString name, tel, address, note, display, weight;
  qint16 fishType, fishCount, salesType, saleTypeSit;
  qint32 buyFactor, amountRebate;

  static Loaded Now() {
    return {gCompanyName, gCompanyTel, gCompanyAddress, gFishNote, gDisplayText, gWeightCode,
            gFishType,    gFishCount,  gSalesType,      gSaleTypeSit, gBuyFactor, gAmountRebate};
  }
  bool operator==(const Loaded&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it a
// mismatch would be printed as raw bytes.
void PrintTo(const Loaded& l, std::ostream* out) {
  *out << '[' << l.name.toStdString() << '|' << l.tel.toStdString() << '|' << l.address.toStdString() << '|'
       << l.note.toStdString() << '|' << l.display.toStdString() << '|' << l.weight.toStdString() << '|' << l.fishType
       << '|' << l.fishCount << '|' << l.salesType << '|' << l.saleTypeSit << '|' << l.buyFactor << '|'
       << l.amountRebate << ']';
}

class CompanyLoaders : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Values no loader gives, so a loader that leaves a global alone shows.
    gCompanyName = gCompanyTel = gCompanyAddress = gFishNote = gDisplayText = gWeightCode = QStringLiteral("old");
    // A loader that skips its global leaves 77, which differs from the missing-row defaults 1 and
    // 0 and from the values the tests store.
    gFishType = gFishCount = gSalesType = gSaleTypeSit = 77;
    gBuyFactor = gAmountRebate = 77;
  }

  // Opens and closes its own level of the connection, so the loader that runs next has to open one
  // for itself. A failed open ends only this helper, not the test that called it.
  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }

  // Arguments left out are invalid QVariants and are stored as NULL, so a test names just the
  // columns its loader reads.
  void Reserved(int counter, int typeNo, const QVariant& code, const QVariant& name = {},
                const QVariant& value1 = {}, const QVariant& value2 = {}) {
    Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Value2) VALUES (?, ?, ?, ?, ?, ?)"),
         {counter, typeNo, code, name, value1, value2});
  }
};

TEST_F(CompanyLoaders, EmptyCatalogueGivesTheDefaults) {
  LoadAll();
  // With no rows the texts are empty except the display text, the four small settings fall back to
  // 1 and the two amounts to 0.
  const Loaded expected{QString(), QString(), QString(), QString(), QStringLiteral("Welcome"), QString(),
                        1,         1,         1,         1,         0,                         0};
  EXPECT_EQ(Loaded::Now(), expected);
  // A missing row is an ordinary state and shows no message.
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(CompanyLoaders, FilledCatalogueAndReloadReplacingEverything) {
  Exec(QStringLiteral("INSERT INTO Company (Company_Name, Company_Tel, Company_Address, Company_Logo) VALUES "
                      "(' فروشگاه نمونه ', ' 021-555 ', ' تهران ', 'logo.png')"));
  Exec(QStringLiteral("INSERT INTO Display (Display) VALUES ('  خوش آمديد  ')"));
  Reserved(1, 25, QStringLiteral("2"));
  Reserved(2, 1001, QStringLiteral("3"));
  Reserved(3, 1002, QStringLiteral("2"));
  Reserved(4, 1003, QStringLiteral("2"));
  Reserved(5, 1004, QStringLiteral(" 21 "));
  Reserved(6, 1005, QVariant(), QStringLiteral(" از خريد شما سپاسگزاريم "));
  Reserved(7, 1009, QVariant(), QVariant(), QStringLiteral("1000000"), QStringLiteral("50000"));
  LoadAll();
  // The stored texts have blanks around them, so equality here also proves that the loaders trim;
  // the weight code ' 21 ' comes back as '21'.
  const Loaded filled{QStringLiteral("فروشگاه نمونه"), QStringLiteral("021-555"), QStringLiteral("تهران"),
                      QStringLiteral("از خريد شما سپاسگزاريم"), QStringLiteral("خوش آمديد"), QStringLiteral("21"),
                      2, 3, 2, 2, 1000000, 50000};
  EXPECT_EQ(Loaded::Now(), filled);

  // The settings change in the database; a reload replaces every global.
  Exec(QStringLiteral("UPDATE Company SET Company_Tel = NULL"));
  Exec(QStringLiteral("UPDATE Types SET Code = '1' WHERE TypeNo = 25"));
  // With its row gone the receipt count must return to the default 1 and not keep the 3 loaded
  // before; both amounts likewise fall from their loaded values to 0.
  Exec(QStringLiteral("DELETE FROM Types WHERE TypeNo IN (1001, 1009)"));
  LoadAll();
  Loaded changed = filled;
  changed.tel.clear();
  changed.fishType = 1;
  changed.fishCount = 1;
  changed.buyFactor = 0;
  changed.amountRebate = 0;
  EXPECT_EQ(Loaded::Now(), changed);
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(CompanyLoaders, PresentRowsWithEmptyValues) {
  // A present row with an empty or NULL column is not the missing-row default.
  Exec(QStringLiteral("INSERT INTO Company (Company_Name) VALUES (NULL)"));
  Exec(QStringLiteral("INSERT INTO Display (Display) VALUES (NULL)"));
  Reserved(1, 25, QStringLiteral(""));
  Reserved(2, 1001, QVariant());
  Reserved(3, 1002, QStringLiteral("2 عمده"));  // the number at the start of the text
  Reserved(4, 1003, QStringLiteral("x"));
  Reserved(5, 1004, QVariant());
  Reserved(6, 1005, QVariant(), QVariant());
  Reserved(7, 1009, QVariant(), QVariant(), QVariant(), QStringLiteral(" 2500 "));
  LoadAll();
  // An empty, NULL or non-numeric Code gives 0, where a missing row would give 1, and a NULL
  // display text stays empty instead of becoming 'Welcome'. The two amounts are read apart: a NULL
  // Value1 gives 0 beside 2500 from ' 2500 '.
  const Loaded expected{QString(), QString(), QString(), QString(), QString(), QString(), 0, 0, 2, 0, 0, 2500};
  EXPECT_EQ(Loaded::Now(), expected);
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(CompanyLoaders, BuyFactorThatIsNoNumberIsReported) {
  // Value2 is a good number on purpose: the failure in Value1 must keep it from being stored as
  // well, so the pair is never half updated.
  Reserved(1, 1009, QVariant(), QVariant(), QStringLiteral("هزار"), QStringLiteral("500"));
  pm::SetBuyFactor();
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(boxes->Prompts()[0].startsWith(QStringLiteral("ErrNumber : 13"))) << boxes->Prompts()[0].toStdString();
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("RoutineName : SetBuyFactor")));
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("Module : mduPublicMethod")));
  EXPECT_EQ(gBuyFactor, 77) << "left as it was: the conversion failed before it was set";
  EXPECT_EQ(gAmountRebate, 77);

  // Emptied so that the next count covers the second call alone.
  boxes->Clear();
  // The largest value a qint32 holds is 2147483647, so this text is a number but cannot be stored.
  Exec(QStringLiteral("UPDATE Types SET Value1 = '4000000000' WHERE TypeNo = 1009"));
  pm::SetBuyFactor();
  EXPECT_EQ(boxes->Count(), 1) << "beyond 32 bits";
}

TEST_F(CompanyLoaders, ConnectionFailureLeavesTheGlobals) {
  const Loaded before = Loaded::Now();
  // Set after the fixture has opened its database, so only the loaders' own attempts to connect
  // fail.
  gConnectionString = QStringLiteral("Provider=None;");
  LoadAll();
  EXPECT_EQ(Loaded::Now(), before);
  ASSERT_EQ(boxes->Count(), 9) << "one box per loader";
  for (const MessageBox::BoxRecord& box : boxes->Boxes()) {
    EXPECT_EQ(box.prompt, QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي"));
    EXPECT_EQ(box.title, QStringLiteral("اخطار!"));
    EXPECT_EQ(box.Icon(), MessageBox::vbCritical);
  }
}

TEST_F(CompanyLoaders, OtherErrorsAreReportedOrPassedOn) {
  Exec(QStringLiteral("DROP TABLE Company"));
  Exec(QStringLiteral("DROP TABLE Display"));
  // GetCompany handles the database error itself: it shows the box and writes the log, and the
  // call returns normally. LoadDisplayText below lets the same kind of error through to its
  // caller.
  pm::GetCompany();
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("RoutineName : GetCompany")));
  EXPECT_EQ(gCompanyName, QStringLiteral("old"));
  EXPECT_THROW(pm::LoadDisplayText(), platform::RuntimeError) << "the caller's handler reports it";
  EXPECT_EQ(gDisplayText, QStringLiteral("old"));
  // The error left LoadDisplayText as an exception, yet its connection must not stay open. A null
  // connection counts as closed too.
  EXPECT_FALSE(gConnection && gConnection->State() == db::adStateOpen);
}

}  // namespace
