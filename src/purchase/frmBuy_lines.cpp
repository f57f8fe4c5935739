/*
 * Fills and changes the line grid of a new purchase, which exists only in the window until it is
 * saved. A chosen good fills the entry boxes, cmdOk_Click checks and recomputes them, and
 * AddToList puts them into the grid; an import writes its rows there directly. The grid always
 * ends in a blank row that takes the next line, and column 1 holds each line's own row number.
 * mEditRow links the entry boxes to a grid row, with 0 meaning a new line. After a change to the
 * lines, the totals and the quantity label have to be refreshed from the grid.
 */
#include <QCoreApplication>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "platform/ErrObject.h"
#include "purchase/PurchaseImport.h"
#include "purchase/PurchaseWindows.h"
#include "purchase/frmBuy.h"

using namespace MainModule;

namespace {

constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

// Thousands separators are removed before the number is read, so "1,250" gives 1250 and is not cut
// off at the comma.
double Cell(const platform::Grid* grid, int row, int col) {
  return Numeric::NumericPrefix(RemoveCommas(grid->TextMatrix(row, col)).trimmed());
}

}  // namespace

void frmBuy::txtBarcode_KeyPress(int keyAscii) {
  if (keyAscii == 13) txtQTY->setFocus();
}

void frmBuy::txtBarcode_Validate() { mLines->ValidateBarcode(); }

void frmBuy::LookUpResult(QString& value) { mLines->LookUpResult(value); }

void frmBuy::btnGoodList_Click() {
  mLines->GoodList();
  lblQty->setText(GetSumQty());
}

void frmBuy::AfterGoodSelect() {
  // Only a failed look-up keeps the focus where it is. A good that was found also has its line
  // recomputed if a quantity is already entered, since its other figures may have changed.
  switch (purchase::TakeGood(*mLines, Barcode, true, this)) {
    case purchase::GoodTaken::Failed: return;
    case purchase::GoodTaken::Found:
      if (!txtQTY->text().isEmpty()) RecomputeLine();
      break;
    case purchase::GoodTaken::NoConnection:
    case purchase::GoodTaken::NotFound: break;
  }
  txtQTY->setFocus();
}

void frmBuy::cmdOk_Click() {
  if (!mLines->OkAccepted()) return;
  // Barcode is empty when no good was taken through the look-up, so the typed text stands in;
  // AddToList writes the member, not the box.
  if (Barcode.isEmpty()) Barcode = txtBarcode->text().trimmed();
  // The line must be recomputed before CalculateRowPrice supplies the total to be accepted. A
  // refusal leaves the grid and the entry boxes as they are.
  RecomputeLine();
  if (!mLines->LineTotalAccepted(CalculateRowPrice(), mEditRow)) return;
  cmdOk->setEnabled(false);
  AddToList();
  CalculateSum();
  Grid1->SetRowCol(Grid1->Rows() - 1, 2);
  Grid1->ShowCell(Grid1->Rows() - 1, 2);
  lblQty->setText(GetSumQty());
  cmdOk->setEnabled(true);
  txtBarcode->setFocus();
}

// Columns 1 to 9 hold row number, barcode, name, quantity, fee, discount percent, tax percent,
// price and unit. Each sits one place further right than its counterpart in the frmBuyUpdate grid.
void frmBuy::AddToList() {
  int row = mEditRow;
  // A new line goes into the trailing blank row. With headings, two lines and a blank, Rows() is
  // 4, so row 3 is filled and the grid then grows to 5. An edited line is overwritten in place and
  // adds no row.
  if (row == 0) {
    mNewRow = Grid1->Rows() - 1;
    row = mNewRow;
  }
  Grid1->SetTextMatrix(row, 1, QString::number(row));
  Grid1->SetTextMatrix(row, 2, Barcode);
  Grid1->SetTextMatrix(row, 3, txtName->text().trimmed());
  SetCell(row, 4, BoxValue(txtQTY));
  SetCell(row, 5, BoxValue(txtFEE));
  SetCell(row, 6, BoxValue(txtDiscountPercent));
  SetCell(row, 7, BoxValue(txtTaxPercent));
  SetCell(row, 8, CalculateRowPrice());
  Grid1->SetTextMatrix(row, 9, txtUnit->text().trimmed());
  if (mEditRow == 0) {
    Grid1->SetRows(Grid1->Rows() + 1);
    Grid1->SetRowCol(Grid1->Rows() - 1, 2);
  }
  mLines->ClearEntry();
  Barcode.clear();
  mEditRow = 0;
  mNewRow = 0;
  txtBarcode->setFocus();
}

void frmBuy::EditRowRoutine() {
  const int r = Grid1->Row();
  if (r < 1) return;
  // The row to overwrite comes from the number stored in column 1, which is why these numbers must
  // match the real row positions.
  mEditRow = static_cast<int>(Cell(Grid1, r, 1));
  Barcode = Grid1->TextMatrix(r, 2);
  mLines->LoadRow(r);
  // The amounts are rebuilt from the loaded boxes: quantity 3 at fee 200 gives 600. With neither
  // discount nor tax, both totals are simply that price; otherwise CalculateDiscount works them
  // out.
  SetBox(txtPRICE, BoxValue(txtQTY) * BoxValue(txtFEE));
  if (BoxValue(txtDiscountPercent) > 0 && BoxValue(txtPRICE) > 0) CalculateDiscount();
  else {
    txtDiscountFee->clear();
    SetBox(txtTotalAfterDiscount, BoxValue(txtPRICE));
    if (BoxValue(txtTaxPercent) > 0) CalculateDiscount();
    else {
      txtTaxFee->clear();
      SetBox(txtTotalwithTax, BoxValue(txtPRICE));
    }
  }
  if (!Barcode.isEmpty()) {
    SetBox(txtSTOCK, mduPublicMethod::GetStock(Barcode));
    mduPublicMethod::GetName(Barcode);
    SetBox(txtSellPrice, mduPublicMethod::GetSellPrice(Barcode));
  }
}

