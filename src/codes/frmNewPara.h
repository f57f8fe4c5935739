#pragma once

// The value dialog: adds a value to a level or edits one, together with its parent
// links to values of the level above. A value's code has exactly the level's digit
// count and is unique within the level. The value, its links and their replacement
// are saved in one transaction. While the dialog is shown the main menu's level items
// are held disabled; afterwards each has back the state it had.
//
// Opened through Openers::ShowModal("frmNewPara", opener, options) (from the level
// value picker), or shown beside the value list, with
//   "mAddEdit"   true to add (default), false to edit
//   "TypeNo"     the level (501 to 515; 201 to 215 for the second family)
//   "MaxLenCode" the level's digit count
//   "Counter"    Types.Counter of the value edited
//   "FirstSet"   the Counter FirstSet is called with (default: Counter)

#include <QDialog>

#include "core/Openers.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class frmNewPara : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmNewPara(QWidget* parent = nullptr);
  ~frmNewPara() override;

  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  qint16 TypeNo = 0;
  qint16 MaxLenCode = 0;
  double Counter = 0;
  qint16 mAddEdit = -1;  // True (-1) adds, 0 edits

  void FirstSet(double counter);
  void cmdSave_Click();
  void cmdExit_Click();
  void cmdSelectAll_Click();
  void btnDeSelect_Click();
  void cmdUp_Click();
  void cmdDown_Click();
  // Ends this showing without saving (also what a new showing from the list does first).
  void Unload();

  QLineEdit* txtName = nullptr;
  QLineEdit* txtLName = nullptr;
  QLineEdit* txtCode = nullptr;
  QPlainTextEdit* txtNote = nullptr;
  QLabel* lblListCaption = nullptr;
  QListWidget* lstBeforeLevel = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* txtSearch = nullptr;
  QPushButton* cmdUp = nullptr;
  QPushButton* cmdDown = nullptr;
  QPushButton* cmdSelectAll = nullptr;
  QPushButton* btnDeSelect = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Unload();
  void SetParentListShown(bool shown);
  // The index of the next item that matches the search, going up or down; -1 for none.
  int FindMatch(bool up) const;

  bool suspended_ = false;
};
