#pragma once

// What the windows acting on one saved sale invoice share: the kind (sale or sale
// return, Ctrl+M switches), the number box and the date box, and a fresh start each
// time the window is loaded again after closing.

#include <QDialog>

#include "core/Openers.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace salemaint {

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
  QRadioButton* rdoType[2] = {};
  QLineEdit* txtDocNo = nullptr;
  QLineEdit* txtDate = nullptr;
  QPushButton* cmdOk = nullptr;

 protected:
  // The window's object name and caption; the kind frame, the number and the date
  // take rows 0 to 2 of Layout(), the window adds its rows below.
  InvoiceNumberDialog(const QString& className, const QString& caption, QWidget* parent);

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

}  // namespace salemaint
