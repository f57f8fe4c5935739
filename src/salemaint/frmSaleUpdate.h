#pragma once

// Edits one saved sale or sale-return invoice. Every confirmed or deleted line is
// written at once, in one transaction with the stock recomputation and the header
// totals; the save button rewrites the header fields and the invoice's voucher.

#include <QDialog>

#include "core/DocumentLines.h"
#include "core/Openers.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace salemaint {
enum class EditResult;
}

namespace platform {
class Grid;
class RuntimeError;
}  // namespace platform

class frmSaleUpdate : public QDialog, public Openers::BarcodeOpener, public DocumentLines::EditDialog, public Openers::PartyOpener {
  Q_OBJECT
  Q_PROPERTY(int mode MEMBER mode)
  Q_PROPERTY(double Code MEMBER Code)
  Q_PROPERTY(int DocumentHID MEMBER DocumentHID)

 public:
  explicit frmSaleUpdate(QWidget* parent = nullptr);

  // Grid1 columns after the row number.
  enum Column { colBarcode = 1, colName, colQty, colFee, colTax, colPrice, colID };

  // Public members set by the opener and the search dialogs.
  int DocumentHID = 0;
  double CompanyId = 0;
  QString CompanyName;
  QString CompanyNo;

  void SetBarcode(const QString& barcode) override { Barcode = barcode; }
  void SetParty(int id, const QString& name, const QString& code) override;

  void Form_Load();
  Q_INVOKABLE void frmSaleUdateSetup();
  void FillComboWarehouseSelector();
  // The account lists: the debit side and the credit side of the invoice's voucher. Each
  // preselects the account its side of the saved voucher used (by account id), else the
  // reserved account of the side: a sale takes the cash box and sales revenue, a return
  // sales returns and the cash box.
  void FillComboAccountingGroupDebit(int transType);
  void FillComboAccountingGroupCredit(int transType);
  void SetAccountInfo();
  QString GetAccountCodeByCounter(int counter);
  void FillCustomerDetail(double counter);
  bool ValidateChassisNo(const QString& chassisNo, int& counter);
  QString GetChassisNo(int carId);
  void SetTextFormatting();
  void CalculateSum();
  void cmdNew_Click();
  void cmdCustomerSearch_Click();
  void cmdGood_Click();
  void AfterGoodSelect();
  void EditRowRoutine();
  bool ChecKStock();
  void cmdOk_Click();
  void cmdDel_Click();
  void cmdSave_Click();
  Q_INVOKABLE void txtBarcode_Validate();
  Q_INVOKABLE void txtBarcode_KeyPress(int keyAscii);

  QLineEdit* txtNo = nullptr;
  QLineEdit* txtDate1 = nullptr;
  QLineEdit* txtAccountSearch = nullptr;
  QPushButton* cmdCustomerSearch = nullptr;
  QPushButton* btnCustomerDetail = nullptr;
  QLineEdit* txtCustomerDetail = nullptr;
  QLineEdit* txtNote = nullptr;
  // txtBarcode ... Grid1, cmdSave, cmdExit: DocumentLines::EditDialog.
  QLineEdit* txtDiscount = nullptr;
  QLineEdit* txtOther = nullptr;
  QLineEdit* txtTaxValue = nullptr;
  QLineEdit* txtSum = nullptr;
  QLineEdit* txtSumReceived = nullptr;
  QGroupBox* frmDetail = nullptr;
  QLineEdit* txtBase = nullptr;
  QGroupBox* frmCarSystem = nullptr;
  QLineEdit* txtChassisNo = nullptr;
  QLineEdit* txtKilometerEntry = nullptr;
  QLineEdit* txtTransporter = nullptr;
  QPushButton* btnNewChassis = nullptr;
  QComboBox* cmbAccountingGroupDebit = nullptr;
  QComboBox* cmbAccountingGroupCredit = nullptr;
  QComboBox* cmbWarehouseSelector = nullptr;
  QPushButton* btnDetail = nullptr;
  QPushButton* btnCheque = nullptr;
  QPushButton* btnCash = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void Report(const platform::RuntimeError& error, const QString& routine);
  void LinePrice();
  // Says why a line change was refused; true when it was done.
  bool Accepted(salemaint::EditResult result);
  void OnChassisEnter();
  void FillAccounts(QComboBox* combo, const QString& parents, bool debitSide, int reservedCode, const QString& routine);
  // The amount boxes read as numbers (separators removed, leading number).
  static double Number(const QLineEdit* box);

  QString editBarcode_;  // the barcode of the line chosen by double click
  qint16 taxValue_ = 0;  // tax percent of the good last taken into the entry row
  int CarId = 0;
  double RowID = 0;
  double OldQty = 0;
  DocumentLines::Body* lines_ = nullptr;
};
