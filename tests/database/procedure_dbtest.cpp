// Calling a registered procedure on an open connection: named inputs, an output
// parameter read back, the caller's transaction taking back what it wrote, and the
// calls that are refused.

#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "database/Procedure.h"
#include "database/procedures/Procedures.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

namespace {

// Registers a small procedure that inserts a user, optionally reports the user count, and returns
// the names. Each test calls it, or one of its own, through db::CallProcedure on the shared
// connection opened in SetUp. Since the procedure writes on the connection it is handed, the
// caller's transaction decides whether its rows stay.
class Procedure : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Adds a user; @Count (when given) gets the number of users; returns the names.
    db::RegisterProcedure(QStringLiteral("sp_TestAddUser"), [](db::Connection& cn, db::Parameters& p) {
      // One value is looked up without "@" and the other with it, so the lookup has to accept both
      // spellings whichever one the caller used.
      cn.Execute(QStringLiteral("INSERT INTO Users (UserName, Name) VALUES (?, ?)"),
                 {p[QStringLiteral("UserName")].Value, p[QStringLiteral("@Name")].Value});
      // Count is optional, and the first call in the transaction test leaves it out. The
      // parameters come by reference, so the value set here is what the caller reads back.
      if (p.Has(QStringLiteral("Count"))) p[QStringLiteral("Count")].Value = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Users"));
      return cn.Execute(QStringLiteral("SELECT UserName, Name FROM Users ORDER BY UserName"));
    });
    ASSERT_TRUE(MainModule::OpenConnection());
  }

  void TearDown() override {
    MainModule::CloseConnection();
    DatabaseTest::TearDown();
  }

  // Reads through the same connection the procedure writes on, so rows not yet committed are
  // counted too.
  int Users() { return MainModule::gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(); }
};

TEST_F(Procedure, NamedInputsAndAnOutputRunInsideTheCallersTransaction) {
  db::Connection& cn = *MainModule::gConnection;
  cn.BeginTrans();
  // Names as the procedure expects them, with or without "@", in any order and case.
  const db::RecordsetPtr rows =
      db::CallProcedure(cn, QStringLiteral("SP_TESTADDUSER"), {{"@Name", QStringLiteral("علي")}, {"UserName", QStringLiteral("ali")}});
  ASSERT_FALSE(rows->Eof());
  EXPECT_EQ(rows->Text(QStringLiteral("UserName")), QStringLiteral("ali"));
  EXPECT_EQ(rows->Text(QStringLiteral("Name")), QStringLiteral("علي"));

  // An empty QVariant passes Name as null, which the insert has to accept.
  db::Parameters parameters = db::NamedInputs({{"@UserName", QStringLiteral("sara")}, {"@Name", QVariant()}});
  // NamedInputs builds only the inputs, so the output parameter is appended separately before the
  // call.
  parameters.Append(db::Command::CreateParameter(QStringLiteral("@Count"), db::adInteger, db::adParamOutput));
  // Ali from the first call is still there in the open transaction, so adding sara gives two rows
  // and a Count of 2.
  EXPECT_EQ(db::CallProcedure(cn, QStringLiteral("sp_TestAddUser"), parameters)->RecordCount(), 2);
  EXPECT_EQ(parameters[QStringLiteral("@Count")].Value.toInt(), 2);
  EXPECT_EQ(Users(), 2);

  cn.RollbackTrans();
  // Zero users after the rollback shows that neither call committed on its own.
  EXPECT_EQ(Users(), 0);
}

TEST_F(Procedure, AProcedureWithoutRowsGivesAnEmptyClosedRecordset) {
  db::RegisterProcedure(QStringLiteral("sp_TestNothing"),
                        [](db::Connection&, db::Parameters&) { return db::RecordsetPtr(); });
  const db::RecordsetPtr rows = db::CallProcedure(*MainModule::gConnection, QStringLiteral("sp_TestNothing"));
  // The procedure returned a null pointer, yet the caller gets a real recordset in the closed
  // state and can ask for its State without a null check.
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->State(), db::adStateClosed);
}

TEST_F(Procedure, AnUnknownNameAndAClosedConnectionAreRefused) {
  struct Case {
    const char* what;
    std::shared_ptr<db::Connection> connection;
    QString name;
    int number;
  };
  auto closed = std::make_shared<db::Connection>();
  // Each case breaks one thing only: an unregistered name on the open connection, then a
  // registered name on a connection that was never opened. The error number therefore points to a
  // single cause.
  const Case cases[] = {
      {"unknown name", MainModule::gConnection, QStringLiteral("sp_NoSuchProcedure"), platform::errnum::kProcedureNotFound},
      {"closed connection", closed, QStringLiteral("sp_TestAddUser"), platform::errnum::kConnectionUnusable},
  };
  for (const Case& c : cases) {
    try {
      db::CallProcedure(*c.connection, c.name, {{"@UserName", QStringLiteral("x")}});
      ADD_FAILURE() << c.what << ": the call must raise";
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.Err().Number, c.number) << c.what;
      // Only the unknown-name error has to repeat the requested name in its description.
      if (c.number == platform::errnum::kProcedureNotFound) {
        EXPECT_TRUE(e.Err().Description.contains(c.name)) << c.what;
      }
    }
  }
  // Counted on the open connection: neither refused call inserted user x.
  EXPECT_EQ(Users(), 0);
}

}  // namespace
