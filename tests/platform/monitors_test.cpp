// The monitor list on a desktop whose customer screen stands left of the cashier's.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/Monitors.h"

namespace {

// The offscreen screens of this test; read when the application starts, so before main.
[[maybe_unused]] const bool kScreensConfigured = [] {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" DOVRIN_TEST_DATA_DIR "/screens_customer.json");
  return true;
}();

}  // namespace

TEST(Monitors, ThePrimaryComesFirstAndTheCustomerMonitorIsAnother) {
  ASSERT_EQ(QGuiApplication::screens().size(), 3);
  ASSERT_EQ(QGuiApplication::primaryScreen()->name(), QStringLiteral("1-Cashier"));
  const platform::clsMonitors monitors;
  ASSERT_EQ(monitors.Monitors().size(), 3);
  const platform::clsMonitor& cashier = monitors.Monitors().at(0);
  EXPECT_EQ(cashier.Left, 1024);
  EXPECT_EQ(cashier.Right, 2304);
  EXPECT_EQ(cashier.Width, 1280);
  EXPECT_EQ(cashier.Height, 800);
  // Left of the primary and below it: the others follow from left to right.
  EXPECT_EQ(monitors.Monitors().at(1).Left, 0);
  EXPECT_EQ(monitors.Monitors().at(1).Top, 32);
  EXPECT_EQ(monitors.Monitors().at(2).Top, 800);
  const std::optional<platform::clsMonitor> customer = monitors.CustomerMonitor();
  ASSERT_TRUE(customer.has_value());
  EXPECT_EQ(customer->Left, 0);
  EXPECT_EQ(customer->Width, 1024);
  EXPECT_NE(customer->Handle, cashier.Handle);

  EXPECT_EQ(monitors.DesktopLeft(), 0);
  EXPECT_EQ(monitors.DesktopTop(), 0);
  EXPECT_EQ(monitors.DesktopWidth(), 2304);
  EXPECT_EQ(monitors.DesktopHeight(), 1400);
  EXPECT_EQ(monitors.MonitorFromPoint(10, 40)->Left, 0);
  EXPECT_FALSE(monitors.MonitorFromPoint(10, 10).has_value());
  EXPECT_EQ(platform::clsMonitors::ShowMonitorDialog(), 0);

  QWidget window;
  window.resize(200, 100);
  monitors.CenterFormOnMonitor(&window);
  EXPECT_EQ(window.frameGeometry().center().x() / 10, (1024 + 640) / 10) << "on the primary";
}
