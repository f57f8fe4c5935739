#pragma once

// Corrects one saved internal document of the branch, a receipt from the centre or
// a return to the centre, that is still editable: its header fields are saved with
// cmdSave; every confirmed or deleted line is written at once, in one transaction
// with the stock recomputation and the header total. Unsaved header edits stay in
// their boxes across line changes. Opened modally from the internal document list.

#include <QDialog>
#include <QString>

#include "core/DocumentLines.h"
#include "core/Openers.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Grid;
}

namespace branchreceive {
enum class EditResult;
}

class frmBuyInterUpdate : public QDialog, public Openers::BarcodeOpener, public DocumentLines::EditDialog {
  Q_OBJECT
  Q_PROPERTY(int mode MEMBER mode)
  Q_PROPERTY(double Code MEMBER Code)
  Q_PROPERTY(QString Barcode MEMBER Barcode)

 public:
  explicit frmBuyInterUpdate(QWidget* parent = nullptr);
  ~frmBuyInterUpdate() override;

  // Grid1 columns after the row number.
  enum Column { colBarcode = 1, colName, colQty, colFee, colDiscount, colPrice, colID };

  void SetBarcode(const QString& barcode) override { Barcode = barcode; }

  // The opener's steps: the document is loaded only while it may still be changed;
  // otherwise the refusal is shown and false returned (the window is not to be shown).
  bool OpenDocument(double code, int kind);
  // Loads header and lines of Code.
  Q_INVOKABLE void frmBuyInterUdateSetup();
  // Loads the lines alone, leaving the header boxes as they are.
  void LoadLines();
  void FillComboCenter(double centreId);

  // The serial barcode reader writes txtBarcode, then calls these by name.
  Q_INVOKABLE void txtBarcode_KeyPress(int keyAscii);
  Q_INVOKABLE void txtBarcode_Validate(bool cancel = false);

  void cmdGood_Click();
  void AfterGoodSelect();
  bool BarcodeExists();
  void LinePrice();
  void cmdOK_Click();
  void EditRowRoutine();
  void cmdNew_Click();
  void cmdDel_Click();
  void CalculateSum();
  void cmdSave_Click();
  void cmdPrint_Click();
  void btnPrintBarcode_Click();

  double CentreId() const { return centreId_; }
  double LineId() const { return lineId_; }

  QLineEdit* txtNo = nullptr;
  QLineEdit* txtDate1 = nullptr;
  QComboBox* cmbSupplier = nullptr;
  QLineEdit* txtBase = nullptr;
  QRadioButton* rdoType[4] = {nullptr, nullptr, nullptr, nullptr};
  QLineEdit* txtNote = nullptr;
  // txtBarcode ... Grid1, cmdSave, cmdExit: DocumentLines::EditDialog.
  QLineEdit* txtDiscount = nullptr;
  QLineEdit* txtOther = nullptr;
  QLineEdit* txtSum = nullptr;
  QPushButton* cmdPrint = nullptr;
  QPushButton* btnPrintBarcode = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void BuildWindow();
  void Form_Load();
  // The message of a refused change; true when the change was done.
  bool Accepted(branchreceive::EditResult result);
  int PayType() const;

  QButtonGroup* payGroup_ = nullptr;
  double centreId_ = 0;
  double lineId_ = 0;
  DocumentLines::Body* lines_ = nullptr;
};
