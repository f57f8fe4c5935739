// Whether a window with a title is open: whole titles of shown windows only.

#include <QWidget>
#include <gtest/gtest.h>

#include "shell/DesktopWindows.h"
#include "support/TestSupport.h"

TEST(DesktopWindows, OnlyAShownWindowWithTheWholeTitleCounts) {
  const QString title = QStringLiteral("قطعه شمار Halvoren");
  EXPECT_FALSE(shell::IsWindowOpen(title));
  QWidget window;
  window.setWindowTitle(title);
  EXPECT_FALSE(shell::IsWindowOpen(title)) << "not shown yet";
  window.show();
  EXPECT_TRUE(shell::IsWindowOpen(title));
  EXPECT_FALSE(shell::IsWindowOpen(QStringLiteral("قطعه شمار")));
  EXPECT_FALSE(shell::IsWindowOpen(title + QStringLiteral(" 2")));
  EXPECT_FALSE(shell::IsWindowOpen(QString()));
}
