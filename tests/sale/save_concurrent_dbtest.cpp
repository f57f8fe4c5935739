// Stations saving sale invoices at the same moment: no number is given twice, every
// invoice keeps exactly its own lines, voucher and serial number, and the stock
// equals its full recomputation.

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "core/MainModule.h"
#include "database/Command.h"
#include "database/Connection.h"
#include "platform/ErrObject.h"
#include "sale/SaleSave.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

using SaveConcurrent = testsupport::DatabaseTest;

const QString kDay = QStringLiteral("1403/05/10");
const char* const kBarcodes[] = {"A", "B", "C", "D", "E"};

struct Saved {
  int station = 0;
  int index = 0;
  qint64 code = 0;
  qint64 docNo = 0;
  int lines = 0;
};

QString StockSnapshot(db::Connection& cn) {
  QStringList rows;
  for (db::RecordsetPtr rs = cn.Execute(QStringLiteral("SELECT Barcode, Import, Export, Stock FROM Stock ORDER BY Barcode"));
       !rs->Eof(); rs->MoveNext())
    rows << QStringLiteral("%1 %2 %3 %4")
                .arg(rs->Fields(0).Text())
                .arg(rs->Fields(1).Double())
                .arg(rs->Fields(2).Double())
                .arg(rs->Fields(3).Double());
  return rows.join(u'/');
}

