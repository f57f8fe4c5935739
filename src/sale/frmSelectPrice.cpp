/*
 * Lists the prices sp_CalculatePrice returns for a barcode and company in one visible grid column
 * and gives the picked one to the opener. SetOpener stores the opener and both options, then Setup
 * fills the grid from them. FillGrid and DoSelect meet only in the cell text, written formatted
 * and read back as a number.
 */
#include "sale/frmSelectPrice.h"

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "database/Ado.h"
#include "platform/Grid.h"
#include "sale/SaleRoutines.h"

using namespace MainModule;

frmSelectPrice::frmSelectPrice(QWidget* parent) : ChoiceDialog(QStringLiteral("frmSelectPrice"), parent) {
  Grid1->SetRows(2);
  Grid1->SetCols(2);
  Grid1->SetTextMatrix(0, 1, QStringLiteral("قيمت"));
  Grid1->SetColAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  SetGridSize();
}

void frmSelectPrice::SetOpener(QWidget* opener, const QVariantMap& options) {
  opener_ = opener;
  eanCode_ = options.value(QStringLiteral("Ean_Code")).toString();
  companyId_ = options.value(QStringLiteral("CompanyId")).toInt();
  Setup();
}

void frmSelectPrice::Setup() {
  FillGrid(eanCode_, companyId_);
  SetGridSize();
  Grid1->setFocus(Qt::OtherFocusReason);
}

void frmSelectPrice::SetGridSize() {
  Grid1->SetColWidth(0, 0);
  Grid1->SetColWidth(1, platform::TwipsToPixels(3500));
}

void frmSelectPrice::FillGrid(const QString& barcode, qint32 customer) {
  // Shrinking to the header row drops the prices of an earlier fill; growing again gives the blank
  // row the first price is written into.
  Grid1->SetRows(1);
  Grid1->SetRows(2);
  RunOnConnection([&] {
    gCommand->CommandType = db::adCmdStoredProc;
    gCommand->CommandText = QStringLiteral("sp_CalculatePrice");
    gCommand->Parameters.Clear();
    gCommand->AddParameter(QStringLiteral("@EanCode"), db::adVarWChar, barcode);
    gCommand->AddParameter(QStringLiteral("@CompanyId"), db::adInteger, customer);
    auto rows = gCommand->Execute();
    // gCommand is shared, so its parameters and type are put back before the rows are read; the
    // error handler does the same for a call that throws earlier.
    gCommand->Parameters.Clear();
    gCommand->CommandType = db::adCmdText;
    for (; rows->State() == db::adStateOpen && !rows->Eof(); rows->MoveNext()) {
      const QString text = rows->Fields(0).Text();
      const double value = Numeric::NumericPrefix(text);
      const int last = Grid1->Rows() - 1;
      // Text with no leading number, or a zero, is shown as it came.
      if (value == 0) {
        Grid1->SetTextMatrix(last, 1, text);
      } else {
        // 12.5 is shown with two decimals, 1200 with none.
        const bool fraction = sale::PlainNumber(value).contains(QLatin1Char('.'));
        Grid1->SetTextMatrix(last, 1, sale::FormatNumber(value, fraction ? 2 : 0, true));
      }
      // A blank row follows each price, so three prices leave Rows() at 5 with row 4 empty;
      // DoSelect refuses that row.
      Grid1->SetRows(Grid1->Rows() + 1);
    }
    for (int r = 1; r < Grid1->Rows(); ++r) Grid1->SetRowHeight(r, platform::TwipsToPixels(550));
    Grid1->SetRowCol(1, 1);
  }, [&](const platform::RuntimeError& e) {
    gCommand->Parameters.Clear();
    gCommand->CommandType = db::adCmdText;
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("FillGrid"));
  });
}

void frmSelectPrice::DoSelect() {
  const int row = Grid1->Row();
  if (row < 1) return;
  const QString text = Grid1->TextMatrix(row, 1);
  const double price = sale::CellValue(text);
  if (text.isEmpty() || price == 0) return;
  if (opener_) opener_->setProperty("Price", price);
  accept();
}
