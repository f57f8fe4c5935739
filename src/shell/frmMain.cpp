#include "shell/frmMain.h"

#include <QMdiArea>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(QStringLiteral("Dovrin"));
  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName(QStringLiteral("MDIClient"));
  setCentralWidget(mdiArea_);
  resize(1024, 720);
}
