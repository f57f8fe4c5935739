#pragma once

// A receipt from the centre or a return to the centre, typed by hand: the header
// (number, date, kind, the centre's sale invoice number, the centre, payment kind,
// note, discount, side costs), the lines entered by barcode, scanner or goods
// search, the total, and the temporary or final save of header, lines and stock
// recomputation in one transaction.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/InternalDocuments.h"
#include "core/Openers.h"
#include "branchreceive/ReceiptSave.h"
#include "core/HeldSaves.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Grid;
}

namespace DocumentLines {
class Body;
}

class frmBuyInter : public QWidget, public Openers::BarcodeOpener, public Openers::DocumentChoiceOpener {
  Q_OBJECT
  Q_PROPERTY(int mode READ Mode WRITE SetMode)
  Q_PROPERTY(QString Barcode MEMBER Barcode)
  Q_PROPERTY(double SelectedCode MEMBER SelectedCode)
  Q_PROPERTY(double SelectedType MEMBER SelectedType)

 public:
  explicit frmBuyInter(QWidget* parent = nullptr);
  ~frmBuyInter() override;

  int Mode() const { return mode_; }
  void SetMode(int mode) { mode_ = mode; }
  void SetBarcode(const QString& barcode) override { Barcode = barcode; }
  // The copy dialog's choice; this window gets no catalogue.
  void SetDocumentChoice(double selectedType, double selectedCode, const QString&) override {
    SelectedType = selectedType;
    SelectedCode = selectedCode;
  }

  // The serial barcode reader writes txtBarcode, then calls these by name.
  Q_INVOKABLE void txtBarcode_KeyPress(int keyAscii);
  Q_INVOKABLE void txtBarcode_Validate(bool cancel);

  void NewFactor();
  void Form_Activate();
  QString GetNewDocNo();
  void RoutineSearch();
  void rdoType2_Click(int index);

  void AfterGoodSelect();
  bool BarcodeExists();
  void cmdCustomer_Click();
  void cmdOk_Click();
  void AddToList();
  // The entry row's line total: quantity x fee less the discount percent.
  double EntryLineTotal() const;
  void EditRowRoutine();
  void cmdDel_Click();
  void CalculateSum();
  void PreviewPrice();

  // The copy button: the dialog's choice, then FillFactor when both are not 0.
  void btnImportData_Click();
  // Appends the lines of the document of the kind and number to the grid.
  void FillFactor(double number, double kind);

  void btnTemporarySave_Click();
  void btnFinalSave_Click();
  void cmdExit_Click();

  QString Barcode;
  double SelectedCode = 0;
  double SelectedType = 0;
  qint64 CompanyID() const { return companyId_; }
  bool IsUpdatable() const { return isUpdatable_; }

  // Header.
  QLineEdit* txtNo = nullptr;
  QLineEdit* txtDate1 = nullptr;
  QRadioButton* rdoType2[2] = {nullptr, nullptr};
  QLabel* lblBaseFactor = nullptr;
  QLineEdit* txtBase = nullptr;
  QLineEdit* txtSearch = nullptr;
  QPushButton* cmdCombo = nullptr;
  platform::Grid* Grid2 = nullptr;
  QRadioButton* rdoType[4] = {nullptr, nullptr, nullptr, nullptr};
  QLineEdit* txtNote = nullptr;
  QLineEdit* txtDiscount = nullptr;
  QLineEdit* txtOther = nullptr;
  QLineEdit* txtSum = nullptr;
  QLabel* lblWait = nullptr;
  QPushButton* btnTemporarySave = nullptr;
  QPushButton* btnFinalSave = nullptr;
  QPushButton* btnImportData = nullptr;
  QPushButton* cmdExit = nullptr;
  // Lines: the entry row and the grid, built by the line body.
  QLineEdit *txtBarcode = nullptr, *txtName = nullptr, *txtQTY = nullptr, *txtFEE = nullptr;
  QLineEdit *txtDiscountPercent = nullptr, *txtPRICE = nullptr, *txtSTOCK = nullptr, *txtUnit = nullptr;
  QPushButton *cmdOk = nullptr, *cmdDel = nullptr, *cmdCustomer = nullptr;
  platform::Grid* Grid1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void Form_Load();
  void FillCentres(const QString& pattern);
  void ToggleCentreList();
  void TakeCentreRow(bool hide);
  void ApplyKindColours(bool receipt);
  void ResetEntryBoxes(bool keepBarcode);
  void CloseWindow();
  // The whole save in one transaction; false (rolled back) when nothing was written.
  bool SaveRoutine(bool replaceReceived);
  // The receipt on screen as the save writes it (the centre chosen, the total computed).
  branchreceive::Receipt ReceiptOnScreen() const;
  // After a stored save: the box, and the window closes.
  void Saved();
  int PayType() const;
  double LineTotalOfGrid() const;

  int mode_ = 1;
  qint64 companyId_ = 0;
  bool isUpdatable_ = true;
  int editRow_ = 0;
  QString suggestedNo_;  // the number Form_Activate put in txtNo
  // The receipt's save, held while a cut COMMIT's outcome is not known (the station keeps
  // the question beyond the receipt and the window).
  HeldSaves::Keeper saveKey_{QStringLiteral("frmBuyInter")};
  bool moving_ = false;  // focus leaves txtBarcode by Enter: validated once
  DocumentLines::Body* lines_ = nullptr;
  bool filling_ = false;
  QPointer<QWidget> activationSource_;  // the MDI frame whose activation runs Form_Activate
};
