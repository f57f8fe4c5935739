#pragma once

// The supplier groups (Supplier_Std): the user picks any number of them, or adds one;
// on confirmation the names picked, in list order and joined with ";", go to the
// opener's GroupStr.

#include <QDialog>
#include <QPointer>

#include "core/Openers.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class frmSupplierGroup : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmSupplierGroup(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  void frmSupplierGroupSetup();

  QListWidget* List1 = nullptr;
  QLineEdit* txtGroup = nullptr;
  QPushButton* cmdAdd = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void cmdAdd_Click();
  void cmdOk_Click();

  QPointer<QWidget> opener_;
};
