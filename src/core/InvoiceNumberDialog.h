#pragma once

// What the windows acting on one saved document chosen by its number share: the kind
// (sale or sale return, Ctrl+M switches), the number box and the date box (each row
// left out where a window has no use for it), and a fresh start each time the window
// is loaded again after closing.

#include <QDialog>

#include "core/Openers.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class InvoiceNumberDialog : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  // Kind 2 with its option chosen and today's date; a window adds its own set-up.
  virtual void Form_Load();
  // Option 1: kind 3; option 0: kind 2; the number box takes the kind's colour.
  virtual void rdoType_Click(int index);
  int Kind() const { return kind_; }
  virtual void cmdOk_Click() = 0;

  QGroupBox* Frame1 = nullptr;
  QLabel* lblDocNo = nullptr;
  QRadioButton* rdoType[2] = {};
  QLineEdit* txtDocNo = nullptr;
  QLineEdit* txtDate = nullptr;
  QPushButton* cmdOk = nullptr;

 protected:
  // Which rows a window has besides the number.
  enum Row { KindRow = 1, DateRow = 2 };
  // The window's object name and caption; the kind frame, the number and the date
  // take rows 0 to 2 of Layout() (a row left out stays empty), the window adds its
  // rows below. A window without the kind row works on kind 2; without the date row
  // txtDate is hidden.
  InvoiceNumberDialog(const QString& className, const QString& caption, QWidget* parent,
                      int rows = KindRow | DateRow);

  QGridLayout* Layout() const { return layout_; }
  // The last row: a hidden wait label and cmdOk.
  QLabel* AddWaitRow(const QString& name, const QString& text, int row);
  // Chooses the other option, as a click on it would.
  void ToggleKind();

  void showEvent(QShowEvent* event) override;
  // Closing unloads: the next showing starts afresh.
  void closeEvent(QCloseEvent* event) override;

  qint16 kind_ = 2;
  bool loaded_ = false;

 private:
  QGridLayout* layout_ = nullptr;
};

