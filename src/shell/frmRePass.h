#pragma once

// The supervisor password prompt: a small modal dialog shown before a guarded
// action. Its one result is gRePassOK, cleared when it opens and set when an
// active user of permission group 4 or 8 typed the password.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmRePass : public QDialog {
  Q_OBJECT

 public:
  explicit frmRePass(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Form_Load();
  void Form_Activate();
  void cmdOk_Click();
  bool CheckSupervisorPassword();

  QLabel* lblPass = nullptr;
  QLineEdit* txtPass = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdExit = nullptr;
};
