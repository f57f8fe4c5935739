// The voucher procedures: numbers, headers and lines, inside the caller's transaction.

#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

namespace {

using namespace MainModule;

class Vouchers : public testsupport::DatabaseTest {
 protected:
  // Every argument is bound as text, whatever type its QVariant has. With maxId given, @MaxID is
  // appended after the inputs and can be read only once Execute has run; without it the procedure
  // gets no output parameter.
  db::RecordsetPtr Call(const QString& name, const QList<QPair<QString, QVariant>>& args, qint64* maxId = nullptr) {
    db::Command cmd;
    cmd.ActiveConnection = gConnection;
    cmd.CommandType = db::adCmdStoredProc;
    cmd.CommandText = name;
    for (const auto& [argName, value] : args) cmd.AddParameter(argName, db::adVarWChar, value);
    if (maxId) cmd.Parameters.Append(db::Command::CreateParameter(QStringLiteral("@MaxID"), db::adBigInt, db::adParamOutput));
    db::RecordsetPtr rows = cmd.Execute();
    if (maxId) *maxId = cmd.Parameters.Item(QStringLiteral("@MaxID")).Value.toLongLong();
    return rows;
  }

  qint64 NewCode() { return Call(QStringLiteral("sp_tblDocumentH_GetNewCode"), {})->Fields(0).Long(); }

  // Returns the header's ID from @MaxID, not its code; the lines refer to this ID. It starts at 0,
  // so an output left unset fails the test's check for a positive ID.
  qint64 Insert(qint64 code) {
    qint64 id = 0;
    Call(QStringLiteral("sp_tblDocumentH_Insert"),
         {{"@Code", code}, {"@Date", QStringLiteral("1405/09/24")}, {"@Time", QStringLiteral("10:30")},
          {"@UserID", 1}, {"@Transfer", false}, {"@Permanent", false}, {"@Serial", QVariant()}, {"@Note", QVariant()}},
         &id);
    return id;
  }
};

TEST_F(Vouchers, NumbersHeadersAndLinesInOneTransaction) {
  ASSERT_TRUE(OpenConnection());
  gConnection->BeginTrans();
  EXPECT_EQ(NewCode(), 1);
  const qint64 id = Insert(1);
  EXPECT_GT(id, 0);
  Call(QStringLiteral("sp_tblDocumentD_Insert"),
       {{"@DocumentHID", id}, {"@AccountingGroupID", 7}, {"@Debt", 1500.0}, {"@Credit", 0.0}, {"@Comment", QStringLiteral("فروش")}});
  Call(QStringLiteral("sp_tblDocumentD_Insert"),
       {{"@DocumentHID", id}, {"@AccountingGroupID", 9}, {"@Debt", 0.0}, {"@Credit", 1500.0}, {"@Comment", QVariant()}});
  // Asking does not use a number up: no header with code 2 is inserted before the commit, and the
  // next transaction is given 2 again.
  EXPECT_EQ(NewCode(), 2);
  gConnection->CommitTrans();

  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT Code FROM tblDocumentH WHERE ID = ?"), {id}).toLongLong(), 1);
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT Time FROM tblDocumentH WHERE ID = ?"), {id}).toString(), QStringLiteral("10:30"));
  EXPECT_DOUBLE_EQ(gConnection->Scalar(QStringLiteral("SELECT SUM(Debt) - SUM(Credit) FROM tblDocumentD WHERE DocumentHID = ?"), {id}).toDouble(), 0);
  // A balance of 1500 - 1500 = 0 alone would not show that both lines were stored; the count does.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentD WHERE DocumentHID = ?"), {id}).toInt(), 2);

  // Rolled back: the number is free again.
  gConnection->BeginTrans();
  EXPECT_EQ(NewCode(), 2);
  Insert(2);
  gConnection->RollbackTrans();
  gConnection->BeginTrans();
  EXPECT_EQ(NewCode(), 2);
  // Ends the last open transaction, which the check below depends on.
  gConnection->RollbackTrans();

  EXPECT_THROW(NewCode(), platform::RuntimeError) << "outside a transaction";
  CloseConnection();
}

}  // namespace
