#pragma once

// The customer order window: the customer (typed or picked in the party search), when
// the order was taken and is to be delivered, weight, deposit, who took it, a note and
// the catalogue item ordered. An order found by its number is shown for editing; a
// save of a new order settles its number under the lock. Saving prints the window
// twice on the default printer and clears it; a save that did not happen prints
// nothing, and an order saved but not printed stays in the window as saved.
//
// One instance: an opening after the window was closed starts afresh (no customer,
// no picture chosen); the clock keeps the order time of a new order current.

#include <QColor>
#include <QString>
#include <QWidget>

#include "core/Openers.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class frmOrders : public QWidget, public Openers::PartyOpener {
  Q_OBJECT

 public:
  explicit frmOrders(QWidget* parent = nullptr);

  // Written by the party search and the catalogue; kept until the window is closed.
  void SetCounter(qint32 counter) { counter_ = counter; }
  void SetPicCode(qint32 picCode) { picCode_ = picCode; }
  void SetPicPath(const QString& picPath) { picPath_ = picPath; }
  qint32 Counter() const { return counter_; }
  qint32 PicCode() const { return picCode_; }
  QString PicPath() const { return picPath_; }
  void SetParty(int id, const QString& name, const QString& code) override;

  bool EditMode() const { return editMode_; }

  void NewOrder();
  // The next free order number; 0 after the connection box. Raises when the query fails.
  qint32 GetNewOrderCode();
  // The saved order of that number, or the new-order state when there is none.
  void LoadOrder(qint32 code);
  // Raises when the query fails.
  QString GetPicturePath(qint32 picCode);
  void SetAccountInfo(qint32 counter);

  bool ValidateOrder();
  // True only when the order was written.
  bool SaveOrder();
  // Two copies of the window as shown, on a white ground with the shop's identity;
  // false, after its message, when there is no printer or the print failed.
  bool PrintOrder();

  void btnSave_Click();
  void btnRePrint_Click();
  void btnNew_Click();
  void btnExit_Click();
  void btnAccountSelector_Click();
  void btnSelectPic_Click();
  void Timer1_Timer();
  void txtCode_Enter();
  // The tests of leaving the delivery boxes and the picture code; false when the box
  // was refused (the focus is back in it).
  bool txtDeliverDate_Validate();
  bool txtDeliverTime_Validate();
  void txtPicCode_LostFocus();

  QLineEdit* txtCustomerName = nullptr;
  QLineEdit* txtCustomerTel = nullptr;
  QPlainTextEdit* txtCustomerAdd = nullptr;
  QLineEdit* txtDeliverDate = nullptr;
  QLineEdit* txtDeliverTime = nullptr;
  QLineEdit* txtWeight = nullptr;
  QLineEdit* txtDeposit = nullptr;
  QLineEdit* txtGetOrderName = nullptr;
  QPlainTextEdit* txtNote = nullptr;
  QLineEdit* txtPicCode = nullptr;
  QLineEdit* txtCode = nullptr;
  QLineEdit* txtOrderDate = nullptr;
  QLineEdit* txtOrderTime = nullptr;
  QLineEdit* txtCompanyName = nullptr;
  QLineEdit* txtCompanyTel = nullptr;
  QLineEdit* txtCompanyAddress = nullptr;
  QLabel* Image1 = nullptr;
  QPushButton* btnTop = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnRePrint = nullptr;
  QPushButton* btnNew = nullptr;
  QPushButton* btnExit = nullptr;
  QPushButton* btnAccountSelector = nullptr;
  QPushButton* btnSelectPic = nullptr;
  QTimer* Timer1 = nullptr;

  static const QColor kErrorColor;
  static const QColor kNormalColor;
  static const QColor kBackColor;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void SetWindowColor(const QColor& color);
  void CloseWindow();

  qint32 counter_ = 0;
  qint32 picCode_ = 0;
  QString picPath_;
  bool editMode_ = false;
  bool loaded_ = false;
  QWidget* lastFailed_ = nullptr;
};
