#include "database/ConnectionInfo.h"

#include <QRegularExpression>

#include "platform/ErrObject.h"

namespace db {

namespace {

[[noreturn]] void Fail(const QString& description) {
  throw platform::RuntimeError(platform::errnum::kConnectionFailed, description, QStringLiteral("Connection"));
}

}  // namespace

bool IsPlainCatalogueName(const QString& name) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
  return plain.match(name).hasMatch();
}

ConnectionInfo ConnectionInfo::Parse(const QString& connectionString) {
  ConnectionInfo info;
  QString provider;
  const QStringList parts = connectionString.split(u';', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    const qsizetype eq = part.indexOf(u'=');
    if (eq < 0) continue;
    const QString key = part.left(eq).trimmed().toLower();
    const QString value = part.mid(eq + 1).trimmed();
    if (key == u"provider") {
      provider = value.toUpper();
    } else if (key == u"data source" || key == u"server") {
      info.dataSource = value;
    } else if (key == u"initial catalog" || key == u"database") {
      info.catalogue = value;
    } else if (key == u"user id" || key == u"uid") {
      info.user = value;
    } else if (key == u"password" || key == u"pwd") {
      info.password = value;
    }
  }

  if (provider == u"QSQLITE") {
    info.backend = Backend::SQLite;
  } else if (provider == u"QPSQL") {
    info.backend = Backend::PostgreSQL;
    // host[:port]/database
    const qsizetype slash = info.dataSource.indexOf(u'/');
    if (slash < 0) Fail(QStringLiteral("Data Source must be host[:port]/database"));
    QString hostPort = info.dataSource.left(slash);
    info.database = info.dataSource.mid(slash + 1);
    const qsizetype colon = hostPort.lastIndexOf(u':');
    if (colon >= 0) {
      bool ok = false;
      info.port = hostPort.mid(colon + 1).toInt(&ok);
      if (!ok || info.port <= 0) Fail(QStringLiteral("Bad port in Data Source"));
      hostPort.truncate(colon);
    }
    info.host = hostPort;
    if (info.host.isEmpty() || info.database.isEmpty()) Fail(QStringLiteral("Data Source must be host[:port]/database"));
  } else {
    Fail(QStringLiteral("Unknown provider '%1' (QSQLITE or QPSQL)").arg(provider));
  }

  if (info.dataSource.isEmpty()) Fail(QStringLiteral("Data Source is missing"));
  if (!IsPlainCatalogueName(info.catalogue))
    Fail(QStringLiteral("Catalogue name '%1' is not a plain database name").arg(info.catalogue));
  return info;
}

}  // namespace db
