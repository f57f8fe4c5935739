/*
 * Prepares a new year's catalogue through a target connection that reads the current catalogue's
 * tables as catalogue.table in the same statements that write its own. WithCatalogue and
 * CreateCatalogue come first, as the other functions need a connection to a catalogue whose schema
 * is there. CopyFixedData empties and refills Stock among its tables, so it belongs before
 * WriteOpeningStock, which ends by recomputing the stock.
 */
#include "management/NewYear.h"

#include <QSet>
#include <algorithm>

#include "core/PendingSerials.h"
#include "database/ConnectionInfo.h"
#include "database/Numbering.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"

namespace NewYear {

namespace {

[[noreturn]] void Raise(const QString& description) {
  throw platform::RuntimeError(platform::errnum::kInvalidArgument, description, QStringLiteral("NewYear"));
}

// A table name quoted, so that a name the SQL keywords take ("Set") still names its
// table; lower case, as both backends keep unquoted names.
QString Quoted(const QString& table) { return QLatin1Char('"') + table.toLower() + QLatin1Char('"'); }

// The condition 1 = 0 returns no rows but still gives the field names, lower-cased so that lists
// from two catalogues can be compared. The table name goes into the SQL as it stands, so callers
// quote or qualify it first.
QStringList Columns(db::Connection& connection, const QString& table) {
  const db::RecordsetPtr rs = connection.Execute(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
  QStringList names;
  for (const QString& name : rs->FieldNames()) names << name.toLower();
  return names;
}

bool HasTable(db::Connection& connection, const QString& catalogue, const QString& table) {
  if (connection.GetBackend() == db::Backend::SQLite) {
    // An attached SQLite file has a sqlite_master of its own, reached through the catalogue
    // prefix; the connection's own catalogue uses the bare name.
    const QString master = catalogue.compare(connection.Catalogue(), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("sqlite_master")
                               : catalogue + QStringLiteral(".sqlite_master");
    return connection
               .Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE type = 'table' AND lower(name) = lower(?)").arg(master),
                       {table})
               .toInt() > 0;
  }
  // Here a catalogue is a schema, and the comparison is case-sensitive, so both values are lowered
  // to match the stored names.
  return connection
             .Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = ? AND "
                                    "table_name = ?"),
                     {catalogue.toLower(), table.toLower()})
             .toInt() > 0;
}

// The name is checked before it is used, because later statements paste it into their SQL
// unquoted.
void RequireAttached(db::Connection& target, const QString& current) {
  if (!db::IsPlainCatalogueName(current) || !target.AttachCatalogue(current))
    Raise(QStringLiteral("The catalogue %1 cannot be read").arg(current));
}

}  // namespace

const QStringList& FixedTables() {
  static const QStringList tables = {
      QStringLiteral("Code_Parameters"), QStringLiteral("Company"),         QStringLiteral("CostDocs"),
      QStringLiteral("Sentences"),       QStringLiteral("Display"),         QStringLiteral("Goods"),
      QStringLiteral("Price_History"),   QStringLiteral("Stations"),        QStringLiteral("Stock"),
      QStringLiteral("Supplier_Std"),    QStringLiteral("tblCenterBranches"), QStringLiteral("tblAccountingGroup"),
      QStringLiteral("tblCustomerGroup"), QStringLiteral("Types"),          QStringLiteral("TypesCounter"),
      QStringLiteral("TypesLink"),       QStringLiteral("Users"),           QStringLiteral("tblRelatedCode"),
      QStringLiteral("tblPaymentType"),  QStringLiteral("tblShift"),        QStringLiteral("tblUser"),
      QStringLiteral("tblWarehouse"),    QStringLiteral("Set"),             QStringLiteral("SetItem"),
  };
  return tables;
}

// Swaps one part and keeps the rest in order: "A=1;Initial Catalog=Shop;B=2" with Shop2 becomes
// "A=1;Initial Catalog=Shop2;B=2". Case and surrounding blanks of the key don't matter.
QString WithCatalogue(const QString& connectionString, const QString& catalogue) {
  if (!db::IsPlainCatalogueName(catalogue)) Raise(QStringLiteral("'%1' is not a plain database name").arg(catalogue));
  QStringList parts = connectionString.split(u';');
  bool replaced = false;
  for (QString& part : parts) {
    if (part.trimmed().startsWith(QStringLiteral("Initial Catalog"), Qt::CaseInsensitive)) {
      part = QStringLiteral("Initial Catalog=") + catalogue;
      replaced = true;
    }
  }
  // Returning the string unchanged would let the caller go on without the catalogue it asked for.
  if (!replaced) Raise(QStringLiteral("The connection string names no catalogue"));
  return parts.join(u';');
}

