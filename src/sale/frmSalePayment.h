#pragma once

// The payment split of an invoice: the cashier divides the total into cash, card and
// cheque lines, each on a debit account. The save button leaves the lines in
// Payments() and accepts the dialog; the exit button rejects it and leaves nothing.
// A line takes a positive amount, at most what remains to pay; a cash amount above it
// books what remains and shows the rest as change.

#include <QDialog>

#include "core/Openers.h"
#include "sale/clsPaymentType.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
class RuntimeError;
}

class frmSalePayment : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmSalePayment(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  // The opener's members, in calling order: the total, the customer's name, then FillTextValue.
  double DocSum = 0;
  QString ComapanyName;
  void FillTextValue();
  const sale::PaymentCollection& Payments() const { return payments_; }

  void Form_Load();
  // The terminal kind of an account: nullopt for 0 or without a connection; -1 when
  // the account has no bank row, 0 for a NULL kind.
  std::optional<qint32> GetPosId(qint32 accountId);
  void CalculateRemain();
  void FillComboPaymentType();
  void FillComboAccountingGroupDebit();
  void btnOK_Click();
  void btnDelete_Click();
  void btnSave_Click();
  void btnExit_Click();

  QLineEdit* txtDocSum = nullptr;
  QLineEdit* txtRemain = nullptr;
  QLineEdit* txtAccountSearch = nullptr;
  QLineEdit* txtReceived = nullptr;
  QLineEdit* txtReturn = nullptr;  // the change to give back on a cash line above what remains
  QComboBox* cmbPaymentType = nullptr;
  QComboBox* cmbAccountingGroupDebit = nullptr;
  platform::Grid* dgPayment = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnExit = nullptr;

 private:
  void ReportError(const platform::RuntimeError& error, const QString& routine);
  double LinesTotal() const;
  void showEvent(QShowEvent* event) override;
  sale::PaymentCollection payments_;
};
