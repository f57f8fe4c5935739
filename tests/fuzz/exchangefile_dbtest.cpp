// Fuzzed goods exchange files in both forms: the legacy table as mdb-export prints it,
// and our SQLite file written with what that gave. A file is refused with a reason and
// no rows, or read with its texts as they were; its receipt keeps every good of the
// file or nothing, and the price history gains each changed price of the file.

#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cmath>
#include <cstdio>

#include "branchreceive/ExchangeFile.h"
#include "core/MainModule.h"
#include "fuzz/Fuzz.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

using namespace branchreceive;
using MainModule::gConnection;

namespace {

// An empty text that binds as '' where a null one binds as NULL.
QString NonNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

class ExchangeFuzz : public testsupport::DatabaseTest {
 protected:
  static QString Catalogue() {
    return Rows(*gConnection, QStringLiteral("SELECT EAN_Code, Name, Cost, Spec_Code, Cost2 FROM Goods ORDER BY ID"))
               .join(u'/') +
           u'#' + QString::number(Count(*gConnection, QStringLiteral("Stock"))) + u'#' +
           QString::number(Count(*gConnection, QStringLiteral("Price_History")));
  }
  // The recorded sale prices of a barcode, oldest first (looked up by the server, as
  // the program does: a driver may drop a leading U+FEFF of what it reads).
  static QList<double> PriceHistory(const QString& barcode) {
    QList<double> prices;
    for (db::RecordsetPtr rs = gConnection->Execute(
             QStringLiteral("SELECT Price FROM Price_History WHERE trim(EAN_CODE) = ? ORDER BY ID"), {barcode});
         !rs->Eof(); rs->MoveNext())
      prices.append(rs->Fields(0).Double());
    return prices;
  }
  static int PriceHistoryRows() { return gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Price_History")).toInt(); }
};

// A price as the history's money column keeps it: four decimals.
double Money(double price) { return std::round(price * 10000) / 10000; }
bool SamePrice(double stored, double given) { return std::fabs(stored - given) <= 0.00005 + 1e-12 * std::fabs(given); }

TEST_F(ExchangeFuzz, ExchangeFileImport) {
  ASSERT_TRUE(MainModule::OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('111', 'old', 1)"));
  gConnection->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('111', 0, 0, 0)"));
  const QString path = folder->FilePath(QStringLiteral("dbTransfer.db"));
  int inputs = 0, imports = 0;
  fuzz::Run("exchangefile", 1500, [&](const QByteArray& input) {
    QList<ExchangeRow> rows;
    QString error;
    if (!ParseExportedTable(input, rows, error)) {
      EXPECT_TRUE(rows.isEmpty());
      EXPECT_FALSE(error.isEmpty());
      return;
    }
    for (const ExchangeRow& row : rows)
      EXPECT_FALSE(row.ean.contains(QChar(0)) || row.name.contains(QChar(0)) || row.specCode.contains(QChar(0)));
    if (++inputs % 4 == 0) {
      ASSERT_TRUE(WriteExchangeFile(path, rows, {}, error)) << error.toStdString();
      QList<ExchangeRow> back;
      ASSERT_TRUE(ReadExchangeFile(path, back, error)) << error.toStdString();
      ASSERT_EQ(back.size(), rows.size());
      for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back[i].ean, rows[i].ean);
        EXPECT_EQ(back[i].name, rows[i].name);
        EXPECT_EQ(back[i].specCode, rows[i].specCode);
        EXPECT_EQ(back[i].cost, rows[i].cost);
        EXPECT_EQ(back[i].cost2, rows[i].cost2);
      }
    }
    if (imports >= 40) return;
    ++imports;
    const QString before = Catalogue();
    QHash<QString, QList<double>> history;
    for (const ExchangeRow& row : rows)
      if (!row.ean.trimmed().isEmpty()) history.insert(row.ean.trimmed(), PriceHistory(row.ean.trimmed()));
    int added = PriceHistoryRows();
    try {
      CountChangedGoods(*gConnection, rows);
      ReceiveGoods(*gConnection, rows, {});
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(Catalogue(), before) << "a failed receipt kept something: " << e.Err().Description.toStdString();
      return;
    }
    // Each barcode's good holds what its last row of the file said.
    QHash<QString, ExchangeRow> last;
    for (const ExchangeRow& row : rows)
      if (!row.ean.isEmpty()) last.insert(row.ean, row);
    for (const ExchangeRow& row : last) {
      // Compared by the server: a driver may drop a leading U+FEFF of what it reads.
      EXPECT_EQ(gConnection
                    ->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ? AND COALESCE(Name, '') = ? "
                                            "AND COALESCE(Spec_Code, '') = ?"),
                             {row.ean, NonNull(row.name), NonNull(row.specCode)})
                    .toInt(),
                1)
          << row.ean.toStdString();
      EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE Barcode = ?"), {row.ean}).toInt(), 1);
    }
    // The price history gains, in the file's order, each price of a good (its barcode
    // trimmed) that differs from the good's last recorded one; a price of 0 is none.
    for (const ExchangeRow& row : rows) {
      const QString ean = row.ean.trimmed();
      if (ean.isEmpty() || row.cost == 0) continue;
      QList<double>& prices = history[ean];
      if (prices.isEmpty() || Money(prices.last()) != Money(row.cost)) {
        prices.append(row.cost);
        ++added;
      }
    }
    EXPECT_EQ(PriceHistoryRows(), added);
    for (auto it = history.cbegin(); it != history.cend(); ++it) {
      const QList<double> kept = PriceHistory(it.key());
      EXPECT_EQ(kept.size(), it.value().size()) << it.key().toStdString();
      for (qsizetype i = 0; i < std::min(kept.size(), it.value().size()); ++i)
        EXPECT_TRUE(SamePrice(kept.at(i), it.value().at(i))) << it.key().toStdString() << ": " << kept.at(i) << " "
                                                            << it.value().at(i);
    }
  });
  EXPECT_GT(imports, 0) << "no input reached the import";
  MainModule::CloseConnection();
}

