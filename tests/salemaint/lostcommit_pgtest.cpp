// A deletion or an edit window's line change whose COMMIT loses its answer is settled by
// its own key: done once, known not done, or (the server away) left for the user to
// check, never half done.

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <functional>
#include <optional>

#include "branchsend/InternalEdit.h"
#include "core/MainModule.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "salemaint/InvoiceDeletion.h"
#include "salemaint/SaleEdit.h"
#include "support/LostCommit.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;
using testsupport::LostCommit;

namespace {

class RoutineLostCommitTest : public testsupport::DatabaseTest {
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

// One writer tried in every situation, each on its document.
struct Writer {
  const char* name;
  QList<qint64> documents;  // one for each situation
  std::function<void(qint64)> write;
  std::function<QString(qint64)> state;                  // what the checks compare
  std::function<QString(const QString& before)> after;  // the state once written
};

void TryEverySituation(testsupport::LostCommitRig& rig, const Writer& writer) {
  const LostCommit situations[] = {LostCommit::EndedWhileHeld, LostCommit::ServerCommits, LostCommit::ServerGone};
  for (int n = 0; n < 3; ++n) {
    const LostCommit cut = situations[n];
    const qint64 code = writer.documents[n];
    SCOPED_TRACE(std::string(writer.name) + ", " + testsupport::LostCommitName(cut));
    const QString before = writer.state(code);
    ASSERT_TRUE(OpenConnection());
    const int cutBefore = rig.CommitsCut();
    ASSERT_TRUE(rig.Arm(cut)) << rig.HoldError().toStdString();
    const std::optional<platform::ErrObject> err = ErrorOf([&] { writer.write(code); });
    rig.Disarm();
    CloseConnection();
    EXPECT_EQ(rig.CommitsCut(), cutBefore + 1) << "the write's COMMIT was the one cut";
    switch (cut) {
      case LostCommit::ServerCommits:
        EXPECT_FALSE(err.has_value()) << err->Description.toStdString();
        break;
      case LostCommit::EndedWhileHeld:
        ASSERT_TRUE(err.has_value());
        EXPECT_TRUE(db::CommitNotStored(*err)) << err->Source.toStdString();
        EXPECT_EQ(writer.state(code), before) << "nothing written";
        ASSERT_TRUE(OpenConnection());
        EXPECT_FALSE(ErrorOf([&] { writer.write(code); }).has_value()) << "done again";
        CloseConnection();
        break;
      case LostCommit::ServerGone:
        ASSERT_TRUE(err.has_value());
        EXPECT_TRUE(db::CommitUnknown(*err)) << err->Source.toStdString();
        break;
    }
    EXPECT_EQ(writer.state(code), writer.after(before)) << "written whole, once";
    const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
    EXPECT_EQ(stock.kept, stock.recomputed);
  }
}

TEST_F(RoutineLostCommitTest, ADeletionIsDoneWholeOnceOrNotAtAll) {
  const QList<qint64> sales = Codes(QStringLiteral("SELECT Code FROM Whs_QTYDocH WHERE TransType = 2 ORDER BY Code"));
  const QList<qint64> internal = Codes(QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal ORDER BY Code"));
  ASSERT_EQ(sales.size(), 3);
  ASSERT_EQ(internal.size(), 3);
  QMap<qint64, qint64> vouchers;
  for (const qint64 code : sales)
    vouchers[code] = Text(QStringLiteral("SELECT DocumentHID FROM Whs_QTYDocH WHERE Code = ?"), {code}).toLongLong();
  const auto gone = [](const QString& before) {
    return QString(before).replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("0"));
  };
  const Writer writers[] = {
      {"sale invoice deletion", sales,
       [&](qint64 code) { EXPECT_TRUE(salemaint::DelRoutine(*gConnection, code, 2, vouchers[code], 0, 0)); },
       [&](qint64 code) {
         return Text(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocH WHERE Code = ?) || '/' || "
                                    "(SELECT COUNT(*) FROM Whs_QTYDocD WHERE Code = ?) || '/' || "
                                    "(SELECT COUNT(*) FROM tblDocumentD WHERE DocumentHID = ?) || '/' || "
                                    "(SELECT COUNT(*) FROM tblDocumentH WHERE ID = ?)"),
                     {code, code, vouchers[code], vouchers[code]});
       },
       gone},
      {"internal document deletion", internal,
       [](qint64 code) { EXPECT_TRUE(branchsend::DeleteDocument(*gConnection, code)); },
       [](qint64 code) {
         return Text(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE Code = ?) || '/' || "
                                    "(SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = ?)"),
                     {code, code});
       },
       gone},
  };
  testsupport::LostCommitRig rig;
  for (const Writer& writer : writers) TryEverySituation(rig, writer);
}

