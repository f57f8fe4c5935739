/*
 * Carries goods between the Goods table and an exchange file. Sending reads the goods into rows
 * and writes them to a fresh SQLite file; receiving takes either that format or the CSV that
 * mdb-export prints. Both readers pass their records through TakeRow, so the same cleaning and
 * limits hold for either format. The rows can then be compared with the catalogue by
 * CountChangedGoods and stored by ReceiveGoods.
 */
#include "branchreceive/ExchangeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>
#include <filesystem>
#include <system_error>

#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_lookups.h"
#include "database/Dialect.h"
#include "database/StoredValues.h"
#include "database/WriteLocks.h"

namespace branchreceive {

namespace {

bool EndsWith(const QString& path, const QString& name) {
  return path.trimmed().endsWith(name, Qt::CaseInsensitive);
}

// A number as it is (an infinite one stays so, to be refused); a text by its leading number.
double Price(const QVariant& value) {
  // A NULL price counts as 0 and does not refuse the row.
  if (value.isNull()) return 0;
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
    return value.toDouble();
  return Numeric::NumericPrefix(value.toString());
}

// The row as the receiving side takes it, its texts as the outside-text rule leaves them.
ExchangeRow Taken(const QVariant& ean, const QVariant& name, const QVariant& cost, const QVariant& specCode,
                  const QVariant& cost2) {
  const auto text = [](const QVariant& value) { return MainModule::CleanOutsideText(value.toString()); };
  ExchangeRow row;
  row.ean = text(ean).trimmed();
  // Quotes go before the trimming, so blanks that stood just inside them go too: "' Tea '" becomes
  // "Tea".
  row.name = MainModule::RemoveQuotes(text(name)).trimmed();
  row.cost = Price(cost);
  // A missing spec code is the empty text, never NULL.
  row.specCode = specCode.isNull() ? QStringLiteral("") : text(specCode).trimmed();
  // Catches a null string left by the cleaning as well, so the rule holds for the result and not
  // just for the input.
  if (row.specCode.isNull()) row.specCode = QStringLiteral("");
  row.cost2 = Price(cost2);
  return row;
}

// Appends the row as the receiving side takes it. A text holding a NUL, which no
// catalogue stores as it is, or a field beyond what its column stores on both
// backends refuses the file with the row's number.
bool TakeRow(QList<ExchangeRow>& rows, const QVariant& ean, const QVariant& name, const QVariant& cost,
             const QVariant& specCode, const QVariant& cost2, QString& error, RefusedField* refused) {
  // The reason names the column too.
  const auto refuse = [&](const char* column, const QString& reason) {
    // The refused row is not yet in the list, hence the + 1: after four accepted rows it is row 5.
    // Both numbers must be taken before rows is cleared.
    error = QStringLiteral("Row %1 of TransferTemp %2.").arg(rows.size() + 1).arg(reason);
    if (refused) *refused = {static_cast<int>(rows.size() + 1), QLatin1String(column)};
    rows.clear();
    return false;
  };
  // The NUL test looks at the raw values, before the cleaning can change them.
  const struct {
    const char* column;
    const QVariant& value;
  } texts[] = {{"Ean_Code", ean}, {"Name", name}, {"Spec_Code", specCode}};
  for (const auto& text : texts)
    if (text.value.toString().contains(QChar(0)))
      return refuse(text.column, QStringLiteral("holds a NUL character in %1").arg(QLatin1String(text.column)));
  const ExchangeRow row = Taken(ean, name, cost, specCode, cost2);
  // Lengths are measured on the cleaned texts, since those are what gets stored: blanks that are
  // trimmed away do not count against the limit.
  const struct {
    const char* column;
    const QString& value;
  } taken[] = {{"Ean_Code", row.ean}, {"Name", row.name}, {"Spec_Code", row.specCode}};
  for (const auto& text : taken)
    if (!db::IsStorableIndexedText(text.value))
      return refuse(text.column, QStringLiteral("holds %1 characters in %2, more than the %3 its column takes")
                                     .arg(text.value.size())
                                     .arg(QLatin1String(text.column))
                                     .arg(db::kIndexedTextLimit));
  const struct {
    const char* column;
    double value;
  } prices[] = {{"cost", row.cost}, {"Cost2", row.cost2}};
  for (const auto& price : prices)
    if (!db::IsStorableAmount(price.value))
      return refuse(price.column, QStringLiteral("holds %1 in %2, beyond what its column takes (less than 10^15)")
                                      .arg(price.value, 0, 'g', 17)
                                      .arg(QLatin1String(price.column)));
  rows.append(row);
  return true;
}

// A private connection to an SQLite file, removed when it goes.
class FileDatabase {
 public:
  // Qt keeps connections in an application-wide list by name, so each object takes a fresh UUID
  // name and two open files cannot share or replace each other's connection.
  explicit FileDatabase(const QString& path, bool readOnly)
      : name_(QStringLiteral("exchange-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path);
    if (readOnly) db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
  }
  ~FileDatabase() {
    db_.close();
    // removeDatabase() expects that no handle to the connection is left, so the member is replaced
    // by an empty one first.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }
  QSqlDatabase& Db() { return db_; }

 private:
  QString name_;
  QSqlDatabase db_;
};

bool ReadOurFile(const QString& path, QList<ExchangeRow>& rows, QString& error, RefusedField* refused) {
  if (!QFileInfo::exists(path)) {
    error = QStringLiteral("The file does not exist.");
    return false;
  }
  FileDatabase file(path, true);
  if (!file.Db().open()) {
    error = file.Db().lastError().text();
    return false;
  }
  // Declared after file, so the query is destroyed before the connection it uses is closed and
  // removed.
  QSqlQuery query(file.Db());
  if (!query.exec(QStringLiteral("SELECT Ean_Code, Name, cost, Spec_Code, Cost2 FROM TransferTemp ORDER BY rowid"))) {
    error = query.lastError().text();
    return false;
  }
  while (query.next())
    if (!TakeRow(rows, query.value(0), query.value(1), query.value(2), query.value(3), query.value(4), error, refused))
      return false;
  // A damaged page ends the reading with an error, not as the last row would.
  if (query.lastError().isValid()) {
    error = query.lastError().text();
    rows.clear();
    return false;
  }
  return true;
}

// One CSV record of mdb-export: fields split at ",", quoted fields with "" for a quote
// and line ends inside; an unquoted empty field is NULL.
QList<QVariant> NextRecord(const QString& text, qsizetype& at) {
  QList<QVariant> fields;
  QString field;
  // inQuotes is the state at the current character; quoted remembers that the field had quotes at
  // all. That separates empty text from NULL: the record 5,"",,"a""b" gives 5, an empty text, NULL
  // and a"b.
  bool quoted = false, inQuotes = false;
  while (at < text.size()) {
    // The position belongs to the caller and moves past each character read, so the next call
    // starts at the next record.
    const QChar c = text.at(at++);
    if (inQuotes) {
      if (c == u'"') {
        if (at < text.size() && text.at(at) == u'"') {
          field += u'"';
          ++at;
        } else {
          inQuotes = false;
        }
      } else {
        field += c;
      }
    } else if (c == u'"') {
      inQuotes = quoted = true;
    } else if (c == u',') {
      fields.append(quoted || !field.isEmpty() ? QVariant(field) : QVariant());
      field.clear();
      quoted = false;
    } else if (c == u'\n') {
      // The line end is already consumed here. A carriage return outside quotes is dropped below,
      // so CRLF files read the same.
      break;
    } else if (c != u'\r') {
      field += c;
    }
  }
  // The last field has no comma after it and is added here. An empty line therefore gives one NULL
  // field, which is how ParseExportedTable knows it.
  fields.append(quoted || !field.isEmpty() ? QVariant(field) : QVariant());
  return fields;
}

}  // namespace

ExchangePath CheckExchangePath(const QString& path) {
  // Tested before any trimming: a path of blanks alone gives Wrong, not Empty.
  if (path.isEmpty()) return ExchangePath::Empty;
  if (EndsWith(path, kExchangeFileName)) return ExchangePath::Ours;
  if (EndsWith(path, kLegacyExchangeFileName)) return ExchangePath::Legacy;
  return ExchangePath::Wrong;
}

QList<ExchangeRow> ReadGoods(db::Connection& connection) {
  QList<ExchangeRow> rows;
  // COALESCE turns NULL columns into empty text or 0, and the order by ID gives the file a fixed
  // row order.
  const db::RecordsetPtr rs = connection.Execute(QStringLiteral(
      "SELECT COALESCE(EAN_Code, '') AS EAN_Code, COALESCE(Name, '') AS Name, COALESCE(Cost, 0) AS Cost, "
      "COALESCE(Spec_Code, '') AS Spec_Code, COALESCE(Cost2, 0) AS Cost2 FROM Goods ORDER BY ID"));
  for (; !rs->Eof(); rs->MoveNext())
    rows.append({rs->Text(QStringLiteral("EAN_Code")), rs->Text(QStringLiteral("Name")), rs->Double(QStringLiteral("Cost")),
                 rs->Text(QStringLiteral("Spec_Code")), rs->Double(QStringLiteral("Cost2"))});
  return rows;
}

bool WriteExchangeFile(const QString& path, const QList<ExchangeRow>& rows, const Progress& progress, QString& error) {
  const QFileInfo target(path.trimmed());
  // The temporary file lies in the target's own folder because a rename works only within one file
  // system. The UUID keeps two sends to the same target from writing into one temporary file.
  const QString temporary =
      target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".") +
                                    QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp"));
  bool written = false;
  {
    // The enclosing block ends the query and the connection before the file is renamed or removed
    // below.
    FileDatabase file(temporary, false);
    if (!file.Db().open()) {
      error = file.Db().lastError().text();
    } else {
      QSqlQuery query(file.Db());
      // The first step that fails leaves written false and skips the rest, the insert loop
      // included. One transaction around the inserts spares SQLite a commit to disk for each row.
      written = query.exec(QStringLiteral(
                    "CREATE TABLE TransferTemp (Ean_Code TEXT, Name TEXT, cost NUMERIC, Spec_Code TEXT, Cost2 NUMERIC)")) &&
                file.Db().transaction() &&
                query.prepare(QStringLiteral(
                    "INSERT INTO TransferTemp (Ean_Code, Name, cost, Spec_Code, Cost2) VALUES (?, ?, ?, ?, ?)"));
      for (qsizetype i = 0; written && i < rows.size(); ++i) {
        const ExchangeRow& row = rows.at(i);
        query.addBindValue(db::Dialect::SqliteParameter(row.ean));
        query.addBindValue(db::Dialect::SqliteParameter(row.name));
        query.addBindValue(row.cost);
        query.addBindValue(db::Dialect::SqliteParameter(row.specCode));
        query.addBindValue(row.cost2);
        written = query.exec();
        // Counts from 1 after each stored row: three rows report 1, 2 and 3 of 3. An empty
        // callback is passed over.
        if (written && progress) progress(static_cast<int>(i + 1), static_cast<int>(rows.size()));
      }
      written = written && file.Db().commit();
      // A failed statement leaves its reason in the query; a failed begin or commit leaves it in
      // the connection.
      if (!written) error = query.lastError().isValid() ? query.lastError().text() : file.Db().lastError().text();
    }
  }
  if (written) {
    // Renaming replaces the old file in one step.
    std::error_code failed;
    // With the error_code argument a failed rename is reported through failed and does not throw.
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), failed);
    if (failed) {
      written = false;
      error = QString::fromStdString(failed.message());
    }
  }
  // Also clears away a partly written file after a failed statement, so no temporary file stays
  // beside the target.
  if (!written) QFile::remove(temporary);
  return written;
}

