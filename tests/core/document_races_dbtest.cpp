// An edit window's line commit into a document another station deletes: whether the
// deletion has committed already or is still in its transaction when the commit
// starts, the commit writes nothing (no line without its header, no stock change) and
// answers with the window's refusal.

#include <QThread>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include "branchreceive/InternalEdit.h"
#include "branchsend/InternalEdit.h"
#include "core/MainModule.h"
#include "database/Command.h"
#include "database/Connection.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "purchase/PurchaseData.h"
#include "purchase/PurchaseEdit.h"
#include "salemaint/InvoiceDeletion.h"
#include "salemaint/SaleEdit.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

class DocumentRaces : public testsupport::DatabaseTest {
 protected:
  // The COUNT(*) statement's value on the connection.
  static qint64 Count(db::Connection& cn, const QString& sql) { return cn.Scalar(sql).toLongLong(); }
};

const QString kDay = QStringLiteral("1403/05/10");

// One row of the deletion test: the rows to store, how another station deletes the document and
// how the window under test commits a line. The test body stays the same for each kind, and the
// two table names let it check the right pair afterwards.
struct Kind {
  const char* name;
  const char* headerTable;
  const char* lineTable;
  qint64 code;
  QStringList setUp;  // the document with one line of good A, quantity 2
  // Runs inside a transaction its caller has begun and commits later, so the deletion can be held
  // open. True means the document was deleted.
  std::function<bool(db::Connection&, qint64)> remove;
  // The line commit of the kind's edit window; true when it answered with its refusal.
  std::function<bool(db::Connection&, qint64)> commitRefused;
};

QList<Kind> Kinds() {
  return {
      {"sale invoice", "Whs_QTYDocH", "Whs_QTYDocD", 10,
       {QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, StationID, WarehouseCode, DocumentHID, "
                       "IsUpdatable) VALUES (10, '1', 2, '%1', 1, 1, 0, 1)")
            .arg(kDay),
        QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES (10, 'A', 2, 100, 200)")},
       [](db::Connection& cn, qint64 code) { return salemaint::DelRoutine(cn, code, 2, 0, 0, 0); },
       [](db::Connection& cn, qint64 code) {
         // Five of A, unlike the stored two, so a line that slipped through would show in the
         // stock as well as in the line table.
         const salemaint::EditLine line{QStringLiteral("A"), 5, 100, 0, 500, 0};
         // Each window has its own refusal: Gone here, a returned 0 for the internal send and
         // NotUpdatable for the internal receipt. The lambdas reduce them to one bool, so an
         // answer of another sort counts as no refusal.
         return salemaint::CommitLine(cn, code, 2, 0, line) == salemaint::EditResult::Gone;
       }},
      {"internal send", "Whs_QTYDocHInternal", "Whs_QTYDocDInternal", 20,
       {QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, DocDate) VALUES (20, '5', 2, '%1')").arg(kDay),
        QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, Fee, Price) VALUES (20, 'A', 2, 100, 200)")},
       [](db::Connection& cn, qint64 code) { return branchsend::DeleteDocument(cn, code); },
       [](db::Connection& cn, qint64 code) {
         return branchsend::CommitLine(cn, code, 0, {QStringLiteral("A"), 5, 100, 0}) == 0;
       }},
      {"internal receipt", "Whs_QTYDocHInternal", "Whs_QTYDocDInternal", 30,
       {QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, DocDate, IsUpdatable) "
                       "VALUES (30, '7', 1, '%1', 1)")
            .arg(kDay),
        QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, Fee, Price) VALUES (30, 'A', 2, 100, 200)")},
       [](db::Connection& cn, qint64 code) { return branchsend::DeleteDocument(cn, code); },
       [](db::Connection& cn, qint64 code) {
         return branchreceive::CommitLine(cn, code, 1, 0, {QStringLiteral("A"), 5, 100, 0}) ==
                branchreceive::EditResult::NotUpdatable;
       }},
  };
}

// COALESCE turns the NULL that SUM gives without rows into 0, so a good with no Stock row reads
// the same as one with nothing in stock.
double StockOfA(db::Connection& cn) {
  return cn.Scalar(QStringLiteral("SELECT COALESCE(SUM(Stock), 0) FROM Stock WHERE Barcode = 'A'")).toDouble();
}

