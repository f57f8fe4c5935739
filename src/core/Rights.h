#pragma once

// The user's rights at run time are the enabled state of the main window's menu
// items. Every path to a rights-bound command (menu, tool bar, explorer bar,
// shortcut keys, other windows) asks here, so no path bypasses them.

#include <QString>
#include <functional>
#include <optional>

namespace Rights {

// Answers whether a menu item is enabled; nullopt for an item the main window does not have.
using EnabledLookup = std::function<std::optional<bool>(const QString& itemName)>;

// Installed by the main window once its menus exist.
void SetEnabledLookup(EnabledLookup lookup);

// True when the item exists and is enabled. Before the main window installs its
// lookup nothing is allowed.
bool IsCommandEnabled(const QString& itemName);

}  // namespace Rights
