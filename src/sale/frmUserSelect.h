#pragma once

// The salesperson choice: the active users. A pick is handed to the opener's
// UserIDSelect and userName members (the sale windows' shared salesperson); the row
// picked is preselected the next time.

#include "sale/ChoiceDialog.h"

class frmUserSelect : public sale::ChoiceDialog {
  Q_OBJECT

 public:
  explicit frmUserSelect(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  Q_INVOKABLE void Setup();
  void FillGrid();
  void SetGridSize();
  void DoSelect() override;
};
