#pragma once

// What the party search lists for a caller, and its list query.

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class QWidget;

namespace parties {

// The ShowModal option naming the kinds the search lists: a list of TypeNo (10, 11).
inline constexpr char kPartyKindsOption[] = "PartyKinds";

// The caller's window name: its objectName, else its class name.
QString CallerName(const QWidget* caller);

// The kinds of party listed for a caller. The option kPartyKindsOption when given;
// else by the caller's name (letter case ignored): the purchase windows frmBuy and
// frmBuyUpdate and the supplier window frmSources list suppliers, the customer window
// frmCustomers customers; every other caller the kinds the sale settings enable
// (gSearchCustomerTypeNo, gSearchSupplierTypeNo). Kinds of 0 are left out.
QList<qint16> PartyKindsFor(const QString& callerName, const QVariantMap& options = {});

// True when the search text (thousands separators removed) has a numeric value above
// 0: the search is then on the code, otherwise on the name and family name.
bool SearchesByCode(const QString& text);

struct ListQuery {
  QString sql;
  QVariantList params;
};

// The list: Code, Name, Value1 and Counter (NULL-safe) of the active rows of the
// kinds, by Counter, at most the list limit (LimitClause). With filtered, the rows
// whose code (SearchesByCode) or "Name Value1" contains the text (as the outside-text
// rule leaves it, trimmed, at most MainModule::kLongestSearchText characters; letter
// case ignored), passed as a parameter; every typed character, "%" and "_" too, matches
// itself.
ListQuery PartyListQuery(const QList<qint16>& kinds, const QString& text = {}, bool filtered = false);

// The open accounts whose name contains the text (cleaned and trimmed as above; letter
// case ignored, each typed character matching itself), without
// the parties' own ledgers (the children of 11 and 14): ID, Code and Name, by Code.
ListQuery AccountListQuery(const QString& text);

}  // namespace parties
