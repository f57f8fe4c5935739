// The monitor list on a one-screen workstation: no customer monitor.

#include <gtest/gtest.h>

#include "platform/Monitors.h"

TEST(MonitorSingle, OneScreenHasNoCustomerMonitor) {
  const platform::clsMonitors monitors;
  ASSERT_EQ(monitors.Monitors().size(), 1);
  EXPECT_EQ(monitors.Monitors().first().Width, 1280);
  EXPECT_EQ(monitors.Monitors().first().Height, 800);
  EXPECT_FALSE(monitors.CustomerMonitor().has_value());
  EXPECT_EQ(monitors.DesktopLeft(), 0);
  EXPECT_EQ(monitors.DesktopTop(), 0);
}
