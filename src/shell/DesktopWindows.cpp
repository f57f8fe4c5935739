/*
 * Answers whether a window with a given title is open, first among the application's own widgets
 * and then over X11. The desktop search opens its own display connection for each call and closes
 * it before returning. It compares titles exactly and stops at the first match.
 */
#include "shell/DesktopWindows.h"

#include <QApplication>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace shell {

namespace {

QString WindowTitle(Display* display, Window window, Atom netName, Atom utf8) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  QString title;
  // The UTF-8 title is preferred; a window without it falls back to the older name, read in the
  // local encoding.
  if (netName != None && utf8 != None &&
      XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    title = QString::fromLocal8Bit(name);
    XFree(name);
  }
  return title;
}

// The managed top-level windows of the desktop (the window manager's list), else the
// root window's children.
bool DesktopHasWindow(const QString& title) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Window root = DefaultRootWindow(display);
  // True means look up only: an atom nobody has defined comes back as None, which the later tests
  // check for.
  const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", True);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", True);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
  bool found = false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (clientList != None &&
      XGetWindowProperty(display, root, clientList, 0, 65536, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    // Xlib returns 32-bit items as an array of longs, which matches Window on 64-bit systems too.
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = WindowTitle(display, windows[i], netName, utf8) == title;
    XFree(data);
  } else {
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &childCount) && children) {
      for (unsigned int i = 0; i < childCount && !found; ++i)
        found = WindowTitle(display, children[i], netName, utf8) == title;
      XFree(children);
    }
  }
  XCloseDisplay(display);
  return found;
}

}  // namespace

bool IsWindowOpen(const QString& title) {
  // Untitled windows read as an empty title, so an empty search text would match them.
  if (title.isEmpty()) return false;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == title) return true;
  return DesktopHasWindow(title);
}

}  // namespace shell
