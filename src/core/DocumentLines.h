#pragma once

// The line entry of the document windows: the barcode box with the goods look-up, the
// entry row's boxes and their arithmetic, OK and Delete, the lines grid and its number
// cells, the labels of the lines. A window holds one Body, names its columns and hands
// it the routines that differ (what a good fills in, what OK and Delete write).

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QEvent;
class QLineEdit;
class QPushButton;
class QWidget;

namespace db {
class Connection;
}

namespace platform {
class Grid;
class RuntimeError;
}  // namespace platform

namespace DocumentLines {

// ---- numbers in boxes and cells ----

// A number as the document windows show it: thousands separators, and the decimals the
// settings give when it has a fraction.
QString Shown(double value);
// A number box shown as Shown gives, keeping the unrounded value until the user changes
// the text; BoxValue reads it back (else the number the text holds; 0 for no box).
void SetBox(QLineEdit* box, double value);
double BoxValue(const QLineEdit* box);
// Empties boxes and forgets the values they kept.
void ClearBoxes(std::initializer_list<QLineEdit*> boxes);
// A number cell keeps its value unrounded beside the text shown; CellValue reads it
// back while the cell still shows that text, else the number the text holds.
void KeepCellValue(platform::Grid* grid, int row, int col, double value);
double CellValue(const platform::Grid* grid, int row, int col);
// The quantity total of the grid's rows (two decimals when it has a fraction).
QString SumQty(const platform::Grid* grid, int qtyCol);

// ---- line arithmetic ----

// Rounds to decimals, exact halves to the even neighbour.
double RoundEven(double value, int decimals);
// Rounds to four decimals, exact halves to the even neighbour (fixed-point money).
double ToFixed4(double value);
// Line total: gross = fee x qty, less the discount percent of it, plus the tax percent
// of the discounted amount, each step in four-decimal fixed point.
double CalculateRowPrice(double fee, double qty, double discountPercent, double taxPercent);
// The tax total of one line: (fee - discount of fee) x tax% x qty.
double LineTax(double fee, double qty, double discountPercent, double taxPercent);

// The discount and tax of one entry row. The side the user typed (percent or amount)
// is kept as typed; the other side is derived from it.
struct LineAmounts {
  double price = 0;  // qty x fee
  double discountPercent = 0, discountFee = 0, afterDiscount = 0;
  double taxPercent = 0, taxFee = 0, withTax = 0;
};
enum class Typed { Percent, Amount };
// Recomputes the discount from the typed side, then the tax from its typed side.
// Nothing is rounded: a percent derived from an amount is kept exact for the line.
LineAmounts ComputeLine(double price, double discount, Typed discountSide, double tax, Typed taxSide);

// What a new quantity or price recomputes, as the window's line entry has it.
enum class LineRule {
  Amounts,       // the gross amount; the discount and tax percents stay, their amounts follow
  Plain,         // the line total quantity x price
  LessDiscount,  // the line total quantity x price less the discount percent
  WithTax,       // the line total quantity x price plus the good's tax percent (goodTax)
};

// The amount boxes of a line's entry row. Leaving a discount or tax box keeps the side
// typed there (percent or amount) and derives the other from it; a new quantity or price
// recomputes as the window's rule says. Amounts shows the gross amount with separators,
// the other rules write the line total as a plain number.
struct LineBoxes {
  QLineEdit* qty = nullptr;
  QLineEdit* fee = nullptr;
  QLineEdit* price = nullptr;  // qty x fee
  QLineEdit* discountPercent = nullptr;
  QLineEdit* discountFee = nullptr;
  QLineEdit* afterDiscount = nullptr;
  QLineEdit* taxPercent = nullptr;
  QLineEdit* taxFee = nullptr;
  QLineEdit* withTax = nullptr;
  Typed discountSide = Typed::Percent;
  Typed taxSide = Typed::Percent;
  LineRule rule = LineRule::Amounts;
  double goodTax = 0;  // WithTax: the tax percent of the good in the row

