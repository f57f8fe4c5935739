#pragma once

// The customer monitor: one window of the program on the workstation's second screen.
// The invoice view shows the lines of the sale window that wrote last and the amount
// to pay; the thank-you view the shop's name, telephone and address. It keeps no
// invoice of its own: the sale windows write into it.

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;

namespace platform {
class Grid;
}

class frmSaleMonitor : public QWidget {
  Q_OBJECT

 public:
  explicit frmSaleMonitor(QWidget* parent = nullptr);

  void Form_Load();
  // Empties the grid to the header row and one empty row, and writes the headers.
  void SetGridFormat();
  // Stripes the rows below the header: odd rows tinted, even rows white.
  void Grid1_RowColChange();
  // The shop's name, telephone and address into lblCompany.
  void SetMessageLabel();
  // True: the invoice view in front; false: the thank-you view.
  void ShowInvoiceView(bool show);
  bool InvoiceViewShown() const;

  // Controls (objectName = member name).
  QFrame* frmMain = nullptr;
  platform::Grid* Grid1 = nullptr;
  QLabel* Label15 = nullptr;
  QLineEdit* txtSumReceived = nullptr;
  QFrame* frmMessage = nullptr;
  QLabel* lblMessage = nullptr;
  QLabel* lblCompany = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  // Closing unloads it: the next showing loads it afresh.
  void closeEvent(QCloseEvent* event) override;

 private:
  bool loaded_ = false;
};
