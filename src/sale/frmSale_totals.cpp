// The totals panel: payable total, discount and its percent, side costs and their
// percent, tax, amount received, change, rounding and profit. The lines are read as
// numbers from lines_, never from the grid; nothing is written to the database.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_settings.h"
#include "sale/SaleRoutines.h"
#include "sale/frmSale.h"

using namespace MainModule;
using namespace sale;

namespace {

// A box's number read directly, without removing the separators first.
double Direct(const QLineEdit* box) { return Numeric::NumericPrefix(box->text()); }

// Replaces the box's text by what FormatNumberBox gives ("0" for an empty box).
void Reformat(QLineEdit* box) {
  // Compares before writing so that a text already in its final form is left alone; a needless
  // write would move the cursor to the end of the box.
  const QString text = FormatNumberBox(box);
  if (box->text() != text) box->setText(text);
}

// Every change handler nests at most this deep: writes to a box re-enter its handler.
constexpr int kMaxDepth = 8;

}  // namespace

void frmSale::ConnectTotals() {
  // Wraps the handlers of the discount, percent and side cost boxes, which share totalsDepth_
  // because they set each other off. At the limit a further change signal is dropped, which ends
  // the recursion.
  const auto guarded = [this](void (frmSale::*handler)()) {
    return [this, handler] {
      if (totalsDepth_ >= kMaxDepth) return;
      ++totalsDepth_;
      (this->*handler)();
      --totalsDepth_;
    };
  };
  connect(txtDiscount, &QLineEdit::textChanged, this, guarded(&frmSale::txtDiscount_Change));
  connect(txtDiscount, &QLineEdit::editingFinished, this, &frmSale::txtDiscount_Validate);
  connect(txtDiscountPercent, &QLineEdit::textChanged, this, guarded(&frmSale::txtDiscountPercent_Change));
  connect(txtOther, &QLineEdit::textChanged, this, guarded(&frmSale::txtOther_Change));
  connect(txtSumReceived, &QLineEdit::textChanged, this, [this] { FormatNumberBox(txtSumReceived); });
  connect(txtReceivedPrice, &QLineEdit::textChanged, this, [this] { Reformat(txtReceivedPrice); });
  connect(txtReceivedPrice, &QLineEdit::editingFinished, this, [this] { Reformat(txtReceivedPrice); });
  connect(txtAccount, &QLineEdit::editingFinished, this, [this] { Reformat(txtAccount); });
  // Connected without the depth guard: this handler only enables or disables boxes and writes no
  // text, so it cannot re-enter.
  connect(txtSum, &QLineEdit::textChanged, this, &frmSale::txtSum_Change);
}

void frmSale::SumLines(double& linesTotal, double& taxTotal) const {
  linesTotal = lines_.Total();
  taxTotal = lines_.Tax();
}

// Reads the discount and side costs from their boxes, so both must be final before the call. Lines
// of 200,000 with a discount of 5,000 and side costs of 3,000 give 198,000. The tax goes to its
// own box and is not added to the payable here.
void frmSale::WriteTotals(double linesTotal, double taxTotal) {
  const double payable = linesTotal - CellValue(txtDiscount->text()) + CellValue(txtOther->text());
  txtSum->setText(PlainNumber(payable));
  Reformat(txtSum);
  txtSumReceived->setText(PlainNumber(linesTotal - CellValue(txtDiscount->text()) + CellValue(txtOther->text())));
  Reformat(txtSumReceived);
  txtTaxValue->setText(PlainNumber(taxTotal));
  Reformat(txtTaxValue);
  RefreshSaleMonitor();
}

void frmSale::CalculateSum() {
  try {
    double linesTotal = 0;
    double taxTotal = 0;
    SumLines(linesTotal, taxTotal);
    // With a percent above zero the discount box is overwritten: 5 percent of 200,000 writes
    // 10,000. Otherwise the typed amount stands.
    if (Direct(txtDiscountPercent) > 0) {
      // The discount follows the percent of the lines total.
      txtDiscount->setText(PlainNumber(CellValue(txtDiscountPercent->text()) * linesTotal / 100));
      Reformat(txtDiscount);
    }
    WriteTotals(linesTotal, taxTotal);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("CalculateSum"));
  }
}

// Refreshes txtSum alone: the amount received, the tax and the sale monitor stay as they were, and
// the discount is not worked out again from its percent.
void frmSale::CalculateSumWithoutReceivedPrice() {
  double linesTotal = 0;
  double taxTotal = 0;
  SumLines(linesTotal, taxTotal);
  txtSum->setText(PlainNumber(linesTotal - CellValue(txtDiscount->text()) + CellValue(txtOther->text())));
  Reformat(txtSum);
  if (txtSum->text().contains(QLatin1Char('.'))) {
    // "##,###.###": at most three decimals, trailing zeros dropped.
    QString text = FormatNumber(CellValue(txtSum->text()), 3, false);
    while (text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char('.'))) text.chop(1);
    // The loop stops at the point, so "12.000" has become "12." and still has to lose it, while
    // "1,234.500" is already "1,234.5".
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    txtSum->setText(text);
  }
}

