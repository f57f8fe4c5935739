// Saving purchase and purchase-return invoices: header, exact lines, the two voucher
// lines, stock, the window's own pending serial numbers, numbering under the lock.

#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>

#include "core/MainModule.h"
#include "database/Connection.h"
#include "database/SaveKey.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "purchase/PurchaseData.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Another station's transaction holding the purchase's numbering locks (the invoice's
// code and number, the voucher's code) until it goes.
class NumberingHeld {
 public:
  // Returns once the thread either holds both locks or has failed, so the caller must look at
  // Failure() before relying on the locks. The thread uses its own connection and captures this,
  // which is why the object has to outlive it.
  explicit NumberingHeld(const QString& connectionString) {
    thread_.reset(QThread::create([this, connectionString] {
      try {
        auto cn = std::make_shared<db::Connection>();
        cn->Open(connectionString);
        cn->BeginTrans();
        db::TakeLock(*cn, QStringLiteral("Whs_QTYDocH"));
        db::TakeLock(*cn, QStringLiteral("tblDocumentH"));
        held_.release();
        // The transaction stays open while the thread waits here, and the locks stay with it until
        // the destructor lets it go on.
        release_.acquire();
        // Rolling back frees the locks and leaves no trace in the catalogue.
        cn->RollbackTrans();
        cn->Close();
      } catch (const platform::RuntimeError& e) {
        // Stored before the semaphore is released, so the constructor's acquire guarantees that
        // the text is complete when it is read.
        failure_ = e.what();
        held_.release();
      }
      // Runs on the thread that opened the connection, after success and failure alike.
      db::CloseAllSessions();
    }));
    thread_->start();
    held_.acquire();
  }
  // The wait keeps the semaphores alive until the thread has finished with them. If the thread
  // failed early, the extra release has no effect.
  ~NumberingHeld() {
    release_.release();
    thread_->wait();
  }
  const std::string& Failure() const { return failure_; }

 private:
  std::unique_ptr<QThread> thread_;
  QSemaphore held_;
  QSemaphore release_;
  std::string failure_;
};

class PurchaseSaveTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(OpenConnection());
    // Supplier 7 has ledger account 512, while 8 has none and serves the tests of a refused save.
    gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, AccountingGroupID) "
                                        "VALUES (7, 10, '12', 'Supplier', 512), (8, 10, '13', 'No account', NULL)"));
    for (const char* barcode : {"A", "B"})
      gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES (?, 'good', 100)"),
                           {QString::fromLatin1(barcode)});
    // Both serial numbers sit at the placeholder Code 1 and differ only in owner, so a save for
    // 'mine' must move the first and leave the second.
    gConnection->Execute(QStringLiteral("INSERT INTO Serial (SerialNo, Ean_Code, Code, PendingOwner) "
                                        "VALUES ('1', 'A', 1, 'mine'), ('2', 'A', 1, 'theirs')"));
    CloseConnection();
  }

  static purchase::PurchaseDocument Document(int mode, const QString& number) {
    purchase::PurchaseDocument doc;
    doc.mode = mode;
    doc.docNoText = number;
    doc.date = QStringLiteral("1405/01/15");
    doc.companyId = 7;
    // Mode 1 books to the purchase account 29 and a return to 30.
    doc.accountId = mode == 1 ? 29 : 30;
    doc.userId = 5;
    doc.warehouseCode = 1;
    doc.time = QStringLiteral("09:05:07");
    // For A, 1000 less 6.5% is 935, and 2.4 of them cost 2244. For B, 1000 less 10% is 900, plus
    // 9% is 981, and three cost 2943. The sum is 5187.
    doc.lines = {{QStringLiteral("A"), 2.4, 1000, 6.5, 0, purchase::CalculateRowPrice(1000, 2.4, 6.5, 0)},
                 {QStringLiteral("B"), 3, 1000, 10, 9, purchase::CalculateRowPrice(1000, 3, 10, 9)}};
    doc.docSum = doc.lines[0].price + doc.lines[1].price;
    return doc;
  }

  // Runs one save in its own transaction. On any exception it rolls back, closes the connection
  // and rethrows, so a test can check the error and then query the catalogue.
  static purchase::SavedPurchase Save(const purchase::PurchaseDocument& doc) {
    EXPECT_TRUE(OpenConnection());
    purchase::SavedPurchase saved;
    try {
      gConnection->BeginTrans();
      saved = purchase::SavePurchase(gConnection, doc);
      gConnection->CommitTrans();
    } catch (...) {
      gConnection->RollbackTrans();
      CloseConnection();
      throw;
    }
    CloseConnection();
    return saved;
  }

  static QStringList Query(const QString& sql, const QVariantList& params = {}) { return Rows(sql, params); }
};

