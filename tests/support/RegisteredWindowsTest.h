#pragma once

// A database test over the program's registered windows: the program's font and every
// window registered at set-up; at tear-down every window made is deleted, the main
// window (main_) released and the font given back.

#include <QApplication>
#include <QFont>
#include <memory>

#include "app/Program.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "support/TestSupport.h"

namespace testsupport {

class RegisteredWindowsTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    frmMain::SetProcessEnder([] {});
    font_ = QApplication::font();
    app::SetProgramFont(*qApp);
    app::RegisterAllWindows();
  }

  void TearDown() override {
    DeleteWindows();
    main_.reset();
    frmMain::SetProcessEnder({});
    QApplication::setFont(font_);
    DatabaseTest::TearDown();
  }

  static void DeleteWindows() {
    for (const QString& name : WindowRegistry::RegisteredNames()) delete WindowRegistry::Existing(name);
  }

  std::unique_ptr<frmMain> main_;

 private:
  QFont font_;
};

}  // namespace testsupport
