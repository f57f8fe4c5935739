#pragma once

// Writes the chosen send documents of one branch to the transfer file the branch
// imports, and marks them sent. Grid1 lists the branch's sends (column 1 the tick,
// column 6 the hidden document Code); Grid2 shows the lines of a double-clicked one.

#include <QList>
#include <QWidget>

class QComboBox;
class QProgressBar;
class QPushButton;

namespace platform {
class Grid;
}

class frmTransFactor : public QWidget {
  Q_OBJECT

 public:
  explicit frmTransFactor(QWidget* parent = nullptr);

  Q_INVOKABLE void frmTransFactorSetup();

  int CountBranches();
  void FillComboBranch();
  void FillInvoiceGrid();
  void ShowInvoiceLines(double code);
  int AnySelected() const;
  int CountSelectedSent() const;
  double CountSelectedLines();
  void cmdSave_Click();
  void cmdTransfer_Click();
  void cmdExit_Click();
  // Ticks or unticks a document row as a click on its tick box does.
  void ToggleRow(int row);
  bool IsTicked(int row) const;

  QComboBox* cboCustomer = nullptr;
  platform::Grid* Grid1 = nullptr;
  platform::Grid* Grid2 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdTransfer = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<qint64> SelectedCodes() const;
  void ClearInvoiceGrid();

  bool sending_ = false;
};