// Damaged goods exchange files (dbTransfer.db): bytes flipped, cut, put in or
// repeated in a file the program wrote. The reader refuses a file with a reason and no
// rows, or reads it whole: as many rows as the file's table holds, no NUL in a text,
// every price a finite number.
TEST_F(ExchangeFuzz, DamagedExchangeFile) {
  QList<ExchangeRow> written;
  for (int i = 0; i < 400; ++i)
    written.append({QStringLiteral("62%1").arg(i, 8, 10, QLatin1Char('0')),
                    i % 3 ? QStringLiteral("کالاي شماره %1").arg(i) : QStringLiteral("it's \"good\" %1").arg(i),
                    1000.5 * i, i % 2 ? QStringLiteral("S-%1").arg(i) : QString(), 900.0 * i});
  const QString path = folder->FilePath(QStringLiteral("dbTransfer.db"));
  QString error;
  ASSERT_TRUE(WriteExchangeFile(path, written, {}, error)) << error.toStdString();
  QFile seedFile(path);
  ASSERT_TRUE(seedFile.open(QIODevice::ReadOnly));
  const QByteArray seed = seedFile.readAll();
  seedFile.close();
  int refused = 0, read = 0;
  fuzz::Run(
      "exchangedb", {seed}, 100000,
      [&](const QByteArray& input) {
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(input);
        file.close();
        QList<ExchangeRow> rows;
        QString reason;
        if (!ReadExchangeFile(path, rows, reason)) {
          ++refused;
          EXPECT_TRUE(rows.isEmpty());
          EXPECT_FALSE(reason.isEmpty());
          return;
        }
        ++read;
        for (const ExchangeRow& row : rows) {
          EXPECT_FALSE(row.ean.contains(QChar(0)) || row.name.contains(QChar(0)) || row.specCode.contains(QChar(0)));
          EXPECT_TRUE(std::isfinite(row.cost) && std::isfinite(row.cost2));
        }
        // The whole table, as SQLite counts it on its own.
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exchange-check"));
        check.setDatabaseName(path);
        check.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        qint64 count = -1;
        if (check.open()) {
          QSqlQuery query(check);
          if (query.exec(QStringLiteral("SELECT COUNT(*) FROM TransferTemp")) && query.next()) count = query.value(0).toLongLong();
        }
        check.close();
        check = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("exchange-check"));
        EXPECT_EQ(count, rows.size()) << "a file read in part";
      },
      3000);
  EXPECT_GT(refused, 0);
  EXPECT_GT(read, 0);
  std::printf("fuzz exchangedb: %d refused, %d read\n", refused, read);
}

}  // namespace
