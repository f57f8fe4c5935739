#pragma once

// The value list of one grouping-code level (TypeNo 501 to 515), searched by code,
// name, Latin name or note. New and Edit open the value dialog frmNewPara beside the
// list, not modally; Delete refuses a value that a good uses or that a value of the
// level below names as its parent.

#include <QWidget>

#include "core/MyClass.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmParameters : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qint16 TypeNo MEMBER TypeNo)

 public:
  explicit frmParameters(QWidget* parent = nullptr);

  qint16 TypeNo = 0;

  Q_INVOKABLE void frmParametersSetup();
  // Re-reads the list with the search; the value dialog calls it after a save.
  Q_INVOKABLE void txtSearch_Change();
  void cmdNew_Click();
  void cmdEdit_Click();
  void cmdDel_Click();
  void cmdExit_Click();
  // True when a good uses the value of the current row (also without a connection).
  bool IsValueInUse();
  static qint16 GetLevelDigits(qint16 typeNo);

  QComboBox* cmbSearch = nullptr;
  QLineEdit* txtSearch = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* cmdNew = nullptr;
  QPushButton* cmdEdit = nullptr;
  QPushButton* cmdDel = nullptr;
  QPushButton* cmdExit = nullptr;

 private:
  void Fill(bool search, const QString& routine);
  void OpenValueDialog(double counter);
  double CurrentCounter() const;

  MyClass list_;
};
