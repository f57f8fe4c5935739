#pragma once

// The bulk grouping window: gives every good of its grid the same level values and
// grouping code. Levels are picked one by one with the level value picker (each pick
// clears the deeper levels and recomposes the code); the save writes all listed goods
// in one transaction. Modal; every showing starts with cleared level state.
//
// Opened through Openers::ShowModal("frmRelatedPara", opener, options) with
//   "Barcode" a good shown with its saved levels and code (FirstSet) and listed in the grid
//   "Goods"   a list of goods to list, each a QStringList {barcode, equivalent code, name}
//   "GCode"   a text kept only

#include <QDialog>
#include <QString>
#include <array>

#include "codes/CodeLevels.h"
#include "core/Openers.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmRelatedPara : public QDialog, public Openers::Dialog, public Openers::LevelValueOpener {
  Q_OBJECT
  Q_PROPERTY(QString ListCode MEMBER ListCode)
  Q_PROPERTY(QString ListCodeDesc MEMBER ListCodeDesc)
  Q_PROPERTY(double ListId MEMBER ListId)
  Q_PROPERTY(QString Barcode MEMBER Barcode)
  Q_PROPERTY(QString GCode MEMBER GCode)

 public:
  static constexpr int kLevels = codes::kLevelCount;

  explicit frmRelatedPara(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  void SetListValue(double id, const QString& name, const QString& code) override;

  QString ListCode;
  QString ListCodeDesc;
  double ListId = 0;
  QString Barcode;
  QString GCode;

  // Appends one good to the grid; no check for a good listed already.
  Q_INVOKABLE void AddToGrid(const QString& barcode, const QString& second, const QString& third);
  // Shows the good of the barcode with its saved levels and grouping code, and lists it.
  Q_INVOKABLE void FirstSet(const QString& barcode);
  // The barcode box's keys as the main window delivers a scanned code: Enter moves on.
  Q_INVOKABLE void txtBarcode_KeyPress(int keyAscii);

  void LevelButton_Click(int level);
  void SelectLevelValue(int buttonNumber, double parent);
  QString MakeGood();
  qint16 GetLen(double typeNo);
  void ClearPickedValue();
  void cmdSave_Click();
  void cmdExit_Click();

  // Chosen values: Types.Counter and code of level k (1 to 15).
  const codes::LevelIds& LevelIds() const { return mLevelId; }
  const std::array<QString, kLevels + 1>& LevelCodes() const { return mLevelCode; }

  QLineEdit* txtBarcode = nullptr;
  QLineEdit* txtGDesc = nullptr;
  QLineEdit* txtGCode = nullptr;
  QLineEdit* txtComplexCode = nullptr;
  std::array<QLabel*, kLevels + 1> lbl{};
  std::array<QLineEdit*, kLevels + 1> txt{};
  std::array<QPushButton*, kLevels + 1> cmd{};
  platform::Grid* dgvGoods = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Form_Load();
  void Form_Activate();
  void SetSaving(bool saving);

  codes::LevelIds mLevelId{};
  std::array<QString, kLevels + 1> mLevelCode;
  bool mFirstActivate = true;
};
