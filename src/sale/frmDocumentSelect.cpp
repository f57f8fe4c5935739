/*
 * Lets the user pick one of several documents that share a number. SetOpener lists them in the
 * reverse of the opener's order and keeps their number in count_; DoSelect uses count_ to turn the
 * chosen row back into an index of the opener's list. The listing order and that formula belong
 * together and have to change together.
 */
#include "sale/frmDocumentSelect.h"

#include <QStyle>

#include "core/MessageBox.h"
#include "platform/Grid.h"
#include "sale/SaleRoutines.h"

namespace {

// Captions of columns 1 and 2 for both BindRows calls; column 0 holds the row number and is
// written separately.
const QStringList& Captions() {
  static const QStringList captions = {QStringLiteral("تاريخ سند"), QStringLiteral("مبلغ سند")};
  return captions;
}

}  // namespace

frmDocumentSelect::frmDocumentSelect(QWidget* parent) : ChoiceDialog(QStringLiteral("frmDocumentSelect"), parent) {
  setWindowTitle(QStringLiteral("انتخاب سند"));
  setLayoutDirection(Qt::RightToLeft);
  Grid1->BindRows(Captions(), {});
  Grid1->SetColFormat(2, QStringLiteral("#,###"));
  // SetOpener widens this column to 1200 twips for the header with the shared number, and the
  // minimum width below already counts on 1200.
  Grid1->SetColWidth(0, platform::TwipsToPixels(500));
  Grid1->SetColWidth(1, platform::TwipsToPixels(1500));
  Grid1->SetColWidth(2, platform::TwipsToPixels(1800));
  // The three columns whole, beside the vertical scroll bar.
  Grid1->setMinimumWidth(platform::TwipsToPixels(1200 + 1500 + 1800) + 2 * Grid1->frameWidth() +
                         style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
}

void frmDocumentSelect::SetOpener(QWidget* opener, const QVariantMap& options) {
  opener_ = opener;
  const QVariantList documents = options.value(QStringLiteral("documents")).toList();
  count_ = static_cast<int>(documents.size());
  QVector<QVector<QVariant>> rows;
  for (auto it = documents.crbegin(); it != documents.crend(); ++it) {
    const QVariantMap d = it->toMap();
    rows.append({d.value(QStringLiteral("date")), d.value(QStringLiteral("sum"))});
  }
  Grid1->BindRows(Captions(), rows);
  for (int row = 1; row < Grid1->Rows(); ++row) Grid1->SetTextMatrix(row, 0, QString::number(row));
  Grid1->SetTextMatrix(0, 0, QStringLiteral("شماره ") + sale::PlainNumber(options.value(QStringLiteral("number")).toDouble()));
  Grid1->SetColWidth(0, platform::TwipsToPixels(1200));
  // A row is current from the start, so DoSelect has something to take without a click.
  if (Grid1->Rows() > 1) Grid1->SetRowCol(1, 1);
  Grid1->setFocus(Qt::OtherFocusReason);
}

void frmDocumentSelect::DoSelect() {
  const int row = Grid1->Row();
  // Row 0 is the header. With three documents, row 1 gives index 3 - 1 = 2, the opener's last one,
  // and row 3 gives index 0.
  if (row < 1 || row > count_) {
    MessageBox::MsgBox(QStringLiteral("موردي انتخاب نشده است"),
                       MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                       QStringLiteral("اخطار!"));
    return;
  }
  // The list shows the opener's documents the latest first.
  if (opener_) opener_->setProperty("ChosenDocument", count_ - row);
  accept();
}
