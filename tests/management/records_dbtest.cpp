// The settings and users rows written without their windows: each write whole, each
// refusal or failure leaving the tables as they were.

#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "database/WriteErrors.h"
#include "management/SetUpRecords.h"
#include "management/UserRecords.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Calls the SetUpRecords and UserRecords functions directly on the shared connection and reads the
// tables back with plain SQL. SetUp opens the connection and TearDown closes it, so Cn() is usable
// throughout a test, and InTransaction() reveals a write that left its transaction open. Rows and
// AddUser supply known data to start from. SetUpState and UsersState turn tables into one string,
// so a refused or failed write is checked by comparing the string from before with the one after.
class RecordsTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
    // connection that did not open.
    ASSERT_TRUE(OpenConnection());
  }
  void TearDown() override {
    CloseConnection();
    DatabaseTest::TearDown();
  }

  static db::Connection& Cn() { return *gConnection; }
  static QVariant Scalar(const QString& sql, const QVariantList& params = {}) { return Cn().Scalar(sql, params); }
  // MAX over no rows gives NULL, which becomes '-'. A missing row can thus be told from one whose
  // code is empty.
  static QString TypesCode(int typeNo) {
    return Scalar(QStringLiteral("SELECT COALESCE(MAX(Code), '-') FROM Types WHERE TypeNo = ?"), {typeNo}).toString();
  }
  // Every row the query gives, its fields joined by '/', the rows by ' '.
  static QString Listed(const QString& sql) {
    QStringList rows;
    for (db::RecordsetPtr rs = Cn().Execute(sql); !rs->Eof(); rs->MoveNext()) {
      QStringList fields;
      for (int i = 0; i < rs->FieldCount(); ++i) fields << rs->Fields(i).Text();
      rows << fields.join(u'/');
    }
    return rows.join(u' ');
  }
  // The Types rows of the settings and the shop identity.
  static QString SetUpState() {
    // NULL and empty text read alike here. The order by TypeNo and Counter keeps the string
    // comparable between calls. The Display table is left out, as the failure test drops it and
    // still calls this afterwards.
    return Listed(QStringLiteral("SELECT TypeNo, COALESCE(Code, ''), COALESCE(Name, ''), COALESCE(Value1, ''), "
                                 "COALESCE(Value2, '') FROM Types WHERE TypeNo IN (25, 100, 1001, 1002, 1003, 1004, "
                                 "1005, 1009) ORDER BY TypeNo, Counter")) +
           u'|' +
           Listed(QStringLiteral("SELECT COALESCE(Company_Name, ''), COALESCE(Company_Tel, ''), "
                                 "COALESCE(Company_reg, '') FROM Company"));
  }

  // A full set of settings, with spaces around some company texts to show where they are trimmed.
  // Tests copy it and alter single fields; a field that is reset means its row is not to be
  // written.
  static SetUpRecords::SetUpRows Rows() {
    SetUpRecords::SetUpRows rows;
    rows.company = SetUpRecords::Company{QStringLiteral(" Shop "), QStringLiteral(" 021 "), QStringLiteral("Street"),
                                         QString(), QStringLiteral(" 77 "), QString()};
    rows.receiptKind = QStringLiteral("2");
    rows.receiptCopies = QStringLiteral("3");
    rows.receiptNote = QStringLiteral("Thanks");
    // The pair goes into Value1 and Value2 of the one row with TypeNo 1009 and is read back as
    // "1000/50".
    rows.giftRule = {QStringLiteral("1000"), QStringLiteral("50")};
    rows.display = QStringLiteral("Welcome");
    // This flag is stored as the presence of a row: true gives one row with TypeNo 100, false
    // gives none.
    rows.changeSaler = true;
    rows.salesKind = QStringLiteral("1");
    rows.saleCounting = QStringLiteral("2");
    rows.weightPrefix = QStringLiteral("21");
    return rows;
  }

  // Inserts past the checks of SaveUser, so a test can build any starting state. The highest ID is
  // the new user's, as nothing else adds users in between.
  static qint64 AddUser(const QString& userName, const QString& permissions, int active = 1) {
    Cn().Execute(QStringLiteral("INSERT INTO Users (Name, UserName, Password, PermissionLevel, Active) VALUES (?, ?, 'x', ?, ?)"),
                 {userName, userName, permissions, active});
    return Scalar(QStringLiteral("SELECT MAX(ID) FROM Users")).toLongLong();
  }
  static QString UsersState() {
    // The password is included, so a refused change that still replaced it would show.
    return Listed(QStringLiteral("SELECT ID, UserName, COALESCE(Name, ''), COALESCE(PermissionLevel, ''), "
                                 "COALESCE(Active, 0), COALESCE(Password, '') FROM Users ORDER BY ID"));
  }
};

