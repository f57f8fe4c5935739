#pragma once

// The import of the centre's transfer file: the user picks the file, the window
// checks it whole (name, layout, goods known here, made for this branch) and lists
// its invoices; a click on an invoice lists its lines; cmdSave imports every
// invoice as a receipt from the centre, each in one transaction, asking before an
// earlier import of the same centre document is replaced.

#include <QString>
#include <QWidget>

#include "branchreceive/TransferFile.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace platform {
class Grid;
}

class frmReceiveFactor : public QWidget {
  Q_OBJECT

 public:
  explicit frmReceiveFactor(QWidget* parent = nullptr);

  void cmdBrowse_Click();
  void cmdOk_Click();
  void HGrid_Click();
  void cmdSave_Click();
  void cmdExit_Click();

  QLineEdit* txtBrowse = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QPushButton* cmdOk = nullptr;
  platform::Grid* HGrid = nullptr;
  platform::Grid* DGrid = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Form_Load();
  void ClearGrids();
  // Reads and checks the file at path whole; shows the message of the first failed
  // check and returns false. With prices read afresh.
  bool CheckFile(const QString& path, branchreceive::TransferFile& file);
  void ListInvoices();
  static bool WithPrices();

  QString path_;                       // the file that passed the checks
  branchreceive::TransferFile file_;   // its invoices, for the line list
};
