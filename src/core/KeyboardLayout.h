#pragma once

// Switching the keyboard layout between Persian and English when a box gets the
// focus. On X11 the XKB group of the wanted layout ("ir" or "us") is locked; on any
// other platform, or when no group holds that layout, nothing happens.

#include <QList>
#include <QString>

struct _XDisplay;

namespace MainModule {

// "1" makes the Persian layout active, "2" the English (United States) one; any
// other text changes nothing.
void SetKeyboardLanguage(const QString& language);

}  // namespace MainModule

namespace keyboardlayout {

inline constexpr const char* kPersian = "ir";
inline constexpr const char* kEnglish = "us";

// One layout of the keyboard and the XKB group (0 to 3) that holds it.
struct GroupLayout {
  QString layout;  // "us", "ir", ... without variant
  int group = 0;
  bool operator==(const GroupLayout&) const = default;
};

// The layouts of an XKB symbols name such as "pc+us+ir:2+inet(evdev)": the first
// layout is group 0, "name:N" is group N - 1; model and option parts are skipped.
QList<GroupLayout> ParseSymbols(const QString& symbols);

// The layout an XKB group name stands for: "Persian" -> "ir", "English (US)" -> "us";
// empty when it is neither.
QString LayoutOfGroupName(const QString& groupName);

// The group holding the layout on the display's core keyboard, or -1.
int FindGroup(_XDisplay* display, const QString& layout);
// Locks the group of the layout; false (and nothing done) when there is none.
bool LockLayout(_XDisplay* display, const QString& layout);
// The locked group of the core keyboard, -1 without XKB.
int LockedGroup(_XDisplay* display);

}  // namespace keyboardlayout
