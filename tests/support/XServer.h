#pragma once

// A private X server for a test: Xvfb on a screen of the given size, and optionally
// the openbox window manager on it, so that windows are mapped, activated and given
// the focus as on a cashier's desktop. Up() is false where the tools are not installed.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

class XServer;

// A test of this executable run as a child process on the xcb platform of the server,
// with DOVRIN_WM_CHILD=1 so that it runs instead of skipping.
struct ChildRun {
  bool passed = false;
  QString output;
};
ChildRun RunChildTest(const XServer& server, const QString& testName);

class XServer {
 public:
  explicit XServer(const QString& screen = QStringLiteral("1280x800x24"), bool windowManager = false);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Up() const { return !display_.isEmpty(); }
  QString Display() const { return display_; }  // ":N"
  // The tools a test on it needs that are not installed ("" when all are).
  static QString Missing(bool windowManager);

  // Runs xdotool with the arguments on the display given (the current one when
  // empty); true when it exits 0.
  static bool XDoTool(const QStringList& arguments, const QString& display = {});

 private:
  QProcess server_;
  QProcess manager_;
  QString display_;
};

}  // namespace testsupport
