// sp_StockRepair recomputes what changed and equals a full recomputation.

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <map>

#include "core/MainModule.h"
#include "database/Command.h"
#include "database/Connection.h"
#include "database/procedures/StockRepair.h"
#include "support/TestSupport.h"

namespace {

using StockRepair = testsupport::DatabaseTest;
using StockMap = std::map<QString, std::tuple<double, double, double>>;

// Each value holds Import, Export and Stock in that order, so two states of the whole table can be
// compared with one ==. Reading on the caller's connection also shows the changes of a transaction
// still open there.
StockMap ReadStock(db::Connection& cn) {
  StockMap out;
  db::RecordsetPtr rs = cn.Execute(QStringLiteral("SELECT Barcode, Import, Export, Stock FROM Stock ORDER BY Barcode"));
  for (; !rs->Eof(); rs->MoveNext())
    out[rs->Text(QStringLiteral("Barcode"))] = {rs->Double(QStringLiteral("Import")), rs->Double(QStringLiteral("Export")),
                                               rs->Double(QStringLiteral("Stock"))};
  return out;
}

// The procedure runs by name on the connection that made the changes, so inside an open
// transaction its work is committed or rolled back together with them.
void CallRepair(const db::ConnectionPtr& cn) {
  db::Command cmd;
  cmd.ActiveConnection = cn;
  cmd.CommandType = db::adCmdStoredProc;
  cmd.CommandText = QStringLiteral("sp_StockRepair");
  cmd.Execute();
}

TEST_F(StockRepair, CountsInboundAndOutboundKinds) {
  ASSERT_TRUE(MainModule::OpenConnection());
  db::ConnectionPtr cn = MainModule::gConnection;
  cn->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name) VALUES ('A', 'a')"));
  cn->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('A', 0, 0, 0)"));
  // code, kind, DocType (NULL invoice), quantity of A
  const struct {
    int code;
    int trans;
    QVariant docType;
    double qty;
  } invoices[] = {
      {1, 1, QVariant(), 10},   // purchase: in
      {2, 2, QVariant(), 3},    // sale: out
      {3, 3, QVariant(), 1},    // sale return: in
      {4, 4, QVariant(), 2},    // purchase return: out
      {5, 1, QVariant(1), 100}, // warehouse receipt: not counted
  };
  cn->BeginTrans();
  for (const auto& d : invoices) {
    cn->Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocType) VALUES (?, ?, ?, ?)"),
                {d.code, QString::number(d.code), d.trans, d.docType});
    cn->Execute(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty) VALUES (?, 'A', ?)"), {d.code, d.qty});
  }
  // Internal documents have tables of their own, so they can reuse the codes 1 to 4 of the
  // invoices above.
  const struct {
    int code;
    int trans;
    double qty;
  } internal[] = {{1, 1, 7}, {2, 2, 4}, {3, 3, 2}, {4, 4, 1}};
  for (const auto& d : internal) {
    cn->Execute(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType) VALUES (?, ?, ?)"),
                {d.code, QString::number(d.code), d.trans});
    cn->Execute(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty) VALUES (?, 'A', ?)"),
                {d.code, d.qty});
    // A line of a barcode that has no Stock row yet gets one.
    cn->Execute(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty) VALUES (?, 'B', 1)"), {d.code});
  }
  CallRepair(cn);
  cn->CommitTrans();
  StockMap stock = ReadStock(*cn);
  // In: 10 + 1 from invoices and 7 + 2 from internal documents make 20. Out: 3 + 2 and 4 + 1 make
  // 10. The receipt of 100 is in neither sum.
  EXPECT_EQ(stock[QStringLiteral("A")], std::make_tuple(10.0 + 1 + 7 + 2, 3.0 + 2 + 4 + 1, 20.0 - 10));
  // B has one line of 1 in each internal document: kinds 1 and 3 go in, 2 and 4 go out. A missing
  // row would come out of the map as three zeros and fail here.
  EXPECT_EQ(stock[QStringLiteral("B")], std::make_tuple(2.0, 2.0, 0.0));
  // The repair has to leave no change waiting for the next call.
  EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT COUNT(*) FROM StockChanges")).toInt(), 0);

  // Deleting the sale puts its quantity back.
  cn->Execute(QStringLiteral("DELETE FROM Whs_QTYDocD WHERE Code = 2"));
  cn->Execute(QStringLiteral("DELETE FROM Whs_QTYDocH WHERE Code = 2"));
  CallRepair(cn);
  // Internal document 2 shares the deleted invoice's code but still counts its 4 out. Export falls
  // from 10 to 7, so the stock is 20 - 7 = 13.
  EXPECT_EQ(std::get<2>(ReadStock(*cn)[QStringLiteral("A")]), 13.0);
  MainModule::CloseConnection();
}

