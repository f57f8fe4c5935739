#pragma once

// Deletes a saved send to a branch or return from a branch, chosen by its kind and
// number, with its lines; stock follows. A send already written to a transfer file is
// deleted only after the user confirmed it knowing the branch has it.

#include "core/InvoiceNumberDialog.h"

class QLabel;

class frmDeleteFactorInternal : public InvoiceNumberDialog {
  Q_OBJECT

 public:
  explicit frmDeleteFactorInternal(QWidget* parent = nullptr);

  void Form_Load() override;
  // The document with its lines, then the stock, in one transaction on the shared
  // connection (opened when closed); false (and the error reported) when nothing was
  // deleted.
  Q_INVOKABLE bool DelRoutine(double code);
  void cmdOk_Click() override;

  QLabel* lblWait = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