void frmBuy::cmdDel_Click() {
  const int r = Grid1->Row();
  // The trailing blank row has no barcode, so this test also keeps it from being removed.
  if (r < 1 || Grid1->TextMatrix(r, 2).isEmpty()) return;
  Grid1->RemoveItem(r);
  // Closes the gap in column 1, as EditRowRoutine would otherwise send an edit to the wrong row.
  // The loop stops before the trailing blank row, which stays unnumbered.
  for (int i = 1; i < Grid1->Rows() - 1; ++i) Grid1->SetTextMatrix(i, 1, QString::number(i));
  CalculateSum();
  for (QLineEdit* b : {txtBarcode, txtName, txtSellPrice, txtSTOCK}) b->clear();
  Barcode.clear();
  for (QLineEdit* b : {txtQTY, txtFEE, txtPRICE, txtTaxPercent}) {
    b->setText(QStringLiteral("0"));
    // The stored value is dropped along with the text, so no earlier figure stays attached to a
    // box that shows 0.
    b->setProperty("plainValue", QVariant());
  }
  // The removal may have taken or shifted the row being edited, so the next OK adds a new line.
  mEditRow = 0;
  mNewRow = 0;
  lblQty->setText(GetSumQty());
  txtBarcode->setFocus();
}

void frmBuy::CalculateSum() {
  const DocumentLines::Body::Totals lines = mLines->Sum();
  // The invoice discount is taken off the line total and the side costs are added: 1000 with
  // discount 50 and costs 20 gives 970.
  const double sum = lines.total - BoxValue(txtDiscount) + BoxValue(txtOther);
  auto show = [](QLineEdit* box, double value) {
    QString text;
    if (value == std::floor(value)) text = GroupThousands(value, 0);
    else {
      // Fractions get three decimals and then lose trailing zeros, so 1234.5 passes through
      // 1,234.500 to 1,234.5. The unrounded value is kept in plainValue.
      text = GroupThousands(value, 3);
      while (text.endsWith(QLatin1Char('0'))) text.chop(1);
      if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    if (value == 0) text = QStringLiteral("0");
    box->setText(text);
    box->setProperty("plainValue", value);
    box->setProperty("shownText", text);
  };
  show(txtSum, sum);
  show(txtSumTaxValue, lines.tax);
}

QString frmBuy::GetSumQty() const { return mLines->SumQty(); }

void frmBuy::SetCell(int row, int col, double value) { mLines->SetCell(row, col, value); }

double frmBuy::CellValue(int row, int col) const { return mLines->CellValue(row, col); }

void frmBuy::btnImportData_Click() {
  // Cleared before the dialog so that leaving it without a choice imports nothing, and again
  // afterwards so that no old choice remains.
  SelectedCode = 0;
  SelectedType = 0;
  Openers::ShowModal(QStringLiteral("frmDocumetType"), this);
  if (SelectedCode != 0 && SelectedType != 0) FillFactor(SelectedCode, SelectedType);
  SelectedCode = 0;
  SelectedType = 0;
}

void frmBuy::FillFactor(double number, double kind) {
  const int k = static_cast<int>(kind);
  // Kinds without a purchase source are refused before anything is reset.
  if (!purchase::CanImportKind(k)) {
    MessageBox::MsgBox(QStringLiteral("از اين نوع سند نمي توان در فاکتور خريد استفاده کرد"),
                       MessageBox::vbInformation | kRight, QStringLiteral("اخطار!"));
    return;
  }
  // From here on the lines entered before are gone, even if reading the source document then
  // fails.
  NewFactor();
  QVector<purchase::ImportLine> lines;
  bool opened = false;
  if (!WithConnection(this, QStringLiteral("FillFactor"), [&] {
        opened = true;
        lines = purchase::ReadImportLines(*gConnection, k, number);
      })) {
    // The flag tells a connection that never opened from a read that failed; only in the first
    // case are the totals of the emptied form recalculated.
    if (!opened) CalculateSum();
    return;
  }
  for (const purchase::ImportLine& l : lines) {
    // Each line fills the trailing blank row and a fresh one is added at the end of the pass, as
    // in AddToList.
    const int row = Grid1->Rows() - 1;
    Grid1->SetTextMatrix(row, 1, QString::number(row));
    Grid1->SetTextMatrix(row, 2, l.barcode);
    Grid1->SetTextMatrix(row, 3, l.name);
    SetCell(row, 4, l.qty);
    SetCell(row, 5, l.fee);
    SetCell(row, 6, l.discountPercent);
    SetCell(row, 7, l.taxPercent);
    SetCell(row, 8, l.qty * l.fee);
    Grid1->SetTextMatrix(row, 9, QString());
    // These header values come with every line and are written again on each pass, so those of the
    // last line stay. An empty source leaves them as NewFactor set them.
    SetBox(txtDiscount, l.discount);
    SetBox(txtSum, l.docSum);
    txtBase->setText(l.base);
    txtNote->setPlainText(l.note);
    Grid1->SetRows(Grid1->Rows() + 1);
    Grid1->SetRowHeight(Grid1->Rows() - 1, platform::TwipsToPixels(400));
  }
  // Replaces the document sum copied above with one calculated from the imported rows.
  CalculateSum();
}
