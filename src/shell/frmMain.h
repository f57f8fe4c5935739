#pragma once

// The main window: an MDI frame for the system's windows.

#include <QMainWindow>

class QMdiArea;

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);

  QMdiArea* MdiArea() const { return mdiArea_; }

 private:
  QMdiArea* mdiArea_ = nullptr;
};