  // What a new quantity or price recomputes, by the rule.
  void Recompute();
  // The discount and tax from their typed sides; nothing while the gross amount is 0.
  void Calculate();
  // The line total of the quantity, price and the two percents.
  double RowPrice() const;
  // Follows which side of the discount and tax the user types.
  void TrackTypedSides(QObject* context);
  // Both sides back to the percents.
  void TypedPercents() { discountSide = taxSide = Typed::Percent; }
};

// ---- the body ----

// The columns of a lines grid; -1 where the window has none.
struct Columns {
  int no = -1, barcode = -1, name = -1, qty = -1, fee = -1, discount = -1, tax = -1, price = -1, unit = -1, id = -1;
};

// What the barcode box does with a code no good has.
enum class UnknownGood {
  LookUp,       // offers the goods window in look-up mode (rights checked); its answer comes back
  OfferBeside,  // offers the goods window beside this one, the code in it
  Refuse,       // says no such good
};

// The routines of the window the body calls.
struct Routines {
  std::function<void()> afterGood = nullptr;  // the barcode box holds a good: fill the entry row
  std::function<void()> ok = nullptr;         // OK, and Enter on it
  std::function<void()> del = nullptr;        // Delete
  std::function<void()> editRow = nullptr;    // a click on a line
  std::function<void()> goodList = nullptr;   // Ctrl+L in the barcode box
  std::function<void()> party = nullptr;      // Ctrl+S in the barcode box
  std::function<void()> save = nullptr;       // Ctrl+Enter in the barcode box
};

// The routines of window w by its member functions.
template <class W>
Routines RoutinesOf(W* w, void (W::*afterGood)(), void (W::*ok)(), void (W::*del)(), void (W::*editRow)(),
                    void (W::*goodList)()) {
  return {.afterGood = [w, afterGood] { (w->*afterGood)(); },
          .ok = [w, ok] { (w->*ok)(); },
          .del = [w, del] { (w->*del)(); },
          .editRow = [w, editRow] { (w->*editRow)(); },
          .goodList = [w, goodList] { (w->*goodList)(); }};
}

// The names of the entry row's controls; a null name: the window has no such control.
struct EntryNames {
  const char* barcode = "txtBarcode";
  const char* name = "txtName";
  const char* stock = "txtSTOCK";
  const char* unit = "txtUnit";
  const char* qty = "txtQTY";
  const char* fee = "txtFEE";
  const char* price = "txtPRICE";
  const char* discountPercent = "txtDiscountPercent";
  const char* discountFee = "txtDiscountFee";
  const char* afterDiscount = "txtTotalAfterDiscount";
  const char* taxPercent = "txtTaxPercent";
  const char* taxFee = "txtTaxFee";
  const char* withTax = "txtTotalwithTax";
  const char* sellPrice = "txtSellPrice";
  const char* goodList = "btnGoodList";
  const char* ok = "cmdOk";
  const char* del = "cmdDel";
};

// The window's own members that are to hold the entry row's controls (null: none).
struct Members {
  QLineEdit** barcode = nullptr;
  QLineEdit** name = nullptr;
  QLineEdit** stock = nullptr;
  QLineEdit** unit = nullptr;
  QLineEdit** qty = nullptr;
  QLineEdit** fee = nullptr;
  QLineEdit** price = nullptr;
  QLineEdit** discountPercent = nullptr;
  QLineEdit** discountFee = nullptr;
  QLineEdit** afterDiscount = nullptr;
  QLineEdit** taxPercent = nullptr;
  QLineEdit** taxFee = nullptr;
  QLineEdit** withTax = nullptr;
  QLineEdit** sellPrice = nullptr;
  QPushButton** goodList = nullptr;
  QPushButton** ok = nullptr;
  QPushButton** del = nullptr;
  platform::Grid** grid = nullptr;
};

class Body : public QObject {
 public:
  // barcode: the window's own member the dialogs write (its Barcode).
  Body(QWidget* window, QString& barcode, const Columns& columns, Routines routines);

  // Builds the entry row's controls (children of entryParent, else of the window) and,
  // children of the window, Delete and the lines grid, whose name column takes the width
  // left; hands them on to the window's members.
  void Build(const Members& members, const EntryNames& names = {}, QWidget* entryParent = nullptr);
  // The grid's columns: their headings and widths (twips), a heading row and one empty line.
  void SetGridColumns(const QStringList& headings, std::initializer_list<int> widthsTwips);
  // The entry row's keys, focus order and arithmetic; the signals to the window's routines.
  void Wire();
  // Only the signals of the goods search, OK, Delete and of a click (or double click) on a line.
  void WireCommands(bool editOnDoubleClick = false);

  // The barcode box was left: a good found runs afterGood; an unknown one as unknownGood
  // says (a look-up's answer comes back through LookUpResult).
  void ValidateBarcode();
  // The barcode box looks its code up each time the focus leaves it for another control
  // of the window (Enter, Tab, a click): lookUp, else ValidateBarcode. Leaving for
  // another window or a popup looks nothing up, nor does leaving while a look-up runs.
  void LookUpOnLeave(std::function<void()> lookUp = nullptr);
  // The goods window's answer: the sale price, then afterGood. False when it was not ours.
  bool LookUpResult(const QString& value);
  // The goods search; afterGood when it chose a good.
  void GoodList();
  // The window's keys on the barcode box and the OK button; true when one ran.
  bool HandleKey(QObject* watched, QEvent* event);

