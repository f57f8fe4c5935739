#pragma once

// The quick new good dialog: a cashier defines a good on the spot (barcode, equivalent
// code, name, sale price), or rewrites and re-activates the good of a barcode that
// exists. The save is one transaction and needs the user's goods right; the opener
// hears the close through Openers::GoodModalOpener. Options of ShowModal: "Barcode"
// (an existing good to show) or "NewBarcode" (the barcode of a new good).

#include <QDialog>
#include <QPointer>

#include "core/Openers.h"

class QLineEdit;
class QPushButton;

class frmGoodModal : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmGoodModal(QWidget* parent = nullptr);

  // The signed-in user may define goods: the right of the main menu's goods command.
  static bool MayDefineGoods();

  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  void NewBarcode(const QString& barcode);
  void FillByEan_Code(const QString& barcode);
  void cmdSave_Click();
  void btnExit_Click();
  // Called by the main window's serial reader after it wrote a code into txtBarcode.
  Q_INVOKABLE void txtBarcode_KeyPress(int keyAscii) { (void)keyAscii; }

  QLineEdit* txtBarcode = nullptr;
  QLineEdit* txtSpecCode = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtCost = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* btnExit = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Form_Activate();
  double PriceBoxValue() const;
  void HandBack(bool cancelled);

  QPointer<QWidget> opener_;
};
