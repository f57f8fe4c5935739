#pragma once

// Deletes one saved sale or sale-return invoice chosen by its number and date, with
// its lines, loyalty count, gift-card use and voucher; stock follows. CanFactorDelete
// and DelRoutine touch no control, so other windows call them by name without
// showing this one.

#include <QDialog>
#include <QPointer>

#include "core/Openers.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmDeleteFactor : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmDeleteFactor(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  // The guard and the deletion, on the shared connection (opened when closed).
  Q_INVOKABLE bool CanFactorDelete(double code, int transType, int documentHID);
  // Runs in one transaction; false (and the error reported) when it was rolled back.
  Q_INVOKABLE bool DelRoutine(double code, int transType, int documentHID, int discountTypeId, int companyId);

  void Form_Load();
  void rdoType_Click(int index);
  void cmdOk_Click();
  int Kind() const { return kind_; }

  QGroupBox* Frame1 = nullptr;
  QRadioButton* rdoType[2] = {};
  QLineEdit* txtDocNo = nullptr;
  QLineEdit* txtDate = nullptr;
  QLabel* lblWait = nullptr;
  QPushButton* cmdOk = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool HandleKey(QKeyEvent* event);

  qint16 kind_ = 2;
  bool loaded_ = false;
};
