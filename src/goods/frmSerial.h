#pragma once

// The serial numbers of one good: listed from Serial, added one by one or generated
// consecutively, deleted, and saved in one transaction. Opened modally by an invoice
// window through Openers::ShowModal with the options GoodName, Ean_Code, Code and Qty
// (each kept from the last opening when not given). Rows saved under the placeholder
// Code 1 belong to the opener: they carry its PendingSerials::OwnerKey, so only that
// window's save takes them over.

#include <QDialog>
#include <QHash>
#include <QSet>

#include "core/Openers.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmSerial : public QDialog, public Openers::Dialog {
  Q_OBJECT
  Q_PROPERTY(int Code MEMBER Code)
  Q_PROPERTY(QString Ean_Code MEMBER Ean_Code)
  Q_PROPERTY(QString GoodName MEMBER GoodName)

 public:
  explicit frmSerial(QWidget* parent = nullptr);

  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  // Public members set by the opener before Setup.
  int Code = 0;
  QString Ean_Code;
  QString GoodName;
  // Given as text, held as the nearest whole number; a text that is no number is refused.
  void SetQty(const QString& text);
  int Qty() const { return qty_; }
  // The owner written into the rows saved under the placeholder Code.
  QString PendingOwner;

  Q_INVOKABLE void Setup();

  void SetLabel();
  void SetGridSize();
  void FillGrid(const QString& barcode);
  bool UpdateExistingRow(const QString& number);
  void AddSerialRow(const QString& number);
  void RemoveCurrentRow();
  void ShowCurrentRow();
  void DoDelete();
  bool DoSave();

  // The form in which a number reaches the server: the leading number of the text
  // (digits with at most one "."), as a double in its shortest text (15 significant
  // digits, exponent form from 1E+15 up); an empty text gives "0".
  static QString NormalisedNumber(const QString& text);

  // Handlers.
  void btnOK_Click();
  void btnAutoSerial_Click();
  void btnDelete_Click();
  void btnSave_Click();
  void btnExit_Click();

  // Controls.
  QLineEdit* txtSerial = nullptr;
  QLineEdit* txtExpireDate = nullptr;
  QLineEdit* txtNote = nullptr;
  QPushButton* btnOK = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* btnAutoSerial = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnExit = nullptr;
  QLabel* lblCode = nullptr;
  QLabel* lblName = nullptr;
  QLabel* lblQty = nullptr;

 private:
  void NumberRows();
  bool QuantityReached();
  void WriteRow(int row, const QString& number);

  int qty_ = 0;
  // Ids of listed rows pending for another window: saving leaves them alone unless
  // the user refreshed them here.
  QSet<QString> foreignPending_;
  // Numbers proposed by the automatic button and not saved yet: the save numbers
  // these rows afresh under the numbering lock.
  QSet<QString> automatic_;
};
