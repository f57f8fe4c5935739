/*
 * Turns a connection string into a backend and the parts needed to reach it, and judges which
 * catalogue names may be used. Parse first collects the pairs in whatever order they come, then
 * lets the provider decide how Data Source is read, and checks the catalogue name last for both
 * backends. Each refusal leaves as a RuntimeError, so a returned ConnectionInfo has passed these
 * checks. The plain-name test includes the reserved-name test, and the refusal text uses both to
 * choose its wording.
 */
#include "database/ConnectionInfo.h"

#include "database/CatalogueNames.h"

#include <QRegularExpression>
#include <QSet>

#include "platform/ErrObject.h"

namespace db {

namespace {

[[noreturn]] void Fail(const QString& description) {
  throw platform::RuntimeError(platform::errnum::kConnectionFailed, description, QStringLiteral("Connection"));
}

}  // namespace

// Compares the trimmed, lower-cased name, so " Select " and "PG_Data" both count as reserved.
bool IsReservedCatalogueName(const QString& name) {
  // PostgreSQL's reserved key words and those that can only name a function or type,
  // and the key words SQLite refuses as the name of an attached database.
  static const QSet<QString> kKeyWords = [] {
    // Built once, on the first call. New entries must be in lower case, because the lookup is made
    // with the lower-cased name.
    QSet<QString> words;
    const QString list = QStringLiteral(
        "add all alter analyse analyze and any array as asc asymmetric authorization autoincrement between "
        "binary both case cast check collate collation column commit concurrently constraint create cross "
        "current_catalog current_date current_role current_schema current_time current_timestamp "
        "current_user default deferrable delete desc distinct do drop else end escape except exists false "
        "fetch for foreign freeze from full grant group having if ilike in index initially inner insert "
        "intersect into is isnull join lateral leading left like limit localtime localtimestamp natural not "
        "nothing notnull null offset on only or order outer overlaps placing primary raise references "
        "returning right select session_user set similar some symmetric table tablesample temp then to "
        "trailing transaction true union unique update user using values variadic verbose when where window "
        "with public information_schema main");
    for (const QString& word : list.split(u' ', Qt::SkipEmptyParts)) words.insert(word);
    return words;
  }();
  const QString lower = name.trimmed().toLower();
  return lower.startsWith(QLatin1String("pg_")) || kKeyWords.contains(lower);
}

bool IsPlainCatalogueName(const QString& name) {
  // Anchored at the text's very ends: "$" would also match before a final line feed.
  static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]{0,62}")));
  return plain.match(name).hasMatch() && !IsReservedCatalogueName(name);
}

// Returns an empty text when the name is usable, so the caller can test the result for a refusal.
QString CatalogueNameRefusal(const QString& name, const QString& setting) {
  if (IsPlainCatalogueName(name)) return {};
  // A reserved word is often well formed, so it needs its own message: the one below, about
  // letters and digits, would not explain the refusal.
  if (IsReservedCatalogueName(name))
    return QStringLiteral("نام %1 در تنظيم %2 براي بانک اطلاعاتي رزرو شده است و مجاز نمي باشد ، نام ديگري انتخاب نمائيد")
        .arg(name.trimmed(), setting);
  return QStringLiteral("نام %1 در تنظيم %2 براي بانک اطلاعاتي مجاز نمي باشد ، فقط حرف، عدد و _ مجاز است")
      .arg(name, setting);
}

ConnectionInfo ConnectionInfo::Parse(const QString& connectionString) {
  ConnectionInfo info;
  QString provider;
  const QStringList parts = connectionString.split(u';', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    // Only the first "=" divides the pair, so "Password=a=b" gives the value "a=b". A part without
    // "=" is skipped, and a key given twice keeps its last value.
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
    // For "db1:6000/shop" the slash splits off "db1:6000" and the database "shop"; the colon at 3
    // then gives port 6000 and cuts the host to "db1". Without a colon the port keeps its default,
    // 5432.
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

  // Only QSQLITE can get here with an empty Data Source; for QPSQL it has no slash and has already
  // failed.
  if (info.dataSource.isEmpty()) Fail(QStringLiteral("Data Source is missing"));
  // An empty or absent catalogue fails here too, since the pattern needs at least one character.
  if (!IsPlainCatalogueName(info.catalogue)) Fail(CatalogueNameRefusal(info.catalogue, QStringLiteral("Initial Catalog")));
  return info;
}

}  // namespace db