bool ParseExportedTable(const QByteArray& csv, QList<ExchangeRow>& rows, QString& error, RefusedField* refused) {
  if (refused) *refused = {};
  const QString text = QString::fromUtf8(csv);
  qsizetype at = 0;
  const QList<QVariant> header = NextRecord(text, at);
  // Columns are found by name, so the header may list them in another order:
  // Name,cost,Ean_Code,Cost2,Spec_Code gives 2, 0, 1, 4, 3. A column that stays at -1 was not in
  // the header and refuses the file below.
  int columns[5] = {-1, -1, -1, -1, -1};
  const char* names[5] = {"Ean_Code", "Name", "cost", "Spec_Code", "Cost2"};
  for (int i = 0; i < 5; ++i)
    for (qsizetype c = 0; c < header.size(); ++c)
      if (header.at(c).toString().trimmed().compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
        columns[i] = static_cast<int>(c);
  for (int column : columns) {
    if (column < 0) {
      error = QStringLiteral("The table TransferTemp lacks its columns.");
      return false;
    }
  }
  while (at < text.size()) {
    const QList<QVariant> fields = NextRecord(text, at);
    if (fields.size() == 1 && fields.first().isNull()) continue;  // a blank line
    // QList::value() gives an empty QVariant past the end, so a record with too few fields reads
    // its missing ones as NULL.
    const auto value = [&](int i) { return fields.value(columns[i]); };
    if (!TakeRow(rows, value(0), value(1), value(2), value(3), value(4), error, refused)) return false;
  }
  return true;
}

bool ReadExchangeFile(const QString& path, QList<ExchangeRow>& rows, QString& error, RefusedField* refused) {
  // Results of an earlier call are emptied first, so no old rows or refusal remain when this one
  // fails.
  rows.clear();
  if (refused) *refused = {};
  const QString file = path.trimmed();
  // Our own file name leads to the SQLite reader; a file under another name goes to mdb-export.
  if (CheckExchangePath(file) == ExchangePath::Ours) return ReadOurFile(file, rows, error, refused);
  if (!QFileInfo::exists(file)) {
    error = QStringLiteral("The file does not exist.");
    return false;
  }
  QProcess exporter;
  // The arguments go to the program as a list without a shell, so blanks in the path need no
  // quoting.
  exporter.start(QStringLiteral("mdb-export"), {file, QStringLiteral("TransferTemp")});
  if (!exporter.waitForStarted(10000)) {
    error = QStringLiteral("mdb-export cannot be started: ") + exporter.errorString();
    return false;
  }
  // The exporter gets no input; closing the channel gives it an end of file should it read.
  exporter.closeWriteChannel();
  exporter.waitForFinished(120000);
  if (exporter.exitStatus() != QProcess::NormalExit || exporter.exitCode() != 0) {
    // The exporter's own message is the reason shown; a silent failure gets a fixed text instead.
    error = QString::fromLocal8Bit(exporter.readAllStandardError()).trimmed();
    if (error.isEmpty()) error = QStringLiteral("mdb-export could not read the file.");
    return false;
  }
  return ParseExportedTable(exporter.readAllStandardOutput(), rows, error, refused);
}

int CountChangedGoods(db::Connection& connection, const QList<ExchangeRow>& rows) {
  int changed = 0;
  for (const ExchangeRow& row : rows) {
    if (row.ean.isEmpty()) continue;
    // Should several goods share the barcode, the one with the lowest ID is compared.
    const db::RecordsetPtr rs = connection.Execute(
        QStringLiteral("SELECT COALESCE(Name, '') AS Name, COALESCE(Cost, 0) AS Cost, COALESCE(Cost2, 0) AS Cost2, "
                       "COALESCE(Spec_Code, '') AS Spec_Code FROM Goods WHERE EAN_Code = ? ORDER BY ID LIMIT 1"),
        {row.ean});
    // A barcode that is not in the catalogue is a new good, not a changed one, and is not counted.
    if (rs->Eof()) continue;
    if (rs->Text(QStringLiteral("Name")) != row.name || rs->Double(QStringLiteral("Cost")) != row.cost ||
        rs->Double(QStringLiteral("Cost2")) != row.cost2 || rs->Text(QStringLiteral("Spec_Code")) != row.specCode)
      ++changed;
  }
  return changed;
}

void ReceiveGoods(db::Connection& connection, const QList<ExchangeRow>& rows, const Progress& progress) {
  // All rows in one transaction, run again whole after a write conflict.
  db::RunSave(connection, [&] {
    // Taken before the first lookup, so the test for an existing barcode and the insert that
    // depends on it both fall under the lock.
    db::TakeLock(connection, QStringLiteral("Goods"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const ExchangeRow& row = rows.at(i);
      if (!row.ean.isEmpty()) {
        // Looked up row by row inside the transaction: a barcode that comes twice in a file is
        // inserted the first time and updated the second, and the later row's values stay.
        const bool exists =
            connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ?"), {row.ean}).toLongLong() > 0;
        if (exists) {
          connection.Execute(
              QStringLiteral("UPDATE Goods SET Name = ?, Cost = ?, Spec_Code = ?, Cost2 = ? WHERE EAN_Code = ?"),
              {row.name, row.cost, row.specCode, row.cost2, row.ean});
        } else {
          connection.Execute(
              QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, Spec_Code, Cost2) VALUES (?, ?, ?, ?, ?)"),
              {row.ean, row.name, row.cost, row.specCode, row.cost2});
          // A Stock row that already exists for the barcode keeps its quantities; the zero row is
          // added just where there is none.
          connection.Execute(
              QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) SELECT ?, 0, 0, 0 "
                             "WHERE NOT EXISTS (SELECT 1 FROM Stock WHERE Barcode = ?)"),
              {row.ean, row.ean});
        }
        // Runs for new and existing goods alike; whether the price differs from the stored one is
        // not tested here.
        mduPublicMethod::SetPriceHistory(row.ean, row.cost);
      }
      // Rows passed over for want of a barcode count too, so the progress reaches the total. A run
      // repeated after a conflict starts again at 1.
      if (progress) progress(static_cast<int>(i + 1), static_cast<int>(rows.size()));
    }
    return true;
  });
}

}  // namespace branchreceive
