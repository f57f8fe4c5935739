#pragma once

// Prints a saved send or return from a branch again, chosen by its number, through the
// print command of the internal send window.

#include "core/InvoiceNumberDialog.h"

class QLabel;

class frmRePrintInter : public InvoiceNumberDialog {
  Q_OBJECT

 public:
  explicit frmRePrintInter(QWidget* parent = nullptr);

  // The number of the newest send or return, selected.
  void Form_Load() override;
  void RePrint();
  void cmdOk_Click() override;

  QLabel* Label2 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
