/*
 * Numbers, finds and deletes internal documents, whose headers and lines lie in two tables joined
 * by Code. Code identifies a document across the table, while DocNo is the number people see and
 * is counted within a series of kinds. The Take methods give numbers for a save, ProposedDocNo
 * gives one to show beforehand, and the DocNoTaken checks test a number typed or proposed.
 */
#include "core/InternalDocuments.h"

#include <QStringList>

#include "database/Dialect.h"
#include "database/Numbering.h"
#include "platform/ErrObject.h"
#include "database/WriteLocks.h"

namespace InternalDocuments {

namespace {

const QString kHeaderTable = QStringLiteral("Whs_QTYDocHInternal");

// "TransType IN (?, ...)" and its values.
QString SeriesFilter(const Series& series, QVariantList& params) {
  // An empty list would make "IN ()", which PostgreSQL rejects as a syntax error.
  if (series.isEmpty())
    throw platform::RuntimeError(platform::errnum::kInvalidArgument, QStringLiteral("A number series needs a kind."),
                                 QStringLiteral("InternalDocuments"));
  QStringList marks;
  // Values are appended to params, so marks standing earlier in the statement must have theirs
  // there already. Kinds 3 and 5 give "TransType IN (?, ?)" and add 3, 5.
  for (const qint16 kind : series) {
    marks << QStringLiteral("?");
    params << kind;
  }
  return QStringLiteral("TransType IN (%1)").arg(marks.join(QStringLiteral(", ")));
}

}  // namespace

void Lock(db::Connection& connection) { db::TakeLock(connection, kHeaderTable); }

QString DocNoNumber(db::Connection& connection) {
  // DocNo is compared as a number because as text "9" would rank above "10" and MAX would give a
  // number already used.
  return db::Dialect::DigitsAsNumber(connection.GetBackend(), QStringLiteral("DocNo"));
}

qint64 TakeNextCode(db::Connection& connection) {
  return db::TakeNextDocumentCode(connection, kHeaderTable);
}

qint64 TakeNextDocNo(db::Connection& connection, const Series& series) {
  QVariantList params;
  const QString where = SeriesFilter(series, params);
  return db::TakeNextNumber(connection, kHeaderTable, DocNoNumber(connection), where, params);
}

qint64 ProposedDocNo(db::Connection& connection, const Series& series) {
  QVariantList params;
  const QString where = SeriesFilter(series, params);
  // A plain read without a lock, so another station may take the number before the save. A highest
  // DocNo of 41 gives 42, and a series without documents gives 0 + 1 = 1.
  const QVariant next = connection.Scalar(
      QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2 WHERE %3").arg(DocNoNumber(connection), kHeaderTable, where),
      params);
  return next.isValid() ? next.toLongLong() : 1;
}

bool DocNoTaken(db::Connection& connection, qint16 kind, const QString& docNo) {
  // Inside a transaction the lock keeps the answer true until the save ends; outside one the
  // result is just a hint.
  if (connection.InTransaction()) Lock(connection);
  return connection
             .Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE TransType = ? AND TRIM(DocNo) = ?"),
                     {kind, docNo.trimmed()})
             .toLongLong() > 0;
}

bool DocNoTakenByAnother(db::Connection& connection, qint16 kind, const QString& docNo, qint64 exceptCode) {
  if (connection.InTransaction()) Lock(connection);
  return connection
             .Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE TransType = ? AND TRIM(DocNo) = ? "
                                    "AND Code <> ?"),
                     {kind, docNo.trimmed(), exceptCode})
             .toLongLong() > 0;
}

bool IsUpdatable(db::Connection& connection, qint64 code, qint16 kind) {
  QString sql = QStringLiteral("SELECT COALESCE(IsUpdatable, 0) FROM Whs_QTYDocHInternal WHERE Code = ?");
  QVariantList params{code};
  // Kind 0 means any kind. A missing document and an empty flag both come out as not updatable.
  if (kind != 0) {
    sql += QStringLiteral(" AND TransType = ?");
    params << kind;
  }
  const QVariant value = connection.Scalar(sql, params);
  return value.isValid() && value.toDouble() != 0;
}

qint64 FindByDocNo(db::Connection& connection, const Series& kinds, const QString& docNo) {
  // The number goes in first because its mark precedes those of the kinds. The lowest Code wins
  // among duplicates, and 0 means none was found.
  QVariantList params{docNo.trimmed()};
  const QString where = SeriesFilter(kinds, params);
  const QVariant code = connection.Scalar(
      QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal WHERE TRIM(DocNo) = ? AND %1 ORDER BY Code LIMIT 1").arg(where),
      params);
  return code.isValid() && !code.isNull() ? code.toLongLong() : 0;
}

void DeleteDocument(db::Connection& connection, qint64 code) {
  // The header row's lock, the one the document's edits take.
  db::LockDocument(connection, kHeaderTable, QStringLiteral("Code"), QStringLiteral("Code = ?"), {code});
  // The lines go before the header they belong to.
  connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal WHERE Code = ?"), {code});
  connection.Execute(QStringLiteral("DELETE FROM Whs_QTYDocHInternal WHERE Code = ?"), {code});
}

bool DeleteReplaced(db::Connection& connection, qint64 code, qint16 kind) {
  // The kind is part of the condition, so a code that belongs to a document of another kind
  // deletes nothing and gives false.
  if (db::LockDocument(connection, kHeaderTable, QStringLiteral("Code"), QStringLiteral("Code = ? AND TransType = ?"),
                       {code, kind})
          ->Eof())
    return false;
  DeleteDocument(connection, code);
  return true;
}

}  // namespace InternalDocuments
