#pragma once

// The choice among several documents that share the number typed in the copy dialog
// (sale invoices numbered again each day): one row per document, the latest first and
// chosen already, so Enter takes it. The row picked is handed to the opener's
// ChosenDocument (its position in the list the opener gave); the exit button hands
// nothing over.

#include "sale/ChoiceDialog.h"

class frmDocumentSelect : public sale::ChoiceDialog {
  Q_OBJECT

 public:
  explicit frmDocumentSelect(QWidget* parent = nullptr);

  // options: "documents", a list of maps with "date" and "sum", in the opener's order;
  // "number", the number they share.
  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  void DoSelect() override;

 private:
  int count_ = 0;
};