TEST_F(RecordsTest, TheSettingsRowsAreWrittenThenChanged) {
  // The first write finds no rows for these settings and has to add them.
  SetUpRecords::WriteSetUp(Cn(), Rows());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Company_Name || '|' || Company_Tel || '|' || Company_reg FROM Company")).toString(),
            QStringLiteral("Shop|021|77"))
      << "a new identity row takes the trimmed texts";
  EXPECT_EQ(TypesCode(25), QStringLiteral("2"));
  EXPECT_EQ(TypesCode(1004), QStringLiteral("21"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 100")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Value1 || '/' || Value2 FROM Types WHERE TypeNo = 1009")).toString(),
            QStringLiteral("1000/50"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Display FROM Display")).toString(), QStringLiteral("Welcome"));

  SetUpRecords::SetUpRows changed = Rows();
  changed.receiptKind.reset();  // a page not loaded keeps its row
  changed.giftRule.reset();
  changed.changeSaler = false;
  // Cleared is not the same as reset: an empty prefix is written as an empty code and its row
  // stays, while a reset field leaves the stored value alone.
  changed.weightPrefix.clear();
  changed.display = QStringLiteral("Again");
  SetUpRecords::WriteSetUp(Cn(), changed);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Company")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Company_Name FROM Company")).toString(), QStringLiteral(" Shop "))
      << "an existing identity row takes the name as typed";
  // Still the "2" of the first write, because receiptKind was reset.
  EXPECT_EQ(TypesCode(25), QStringLiteral("2"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Value1 FROM Types WHERE TypeNo = 1009")).toString(), QStringLiteral("1000"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 100")).toInt(), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COALESCE(Code, '') FROM Types WHERE TypeNo = 1004")).toString(), QString());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 1004")).toInt(), 1) << "changed, not added";
  // The display line is also changed in place: "Again" replaces "Welcome" in the same single row.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Display")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Display FROM Display")).toString(), QStringLiteral("Again"));
}

TEST_F(RecordsTest, AFailedSettingsWriteLeavesEveryRowAsItWas) {
  SetUpRecords::WriteSetUp(Cn(), Rows());
  const QString before = SetUpState();
  // Without its table the display line cannot be written, so WriteSetUp fails although its other
  // rows could be stored.
  Cn().Execute(QStringLiteral("DROP TABLE Display"));
  SetUpRecords::SetUpRows changed = Rows();
  // These three changes touch the company row, a Types code and the TypeNo 100 row, all covered by
  // SetUpState. Had any of them been kept, the comparison below would fail.
  changed.company->name = QStringLiteral("Other");
  changed.receiptKind = QStringLiteral("1");
  changed.changeSaler = false;
  EXPECT_THROW(SetUpRecords::WriteSetUp(Cn(), changed), platform::RuntimeError) << "the display line cannot be written";
  // The failed write must have ended its own transaction, or the next write on this shared
  // connection would start inside it.
  EXPECT_FALSE(Cn().InTransaction());
  EXPECT_EQ(SetUpState(), before);
}

TEST_F(RecordsTest, CashRegistersAreAddedOnceAndDeleted) {
  const auto count = [] { return Scalar(QStringLiteral("SELECT COUNT(*) FROM Stations")).toInt(); };
  // Counted from the present number, since the database may already hold stations.
  const int start = count();
  EXPECT_TRUE(SetUpRecords::AddStation(Cn(), QStringLiteral("Front")));
  EXPECT_FALSE(SetUpRecords::AddStation(Cn(), QStringLiteral("Front"))) << "a name taken";
  EXPECT_EQ(count(), start + 1);
  const int id = Scalar(QStringLiteral("SELECT ID FROM Stations WHERE Station_Name = 'Front'")).toInt();
  SetUpRecords::DeleteStation(Cn(), id);
  EXPECT_EQ(count(), start);

  // No station key left in 16 bits: raised, nothing added.
  Cn().Execute(QStringLiteral("INSERT INTO Stations (ID, Station_Name) VALUES (32767, 'Last')"));
  // The highest key is now 32767, the largest signed 16-bit value, so the next would be 32768. A
  // try block is used instead of EXPECT_THROW because the error number has to be checked too.
  try {
    SetUpRecords::AddStation(Cn(), QStringLiteral("Beyond"));
    ADD_FAILURE() << "no overflow raised";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.Err().Number, 6);
  }
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Stations WHERE Station_Name = 'Beyond'")).toInt(), 0);
  EXPECT_FALSE(Cn().InTransaction());
}

