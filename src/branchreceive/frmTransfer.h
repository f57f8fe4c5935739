#pragma once

// The goods exchange window: sending writes every good of this installation into the
// exchange file (the whole file replaced at once); receiving adds the file's goods
// that are new here with a zero stock row, updates those that exist after asking once,
// and records their sale prices, all in one transaction. The window's actions are
// disabled while one runs.

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTransfer : public QDialog {
  Q_OBJECT

 public:
  explicit frmTransfer(QWidget* parent = nullptr);

  void cmdPath_Click();
  void cmdSend_Click();
  void cmdReceive_Click();
  bool Running() const { return running_; }
  // Closing is refused while an action runs.
  void reject() override;

  QLabel* Label8 = nullptr;
  QLineEdit* txtPath = nullptr;
  QPushButton* cmdPath = nullptr;
  QPushButton* cmdSend = nullptr;
  QPushButton* cmdReceive = nullptr;
  QLabel* lblTotal = nullptr;
  QLabel* lblRecordNo = nullptr;
  QProgressBar* prgLoad = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The path check of both actions; false after its message.
  bool CheckPath(bool sending);
  void SetRunning(bool running);
  void ShowProgress(int done, int total);

  bool running_ = false;
};
