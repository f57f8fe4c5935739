#pragma once

// The extra sale prices of one good (tblRelatedCode): added in the grid, deleted from
// the table at once, saved as a whole. The opener sets GoodName and Ean_Code and
// calls Setup before showing it modally (Openers::ShowModal does all three).

#include <QDialog>

#include "core/Openers.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmRelatedCode : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmRelatedCode(QWidget* parent = nullptr);

  // Options "GoodName" and "Ean_Code", then Setup.
  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  QString GoodName;
  QString Ean_Code;
  void Setup();

  void btnOK_Click();
  void btnDelete_Click();
  void btnSave_Click();
  void btnExit_Click();
  // Replaces the good's prices by the grid's in one transaction; true when committed.
  bool DoSave();

  platform::Grid* Grid1 = nullptr;
  QLineEdit* txtPRICE = nullptr;
  QLabel* lblCode = nullptr;
  QLabel* lblName = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnExit = nullptr;

 private:
  void SetLabel();
  void FillGrid(const QString& barcode);
  void SetGridSize();
  void NumberRows();
  void ShowSelectedPrice();
  bool DoDelete();
};
