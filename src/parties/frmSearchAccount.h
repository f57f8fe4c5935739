#pragma once

// The account search: the purchase windows pick the account an invoice is booked
// against from the open accounts, the parties' own ledgers left out. The chosen
// account goes to the caller through Openers::AccountOpener; cancelling after a
// search that found rows clears the caller's account.

#include <QDialog>
#include <QPointer>

#include "core/MyClass.h"
#include "core/Openers.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmSearchAccount : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmSearchAccount(QWidget* parent = nullptr);

  // The caller; the list starts empty.
  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  // A key typed in the search box: Enter searches (and is dropped); every other key
  // passes the shared key filter of text boxes.
  void txtSearch_KeyPress(int& keyAscii);

  QPointer<QWidget> Ofrm;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void cmdSearch_Click();
  void cmdOk_Click();
  void cmdCancel_Click();
  void BindList();
  void WriteRowNumbers();
  bool HasRows() const;

  QGroupBox* fraSearch = nullptr;
  QLineEdit* txtSearch = nullptr;
  QPushButton* cmdSearch = nullptr;
  platform::Grid* dgAccount = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;

  MyClass mList;  // the rows the grid shows
};
