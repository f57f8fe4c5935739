/*
 * Takes a snapshot of the screens as plain numbers and answers questions about position from it.
 * Refresh fills the list, and the lookups by point, for the customer and for centring read it, so
 * a screen plugged in later is unknown to them until the next Refresh. The desktop bounds are read
 * afresh from the screens on each call.
 */
#include "platform/Monitors.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

clsMonitor FromScreen(const QScreen* screen, int index) {
  const QRect bounds = screen->geometry();
  const QRect work = screen->availableGeometry();
  clsMonitor m;
  m.Handle = index + 1;
  m.Left = bounds.left();
  // Left plus width, because QRect::right() is one less: a screen 1920 wide at 0 gets Right 1920,
  // where its right-hand neighbour begins.
  m.Right = bounds.left() + bounds.width();
  m.Top = bounds.top();
  m.Bottom = bounds.top() + bounds.height();
  m.WorkLeft = work.left();
  m.WorkRight = work.left() + work.width();
  m.WorkTop = work.top();
  m.WorkBottom = work.top() + work.height();
  m.Width = m.Right - m.Left;
  m.Height = m.Bottom - m.Top;
  return m;
}

QRect Desktop() {
  // Uniting with an empty rectangle gives the other one, so the first screen sets the bounds; with
  // no screen the width and height stay 0.
  QRect all;
  for (const QScreen* screen : QGuiApplication::screens()) all = all.united(screen->geometry());
  return all;
}

}  // namespace

void clsMonitors::Refresh() {
  monitors_.clear();
  const QList<QScreen*> screens = QGuiApplication::screens();
  const QScreen* primary = QGuiApplication::primaryScreen();
  QList<clsMonitor> others;
  for (int i = 0; i < screens.size(); ++i) {
    if (screens[i] == primary) monitors_.append(FromScreen(screens[i], i));
    else others.append(FromScreen(screens[i], i));
  }
  std::stable_sort(others.begin(), others.end(), [](const clsMonitor& a, const clsMonitor& b) {
    return a.Left != b.Left ? a.Left < b.Left : a.Top < b.Top;
  });
  monitors_ += others;
}

qint32 clsMonitors::DesktopLeft() const { return Desktop().left(); }
qint32 clsMonitors::DesktopTop() const { return Desktop().top(); }
qint32 clsMonitors::DesktopWidth() const { return Desktop().width(); }
qint32 clsMonitors::DesktopHeight() const { return Desktop().height(); }

std::optional<clsMonitor> clsMonitors::MonitorFromPoint(qint32 x, qint32 y) const {
  // The right and bottom edges are left out, so x = 1920 between two adjoining screens belongs to
  // the second alone.
  for (const clsMonitor& m : monitors_)
    if (x >= m.Left && x < m.Right && y >= m.Top && y < m.Bottom) return m;
  return std::nullopt;
}

std::optional<clsMonitor> clsMonitors::CustomerMonitor() const {
  if (monitors_.size() < 2) return std::nullopt;
  return monitors_.at(1);
}

void clsMonitors::CenterFormOnMonitor(QWidget* form, const QWidget* reference) const {
  if (!form) return;
  std::optional<clsMonitor> monitor;
  if (reference) {
    const QPoint centre = reference->frameGeometry().center();
    monitor = MonitorFromPoint(centre.x(), centre.y());
  }
  // Also reached when the reference window's centre lies on no monitor.
  if (!monitor && !monitors_.isEmpty()) monitor = monitors_.first();
  if (!monitor) return;
  const int workWidth = monitor->WorkRight - monitor->WorkLeft;
  const int workHeight = monitor->WorkBottom - monitor->WorkTop;
  // The frame is measured so that the title bar and borders count in the centring.
  const QSize size = form->frameGeometry().size();
  form->move(monitor->Left + (workWidth - size.width()) / 2, monitor->Top + (workHeight - size.height()) / 2);
}

}  // namespace platform
