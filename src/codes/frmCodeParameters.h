#pragma once

// The level list: the levels of the grouping code of one family (Program 2: the
// second family, any other: the goods levels), searched by name or Latin name, with
// New and Edit through the level dialog frmNewCodePara and Delete while a level has
// no values. Every change goes to the main menu's level items at once.

#include <QWidget>

#include "core/MyClass.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmCodeParameters : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qint16 Program MEMBER Program)

 public:
  explicit frmCodeParameters(QWidget* parent = nullptr);

  qint16 Program = 5;

  Q_INVOKABLE void frmCodeParametersSetup();
  void txtSearch_Change();
  void cmdNew_Click();
  void cmdEdit_Click();
  void cmdDel_Click();
  void cmdExit_Click();
  // True when no value has the TypeNo of the current row (false also without a connection).
  bool CountValuesOfLevel();

  QComboBox* cmbSearch = nullptr;
  QLineEdit* txtSearch = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* cmdNew = nullptr;
  QPushButton* cmdEdit = nullptr;
  QPushButton* cmdDel = nullptr;
  QPushButton* cmdExit = nullptr;

 private:
  void Fill(bool ordered);
  void OpenLevelDialog(bool add);
  double CurrentNumber(int col) const;

  MyClass list_;
};
