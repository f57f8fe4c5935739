#pragma once

// The centre's internal document window: a send of goods to a branch (mode 2) or a
// return of goods from a branch (mode 3), one document at a time. Dialogs hand their
// results back through the opener interfaces and the public members below.
//
// frmSaleInter.cpp holds the layout, loading, the branch choice and the totals;
// frmSaleInter_lines.cpp the item entry and the lines grid; frmSaleInter_save.cpp
// saving, numbering and a new document; frmSaleInter_keys.cpp the keyboard commands
// and the print commands.

#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/Openers.h"
#include "core/WindowKeys.h"
#include "branchsend/SendDocuments.h"
#include "core/HeldSaves.h"
#include "platform/ErrObject.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Grid;
}

namespace DocumentLines {
class Body;
}

class frmSaleInter : public QWidget,
                     public Openers::BarcodeOpener,
                     public Openers::QuantityOpener,
                     public Openers::LineQuantityOpener,
                     public Openers::DocumentChoiceOpener,
                     public WindowKeys::OwnKeys {
  Q_OBJECT
  Q_PROPERTY(QString DBName MEMBER dbName_)
  Q_PROPERTY(double SelectedCode MEMBER selectedCode_)
  Q_PROPERTY(double SelectedType MEMBER selectedType_)
  Q_PROPERTY(bool SearchCancel MEMBER searchCancel_)
  Q_PROPERTY(int mode READ mode WRITE setMode)
  Q_PROPERTY(QString Barcode MEMBER barcode_)
  Q_PROPERTY(int ChangedRowNo READ ChangedRowNo WRITE SetChangedRowNo)
  Q_PROPERTY(double ChangedRowQTY MEMBER changedRowQty_)
  Q_PROPERTY(double Qty MEMBER qty_)

 public:
  explicit frmSaleInter(QWidget* parent = nullptr);
  ~frmSaleInter() override;

  // Public members.
  QString DBName() const { return dbName_; }
  void SetDBName(const QString& name) { dbName_ = name; }
  double SelectedCode() const { return selectedCode_; }
  void SetSelectedCode(double code) { selectedCode_ = code; }
  double SelectedType() const { return selectedType_; }
  void SetSelectedType(double type) { selectedType_ = type; }
  bool SearchCancel() const { return searchCancel_; }
  void SetSearchCancel(bool cancel) override { searchCancel_ = cancel; }
  int mode() const { return mode_; }
  void setMode(int value) { mode_ = static_cast<qint16>(value); }
  QString Barcode() const { return barcode_; }
  void SetBarcode(const QString& barcode) override { barcode_ = barcode; }
  int ChangedRowNo() const { return changedRowNo_; }
  void SetChangedRowNo(int rowNo) { changedRowNo_ = static_cast<qint16>(rowNo); }
  double ChangedRowQTY() const { return changedRowQty_; }
  void SetChangedRowQTY(double quantity) { changedRowQty_ = quantity; }
  void SetChangedRow(int rowNo, double quantity) override;
  double Qty() const { return qty_; }
  void SetQty(double quantity) override { qty_ = quantity; }
  void SetDocumentChoice(double selectedType, double selectedCode, const QString& dbName) override;

  Q_INVOKABLE void PrintRoutine(double code);
  Q_INVOKABLE void txtBarcode_KeyDown(int keyCode, int shift);
  Q_INVOKABLE void txtBarcode_KeyPress(int keyCode);

  // Window state, for the tests and the neighbours.
  qint32 BranchId() const { return branchId_; }
  double DocCode() const { return docCode_; }
  int EditRow() const { return editRow_; }

  // Frame.
  void Form_Load();
  void Form_Activate();
  void cmdCombo_Click();
  void ApplyBranchRow();
  void GetBranchName();
  void txtSearch_Validate();
  void cmdNewCustomer_Click();
  static bool IsFormKey(int keyCode, int shift);  // a key of the window's own table
  bool HandlesKey(const QKeyEvent& key, const QWidget* focus) const override;
  void FormKeys(int keyCode, int shift);
  void cmdExit_Click();

  // Lines.
  void btnGoodSearch_Click();
  void AfterGoodSelect();
  void AddToList();
  bool BarcodeExists();
  QString GetName(const QString& barcode);
  void EditRowRoutine();
  void cmdOk_Click();
  void cmdDel_Click();
  QString GetSumQty();
  // The total quantity in lblQty, with thousands separators.
  void ShowSumQty();
  bool ChecKStock();

  // Copying the lines of another document.
  void btnImportData_Click();
  void FillFactor(double number, double kind, const QString& date);

  // Totals.
  void CalculateSum();
  void CalculateSumWithoutReceivedPrice();
  void Check1_Click();

  // Saving.
  void cmdSave_Click();
  // storedBefore: the Ref of this document's held save, found stored by the return
  // check; nothing is written again then.
  bool SaveRoutine(const std::optional<QString>& storedBefore = std::nullopt);
  branchsend::InternalDocument DocumentOnScreen() const;
  QString GetNewDocNo(qint16 transType);
  void NewFactor();
  void rdoType_Click(int index);

  // Keyboard commands and printing.
  void Form_KeyDown(int keyCode, int shift);
  QString GetDocSum(double code);
  void btnRePrint_Click();
  double GetCodeByDocNo(qint64 docNo);
  void btnPrintBarcode_Click();
  void ShowDailyTotals();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  double SumQty() const;
  void SetGridHeader();
  void FillBranchList();
  void FillComboUser();
  void ShowPreviousDocument();
  void ShowItemNotFound();
  void ResetEntry();
  void ComputePercentDiscount();
  void SumInto(QLineEdit* box);
  double LinesTotal() const;
  void ChangeLineQuantity();
  void rdoSalesType_GotFocus();
  void ReportError(const platform::RuntimeError& error, const QString& routine);

  // Public members.
  QString dbName_;
  double selectedCode_ = 0;
  double selectedType_ = 0;
  bool searchCancel_ = false;
  WindowKeys::PressedHere pressedHere_;  // keys pressed in the entry controls, not yet released
  qint16 mode_ = 2;
  QString barcode_;
  qint16 changedRowNo_ = 0;
  double changedRowQty_ = 0;
  double qty_ = 0;

  // Window state.
  int editRow_ = 0;
  int entryRow_ = 0;
  double goodPrice_ = 0;
  QString weightText_;
  qint32 branchId_ = 0;
  double docCode_ = 0;
  qint64 replaceCode_ = 0;
  // The document's save, held while a cut COMMIT's outcome is not known (the station
  // keeps the question beyond the document and the window).
  HeldSaves::Keeper saveKey_{QStringLiteral("frmSaleInter")};
  QString proposedDocNo_;
  bool loaded_ = false;
  DocumentLines::Body* lines_ = nullptr;

 public:
  // Controls (objectName = member name).
  QLineEdit* txtNo = nullptr;
  QLineEdit* txtDate1 = nullptr;
  QRadioButton* rdoType[2] = {};
  QLineEdit* txtReturnBNo = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* lblReturn = nullptr;
  QLineEdit* txtSearch = nullptr;
  QPushButton* cmdCombo = nullptr;
  platform::Grid* Grid2 = nullptr;
  QLineEdit* txtCustomerName = nullptr;
  QComboBox* cmbUser = nullptr;
  QLabel* lblUser = nullptr;
  QRadioButton* rdoSalesType[2] = {};
  QGroupBox* frmFeeType = nullptr;
  QRadioButton* rdoFee[3] = {};
  QLineEdit* txtBarcode = nullptr;
  QPushButton* btnGoodSearch = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtQTY = nullptr;
  QLineEdit* txtFEE = nullptr;
  QLineEdit* txtPRICE = nullptr;
  QLineEdit* txtSTOCK = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdDel = nullptr;
  platform::Grid* Grid1 = nullptr;
  QLabel* lblQty = nullptr;
  QLineEdit* txtSum = nullptr;
  QCheckBox* Check1 = nullptr;
  QLineEdit* txtDiscountPercent = nullptr;
  QLineEdit* txtDiscount = nullptr;
  QLineEdit* txtOther = nullptr;
  QLineEdit* txtSumReceived = nullptr;
  QLabel* Label15 = nullptr;
  QPlainTextEdit* txtNote = nullptr;
  QLabel* lblPrevFactor = nullptr;
  QLabel* lblPrevPrice = nullptr;
  QLabel* lblDailyPrice = nullptr;
  QLabel* lblDailyReceivedPrice = nullptr;
  QLabel* lblWait = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdExit = nullptr;
  QPushButton* btnRePrint = nullptr;
  QPushButton* btnPrintBarcode = nullptr;
  QPushButton* btnImportData = nullptr;
  QPushButton* cmdNewCustomer = nullptr;
};
