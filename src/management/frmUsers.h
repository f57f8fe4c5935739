#pragma once

// The users window: the people who may sign in, their sign-in names, passwords,
// location, active flag, user group and permission tokens. Opened modally by the
// main window; every opening starts from a fresh load in the new-user state.
//
// Passwords are written only as HashPassword of the typed text and are never read
// back: the password boxes of a loaded user are empty, and leaving them empty
// keeps the stored password.

#include <QDialog>
#include <QList>
#include <QVariant>

#include "core/MyClass.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace platform {
class Grid;
}

class frmUsers : public QDialog {
  Q_OBJECT

 public:
  explicit frmUsers(QWidget* parent = nullptr);

  // The permission numbers, ascending: 0 to 23, then 30 to 33.
  static const QList<int>& PermissionTokens();

  void FillComboUserGroup();
  void GridRefresh();
  void SetPermissionToCheck(const QString& permissionLevel);
  QString SetPermisionLevel() const;
  void cmdOk_Click();
  void cmdNewUser_Click();
  void cmdDel_Click();
  void Grid1_DblClick();
  void tabPermission_Click(int index);

  // The check box of a token, nullptr for an unused number.
  QCheckBox* PermissionBox(int token) const;
  qint64 EditUserID() const { return editUserId_; }

  QLineEdit* txtName = nullptr;
  QLineEdit* txtUserName = nullptr;
  QLineEdit* txtPassword = nullptr;
  QLineEdit* txtConfirm = nullptr;
  QLineEdit* txtLocation = nullptr;
  QCheckBox* chkActive = nullptr;
  QComboBox* cmbUserGroup = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdNewUser = nullptr;
  QPushButton* cmdDel = nullptr;
  platform::Grid* Grid1 = nullptr;
  QTabBar* tabPermission = nullptr;
  QFrame* MainPermissionFram = nullptr;
  QFrame* WarehouseFunctionFram = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Form_Load();
  void ClearFields();
  void NumberRows();
  qint64 CurrentRowUserId() const;
  qint64 DeleteTargetId() const;
  QVariant GroupValue() const;

  QList<QCheckBox*> boxes_;  // in the order of PermissionTokens()
  qint64 editUserId_ = 0;
  // The stored group of the loaded user when no item of the list holds it.
  QVariant unlistedGroup_;
  MyClass list_;
};
