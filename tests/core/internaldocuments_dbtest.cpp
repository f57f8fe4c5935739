// The internal documents' keys, number series, taken numbers and deletion, inside
// the caller's transaction: series of different kinds are numbered apart, the key
// runs over every kind, and a deletion goes or stays with the transaction.

#include <gtest/gtest.h>

#include "core/InternalDocuments.h"
#include "core/MainModule.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

namespace {

namespace docs = InternalDocuments;

class InternalDocumentsTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(MainModule::OpenConnection());
    // A send and a return of the centre, a receipt and two returns of the branch:
    // one of them numbered with a letter, one with spaces around its number.
    Exec("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, Atf) VALUES (5, '7', 2, NULL), (9, '3', 3, '77'), "
         "(2, '12', 1, NULL), (3, 'A40', 4, NULL), (4, ' 20 ', 4, NULL)");
    Exec("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty) VALUES (5, '100', 1), (5, '200', 2), (9, '100', 3), "
         "(2, '100', 4)");
  }

  void TearDown() override {
    MainModule::CloseConnection();
    DatabaseTest::TearDown();
  }

  db::Connection& cn() { return *MainModule::gConnection; }
  void Exec(const char* sql) { cn().Execute(QString::fromUtf8(sql)); }
  // Header and line counts of one document.
  QString Held(qint64 code) {
    return QStringLiteral("%1/%2").arg(
        cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE Code = ?"), {code}).toInt()).arg(
        cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = ?"), {code}).toInt());
  }
};

TEST_F(InternalDocumentsTest, SeriesAreNumberedApartAndTheKeyRunsOverEveryKind) {
  const struct {
    docs::Series series;
    qint64 next;
  } cases[] = {
      {{docs::kSendToBranch}, 8},
      {{docs::kReturnFromBranch}, 4},
      {{docs::kReceiptFromCentre}, 13},
      // Receipts and returns to the centre share one series; a number that is not all digits does not count.
      {{docs::kReceiptFromCentre, docs::kReturnToCentre}, 21},
      {{docs::kReturnToCentre}, 21},
      {{7}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(docs::ProposedDocNo(cn(), c.series), c.next) << c.series.first();
  cn().BeginTrans();
  EXPECT_EQ(docs::TakeNextCode(cn()), 10);
  for (const auto& c : cases) EXPECT_EQ(docs::TakeNextDocNo(cn(), c.series), c.next) << c.series.first();
  EXPECT_THROW(docs::TakeNextDocNo(cn(), {}), platform::RuntimeError);
  cn().RollbackTrans();

  // Keys and numbers are taken only under the lock, inside a transaction.
  EXPECT_THROW(docs::TakeNextCode(cn()), platform::RuntimeError);
  EXPECT_THROW(docs::TakeNextDocNo(cn(), {docs::kSendToBranch}), platform::RuntimeError);
}

TEST_F(InternalDocumentsTest, ANumberIsTakenOnlyWithinItsKindComparedTrimmed) {
  const struct {
    qint16 kind;
    const char* docNo;
    bool taken;
  } cases[] = {
      {docs::kSendToBranch, "7", true},      {docs::kSendToBranch, " 7 ", true},
      {docs::kReturnFromBranch, "7", false}, {docs::kReturnToCentre, "20", true},
      {docs::kReturnToCentre, "A40", true},  {docs::kReceiptFromCentre, "20", false},
  };
  for (const bool inTransaction : {false, true}) {
    if (inTransaction) cn().BeginTrans();
    for (const auto& c : cases)
      EXPECT_EQ(docs::DocNoTaken(cn(), c.kind, QString::fromLatin1(c.docNo)), c.taken)
          << c.kind << " '" << c.docNo << "' in transaction " << inTransaction;
    if (inTransaction) cn().RollbackTrans();
  }
}

TEST_F(InternalDocumentsTest, ADeletionTakesTheLinesAndGoesOrStaysWithTheTransaction) {
  cn().BeginTrans();
  // The replaced document must still be of the kind the save replaces.
  EXPECT_FALSE(docs::DeleteReplaced(cn(), 5, docs::kReturnFromBranch));
  EXPECT_FALSE(docs::DeleteReplaced(cn(), 99, docs::kReturnFromBranch));
  EXPECT_EQ(Held(5), QStringLiteral("1/2"));
  EXPECT_TRUE(docs::DeleteReplaced(cn(), 9, docs::kReturnFromBranch));
  EXPECT_EQ(Held(9), QStringLiteral("0/0"));
  docs::DeleteDocument(cn(), 5);
  EXPECT_EQ(Held(5), QStringLiteral("0/0"));
  EXPECT_EQ(Held(2), QStringLiteral("1/1"));
  cn().RollbackTrans();
  EXPECT_EQ(Held(5), QStringLiteral("1/2"));
  EXPECT_EQ(Held(9), QStringLiteral("1/1"));

  // Outside a transaction nothing is deleted.
  EXPECT_THROW(docs::DeleteDocument(cn(), 5), platform::RuntimeError);
  EXPECT_EQ(Held(5), QStringLiteral("1/2"));

  cn().BeginTrans();
  docs::DeleteDocument(cn(), 2);
  cn().CommitTrans();
  EXPECT_EQ(Held(2), QStringLiteral("0/0"));
  EXPECT_EQ(docs::ProposedDocNo(cn(), {docs::kReceiptFromCentre}), 1);
}

}  // namespace