  // True when the barcode box holds a good that OK can take (else the box has the focus).
  bool OkAccepted();
  // True when a line of lineTotal, put in grid row replacedRow (a new line: 0 or the
  // empty entry row), leaves a line and a lines total both backends store exactly. Else
  // the price refusal, the fee box focused.
  bool LineTotalAccepted(double lineTotal, int replacedRow);
  // Runs work on the shared connection; a connection that does not open is shown, a
  // failed statement reported under routine. True when work ran through.
  bool Run(const QString& routine, const std::function<void(db::Connection&)>& work);
  // Called first by every change of a saved document (a line written or deleted, the
  // header saved). After a change whose outcome is not known (its COMMIT cut, the server
  // out of reach) the window does not know what is stored: the document is read again
  // (readAgain) and the clerk told to check the change, and the change asked for does not
  // run. False then, and while the document cannot be read; true when the window shows
  // the document as stored.
  bool DocumentCurrent();
  // The window's reading of its document: the header, the lines and their totals from the
  // database, the entry row cleared. Its failures are reported through Report: a lost
  // connection leaves the reading for the next change.
  std::function<void()> readAgain = nullptr;
  // True when a good has the barcode.
  bool GoodExists(const QString& code);
  // Says no good has the code; the barcode box takes the focus.
  void SayNotFound();
  // Fills the entry row from grid row r: barcode, name, quantity, fee, the percents, unit.
  void LoadRow(int r);
  // The discount and tax amounts and totals of a loaded row, from its percents.
  void ShowRowAmounts();
  // Fills the entry row with the texts of grid row r as they stand.
  void LoadRowText(int r);
  // Empties the entry row; the typed sides go back to the percents.
  void ClearEntry();
  // A new line: no barcode, name or unit; quantity, fee and price 0, the stock 0 or none.
  void ResetEntry(bool stockZero);

  void SetCell(int row, int col, double value);
  double CellValue(int row, int col) const;
  // The sum of the price column and the tax of the lines.
  struct Totals {
    double total = 0, tax = 0;
  };
  Totals Sum() const;
  QString SumQty() const;
  // Rewrites the row numbers after a sort or a removal.
  void Renumber(int lastRow);
  // The labels of the lines; a failed look-up is reported.
  void PrintLabels();

  const Columns& columns() const { return columns_; }
  QWidget* window() const { return window_; }
  UnknownGood unknownGood = UnknownGood::LookUp;
  int notFoundFlags;  // the message box of an unknown good
  bool connectionBox = false;  // a broken connection is shown as such before the error box

  // A failed statement: the connection box (connectionBox) or the window's error box. A
  // change whose outcome is not known has the document read again before the next one.
  void Report(const platform::RuntimeError& error, const QString& routine);
  // The window becomes the active form each time it is shown.
  void ActiveOnShow();

  QLineEdit* barcode = nullptr;
  QLineEdit* name = nullptr;
  QLineEdit* stock = nullptr;
  QLineEdit* unit = nullptr;
  QLineEdit* sellPrice = nullptr;
  QPushButton* goodList = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* del = nullptr;
  platform::Grid* grid = nullptr;
  LineBoxes amounts;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Runs a look-up of the barcode box unless one is running (its boxes take the focus).
  void RunLookUp(const std::function<void()>& lookUp);
  void LookUpBarcode();
  // How many goods have the code; -1 when that could not be read.
  qint64 CountGoods(const QString& code);
  void OfferGoodsBeside(const QString& code);
  void OfferLookUp(const QString& code);

  QWidget* window_;
  QString& barcode_;
  Columns columns_;
  Routines routines_;
  QString lookUpTag_;  // set when the goods window was opened for this window's answer
  std::function<void()> leaveLookUp_ = nullptr;  // LookUpOnLeave's
  bool validating_ = false;
  bool outcomeUnknown_ = false;  // a change's COMMIT was cut and its outcome not learnt
  int connectionLosses_ = 0;     // reported, to know whether a reading reached the server
};

// What the clerk is told when the document was read again after a change whose outcome
// was not known.
QString ReadAgainText();

// What the edit dialogs of a saved document share, under the names they give it: the
// document's kind and code, the good the entry row holds, the entry row (barcode, goods
// search, name, quantity, fee, discount percent, price, stock, OK, New, Delete), the grid,
// and the dialog's save and exit buttons.
struct EditDialog {
  int mode = 0;
  double Code = 0;
  QString Barcode;
  QLineEdit* txtBarcode = nullptr;
  QPushButton* cmdGood = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtQTY = nullptr;
  QLineEdit* txtFEE = nullptr;
  QLineEdit* txtDiscountPercent = nullptr;
  QLineEdit* txtPRICE = nullptr;
  QLineEdit* txtSTOCK = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdNew = nullptr;
  QPushButton* cmdDel = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdExit = nullptr;

  // Builds the entry row (in entryParent, else the window) and the grid through body, the
  // focus going from the barcode along the row to New.
  void BuildEntry(Body& body, QWidget* entryParent = nullptr);
};

}  // namespace DocumentLines
