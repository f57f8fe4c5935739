/*
 * Shows and edits the extra sale prices of one good in a modal dialog. The constructor builds an
 * empty grid, and SetOpener must then supply the good's name and barcode, which loads the stored
 * prices. The grid is the working list: an added price lives only there until it is saved, while a
 * deletion goes to the table at once and then drops the row. Moving through the grid copies the
 * selected price into the entry box, and each refill or sort numbers the rows afresh.
 */
#include "goods/frmRelatedCode.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/PriceCheck.h"
#include "goods/GoodRecords.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;

frmRelatedCode::frmRelatedCode(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmRelatedCode"));
  setWindowTitle(QStringLiteral("اختصاص اطلاعات تکميلي"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  auto* captionCode = new QLabel(QStringLiteral("کد کالا :"), this);
  auto* captionName = new QLabel(QStringLiteral("نام کالا :"), this);
  lblCode = new QLabel(this);
  lblCode->setObjectName(QStringLiteral("lblCode"));
  lblName = new QLabel(this);
  lblName->setObjectName(QStringLiteral("lblName"));
  // The dialog runs right to left, where Qt would mirror a plain AlignRight to the left.
  for (QLabel* label : {lblCode, lblName}) label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  txtPRICE = platform::NewBox(this, "txtPRICE");
  txtPRICE->setToolTip(QStringLiteral("قيمت"));
  btnOK = platform::NewButton(this, "btnOK", QString(), QStringLiteral("افزودن قيمت به ليست"));
  btnOK->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  Grid1 = new platform::Grid(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  btnDelete = platform::NewButton(this, "btnDelete", QStringLiteral("حذف"));
  btnSave = platform::NewButton(this, "btnSave", QStringLiteral("ذخيره"));
  btnExit = platform::NewButton(this, "btnExit", QStringLiteral("خروج"));

  Grid1->SetFixedRows(1);
  Grid1->SetFixedCols(1);
  Grid1->SetCols(2);
  // The caption row counts as a row, so a count of 1 means an empty list; DoSave relies on this.
  Grid1->SetRows(1);
  Grid1->SetTextMatrix(0, 0, QStringLiteral("رديف"));
  Grid1->SetTextMatrix(0, 1, QStringLiteral("قيمت"));
  Grid1->SetUserSort(true);
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  auto* head = new QGridLayout;
  head->addWidget(captionCode, 0, 0);
  head->addWidget(lblCode, 0, 1);
  head->addWidget(captionName, 1, 0);
  head->addWidget(lblName, 1, 1);
  head->setColumnStretch(1, 1);
  auto* entry = new QHBoxLayout;
  entry->addWidget(txtPRICE, 1);
  entry->addWidget(btnOK);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnDelete);
  buttons->addWidget(btnSave);
  buttons->addStretch();
  buttons->addWidget(btnExit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addLayout(entry);
  layout->addWidget(Grid1, 1);
  layout->addLayout(buttons);
  resize(360, 420);

  KeyFilter::Attach(txtPRICE, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  connect(btnOK, &QPushButton::clicked, this, &frmRelatedCode::btnOK_Click);
  connect(btnDelete, &QPushButton::clicked, this, &frmRelatedCode::btnDelete_Click);
  connect(btnSave, &QPushButton::clicked, this, &frmRelatedCode::btnSave_Click);
  connect(btnExit, &QPushButton::clicked, this, &frmRelatedCode::btnExit_Click);
  connect(Grid1, &platform::Grid::RowColChange, this, &frmRelatedCode::ShowSelectedPrice);
  // The row number is ordinary cell text that a sort carries along with its price, so the numbers
  // are rewritten afterwards.
  connect(Grid1, &platform::Grid::AfterSort, this, &frmRelatedCode::NumberRows);
}

// The opener itself is not used. The option names are those btnRelatedCode_Click passes, and an
// absent one gives an empty text.
void frmRelatedCode::SetOpener(QWidget*, const QVariantMap& options) {
  GoodName = options.value(QStringLiteral("GoodName")).toString();
  Ean_Code = options.value(QStringLiteral("Ean_Code")).toString();
  Setup();
}

// The barcode and name must already be set. Column widths come after the fill, so they apply to
// the grid as bound.
void frmRelatedCode::Setup() {
  SetLabel();
  FillGrid(Ean_Code);
  SetGridSize();
}

void frmRelatedCode::SetLabel() {
  lblCode->setText(Ean_Code);
  lblName->setText(GoodName);
}

void frmRelatedCode::FillGrid(const QString& barcode) {
  QVector<QVector<QVariant>> rows;
  // The rows are taken out while the connection is open and bound afterwards; if the read fails,
  // the grid keeps its contents.
  if (!WithConnection(this, QStringLiteral("FillGrid"), [&] {
        rows = gConnection->Execute(QStringLiteral("SELECT Price FROM tblRelatedCode WHERE Ean_Code = ?"), {barcode})
                   ->Rows();
      }))
    return;
  Grid1->BindRows({QStringLiteral("قيمت")}, rows);
  // BindRows is given the price caption alone, so the number column's caption is written again.
  Grid1->SetTextMatrix(0, 0, QStringLiteral("رديف"));
  // Queued events run here, before the rows are numbered, so this dialog's slots can be entered
  // while it is still filling.
  QCoreApplication::processEvents();
  NumberRows();
}

void frmRelatedCode::SetGridSize() {
  Grid1->SetColWidth(0, platform::TwipsToPixels(800));
  Grid1->SetColWidth(1, platform::TwipsToPixels(2100));
}

void frmRelatedCode::NumberRows() {
  for (int r = 1; r < Grid1->Rows(); ++r) Grid1->SetTextMatrix(r, 0, QString::number(r));
}

void frmRelatedCode::ShowSelectedPrice() {
  const int row = Grid1->Row();
  // The current row can be the caption or none at all, as in an empty list, and the entry box is
  // then left alone.
  if (row >= 1 && row < Grid1->Rows()) txtPRICE->setText(Grid1->TextMatrix(row, 1));
}

void frmRelatedCode::btnOK_Click() {
  const QString price = txtPRICE->text();
  if (price.isEmpty()) {
    txtPRICE->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!PriceAccepted(Numeric::NumericPrefix(price), txtPRICE)) return;
  // Prices are compared as text. The loop includes the caption row, whose word cannot equal an
  // entered number.
  for (int r = 0; r < Grid1->Rows(); ++r) {
    if (Grid1->TextMatrix(r, 1).compare(price, Qt::CaseInsensitive) != 0) continue;
    MessageBox::MsgBox(QStringLiteral("قيمت وارده در ليست وجود دارد"), MessageBox::vbInformation,
                       QStringLiteral("اخطار!"));
    // Selecting the row can trigger ShowSelectedPrice, which rewrites the entry box, so the text
    // is selected only after this.
    Grid1->SetRowCol(r, 1);
    txtPRICE->selectAll();
    txtPRICE->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Because the caption row is counted, the row count is already the next number: with three
  // prices it is 4. The tab separates the number from the price column.
  const int row = Grid1->Rows();
  Grid1->AddItem(QString::number(row) + u'\t' + price);
  txtPRICE->clear();
  txtPRICE->setFocus(Qt::OtherFocusReason);
}

void frmRelatedCode::btnDelete_Click() {
  const int row = Grid1->Row();
  if (row < 1 || row >= Grid1->Rows()) {
    MessageBox::MsgBox(QStringLiteral("هيچ موردي براي حذف يافت نشد "), MessageBox::vbInformation);
    return;
  }
  // The table comes first: if the delete fails the row stays, so the list does not hide a price
  // that is still stored. DoDelete reads the current row itself, so the selection must not change
  // before this call.
  if (!DoDelete()) return;
  Grid1->RemoveItem(row);
  SetGridSize();
  MessageBox::MsgBox(QStringLiteral("عمليات حذف با موفقيت انجام شد"), MessageBox::vbInformation);
}

bool frmRelatedCode::DoDelete() {
  return WithConnection(this, QStringLiteral("DoDelete"), [&] {
    const QString price = Grid1->TextMatrix(Grid1->Row(), 1);
    // When the text is not a number the delete is skipped, yet the routine still succeeds, which
    // lets btnDelete_Click drop the row.
    bool number = false;
    const double value = price.toDouble(&number);
    // A price added but never saved has no row; one that is not a number can have none.
    if (number) goods::DeleteRelatedPrice(*gConnection, Ean_Code, value);
  });
}

bool frmRelatedCode::DoSave() {
  // An empty list writes nothing and gives no success message. Deleted prices have already left
  // the table, so there is nothing to save.
  if (Grid1->Rows() < 2) return false;
  return WithConnection(this, QStringLiteral("DoSave"), [&] {
    // All cells are converted before the write, so an error in one stops the save before any price
    // is handed over.
    QList<double> prices;
    for (int r = 1; r < Grid1->Rows(); ++r) prices << Numeric::StrictNumber(Grid1->TextMatrix(r, 1));
    // Receives the whole list, prices already stored as well as new ones.
    goods::SaveRelatedPrices(*gConnection, Ean_Code, prices);
  });
}

void frmRelatedCode::btnSave_Click() {
  if (DoSave())
    MessageBox::MsgBox(QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد."), MessageBox::vbInformation,
                       QStringLiteral("توجه!"));
}

// Closes without asking, so prices added but not saved are dropped.
void frmRelatedCode::btnExit_Click() { reject(); }
