// The lines grid and the manual line panel: writing a line (new, merged with the line
// of the same barcode, or the rewrite of the line being edited), deleting a line, and
// copying a line back into the entry fields. The line's numbers live in lines_; the
// grid row of a line (its line number) shows them.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/PriceCheck.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/Grid.h"
#include "sale/SaleData.h"
#include "sale/SaleRoutines.h"
#include "sale/frmSale.h"

using namespace MainModule;
using namespace sale;

namespace {

// Columns of the lines grid.
constexpr int kNo = 1, kBarcode = 2, kName = 3, kQty = 4, kFee = 5, kTax = 6, kTotal = 7, kSaler = 9, kSalerId = 10,
              kGType = 11;

// A weight shows the scale's three decimals whatever QtySetting/Decimal says.
QString WeightText(double kilograms) { return FormatNumber(kilograms, 3, false); }

}  // namespace

void frmSale::ShowLine(int lineNo) {
  const SaleLine& line = lines_.Line(lineNo);
  const int decimals = mduPublicMethod::GetQtyDecimals();
  Grid1->SetTextMatrix(lineNo, kNo, QString::number(lineNo));
  Grid1->SetTextMatrix(lineNo, kBarcode, line.barcode);
  Grid1->SetTextMatrix(lineNo, kName, line.name);
  Grid1->SetTextMatrix(lineNo, kQty,
                       line.weighed ? WeightText(line.qty) : FormatCell(PlainNumber(line.qty), decimals, false));
  Grid1->SetTextMatrix(lineNo, kFee, FormatCell(PlainNumber(line.fee), decimals, true));
  Grid1->SetTextMatrix(lineNo, kTax, QString::number(line.tax));
  Grid1->SetTextMatrix(lineNo, kTotal, FormatCell(PlainNumber(line.Total()), decimals, true));
  Grid1->SetTextMatrix(lineNo, kSaler, line.salerName);
  Grid1->SetTextMatrix(lineNo, kSalerId, QString::number(line.salerId));
  Grid1->SetTextMatrix(lineNo, kGType, QString::number(line.gtype));
}

void frmSale::ShowLineQuantity(int lineNo) {
  const SaleLine& line = lines_.Line(lineNo);
  Grid1->SetTextMatrix(lineNo, kQty, line.weighed ? WeightText(line.qty) : PlainNumber(line.qty));
  Grid1->SetTextMatrix(lineNo, kTotal, PlainNumber(line.Total()));
}

bool frmSale::LineFits(int row, const SaleLine& line) {
  // A line or an invoice whose total no column stores exactly is refused as its price is.
  const double linesTotal = lines_.Total() - (row != 0 ? lines_.Line(row).Total() : 0) + line.Total();
  return QuantityAccepted(line.qty) && AmountsAccepted({line.fee, line.Total(), linesTotal});
}

void frmSale::Grid1_AfterEdit(int row, int col) {
  if (row < 1 || row > lines_.Count() || (col != kQty && col != kFee)) return;
  SaleLine line = lines_.Line(row);
  const double value = CellValue(Grid1->TextMatrix(row, col));
  if (col == kQty) line.SetTypedQty(value);
  else line.fee = value;
  // A refused cell shows the line as it was.
  if (LineFits(row, line)) lines_.Line(row) = line;
  fillingGrid_ = true;
  ShowLine(row);
  fillingGrid_ = false;
  CalculateSum();
}

void frmSale::AddToList() {
  try {
    if (Numeric::NumericPrefix(labelGrams_.trimmed()) == 0 && entryQty_ == 0) {
      txtBarcode->setFocus(Qt::OtherFocusReason);
      return;
    }
    fillingGrid_ = true;
    const bool weighed = !labelGrams_.isEmpty();
    const double labelQty = weighed ? CellValue(labelGrams_) / 1000 : 0;
    // The line as it will stand: the one edited, the same good's line merged, or a new one.
    const bool editing = editRowNo_ >= 1 && editRowNo_ <= lines_.Count();
    int row = editing ? editRowNo_ : (gSalesAddToListQty == 0 ? lines_.Find(entryBarcode_) : 0);
    const bool merging = !editing && row != 0;
    SaleLine line = row != 0 ? lines_.Line(row) : SaleLine{};
    const bool weight = (!editing && weighed) || entryWeighed_;
    if (!merging) {
      line.barcode = entryBarcode_;
      line.name = txtName->text().trimmed();
      // An edited line stays a weight while its quantity is the one it had.
      line.SetTypedQty(editing || !weighed ? entryQty_ : labelQty);
      line.weighed = line.weighed || weight;
    } else {
      // The merged line takes the latest price and tax for its whole quantity.
      line.qty += weighed ? labelQty : entryQty_;
      line.weighed = line.weighed || weight;
    }
    line.fee = entryUnitPrice_;
    line.tax = entryTax_;
    line.gtype = entryGType_;
    if (!merging || !weighed) {
      line.salerName = entryUserName_;
      line.salerId = entryUserId_;
    }
    if (!LineFits(row, line)) {
      fillingGrid_ = false;
      EndEntry(false);
      return;
    }
    if (editing || !weighed) lastBarcode_ = entryBarcode_;
    if (row != 0) {
      lines_.Line(row) = line;
    } else {
      row = lines_.Append(line);
      Grid1->SetRows(row + 2);
      Grid1->SetRowHeight(Grid1->Rows() - 1, platform::TwipsToPixels(400));
    }
    // The grid shows the line formatted; the numbers stay in lines_.
    ShowLine(row);

    ClearEntryValues();
    txtBarcode->clear();
    txtName->clear();
    txtQTY->setText(QStringLiteral("0"));
    txtFEE->setText(QStringLiteral("0"));
    txtPRICE->setText(QStringLiteral("0"));

    editRowNo_ = 0;
    Grid1->SetRowCol(Grid1->Rows() - 1, kBarcode);
    Grid1->SetTopRow(Grid1->Rows() - 1);
    fillingGrid_ = false;
    txtBarcode->setFocus(Qt::OtherFocusReason);
  } catch (const platform::RuntimeError& e) {
    fillingGrid_ = false;
    ReportError(e, QStringLiteral("AddToList"));
  }
}

