#pragma once

// The suppliers (purchase sources) and, on the second tab, the contact persons of the
// supplier shown. A new supplier gets its ledger account in the same transaction as
// its row; every save of a supplier, new or not, keeps codes unique among customers
// and suppliers. Contacts take their Counter from the one generator of Types.

#include <QPointer>
#include <QWidget>

#include "core/MyClass.h"
#include "core/Openers.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace platform {
class Grid;
}

class frmSources : public QWidget, public Openers::PartyOpener {
  Q_OBJECT
  Q_PROPERTY(int TypeNo READ TypeNoValue WRITE SetTypeNo)
  Q_PROPERTY(double CustomerID READ CustomerIDValue WRITE SetCustomerID)
  Q_PROPERTY(QString GroupStr READ GroupStrValue WRITE SetGroupStr)

 public:
  explicit frmSources(QWidget* parent = nullptr);

  int TypeNoValue() const { return typeNo_; }
  void SetTypeNo(int typeNo) { typeNo_ = static_cast<qint16>(typeNo); }
  double CustomerIDValue() const { return customerId_; }
  void SetCustomerID(double id) { customerId_ = static_cast<qint32>(id); }
  QString GroupStrValue() const;
  void SetGroupStr(const QString& groups);
  // The party search's choice.
  void SetParty(int id, const QString& name, const QString& code) override;

  // Fills the supplier list, shorter codes first; the row of CustomerID becomes current.
  Q_INVOKABLE void frmSourceSetup();

  qint32 SupplierCounter() const { return supplierCounter_; }
  qint32 ContactCounter() const { return contactCounter_; }

  // Supplier tab.
  QTabBar* TabStrip1 = nullptr;
  QFrame* fraTab0 = nullptr;
  QFrame* fraTab1 = nullptr;
  QLineEdit* txtCode1 = nullptr;
  QLineEdit* txtName1 = nullptr;
  QLineEdit* txtFamily1 = nullptr;
  QLineEdit* txtFPhone1 = nullptr;
  QLineEdit* txtSPhone1 = nullptr;
  QLineEdit* txtFFax1 = nullptr;
  QLineEdit* txtSFax1 = nullptr;
  QLineEdit* txtOPhone1 = nullptr;
  QLineEdit* txtOFax1 = nullptr;
  QLineEdit* txtFAddress1 = nullptr;
  QLineEdit* txtSAddress1 = nullptr;
  QLineEdit* txtEMail1 = nullptr;
  QLineEdit* txtGroup1 = nullptr;
  QLineEdit* txtNote1 = nullptr;
  QLineEdit* txtEconomicCode = nullptr;
  QLineEdit* txtNationalId = nullptr;
  QLineEdit* txtRegistrationNumber = nullptr;
  QLineEdit* txtPostalCode = nullptr;
  platform::Grid* Grid2 = nullptr;
  QPushButton* cmdSaveCompany = nullptr;
  QPushButton* cmdNewCompany = nullptr;
  QPushButton* cmdGroup = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnSearch = nullptr;
  QPushButton* cmdExit = nullptr;

  // Contacts tab.
  QLabel* lblCompamyName = nullptr;
  QLineEdit* txtName2 = nullptr;
  QLineEdit* txtLName2 = nullptr;
  QLineEdit* txtSemat2 = nullptr;
  QLineEdit* txtFPhone2 = nullptr;
  QLineEdit* txtSPhone2 = nullptr;
  QLineEdit* txtFax2 = nullptr;
  QLineEdit* txtMobile2 = nullptr;
  QLineEdit* txtEmail2 = nullptr;
  QLineEdit* txtNote2 = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* cmdSave2 = nullptr;
  QPushButton* cmdNew2 = nullptr;
  QPushButton* cmdDel2 = nullptr;
  QPushButton* cmdExit2 = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QList<QLineEdit*> SupplierBoxes() const;
  QList<QLineEdit*> ContactBoxes() const;
  QString GetNewCustomerNo();
  void LoadSupplier(qint32 counter);
  void cmdNewCompany_Click();
  void Grid2_DblClick();
  void btnSearch_Click();
  void cmdGroup_Click();
  void cmdSaveCompany_Click();
  void btnDelete_Click();
  void TabStrip1_Click(int index);
  void ShowTab(int index);

  void fraTab1Setup();
  void cmdNew2_Click();
  void Grid1_DblClick();
  void cmdSave2_Click();
  void cmdDel2_Click();
  void CloseWindow();

  qint16 typeNo_ = 10;
  qint32 customerId_ = 0;
  qint32 supplierCounter_ = 0;
  qint32 contactCounter_ = 0;
  bool loaded_ = false;
  MyClass suppliers_;
  MyClass contacts_;
};