TEST_F(DocumentRaces, ALineCommittedIntoADocumentDeletedAtAnotherStationWritesNothing) {
  const QString connectionString = gConnectionString;
  // The first round lets the deletion commit before the line commit starts, the second makes the
  // two overlap.
  for (const bool deletionStillOpen : {false, true}) {
    for (const Kind& kind : Kinds()) {
      const std::string name = std::string(kind.name) + (deletionStillOpen ? ", deletion in progress" : ", deleted");
      // Held by a shared pointer because the command below keeps the connection as its
      // ActiveConnection.
      auto cn = std::make_shared<db::Connection>();
      cn->Open(connectionString);
      // The kinds share tables and fixed codes, so each pass starts by emptying them, lines before
      // their headers.
      cn->Execute(QStringLiteral("DELETE FROM Whs_QTYDocD"));
      cn->Execute(QStringLiteral("DELETE FROM Whs_QTYDocH"));
      cn->Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal"));
      cn->Execute(QStringLiteral("DELETE FROM Whs_QTYDocHInternal"));
      if (Count(*cn, QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = 'A'")) == 0)
        cn->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('A', 'A', 100)"));
      for (const QString& sql : kind.setUp) cn->Execute(sql);
      // Runs once the document's rows are stored and before the other station starts, so the stock
      // is worked out with the line of two in place and the deletion has to take it back to 0.
      db::Command repair;
      repair.ActiveConnection = cn;
      repair.CommandType = db::adCmdStoredProc;
      repair.CommandText = QStringLiteral("sp_StockRepairAll");
      repair.Execute();

      // The other station deletes the document; in the second round it holds its
      // transaction open a while after the deletion, so the commit meets it there.
      std::promise<void> deleted;
      // Written on the station's thread and read on this one, hence atomic.
      std::atomic<bool> removed{false};
      std::thread station([&] {
        // An exception that left the thread's function would end the whole test program, so a
        // database error is turned into a test failure here.
        try {
          // A connection of its own, opened on this thread, makes the deletion a separate
          // transaction from that of the line commit.
          db::Connection other;
          other.Open(connectionString);
          other.BeginTrans();
          removed = kind.remove(other, kind.code);
          // Signals after the deletion but before the commit. Signalled earlier, the line commit
          // could run before the deletion and rightly succeed; signalled later, the second round
          // would never meet an open transaction.
          deleted.set_value();
          // Long enough for the other thread to start its commit and run into the uncommitted
          // deletion.
          if (deletionStillOpen) QThread::msleep(300);
          other.CommitTrans();
          other.Close();
        } catch (const platform::RuntimeError& e) {
          ADD_FAILURE() << name << ": " << e.what();
          deleted.set_value();
        }
        db::CloseAllSessions();
      });
      deleted.get_future().wait();
      // Joining here guarantees that the deletion has been committed before the line commit
      // starts. In the second round the join has to wait until after it, or the overlap would be
      // lost.
      if (!deletionStillOpen) station.join();

      bool refused = false;
      // The error is caught so that the thread is still joined below; destroying a joinable
      // std::thread ends the program.
      try {
        refused = kind.commitRefused(*cn, kind.code);
      } catch (const platform::RuntimeError& e) {
        ADD_FAILURE() << name << ": the commit raised " << e.what();
      }
      if (deletionStillOpen) station.join();

      // Without this check the test could pass although the deletion had failed and the refusal
      // had some other cause.
      EXPECT_TRUE(removed.load()) << name;
      EXPECT_TRUE(refused) << name << ": the commit did not refuse";
      EXPECT_EQ(Count(*cn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Code = %2").arg(kind.lineTable).arg(kind.code)), 0)
          << name << ": a line without its header";
      EXPECT_EQ(Count(*cn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Code = %2").arg(kind.headerTable).arg(kind.code)), 0)
          << name;
      // The deletion takes back the stored two, which leaves 0; any share of the refused five
      // would show as a difference.
      EXPECT_EQ(StockOfA(*cn), 0) << name << ": the stock kept a change of the refused line";
      cn->Close();
    }
  }
}

// Two edit windows on one document: one station commits a line (B, 1 x 50) while the
// other saves the header with the total its window read before (195: A 2 x 100, less
// 10 discount, plus 5 side costs). Whether the line had committed before the save or
// was still in its transaction when the save began, the header and the voucher carry
// the total of the stored lines, and a document paid in full stays paid in full.
struct HeaderKind {
  const char* name;
  const char* headerTable;
  const char* lineTable;
  qint64 code;
  qint64 voucherId;   // 0: the kind has no voucher
  bool paidInFull;    // the header's ReceivedPrice follows the total
  // The set-up stores DocSum 195 with a line worth 200: 200 - 10 + 5. The header is therefore
  // right until the other station adds its line.
  QStringList setUp;  // the document with discount 10, side costs 5 and its line of A
  // Returns nothing because the ASSERT macros inside the lambdas can be used only in functions
  // returning void.
  std::function<void(db::Connection&, qint64)> commitLine;
  // The header save with the total the window showed; true when it saved.
  std::function<bool(db::Connection&, qint64, double)> saveHeader;
};

QList<HeaderKind> HeaderKinds() {
  // The first arg() call fills the table name and the second the code. The internal table's
  // statement below names its table itself, so its one placeholder is the code.
  const QString lineOfA = QStringLiteral("INSERT INTO %1 (Code, EAN_Code, Qty, MFee, Fee, Price, TaxValue) VALUES (%2, 'A', 2, 100, 100, 200, 0)");
  const QString internalLineOfA = QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, MFee, Fee, Price) VALUES (%1, 'A', 2, 100, 100, 200)");
  return {
      {"sale invoice", "Whs_QTYDocH", "Whs_QTYDocD", 10, 1, true,
       {QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, StationID, WarehouseCode, DocumentHID, "
                       "IsUpdatable, Discount, Sarbar, DocSum, ReceivedPrice) VALUES (10, '1', 2, '%1', 1, 1, 1, 1, 10, 5, 195, 195)")
            .arg(kDay),
        lineOfA.arg(QStringLiteral("Whs_QTYDocD")).arg(10),
        QStringLiteral("INSERT INTO tblDocumentH (ID, Code, Date, UserID, Permanent) VALUES (1, 1, '%1', 1, 0)").arg(kDay)},
       [](db::Connection& cn, qint64 code) {
         const salemaint::EditLine line{QStringLiteral("B"), 1, 50, 0, 50, 0};
         ASSERT_EQ(salemaint::CommitLine(cn, code, 2, 0, line), salemaint::EditResult::Done);
       },
       [](db::Connection& cn, qint64 code, double shown) {
         salemaint::HeaderSave save;
         save.code = code;
         save.documentHID = 1;
         save.docNo = QStringLiteral("1");
         save.docDate = kDay;
         save.discount = 10;
         save.sarbar = 5;
         // Both figures start at the stale 195, as for a document paid in full. After the save
         // both have to be 245, so the amount received must move together with the total.
         save.total = save.received = shown;
         save.warehouseCode = 1;
         // The ids are looked up on the same connection instead of being written here as numbers.
         save.receivedAccount = salemaint::ReservedAccountId(cn, salemaint::ReservedAccount::CashBox);
         save.otherAccount = salemaint::ReservedAccountId(cn, salemaint::ReservedAccount::SalesRevenue);
         save.comment = QStringLiteral("sale 1");
         save.userId = 1;
         save.voucherTime = QStringLiteral("10:00");
         return salemaint::SaveHeader(cn, save) == salemaint::SaveResult::Saved;
       }},
      {"purchase invoice", "Whs_QTYDocH", "Whs_QTYDocD", 40, 2, false,
       {QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, AccountingGroupID) VALUES (7, 10, '12', 'Supplier', 512)"),
        QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, StationID, WarehouseCode, DocumentHID, "
                       "IsUpdatable, Discount, Sarbar, DocSum, CompanyID) VALUES (40, '3', 1, '%1', 1, 1, 2, 1, 10, 5, 195, 7)")
            .arg(kDay),
        lineOfA.arg(QStringLiteral("Whs_QTYDocD")).arg(40),
        QStringLiteral("INSERT INTO tblDocumentH (ID, Code, Date, UserID, Permanent) VALUES (2, 2, '%1', 1, 0)").arg(kDay),
        QStringLiteral("INSERT INTO tblDocumentD (DocumentHID, AccountingGroupID, Debt, Credit) VALUES (2, 512, 0, 195)"),
        QStringLiteral("INSERT INTO tblDocumentD (DocumentHID, AccountingGroupID, Debt, Credit) VALUES (2, 531, 195, 0)")},
       [](db::Connection& cn, qint64 code) {
         ASSERT_EQ(purchase::CommitLine(cn, code, 1, 0, {QStringLiteral("B"), 1, 50, 0, 0}),
                   purchase::EditResult::Done);
       },
       [](db::Connection& cn, qint64 code, double shown) {
         purchase::HeaderSave save;
         save.code = code;
         save.lastDocNo = 3;
         save.docNoText = QStringLiteral("3");
         save.date = kDay;
         save.discount = 10;
         save.sarbar = 5;
         save.total = shown;
         // Old and new supplier are equal, as are the two accounting groups in the next line: the
         // save changes no party, so the voucher may differ only in its amounts. Group 531 is the
         // debit entry of the set-up and 512, the supplier's group, the credit entry.
         save.supplierId = save.oldSupplierId = 7;
         save.accountingGroupId = save.oldAccountingGroupId = 531;
         save.warehouseCode = 1;
         save.userId = 1;
         save.time = QStringLiteral("10:00");
         purchase::HeaderOutcome outcome;
         // Only the returned result is judged here; what the save put into outcome is not looked
         // at, since the test reads the stored rows itself.
         return purchase::SaveHeader(cn, save, outcome) == purchase::HeaderResult::Saved;
       }},
      {"internal send", "Whs_QTYDocHInternal", "Whs_QTYDocDInternal", 20, 0, true,
       {QStringLiteral("INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (2, 'Branch', 2)"),
        QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, DocDate, CompanyID, Discount, Sarbar, "
                       "DocSum, ReceivedPrice) VALUES (20, '5', 2, '%1', 2, 10, 5, 195, 195)")
            .arg(kDay),
        internalLineOfA.arg(20)},
       [](db::Connection& cn, qint64 code) { ASSERT_NE(branchsend::CommitLine(cn, code, 0, {QStringLiteral("B"), 1, 50, 0}), 0); },
       [](db::Connection& cn, qint64 code, double shown) {
         branchsend::HeaderSave save;
         save.code = code;
         save.docNo = QStringLiteral("5");
         save.docDate = kDay;
         save.discount = 10;
         save.sarbar = 5;
         // The branch document also counts as paid in full, so its ReceivedPrice is checked
         // against the new total like the sale's.
         save.docSum = save.receivedPrice = shown;
         save.companyId = 2;
         return branchsend::SaveHeader(cn, save) == branchsend::HeaderOutcome::Saved;
       }},
      {"internal receipt", "Whs_QTYDocHInternal", "Whs_QTYDocDInternal", 30, 0, false,
       {QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, DocDate, IsUpdatable, Discount, Sarbar, "
                       "DocSum) VALUES (30, '7', 1, '%1', 1, 10, 5, 195)")
            .arg(kDay),
        internalLineOfA.arg(30)},
       [](db::Connection& cn, qint64 code) {
         ASSERT_EQ(branchreceive::CommitLine(cn, code, 1, 0, {QStringLiteral("B"), 1, 50, 0}), branchreceive::EditResult::Done);
       },
       [](db::Connection& cn, qint64 code, double) {
         // This header carries no total at all, which is why the shown amount is an unnamed
         // parameter. DocSum must still come out as 245, worked out from the stored lines.
         branchreceive::InternalHeader header;
         header.code = code;
         header.docNo = QStringLiteral("7");
         header.docDate = kDay;
         header.discount = 10;
         header.sarbar = 5;
         return branchreceive::SaveHeader(cn, header) == branchreceive::EditResult::Done;
       }},
  };
}

