// Fuzzed goods exchange files in both forms: the legacy table as mdb-export prints it,
// and our SQLite file. Files made from values chosen first are received as those values
// say (or refused when one is beyond what the catalogue stores); damaged files are
// refused with a reason and no rows, or read within those bounds.

#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "branchreceive/ExchangeFile.h"
#include "core/MainModule.h"
#include "core/TextRoutines.h"
#include "database/StoredValues.h"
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

// One good of a file as the test made it; a null value is NULL in the file.
struct MadeRow {
  QVariant ean, name, cost, specCode, cost2;
};

// A text of pieces that once broke a reader or sit at a limit of one: quotes, commas,
// line ends, blanks, byte order marks, noncharacters, Persian and CJK letters, now and
// then a NUL or a run of letters near the length bound.
QVariant MadeText(std::mt19937_64& random, const QStringList& usual) {
  static const QStringList pieces = {QStringLiteral(" "),  QStringLiteral("'"),  QStringLiteral("\""), QStringLiteral(","),
                                     QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\t"), QStringLiteral("\uFEFF"),
                                     QStringLiteral("کالا"), QStringLiteral("ك"),  QStringLiteral("中"), QStringLiteral("a1"),
                                     QStringLiteral("it's"), QStringLiteral("\"\""), QStringLiteral("  x  "),
                                     QStringLiteral("\uFFFE"), QStringLiteral("\uFFFF"), QStringLiteral("\x1b")};
  const auto below = [&](std::uint64_t n) { return static_cast<qsizetype>(random() % n); };
  switch (below(30)) {
    case 0:
    case 1:
    case 2:
      return {};
    case 3: {  // at the bound or a unit either side
      QString text(db::kIndexedTextLimit - 1 + below(3), QChar());
      for (QChar& c : text) c = QChar(static_cast<char16_t>(0x4E00 + below(0x5000)));
      return text;
    }
    case 4:
      return pieces.at(below(pieces.size())) + QChar(0) + usual.at(below(usual.size()));
    default: {
      if (below(2)) return usual.at(below(usual.size()));
      QString text;
      for (qsizetype n = below(5); n >= 0; --n) text += below(3) ? pieces.at(below(pieces.size())) : usual.at(below(usual.size()));
      return text;
    }
  }
}

QVariant MadePrice(std::mt19937_64& random) {
  static const double prices[] = {0, 1, 2.5, 1234.5678, 98765.4321, 0.0001, -7.25, 999999999999999.0, 1e15, -1e15, 1e300};
  switch (random() % 8) {
    case 0:
      return {};
    case 1:
    case 2:
      return prices[random() % std::size(prices)];
    default:  // four decimals, up to a billion
      return static_cast<double>(random() % 10000000000000u) / 10000;
  }
}

// The row as the receiving side takes it, by the file's rule: each text as the
// outside-text rule leaves it, the barcode and equivalent code trimmed, the name
// without single quotes and trimmed, NULL prices 0.
ExchangeRow Expected(const MadeRow& made) {
  const auto text = [](const QVariant& value) { return MainModule::CleanOutsideText(value.toString()); };
  return {text(made.ean).trimmed(), text(made.name).remove(u'\'').trimmed(),
          made.cost.isNull() ? 0 : made.cost.toDouble(), NonNull(text(made.specCode).trimmed()),
          made.cost2.isNull() ? 0 : made.cost2.toDouble()};
}

// A file with a NUL in a text, a text beyond what an indexed column stores or a price
// beyond the money columns is refused whole.
bool Refused(const QList<MadeRow>& made) {
  for (const MadeRow& row : made) {
    for (const QVariant* text : {&row.ean, &row.name, &row.specCode})
      if (text->toString().contains(QChar(0))) return true;
    const ExchangeRow taken = Expected(row);
    for (const QString* text : {&taken.ean, &taken.name, &taken.specCode})
      if (!db::IsStorableIndexedText(*text)) return true;
    if (!db::IsStorableAmount(taken.cost) || !db::IsStorableAmount(taken.cost2)) return true;
  }
  return false;
}

