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
#include "salemaint/InvoiceDeletion.h"
#include "salemaint/SaleEdit.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

using DocumentRaces = testsupport::DatabaseTest;

const QString kDay = QStringLiteral("1403/05/10");

struct Kind {
  const char* name;
  const char* headerTable;
  const char* lineTable;
  qint64 code;
  QStringList setUp;  // the document with one line of good A, quantity 2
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
         const salemaint::EditLine line{QStringLiteral("A"), 5, 100, 0, 500, 0};
         return salemaint::CommitLine(cn, code, 2, 0, line, {}) == salemaint::EditResult::Gone;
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

qint64 Count(db::Connection& cn, const QString& sql) { return cn.Scalar(sql).toLongLong(); }

double StockOfA(db::Connection& cn) {
  return cn.Scalar(QStringLiteral("SELECT COALESCE(SUM(Stock), 0) FROM Stock WHERE Barcode = 'A'")).toDouble();
}

TEST_F(DocumentRaces, ALineCommittedIntoADocumentDeletedAtAnotherStationWritesNothing) {
  const QString connectionString = gConnectionString;
  for (const bool deletionStillOpen : {false, true}) {
    for (const Kind& kind : Kinds()) {
      const std::string name = std::string(kind.name) + (deletionStillOpen ? ", deletion in progress" : ", deleted");
      auto cn = std::make_shared<db::Connection>();
      cn->Open(connectionString);
      cn->Execute(QStringLiteral("DELETE FROM Whs_QTYDocD"));
      cn->Execute(QStringLiteral("DELETE FROM Whs_QTYDocH"));
      cn->Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal"));
      cn->Execute(QStringLiteral("DELETE FROM Whs_QTYDocHInternal"));
      if (Count(*cn, QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = 'A'")) == 0)
        cn->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('A', 'A', 100)"));
      for (const QString& sql : kind.setUp) cn->Execute(sql);
      db::Command repair;
      repair.ActiveConnection = cn;
      repair.CommandType = db::adCmdStoredProc;
      repair.CommandText = QStringLiteral("sp_StockRepairAll");
      repair.Execute();

      // The other station deletes the document; in the second round it holds its
      // transaction open a while after the deletion, so the commit meets it there.
      std::promise<void> deleted;
      std::atomic<bool> removed{false};
      std::thread station([&] {
        try {
          db::Connection other;
          other.Open(connectionString);
          other.BeginTrans();
          removed = kind.remove(other, kind.code);
          deleted.set_value();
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
      if (!deletionStillOpen) station.join();

      bool refused = false;
      try {
        refused = kind.commitRefused(*cn, kind.code);
      } catch (const platform::RuntimeError& e) {
        ADD_FAILURE() << name << ": the commit raised " << e.what();
      }
      if (deletionStillOpen) station.join();

      EXPECT_TRUE(removed.load()) << name;
      EXPECT_TRUE(refused) << name << ": the commit did not refuse";
      EXPECT_EQ(Count(*cn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Code = %2").arg(kind.lineTable).arg(kind.code)), 0)
          << name << ": a line without its header";
      EXPECT_EQ(Count(*cn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Code = %2").arg(kind.headerTable).arg(kind.code)), 0)
          << name;
      EXPECT_EQ(StockOfA(*cn), 0) << name << ": the stock kept a change of the refused line";
      cn->Close();
    }
  }
}

// The sale holds its Stock rows when it takes its numbers; a purchase of the same good
// saved meanwhile waits for those rows before it takes the numbering lock, so the two
// never wait on each other in a circle.
TEST_F(DocumentRaces, APurchaseSavedWhileASaleHoldsItsStockRowsWaitsBeforeItsNumbers) {
  if (!testsupport::UsePostgres()) GTEST_SKIP() << "one writer at a time on SQLite";
  const QString connectionString = gConnectionString;
  auto cn = std::make_shared<db::Connection>();
  cn->Open(connectionString);
  if (Count(*cn, QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = 'A'")) == 0)
    cn->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('A', 'A', 100)"));
  if (Count(*cn, QStringLiteral("SELECT COUNT(*) FROM Stock WHERE Barcode = 'A'")) == 0)
    cn->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('A', 0, 0, 0)"));
  cn->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, AccountingGroupID) "
                             "VALUES (7, 10, '12', 'Supplier', 512)"));

  cn->BeginTrans();
  db::LockStockRows(*cn, {QStringLiteral("A")});

  std::atomic<bool> saved{false};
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
    if (Count(*cn, QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted")) > 0) break;
    QThread::msleep(10);
  }
  try {
    db::TakeLock(*cn, QStringLiteral("Whs_QTYDocH"));
    db::TakeLock(*cn, QStringLiteral("tblDocumentH"));
    cn->CommitTrans();
  } catch (const platform::RuntimeError& e) {
    ADD_FAILURE() << "the sale's numbering lock: " << e.what();
    cn->RollbackTrans();
  }
  purchaser.join();
  EXPECT_TRUE(saved.load()) << failure;
  EXPECT_EQ(Count(*cn, QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD WHERE EAN_Code = 'A' AND Qty = 2")), 1);
  cn->Close();
}

}  // namespace
