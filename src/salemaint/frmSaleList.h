#pragma once

// The saved invoices of one kind (purchases, sales and their returns), filtered by
// number, date, party and base number; the selected one opens in its edit window or
// is printed through DovrinAcc. Only an invoice still marked updatable opens.

#include <QWidget>

class DocumentList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmSaleList : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int TransType READ TransType WRITE SetTransType)

 public:
  explicit frmSaleList(QWidget* parent = nullptr);

  // Grid1 columns after the row number.
  enum Column { colDocNo = 1, colDate, colParty, colDocSum, colBase, colDocumentHCode, colCode, colDocumentHID,
                colCounter };

  int TransType() const { return transType_; }
  // The opener sets the kind before it shows the window; a window already open for
  // either kind starts again on the invoices of the new one.
  void SetTransType(int transType);

  void Form_Load();
  void FillComboSelectType();
  void FillList();
  void cmdSearch_Click();
  void cmdMode_Click(int mode);  // 1 the invoices of the kind, 2 their returns
  void cmdOk_Click();
  void cmdPrn_Click();

  QComboBox* cmbSelectType = nullptr;
  QLineEdit* txtNo = nullptr;
  QLineEdit* txtDate1 = nullptr;
  QLineEdit* txtCustomerSearch = nullptr;
  QLineEdit* txtBase = nullptr;
  QPushButton* cmdSearch = nullptr;
  QPushButton* cmdCancelFilter = nullptr;
  QPushButton* cmdMode1 = nullptr;
  QPushButton* cmdMode2 = nullptr;
  QLabel* lblCaption = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdPrn = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool IsPurchaseKind() const { return transType_ == 1 || transType_ == 4; }
  void OpenPurchase(double code);
  void OpenSale(double code, int documentHID);

  DocumentList* list_ = nullptr;
  qint16 transType_ = 2;
  bool loaded_ = false;
};