// The rows as mdb-export prints them: a header of the columns in the given order, texts
// quoted with "" for a quote, numbers as they are, NULL as nothing.
QByteArray WrittenAsExport(const QList<MadeRow>& made, const QList<int>& order) {
  static const char* names[] = {"Ean_Code", "Name", "cost", "Spec_Code", "Cost2"};
  QByteArrayList header;
  for (int column : order) header << names[column];
  QByteArray csv = header.join(',') + '\n';
  for (const MadeRow& row : made) {
    const QVariant* values[] = {&row.ean, &row.name, &row.cost, &row.specCode, &row.cost2};
    QByteArrayList fields;
    for (int column : order) {
      const QVariant& value = *values[column];
      if (value.isNull())
        fields << QByteArray();
      else if (column == 2 || column == 4)
        fields << QByteArray::number(value.toDouble(), 'g', 17);
      else
        fields << '"' + value.toString().toUtf8().replace('"', "\"\"") + '"';
    }
    csv += fields.join(',') + "\r\n";
  }
  return csv;
}

// The rows as our file holds them, written past the program's writer as another
// program would: each text its UTF-8 bytes as given (a leading U+FFFE bound as UTF-16
// would be taken there for a byte-order mark).
void WriteOurFile(const QString& path, const QList<MadeRow>& made) {
  QFile::remove(path);
  {
    QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("made"));
    file.setDatabaseName(path);
    ASSERT_TRUE(file.open());
    QSqlQuery query(file);
    ASSERT_TRUE(query.exec(QStringLiteral(
        "CREATE TABLE TransferTemp (Ean_Code TEXT, Name TEXT, cost NUMERIC, Spec_Code TEXT, Cost2 NUMERIC)")));
    ASSERT_TRUE(query.prepare(
        QStringLiteral("INSERT INTO TransferTemp VALUES (CAST(? AS TEXT), CAST(? AS TEXT), ?, CAST(? AS TEXT), ?)")));
    for (const MadeRow& row : made) {
      for (const QVariant* value : {&row.ean, &row.name, &row.cost, &row.specCode, &row.cost2})
        query.addBindValue(value->isNull() ? QVariant()
                           : value->typeId() == QMetaType::QString ? QVariant(value->toString().toUtf8())
                                                                   : *value);
      ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }
    query = QSqlQuery();
    file.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("made"));
}

