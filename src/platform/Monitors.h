#pragma once

// The workstation's display monitors with their bounds and work areas in pixels, from
// the screens of the window system. The primary monitor is always item 1; the others
// follow from left to right, then top to bottom, so item 2 is a monitor other than the
// cashier's, wherever it stands.

#include <QList>
#include <optional>

class QWidget;

namespace platform {

struct clsMonitor {
  qint32 Handle = 0;  // 1 + the screen's place in the window system's list
  qint32 Left = 0;
  qint32 Right = 0;   // exclusive
  qint32 Top = 0;
  qint32 Bottom = 0;  // exclusive
  qint32 WorkLeft = 0;
  qint32 WorkRight = 0;
  qint32 WorkTop = 0;
  qint32 WorkBottom = 0;
  qint32 Width = 0;
  qint32 Height = 0;
};

class clsMonitors {
 public:
  clsMonitors() { Refresh(); }

  const QList<clsMonitor>& Monitors() const { return monitors_; }
  // Rebuilds the list from the screens now connected.
  void Refresh();

  // The bounds of the virtual desktop (every screen).
  qint32 DesktopLeft() const;
  qint32 DesktopTop() const;
  qint32 DesktopWidth() const;
  qint32 DesktopHeight() const;

  // The monitor holding the point, nullopt when none does.
  std::optional<clsMonitor> MonitorFromPoint(qint32 x, qint32 y) const;
  // The screen for the customer monitor: item 2, never the primary; nullopt with one screen.
  std::optional<clsMonitor> CustomerMonitor() const;
  // Centres the window in a box of the work area's size at the corner of the
  // reference window's monitor (without one: the primary's).
  void CenterFormOnMonitor(QWidget* form, const QWidget* reference = nullptr) const;
  // Does nothing; always 0.
  static int ShowMonitorDialog() { return 0; }

 private:
  QList<clsMonitor> monitors_;
};

}  // namespace platform
