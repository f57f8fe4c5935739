/*
 * Turns a language code into a locked XKB group on the application's X11 display.
 * SetKeyboardLanguage picks the layout name, LockLayout looks up its group through FindGroup, and
 * Layouts reads the keyboard's names from the server on each call, so a changed keymap is noticed
 * without any cache. Failure at any stage ends quietly, with the active layout left as it was.
 */
#include "core/KeyboardLayout.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <algorithm>

// Xlib last: its macros (None, KeyPress, FocusIn, ...) clash with Qt names.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>

namespace keyboardlayout {

namespace {

// Symbols parts that are no layout: the model's base keys and option files.
bool IsLayoutName(const QString& name) {
  // The length rule drops parts such as "inet" or "evdev"; "pc" would pass it and is excluded by
  // name.
  static const QRegularExpression shape(QStringLiteral("^[a-z]{2,3}$"));
  return name != QLatin1String("pc") && shape.match(name).hasMatch();
}

QString AtomName(Display* display, Atom atom) {
  // Atom 0 means no name; asking the server for it would raise a protocol error.
  if (atom == 0) return {};
  char* name = XGetAtomName(display, atom);
  if (name == nullptr) return {};
  QString text = QString::fromUtf8(name);
  XFree(name);
  return text;
}

bool HasXkb(Display* display) {
  if (display == nullptr) return false;
  // The version arguments go both ways: they carry the version compiled against and come back with
  // the one found.
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  return XkbQueryExtension(display, &opcode, &event, &error, &major, &minor);
}

// The layouts of the core keyboard: from the symbols name, completed by the group
// names for groups the symbols name did not explain.
QList<GroupLayout> Layouts(Display* display) {
  QList<GroupLayout> layouts;
  XkbDescPtr keyboard = XkbAllocKeyboard();
  if (keyboard == nullptr) return layouts;
  if (XkbGetNames(display, XkbSymbolsNameMask | XkbGroupNamesMask, keyboard) == Success && keyboard->names) {
    layouts = ParseSymbols(AtomName(display, keyboard->names->symbols));
    for (int group = 0; group < XkbNumKbdGroups; ++group) {
      // The symbols name wins: with "pc+us+ir:2" groups 0 and 1 are known, and only 2 and 3 are
      // looked up by group name. An unnamed group yields an empty layout and is skipped.
      const bool known = std::any_of(layouts.begin(), layouts.end(), [&](const GroupLayout& l) { return l.group == group; });
      if (known) continue;
      const QString layout = LayoutOfGroupName(AtomName(display, keyboard->names->groups[group]));
      if (!layout.isEmpty()) layouts.append({layout, group});
    }
  }
  // True frees the whole description, names included, whatever the mask says.
  XkbFreeKeyboard(keyboard, 0, True);
  return layouts;
}

Display* ApplicationDisplay() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // The connection belongs to Qt and must not be closed here.
  return x11 ? x11->display() : nullptr;
}

}  // namespace

QList<GroupLayout> ParseSymbols(const QString& symbols) {
  // Capture 1 is the name, capture 2 the group number; a variant in parentheses is matched but
  // dropped, so "us(intl):2" gives "us" and 2.
  static const QRegularExpression part(QStringLiteral("^([a-z0-9_]+)(?:\\([^)]*\\))?(?::(\\d+))?$"));
  QList<GroupLayout> layouts;
  bool firstSeen = false;
  for (const QString& piece : symbols.split(QRegularExpression(QStringLiteral("[+|]")), Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch match = part.match(piece.trimmed());
    if (!match.hasMatch() || !IsLayoutName(match.captured(1))) continue;
    int group = 0;
    if (match.hasCaptured(2)) {
      // ":2" becomes group 1. A ":0", or a number too large for toInt, which then returns 0,
      // becomes -1 and is dropped by the range check.
      group = match.captured(2).toInt() - 1;
    } else if (firstSeen) {
      continue;  // only the first layout goes without its group number
    }
    firstSeen = true;
    if (group < 0 || group >= XkbNumKbdGroups) continue;
    layouts.append({match.captured(1), group});
  }
  return layouts;
}

QString LayoutOfGroupName(const QString& groupName) {
  if (groupName.startsWith(QLatin1String("Persian"), Qt::CaseInsensitive) ||
      groupName.startsWith(QLatin1String("Farsi"), Qt::CaseInsensitive))
    return QString::fromLatin1(kPersian);
  // A bare "English (" prefix would also take "English (UK)", so only the US forms are accepted.
  if (groupName.compare(QLatin1String("English (US)"), Qt::CaseInsensitive) == 0 ||
      groupName.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0 ||
      groupName.startsWith(QLatin1String("English (US,"), Qt::CaseInsensitive))
    return QString::fromLatin1(kEnglish);
  return {};
}

int FindGroup(_XDisplay* display, const QString& layout) {
  if (!HasXkb(display)) return -1;
  // The first match wins when a layout sits in several groups.
  for (const GroupLayout& candidate : Layouts(display))
    if (candidate.layout == layout) return candidate.group;
  return -1;
}

bool LockLayout(_XDisplay* display, const QString& layout) {
  const int group = FindGroup(display, layout);
  if (group < 0) return false;
  // A lock outlasts key releases and belongs to the keyboard, so other windows on the display get
  // the layout too.
  XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(group));
  XSync(display, False);  // the layout is active when this returns
  return true;
}

int LockedGroup(_XDisplay* display) {
  if (!HasXkb(display)) return -1;
  XkbStateRec state;
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return -1;
  // Only the locked part is returned; a group latched or held by a key can make the effective one
  // differ.
  return state.locked_group;
}

}  // namespace keyboardlayout

namespace MainModule {

void SetKeyboardLanguage(const QString& language) {
  const char* layout = nullptr;
  if (language == QLatin1String("1")) layout = keyboardlayout::kPersian;
  else if (language == QLatin1String("2")) layout = keyboardlayout::kEnglish;
  if (layout == nullptr) return;
  if (Display* display = keyboardlayout::ApplicationDisplay()) keyboardlayout::LockLayout(display, QString::fromLatin1(layout));
}

}  // namespace MainModule
