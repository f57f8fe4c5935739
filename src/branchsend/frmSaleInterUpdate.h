#pragma once

// Edits one saved internal document of the centre: a send to a branch (mode 2) or a
// return from a branch (mode 3). Every confirmed or deleted line is written at once,
// in one transaction with the stock recomputation and the header's total; the save
// button rewrites the header fields (number, date, branch, amounts, note) and closes.
//
// frmSaleInterUpdate.cpp holds the layout, loading, the branch list, the goods search
// and the barcode labels; frmSaleInterUpdate_lines.cpp the line changes and totals;
// frmSaleInterUpdate_save.cpp the header save.

#include <QDialog>

#include "core/DocumentLines.h"
#include "core/Openers.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
class RuntimeError;
}  // namespace platform

class frmSaleInterUpdate : public QDialog, public Openers::BarcodeOpener, public DocumentLines::EditDialog {
  Q_OBJECT
  Q_PROPERTY(int mode MEMBER mode)
  Q_PROPERTY(double Code MEMBER Code)
  Q_PROPERTY(QString Barcode MEMBER Barcode)

 public:
  explicit frmSaleInterUpdate(QWidget* parent = nullptr);
  ~frmSaleInterUpdate() override;

  // Grid1 columns after the row number.
  enum Column { colBarcode = 1, colName, colQty, colFee, colTax, colPrice, colID };

  // Public members set by the opener and the dialogs.
  double CompanyId = 0;
  QString CompanyName;

  void SetBarcode(const QString& barcode) override { Barcode = barcode; }

  void Form_Load();
  Q_INVOKABLE void SaleInterUdateSetup();
  Q_INVOKABLE void txtBarcode_KeyPress(int keyCode);
  Q_INVOKABLE void txtBarcode_Validate();

  // Frame.
  void btnSearch_Click();
  void Grid2_Click(int row);
  void cmdGood_Click();
  void cmdNew_Click();
  void btnPrintBarcode_Click();
  void SetTextFormatting();

  // Lines.
  void AfterGoodSelect();
  void RecomputeLinePrice();
  void EditRowRoutine();
  void cmdOk_Click();
  bool BarcodeExists();
  bool ChecKStock();
  bool SaveRoutine();
  void cmdDel_Click();
  void CalculateSum();

  // Header.
  bool DocNORepeated(bool& failed);
  void cmdSave_Click();

  // Window state, for the tests.
  double RowID() const { return rowId_; }
  double OldQty() const { return oldQty_; }

  QLineEdit* txtNo = nullptr;
  QLineEdit* txtCompany = nullptr;
  QPushButton* btnSearch = nullptr;
  platform::Grid* Grid2 = nullptr;
  QLineEdit* txtDate1 = nullptr;
  // txtBarcode ... Grid1, cmdSave, cmdExit: DocumentLines::EditDialog.
  // The totals, the note and the labels button.
  QLineEdit *txtDiscount = nullptr, *txtOther = nullptr, *txtTaxValue = nullptr, *txtSum = nullptr;
  QLineEdit *txtReceivedPrice = nullptr, *txtNote = nullptr;
  QPushButton* btnPrintBarcode = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void LoadHeader();
  void LoadLines();
  void ReportError(const platform::RuntimeError& error, const QString& routine);

  double rowId_ = 0;
  double oldQty_ = 0;
  QString oldBarcode_;  // barcode of the line taken from the grid
  DocumentLines::Body* lines_ = nullptr;
};
