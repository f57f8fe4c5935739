#pragma once

// Prints the customer receipt of a saved sale or sale-return invoice again, chosen by
// its number (and its date when the number repeats in the kind).

#include <QDialog>

#include "core/Openers.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmRePrint : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmRePrint(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  void Form_Load();
  void rdoType_Click(int index);
  void SetLastFactorNo();
  void RePrint();
  void GetCompany(qint32 companyId);
  void cmdOk_Click();
  int Kind() const { return kind_; }

  QGroupBox* Frame1 = nullptr;
  QRadioButton* rdoType[2] = {};
  QLineEdit* txtDocNo = nullptr;
  QLineEdit* txtDate = nullptr;
  QCheckBox* chkA4Prn = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* cmdOk = nullptr;

  // The party texts of the receipt.
  QString CSTCode;
  QString CompanyName;
  QString CompanyTel;
  QString CompanyMobile;
  QString CompanyAddress;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ToggleKind();

  qint16 kind_ = 2;
  bool loaded_ = false;
};
