#pragma once

// The shift choice, shown modally once by the main window's load while shifts are
// on: it shows the shift marked last active and lets the user keep it or switch.
// Its result is the shift of the sign-in state (gShiftCode, gShiftName,
// gShiftChanged); a switch moves the LastActiveShift mark of tblShift. Closed any
// other way than by its two buttons it sets nothing. A shift whose code the 16-bit
// gShiftCode cannot hold is refused: nothing is set and the mark stays.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frmShift : public QDialog {
  Q_OBJECT

 public:
  explicit frmShift(QWidget* parent = nullptr);

  // The load: the last active shift, then the list of shifts.
  Q_INVOKABLE void Form_Load();
  void cmdSave_Click();
  void cmdCancel_Click();
  qint64 LastActiveShiftCode() const { return mLastActiveShiftCode; }

 private:
  void LastActiveShift();
  void FillCmbShift();
  // False when the mark did not move (the failure shown).
  bool Save(qint64 selectedCode);

  QLabel* lblLastActiveShift = nullptr;
  QComboBox* cmbShift = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdCancel = nullptr;
  qint64 mLastActiveShiftCode = 0;
};