TEST_F(RoutineLostCommitTest, AnEditWindowsLineChangeIsWrittenWholeOnceOrNotAtAll) {
  const qint64 sale = Codes(QStringLiteral("SELECT MIN(Code) FROM Whs_QTYDocH WHERE TransType = 2")).value(0);
  const qint64 send = Codes(QStringLiteral("SELECT MIN(Code) FROM Whs_QTYDocHInternal WHERE TransType = 2")).value(0);
  const QString barcode = Text(QStringLiteral("SELECT MIN(EAN_Code) FROM Goods WHERE EAN_Code <> ?"), {QString()});
  // The lines of the document: "lines"; for a sale also whether the header's total is
  // theirs: "lines/1".
  const auto saleLines = [](qint64 code) {
    return Text(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocD WHERE Code = ?) || '/' || "
                               "(SELECT CASE WHEN ABS(h.DocSum - (SELECT COALESCE(SUM(Price), 0) FROM Whs_QTYDocD "
                               "WHERE Code = h.Code)) < 0.01 THEN 1 ELSE 0 END FROM Whs_QTYDocH h WHERE h.Code = ?)"),
                {code, code});
  };
  const auto internalLines = [](qint64 code) {
    return Text(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = ?"), {code});
  };
  const auto oneMore = [](const QString& before) {
    return QString(before).replace(0, before.indexOf(u'/') < 0 ? before.size() : before.indexOf(u'/'),
                                   QString::number(before.section(u'/', 0, 0).toInt() + 1))
        .replace(QStringLiteral("/0"), QStringLiteral("/1"));
  };
  const Writer writers[] = {
      {"sale invoice line", {sale, sale, sale},
       [&](qint64 code) {
         EXPECT_EQ(salemaint::CommitLine(*gConnection, code, 2, 0, {barcode, 1, 100, 0, 100, 0}, {}),
                   salemaint::EditResult::Done);
       },
       saleLines, oneMore},
      {"internal document line", {send, send, send},
       [&](qint64 code) { EXPECT_GT(branchsend::CommitLine(*gConnection, code, 0, {barcode, 1, 100, 0}), 0); },
       internalLines, oneMore},
  };
  testsupport::LostCommitRig rig;
  for (const Writer& writer : writers) TryEverySituation(rig, writer);
}

TEST_F(RoutineLostCommitTest, AnEditWindowsHeaderSaveIsWrittenWholeOnceOrNotAtAll) {
  const QList<qint64> internal = Codes(QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal ORDER BY Code"));
  ASSERT_EQ(internal.size(), 3);
  const qint32 branch =
      static_cast<qint32>(Codes(QStringLiteral("SELECT ID FROM tblCenterBranches WHERE TypeNo = 2 ORDER BY ID")).value(0));
  ASSERT_NE(branch, 0);
  // The header's note and whether its total is its lines'.
  const auto header = [](qint64 code) {
    return Text(QStringLiteral("SELECT COALESCE(h.Note, '') || '/' || CASE WHEN ABS(h.DocSum - (SELECT COALESCE(SUM(Price), 0) "
                               "FROM Whs_QTYDocDInternal WHERE Code = h.Code)) < 0.01 THEN 1 ELSE 0 END "
                               "FROM Whs_QTYDocHInternal h WHERE h.Code = ?"),
                {code});
  };
  const Writer writers[] = {
      {"internal document header", internal,
       [&](qint64 code) {
         branchsend::HeaderSave save;
         save.code = code;
         save.kind = static_cast<qint16>(
             Text(QStringLiteral("SELECT TransType FROM Whs_QTYDocHInternal WHERE Code = ?"), {code}).toInt());
         save.docNo = Text(QStringLiteral("SELECT DocNo FROM Whs_QTYDocHInternal WHERE Code = ?"), {code});
         save.docDate = gToday;
         save.docSum = 1;  // a stale total: the stored lines' is written
         save.companyId = branch;
         save.note = QStringLiteral("edited");
         EXPECT_EQ(branchsend::SaveHeader(*gConnection, save), branchsend::HeaderOutcome::Saved);
       },
       header, [](const QString&) { return QStringLiteral("edited/1"); }},
  };
  testsupport::LostCommitRig rig;
  for (const Writer& writer : writers) TryEverySituation(rig, writer);
}

}  // namespace
