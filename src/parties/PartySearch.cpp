/*
 * Turns the calling window and the typed text into SQL for the search lists; no query is run here.
 * CallerName names the window, PartyKindsFor turns that name or an explicit option into kinds, and
 * PartyListQuery makes them a condition on Types. Values are bound in the order of the ? marks, so
 * the SQL text and its params must change together.
 */
#include "parties/PartySearch.h"

#include <QWidget>

#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_settings.h"
#include "database/Dialect.h"
#include "parties/PartyRecords.h"

namespace parties {

QString CallerName(const QWidget* caller) {
  // No caller gives an empty name, which PartyKindsFor sends to its last branch, the kinds from
  // the settings.
  if (!caller) return {};
  return caller->objectName().isEmpty() ? QString::fromLatin1(caller->metaObject()->className()) : caller->objectName();
}

QList<qint16> PartyKindsFor(const QString& callerName, const QVariantMap& options) {
  QList<qint16> kinds;
  // Drops 0 and repeats but keeps the order: 11, 0, 11, 10 gives 11, 10.
  auto add = [&kinds](qint16 kind) {
    if (kind != 0 && !kinds.contains(kind)) kinds << kind;
  };
  const auto option = options.constFind(QString::fromLatin1(kPartyKindsOption));
  // An option that is present decides alone, even with an empty list; PartyListQuery then lists
  // nothing.
  if (option != options.constEnd()) {
    for (const QVariant& kind : option->toList()) add(static_cast<qint16>(kind.toInt()));
    return kinds;
  }
  const auto is = [&callerName](const char* name) {
    return callerName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  if (is("frmBuy") || is("frmBuyUpdate") || is("frmSources")) {
    add(kSupplier);
  } else if (is("frmCustomers")) {
    add(kCustomer);
  } else {
    add(MainModule::gSearchCustomerTypeNo);
    add(MainModule::gSearchSupplierTypeNo);
  }
  return kinds;
}

// "1,250" counts as 1250 and searches the codes; "0" is not above 0 and searches the names.
bool SearchesByCode(const QString& text) { return Numeric::NumericPrefix(MainModule::RemoveCommas(text)) > 0; }

ListQuery PartyListQuery(const QList<qint16>& kinds, const QString& text, bool filtered) {
  ListQuery query;
  query.sql = QStringLiteral(
      "SELECT COALESCE(Code, '') AS Code, COALESCE(Name, '') AS Name, COALESCE(Value1, '') AS Value1, "
      "COALESCE(Counter, 0) AS Counter FROM Types WHERE ");
  if (kinds.isEmpty()) {
    // An empty IN () is a syntax error in many databases, so no kinds becomes a condition no row
    // meets.
    query.sql += QStringLiteral("1 = 0");
  } else {
    QStringList marks;
    for (const qint16 kind : kinds) {
      marks << QStringLiteral("?");
      query.params << kind;
    }
    query.sql += QStringLiteral("TypeNo IN (%1)").arg(marks.join(QStringLiteral(", ")));
  }
  query.sql += QStringLiteral(" AND COALESCE(Active, 0) = 1");
  if (filtered) {
    const QString trimmed = MainModule::CleanOutsideText(text).trimmed().left(MainModule::kLongestSearchText);
    // In standard SQL || with a NULL yields NULL; COALESCE keeps a party without a family name
    // findable by its name.
    query.sql += SearchesByCode(trimmed)
                     ? QStringLiteral(" AND COALESCE(Code, '') LIKE ? ESCAPE '\\'")
                     : QStringLiteral(" AND lower(COALESCE(Name, '') || ' ' || COALESCE(Value1, '')) LIKE lower(?) ESCAPE '\\'");
    query.params << db::Dialect::LikeContains(trimmed);
  }
  query.sql += QStringLiteral(" ORDER BY Counter") + mduPublicMethod::LimitClause();
  return query;
}

ListQuery AccountListQuery(const QString& text) {
  // ID settles the order of accounts whose Code is equal or NULL.
  return {QStringLiteral("SELECT ID, Code, Name FROM tblAccountingGroup WHERE IsOpen = 1 AND ParentCode <> ? "
                         "AND ParentCode <> ? AND lower(Name) LIKE lower(?) ESCAPE '\\' ORDER BY ") +
              db::Dialect::NullsLowest(QStringLiteral("Code")) + QStringLiteral(", ID"),
          {kCustomerLedgerParent, kSupplierLedgerParent,
           db::Dialect::LikeContains(MainModule::CleanOutsideText(text).trimmed().left(MainModule::kLongestSearchText))}};
}

}  // namespace parties
