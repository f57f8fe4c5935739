#pragma once

// Deletes one saved sale or sale-return invoice chosen by its number and date, with
// its lines, loyalty count, gift-card use and voucher; stock follows. CanFactorDelete
// and DelRoutine touch no control, so other windows call them by name without
// showing this one.

#include "core/InvoiceNumberDialog.h"

class QLabel;

class frmDeleteFactor : public InvoiceNumberDialog {
  Q_OBJECT

 public:
  explicit frmDeleteFactor(QWidget* parent = nullptr);

  // The guard and the deletion, on the shared connection (opened when closed).
  Q_INVOKABLE bool CanFactorDelete(double code, int transType, int documentHID);
  // Runs in one transaction; false (and the error reported) when it was rolled back.
  Q_INVOKABLE bool DelRoutine(double code, int transType, int documentHID, int discountTypeId, int companyId);

  void Form_Load() override;
  void cmdOk_Click() override;

  QLabel* lblWait = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool HandleKey(QKeyEvent* event);
};