TEST_F(SaveConcurrent, StationsSavingAtOnceNeverShareANumberOrALine) {
  const int stations = testsupport::UsePostgres() ? 8 : 2;
  const int perStation = 50;
  const QString connectionString = gConnectionString;

  ASSERT_TRUE(OpenConnection());
  const qint32 cash = gConnection->Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Name = 'صندوق'")).toInt();
  const qint32 revenue = gConnection->Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Name = 'درآمد فروش کالا'")).toInt();
  for (const char* barcode : kBarcodes)
    gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES (?, ?, 100)"),
                         {QString::fromLatin1(barcode), QString::fromLatin1(barcode)});
  CloseConnection();

  std::vector<std::vector<Saved>> saved(stations);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int s = 0; s < stations; ++s) {
    threads.emplace_back([&, s] {
      try {
        auto cn = std::make_shared<db::Connection>();
        cn->Open(connectionString);
        const QString owner = QStringLiteral("station-%1").arg(s);
        for (int i = 0; i < perStation; ++i) {
          // The proposal is read without a lock, as the window does; the save raises it.
          const qint64 proposed =
              cn->Scalar(QStringLiteral("SELECT COALESCE(MAX(CAST(DocNo AS INTEGER)), 0) + 1 FROM Whs_QTYDocH "
                                        "WHERE TransType = 2 AND DocType IS NULL"))
                  .toLongLong();
          sale::Invoice invoice;
          invoice.today = kDay;
          invoice.voucherDate = kDay;
          invoice.voucherTime = QStringLiteral("10:00");
          invoice.voucherUserId = s + 1;
          invoice.voucherComment = QStringLiteral("station %1 invoice %2").arg(s).arg(i);
          invoice.serialOwner = owner;
          sale::InvoiceHeader& h = invoice.header;
          h.docNo = proposed;
          h.transType = 2;
          h.docDate = kDay;
          h.userId = s + 1;
          h.stationId = 1;
          h.warehouseCode = 1;
          const int lineCount = 1 + (s + i) % 3;
          double total = 0;
          for (int n = 0; n < lineCount; ++n) {
            const double fee = s * 1000 + i;
            invoice.lines.append({QString::fromLatin1(kBarcodes[(s + i + n) % 5]), double(s + 1), fee, fee * (s + 1), 0, 0});
            total += fee * (s + 1);
          }
          h.docSum = total;
          h.received = total;
          invoice.voucher = {{cash, total, 0}, {revenue, 0, total}};

          cn->BeginTrans();
          cn->Execute(QStringLiteral("INSERT INTO Serial (SerialNo, Ean_Code, Code, PendingOwner) VALUES (?, 'A', 1, ?)"),
                      {QStringLiteral("%1-%2").arg(s).arg(i), owner});
          QThread::yieldCurrentThread();
          sale::SavedInvoice result = sale::WriteInvoice(*cn, invoice);
          cn->CommitTrans();
          sale::TakeNumbers(*cn, result);
          saved[s].push_back({s, i, result.code, result.docNo, lineCount});
        }
        cn->Close();
      } catch (const platform::RuntimeError& e) {
        ++failures;
        ADD_FAILURE() << "station " << s << ": " << e.what();
      }
      db::CloseAllSessions();
    });
  }
  for (auto& t : threads) t.join();
  ASSERT_EQ(failures.load(), 0);

  const int total = stations * perStation;
  std::set<qint64> codes, numbers;
  for (const auto& list : saved)
    for (const Saved& one : list) {
      codes.insert(one.code);
      numbers.insert(one.docNo);
    }
  EXPECT_EQ(codes.size(), size_t(total)) << "a key was given twice";
  EXPECT_EQ(numbers.size(), size_t(total)) << "an invoice number was given twice";
  EXPECT_EQ(codes.count(1), 0u) << "the serial placeholder is never an invoice";

  ASSERT_TRUE(OpenConnection());
  auto& cn = *gConnection;
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH")).toInt(), total);
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(DISTINCT DocNo) FROM Whs_QTYDocH")).toInt(), total);
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(DISTINCT DocumentHID) FROM Whs_QTYDocH")).toInt(), total);
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(DISTINCT Code) FROM tblDocumentH")).toInt(), total);
  int mismatched = 0;
  for (const auto& list : saved)
    for (const Saved& one : list) {
      const db::RecordsetPtr lines = cn.Execute(
          QStringLiteral("SELECT COUNT(*), MIN(Fee), MAX(Fee), MIN(Qty), MAX(Qty) FROM Whs_QTYDocD WHERE Code = ?"),
          {one.code});
      const double fee = one.station * 1000 + one.index;
      const bool linesOwn = lines->Fields(0).Long() == one.lines && lines->Fields(1).Double() == fee &&
                            lines->Fields(2).Double() == fee && lines->Fields(3).Double() == one.station + 1 &&
                            lines->Fields(4).Double() == one.station + 1;
      QString header;
      for (db::RecordsetPtr rs = cn.Execute(
               QStringLiteral("SELECT h.DocNo, d.Comment, COUNT(*) FROM Whs_QTYDocH h JOIN tblDocumentD d "
                              "ON d.DocumentHID = h.DocumentHID WHERE h.Code = ? GROUP BY h.DocNo, d.Comment"),
               {one.code});
           !rs->Eof(); rs->MoveNext())
        header += QStringLiteral("%1|%2|%3/").arg(rs->Fields(0).Text(), rs->Fields(1).Text(), rs->Fields(2).Text());
      const QString expected =
          QStringLiteral("%1|station %2 invoice %3|2/").arg(one.docNo).arg(one.station).arg(one.index);
      const QString serial = cn.Scalar(QStringLiteral("SELECT SerialNo FROM Serial WHERE Code = ?"), {one.code}).toString();
      if (!linesOwn || header != expected || serial != QStringLiteral("%1-%2").arg(one.station).arg(one.index)) {
        if (++mismatched <= 3)
          ADD_FAILURE() << "invoice " << one.code << " of station " << one.station << ": " << header.toStdString()
                        << " serial " << serial.toStdString();
      }
    }
  EXPECT_EQ(mismatched, 0);
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Serial WHERE Code = 1")).toInt(), 0);

  // The stock kept by each save equals the recomputation from all documents.
  const QString kept = StockSnapshot(cn);
  cn.BeginTrans();
  db::Command repair;
  repair.ActiveConnection = gConnection;
  repair.CommandType = db::adCmdStoredProc;
  repair.CommandText = QStringLiteral("sp_StockRepairAll");
  repair.Execute();
  cn.CommitTrans();
  EXPECT_EQ(StockSnapshot(cn), kept);
  EXPECT_FALSE(kept.isEmpty());
  CloseConnection();
}

}  // namespace
