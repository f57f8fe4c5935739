// A deletion whose COMMIT loses its answer is settled by its own key: done once, known
// not done, or (the server away) left for the user to check, never half done.

#include <gtest/gtest.h>

#include <QMap>
#include <functional>
#include <optional>

#include "branchsend/InternalEdit.h"
#include "core/MainModule.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "salemaint/InvoiceDeletion.h"
#include "support/LostCommit.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;
using testsupport::LostCommit;

namespace {

class DeletionLostCommitTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime::currentDateTime());
    testsupport::SeedDemoShopWithADay();
    // A third internal document, a send of two lines.
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, DocDate) "
                                        "VALUES (900, '9', 2, ?)"), {gToday});
    gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, Fee, Price) "
                                        "SELECT 900, EAN_Code, 1, Cost, Cost FROM Goods ORDER BY EAN_Code LIMIT 2"));
    db::CallProcedure(*gConnection, QStringLiteral("sp_StockRepairAll"));
    CloseConnection();
  }
  static QList<qint64> Codes(const QString& sql) {
    QList<qint64> codes;
    EXPECT_TRUE(OpenConnection());
    for (db::RecordsetPtr rs = gConnection->Execute(sql); !rs->Eof(); rs->MoveNext()) codes << rs->Fields(0).Long();
    CloseConnection();
    return codes;
  }
  static QString Text(const QString& sql, const QVariantList& params) {
    EXPECT_TRUE(OpenConnection());
    const QString text = gConnection->Scalar(sql, params).toString();
    CloseConnection();
    return text;
  }
};

// The error a write raised, if it raised one.
std::optional<platform::ErrObject> ErrorOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const platform::RuntimeError& e) {
    return e.Err();
  }
  return std::nullopt;
}

TEST_F(DeletionLostCommitTest, ACutCommitIsSettledAndTheDocumentDeletedWholeOrNotAtAll) {
  struct Writer {
    const char* name;
    QList<qint64> documents;  // one for each situation
    std::function<void(qint64)> remove;
    std::function<QString(qint64)> left;  // what is left of the document: "headers/lines[/voucher lines]"
  };
  const QList<qint64> sales = Codes(QStringLiteral("SELECT Code FROM Whs_QTYDocH WHERE TransType = 2 ORDER BY Code"));
  const QList<qint64> internal = Codes(QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal ORDER BY Code"));
  ASSERT_EQ(sales.size(), 3);
  ASSERT_EQ(internal.size(), 3);
  QMap<qint64, qint64> vouchers;
  for (const qint64 code : sales)
    vouchers[code] = Text(QStringLiteral("SELECT DocumentHID FROM Whs_QTYDocH WHERE Code = ?"), {code}).toLongLong();
  const Writer writers[] = {
      {"sale invoice deletion", sales,
       [&](qint64 code) { EXPECT_TRUE(salemaint::DelRoutine(*gConnection, code, 2, vouchers[code], 0, 0)); },
       [&](qint64 code) {
         return Text(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocH WHERE Code = ?) || '/' || "
                                    "(SELECT COUNT(*) FROM Whs_QTYDocD WHERE Code = ?) || '/' || "
                                    "(SELECT COUNT(*) FROM tblDocumentD WHERE DocumentHID = ?) || '/' || "
                                    "(SELECT COUNT(*) FROM tblDocumentH WHERE ID = ?)"),
                     {code, code, vouchers[code], vouchers[code]});
       }},
      {"internal document deletion", internal,
       [](qint64 code) { EXPECT_TRUE(branchsend::DeleteDocument(*gConnection, code)); },
       [](qint64 code) {
         return Text(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE Code = ?) || '/' || "
                                    "(SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = ?)"),
                     {code, code});
       }},
  };
  const LostCommit situations[] = {LostCommit::EndedWhileHeld, LostCommit::ServerCommits, LostCommit::ServerGone};
  testsupport::LostCommitRig rig;
  for (const Writer& writer : writers) {
    for (int n = 0; n < 3; ++n) {
      const LostCommit cut = situations[n];
      const qint64 code = writer.documents[n];
      SCOPED_TRACE(std::string(writer.name) + ", " + testsupport::LostCommitName(cut));
      const QString before = writer.left(code);
      ASSERT_TRUE(OpenConnection());
      const int cutBefore = rig.CommitsCut();
      ASSERT_TRUE(rig.Arm(cut)) << rig.HoldError().toStdString();
      const std::optional<platform::ErrObject> err = ErrorOf([&] { writer.remove(code); });
      rig.Disarm();
      CloseConnection();
      EXPECT_EQ(rig.CommitsCut(), cutBefore + 1) << "the deletion's COMMIT was the one cut";
      switch (cut) {
        case LostCommit::ServerCommits:
          EXPECT_FALSE(err.has_value()) << err->Description.toStdString();
          break;
        case LostCommit::EndedWhileHeld:
          ASSERT_TRUE(err.has_value());
          EXPECT_TRUE(db::CommitNotStored(*err)) << err->Source.toStdString();
          EXPECT_EQ(writer.left(code), before) << "nothing deleted";
          ASSERT_TRUE(OpenConnection());
          EXPECT_FALSE(ErrorOf([&] { writer.remove(code); }).has_value()) << "done again";
          CloseConnection();
          break;
        case LostCommit::ServerGone:
          ASSERT_TRUE(err.has_value());
          EXPECT_TRUE(db::CommitUnknown(*err)) << err->Source.toStdString();
          break;
      }
      EXPECT_EQ(writer.left(code).remove(u'/').toInt(), 0) << "deleted whole: " << writer.left(code).toStdString();
      const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
      EXPECT_EQ(stock.kept, stock.recomputed);
    }
  }
}

}  // namespace
