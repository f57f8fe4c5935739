#pragma once

// The level dialog: adds a level to a family or edits the names of a saved one. A new
// level's TypeNo and level number are shown when the dialog opens and taken again
// under the numbering lock when it is saved; a family holds at most fifteen levels.
// A saved level's digit count cannot change.
//
// Opened through Openers::ShowModal("frmNewCodePara", opener, options) with
//   "Program"  the family of the level list (2: the second family)
//   "mAddEdit" true to add (default), false to edit
//   "Counter"  Code_Parameters.Counter of the level edited

#include <QDialog>

#include "core/Openers.h"

class QLineEdit;
class QPushButton;
class QLabel;

class frmNewCodePara : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmNewCodePara(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  qint16 Program = 5;
  double Counter = 0;
  qint16 mAddEdit = -1;  // True (-1) adds, 0 edits

  void FirstSet(double counter);
  void cmdSave_Click();
  void cmdExit_Click();
  // True when the dialog saved a level (added or edited) in this showing.
  bool Saved() const { return saved_; }

  QLineEdit* txtCounter = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtLName = nullptr;
  QLineEdit* txtDigitQty = nullptr;
  QLineEdit* txtLevel = nullptr;
  QLineEdit* txtTypeNo = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Form_Load();
  void Form_Activate();

  QLabel* lblTypeNo_ = nullptr;
  bool saved_ = false;
};
