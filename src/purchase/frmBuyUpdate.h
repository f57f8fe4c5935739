#pragma once

// Edits one saved purchase or purchase-return invoice that is still updatable. Every
// confirmed or deleted line is written at once, in one transaction with the stock
// recomputation and the header totals; the header save rewrites the header fields and
// the invoice's two-line voucher.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <functional>

#include "core/DocumentLines.h"
#include "core/Openers.h"
#include "platform/Grid.h"
#include "purchase/PurchaseEdit.h"
#include "purchase/PurchaseWindows.h"

class frmBuyUpdate : public QWidget,
                     public Openers::PartyOpener,
                     public Openers::AccountOpener,
                     public Openers::BarcodeOpener,
                     public Openers::LookUpCaller {
  Q_OBJECT
  Q_PROPERTY(int mode MEMBER mode)
  Q_PROPERTY(double Code MEMBER Code)
  Q_PROPERTY(int LastDocNo MEMBER LastDocNo)
  Q_PROPERTY(QString Barcode MEMBER Barcode)
  Q_PROPERTY(double SupplierId MEMBER SupplierId)
  Q_PROPERTY(int AccountingGroupID MEMBER AccountingGroupID)

 public:
  explicit frmBuyUpdate(QWidget* parent = nullptr);
  ~frmBuyUpdate() override;

  // Grid1 columns.
  enum Column { colNo, colBarcode, colName, colQty, colFee, colDiscount, colTax, colPrice, colUnit, colID };

  // Public members the list and the search dialogs write.
  QString AccountingGroupName;
  int AccountingGroupID = 0;
  int LastDocNo = 0;
  QString Barcode;
  int mode = 0;
  double Code = 0;
  double SupplierId = 0;
  QString CompanyName;
  double CompanyNo = 0;

  void SetParty(int id, const QString& name, const QString& code) override;
  void SetAccount(int id, const QString& name) override;
  void SetBarcode(const QString& barcode) override { Barcode = barcode; }
  void LookUpResult(QString& value) override;

  Q_INVOKABLE void FillAccountingGroup();
  Q_INVOKABLE void frmBuyUdateSetup();
  void FindBarcode(const QString& barcode);
  Q_INVOKABLE void CalculateSum();
  Q_INVOKABLE bool DocNORepeated();
  Q_INVOKABLE void txtBarcode_KeyPress(int keyAscii);
  Q_INVOKABLE void txtBarcode_Validate();

  // True while line changes or header edits are not yet in a header save.
  bool HeaderUnsaved() const { return linesChanged_ || headerEdited_; }

  void FillSearch();
  void EditRowRoutine();
  void AfterGoodSelect();
  QString GetSumQty() const;
  void ClearRowFields();
  void SaveRoutine();
  void cmdOk_Click();
  void cmdDel_Click();
  // The header save; true when it was written.
  bool btnTemporarySave_Click();
  void btnFinalSave_Click();
  void btnSelectAccout_Click();
  void btnSearchAccount_Click();
  void btnGoodList_Click();
  void btnPrintBarcode_Click();
  void btnPayment_Click();
  void cmdPrint_Click();
  void PrintFactor(int kind);

  // Header.
  QLineEdit* txtNo = nullptr;
  QLineEdit* txtDate1 = nullptr;
  QLineEdit* txtSearch = nullptr;
  QLineEdit* txtAccountingGroupName = nullptr;
  QLineEdit* txtDiscount = nullptr;
  QLineEdit* txtOther = nullptr;
  QLineEdit* txtSum = nullptr;
  QLineEdit* txtSumTaxValue = nullptr;
  QLineEdit* txtBase = nullptr;
  QLineEdit* txtNote = nullptr;
  QComboBox* cmbWarehouseSelector = nullptr;
  QComboBox* cmbPayType = nullptr;
  QLabel* lblQty = nullptr;
  // Entry row.
  QLineEdit* txtBarcode = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtQTY = nullptr;
  QLineEdit* txtFEE = nullptr;
  QLineEdit* txtDiscountPercent = nullptr;
  QLineEdit* txtDiscountFee = nullptr;
  QLineEdit* txtTaxPercent = nullptr;
  QLineEdit* txtTaxFee = nullptr;
  QLineEdit* txtPRICE = nullptr;
  QLineEdit* txtTotalAfterDiscount = nullptr;
  QLineEdit* txtTotalwithTax = nullptr;
  QLineEdit* txtSTOCK = nullptr;
  QLineEdit* txtUnit = nullptr;
  QLineEdit* txtSellPrice = nullptr;
  platform::Grid* Grid1 = nullptr;
  // Commands.
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdDel = nullptr;
  QPushButton* btnTemporarySave = nullptr;
  QPushButton* btnFinalSave = nullptr;
  QPushButton* cmdPrint = nullptr;
  QRadioButton* optTypeRepot1 = nullptr;
  QRadioButton* optTypeRepot2 = nullptr;
  QPushButton* btnPrintBarcode = nullptr;
  QPushButton* btnPayment = nullptr;
  QPushButton* cmdExit = nullptr;
  QPushButton* btnSelectAccout = nullptr;
  QPushButton* btnSearchAccount = nullptr;
  QPushButton* btnGoodList = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildUi();
  void Form_Load();
  void SetCell(int row, int col, double value);
  double CellValue(int row, int col) const;
  static void ShowTotal(QLineEdit* box, double value);
  void RefuseFinal();
  // Runs one line change on the shared connection; when it was written the invoice is
  // reloaded and the entry boxes cleared (true).
  bool RunLineChange(const QString& routine, const std::function<purchase::EditResult(db::Connection&)>& change);

  double EditLineID = 0;
  double OldSupplierId = 0;
  int OldAccountingGroupID = 0;
  bool IsUpdatableFlag = true;
  DocumentLines::Body* lines_ = nullptr;
  qint64 loadedCode_ = -1;    // the invoice the line-change flag belongs to
  bool linesChanged_ = false;  // lines written since the last header save
  bool headerEdited_ = false;  // header boxes edited since the last load
  bool closingSaved_ = false;  // the close follows a header save
};
