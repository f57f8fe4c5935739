/*
 * Turns send documents into a text file and then marks them as sent. WriteTransferFile has
 * TransferLines read each document, where NumberField and TextField render the columns, and
 * gathers the encoded lines in memory. Only then does it replace the file, and it sets the Atf
 * marks last, so a failure on the way leaves them unset. TransferFilePath works out the configured
 * place, but WriteTransferFile writes wherever its path argument says.
 */
#include "branchsend/TransferFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/mduShellCommand.h"
#include "database/WriteLocks.h"
#include "platform/CodePage.h"
#include "platform/ErrObject.h"
#include "platform/Settings.h"

namespace branchsend {

namespace {

// A NULL travels as an empty field, not as 0, and its comma stays, so the fields after it keep
// their places.
QString NumberField(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return {};
  return mduShellCommand::Number(value.toDouble());
}

QString TextField(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return {};
  return TransferText(value.toString());
}

}  // namespace

QString TransferFolder() {
  QString base = platform::GetSetting(platform::kAppName, kTransferSection, kBaseFolderKey).trimmed();
  if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (base.isEmpty()) base = QDir::homePath();
  return QDir(base).filePath(kTransferFolderName);
}

QString TransferFilePath() { return QDir(TransferFolder()).filePath(kTransferFileName); }

QString TransferText(const QString& text) {
  QString field = text;
  field.replace(u',', u';');
  // The pair goes before the single characters: "a\r\nb" becomes "a b" with one blank, where
  // replacing "\r" and "\n" first would give two.
  field.replace(QLatin1String("\r\n"), QLatin1String(" "));
  field.replace(u'\r', u' ');
  field.replace(u'\n', u' ');
  return field;
}

QStringList TransferLines(db::Connection& connection, qint64 code) {
  auto rows = connection.Execute(
      QStringLiteral("SELECT h.Code, h.DocNo, h.TransType, h.CompanyID, h.DocDate, h.UserID, COALESCE(h.Atf, '') AS Atf, "
                     "h.Note, h.DocSum, h.Discount, h.DocTime, h.StationID, h.SalesType, h.Sarbar, h.ReceivedPrice, "
                     "d.EAN_Code, d.Qty, d.QtyR, d.Fee, d.Price, d.ID "
                     "FROM Whs_QTYDocDInternal d JOIN Whs_QTYDocHInternal h ON h.Code = d.Code "
                     "WHERE h.TransType = 2 AND h.Code = ? ORDER BY d.ID"),
      {code});
  // Field kinds in field order: N number, T text.
  static const char kKinds[] = "NTNNTNTTNNTNNNNTNNNNN";
  QStringList lines;
  for (; !rows->Eof(); rows->MoveNext()) {
    QStringList fields;
    // Columns are read by position, so the SELECT list, kKinds and the 21 here must change
    // together.
    for (int i = 0; i < 21; ++i) {
      const QVariant value = rows->Fields(i).Value();
      fields << (kKinds[i] == 'T' ? TextField(value) : NumberField(value));
    }
    lines << fields.join(u',');
  }
  return lines;
}

TransferResult WriteTransferFile(db::Connection& connection, const QList<qint64>& codes, const QString& path,
                                 const QString& codePage) {
  TransferResult result;
  QByteArray bytes;
  for (qint64 code : codes) {
    for (const QString& line : TransferLines(connection, code)) {
      bytes += platform::ToCodePage(line, codePage);
      bytes += "\r\n";
      ++result.lines;
    }
  }
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder))
    throw platform::RuntimeError(platform::errnum::kPathNotFound, QStringLiteral("Path not found: ") + folder,
                                 QStringLiteral("WriteTransferFile"));
  QSaveFile file(path);
  // The tests run in order and stop at the first failure. Without a successful commit QSaveFile
  // drops its temporary file, so a short write never replaces the old file.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw platform::RuntimeError(platform::errnum::kPathNotFound,
                                 QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString(),
                                 QStringLiteral("WriteTransferFile"));
  // The file is written first: the marks alone are run again after a write conflict.
  db::RunSave(connection, [&] {
    for (qint64 code : codes)
      connection.Execute(QStringLiteral("UPDATE Whs_QTYDocHInternal SET Atf = '1' WHERE Code = ? AND TransType = 2"),
                         {code});
    return true;
  });
  result.marked = codes;
  return result;
}

}  // namespace branchsend
