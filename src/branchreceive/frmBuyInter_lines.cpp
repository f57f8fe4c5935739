/*
 * Handles the line entry of a receipt while it exists only in the grid. The entry boxes are
 * checked in cmdOk_Click, written to a row by AddToList and summed by CalculateSum; FillFactor
 * appends the lines of another document to the same grid. The last grid row is kept as an empty
 * entry row, and editRow_ names the row being changed, or 0 for a new line. Code that writes cells
 * holds filling_ true meanwhile and has to lower it again on failure too.
 */
#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaObject>

#include "branchreceive/BoxNumbers.h"
#include "branchreceive/InternalEdit.h"
#include "branchreceive/frmBuyInter.h"
#include "core/ConnectionScope.h"
#include "core/DocumentLines.h"
#include "core/DocumentKinds.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/PriceCheck.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;
using branchreceive::BoxNumber;
using branchreceive::PlainNumber;

namespace {

// There are 20 twips to the point, so this is a height of 20 points.
constexpr int kRowHeight = platform::TwipsToPixels(400);

// Pending events, user input included, run inside this call, so boxes and fields may differ
// afterwards.
void Yield(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

double CellNumber(const platform::Grid* grid, int row, int col) {
  return Numeric::NumericPrefix(RemoveCommas(grid->TextMatrix(row, col)));
}

}  // namespace

void frmBuyInter::txtBarcode_KeyPress(int keyAscii) {
  if (keyAscii != 13) return;
  // Focus events are delivered during setFocus, so their handlers see moving_ set. The focus chain
  // is a ring: the walk skips hidden, disabled and non-Tab widgets and those outside this form,
  // and ends back at txtBarcode if none fits.
  moving_ = true;
  for (QWidget* next = txtBarcode->nextInFocusChain(); next && next != txtBarcode; next = next->nextInFocusChain()) {
    if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) && isAncestorOf(next)) {
      next->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  moving_ = false;
}

void frmBuyInter::txtBarcode_Validate(bool cancel) {
  (void)cancel;
  lines_->ValidateBarcode();
}

// An unknown good leaves Barcode empty; Barcode is what BarcodeExists tests and AddToList writes.
void frmBuyInter::AfterGoodSelect() {
  WithConnection(this, QStringLiteral("AfterGoodSelect"), [&] {
    const branchreceive::LineGood good = branchreceive::ReadLineGood(*gConnection, Barcode);
    if (!good.found) {
      Barcode.clear();
      txtName->clear();
    } else {
      txtName->setText(good.name);
      txtSTOCK->setText(PlainNumber(good.stock));
      txtFEE->setText(PlainNumber(good.lastFee));
      txtUnit->setText(good.unitName);
    }
  });
}

bool frmBuyInter::BarcodeExists() { return lines_->GoodExists(Barcode); }

void frmBuyInter::cmdCustomer_Click() { lines_->GoodList(); }

void frmBuyInter::PreviewPrice() { lines_->amounts.Recompute(); }

// All checks come before the grid is touched. editRow_ goes along with the new total so that the
// check knows which row it replaces.
void frmBuyInter::cmdOk_Click() {
  if (!BarcodeExists()) {
    lines_->SayNotFound();
    return;
  }
  if (!MainModule::QuantityAccepted(BoxNumber(txtQTY), txtQTY)) return;
  if (!MainModule::PriceAccepted(BoxNumber(txtFEE), txtFEE)) return;
  if (!lines_->LineTotalAccepted(EntryLineTotal(), editRow_)) return;
  Yield(2);
  AddToList();
  Yield(2);
  CalculateSum();
  Grid1->scrollToBottom();
}

// Used for both the check and the cell, so the two agree: 10 at 500 with 20 percent off is 10 ×
// 500 × 80 / 100 = 4000.
double frmBuyInter::EntryLineTotal() const {
  return BoxNumber(txtQTY) * BoxNumber(txtFEE) * (100 - BoxNumber(txtDiscountPercent)) / 100;
}

void frmBuyInter::AddToList() {
  const double qty = BoxNumber(txtQTY);
  const double fee = BoxNumber(txtFEE);
  const double percent = BoxNumber(txtDiscountPercent);
  filling_ = true;
  int row = editRow_;
  // A new line takes the empty last row. With a header and three rows, Rows() is 4, the line goes
  // to row 3 and the grid grows to 5; changing row 1 rewrites it in place.
  if (row <= 0 || row >= Grid1->Rows()) row = Grid1->Rows() - 1;
  Grid1->SetTextMatrix(row, 1, QString::number(row));
  Grid1->SetTextMatrix(row, 2, Barcode);
  Grid1->SetTextMatrix(row, 3, txtName->text().trimmed());
  Grid1->SetTextMatrix(row, 4, PlainNumber(qty));
  Grid1->SetTextMatrix(row, 5, PlainNumber(fee));
  Grid1->SetTextMatrix(row, 6, PlainNumber(percent));
  Grid1->SetTextMatrix(row, 7, PlainNumber(EntryLineTotal()));
  Grid1->SetTextMatrix(row, 8, txtUnit->text().trimmed());
  // The last row stays an empty entry row, also when the entry row itself was filled
  // in place: otherwise the next new line would overwrite this one.
  if (row == Grid1->Rows() - 1) {
    Grid1->SetRows(Grid1->Rows() + 1);
    Grid1->SetRowHeight(Grid1->Rows() - 1, kRowHeight);
  }
  filling_ = false;
  ResetEntryBoxes(true);
  txtBarcode->setFocus(Qt::OtherFocusReason);
  Yield(1);
  // Without this the next confirmed line would overwrite the row just changed.
  editRow_ = 0;
}

void frmBuyInter::ResetEntryBoxes(bool keepBarcode) {
  lines_->ResetEntry(false);
  if (!keepBarcode) Barcode.clear();
}

void frmBuyInter::EditRowRoutine() {
  const int row = Grid1->Row();
  if (row < 1 || row >= Grid1->Rows()) return;
  // A blank number cell marks the unused entry row and gives 0. After a deletion that row is
  // numbered too, so editRow_ may point at it; AddToList then still appends a fresh one.
  editRow_ = Grid1->TextMatrix(row, 1).trimmed().isEmpty() ? 0 : row;
  const QString barcode = Grid1->TextMatrix(row, 2);
  Barcode = barcode;
  lines_->LoadRowText(row);
  txtPRICE->setText(Grid1->TextMatrix(row, 7));
  txtSTOCK->setText(barcode.isEmpty() ? QString() : PlainNumber(mduPublicMethod::GetStock(barcode)));
}

// The empty entry row has no code and cannot be deleted. The remaining rows are renumbered because
// column 1 repeats the row index, and the grid keeps at least the header and one row.
void frmBuyInter::cmdDel_Click() {
  const int row = Grid1->Row();
  if (row < 1 || row >= Grid1->Rows() || Grid1->TextMatrix(row, 2).isEmpty()) return;
  filling_ = true;
  Grid1->RemoveItem(row);
  if (Grid1->Rows() < 2) Grid1->SetRows(2);
  for (int r = 1; r < Grid1->Rows(); ++r) Grid1->SetTextMatrix(r, 1, QString::number(r));
  filling_ = false;
  CalculateSum();
  ResetEntryBoxes(false);
  txtBarcode->setFocus(Qt::OtherFocusReason);
  editRow_ = 0;
}

// Rows without a code are skipped, which leaves out the entry row.
double frmBuyInter::LineTotalOfGrid() const {
  double sum = 0;
  for (int row = 1; row < Grid1->Rows(); ++row)
    if (!Grid1->TextMatrix(row, 2).trimmed().isEmpty()) sum += CellNumber(Grid1, row, 7);
  return sum;
}

// Lines of 4000 and 1000, a discount of 500 and side costs of 200 give 4700.
void frmBuyInter::CalculateSum() {
  branchreceive::ShowSum(txtSum, LineTotalOfGrid() - BoxNumber(txtDiscount) + BoxNumber(txtOther));
}

// The copy dialog writes SelectedType and SelectedCode only when the user confirms: both
// are reset before each showing, so a dialog closed without a choice copies nothing.
void frmBuyInter::btnImportData_Click() {
  SelectedCode = 0;
  SelectedType = 0;
  Openers::ShowModal(QStringLiteral("frmDocumetType"), this);
  // Both values must be set: the code finds the document and the type says which kind to read.
  if (SelectedCode != 0 && SelectedType != 0) FillFactor(SelectedCode, SelectedType);
}

void frmBuyInter::FillFactor(double number, double kind) {
  const int type = static_cast<int>(kind);
  if (type < DocumentKinds::Receipt || type > DocumentKinds::PreInvoice) {
    // The sends, their returns and the warehouse requests are not copied here.
    MessageBox::ReportFormError(platform::RuntimeError(platform::errnum::kInvalidArgument,
                                                       QStringLiteral("Documents of kind %1 are not copied into a receipt.")
                                                           .arg(type),
                                                       QStringLiteral("FillFactor"))
                                    .Err(),
                                this, QStringLiteral("FillFactor"));
    return;
  }
  // Not opened: the lines stay as they are and the totals are recomputed all the same.
  bool opened = false;
  const bool filled = RunOnConnection(
      [&] {
        opened = true;
        const db::RecordsetPtr rs = DocumentKinds::ReadDocumentLines(*gConnection, type, number);
        filling_ = true;
        // Lines are added after those already present. Each copied line gets discount 0 and the
        // total quantity times price. Discount and note come with each record, so the last one's
        // values remain, and CalculateSum replaces the copied DocSum afterwards.
        for (; !rs->Eof(); rs->MoveNext()) {
          const int row = Grid1->Rows() - 1;
          const double qty = rs->Double(QStringLiteral("Qty"));
          const double fee = rs->Double(QStringLiteral("Fee"));
          Grid1->SetTextMatrix(row, 1, QString::number(row));
          Grid1->SetTextMatrix(row, 2, rs->Text(QStringLiteral("EAN_Code")).trimmed());
          Grid1->SetTextMatrix(row, 3, rs->Text(QStringLiteral("Name")));
          Grid1->SetTextMatrix(row, 4, PlainNumber(qty));
          Grid1->SetTextMatrix(row, 5, PlainNumber(fee));
          Grid1->SetTextMatrix(row, 6, QStringLiteral("0"));
          Grid1->SetTextMatrix(row, 7, PlainNumber(qty * fee));
          txtDiscount->setText(PlainNumber(rs->Double(QStringLiteral("Discount"))));
          txtSum->setText(PlainNumber(rs->Double(QStringLiteral("DocSum"))));
          txtNote->setText(rs->Text(QStringLiteral("Note")));
          Grid1->SetRows(Grid1->Rows() + 1);
          Grid1->SetRowHeight(Grid1->Rows() - 1, kRowHeight);
        }
        filling_ = false;
      },
      [&](const platform::RuntimeError& e) {
        // The error may come midway through the loop, past the line that lowers filling_, so it is
        // lowered here as well.
        filling_ = false;
        MessageBox::ReportFormError(e.Err(), this, QStringLiteral("FillFactor"));
      });
  if (opened && !filled) return;
  CalculateSum();
  txtBarcode->setFocus(Qt::OtherFocusReason);
}