TEST_F(PurchaseSaveTest, APurchaseAndAReturnWriteHeaderExactLinesVoucherStockAndOnlyTheirOwnSerials) {
  // The number is typed with a leading space, yet it must come back as "15".
  purchase::PurchaseDocument buy = Document(1, QStringLiteral(" 15"));
  buy.serialOwner = QStringLiteral("mine");
  const purchase::SavedPurchase first = Save(buy);
  EXPECT_EQ(first.code, 2) << "the first invoice of a new catalogue never takes the serial placeholder Code 1";
  EXPECT_EQ(first.docNo, QStringLiteral("15"));
  EXPECT_EQ(Query(QStringLiteral("SELECT DocNo, TransType, CompanyID, DocDate, UserID, DocTime, IsUpdatable, "
                                 "WarehouseCode FROM Whs_QTYDocH WHERE Code = ?"),
                  {first.code}),
            QStringList{QStringLiteral("15|1|7|1405/01/15|5|09:05:07|1|1")});
  EXPECT_EQ(Query(QStringLiteral("SELECT EAN_Code, Qty, MFee, Discount, Fee, Price, TaxValue FROM Whs_QTYDocD "
                                 "WHERE Code = ? ORDER BY ID"),
                  {first.code}),
            (QStringList{QStringLiteral("A|2.4|1000|6.5|935|2244|0"), QStringLiteral("B|3|1000|10|990|2943|9")}))
      << "the typed quantity and percentages are kept exactly";
  // A purchase debits account 29 and credits the supplier's 512 with the same 5187, so the voucher
  // balances.
  EXPECT_EQ(Query(QStringLiteral("SELECT AccountingGroupID, Debt, Credit, Comment FROM tblDocumentD "
                                 "WHERE DocumentHID = ? ORDER BY ID"),
                  {first.voucherId}),
            (QStringList{QStringLiteral("29|5187|0|فاکتور خريد شماره  15  مورخ : 1405/01/15"),
                         QStringLiteral("512|0|5187|فاکتور خريد شماره  15  مورخ : 1405/01/15")}));
  EXPECT_EQ(Query(QStringLiteral("SELECT UserID FROM tblDocumentH WHERE ID = ?"), {first.voucherId}),
            QStringList{QStringLiteral("5")})
      << "the voucher is booked to the signed-in user";
  // Serial 1 now carries the invoice's code and no pending owner; serial 2 is as it was seeded.
  EXPECT_EQ(Query(QStringLiteral("SELECT SerialNo, Code, COALESCE(PendingOwner, '') FROM Serial ORDER BY SerialNo")),
            (QStringList{QStringLiteral("1|%1|").arg(first.code), QStringLiteral("2|1|theirs")}));

  purchase::PurchaseDocument back = Document(4, QStringLiteral("15"));
  // Only A goes back, so the sum is set again to 2244. Stock of A falls from 2.4 to 0 and B stays
  // at 3.
  back.lines.removeLast();
  back.docSum = back.lines[0].price;
  const purchase::SavedPurchase second = Save(back);
  EXPECT_EQ(second.docNo, QStringLiteral("15")) << "a return may carry a purchase's number";
  // The return swaps the sides: the supplier is debited and account 30 credited.
  EXPECT_EQ(Query(QStringLiteral("SELECT AccountingGroupID, Debt, Credit FROM tblDocumentD WHERE DocumentHID = ? "
                                 "ORDER BY ID"),
                  {second.voucherId}),
            (QStringList{QStringLiteral("30|0|2244"), QStringLiteral("512|2244|0")}));
  EXPECT_EQ(Query(QStringLiteral("SELECT Barcode, Stock FROM Stock ORDER BY Barcode")),
            (QStringList{QStringLiteral("A|0"), QStringLiteral("B|3")}));
  EXPECT_EQ(Query(QStringLiteral("SELECT Code FROM Serial WHERE SerialNo = '2'")), QStringList{QStringLiteral("1")});
}

TEST_F(PurchaseSaveTest, TakenNumbersMoveUpOrphanLinesStayAndASupplierWithoutAccountLeavesNothing) {
  Save(Document(1, QStringLiteral("3")));
  Save(Document(1, QStringLiteral("4")));
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty) VALUES (50, 'B', 1)"));
  CloseConnection();
  // Asks for 3 while 3 and 4 are taken, so the next free number is 5.
  const purchase::SavedPurchase moved = Save(Document(1, QStringLiteral("3")));
  EXPECT_EQ(moved.docNo, QStringLiteral("5"));
  EXPECT_EQ(moved.code, 51) << "the key starts above lines whose header is gone";
  EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD WHERE Code = 50")), QStringList{QStringLiteral("1")});

  purchase::PurchaseDocument orphan = Document(1, QStringLiteral("9"));
  orphan.companyId = 8;
  try {
    Save(orphan);
    FAIL() << "saved without a supplier account";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.Err().Number, 1010);
  }
  // Three headers and three vouchers belong to the three good saves above; the refused one added
  // neither.
  EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH")), QStringList{QStringLiteral("3")});
  EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM tblDocumentH")), QStringList{QStringLiteral("3")});
}

