#pragma once

// A customer's profile: one value of each of the four profile lists, gender, marital
// status and two ceremony texts, kept in the customer's own Types row. Opened by the
// customer window (ShowModal, option "CustomerID"); beside each list a button opens
// that list's window, and the list's combo is filled afresh when it closes.

#include <QDialog>

#include "core/Openers.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmCustomerInfo : public QDialog, public Openers::Dialog {
  Q_OBJECT
  Q_PROPERTY(double CustomerID READ CustomerIDValue WRITE SetCustomerID)
  Q_PROPERTY(int CmbMustBeChanged READ CmbMustBeChangedValue WRITE SetCmbMustBeChanged)

 public:
  explicit frmCustomerInfo(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  double CustomerIDValue() const { return customerId_; }
  void SetCustomerID(double id) { customerId_ = static_cast<qint32>(id); }
  int CmbMustBeChangedValue() const { return cmbMustBeChanged_; }
  void SetCmbMustBeChanged(int index) { cmbMustBeChanged_ = static_cast<qint16>(index); }

  // Shows the profile of CustomerID.
  Q_INVOKABLE void frmCustomerInfoSetup();

  // The profile lists, in the order of the combos: 1010 .. 1013.
  static constexpr qint16 kFirstList = 1010;

  QLineEdit* txtCode = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtLName = nullptr;
  QComboBox* cmbGrade = nullptr;
  QComboBox* cmbJob = nullptr;
  QComboBox* cmbFavourite = nullptr;
  QComboBox* cmbRange = nullptr;
  QPushButton* cmdGrade = nullptr;
  QPushButton* cmdJob = nullptr;
  QPushButton* cmdFavourite = nullptr;
  QPushButton* cmdRange = nullptr;
  QRadioButton* rdoMale = nullptr;     // rdoType(0)
  QRadioButton* rdoFemale = nullptr;   // rdoType(1)
  QRadioButton* rdoMarried = nullptr;  // rdoType2(0)
  QRadioButton* rdoSingle = nullptr;   // rdoType2(1)
  QLineEdit* txtCerCount = nullptr;
  QLineEdit* txtGiftCount = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void FillParaCombo(int index);
  void SelectParaCombos();
  void OpenList(int index);
  void ClearOptions();
  void cmdSave_Click();

  QList<QComboBox*> combos_;
  qint32 customerId_ = 0;
  qint16 cmbMustBeChanged_ = 0;
  qint64 heldIds_[4] = {0, 0, 0, 0};
};
