#pragma once

// The values of one customer profile list (TypeNo 1010 to 1013), and the dialog that
// adds a value or renames one. Closing the list tells the profile window to fill that
// list's combo afresh.

#include <QDialog>

#include "core/MyClass.h"
#include "core/Openers.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

namespace parties {
// The title of a profile list, "" for another TypeNo.
QString ProfileListTitle(qint16 typeNo);
}  // namespace parties

class frmCustomerPara : public QDialog, public Openers::Dialog {
  Q_OBJECT
  Q_PROPERTY(double TypeNo READ TypeNoValue WRITE SetTypeNo)

 public:
  explicit frmCustomerPara(QWidget* parent = nullptr);

  // Options: "TypeNo".
  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  double TypeNoValue() const { return typeNo_; }
  void SetTypeNo(double typeNo) { typeNo_ = static_cast<qint16>(typeNo); }
  // Caption from the list's title, then the values.
  Q_INVOKABLE void frmCustomerParaSetup();

  platform::Grid* Grid1 = nullptr;
  QPushButton* cmdNew = nullptr;
  QPushButton* cmdEdit = nullptr;
  QPushButton* cmdDel = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void done(int result) override;

 private:
  void FillGrid();
  void OpenValue(qint32 counter);

  qint16 typeNo_ = 0;
  MyClass list_;
};

class frmNewCustomerPara : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmNewCustomerPara(QWidget* parent = nullptr);

  // Options: "TypeNo" and "Counter" (0 adds a value).
  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  void frmNewCustomerParaSetup();

  QLabel* lblCaption = nullptr;
  QLineEdit* txtName = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdExit = nullptr;

 private:
  void cmdSave_Click();

  qint16 typeNo_ = 0;
  qint32 counter_ = 0;
};
