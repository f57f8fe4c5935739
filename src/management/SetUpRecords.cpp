/*
 * Saves the settings dialog's database rows and adds or removes cash registers. WriteSetUp does
 * one whole save inside a single RunWrite, sending its option rows through WriteTypesRow, which
 * updates an existing row or inserts one under a number from NewTypesCounter. Absent optionals are
 * skipped, while the plain fields of SetUpRows are written on every save. Locks are taken before
 * the first count or maximum is read, because the following write relies on that reading still
 * being true.
 */
#include "management/SetUpRecords.h"

#include "database/Procedure.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"

namespace SetUpRecords {

namespace {

// The Types row of typeNo takes values in columns; made with a new Counter when missing.
void WriteTypesRow(db::Connection& cn, qint16 typeNo, const QStringList& columns, const QVariantList& values) {
  // columns and values must have the same length and order. columns may be empty only when the row
  // is missing: an UPDATE would then have nothing to set, while the INSERT still works with
  // Counter and TypeNo alone.
  const qint64 count = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = ?"), {typeNo}).toLongLong();
  if (count > 0) {
    QStringList sets;
    for (const QString& column : columns) sets << column + QStringLiteral(" = ?");
    QVariantList params = values;
    // typeNo goes last because its marker stands in the WHERE clause, behind those of the columns.
    params << typeNo;
    cn.Execute(QStringLiteral("UPDATE Types SET %1 WHERE TypeNo = ?").arg(sets.join(QStringLiteral(", "))), params);
    return;
  }
  const qint32 counter = NewTypesCounter(cn, typeNo);
  QVariantList params{counter, typeNo};
  params += values;
  QString marks;
  // Each column adds one marker to the two fixed ones: Value1 and Value2 give "VALUES (?, ?, ?,
  // ?)".
  for (qsizetype i = 0; i < columns.size(); ++i) marks += QStringLiteral(", ?");
  const QString names = columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", "));
  cn.Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo%1) VALUES (?, ?%2)").arg(names, marks), params);
}

void WriteCompany(db::Connection& cn, const Company& c) {
  // The table is treated as holding one identity: the UPDATE has no WHERE clause, so it would
  // change every row present.
  const qint64 rows = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Company")).toLongLong();
  if (rows > 0) {
    cn.Execute(QStringLiteral("UPDATE Company SET Company_Name = ?, Company_Tel = ?, Company_Address = ?, "
                              "Company_Logo = ?, Company_reg = ?, Background = ?"),
               {c.name, c.phone, c.address, c.logo, c.registration.trimmed(), c.background.trimmed()});
  } else {
    cn.Execute(QStringLiteral("INSERT INTO Company (Company_Name, Company_Tel, Company_Address, Company_Logo, "
                              "Company_reg, Background) VALUES (?, ?, ?, ?, ?, ?)"),
               {c.name.trimmed(), c.phone.trimmed(), c.address.trimmed(), c.logo, c.registration.trimmed(),
                c.background.trimmed()});
  }
}

}  // namespace

// The procedure hands the number back through the output parameter, which is read by name after
// the call. The number is used by a later INSERT, so WriteSetUp holds the Types lock before any
// call.
qint32 NewTypesCounter(db::Connection& connection, qint16 typeNo) {
  db::Parameters parameters = db::NamedInputs({{"@TypeNo", typeNo}});
  parameters.Append(db::Command::CreateParameter(QStringLiteral("@Counter"), db::adInteger, db::adParamOutput, 0, 0));
  db::CallProcedure(connection, QStringLiteral("sp_Types_GetNewCounter"), parameters);
  return parameters.Item(QStringLiteral("@Counter")).Value.toInt();
}

void WriteSetUp(db::Connection& cn, const SetUpRows& rows) {
  db::RunWrite(cn, [&] {
    // Taken before the row counts below, so two stations saving at once do not both find a row
    // missing and both insert it.
    db::TakeLock(cn, QStringLiteral("Types"));
    if (rows.company) WriteCompany(cn, *rows.company);
    if (rows.receiptKind) WriteTypesRow(cn, 25, {QStringLiteral("Code")}, {*rows.receiptKind});
    WriteTypesRow(cn, 1001, {QStringLiteral("Code")}, {rows.receiptCopies});
    if (rows.receiptNote) WriteTypesRow(cn, 1005, {QStringLiteral("Name")}, {*rows.receiptNote});
    if (rows.giftRule)
      WriteTypesRow(cn, 1009, {QStringLiteral("Value1"), QStringLiteral("Value2")},
                    {rows.giftRule->first, rows.giftRule->second});
    if (rows.display) {
      long affected = 0;
      cn.Execute(QStringLiteral("UPDATE Display SET Display = ?"), {*rows.display}, &affected);
      // Reached when the UPDATE reports no affected row, as with an empty table.
      if (affected <= 0) cn.Execute(QStringLiteral("INSERT INTO Display (Display) VALUES (?)"), {*rows.display});
    }
    // The option is stored as the mere presence of a row. The count comes first because
    // WriteTypesRow is called without columns and so can only insert; an existing row is left
    // alone.
    if (rows.changeSaler) {
      if (cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 100")).toLongLong() == 0)
        WriteTypesRow(cn, 100, {}, {});
    } else {
      cn.Execute(QStringLiteral("DELETE FROM Types WHERE TypeNo = 100"));
    }
    WriteTypesRow(cn, 1002, {QStringLiteral("Code")}, {rows.salesKind});
    WriteTypesRow(cn, 1003, {QStringLiteral("Code")}, {rows.saleCounting});
    WriteTypesRow(cn, 1004, {QStringLiteral("Code")}, {rows.weightPrefix});
    return true;
  });
}

// The name is compared as given with the trimmed stored names, so one passed with outer blanks
// would miss its duplicate. The closing lambda passes the result to RunWrite, where false stands
// for nothing added.
bool AddStation(db::Connection& cn, const QString& name) {
  return db::RunWrite(
      cn,
      [&] {
        db::TakeLock(cn, QStringLiteral("Stations"));
        if (cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Stations WHERE TRIM(Station_Name) = ?"), {name}).toLongLong() > 0)
          return false;
        // The program keeps a station key in 16 bits.
        if (cn.Scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Stations")).toLongLong() >= 32767)
          throw platform::RuntimeError(6, QStringLiteral("Overflow: no station key is left."),
                                       QStringLiteral("cmdAddCash_Click"));
        // No ID is given, so the database assigns it. The limit above looks at the highest ID
        // rather than the number of rows: gaps left by deleted registers do not make room.
        cn.Execute(QStringLiteral("INSERT INTO Stations (Station_Name) VALUES (?)"), {name});
        return true;
      },
      [](bool added) { return added; });
}

// An id that matches no row deletes nothing and raises no error here.
void DeleteStation(db::Connection& cn, int id) {
  db::RunWrite(cn, [&] {
    cn.Execute(QStringLiteral("DELETE FROM Stations WHERE ID = ?"), {id});
    return true;
  });
}

}  // namespace SetUpRecords