TEST_F(RecordsTest, AUserIsWrittenChangedAndDeleted) {
  // An active administrator exists before the cashier is added, so changing and deleting the
  // cashier never concerns the last one.
  const qint64 admin = AddUser(QStringLiteral("boss"), QStringLiteral("8"));
  UserRecords::UserWrite user;
  user.name = QStringLiteral("Cashier");
  user.userName = QStringLiteral("sara");
  user.location = QStringLiteral("Front");
  user.permissions = QStringLiteral("2;6");
  user.active = 1;
  // A null of type int: the user belongs to no group.
  user.group = QVariant(QMetaType::fromType<int>());
  user.password = QStringLiteral("hash1");
  ASSERT_EQ(UserRecords::SaveUser(Cn(), user), UserRecords::Saved::Saved);
  // The id was left unset for the first save, which adds the user. With the id filled in, the same
  // struct now changes that row.
  user.id = Scalar(QStringLiteral("SELECT ID FROM Users WHERE UserName = 'sara'")).toLongLong();
  ASSERT_GT(user.id, admin);

  // A change without a password keeps the stored one.
  user.name = QStringLiteral("Head cashier");
  user.password.clear();
  ASSERT_EQ(UserRecords::SaveUser(Cn(), user), UserRecords::Saved::Saved);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name || '/' || Password FROM Users WHERE ID = ?"), {user.id}).toString(),
            QStringLiteral("Head cashier/hash1"));
  user.password = QStringLiteral("hash2");
  ASSERT_EQ(UserRecords::SaveUser(Cn(), user), UserRecords::Saved::Saved);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Password FROM Users WHERE ID = ?"), {user.id}).toString(), QStringLiteral("hash2"));

  // Nothing refers to this user and another administrator remains, so the deletion is allowed.
  EXPECT_TRUE(UserRecords::DeleteUser(Cn(), user.id));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE ID = ?"), {user.id}).toInt(), 0);
}

TEST_F(RecordsTest, RefusedUserWritesLeaveTheTableAsItWas) {
  const qint64 admin = AddUser(QStringLiteral("boss"), QStringLiteral("8"));
  const qint64 cashier = AddUser(QStringLiteral("sara"), QStringLiteral("2"));
  const qint64 seller = AddUser(QStringLiteral("ali"), QStringLiteral("2"));
  // This row names the seller, which is what makes deleting that user refused further down.
  Cn().Execute(QStringLiteral("INSERT INTO Price_History (EAN_CODE, UserID, DateTime, Price) VALUES ('A', ?, '', 1)"),
               {seller});
  const QString before = UsersState();

  // Builds a write whose name and password differ from the stored ones, so even a partly stored
  // change alters UsersState. An id of 0 stands for a new user.
  const auto write = [&](qint64 id, const char* userName, const char* permissions, int active) {
    UserRecords::UserWrite user;
    user.id = id;
    user.name = QStringLiteral("changed");
    user.userName = QString::fromLatin1(userName);
    user.permissions = QString::fromLatin1(permissions);
    user.active = active;
    user.group = QVariant(QMetaType::fromType<int>());
    user.password = QStringLiteral("new");
    return user;
  };
  struct Case {
    const char* what;
    UserRecords::UserWrite user;
    UserRecords::Saved refused;
  };
  // Token 8 marks an administrator, and boss is the only user with it. Setting active to 0 or
  // changing the permissions to "1;2" would therefore leave none. The first two cases run into
  // names already stored, " sara " only once its spaces are trimmed.
  const QList<Case> cases = {
      {"a new user with a name taken (spaces trimmed)", write(0, " sara ", "2", 1), UserRecords::Saved::NameTaken},
      {"a user renamed to another's name", write(cashier, "boss", "2", 1), UserRecords::Saved::NameTaken},
      {"the last administrator deactivated", write(admin, "boss", "8", 0), UserRecords::Saved::LastAdministrator},
      {"the last administrator's token taken away", write(admin, "boss", "1;2", 1),
       UserRecords::Saved::LastAdministrator},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UserRecords::SaveUser(Cn(), c.user), c.refused) << c.what;
    // Compared after each case, so a failure points to the write that caused it.
    EXPECT_EQ(UsersState(), before) << c.what;
    EXPECT_FALSE(Cn().InTransaction()) << c.what;
  }

  // The user changed was deleted at another station meanwhile: raised, nothing written.
  try {
    // No user has the id seller + 100, which gives the same situation as a row deleted elsewhere.
    // Unlike the refusals above, this is raised as an error and not returned.
    UserRecords::SaveUser(Cn(), write(seller + 100, "gone", "2", 1));
    ADD_FAILURE() << "a change of a deleted user raised nothing";
  } catch (const platform::RuntimeError& e) {
    EXPECT_TRUE(db::RowGone(e.Err())) << e.Err().Description.toStdString();
  }
  EXPECT_EQ(UsersState(), before);

  // A refused deletion is reported by returning false, without an error. The seller is not an
  // administrator, so only the price change stands in the way.
  EXPECT_FALSE(UserRecords::DeleteUser(Cn(), seller)) << "named by a price change";
  EXPECT_FALSE(UserRecords::DeleteUser(Cn(), admin)) << "the last active administrator";
  EXPECT_EQ(UsersState(), before);
  EXPECT_FALSE(Cn().InTransaction());
}

}  // namespace
