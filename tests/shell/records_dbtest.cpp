// The shift mark moved without its window: a refused second step leaves the mark
// where it was, not on no shift.

#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "platform/ErrObject.h"
#include "shell/ShellRecords.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Checks that moving the active-shift mark between two rows of tblShift happens completely or not
// at all. The fixture inserts shift 1 marked and shift 2 unmarked, and Marked() reads back the
// marked codes. The test moves the mark once, then has a trigger refuse the second move and
// expects the first result to stand.
class ShellRecordsTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("INSERT INTO tblShift (Code, Name, LastActiveShift) VALUES "
                                        "(1, 'Morning', 1), (2, 'Evening', 0)"));
  }
  void TearDown() override {
    CloseConnection();
    DatabaseTest::TearDown();
  }
  // Joins all marked codes, so a mark on both shifts reads "1,2" and a lost mark reads as empty
  // text.
  static QString Marked() {
    QStringList codes;
    for (db::RecordsetPtr rs = gConnection->Execute(
             QStringLiteral("SELECT Code FROM tblShift WHERE LastActiveShift = 1 ORDER BY Code"));
         !rs->Eof(); rs->MoveNext())
      codes << rs->Fields(0).Text();
    return codes.join(u',');
  }
};

TEST_F(ShellRecordsTest, TheShiftMarkMovesWholeOrNotAtAll) {
  ShellRecords::MoveActiveShift(*gConnection, 1, 2);
  EXPECT_EQ(Marked(), QStringLiteral("2"));

  // Marking shift 1 is refused: the mark stays on 2.
  if (testsupport::UsePostgres()) {
    // PostgreSQL needs a function for its trigger to call; the other database takes the statement
    // inside the trigger.
    gConnection->Execute(QStringLiteral("CREATE FUNCTION refuse_mark() RETURNS trigger AS $$ BEGIN "
                                        "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
    gConnection->Execute(QStringLiteral("CREATE TRIGGER refuse_mark BEFORE UPDATE ON tblShift FOR EACH ROW "
                                        "WHEN (NEW.LastActiveShift = 1) EXECUTE FUNCTION refuse_mark()"));
  } else {
    gConnection->Execute(QStringLiteral("CREATE TRIGGER refuse_mark BEFORE UPDATE ON tblShift "
                                        "WHEN NEW.LastActiveShift = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
  EXPECT_THROW(ShellRecords::MoveActiveShift(*gConnection, 2, 1), platform::RuntimeError);
  // The failed move must also end its transaction, or later statements would run inside it.
  EXPECT_FALSE(gConnection->InTransaction());
  EXPECT_EQ(Marked(), QStringLiteral("2"));
}

}  // namespace
