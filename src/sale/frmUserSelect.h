#pragma once

// The salesperson choice: the active users. A pick is handed to the opener's
// UserIDSelect and userName members (the sale windows' shared salesperson); the row
// picked is preselected the next time.

#include <QDialog>
#include <QPointer>

#include "core/Openers.h"

class QPushButton;

namespace platform {
class Grid;
}

class frmUserSelect : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmUserSelect(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  Q_INVOKABLE void Setup();
  void FillGrid();
  void SetGridSize();
  void DoSelect();

  platform::Grid* Grid1 = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnExit = nullptr;

 private:
  QPointer<QWidget> opener_;
};
