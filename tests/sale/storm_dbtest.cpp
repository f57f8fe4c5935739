// A storm: four sale stations, each its own process and connection, save invoices
// while another process edits them as the sale edit window does (a line committed,
// then the header saved) and a third deletes some of the same invoices. Afterwards
// every save reported done is stored whole (unless reported deleted), numbers are
// unique and gap-free but for the deletions, every voucher balances, no line is left
// without its header and Stock equals its full recomputation.
//
// The children are this executable again, running SaleStormRole with the role in
// DOVRIN_STORM_ROLE; each appends what it did to its own log, read once all are done.
//
// The edit process often commits a line into an invoice the deletion process has just
// removed: the checks pass only once an edit's line commit re-checks, inside its
// transaction, that its document still exists, and that it is still the document the
// edit opened (deleting the newest invoice frees its Code, which the next save takes).

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>
#include <type_traits>

#include "core/MainModule.h"
#include "core/SaleInvoice.h"
#include "core/SharedState.h"
#include "database/Connection.h"
#include "platform/ErrObject.h"
#include "salemaint/InvoiceDeletion.h"
#include "salemaint/SaleEdit.h"
#include "sale/SaleSave.h"
#include "support/SaleStation.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

constexpr int kStations = 4;
constexpr int kInvoicesPerStation = 20;
constexpr int kGoods = 8;
const char* const kRoleVariable = "DOVRIN_STORM_ROLE";

QString GoodCode(int n) { return QStringLiteral("G%1").arg(n, 2, 10, QLatin1Char('0')); }
QString Tag(int station, int index) { return QStringLiteral("s%1i%2").arg(station).arg(index); }
int TagIndex(const QString& tag) { return tag.mid(tag.indexOf(u'i') + 1).toInt(); }
// Every fourth invoice of a station is deleted; the edit takes those and the ones after.
bool DeletionTarget(const QString& tag) { return TagIndex(tag) % 4 == 1; }
bool EditTarget(const QString& tag) { return TagIndex(tag) % 4 == 1 || TagIndex(tag) % 4 == 2; }

// One process's record of what it did, a line per event: "<what> <tag> <values...>".
class Log {
 public:
  explicit Log(const QString& path) : file_(path) { file_.open(QIODevice::WriteOnly | QIODevice::Append); }
  void Write(const QStringList& fields) {
    QString line = fields.join(u' ');
    line.replace(u'\n', u' ');
    file_.write((line + u'\n').toUtf8());
    file_.flush();
  }

 private:
  QFile file_;
};

QString Message(const platform::RuntimeError& e) { return e.Err().Description.simplified(); }

void RunStation(int station, Log& log) {
  ASSERT_TRUE(OpenConnection());
  const testsupport::CashSaleAccounts accounts = testsupport::ReadCashSaleAccounts(*gConnection);
  CloseConnection();
  for (int i = 0; i < kInvoicesPerStation; ++i) {
    const QString tag = Tag(station, i);
    // Goods overlap between stations and invoices, so stock rows are shared.
    QVector<sale::InvoiceLine> lines;
    const int count = 2 + (station + i) % 3;
    for (int n = 0; n < count; ++n) {
      const double qty = 1 + (i + n) % 3;
      lines.append({GoodCode(1 + (station * 3 + i + n * 5) % kGoods), qty, 100, qty * 100, 0, 0});
    }
    try {
      const sale::SavedInvoice saved = testsupport::SaveAsSaleWindow(testsupport::CashSale(lines, station, accounts, tag));
      log.Write({QStringLiteral("saved"), tag, QString::number(saved.code), QString::number(saved.docNo),
                 QString::number(count)});
    } catch (const platform::RuntimeError& e) {
      // Stored, then deleted by the deletion process before its numbers were read back:
      // the save says so, and the deletion's record names the invoice.
      if (e.Err().Number == sale::kDeletedBeforeNumbers)
        log.Write({QStringLiteral("saved-gone"), tag, QString::number(count)});
      else
        log.Write({QStringLiteral("failed"), tag, Message(e)});
    }
  }
}

