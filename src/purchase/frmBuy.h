/*
 * Declares a QWidget that gathers an invoice in public boxes and a grid, with a
 * DocumentLines::Body held for the lines. Dialogs hand results back through the Openers overrides
 * or by writing the Q_PROPERTY members by name, so they can work without this class's type. The
 * overrides whose bodies stand here only store what they receive, so code that uses a choice has
 * to run after the dialog has delivered it. The editing and saving state is private, and Saved()
 * gives outside code a read-only view of mSaved.
 */
#pragma once

// The new purchase or purchase-return invoice: header, line entry, side commands
// and the one-transaction save.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "core/DocumentLines.h"
#include "core/HeldSaves.h"
#include "core/Openers.h"
#include "platform/Grid.h"
#include "purchase/PurchaseData.h"
#include "purchase/PurchaseWindows.h"

// QWidget has to stay the first base: Qt's moc requires the QObject-derived class ahead of the
// plain interfaces.
class frmBuy : public QWidget,
               public Openers::PartyOpener,
               public Openers::AccountOpener,
               public Openers::BarcodeOpener,
               public Openers::LookUpCaller,
               public Openers::DocumentChoiceOpener {
  Q_OBJECT
  Q_PROPERTY(int mode READ Mode WRITE SetMode)
  Q_PROPERTY(QString Barcode MEMBER Barcode)
  Q_PROPERTY(int CompanyId MEMBER CompanyId)
  Q_PROPERTY(QString CompanyName MEMBER CompanyName)
  Q_PROPERTY(double CompanyNo MEMBER CompanyNo)
  Q_PROPERTY(int AccountingGroupID MEMBER AccountingGroupID)
  Q_PROPERTY(QString AccountingGroupName MEMBER AccountingGroupName)
  Q_PROPERTY(double SelectedCode MEMBER SelectedCode)
  Q_PROPERTY(double SelectedType MEMBER SelectedType)

 public:
  explicit frmBuy(QWidget* parent = nullptr);
  ~frmBuy() override;

  int Mode() const { return mode_; }
  // Backs the mode property, so setting mode by name runs this method, while the MEMBER properties
  // are stored directly with no code run.
  void SetMode(int mode);

  // Public members the dialogs write.
  QString Barcode;
  int CompanyId = 0;
  QString CompanyName;
  double CompanyNo = 0;
  int AccountingGroupID = 0;
  QString AccountingGroupName;
  // The document whose lines are copied in, as the copy dialog chose it (0: none).
  double SelectedCode = 0;
  double SelectedType = 0;

  void SetParty(int id, const QString& name, const QString& code) override;
  void SetAccount(int id, const QString& name) override;
  void SetBarcode(const QString& barcode) override { Barcode = barcode; }
  // The string comes by non-const reference, so a change made to it here reaches the caller.
  void LookUpResult(QString& value) override;
  // The copy dialog's choice; this window gets no catalogue.
  void SetDocumentChoice(double selectedType, double selectedCode, const QString&) override {
    // Type comes before code and both are doubles, so a swapped call would compile without a
    // warning.
    SelectedType = selectedType;
    SelectedCode = selectedCode;
  }

  // Q_INVOKABLE lets a caller that holds only a QObject pointer run this by name through the
  // meta-object; renaming it breaks such calls at run time, not at compile time.
  Q_INVOKABLE bool DocNORepeated();
  // The serial barcode reader's delivery: the barcode box holds the code.
  Q_INVOKABLE void txtBarcode_KeyPress(int keyAscii);
  Q_INVOKABLE void txtBarcode_Validate();

  // Routines.
  void FillAccountingGroup(int kind);
  void FillComboWarehouseSelector();
  void FillComboPayType();
  void NewFactor();
  void Activate();
  void AfterGoodSelect();
  // Returns its result, whereas CalculateDiscount and CalculateTax return nothing and can only
  // leave theirs in the window's own state.
  double CalculateRowPrice() const;
  void CalculateDiscount();
  void CalculateTax();
  void AddToList();
  void EditRowRoutine();
  void CalculateSum();
  QString GetSumQty() const;
  bool SaveRoutine();
  bool Saved() const { return mSaved; }

  // Handlers.
  void btnSelectAccout_Click();
  void btnSearchAccount_Click();
  void btnGoodList_Click();
  void cmdOk_Click();
  void cmdDel_Click();
  void btnTemporarySave_Click();
  void btnFinalSave_Click();
  void btnPrintBarcode_Click();
  void btnCheque_Click();
  void btnCash_Click();
  void btnSerial_Click();
  void btnImportData_Click();
  // Takes the number first and the kind second, the reverse of SetDocumentChoice, and the compiler
  // cannot catch a mix-up between two doubles.
  void FillFactor(double number, double kind);

  // Controls.
  QLineEdit* txtNo = nullptr;
  QLineEdit* txtDate1 = nullptr;
  QLineEdit* txtSearch = nullptr;
  QLineEdit* txtAccountingGroupName = nullptr;
  QComboBox* cmbWarehouseSelector = nullptr;
  QComboBox* cmbPayType = nullptr;
  QLineEdit* txtBase = nullptr;
  QPlainTextEdit* txtNote = nullptr;
  QLineEdit* txtDiscount = nullptr;
  QLineEdit* txtOther = nullptr;
  QLineEdit* txtSum = nullptr;
  QLineEdit* txtSumTaxValue = nullptr;
  QLabel* lblQty = nullptr;
  QLabel* lblWait = nullptr;
  QLineEdit* txtBarcode = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtSTOCK = nullptr;
  QLineEdit* txtUnit = nullptr;
  QLineEdit* txtQTY = nullptr;
  QLineEdit* txtFEE = nullptr;
  QLineEdit* txtPRICE = nullptr;
  QLineEdit* txtDiscountPercent = nullptr;
  QLineEdit* txtDiscountFee = nullptr;
  QLineEdit* txtTotalAfterDiscount = nullptr;
  QLineEdit* txtTaxPercent = nullptr;
  QLineEdit* txtTaxFee = nullptr;
  QLineEdit* txtTotalwithTax = nullptr;
  QLineEdit* txtSellPrice = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* btnSelectAccout = nullptr;
  QPushButton* btnSearchAccount = nullptr;
  QPushButton* btnGoodList = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdDel = nullptr;
  QPushButton* btnTemporarySave = nullptr;
  QPushButton* btnFinalSave = nullptr;
  QPushButton* cmdExit = nullptr;
  QPushButton* btnPrintBarcode = nullptr;
  QPushButton* btnCheque = nullptr;
  QPushButton* btnCash = nullptr;
  QPushButton* btnSerial = nullptr;
  QPushButton* btnImportData = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Returning true swallows the event before the watched control sees it; false lets it through.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildUi();
  void Form_Load();
  void SetBox(QLineEdit* box, double value);  // shown formatted, the value kept unrounded
  // Counterpart of SetBox: the box's text is the formatted form, so sums should read the value
  // here and not parse the text.
  double BoxValue(const QLineEdit* box) const;
  void RecomputeLine();
  void SetNumberBox(const QString& number);
  // A number cell of the grid: shown as the settings give, read back unrounded.
  void SetCell(int row, int col, double value);
  double CellValue(int row, int col) const;

  // Starts at 1, the value frmBuyUpdate titles as a purchase; it titles 4 as a purchase return.
  int mode_ = 1;
  int mEditRow = 0;
  int mNewRow = 0;
  // A double holds whole numbers exactly only up to 2^53, that is 9007199254740992.
  double Code = 0;
  bool mSaved = false;
  bool mTemporarySave = true;
  // The key of the invoice's save, held while a cut COMMIT's outcome is not known (the
  // station keeps the question beyond the window).
  HeldSaves::Keeper saveKey_{QStringLiteral("frmBuy")};
  bool mSerials = false;
  bool mNoTouched = true;
  bool mLoaded = false;
  bool mActivating = false;
  // Null until assigned, so events that arrive during construction must not follow it before then.
  DocumentLines::Body* mLines = nullptr;
};
