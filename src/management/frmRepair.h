#pragma once

// The repair window: the two staged tools (ledger accounts for parties, then the
// purchase vouchers) with their account lists, and the one-step tools (stock, the
// letters kaf and yeh, discount kinds, warehouses, active parties). Every tool says
// what it will do and runs only when the user agrees.

#include <QWidget>
#include <functional>

#include "database/Connection.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

class frmRepair : public QWidget {
  Q_OBJECT

 public:
  explicit frmRepair(QWidget* parent = nullptr);

  void Form_Load();
  void btnRepairAccounting_Click();
  void btnRepairAccountFactor_Click();
  void btnRepairStock_Click();
  void btnDatabaseCollationRepair_Click();
  void btnUpdateDiscount_Click();
  void btnBarcodeWarehouse_Click();
  void btnUserWarehouse_Click();
  void btnUpdateTypes_Click();

  QComboBox* cmbCustomerAccountingGroup = nullptr;
  QComboBox* cmbSupplierAccountingGroup = nullptr;
  QComboBox* cmbAccountingGroupBuy = nullptr;
  QComboBox* cmbAccountingGroupBuyReturn = nullptr;
  QComboBox* cmbAccountingGroupDebit = nullptr;
  QComboBox* cmbAccountingGroupCredit = nullptr;
  QPushButton* btnRepairAccounting = nullptr;
  QPushButton* btnRepairAccountFactor = nullptr;
  QPushButton* btnRepairStock = nullptr;
  QPushButton* btnDatabaseCollationRepair = nullptr;
  QPushButton* btnUpdateTypes = nullptr;
  QPushButton* btnUpdateDiscount = nullptr;
  QPushButton* btnBarcodeWarehouse = nullptr;
  QPushButton* btnUserWarehouse = nullptr;
  QPushButton* cmdExit = nullptr;
  QProgressBar* prgLoad = nullptr;
  QLabel* lblTotal = nullptr;
  QLabel* lblRecordNo = nullptr;
  QLabel* lblWait = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FillAccounts(QComboBox* list, bool threeDigits, const QString& preset);
  // Asks the question; true when the user agrees.
  bool Agreed(const QString& question);
  // The account list's entry when its text is name (case ignored), else the message and false.
  bool Checked(QComboBox* list, const QString& name, const QString& message);
  // Runs a tool on the shared connection, busy, with the success message; errors go to the reporter.
  void RunTool(const QString& routine, const QString& done, const std::function<void(db::Connection&)>& tool);
  void SetBusy(bool busy);

  bool busy_ = false;
};
