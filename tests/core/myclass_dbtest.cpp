// The query object of the list windows.

#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/MyClass.h"
#include "platform/Grid.h"
#include "support/CommitRelay.h"
#include "support/TestSupport.h"

namespace {

using MyClassTest = testsupport::DatabaseTest;

TEST_F(MyClassTest, EmptyAndNonEmptyResults) {
  ASSERT_TRUE(MainModule::OpenConnection());
  MainModule::gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('1', 'نان', 5000), ('2', 'شیر', NULL)"));
  MyClass query;
  query.Cn = MainModule::gConnection;
  // Before the first Execute there is no result at all, and that too must read as "no records"
  // without an error.
  EXPECT_FALSE(query.RecordsExists());

  // Execute's return value tells whether the statement ran, not whether it found rows;
  // RecordsExists answers the second question.
  EXPECT_TRUE(query.Execute(QStringLiteral("SELECT EAN_Code, Name FROM Goods WHERE EAN_Code = 'none'"), 1, 1));
  EXPECT_FALSE(query.RecordsExists());

  // A second Execute on the same object closes the first result first.
  EXPECT_TRUE(query.Execute(QStringLiteral("SELECT EAN_Code, Name, Cost FROM Goods ORDER BY EAN_Code"), 1, 1));
  EXPECT_TRUE(query.RecordsExists());
  EXPECT_EQ(query.Rs->AbsolutePosition(), 1);
  // The column is looked up as "name" though its caption is "Name": letter case doesn't count.
  EXPECT_EQ(query.Rs->Text(QStringLiteral("name")), QStringLiteral("نان"));

  platform::Grid grid;
  // Fills the grid while the recordset is still open. Column 0 is the fixed one, so EAN_Code lands
  // in 1, Name in 2 and Cost in 3.
  SetDataSource(grid, *query.Rs);
  MainModule::CloseConnection();
  EXPECT_EQ(grid.Rows(), 3) << "caption row and two rows, kept after the connection closed";
  EXPECT_EQ(grid.TextMatrix(0, 2), QStringLiteral("Name"));
  EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("شیر")) << "data starts after the fixed column";
  EXPECT_EQ(grid.TextMatrix(2, 3), QString()) << "NULL shows as empty text";
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(MyClassTest, ErrorsShowNumberAndDescription) {
  MyClass unassigned;
  EXPECT_FALSE(unassigned.Execute(QStringLiteral("SELECT 1"), 1, 1)) << "an unopened connection is reported";
  ASSERT_EQ(boxes->Count(), 1);
  // The box text has the form number=description.
  EXPECT_TRUE(boxes->Prompts()[0].startsWith(QStringLiteral("3709="))) << boxes->Prompts()[0].toStdString();

  ASSERT_TRUE(MainModule::OpenConnection());
  MyClass query;
  query.Cn = MainModule::gConnection;
  ASSERT_TRUE(query.Execute(QStringLiteral("SELECT * FROM Goods"), 1, 1));
  // Empties the record, so that the single box counted below belongs to the bad statement.
  boxes->Clear();
  EXPECT_FALSE(query.Execute(QStringLiteral("SELEC nonsense FROM"), 1, 1));
  EXPECT_FALSE(query.RecordsExists());
  ASSERT_EQ(boxes->Count(), 1);
  const MessageBox::BoxRecord& box = boxes->Boxes()[0];
  EXPECT_EQ(box.Icon(), 0);
  EXPECT_EQ(box.Buttons(), MessageBox::vbOKOnly);
  // What follows "=" comes from the database driver and differs between drivers, so the check
  // stops at the number.
  EXPECT_TRUE(box.prompt.startsWith(QString::number(platform::errnum::kProviderError) + QStringLiteral("=")));
  MainModule::CloseConnection();
}

// A server that goes away between two look-ups (a restart, a dropped link): the
// connection box, never the driver's text.
TEST_F(MyClassTest, AServerGoneShowsTheConnectionBox) {
  if (!testsupport::UsePostgres()) GTEST_SKIP() << "a server to lose only on PostgreSQL";
  testsupport::CommitRelay relay;
  QString catalogue;
  {
    // A direct connection, used just to learn the catalogue name that the relay's connection
    // string needs, and gone at the end of the block.
    db::Connection direct;
    direct.Open(MainModule::gConnectionString);
    catalogue = direct.Catalogue();
  }
  MyClass query;
  // A connection of its own, since this one must run through the relay and gConnection does not.
  query.Cn = std::make_shared<db::Connection>();
  query.Cn->Open(relay.ConnectionString(catalogue));
  // Proves that the route through the relay works, so the failure below comes from the lost link.
  ASSERT_TRUE(query.Execute(QStringLiteral("SELECT EAN_Code FROM Goods"), 1, 1));
  // Refuse first, then cut: in the other order a reconnect could slip in between.
  relay.SetMode(testsupport::CommitRelay::Mode::Refuse);
  relay.CloseAll();
  boxes->Clear();
  EXPECT_FALSE(query.Execute(QStringLiteral("SELECT EAN_Code FROM Goods"), 1, 1));
  EXPECT_FALSE(query.RecordsExists());
  // Comparing the whole list also proves that one box appeared and no number=description box
  // beside it.
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي")});
}

}  // namespace
