/*
 * Changes the quantity of one line, addressed by its line number, in a modal dialog. SetOpener
 * takes both values from the options and frmChangeQtySetup copies them into the boxes; writing the
 * RowNo or RowQTY property alone changes no box until that method runs. cmdOk_Click checks the
 * input and reports number and quantity to the opener in a single call.
 */
#include "sale/frmChangeQty.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "core/KeyFilter.h"
#include "core/PriceCheck.h"
#include "sale/SaleRoutines.h"

frmChangeQty::frmChangeQty(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmChangeQty"));
  setWindowTitle(QStringLiteral("تغيير تعداد كالا"));
  setModal(true);
  auto* layout = new QGridLayout(this);
  txtNo = new QLineEdit;
  txtNo->setObjectName(QStringLiteral("txtNo"));
  txtQTY = new QLineEdit;
  txtQTY->setObjectName(QStringLiteral("txtQTY"));
  cmdOk = new QPushButton(QStringLiteral("تاييد"));
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdCancel = new QPushButton(QStringLiteral("خروج"));
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // With auto-default off on both buttons, Enter in a box does not press either of them.
  cmdOk->setAutoDefault(false);
  cmdCancel->setAutoDefault(false);
  layout->addWidget(new QLabel(QStringLiteral(": رديف ")), 0, 0);
  layout->addWidget(txtNo, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral(": تعداد")), 1, 0);
  layout->addWidget(txtQTY, 1, 1);
  layout->addWidget(cmdOk, 2, 0);
  layout->addWidget(cmdCancel, 2, 1);
  KeyFilter::Attach(txtNo, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtQTY, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  connect(cmdOk, &QPushButton::clicked, this, &frmChangeQty::cmdOk_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmChangeQty::cmdCancel_Click);
}

void frmChangeQty::SetOpener(QWidget* opener, const QVariantMap& options) {
  opener_ = opener;
  rowNo_ = options.value(QStringLiteral("RowNo")).toInt();
  rowQty_ = options.value(QStringLiteral("RowQTY")).toDouble();
  frmChangeQtySetup();
}

void frmChangeQty::frmChangeQtySetup() {
  txtNo->setText(QString::number(rowNo_));
  txtQTY->setText(sale::PlainNumber(rowQty_));
  txtQTY->setFocus(Qt::OtherFocusReason);
  txtQTY->selectAll();
}

void frmChangeQty::cmdOk_Click() {
  const double n = sale::CellValue(txtNo->text());
  // A number above 32761 is not taken: the dialog stays open and the opener hears nothing. frmSale
  // keeps the number as a qint16, and this upper limit fits into it.
  if (n > 32761) return;
  if (!MainModule::QuantityAccepted(sale::CellValue(txtQTY->text()), txtQTY)) return;
  // The line number is rounded to the nearest whole, with halves going to the even neighbour in
  // the default rounding mode: 3.6 becomes 4 and 2.5 becomes 2.
  if (auto* opener = dynamic_cast<Openers::LineQuantityOpener*>(opener_.data()))
    opener->SetChangedRow(static_cast<int>(std::nearbyint(n)), sale::CellValue(txtQTY->text()));
  accept();
}

void frmChangeQty::cmdCancel_Click() {
  // Only the sale window is told; its next Escape then keeps the invoice.
  if (opener_ && opener_->objectName() == QStringLiteral("frmSale")) opener_->setProperty("SearchCancel", true);
  reject();
}