void frmSale::DiscountButton_Click() {
  try {
    CalculateSum();
    const double tail = RoundingTail(txtSum->text(), mduPublicMethod::GetRoundNumber());
    if (tail > 0) txtDiscount->setText(PlainNumber(CellValue(txtDiscount->text()) + tail));
    double linesTotal = 0;
    double taxTotal = 0;
    SumLines(linesTotal, taxTotal);
    // WriteTotals is called directly because CalculateSum would work the discount out again from a
    // percent above zero and lose the tail just added. A tail of 250 on a discount of 10,000 makes
    // it 10,250.
    WriteTotals(linesTotal, taxTotal);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("DiscountButton_Click"));
  }
}

void frmSale::txtDiscount_Change() {
  // With a percent above zero the discount is written by CalculateSum itself, so calling it again
  // from here would make the two call each other.
  if (Direct(txtDiscountPercent) <= 0) CalculateSum();
  FormatNumberBox(txtDiscount);
}

void frmSale::txtDiscount_Validate() { SendToDisPlay(txtSum->text()); }

void frmSale::txtDiscountPercent_Change() {
  // Clearing a filled discount box fires txtDiscount_Change, which recalculates because the
  // percent is now zero.
  if (Direct(txtDiscountPercent) == 0) txtDiscount->clear();
  else CalculateSum();
}

void frmSale::txtOther_Change() {
  CalculateSum();
  SendToDisPlay(txtSum->text());
  FormatNumberBox(txtOther);
}

void frmSale::txtSarbarPercent_Enter() {
  const double p = Direct(txtSarbarPercent);
  if (p != 0) {
    // The old side costs must leave the total before the percent is taken, or pressing Enter twice
    // would compound them. The base is the total after discount: 2 percent of 198,000 gives 3,960.
    txtOther->clear();
    CalculateSum();
    txtOther->setText(PlainNumber(CellValue(txtSum->text()) * p / 100));
    CalculateSum();
  } else {
    // The recalculation comes from txtOther_Change, which fires when the box held text.
    txtOther->clear();
  }
}

void frmSale::txtReceivedPrice_Enter() {
  try {
    const Change change = ComputeChange(CellValue(txtSum->text()), CellValue(txtReceivedPrice->text()));
    txtReturn->setText(PlainNumber(change.amount));
    lblReturnCalculator->setText(change.caption);
    Reformat(txtReturn);
    txtBarcode->setFocus(Qt::OtherFocusReason);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("txtReceivedPrice_KeyPress"));
  }
}

void frmSale::txtSum_Change() {
  const bool filled = !txtSum->text().isEmpty();
  txtReceivedPrice->setEnabled(filled);
  txtReturn->setEnabled(filled);
}

void frmSale::btnProfit_Click() {
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    double profit = 0;
    // Stops at the first line with a blank barcode; lines after it are not counted.
    for (int n = 1; n <= lines_.Count() && !lines_.Line(n).barcode.trimmed().isEmpty(); ++n)
      profit += ComputeProfit(lines_.Line(n).barcode.trimmed()) * lines_.Line(n).qty;
    lblProfit->setText(FormatNumber(profit, 0, true));
    QApplication::restoreOverrideCursor();
  } catch (const platform::RuntimeError& e) {
    // Override cursors stack, so the one set above has to be popped on the error path too.
    QApplication::restoreOverrideCursor();
    ReportError(e, QStringLiteral("btnProfit_Click"));
  }
}

// Profit of one unit: Cost less the discounted MFee of the matching document line with the highest
// ID. A Cost of 12,000 against 10,000 less 10 percent gives 3,000. If either side is missing the
// difference is NULL and becomes 0. The result is made whole before the caller multiplies it by
// the quantity.
qint32 frmSale::ComputeProfit(const QString& barcode) {
  qint32 profit = 0;
  OnConnection(QStringLiteral("ComputeProfit"), [&] {
    const QVariant value = gConnection->Scalar(
        QStringLiteral("SELECT COALESCE((SELECT Cost FROM Goods WHERE EAN_Code = ?) - "
                       "(SELECT COALESCE(d.MFee, 0) - COALESCE(d.MFee, 0) * COALESCE(d.Discount, 0) / 100 "
                       "FROM Whs_QTYDocD d JOIN Whs_QTYDocH h ON h.Code = d.Code "
                       "WHERE d.EAN_Code = ? AND h.TransType = 1 AND h.DocType IS NULL ORDER BY d.ID DESC LIMIT 1), 0)"),
        {barcode, barcode});
    profit = Numeric::WholeNumber32(value.toDouble());
  });
  return profit;
}
