#pragma once

// The quantity-change dialog: a line number and its new quantity. The opener receives
// them through Openers::LineQuantityOpener (SetChangedRow) on OK. Options of
// ShowModal: "RowNo" (the line number) and "RowQTY" (its quantity).

#include <QDialog>
#include <QPointer>

#include "core/Openers.h"

class QLineEdit;
class QPushButton;

class frmChangeQty : public QDialog, public Openers::Dialog {
  Q_OBJECT
  Q_PROPERTY(int RowNo READ RowNo WRITE SetRowNo)
  Q_PROPERTY(double RowQTY READ RowQTY WRITE SetRowQTY)

 public:
  explicit frmChangeQty(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  int RowNo() const { return rowNo_; }
  void SetRowNo(int rowNo) { rowNo_ = rowNo; }
  double RowQTY() const { return rowQty_; }
  void SetRowQTY(double quantity) { rowQty_ = quantity; }

  Q_INVOKABLE void frmChangeQtySetup();
  void cmdOk_Click();
  void cmdCancel_Click();

  QLineEdit* txtNo = nullptr;
  QLineEdit* txtQTY = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;

 private:
  QPointer<QWidget> opener_;
  int rowNo_ = 0;
  double rowQty_ = 0;
};
