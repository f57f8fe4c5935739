#pragma once

// Customers with turnover: for every party with a sale invoice, its sales, what was
// received, its returns, what was paid back and the balance; and, for one of them,
// the invoices one by one (frmCustomersBuy). Both only read.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmCustomersAccount : public QWidget {
  Q_OBJECT

 public:
  explicit frmCustomersAccount(QWidget* parent = nullptr);

  // Lists the customers with sales afresh.
  void FillList();

  platform::Grid* Grid1 = nullptr;
  QPushButton* cmdCardex = nullptr;
  QPushButton* cmdPrint = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void cmdCardex_Click();
};

class frmCustomersBuy : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int TypeNo READ TypeNoValue WRITE SetTypeNo)

 public:
  explicit frmCustomersBuy(QWidget* parent = nullptr);

  int TypeNoValue() const { return typeNo_; }
  void SetTypeNo(int typeNo) { typeNo_ = static_cast<qint16>(typeNo); }
  // Lists the parties of TypeNo and chooses the one of counter (0: none).
  Q_INVOKABLE void frmCustomersBuySetup(int counter);

  platform::Grid* Grid1 = nullptr;
  platform::Grid* Grid2 = nullptr;
  QLabel* lblName = nullptr;
  QLabel* lblNameDown = nullptr;
  QLineEdit* txtRemaind = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ShowCustomerInvoices();

  qint16 typeNo_ = 11;
  int shownRow_ = -1;
};
