#pragma once

// The price choice: the prices a good can be sold at to the invoice's customer, from
// sp_CalculatePrice. A pick is handed to the opener's Price member (the sale windows'
// shared extra price). Options of ShowModal: "Ean_Code" and "CompanyId".

#include "sale/ChoiceDialog.h"

class frmSelectPrice : public sale::ChoiceDialog {
  Q_OBJECT
  Q_PROPERTY(QString Ean_Code READ Ean_Code WRITE SetEan_Code)
  Q_PROPERTY(double CompanyId READ CompanyId WRITE SetCompanyId)

 public:
  explicit frmSelectPrice(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  QString Ean_Code() const { return eanCode_; }
  void SetEan_Code(const QString& barcode) { eanCode_ = barcode; }
  double CompanyId() const { return companyId_; }
  void SetCompanyId(double id) { companyId_ = static_cast<qint32>(id); }

  Q_INVOKABLE void Setup();
  void FillGrid(const QString& barcode, qint32 customer);
  void SetGridSize();
  void DoSelect() override;

 private:
  QString eanCode_;
  qint32 companyId_ = 0;
};
