// The lines grid and the manual line panel: writing a line (new, merged with the line
// of the same barcode, or the rewrite of the line being edited), deleting a line, and
// copying a line back into the entry fields.

#include <QApplication>
#include <cmath>
#include <QLabel>
#include <QLineEdit>

#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/Grid.h"
#include "sale/SaleData.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleState.h"
#include "sale/frmSale.h"

using namespace MainModule;
using namespace sale;

namespace {

// Columns of the lines grid.
constexpr int kNo = 1, kBarcode = 2, kName = 3, kQty = 4, kFee = 5, kTax = 6, kTotal = 7, kSaler = 9, kSalerId = 10,
              kGType = 11;

}  // namespace

void frmSale::AddToList() {
  try {
    if (Numeric::NumericPrefix(labelGrams_.trimmed()) == 0 && gSaleQty == 0) {
      txtBarcode->setFocus(Qt::OtherFocusReason);
      return;
    }
    fillingGrid_ = true;
    const double p = gSaleUnitPrice;
    const double t = gTaxValue;
    int row = 0;
    if (editRowNo_ != 0) {
      row = editRowNo_;
      const double q = gSaleQty;
      Grid1->SetTextMatrix(row, kNo, QString::number(row));
      Grid1->SetTextMatrix(row, kBarcode, gSaleBarcode);
      Grid1->SetTextMatrix(row, kName, txtName->text().trimmed());
      Grid1->SetTextMatrix(row, kQty, PlainNumber(q));
      Grid1->SetTextMatrix(row, kFee, PlainNumber(p));
      Grid1->SetTextMatrix(row, kTax, PlainNumber(t));
      Grid1->SetTextMatrix(row, kTotal, PlainNumber(LineTotal(q, p, t)));
      Grid1->SetTextMatrix(row, kSaler, gSaleUserName);
      Grid1->SetTextMatrix(row, kSalerId, QString::number(gSaleUserIDSelect));
      Grid1->SetTextMatrix(row, kGType, QString::number(gSaleGType));
      lastBarcode_ = gSaleBarcode;
    } else {
      const int n = Grid1->Rows() - 1;
      int same = 0;
      if (gSalesAddToListQty == 0) {
        for (int r = 1; r <= Grid1->Rows() - 1 && same == 0; ++r)
          if (Grid1->TextMatrix(r, kBarcode).trimmed().compare(gSaleBarcode, Qt::CaseInsensitive) == 0) same = r;
      }
      if (same != 0) {
        row = same;
        const double old = CellValue(Grid1->TextMatrix(row, kQty));
        const bool weighed = !labelGrams_.isEmpty();
        const double added = weighed ? CellValue(labelGrams_) / 1000 : gSaleQty;
        Grid1->SetTextMatrix(row, kQty, PlainNumber(old + added));
        Grid1->SetTextMatrix(row, kFee, PlainNumber(p));
        Grid1->SetTextMatrix(row, kTax, PlainNumber(t));
        const double q = CellValue(Grid1->TextMatrix(row, kQty));
        Grid1->SetTextMatrix(row, kTotal, PlainNumber(LineTotal(q, p, t)));
        Grid1->SetTextMatrix(row, kGType, QString::number(gSaleGType));
        if (!weighed) {
          Grid1->SetTextMatrix(row, kSaler, gSaleUserName);
          Grid1->SetTextMatrix(row, kSalerId, QString::number(gSaleUserIDSelect));
          lastBarcode_ = gSaleBarcode;
        }
      } else {
        row = Grid1->Rows() - 1;
        Grid1->SetTextMatrix(row, kNo, QString::number(n));
        Grid1->SetTextMatrix(row, kBarcode, gSaleBarcode);
        Grid1->SetTextMatrix(row, kName, txtName->text().trimmed());
        if (!labelGrams_.isEmpty()) {
          const double w = CellValue(labelGrams_);
          Grid1->SetTextMatrix(row, kQty, PlainNumber(w / 1000));
          Grid1->SetTextMatrix(row, kTotal, PlainNumber((w * p / 1000) * t / 100 + w * p / 1000));
        } else {
          Grid1->SetTextMatrix(row, kQty, PlainNumber(gSaleQty));
          Grid1->SetTextMatrix(row, kTotal, PlainNumber(LineTotal(gSaleQty, p, t)));
          lastBarcode_ = gSaleBarcode;
        }
        Grid1->SetTextMatrix(row, kFee, PlainNumber(p));
        Grid1->SetTextMatrix(row, kTax, PlainNumber(t));
        Grid1->SetTextMatrix(row, kSaler, gSaleUserName);
        Grid1->SetTextMatrix(row, kSalerId, QString::number(gSaleUserIDSelect));
        Grid1->SetTextMatrix(row, kGType, QString::number(gSaleGType));
        Grid1->SetRows(Grid1->Rows() + 1);
        Grid1->SetRowHeight(Grid1->Rows() - 1, platform::TwipsToPixels(400));
      }
    }
    // The customer monitor's copy of the line: later work.

    gSaleBarcode.clear();
    labelGrams_.clear();
    gSaleUserName.clear();
    txtBarcode->clear();
    txtName->clear();
    txtQTY->setText(QStringLiteral("0"));
    txtFEE->setText(QStringLiteral("0"));
    txtPRICE->setText(QStringLiteral("0"));
    gSaleQty = 0;
    gSalePrice = 0;
    gSaleUnitPrice = 0;
    gTaxValue = 0;
    gSaleUserIDSelect = 0;
    gSaleGType = 1;

    if (Grid1->Rows() >= 2) {
      const int decimals = mduPublicMethod::GetQtyDecimals();
      Grid1->SetTextMatrix(row, kQty, FormatCell(Grid1->TextMatrix(row, kQty), decimals, false));
      Grid1->SetTextMatrix(row, kFee, FormatCell(Grid1->TextMatrix(row, kFee), decimals, true));
      Grid1->SetTextMatrix(row, kTotal, FormatCell(Grid1->TextMatrix(row, kTotal), decimals, true));
    }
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
    editRowNo_ = static_cast<int>(std::nearbyint(CellValue(Grid1->TextMatrix(row, kNo))));
    txtBarcode->setText(Grid1->TextMatrix(row, kBarcode));
    gSaleBarcode = txtBarcode->text();
    txtName->setText(Grid1->TextMatrix(row, kName));
    txtQTY->setText(Grid1->TextMatrix(row, kQty));
    txtFEE->setText(Grid1->TextMatrix(row, kFee));
    txtPRICE->setText(Grid1->TextMatrix(row, kTotal));
    if (!gSaleBarcode.isEmpty() && !txtSTOCK->isHidden()) txtSTOCK->setText(PlainNumber(GetStock(gSaleBarcode)));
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
    if (gSaleQty == 0) {
      gSaleQty = CellValue(txtQTY->text());
      if (gSaleQty == 0) gSaleQty = 1;
    }
    gSaleBarcode = RemoveQuotes(txtBarcode->text().trimmed());
    if (BarcodeExists(gSaleBarcode)) {
      if (QtyDigitCount(txtQTY->text()) > 3) {
        const int answer = MessageBox::MsgBox(
            QStringLiteral("'تعداد' وارد شده بيشتر از حد معمول است , آيا ادامه مي دهيد؟"),
            MessageBox::vbYesNo | MessageBox::vbQuestion | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
            gCompanyName);
        if (answer == MessageBox::vbNo) return;
      }
      AfterGoodSelect();
      AddToList();
      CalculateSum();
      SendToDisPlay(txtSum->text());
      RefreshQtyLabel();
    } else if (mduPublicMethod::IsBarcodeExistanceAlarm()) {
      QApplication::beep();
      txtBarcode->setFocus(Qt::OtherFocusReason);
    } else {
      txtBarcode->setFocus(Qt::OtherFocusReason);
      txtBarcode->selectAll();
      ShowItemNotFound();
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
    if (row >= 1 && row <= Grid1->Rows() - 2 && !Grid1->TextMatrix(row, kBarcode).isEmpty()) {
      fillingGrid_ = true;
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

void frmSale::ResetEntryFields() {
  gSaleBarcode.clear();
  txtBarcode->clear();
  txtName->clear();
  txtSTOCK->clear();
  txtQTY->setText(QStringLiteral("0"));
  txtFEE->setText(QStringLiteral("0"));
  txtPRICE->setText(QStringLiteral("0"));
  editRowNo_ = 0;
}