void frmSale::EditRowRoutine() {
  try {
    const int row = Grid1->Row();
    if (row < 1) return;
    if (row > lines_.Count()) {
      // The empty last row: the next Add makes a new line.
      editRowNo_ = 0;
      txtBarcode->clear();
      entryBarcode_.clear();
      txtName->clear();
      txtQTY->clear();
      txtFEE->clear();
      txtPRICE->clear();
      return;
    }
    const SaleLine& line = lines_.Line(row);
    editRowNo_ = row;
    txtBarcode->setText(line.barcode);
    entryBarcode_ = line.barcode;
    txtName->setText(line.name);
    // The exact numbers, not the rounded cells: Add takes the quantity from txtQTY.
    txtQTY->setText(PlainNumber(line.qty));
    txtFEE->setText(PlainNumber(line.fee));
    txtPRICE->setText(PlainNumber(line.Total()));
    if (!entryBarcode_.isEmpty() && !txtSTOCK->isHidden()) txtSTOCK->setText(PlainNumber(GetStock(entryBarcode_)));
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("EditRowRoutine"));
  }
}

void frmSale::txtQTY_Validate() {
  txtPRICE->setText(PlainNumber(CellValue(txtQTY->text()) * CellValue(txtFEE->text())));
}

void frmSale::RefreshQtyLabel() {
  const QString total = GetQty();
  lblQty->setText(FormatNumber(CellValue(total), total.contains(QLatin1Char('.')) ? 2 : 0, false));
}

void frmSale::cmdOk_Click() {
  try {
    if (entryQty_ == 0) {
      entryQty_ = CellValue(txtQTY->text());
      if (entryQty_ == 0) entryQty_ = 1;
    }
    entryBarcode_ = RemoveQuotes(txtBarcode->text().trimmed());
    if (BarcodeExists(entryBarcode_)) {
      if (QtyDigitCount(txtQTY->text()) > 3) {
        const int answer = MessageBox::MsgBox(
            QStringLiteral("'تعداد' وارد شده بيشتر از حد معمول است , آيا ادامه مي دهيد؟"),
            MessageBox::vbYesNo | MessageBox::vbQuestion | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
            gCompanyName);
        if (answer == MessageBox::vbNo) {
          // A refused quantity ends the entry as if it had not begun: the line being
          // edited stays as it was, and no later Add or search takes what was refused.
          EndEntry(false);
          return;
        }
      }
      AfterGoodSelect();
      AddToList();
      CalculateSum();
      SendToDisPlay(txtSum->text());
      RefreshQtyLabel();
    } else {
      // Not found: nothing of this entry is taken by the next one.
      EndEntry(true);
      if (mduPublicMethod::IsBarcodeExistanceAlarm()) QApplication::beep();
      else ShowItemNotFound();
    }
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("cmdOk_Click"));
  }
}

void frmSale::cmdDel_Click() {
  try {
    if (mduPublicMethod::IsFreezCash()) {
      AskPassword();
      if (!gRePassOK) return;
    } else {
      gRePassOK = true;
    }
    const int row = Grid1->Row();
    if (row >= 1 && row <= lines_.Count() && !lines_.Line(row).barcode.isEmpty()) {
      fillingGrid_ = true;
      lines_.Remove(row);
      Grid1->RemoveItem(row);
      for (int r = 1; r <= Grid1->Rows() - 2; ++r) Grid1->SetTextMatrix(r, kNo, QString::number(r));
      fillingGrid_ = false;
      lastBarcode_ = Grid1->TextMatrix(Grid1->Row(), kBarcode);
    }
    CalculateSum();
    SendToDisPlay(txtSum->text());
    ResetEntryFields();
    RefreshQtyLabel();
    txtBarcode->setFocus(Qt::OtherFocusReason);
  } catch (const platform::RuntimeError& e) {
    fillingGrid_ = false;
    ReportError(e, QStringLiteral("cmdDel_Click"));
  }
}

void frmSale::ClearEntryValues() {
  entryBarcode_.clear();
  labelGrams_.clear();
  entryQty_ = 0;
  entryPrice_ = 0;
  entryUnitPrice_ = 0;
  entryTax_ = 0;
  entryGType_ = 1;
  entryWeighed_ = false;
  entryUserName_.clear();
  entryUserId_ = 0;
  goodAskQty_ = false;
}

void frmSale::EndEntry(bool keepCode) {
  const QString code = keepCode ? txtBarcode->text() : QString();
  ClearEntryValues();
  ResetEntryFields();
  txtBarcode->setText(code);
  txtBarcode->setFocus(Qt::OtherFocusReason);
  txtBarcode->selectAll();
}

void frmSale::ResetEntryFields() {
  entryBarcode_.clear();
  txtBarcode->clear();
  txtName->clear();
  txtSTOCK->clear();
  txtQTY->setText(QStringLiteral("0"));
  txtFEE->setText(QStringLiteral("0"));
  txtPRICE->setText(QStringLiteral("0"));
  editRowNo_ = 0;
}
