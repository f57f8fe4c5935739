#pragma once

// What the program sets up before its first window: the font and every window that
// the main window and the other windows open by class name. The layout test of the
// windows builds the same.

#include <QApplication>
#include <QFont>

#include "branchreceive/RegisterWindows.h"
#include "branchsend/RegisterWindows.h"
#include "codes/CodeLevels.h"
#include "codes/RegisterWindows.h"
#include "goods/RegisterWindows.h"
#include "management/RegisterWindows.h"
#include "orders/RegisterWindows.h"
#include "parties/RegisterWindows.h"
#include "purchase/RegisterWindows.h"
#include "sale/RegisterWindows.h"
#include "salemaint/RegisterWindows.h"
#include "shell/RegisterWindows.h"
#include "shell/frmMain.h"

namespace app {

inline void SetProgramFont(QApplication& app) {
  QFont font = app.font();
  font.setFamilies({QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic"),
                    QStringLiteral("Nazli"), font.family()});
  font.setPointSize(10);
  app.setFont(font);
}

// The main window's level menu items as the level windows refresh and hold them.
inline void WireMainWindowLevels() {
  codes::MainWindowLevels levels;
  levels.setMainLevelCaptions = [](qint16 family) {
    if (frmMain* mainWindow = frmMain::Shared()) mainWindow->SetMainLevelCaptions(family);
  };
  levels.suspendLevelItems = [](bool suspended) {
    if (frmMain* mainWindow = frmMain::Shared()) mainWindow->SetLevelItemsSuspended(suspended);
  };
  codes::SetMainWindowLevels(std::move(levels));
}

// Every window of the program, by the function of its folder.
inline void RegisterAllWindows() {
  WireMainWindowLevels();
  shell::RegisterWindows();
  codes::RegisterWindows();
  goods::RegisterWindows();
  parties::RegisterWindows();
  purchase::RegisterWindows();
  sale::RegisterWindows();
  branchsend::RegisterWindows();
  management::RegisterWindows();
  branchreceive::RegisterWindows();
  salemaint::RegisterWindows();
  orders::RegisterWindows();
}

}  // namespace app
