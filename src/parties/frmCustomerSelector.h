#pragma once

// Customers for a group SMS: filters on the active customers that take SMS, their net
// sales and the loyalty gifts still to be received, then the list queued in
// CustomerTag for DovrinAcc's SMS sender.

#include <QWidget>

#include "core/MyClass.h"
#include "database/Connection.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmCustomerSelector : public QWidget {
  Q_OBJECT

 public:
  explicit frmCustomerSelector(QWidget* parent = nullptr);

  QLineEdit* txtAccountCodeStart = nullptr;
  QLineEdit* txtAccountCodeEnd = nullptr;
  QLineEdit* txtBirthdays1 = nullptr;
  QLineEdit* txtBirthdays2 = nullptr;
  QLineEdit* txtAnniversary1 = nullptr;
  QLineEdit* txtAnniversary2 = nullptr;
  QLineEdit* txtRegisteredDateFrom = nullptr;
  QLineEdit* txtRegisteredDateTo = nullptr;
  QLineEdit* txtMobile = nullptr;
  QLineEdit* txtAddress = nullptr;
  QLineEdit* txtCoefficientFrom = nullptr;
  QLineEdit* txtCoefficientTo = nullptr;
  QLineEdit* txtDiscount = nullptr;
  QComboBox* cmbCstGrpCode = nullptr;
  QCheckBox* chkCardDiscount = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* btnStartFilter = nullptr;
  QPushButton* btnAddToSMS = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Condition {
    QString sql;
    QVariantList params;
  };
  Condition SetCondition(db::Connection& connection) const;
  QString GiftsSql(db::Connection& connection) const;
  void FillComboCustomerGroup();
  void btnStartFilter_Click();
  void btnAddToSMS_Click();
  void ResetStartButton();
  void CloseWindow();

  MyClass list_;
};
