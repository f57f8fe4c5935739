// The main of every test: an offscreen application, then the tests. The PostgreSQL
// copy of a database test is skipped (exit 77) when no server is named.

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

#include "core/WindowRegistry.h"
#include "database/Connection.h"
#include "support/TestSupport.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (testsupport::UsePostgres() && qEnvironmentVariableIsEmpty("DOVRIN_TEST_PG")) {
    std::puts("DOVRIN_TEST_PG names no server: skipped");
    return 77;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dovrin"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  WindowRegistry::DestroyAll();
  db::CloseAllSessions();
  return result;
}
