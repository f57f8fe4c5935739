#pragma once

// The branch settings: the branch code (Kodrana / BranchCode / Code) every line of
// the centre's transfer file must carry, and whether received invoices are taken
// with their prices (Ridevivoduzoro / FC / ShowPrice "1") or without ("2"). Every
// opening reads both afresh; only cmdSave writes them.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmSettings : public QWidget {
  Q_OBJECT

 public:
  explicit frmSettings(QWidget* parent = nullptr);

  // The largest branch code the branch-code getter can return.
  static constexpr int kMaxBranchCode = 32767;
  // The text saved for a typed branch code: empty when the saved code is kept
  // (empty box, blanks, value 0); the decimal text of the number otherwise.
  static QString BranchCodeText(const QString& typed);

  void cmdSave_Click();
  void cmdExit_Click();

  QLabel* lblBranchCode = nullptr;
  QLineEdit* txtBranchCode = nullptr;
  QRadioButton* rdoShowPrice[2] = {nullptr, nullptr};
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Form_Load();
  void CloseWindow();
};
