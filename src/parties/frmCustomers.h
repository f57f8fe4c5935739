#pragma once

// The customers: a list of them beside one customer's details, to find, create, edit
// and delete them. Saving a new customer creates its ledger account too and may have
// DovrinAcc send it a welcome SMS. Opened by a sale window (ShowModal), a save hands
// the customer created back to it (Openers::PartyOpener) and closes this window.

#include <QDialog>
#include <QPointer>

#include "core/MyClass.h"
#include "core/Openers.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmCustomers : public QDialog, public Openers::Dialog, public Openers::PartyOpener {
  Q_OBJECT
  Q_PROPERTY(int TypeNo READ TypeNoValue WRITE SetTypeNo)
  Q_PROPERTY(double CustomerID READ CustomerIDValue WRITE SetCustomerID)

 public:
  explicit frmCustomers(QWidget* parent = nullptr);

  // A sale window (or any caller) opening the window: it becomes SenderForm; options
  // may hold "TypeNo". The list is filled with the list limit.
  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  // The party search's choice.
  void SetParty(int id, const QString& name, const QString& code) override;

  int TypeNoValue() const { return typeNo_; }
  void SetTypeNo(int typeNo) { typeNo_ = static_cast<qint16>(typeNo); }
  double CustomerIDValue() const { return customerId_; }
  void SetCustomerID(double id) { customerId_ = static_cast<qint32>(id); }

  // Fills the list with the newest customers, at most limitText rows (LimitClause).
  Q_INVOKABLE void frmCustomersSetup(const QString& limitText);

  QPointer<QWidget> SenderForm;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // However the window closes, the opener of this showing is forgotten.
  void done(int result) override;

 private:
  void Form_Load();
  void Form_Activate();
  void FillList(const QString& sql, const QVariantList& params, const QString& routine);
  void NumberRows();
  void GridRefresh();
  void FillComboCustomerGroup();
  void FillComboFriendship();
  void SetComboColor();
  void LoadCustomer(qint32 counter);
  void ClearFields();
  QString NewCode();
  bool ValidatingMobile();
  bool CheckDateBox(QLineEdit* box);
  qint32 RowCounter(int row) const;
  qint32 CurrentRowCounter() const;
  void WriteListRow(int row, const QString& code, qint32 counter);

  void cmdNew_Click();
  void cmdSave_Click();
  void cmdDel_Click();
  void cmdCustomer_Click();
  void cmdOthers_Click();
  void btnRefresh_Click();
  void Grid1_DblClick();

 public:
  // Controls, by their names.
  QLineEdit* txtNo = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtLName = nullptr;
  QLineEdit* txtFPhone = nullptr;
  QLineEdit* txtSPhone = nullptr;
  QLineEdit* txtFax = nullptr;
  QLineEdit* txtMobile = nullptr;
  QLineEdit* txtEMail = nullptr;
  QLineEdit* txtAddress = nullptr;
  QLineEdit* txtNote = nullptr;
  QLineEdit* txtBirthDay = nullptr;
  QLineEdit* txtWedding = nullptr;
  QLineEdit* txtJob = nullptr;
  QLineEdit* txtCredit = nullptr;
  QLineEdit* txtEconomicCode = nullptr;
  QLineEdit* txtNationalId = nullptr;
  QLineEdit* txtRegistrationNumber = nullptr;
  QLineEdit* txtPostalCode = nullptr;
  QComboBox* cmbCstGrpCode = nullptr;
  QComboBox* cmbFriendship = nullptr;
  QCheckBox* chkActive = nullptr;
  QCheckBox* chkSMS = nullptr;
  QCheckBox* chkEmail = nullptr;
  QLabel* lblRegisterUser = nullptr;
  QLabel* lblRegisteredDate = nullptr;
  QLabel* lblLastModifiedUser = nullptr;
  QLabel* lblLastModifiedDate = nullptr;
  QLabel* lblMobileRepeat = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdNew = nullptr;
  QPushButton* cmdDel = nullptr;
  QPushButton* cmdExit = nullptr;
  QPushButton* btnRefresh = nullptr;
  QPushButton* cmdCustomer = nullptr;
  QPushButton* cmdOthers = nullptr;

 private:
  qint16 typeNo_ = 11;
  qint32 customerId_ = 0;
  int customerRow_ = 0;     // the list row the loaded customer came from
  QString proposedCode_;    // the code the window proposed to a new customer
  QString codePattern_;
  QStringList groupColors_;  // the colour of each group entry, from entry 1
  bool loaded_ = false;
  MyClass list_;
};
