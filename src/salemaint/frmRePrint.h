#pragma once

// Prints the customer receipt of a saved sale or sale-return invoice again, chosen by
// its number (and its date when the number repeats in the kind).

#include "core/InvoiceNumberDialog.h"

class QCheckBox;
class QLabel;

class frmRePrint : public InvoiceNumberDialog {
  Q_OBJECT

 public:
  explicit frmRePrint(QWidget* parent = nullptr);

  void Form_Load() override;
  // The kind and its colour, then the kind's newest number.
  void rdoType_Click(int index) override;
  void SetLastFactorNo();
  void RePrint();
  void GetCompany(qint32 companyId);
  void cmdOk_Click() override;

  QCheckBox* chkA4Prn = nullptr;
  QLabel* Label2 = nullptr;

  // The party texts of the receipt.
  QString CSTCode;
  QString CompanyName;
  QString CompanyTel;
  QString CompanyMobile;
  QString CompanyAddress;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