TEST_F(DocumentRaces, AHeaderSavedWithAStaleTotalWritesTheTotalOfTheStoredLines) {
  const QString connectionString = gConnectionString;
  for (const bool lineStillOpen : {false, true}) {
    for (const HeaderKind& kind : HeaderKinds()) {
      const std::string name = std::string(kind.name) + (lineStillOpen ? ", line change in progress" : ", line committed");
      auto cn = std::make_shared<db::Connection>();
      cn->Open(connectionString);
      for (const char* table : {"Whs_QTYDocD", "Whs_QTYDocH", "Whs_QTYDocDInternal", "Whs_QTYDocHInternal", "tblDocumentD",
                                "tblDocumentH", "tblCenterBranches"})
        cn->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
      // The purchase kind inserts this row anew in both rounds, so the one left by the round
      // before has to go first.
      cn->Execute(QStringLiteral("DELETE FROM Types WHERE Counter = 7"));
      if (Count(*cn, QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code IN ('A', 'B')")) == 0)
        cn->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('A', 'A', 100), ('B', 'B', 50)"));
      for (const QString& sql : kind.setUp) cn->Execute(sql);
      // What the window read before the other station's line: 2 x 100 - 10 + 5.
      const double shown = 195;

      // The other station's window commits its line; in the second round it holds its
      // transaction open a while after the line, so the header save meets it there.
      std::promise<void> committed;
      std::thread station([&] {
        try {
          db::Connection other;
          other.Open(connectionString);
          other.BeginTrans();
          kind.commitLine(other, kind.code);
          // Signals with the new line written but not committed. From here the header save may
          // start, and in the second round it finds the line's transaction open for another 300
          // ms.
          committed.set_value();
          if (lineStillOpen) QThread::msleep(300);
          other.CommitTrans();
          other.Close();
        } catch (const platform::RuntimeError& e) {
          ADD_FAILURE() << name << ": " << e.what();
          committed.set_value();
        }
        db::CloseAllSessions();
      });
      committed.get_future().wait();
      // In the first round the line is committed before the save begins, so the save can see it at
      // once and only the total passed in is stale.
      if (!lineStillOpen) station.join();

      bool saved = false;
      try {
        saved = kind.saveHeader(*cn, kind.code, shown);
      } catch (const platform::RuntimeError& e) {
        ADD_FAILURE() << name << ": the header save raised " << e.what();
      }
      // The checks below read the stored rows, so the station's transaction has to be finished by
      // now in the second round too.
      if (lineStillOpen) station.join();

      EXPECT_TRUE(saved) << name;
      const double lines =
          cn->Scalar(QStringLiteral("SELECT SUM(Price) FROM %1 WHERE Code = %2").arg(kind.lineTable).arg(kind.code)).toDouble();
      // 200 for A and 50 for B. This is checked first because the expected totals below are built
      // on it.
      EXPECT_EQ(lines, 250) << name << ": the other station's line";
      const auto header = [&](const char* column) {
        return cn->Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Code = %3").arg(QLatin1String(column), kind.headerTable).arg(kind.code))
            .toDouble();
      };
      // 250 - 10 + 5 = 245; a save that trusted the window would have left 195.
      EXPECT_EQ(header("DocSum"), lines - 10 + 5) << name << ": the header kept the stale total";
      if (kind.paidInFull) {
        EXPECT_EQ(header("ReceivedPrice"), lines - 10 + 5) << name;
      }
      if (kind.voucherId != 0) {
        // Sums one side over the voucher's entries, so the test does not depend on how many there
        // are. The sale's set-up stores a voucher without entries, so its entries come from the
        // code under test.
        const auto voucher = [&](const char* side) {
          return cn->Scalar(QStringLiteral("SELECT SUM(%1) FROM tblDocumentD WHERE DocumentHID = %2").arg(QLatin1String(side)).arg(kind.voucherId))
              .toDouble();
        };
        // Debit and credit are each compared with the same 245, which also proves that the voucher
        // balances.
        EXPECT_EQ(voucher("Debt"), lines - 10 + 5) << name << ": the voucher's debit";
        EXPECT_EQ(voucher("Credit"), lines - 10 + 5) << name << ": the voucher's credit";
      }
      cn->Close();
    }
  }
}

// The sale holds its Stock rows when it takes its numbers; a purchase of the same good
// saved meanwhile waits for those rows before it takes the numbering lock, so the two
// never wait on each other in a circle.
TEST_F(DocumentRaces, APurchaseSavedWhileASaleHoldsItsStockRowsWaitsBeforeItsNumbers) {
  // The test needs two transactions that write at the same time and wait for single rows, so it
  // runs on PostgreSQL alone.
  if (!testsupport::UsePostgres()) GTEST_SKIP() << "one writer at a time on SQLite";
  const QString connectionString = gConnectionString;
  auto cn = std::make_shared<db::Connection>();
  cn->Open(connectionString);
  if (Count(*cn, QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = 'A'")) == 0)
    cn->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('A', 'A', 100)"));
  // A row lock needs a row: without a Stock row for A there would be nothing for the sale to hold
  // and nothing for the purchase to wait on.
  if (Count(*cn, QStringLiteral("SELECT COUNT(*) FROM Stock WHERE Barcode = 'A'")) == 0)
    cn->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('A', 0, 0, 0)"));
  cn->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, AccountingGroupID) "
                             "VALUES (7, 10, '12', 'Supplier', 512)"));

  cn->BeginTrans();
  // This connection plays the sale. The rows stay locked until its transaction ends, so the
  // purchase of A started below cannot get past them before the commit.
  db::LockStockRows(*cn, {QStringLiteral("A")});

  std::atomic<bool> saved{false};
  // A plain string is enough because it is read only after the join, when the other thread has
  // finished writing.
  std::string failure;
  std::thread purchaser([&] {
    try {
      auto other = std::make_shared<db::Connection>();
      other->Open(connectionString);
      purchase::PurchaseDocument doc;
      doc.mode = 1;
      doc.docNoText = QStringLiteral("1");
      doc.date = kDay;
      doc.companyId = 7;
      doc.accountId = 29;
      doc.userId = 5;
      doc.warehouseCode = 1;
      doc.time = QStringLiteral("09:05:07");
      // The row price comes from the same function the purchase code offers, and the document's
      // sum is taken from this single line, so the two agree.
      doc.lines = {{QStringLiteral("A"), 2, 1000, 0, 0, purchase::CalculateRowPrice(1000, 2, 0, 0)}};
      doc.docSum = doc.lines[0].price;
      other->BeginTrans();
      purchase::SavePurchase(other, doc);
      other->CommitTrans();
      other->Close();
      saved = true;
    } catch (const platform::RuntimeError& e) {
      failure = e.what();
    }
    db::CloseAllSessions();
  });
  // The purchase is waiting for a lock before the sale goes on to its numbers.
  for (int wait = 0; wait < 500; ++wait) {
    // Any lock request not yet granted on the server ends the wait. If none appears within 500
    // rounds of 10 ms the test goes on without failing, so a missing wait costs about five seconds
    // and no more.
    if (Count(*cn, QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted")) > 0) break;
    QThread::msleep(10);
  }
  try {
    // Had the purchase taken a numbering lock before waiting for the Stock rows, each side would
    // now hold what the other wants. PostgreSQL would break that circle by failing one of them,
    // which shows up either as the failure below or as a purchase that was not saved.
    db::TakeLock(*cn, QStringLiteral("Whs_QTYDocH"));
    db::TakeLock(*cn, QStringLiteral("tblDocumentH"));
    // Ends the transaction and with it the hold on the Stock rows, so the waiting purchase can go
    // on.
    cn->CommitTrans();
  } catch (const platform::RuntimeError& e) {
    ADD_FAILURE() << "the sale's numbering lock: " << e.what();
    // Gives the locks back after an error as well; otherwise the purchase would keep waiting and
    // the join would not return.
    cn->RollbackTrans();
  }
  purchaser.join();
  EXPECT_TRUE(saved.load()) << failure;
  // Exactly one line of two proves that the purchase was completed after its wait and was stored
  // once.
  EXPECT_EQ(Count(*cn, QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD WHERE EAN_Code = 'A' AND Qty = 2")), 1);
  cn->Close();
}

}  // namespace
