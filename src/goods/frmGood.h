#pragma once

// The goods window: one good at a time, read by its barcode, browsed in order of
// creation, edited and saved. The trimmed text of the barcode box is the key of the
// good shown: the save updates the good of that barcode or inserts a new one.
//
// Pieces: frmGood.cpp (the window, its pages, combos, recent goods, look-up mode),
// frmGood_read.cpp (reading and browsing), frmGood_save.cpp (saving and the proposed
// barcode), frmGood_levels.cpp (the grouping code and its fifteen level rows).

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <array>

#include "core/MyClass.h"
#include "core/Openers.h"
#include "core/mduCodePara.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace platform {
class Grid;
}

class frmGood : public QWidget,
                public Openers::BarcodeOpener,
                public Openers::QuantityOpener,
                public Openers::LevelValueOpener {
  Q_OBJECT
  Q_PROPERTY(QString Barcode MEMBER Barcode)
  Q_PROPERTY(QString SelectedBarcode MEMBER SelectedBarcode)
  Q_PROPERTY(double NodeCh_Code MEMBER NodeCh_Code)
  Q_PROPERTY(double Qty MEMBER Qty)
  Q_PROPERTY(bool SearchCancel MEMBER SearchCancel)
  Q_PROPERTY(QString ListCode MEMBER ListCode)
  Q_PROPERTY(QString ListCodeDesc MEMBER ListCodeDesc)
  Q_PROPERTY(double ListId MEMBER ListId)

 public:
  static constexpr int kLevels = mduCodePara::kLevelCount;

  explicit frmGood(QWidget* parent = nullptr);
  ~frmGood() override;

  // Public members other windows set. They keep their values when the window is
  // closed and opened again.
  QString Barcode;          // the goods search's last barcode for this window
  QString SelectedBarcode;  // the goods list's good, shown by AfterSelect
  double NodeCh_Code = 0;   // Spec_Group of the good shown
  double Qty = 0;           // label count from the quantity prompt
  bool SearchCancel = false;
  QString ListCode;         // the level-value picker's choice, emptied after use
  QString ListCodeDesc;
  double ListId = 0;

  // Openers.
  void SetBarcode(const QString& barcode) override { Barcode = barcode; }
  void SetQty(double quantity) override { Qty = quantity; }
  void SetSearchCancel(bool cancel) override { SearchCancel = cancel; }
  void SetListValue(double id, const QString& name, const QString& code) override;

  // Writes the barcode box only; nothing is read or cleared.
  Q_INVOKABLE void NewBarcode(const QString& barcode);
  // Look-up mode for a window that implements Openers::LookUpCaller: the first caller
  // is disabled until this window closes, then enabled and handed the saved price.
  Q_INVOKABLE void LookUp(QWidget* caller);
  // True when tblRelatedCode holds extra prices for the barcode.
  Q_INVOKABLE bool GetRelatedCode(QString barcode);
  // Shows the good of SelectedBarcode.
  Q_INVOKABLE void AfterSelect();
  // The barcode box's key handler; the serial reader calls it with 13.
  Q_INVOKABLE void txtBarcode_KeyPress(int keyAscii);

  // Reading and browsing.
  void ReadBarcode();
  void cmdFirst_Click();
  void cmdLast_Click();
  void cmdNext_Click();
  void cmdPrev_Click();
  bool ISExistEan_Code(const QString& barcode);
  bool BarcodeExists();

  // Saving.
  void cmdSave_Click();
  void btnNewBarcode_Click();
  QString GenerateNewBarcode();

  // The window's commands.
  void cmdNew_Click();
  void cmdExit_Click();
  void cmdSearch_Click();
  void btnGoodList_Click();
  void cmdMode1_Click();
  void cmdMode2_Click();
  void cmdYearNext_Click();
  void cmdYearPrev_Click();
  void cmdRep_Click();
  void TabStrip_Click(int index);
  void FillGoodDataGrid();
  void SetRelatedCodePicture();

  // Pricing and labels.
  void cmdPriceOk_Click();
  void btnPrintBarcode_Click();
  void btnRelatedCode_Click();
  // The label command of the good as the window shows it, for Qty labels.
  QString LabelCommandLine() const;
  void ClearListChoice();

  // Grouping.
  void LevelButton_Click(int level);  // cmd1_Click .. cmd15_Click
  void CommandsRoutine(int buttonNumber, double parent);
  QString MakeGood();
  int GetLen(int typeNo);
  void cmdRelatedPara_Click();
  void GetLevelID();
  double GetID(const QString& code, int typeNo);
  QString GetParaTxt(const QString& code, int typeNo);
  void FilltxtOnly();
  void FirstSetPara(const QString& barcode);
  void txtComplexeCode_LostFocus();
  void btnMoveData_Click();

  // The grouping state, per level 1 to 15 (index 0 unused).
  double DecodedLevel(int level) const { return DecodedLevelID[static_cast<size_t>(level)]; }
  double LevelValue(int level) const { return LevelValueID[static_cast<size_t>(level)]; }
  QString LevelCode(int level) const { return LevelValueCode[static_cast<size_t>(level)]; }
  // The look-up caller held, or nullptr.
  QWidget* LookUpCaller() const { return lookUpCaller_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:

  void BuildLayout();
  void AttachFilters();
  void EnsureLoaded();  // the window loads when it is first used after a close
  void Form_Load();
  void Form_Activate();
  void Form_Unload();
  bool Form_KeyDown(QKeyEvent* event);
  void FillCmbGType();
  void FillCmbUnit();
  void FillCmbFavoriteTab();
  void FillCmbPic();
  void HideSubFrames();
  void GoodPic_Click();
  void Grid2_DblClick();
  void txtBarcode_Enter();
  void txtBarcode_LostFocus();
  void ClearGoodFields();
  void BlankGood();
  void ClearLevelState();
  void SetPicture(const QString& path);
  void SetType(int type);
  void ShowGood(const db::Recordset& rs, bool browsing);
  void AfterMove(const db::Recordset& rs);
  void Browse(const QString& routine, const QString& where, const QVariantList& params = {},
              const QString& fallback = {});
  qint64 ShownGoodID(const QString& routine, bool& connected);
  void AfterBrowse();
  void FillGrid(const QString& barcode, int year);
  bool CheckScaleSpecCodes();
  bool WriteGood(QString& saved);
  void ShowPage(bool goods);
  void SetButtonColor(QPushButton* button, const QColor& color);

  QLineEdit* LevelBox(int level) const { return txtLevel[static_cast<size_t>(level)]; }

  // Pages and sections.
  QFrame* fraTab0 = nullptr;
  QFrame* fraTab1 = nullptr;
  QPushButton* cmdMode1 = nullptr;
  QPushButton* cmdMode2 = nullptr;
  QTabBar* TabStrip = nullptr;
  QFrame* frmNote = nullptr;
  QFrame* frmMore = nullptr;
  QFrame* frmPrice = nullptr;
  QFrame* frmMaxStock = nullptr;
  QGroupBox* Frame1 = nullptr;
  platform::Grid* Grid2 = nullptr;

  // The good's fields.
  QLineEdit* txtBarcode = nullptr;
  QLineEdit* txtSpecCode = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtEnName = nullptr;
  QLineEdit* txtCost = nullptr;
  QLineEdit* txtArticlePrice = nullptr;
  QLineEdit* txtTaxValue = nullptr;
  QLineEdit* txtNote = nullptr;
  QLineEdit* txtStockNo1 = nullptr;
  QLineEdit* txtInPocket = nullptr;
  QLineEdit* txtMin = nullptr;
  QLineEdit* txtMax = nullptr;
  QLineEdit* txtTotalPrice = nullptr;
  QLineEdit* txtPercent = nullptr;
  QLineEdit* txtLastPrice = nullptr;
  QLineEdit* txtAvePrice = nullptr;
  QCheckBox* chkAQIS = nullptr;
  QCheckBox* chkISFavorite = nullptr;
  QComboBox* cmbFavoriteTab = nullptr;
  QRadioButton* rdoType0 = nullptr;  // counted good, Type 2
  QRadioButton* rdoType1 = nullptr;  // weighed good, Type 1
  QButtonGroup* rdoType = nullptr;
  QComboBox* cmbGType = nullptr;
  QComboBox* cmbUnit = nullptr;
  QComboBox* cmbPrice = nullptr;
  QLabel* GoodPic = nullptr;
  QLineEdit* txtComplexeCode = nullptr;
  QCheckBox* chkComplexeCode = nullptr;

  // Grouping rows.
  std::array<QLabel*, kLevels + 1> lblLevel{};
  std::array<QLineEdit*, kLevels + 1> txtLevel{};
  std::array<QPushButton*, kLevels + 1> cmdLevel{};

  // Buttons.
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdNew = nullptr;
  QPushButton* cmdExit = nullptr;
  QPushButton* cmdSearch = nullptr;
  QPushButton* btnNewBarcode = nullptr;
  QPushButton* btnPrintBarcode = nullptr;
  QPushButton* cmdRelatedPara = nullptr;
  QPushButton* cmdPriceOk = nullptr;
  QPushButton* btnGoodList = nullptr;
  QPushButton* btnRelatedCode = nullptr;
  QPushButton* btnMoveData = nullptr;
  QPushButton* cmdFirst = nullptr;
  QPushButton* cmdPrev = nullptr;
  QPushButton* cmdNext = nullptr;
  QPushButton* cmdLast = nullptr;

  // Statistics page.
  void BuildStatisticsPage();
  void StepYear(int step, const QString& routine);
  platform::Grid* Grid1 = nullptr;
  QLineEdit* txtYear = nullptr;
  QLineEdit* txtBarcode2 = nullptr;
  QLineEdit* txtName2 = nullptr;
  QPushButton* cmdYearPrev = nullptr;
  QPushButton* cmdYearNext = nullptr;
  QPushButton* cmdRep = nullptr;

  MyClass recentGoods_;
  QPointer<QWidget> lookUpCaller_;
  QPointer<QWidget> activationSource_;  // the MDI sub-window whose activation is followed
  bool savedInLookUp_ = false;  // a save ran since the caller was taken
  int lastUnit_ = 0;            // Unit of the good read last; 0 none
  QString picturePath_;
  bool loaded_ = false;
  bool firstActivation_ = false;
  QString loadedBarcode_;    // trimmed barcode of the good read into the window; "" none
  QString proposedBarcode_;  // the last barcode btnNewBarcode proposed
  std::array<double, kLevels + 1> DecodedLevelID{};
  std::array<double, kLevels + 1> LevelValueID{};
  std::array<QString, kLevels + 1> LevelValueCode{};
};