struct Listed {
  QString tag;
  qint64 code = 0;
  QString docNo;
  QString docDate;
  qint64 documentHID = 0;
  qint64 voucherCode = 0;
  double docSum = 0;
};

// The invoices whose tags the role takes and has not handled yet, oldest or newest first:
// the list a user has open, which grows stale while the role works through it.
QVector<Listed> ListInvoices(bool (*target)(const QString&), const QSet<QString>& handled, bool newestFirst) {
  QVector<Listed> list;
  if (!OpenConnection()) return list;
  const db::RecordsetPtr rows = gConnection->Execute(
      QStringLiteral("SELECT h.Code, h.DocNo, h.DocDate, h.DocumentHID, COALESCE(v.Code, 0) AS VoucherCode, h.DocSum, "
                     "h.Note FROM Whs_QTYDocH h LEFT JOIN tblDocumentH v ON v.ID = h.DocumentHID "
                     "WHERE h.TransType = 2 AND h.DocType IS NULL ORDER BY h.Code %1")
          .arg(newestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC")));
  for (; !rows->Eof(); rows->MoveNext()) {
    const QString tag = rows->Text(QStringLiteral("Note"));
    if (!target(tag) || handled.contains(tag)) continue;
    list.append({tag, rows->Long(QStringLiteral("Code")), rows->Text(QStringLiteral("DocNo")).trimmed(),
                 rows->Text(QStringLiteral("DocDate")), rows->Long(QStringLiteral("DocumentHID")),
                 rows->Long(QStringLiteral("VoucherCode")), rows->Double(QStringLiteral("DocSum"))});
  }
  CloseConnection();
  return list;
}

// Works through the role's invoices as they appear until the stations are done (the
// stop file) and a last look finds none left.
template <typename Handle>
void WorkThrough(bool (*target)(const QString&), bool newestFirst, Handle handle) {
  const QString stop = qEnvironmentVariable("DOVRIN_STORM_STOP");
  QSet<QString> handled;
  for (;;) {
    const bool last = QFile::exists(stop);
    const QVector<Listed> list = ListInvoices(target, handled, newestFirst);
    if (list.isEmpty()) {
      if (last) return;
      QThread::msleep(2);
      continue;
    }
    for (const Listed& invoice : list) {
      handled.insert(invoice.tag);
      handle(invoice);
    }
  }
}

void RunDeleter(Log& log) {
  WorkThrough(DeletionTarget, false, [&](const Listed& invoice) {
    if (!OpenConnection()) return;
    try {
      if (salemaint::CanFactorDelete(*gConnection, invoice.code, 2, invoice.documentHID) &&
          salemaint::DelRoutine(*gConnection, invoice.code, 2, invoice.documentHID, 0, 0))
        log.Write({QStringLiteral("deleted"), invoice.tag, QString::number(invoice.code), invoice.docNo,
                   QString::number(invoice.voucherCode)});
    } catch (const platform::RuntimeError& e) {
      log.Write({QStringLiteral("delete-failed"), invoice.tag, Message(e)});
    }
    CloseConnection();
  });
}

// A line commit refuses by raising, or by returning a result other than its first
// value (done).
template <typename Commit>
bool LineCommitted(Commit commit) {
  using Result = std::invoke_result_t<Commit>;
  if constexpr (std::is_void_v<Result>) {
    commit();
    return true;
  } else {
    return commit() == Result{};
  }
}

void RunEditor(Log& log) {
  ASSERT_TRUE(OpenConnection());
  const qint32 cash = salemaint::ReservedAccountId(*gConnection, salemaint::ReservedAccount::CashBox);
  const qint32 revenue = salemaint::ReservedAccountId(*gConnection, salemaint::ReservedAccount::SalesRevenue);
  CloseConnection();
  int edits = 0;
  WorkThrough(EditTarget, true, [&](const Listed& invoice) {
    if (!OpenConnection()) return;
    const double added = 100;
    const salemaint::EditLine line{GoodCode(1 + edits++ % kGoods), 1, added, 0, added, 0};
    try {
      if (!LineCommitted([&] { return salemaint::CommitLine(*gConnection, invoice.code, 2, 0, line); })) {
        log.Write({QStringLiteral("line-refused"), invoice.tag});
        CloseConnection();
        return;
      }
      log.Write({QStringLiteral("line"), invoice.tag, QString::number(invoice.code), line.barcode});
    } catch (const platform::RuntimeError& e) {
      log.Write({QStringLiteral("line-refused"), invoice.tag, Message(e)});
      CloseConnection();
      return;
    }
    salemaint::HeaderSave save;
    save.code = invoice.code;
    save.mode = 2;
    save.documentHID = invoice.documentHID;
    save.docNo = invoice.docNo;
    save.docDate = invoice.docDate;
    save.total = invoice.docSum + added;
    save.received = save.total;
    save.note = invoice.tag;
    save.warehouseCode = 1;
    save.receivedAccount = cash;
    save.otherAccount = revenue;
    save.comment = SaleInvoice::VoucherComment(2, invoice.docNo, invoice.docDate);
    save.userId = 1;
    save.voucherTime = QStringLiteral("11:00");
    try {
      const salemaint::SaveResult result = salemaint::SaveHeader(*gConnection, save);
      log.Write({result == salemaint::SaveResult::Saved ? QStringLiteral("header") : QStringLiteral("header-refused"),
                 invoice.tag});
    } catch (const platform::RuntimeError& e) {
      log.Write({QStringLiteral("header-refused"), invoice.tag, Message(e)});
    }
    CloseConnection();
  });
}

// The role this process was started for; nothing when the test runs by itself.
TEST(SaleStormRole, RunsTheRoleTheStormStartedItFor) {
  const QString role = qEnvironmentVariable(kRoleVariable);
  if (role.isEmpty()) GTEST_SKIP() << "started only by the storm";
  testsupport::BoxRecorder boxes;
  gYearDatabase.clear();
  gConnectionString = qEnvironmentVariable("DOVRIN_STORM_CONNECTION");
  gUserID = 1;
  gShiftChanged = false;
  Log log(qEnvironmentVariable("DOVRIN_STORM_LOG"));
  if (role.startsWith(QStringLiteral("station"))) {
    gStationID = static_cast<qint16>(role.mid(7).toInt());
    RunStation(gStationID, log);
  } else if (role == QStringLiteral("deleter")) {
    RunDeleter(log);
  } else {
    RunEditor(log);
  }
  EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Prompts().join(u'|').toStdString() : std::string());
}

using SaleStorm = testsupport::DatabaseTest;

// Numbers of 1..largest that are neither stored nor freed by a reported deletion.
QList<qint64> Gaps(const std::multiset<qint64>& stored, const std::set<qint64>& freed) {
  QList<qint64> gaps;
  const qint64 largest = stored.empty() ? 0 : *stored.rbegin();
  for (qint64 n = 1; n <= largest; ++n)
    if (stored.count(n) == 0 && freed.count(n) == 0) gaps << n;
  return gaps;
}

QList<qint64> Repeated(const std::multiset<qint64>& stored) {
  QList<qint64> twice;
  for (auto it = stored.begin(); it != stored.end(); it = stored.upper_bound(*it))
    if (stored.count(*it) > 1) twice << *it;
  return twice;
}

TEST_F(SaleStorm, StationsEditsAndDeletionsAtOnceLeaveEveryDocumentWhole) {
  ASSERT_TRUE(OpenConnection());
  for (int n = 1; n <= kGoods; ++n)
    gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, GType, ISActive) VALUES (?, ?, 100, 1, 1)"),
                         {GoodCode(n), GoodCode(n)});
  while (gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Stations")).toInt() < kStations)
    gConnection->Execute(QStringLiteral("INSERT INTO Stations (Station_Name) VALUES ('station')"));
  CloseConnection();

  const QDir logs(folder->FilePath(QStringLiteral("storm")));
  ASSERT_TRUE(QDir().mkpath(logs.path()));
  const QString stop = logs.filePath(QStringLiteral("stop"));
  const auto environment = [&](const QString& role) {
    QProcessEnvironment extra;
    extra.insert(QString::fromLatin1(kRoleVariable), role);
    extra.insert(QStringLiteral("DOVRIN_STORM_CONNECTION"), gConnectionString);
    extra.insert(QStringLiteral("DOVRIN_STORM_LOG"), logs.filePath(role + QStringLiteral(".log")));
    extra.insert(QStringLiteral("DOVRIN_STORM_STOP"), stop);
    return extra;
  };
  const QStringList arguments{QStringLiteral("--gtest_filter=SaleStormRole.*")};
  testsupport::Children stations;
  testsupport::Children others;
  others.Start(arguments, environment(QStringLiteral("editor")));
  others.Start(arguments, environment(QStringLiteral("deleter")));
  for (int s = 1; s <= kStations; ++s) stations.Start(arguments, environment(QStringLiteral("station%1").arg(s)));
  const QStringList stationsFailed = stations.WaitAll(120000);
  QFile stopFile(stop);
  ASSERT_TRUE(stopFile.open(QIODevice::WriteOnly));
  stopFile.close();
  const QStringList othersFailed = others.WaitAll(120000);
  ASSERT_TRUE(stationsFailed.isEmpty()) << stationsFailed.join(u'\n').toStdString();
  ASSERT_TRUE(othersFailed.isEmpty()) << othersFailed.join(u'\n').toStdString();

  // What the processes reported.
  struct Save {
    qint64 code = 0;
    qint64 docNo = 0;
    int lines = 0;
  };
  std::map<QString, Save> saved;
  std::map<QString, int> goneBeforeNumbers;  // tag: lines
  std::map<QString, qint64> deletedNumbers;
  QHash<qint64, QString> deletedCodes;
  std::set<qint64> freedNumbers, freedVouchers;
  QHash<QString, int> linesAdded;
  QStringList failures;
  int lineCommits = 0, refusedLines = 0;
  for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files)) {
    QFile file(logs.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
      const QStringList f = line.split(u' ');
      if (f[0] == u"saved") {
        saved[f[1]] = {f[2].toLongLong(), f[3].toLongLong(), f[4].toInt()};
      } else if (f[0] == u"saved-gone") {
        goneBeforeNumbers[f[1]] = f[2].toInt();
      } else if (f[0] == u"deleted") {
        deletedNumbers[f[1]] = f[3].toLongLong();
        deletedCodes[f[2].toLongLong()] += f[1] + u' ';
        freedNumbers.insert(f[3].toLongLong());
        freedVouchers.insert(f[4].toLongLong());
      } else if (f[0] == u"line") {
        ++linesAdded[f[1]];
        ++lineCommits;
      } else if (f[0] == u"line-refused") {
        ++refusedLines;
      } else if (f[0] == u"failed" || f[0] == u"delete-failed") {
        failures << line;
      }
    }
  }
  // A save told it was stored and deleted before its numbers were read is one the deletion
  // process reports deleting.
  for (const auto& [tag, lines] : goneBeforeNumbers) {
    if (deletedNumbers.count(tag) == 0) {
      failures << QStringLiteral("saved-gone %1, never deleted").arg(tag);
      continue;
    }
    saved[tag] = {deletedCodes.key(tag + u' '), deletedNumbers[tag], lines};
  }
  // Every save and deletion succeeds: a storm's waits and conflicts never reach a cashier.
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
  EXPECT_EQ(saved.size(), size_t(kStations * kInvoicesPerStation));
  EXPECT_EQ(deletedNumbers.size(), size_t(kStations * kInvoicesPerStation / 4));
  EXPECT_GT(lineCommits, 0);
  std::cout << "storm: " << saved.size() << " saved, " << deletedNumbers.size() << " deleted, " << lineCommits
            << " lines committed by the edit, " << refusedLines << " refused\n";

  ASSERT_TRUE(OpenConnection());
  db::Connection& cn = *gConnection;
  // Every save reported done is stored as reported, with its lines and the edit's.
  QStringList wrong;
  for (const auto& [tag, save] : saved) {
    const db::RecordsetPtr rows = cn.Execute(
        QStringLiteral("SELECT h.Code, h.DocNo, (SELECT COUNT(*) FROM Whs_QTYDocD d WHERE d.Code = h.Code) AS Lines "
                       "FROM Whs_QTYDocH h WHERE h.Note = ? AND h.TransType = 2"),
        {tag});
    const bool deleted = deletedNumbers.count(tag) != 0;
    QString found;
    for (; !rows->Eof(); rows->MoveNext())
      found += QStringLiteral("%1/%2/%3 ").arg(rows->Long(QStringLiteral("Code"))).arg(rows->Text(QStringLiteral("DocNo")).trimmed()).arg(rows->Long(QStringLiteral("Lines")));
    const QString expected =
        deleted ? QString() : QStringLiteral("%1/%2/%3 ").arg(save.code).arg(save.docNo).arg(save.lines + linesAdded.value(tag));
    if (found != expected)
      wrong << QStringLiteral("%1: stored %2, expected %3 (deleted with its code: %4)")
                   .arg(tag, found, expected, deletedCodes.value(save.code));
  }
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();

  // Invoice numbers and voucher numbers: each once, and none missing but those deleted.
  std::multiset<qint64> numbers, vouchers;
  for (db::RecordsetPtr rs = cn.Execute(QStringLiteral("SELECT DocNo FROM Whs_QTYDocH WHERE TransType = 2 AND DocType IS NULL"));
       !rs->Eof(); rs->MoveNext())
    numbers.insert(rs->Fields(0).Text().trimmed().toLongLong());
  for (db::RecordsetPtr rs = cn.Execute(QStringLiteral("SELECT Code FROM tblDocumentH")); !rs->Eof(); rs->MoveNext())
    vouchers.insert(rs->Fields(0).Long());
  QString twice;
  for (const qint64 number : Repeated(numbers))
    for (db::RecordsetPtr rs = cn.Execute(QStringLiteral("SELECT Code, DocDate, Note FROM Whs_QTYDocH WHERE TransType = 2 "
                                                         "AND DocType IS NULL AND trim(DocNo) = ?"),
                                          {QString::number(number)});
         !rs->Eof(); rs->MoveNext())
      twice += QStringLiteral("%1: code %2 %3 %4; ").arg(number).arg(rs->Fields(0).Text(), rs->Fields(1).Text(), rs->Fields(2).Text());
  EXPECT_EQ(twice, QString()) << "an invoice number was stored twice";
  EXPECT_EQ(Gaps(numbers, freedNumbers), QList<qint64>()) << "invoice numbers skipped";
  EXPECT_EQ(Repeated(vouchers), QList<qint64>()) << "a voucher number was stored twice";
  EXPECT_EQ(Gaps(vouchers, freedVouchers), QList<qint64>()) << "voucher numbers skipped";

  // Every invoice has its voucher, every voucher its invoice, and every voucher balances.
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH h WHERE NOT EXISTS "
                                     "(SELECT 1 FROM tblDocumentH v WHERE v.ID = h.DocumentHID)"))
                .toInt(),
            0);
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentH v WHERE NOT EXISTS "
                                     "(SELECT 1 FROM Whs_QTYDocH h WHERE h.DocumentHID = v.ID)"))
                .toInt(),
            0);
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentD d WHERE NOT EXISTS "
                                     "(SELECT 1 FROM tblDocumentH v WHERE v.ID = d.DocumentHID)"))
                .toInt(),
            0)
      << "voucher lines without their header";
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DocumentHID FROM tblDocumentD GROUP BY DocumentHID "
                                     "HAVING ABS(SUM(Debt) - SUM(Credit)) > 0.005) x"))
                .toInt(),
            0)
      << "unbalanced vouchers";

  // No invoice line without its header.
  QStringList headless;
  for (db::RecordsetPtr rs = cn.Execute(QStringLiteral("SELECT d.Code, d.EAN_Code FROM Whs_QTYDocD d WHERE NOT EXISTS "
                                                       "(SELECT 1 FROM Whs_QTYDocH h WHERE h.Code = d.Code)"));
       !rs->Eof(); rs->MoveNext())
    headless << rs->Fields(0).Text() + u':' + rs->Fields(1).Text();
  EXPECT_TRUE(headless.isEmpty()) << "lines without their invoice: " << headless.join(u' ').toStdString();

  CloseConnection();

  // The stock kept by every writer equals the recomputation from the documents.
  const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
  EXPECT_EQ(stock.recomputed, stock.kept);
}

}  // namespace
