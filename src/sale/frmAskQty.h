#pragma once

// The quantity prompt: how many of a good to take, with the good's code, name, sale
// price and picture. The opener receives the quantity through Openers::QuantityOpener
// (SetQty), or SetSearchCancel(true) when the prompt is left with its exit button.
// Options of ShowModal: "eanCode" (the good's barcode; may be empty).

#include <QDialog>
#include <QPointer>

#include "core/Openers.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmAskQty : public QDialog, public Openers::Dialog {
  Q_OBJECT
  Q_PROPERTY(QString eanCode READ eanCode WRITE SetEanCode)

 public:
  explicit frmAskQty(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  QString eanCode() const { return eanCode_; }
  void SetEanCode(const QString& barcode) { eanCode_ = barcode; }

  void Form_Load();
  void SetDetail(const QString& barcode);
  void cmdOk_Click();
  void cmdExit_Click();

  QLineEdit* txtQTY = nullptr;
  QLabel* lblEanCode = nullptr;
  QLabel* lblName = nullptr;
  QLabel* lblCost = nullptr;
  QLabel* Pic = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdExit = nullptr;

 private:
  QPointer<QWidget> opener_;
  QString eanCode_;
};
