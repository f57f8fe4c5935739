#pragma once

// How a dialog hands its result back to the window that opened it. The opener
// implements the interface of the result it expects; the dialog finds it with
// dynamic_cast on the opener it was given, so windows of different subsystems use
// the same dialogs without linking to each other. A dialog that is told nothing
// (its opener implements no interface it knows) writes nothing.
//
// Opening: the opener takes the dialog from the window registry by class name and
// calls ShowModal, which hands the dialog its opener and options (the dialog's
// set-up) and shows it modally; when ShowModal returns, the opener reads its own
// members that the dialog wrote.

#include <QString>
#include <QVariantMap>

class QWidget;

namespace Openers {

// Implemented by every dialog that is opened through ShowModal.
class Dialog {
 public:
  virtual ~Dialog() = default;
  // Called before the dialog is shown: the opener and the set-up options of this showing.
  virtual void SetOpener(QWidget* opener, const QVariantMap& options) = 0;
};

// Opens the registered window modally for opener; a window that is an Openers::Dialog
// is handed its opener and options first, any other is shown as it is. False when the
// window cannot be made, nothing shown: the failure goes into the error log and, for a
// registered window whose factory gives nothing, the user is told so (a class this
// build does not register is not available, as in the menu).
bool ShowModal(const QString& className, QWidget* opener, const QVariantMap& options = {});

// Shows the window modally and returns when it is closed: a dialog runs its own loop,
// any other window is application-modal until it hides or is deleted.
void Exec(QWidget* window);

// A good chosen by its barcode (goods search).
class BarcodeOpener {
 public:
  virtual ~BarcodeOpener() = default;
  virtual void SetBarcode(const QString& barcode) = 0;
  // The user cancelled the search; most openers ignore it.
  virtual void SetSearchCancel(bool cancel) { (void)cancel; }
};

// A quantity typed in the quantity prompt.
class QuantityOpener {
 public:
  virtual ~QuantityOpener() = default;
  virtual void SetQty(double quantity) = 0;
  virtual void SetSearchCancel(bool cancel) { (void)cancel; }
};

// The new quantity of one line of the opener's grid (quantity change dialog).
class LineQuantityOpener {
 public:
  virtual ~LineQuantityOpener() = default;
  virtual void SetChangedRow(int rowNo, double quantity) = 0;
};

// A customer or supplier: its Types.Counter, display name and code.
class PartyOpener {
 public:
  virtual ~PartyOpener() = default;
  virtual void SetParty(int id, const QString& name, const QString& code) = 0;
};

// The quick new good dialog's close: cancelled (its exit button) or saved, and the
// price in its price box. A save that failed, or a close by the title bar, tells nothing.
class GoodModalOpener {
 public:
  virtual ~GoodModalOpener() = default;
  virtual void SetGoodModalResult(bool cancelled, double price) = 0;
};

// A ledger account: its tblAccountingGroup id and name.
class AccountOpener {
 public:
  virtual ~AccountOpener() = default;
  virtual void SetAccount(int id, const QString& name) = 0;
};

// A value of one grouping-code level: its Types.Counter, name and code.
class LevelValueOpener {
 public:
  virtual ~LevelValueOpener() = default;
  virtual void SetListValue(double id, const QString& name, const QString& code) = 0;
};

// The document whose lines are to be copied, chosen in the document-copy dialog: its
// kind (DocumentKinds, 1 to 12), its number as typed (for a pre-invoice its Code) and
// the catalogue it is read from (empty: this one). Only windows named frmSale,
// frmSaleInter, frmBuy and frmBuyInter are told, and the last two never get a
// catalogue (dbName is empty). A dialog closed without a choice tells nothing, so the
// caller sets its members to 0 before showing the dialog and copies only when the
// kind and the number are both non-zero afterwards.
class DocumentChoiceOpener {
 public:
  virtual ~DocumentChoiceOpener() = default;
  virtual void SetDocumentChoice(double selectedType, double selectedCode, const QString& dbName) = 0;
};

// A window that opened the goods window in look-up mode; it receives the last cost
// (after a save: the sale price of the good just defined) when the goods window closes.
class LookUpCaller {
 public:
  virtual ~LookUpCaller() = default;
  virtual void LookUpResult(QString& value) = 0;
};

}  // namespace Openers