void CreateCatalogue(const QString& newConnectionString) {
  // Opening a catalogue makes it and runs every schema step.
  db::Connection connection;
  connection.Open(newConnectionString);
  connection.Close();
}

void CheckStoredRoutines(db::Connection& target) {
  db::RunSave(target, [&] {
    db::CallProcedure(target, QStringLiteral("sp_StockRepairAll"));
    return true;
  });
}

QStringList CopyFixedData(db::Connection& target, const QString& currentCatalogue,
                          const std::function<void(const QString&)>& progress) {
  RequireAttached(target, currentCatalogue);
  QStringList copied;
  db::RunWrite(target, [&] {
    for (const QString& table : FixedTables()) {
      if (progress) progress(table);
      // The progress call has already been made, so a caller also hears of tables skipped here,
      // while the returned list holds just the copied ones.
      if (!HasTable(target, target.Catalogue(), table) || !HasTable(target, currentCatalogue, table)) continue;
      const QString source = currentCatalogue + u'.' + Quoted(table);
      const QSet<QString> sourceColumns = [&] {
        const QStringList names = Columns(target, source);
        return QSet<QString>(names.begin(), names.end());
      }();
      // Columns found in one catalogue alone are left out: target id, name, active and source id,
      // name, note give "id, name". The same list names both sides of the INSERT, so values match
      // by name and not by position.
      QStringList shared;
      for (const QString& column : Columns(target, Quoted(table)))
        if (sourceColumns.contains(column)) shared << column;
      target.Execute(QStringLiteral("DELETE FROM %1").arg(Quoted(table)));
      const QString list = shared.join(QStringLiteral(", "));
      target.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(Quoted(table), list, source));
      // Inserting explicit ids does not move a PostgreSQL sequence. With a largest id of 57 it is
      // set to give 58 next, and with an empty table 1; otherwise later inserts could repeat a
      // copied key.
      if (target.GetBackend() == db::Backend::PostgreSQL && shared.contains(QStringLiteral("id"))) {
        // An identity column goes on after the copied keys.
        target.Execute(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1.%2', 'id'), "
                                      "COALESCE((SELECT MAX(ID) FROM %3), 0) + 1, false)")
                           .arg(target.Catalogue().toLower(), table.toLower(), Quoted(table)));
      }
      copied << table;
    }
    return true;
  });
  return copied;
}

void WriteOpeningStock(db::Connection& target, const QString& currentCatalogue, const QString& today) {
  RequireAttached(target, currentCatalogue);
  db::RunSave(target, [&] {
    // Goods are split by the sign of their stock: 12 becomes quantity 12 in the type 1 document,
    // -3 becomes quantity 3 in the type 4 document, and 0 appears in neither.
    for (const auto& [transType, positive] : {std::pair{1, true}, std::pair{4, false}}) {
      const QString filter = positive ? QStringLiteral("Stock > 0") : QStringLiteral("Stock < 0");
      const qint64 count =
          target.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1.Stock WHERE %2").arg(currentCatalogue, filter)).toLongLong();
      // Leaves before a number is taken, so that no document is written without lines.
      if (count == 0) continue;
      // Never the placeholder of serial numbers waiting for their invoice.
      const qint64 code = std::max(db::TakeNextDocumentCode(target, QStringLiteral("Whs_QTYDocH")),
                                   PendingSerials::kPlaceholderCode + 1);
      target.Execute(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, CompanyID, DocDate, DocTime, "
                                    "DocSum, Discount, UserID, Note) VALUES (?, ?, ?, 0, ?, '00:00', 0, 0, 1, ?)"),
                     {code, QString::number(code), transType, today, QStringLiteral("فاکتور ابتداي دوره")});
      target.Execute(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee, Discount) "
                                    "SELECT ?, Barcode, %1, 0, 0 FROM %2.Stock WHERE %3 ORDER BY Barcode")
                         .arg(positive ? QStringLiteral("Stock") : QStringLiteral("-Stock"), currentCatalogue, filter),
                     {code});
    }
    // Runs inside the same save as the documents, and also when neither sign had goods to write.
    db::CallProcedure(target, QStringLiteral("sp_StockRepairAll"));
    return true;
  });
}

}  // namespace NewYear