// Goods exchange files made from values chosen first, in both forms (the legacy table
// as mdb-export prints it, columns in any order, and our SQLite file): a file is
// refused exactly when a value is beyond what the catalogue stores; otherwise each good
// of the file holds what the file said (name, equivalent code, Cost and Cost2), has a
// Stock row, and the price history gains each changed price.
TEST_F(ExchangeFuzz, ExchangeFileImport) {
  ASSERT_TRUE(MainModule::OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('111', 'old', 1)"));
  gConnection->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('111', 0, 0, 0)"));
  const QString path = folder->FilePath(QStringLiteral("dbTransfer.db"));
  const QStringList barcodes = {QStringLiteral("111"), QStringLiteral(" 111 "), QStringLiteral("222"),
                                QStringLiteral("6260000000017"), QStringLiteral("کد-۱"), QString()};
  const QStringList names = {QStringLiteral("شير"), QStringLiteral("it's new"), QStringLiteral("Tea, green"), QString()};
  int imports = 0, refused = 0;
  fuzz::RunMade(
      "exchangefile_made", 400,
      [&](std::mt19937_64& random) {
        QList<MadeRow> made;
        for (std::uint64_t n = random() % 5; n > 0; --n)
          made.append({MadeText(random, barcodes), MadeText(random, names), MadePrice(random),
                       MadeText(random, {QStringLiteral("S-1"), QStringLiteral(" 55 "), QString()}), MadePrice(random)});
        QList<int> order = {0, 1, 2, 3, 4};
        std::shuffle(order.begin(), order.end(), random);
        const bool ours = random() % 2;
        QList<ExchangeRow> rows;
        QString error;
        bool read = false;
        if (ours) {
          WriteOurFile(path, made);
          read = ReadExchangeFile(path, rows, error);
        } else {
          read = ParseExportedTable(WrittenAsExport(made, order), rows, error);
        }
        ASSERT_EQ(read, !Refused(made)) << error.toStdString();
        if (!read) {
          ++refused;
          EXPECT_TRUE(rows.isEmpty());
          EXPECT_FALSE(error.isEmpty());
          return;
        }
        ASSERT_EQ(rows.size(), made.size());
        ++imports;
        QList<ExchangeRow> expected;
        for (const MadeRow& row : made) expected.append(Expected(row));
        QHash<QString, QList<double>> history;
        for (const ExchangeRow& row : expected)
          if (!row.ean.isEmpty()) history.insert(row.ean, PriceHistory(row.ean));
        int added = PriceHistoryRows();
        try {
          CountChangedGoods(*gConnection, rows);
          ReceiveGoods(*gConnection, rows, {});
        } catch (const platform::RuntimeError& e) {
          ADD_FAILURE() << "a file that was read was not received: " << e.Err().Description.toStdString();
          return;
        }
        // Each barcode's good holds what its last row of the file said.
        QHash<QString, ExchangeRow> last;
        for (const ExchangeRow& row : expected)
          if (!row.ean.isEmpty()) last.insert(row.ean, row);
        for (const ExchangeRow& row : last) {
          SCOPED_TRACE(row.ean.toStdString());
          // Texts compared by the server: a driver may drop a leading U+FEFF of what it reads.
          const db::RecordsetPtr good = gConnection->Execute(
              QStringLiteral("SELECT Cost, Cost2 FROM Goods WHERE EAN_Code = ? AND COALESCE(Name, '') = ? "
                             "AND COALESCE(Spec_Code, '') = ?"),
              {row.ean, NonNull(row.name), row.specCode});
          ASSERT_FALSE(good->Eof()) << "the good's texts are not the file's";
          EXPECT_TRUE(SamePrice(good->Double(QStringLiteral("Cost")), row.cost)) << good->Double(QStringLiteral("Cost"))
                                                                                 << " " << row.cost;
          EXPECT_TRUE(SamePrice(good->Double(QStringLiteral("Cost2")), row.cost2))
              << good->Double(QStringLiteral("Cost2")) << " " << row.cost2;
          EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE Barcode = ?"), {row.ean}).toInt(), 1);
        }
        // The price history gains, in the file's order, each price of a good that differs
        // from the good's last recorded one; a price of 0 is none.
        for (const ExchangeRow& row : expected) {
          if (row.ean.isEmpty() || row.cost == 0) continue;
          QList<double>& prices = history[row.ean];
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
      },
      4000);
  EXPECT_GT(imports, 0) << "no file reached the import";
  EXPECT_GT(refused, 0) << "no file was refused";
  std::printf("fuzz exchangefile_made: %d received, %d refused\n", imports, refused);
  MainModule::CloseConnection();
}

// Damaged exports of the legacy table: refused with a reason and no rows, or read with
// every text and price within what the catalogue stores.
TEST_F(ExchangeFuzz, DamagedExport) {
  fuzz::Run("exchangefile", 3000, [&](const QByteArray& input) {
    QList<ExchangeRow> rows;
    QString error;
    if (!ParseExportedTable(input, rows, error)) {
      EXPECT_TRUE(rows.isEmpty());
      EXPECT_FALSE(error.isEmpty());
      return;
    }
    for (const ExchangeRow& row : rows) {
      for (const QString* text : {&row.ean, &row.name, &row.specCode})
        EXPECT_TRUE(!text->contains(QChar(0)) && db::IsStorableIndexedText(*text));
      EXPECT_TRUE(db::IsStorableAmount(row.cost) && db::IsStorableAmount(row.cost2));
    }
  });
}

// Damaged goods exchange files (dbTransfer.db): bytes flipped, cut, put in or
// repeated in a file the program wrote. The reader refuses a file with a reason and no
// rows, or reads it whole: as many rows as the file's table holds, no NUL in a text,
// every text and price within what the catalogue stores.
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
          for (const QString* text : {&row.ean, &row.name, &row.specCode})
            EXPECT_TRUE(!text->contains(QChar(0)) && db::IsStorableIndexedText(*text));
          EXPECT_TRUE(db::IsStorableAmount(row.cost) && db::IsStorableAmount(row.cost2));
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
