#pragma once

// The shop's stock-taking count list (Whs_Warehousing): counted goods entered by
// barcode (typed, picked in the goods search or scanned), saved as a whole, and the
// stock-taking reports of DovrinAcc. A save that would replace a list another station
// saved after this one was loaded asks first; a save that fails keeps the screen.

#include <QWidget>

#include "core/Openers.h"
#include "goods/GoodRecords.h"

class QFrame;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmWarehousing : public QWidget, public Openers::BarcodeOpener {
  Q_OBJECT

 public:
  explicit frmWarehousing(QWidget* parent = nullptr);

  void SetBarcode(const QString& barcode) override { Barcode = barcode; }

  QString Barcode;

  Q_INVOKABLE void frmWarehousingSetup();
  // The serial barcode reader writes txtBarcode, calls this with 13, then txtBarcode_Validate.
  Q_INVOKABLE int txtBarcode_KeyPress(int KeyAscii);
  Q_INVOKABLE void txtBarcode_Validate(bool Cancel = false);

  void cmdManual_Click();
  void cmdCustomer_Click();
  void cmdOk_Click();
  void cmdDel_Click();
  void cmdEmpty_Click();
  void cmdSave_Click();
  void cmdRep1_Click();
  void cmdRep2_Click();
  void cmdRep3_Click();
  void btnWarehousingPara_Click();
  void cmdExit_Click();

  // Writes the grid to the table in one transaction; true when committed.
  bool SaveCountList();

  platform::Grid* Grid1 = nullptr;
  QFrame* fraEntry = nullptr;
  QLineEdit* txtBarcode = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtQTY = nullptr;
  QLineEdit* txtSTOCK = nullptr;
  QLineEdit* txtStockNo1 = nullptr;
  QLineEdit* txtStockNo2 = nullptr;
  QPushButton* cmdCustomer = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdDel = nullptr;
  QPushButton* cmdManual = nullptr;
  QPushButton* cmdEmpty = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdRep1 = nullptr;
  QPushButton* cmdRep2 = nullptr;
  QPushButton* cmdRep3 = nullptr;
  QPushButton* btnWarehousingPara = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Activate();
  void FillCountGrid();
  void ShowGoodInfo();
  bool GoodExists();
  void AddCountRow();
  QString GetGoodName(const QString& barcode);
  void LoadSelectedRow();
  void ShowShelves(const QString& barcode);
  void AppendInsertionRow();
  void NumberRows();
  void ClearEntry();

  int editedRow_ = 0;
  int savedRows_ = 0;
  goods::CountListStamp loaded_;  // the table as this window last loaded or saved it
  bool validating_ = false;
};