// Refused for what it names, a purchase takes no number: on PostgreSQL another station
// holding the numbering locks does not hold it up. Nothing of it is written.
TEST_F(PurchaseSaveTest, ARefusedPurchaseIsRefusedBeforeItsNumbersAndWritesNothing) {
  // Each case spoils one otherwise valid document and names the error expected. The case with both
  // faults fixes the order of the checks: the missing account is reported before the missing
  // warehouse.
  struct Case {
    const char* name;
    void (*change)(purchase::PurchaseDocument&);
    int number;
    QString description;
  } cases[] = {
      {"the supplier has no ledger account", [](purchase::PurchaseDocument& d) { d.companyId = 8; }, 1010,
       QStringLiteral("کد طرف حساب مشخص نيست")},
      {"no warehouse is selected", [](purchase::PurchaseDocument& d) { d.warehouseCode = QVariant(); },
       platform::errnum::kIllegalOperation, QStringLiteral("No warehouse is selected.")},
      {"neither",
       [](purchase::PurchaseDocument& d) {
         d.companyId = 8;
         d.warehouseCode = QVariant();
       },
       1010, QStringLiteral("کد طرف حساب مشخص نيست")},
  };
  // Counts the rows of six tables in the order listed, so a leftover in any of them changes the
  // text.
  auto written = [] {
    QStringList counts;
    for (const char* table : {"Whs_QTYDocH", "Whs_QTYDocD", "tblDocumentH", "tblDocumentD", "Stock", "SaveKeys"})
      counts << Query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).join(QString());
    return counts.join(u'/');
  };
  ASSERT_TRUE(OpenConnection());
  const bool postgres = gConnection->GetBackend() == db::Backend::PostgreSQL;
  // A save that waits for a numbering lock fails here instead of waiting for good.
  if (postgres) gConnection->Execute(QStringLiteral("SET lock_timeout = '3s'"));
  {
    // Filled on PostgreSQL only. The enclosing block ends before the valid save further down,
    // which needs the locks this object holds.
    std::optional<NumberingHeld> other;
    if (postgres) {
      other.emplace(gConnectionString);
      // Without this check a thread that failed to take the locks would let the cases pass while
      // proving nothing.
      ASSERT_EQ(other->Failure(), std::string());
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      purchase::PurchaseDocument doc = Document(1, QStringLiteral("1"));
      c.change(doc);
      db::SaveKey key;
      try {
        // No transaction is begun here: this form takes the key and handles its own, so after a
        // refusal the key must not be pending and no transaction may be open.
        purchase::SavePurchase(*gConnection, doc, key);
        ADD_FAILURE() << "saved";
      } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.Err().Number, c.number) << e.what();
        EXPECT_EQ(e.Err().Description, c.description);
      }
      EXPECT_FALSE(key.Pending());
      EXPECT_FALSE(gConnection->InTransaction());
      EXPECT_EQ(written(), QStringLiteral("0/0/0/0/0/0"));
    }
  }
  // The timeout belongs to the session, so it is lifted before the save that should succeed.
  if (postgres) gConnection->Execute(QStringLiteral("RESET lock_timeout"));

  // With its supplier and warehouse the same invoice is stored whole, under its key.
  db::SaveKey key;
  // Code 2 and number 1 show that the refusals used up neither. The counts read one header, two
  // lines, one voucher with two lines, two stock rows and one save key.
  const purchase::SavedPurchase saved = purchase::SavePurchase(*gConnection, Document(1, QStringLiteral("1")), key);
  CloseConnection();
  EXPECT_EQ(saved.code, 2);
  EXPECT_EQ(saved.docNo, QStringLiteral("1"));
  EXPECT_EQ(written(), QStringLiteral("1/2/1/2/2/1"));
}

// Both stations ask for number 1 on every save, so they compete for the next number each time. The
// sixteen invoices must end with sixteen different numbers and codes.
TEST_F(PurchaseSaveTest, TwoStationsSavingAtOnceNeverShareANumberNorLoseLines) {
  constexpr int kEach = 8;
  // Copied before the threads start, so they do not read the global while running.
  const QString connectionString = gConnectionString;
  // Each thread opens its own connection and closes its sessions itself before it ends.
  auto station = [&] {
    auto cn = std::make_shared<db::Connection>();
    cn->Open(connectionString);
    for (int i = 0; i < kEach; ++i) {
      cn->BeginTrans();
      purchase::SavePurchase(cn, Document(1, QStringLiteral("1")));
      cn->CommitTrans();
    }
    cn->Close();
    db::CloseAllSessions();
  };
  QThread* a = QThread::create(station);
  QThread* b = QThread::create(station);
  a->start();
  b->start();
  // Both threads must have ended before they are deleted, as destroying a running QThread aborts
  // the program, and before the rows are counted.
  a->wait();
  b->wait();
  delete a;
  delete b;
  const QStringList numbers = Query(QStringLiteral("SELECT DocNo FROM Whs_QTYDocH"));
  const QStringList codes = Query(QStringLiteral("SELECT Code FROM Whs_QTYDocH"));
  EXPECT_EQ(numbers.size(), 2 * kEach);
  EXPECT_EQ(std::set<QString>(numbers.begin(), numbers.end()).size(), size_t{2 * kEach});
  EXPECT_EQ(std::set<QString>(codes.begin(), codes.end()).size(), size_t{2 * kEach});
  // Two stations with eight invoices of two lines each make 32 lines.
  EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD")), QStringList{QString::number(4 * kEach)});
}

}  // namespace
