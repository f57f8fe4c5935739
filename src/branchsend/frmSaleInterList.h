#pragma once

// The centre's internal documents on two pages, the sends to branches and the returns
// from branches, each filtered by number, date and branch name; the selected one opens
// in the internal document edit window or is printed through DovrinAcc.

#include <QWidget>

class DocumentList;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmSaleInterList : public QWidget {
  Q_OBJECT

 public:
  explicit frmSaleInterList(QWidget* parent = nullptr);

  // Grid columns after the row number.
  enum Column { colDocNo = 1, colDate, colBranch, colDocSum, colCode };

  void Form_Load();
  void FillComboSelectType();
  void FillFactorList();
  void FillFactorRList();
  void cmdSearchFactor_Click();
  void cmdSearch2_Click();
  void btnFactorList_Click();
  void btnFactorRList_Click();
  void cmdOK_Click();
  void cmdPrn_Click();

  QPushButton* btnFactorList = nullptr;
  QPushButton* btnFactorRList = nullptr;
  QLabel* lblCaption = nullptr;
  // Sends.
  QFrame* fraTabFactor = nullptr;
  QLineEdit* txtNo = nullptr;
  QLineEdit* txtDateFactor = nullptr;
  QLineEdit* txtCustomerSearch = nullptr;
  QComboBox* cmbSelectType = nullptr;
  QPushButton* cmdSearchFactor = nullptr;
  QPushButton* cmdCancelFilterFactor = nullptr;
  platform::Grid* grdFactor = nullptr;
  // Returns.
  QFrame* fraTabFactorR = nullptr;
  QLineEdit* txtNo2 = nullptr;
  QLineEdit* txtDateFactorR = nullptr;
  QLineEdit* txtCustomerSearch2 = nullptr;
  QPushButton* cmdSearch2 = nullptr;
  QPushButton* cmdCancelFilter2 = nullptr;
  platform::Grid* grdFactorR = nullptr;

  QPushButton* cmdOK = nullptr;
  QPushButton* cmdPrn = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QFrame* BuildPage(bool sends);
  bool SendsShown() const;
  // Column colCode of the visible grid's current row; 0 when it has no data row.
  double CurrentCode() const;

  DocumentList* sends_ = nullptr;
  DocumentList* returns_ = nullptr;
  bool loaded_ = false;
};
