#pragma once

// The item-not-found notice: a small modal window without buttons that closes only
// through its close box or Alt+F4, as its text says. While it is shown the main
// window's serial ports are closed, so a scan cannot reach the window behind it.

#include <QDialog>

class frmMsgModal : public QDialog {
  Q_OBJECT

 public:
  explicit frmMsgModal(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool portsClosed_ = false;
};
