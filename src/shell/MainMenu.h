#pragma once

// The main window's menu bar as one table: fifteen top menus with their items in
// order. A member of a control array is named "array(index)", e.g. "mnuWarehose(13)".

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>

class QAction;
class QMenu;
class QMenuBar;

namespace MainMenu {

enum Flag : unsigned {
  kItem = 0,
  kSeparator = 1u << 0,  // a separator line; no name
  kSubMenu = 1u << 1,    // a menu of its own (top menus have no parent)
  kHidden = 1u << 2,     // designed invisible
  kCheckable = 1u << 3,  // a display toggle with a check mark
};

struct Entry {
  const char* parent;    // the menu that holds the entry; nullptr for a top menu
  const char* name;      // the item's name, also its objectName
  const char* caption;   // UTF-8
  const char* shortcut;  // portable QKeySequence text, or nullptr
  unsigned flags;
};

// Every entry in menu order: a menu's row comes before its items.
std::span<const Entry> Entries();

inline constexpr int kTopMenuCount = 15;
inline constexpr int kLevelItemCount = 15;  // mnuPropertiesCode(1) to (15)

// "mnuWarehose", 13 -> "mnuWarehose(13)".
QString ArrayItemName(QStringView array, int index);
// Accepts "mnuWarehose (13)" as well as "mnuWarehose(13)"; other names are only trimmed.
QString NormalisedItemName(const QString& name);

// The menus and items made by Build, by name. A menu's own action (QMenu::menuAction)
// carries the menu's name too and is listed among the items.
struct Built {
  QHash<QString, QAction*> items;
  QHash<QString, QMenu*> menus;
  QHash<QString, QString> parentOf;  // item or menu name -> the menu holding it
  QStringList topMenus;              // in order
};

// Fills the bar from the table. No action is connected to anything.
Built Build(QMenuBar* bar);

}  // namespace MainMenu
