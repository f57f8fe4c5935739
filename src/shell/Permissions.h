#pragma once

// Bringing the main window's menu into the state a user's permission tokens allow,
// at every sign-in and change of user. A token is a small integer naming a group
// of rights; the permission list is the tokens joined by ";" ("0;2;13").

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class frmMain;

namespace Permissions {

// The items subject to rights, in menu order; InitMenu disables all of them.
const QStringList& RightsBoundItems();
// The report items among them (every report sub-menu's items).
const QStringList& ReportItems();
// The items a token grants on top of the common part; empty for a token without a row.
QStringList TokenItems(qint16 token);
// The items the common part enables for every user with at least one token.
const QStringList& CommonItems();
// Tool-bar buttons that follow a menu item: cmd1 mnuGood, cmd2 mnuBuy, ...
const QList<QPair<QString, QString>>& ButtonLinks();

// Disables the rights-bound items, gives cmd1 to cmd5 their items' state, and sets
// the goods grouping menu's visibility, the check marks and the bars' enabled state
// from the display settings. A change that fails is skipped quietly.
void InitMenu(frmMain& mainWindow);

// Applies one token: the common part, the token's items (token 2 also sets
// gPermissionGroup2), then the buttons. A failure is reported against reportForm
// with the routine "SetPermission" and ends this call only.
void SetPermission(frmMain& mainWindow, qint16 token, QWidget* reportForm = nullptr);

// The tokens of a permission list in order. An element that is not a number (or
// does not fit 16 bits) is left out.
QList<qint16> ParsePermissionList(const QString& permissionLevel);

// InitMenu, then SetPermission for each token of the list, first to last.
void ApplyPermissions(frmMain& mainWindow, const QString& permissionLevel, QWidget* reportForm = nullptr);

}  // namespace Permissions