TEST_F(StockRepair, RandomHistoryEqualsFullRecomputation) {
  ASSERT_TRUE(MainModule::OpenConnection());
  db::ConnectionPtr cn = MainModule::gConnection;
  // The fixed seed gives the same history on each run. Adding, removing or reordering a draw below
  // changes the steps that follow it.
  QRandomGenerator random(20261215);
  const int goods = 12;
  for (int g = 0; g < goods; ++g) {
    cn->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name) VALUES (?, ?)"), {QString::number(g), QStringLiteral("g")});
    cn->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES (?, 0, 0, 0)"), {QString::number(g)});
  }
  auto barcode = [&] { return QString::number(random.bounded(goods)); };
  // One counter serves both pairs of tables, so a code is used in one pair only. It is not set
  // back when a step is rolled back, which just leaves a gap.
  int nextCode = 1;
  for (int step = 0; step < 120; ++step) {
    const bool internal = random.bounded(2) == 1;
    const QString head = internal ? QStringLiteral("Whs_QTYDocHInternal") : QStringLiteral("Whs_QTYDocH");
    const QString lines = internal ? QStringLiteral("Whs_QTYDocDInternal") : QStringLiteral("Whs_QTYDocD");
    cn->BeginTrans();
    switch (random.bounded(6)) {
      case 0:
      case 1: {  // a new document
        const int code = nextCode++;
        // About one invoice in five gets a DocType from 1 to 4, the others NULL.
        const QVariant docType = (!internal && random.bounded(5) == 0) ? QVariant(1 + random.bounded(4)) : QVariant();
        if (internal)
          cn->Execute(QStringLiteral("INSERT INTO %1 (Code, DocNo, TransType) VALUES (?, ?, ?)").arg(head),
                      {code, QString::number(code), 1 + random.bounded(4)});
        else
          cn->Execute(QStringLiteral("INSERT INTO %1 (Code, DocNo, TransType, DocType) VALUES (?, ?, ?, ?)").arg(head),
                      {code, QString::number(code), 1 + random.bounded(4), docType});
        for (int l = 0, n = 1 + random.bounded(4); l < n; ++l)
          cn->Execute(QStringLiteral("INSERT INTO %1 (Code, EAN_Code, Qty) VALUES (?, ?, ?)").arg(lines),
                      {code, barcode(), 1 + random.bounded(9)});
        break;
      }
      case 2:  // a changed quantity or barcode
        // The line may move to another barcode, so the old and the new one both need repair. The
        // code is drawn from 1 to nextCode: with nextCode 5, code 5 is not given yet. For a code
        // without lines here MIN(ID) is NULL and no row changes.
        cn->Execute(QStringLiteral("UPDATE %1 SET Qty = ?, EAN_Code = ? WHERE ID = (SELECT MIN(ID) FROM %1 WHERE Code = ?)")
                        .arg(lines),
                    {random.bounded(20), barcode(), 1 + random.bounded(qMax(1, nextCode))});
        break;
      case 3:  // a changed document kind
        // Only the header is touched, yet the totals of its lines' barcodes must follow: from kind
        // 1 to 2 a quantity leaves Import and joins Export.
        cn->Execute(QStringLiteral("UPDATE %1 SET TransType = ? WHERE Code = ?").arg(head),
                    {1 + random.bounded(4), 1 + random.bounded(qMax(1, nextCode))});
        break;
      case 4: {  // a deleted document, lines first or header first
        const int code = 1 + random.bounded(qMax(1, nextCode));
        // Half the time the lines are not deleted here and only the header's deletion is asked
        // for, so the repair also meets that order.
        if (random.bounded(2)) cn->Execute(QStringLiteral("DELETE FROM %1 WHERE Code = ?").arg(lines), {code});
        cn->Execute(QStringLiteral("DELETE FROM %1 WHERE Code = ?").arg(head), {code});
        break;
      }
      default:  // a deleted line
        cn->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = (SELECT MAX(ID) FROM %1)").arg(lines));
        break;
    }
    CallRepair(cn);
    // About one step in eight is undone together with its repair, so Stock must go back with the
    // documents.
    if (random.bounded(8) == 0) cn->RollbackTrans(); else cn->CommitTrans();
  }
  // Read before RepairAllStock writes the table anew, or the comparison would set the full result
  // against itself. The quantities are small whole numbers, which doubles hold exactly, so == is
  // fit for them.
  const StockMap incremental = ReadStock(*cn);
  db::procedures::RepairAllStock(*cn);
  const StockMap full = ReadStock(*cn);
  EXPECT_EQ(incremental, full);
  // Two empty maps would be equal as well; the 12 rows inserted at the start must still be there.
  EXPECT_GE(full.size(), static_cast<size_t>(goods));
  MainModule::CloseConnection();
}

}  // namespace
