// The main of every test: an offscreen application on a cashier's 1280×800 screen,
// then the tests. The PostgreSQL copy of a database test is skipped (exit 77) when no
// server is named.

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

#include "core/WindowRegistry.h"
#include "database/Connection.h"
#include "platform/KeyboardRule.h"
#include "support/TestSupport.h"

int main(int argc, char** argv) {
  // A test that sets screens of its own has named its configuration file already.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" DOVRIN_TEST_DATA_DIR "/screen_1280.json");
  if (testsupport::UsePostgres() && qEnvironmentVariableIsEmpty("DOVRIN_TEST_PG")) {
    std::puts("DOVRIN_TEST_PG names no server: skipped");
    return 77;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dovrin"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  platform::InstallKeyboardRule(app);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  WindowRegistry::DestroyAll();
  db::CloseAllSessions();
  return result;
}
