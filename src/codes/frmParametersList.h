#pragma once

// The level-value picker: a modal list of the values of one grouping-code level.
// Below a first level it lists only the values linked to the parent value (unless
// WithOutLink); typing in the search box lists the whole level by name or code.
// OK hands the current row's Counter, name and code to the opener when it is
// frmGood or frmRelatedPara (through Openers::LevelValueOpener); exit hands nothing.
//
// Opened through Openers::ShowModal("frmParametersList", opener, options) with
//   "btnNumber"   level button: 51..65 goods levels 1..15 (TypeNo 501..515),
//                 1..15 the second family (TypeNo 201..215)
//   "WithOutLink" true: every value of the level, the parent ignored (default false)
//   "Parent"      Counter of the value chosen on the level above (default 0)
//   "Caption"     window title (default "نام محصول")
//   "Position"    QPoint, the top-left corner on the screen (default: 1800, 500 twips)
// Each showing starts from a fresh load.

#include <QDialog>
#include <QPointer>

#include "core/MyClass.h"
#include "core/Openers.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmParametersList : public QDialog, public Openers::Dialog {
  Q_OBJECT
  Q_PROPERTY(bool WithOutLink MEMBER WithOutLink)
  Q_PROPERTY(qint16 btnNumber MEMBER btnNumber)

 public:
  explicit frmParametersList(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  bool WithOutLink = false;
  QPointer<QWidget> Ofrm;
  qint16 btnNumber = 0;

  // Fills the list for the level of btnNumber under the parent value.
  Q_INVOKABLE void frmParametersListSetup(double parentCounter);
  // The TypeNo listed: 201..215 or 501..515; 0 before a setup or for another btnNumber.
  qint16 LevelKind() const { return levelKind_; }
  // DigitQty of that level kind; 0 when none or without a connection.
  static qint16 GetLevelDigits(qint16 levelKind);

  void cmdOk_Click();
  void cmdExit_Click();
  void cmdNew_Click();
  void txtSearch_Change();

 private:
  void Form_Load();
  void ShowRows(const db::RecordsetPtr& rs, bool numberRows);

  QLineEdit* txtSearch = nullptr;
  QComboBox* cmbSearch = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdExit = nullptr;
  QPushButton* cmdNew = nullptr;

  MyClass list_;
  qint16 levelKind_ = 0;
};
