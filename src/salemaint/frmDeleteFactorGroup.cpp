/*
 * Fills a grid with the invoices whose DocType is null, lets the user mark rows and deletes the
 * marked ones after one confirmation. FillGrid reads the rows, ToggleMark, SelectAll and
 * DeSelectAll rewrite the mark column, and cmdDel_Click walks the grid and hands the keys of each
 * marked row to DelAnalys, which asks the deletion guard first. Between loading and deleting the
 * keys live only as grid text, so the order of Captions, of the values appended in FillGrid and of
 * the Column enum must agree. Each run that was confirmed ends with a fresh load, which drops the
 * marks.
 */
#include "salemaint/frmDeleteFactorGroup.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"
#include "platform/Controls.h"
#include "platform/Grid.h"
#include "salemaint/InvoiceDeletion.h"

using namespace MainModule;

namespace {

using platform::NewBox;
using platform::NewButton;

const QString kWarning = QStringLiteral("اخطار!");
// IsMarked reads the mark as a number and accepts only -1, so these two texts must stay
// distinguishable that way.
const QString kMarked = QStringLiteral("-1");
const QString kUnmarked = QStringLiteral("False");

// Lets waiting events run while a click handler is still busy, so the cursor, the progress bar and
// the grid can be redrawn. Other handlers may run inside this call.
void Yield() { QCoreApplication::processEvents(); }

void Inform(const QString& text) {
  MessageBox::MsgBox(text, MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                     kWarning);
}

// One caption for each value that FillGrid appends, in the same order. The first belongs to grid
// column 1, because column 0 holds the row number; the empty one heads the mark column.
const QStringList& Captions() {
  static const QStringList captions = {QStringLiteral("کد فاکتور"),    QString(),
                                       QStringLiteral("شماره فاکتور"), QStringLiteral("نوع فاکتور"),
                                       QStringLiteral("منابع خريد / فروش"), QStringLiteral("تاريخ فاکتور"),
                                       QStringLiteral("TransType"),    QStringLiteral("DocumentHID"),
                                       QStringLiteral("DiscountTypeId"), QStringLiteral("Counter")};
  return captions;
}

}  // namespace

frmDeleteFactorGroup::frmDeleteFactorGroup(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmDeleteFactorGroup"));
  setWindowTitle(QStringLiteral("حذف گروهي فاکتور"));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(QStringLiteral("ليست فاکتور هاي خريد -  فروش - برگشت از خريد و فروش"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* frameLayout = new QVBoxLayout(frame);
  Grid1 = new platform::Grid(frame);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->SetFixedCols(1);
  Grid1->SetUserSort(true);
  Grid1->setMinimumWidth(560);
  frameLayout->addWidget(Grid1);
  layout->addWidget(frame, 1);
  prgLoad = new QProgressBar(this);
  prgLoad->setObjectName(QStringLiteral("prgLoad"));
  prgLoad->setMinimum(0);
  prgLoad->setToolTip(QStringLiteral("فاکتور هاي حذف شده"));
  prgLoad->hide();
  layout->addWidget(prgLoad);
  cmdDel = NewButton(this, "cmdDel", QStringLiteral("حذف"));
  cmdSelectAll = NewButton(this, "cmdSelectAll", QStringLiteral("انتخاب همه"));
  cmdDeSelect = NewButton(this, "cmdDeSelect", QStringLiteral("انتخاب مجدد"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {cmdDel, cmdSelectAll, cmdDeSelect, cmdExit}) buttons->addWidget(button);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  connect(Grid1, &QTableWidget::cellClicked, this, [this](int row, int col) {
    if (col == colMark) ToggleMark(row);
  });
  // Column 0 counts positions, not invoices, so it is written again after a sort to run 1, 2, 3
  // from the top.
  connect(Grid1, &platform::Grid::AfterSort, this, [this] { NumberRows(); });
  connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
  connect(cmdSelectAll, &QPushButton::clicked, this, [this] { SelectAll(); });
  connect(cmdDeSelect, &QPushButton::clicked, this, [this] { DeSelectAll(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
  // Loading comes last because it writes into Grid1, which must exist by then.
  Form_Load();
}

void frmDeleteFactorGroup::Form_Load() { FillGrid(); }

void frmDeleteFactorGroup::NumberRows() {
  for (int row = 1; row < Grid1->Rows(); ++row) Grid1->SetTextMatrix(row, 0, QString::number(row));
}

// Collects all rows before touching the grid, so a failed read returns early and leaves the
// earlier contents in place.
void frmDeleteFactorGroup::FillGrid() {
  QVector<QVector<QVariant>> data;
  if (!WithConnection(this, QStringLiteral("FillGrid"), [&] {
    auto rows = gConnection->Execute(QStringLiteral(
        "SELECT h.Code, h.DocNo, h.TransType, h.DocumentHID, COALESCE(h.DiscountTypeId, 0) AS DiscountTypeId, "
        "COALESCE(h.CompanyID, 0) AS CompanyID, COALESCE(t.Name, '') || ' ' || COALESCE(t.Value1, '') AS Party, "
        "h.DocDate FROM Whs_QTYDocH h LEFT OUTER JOIN Types t ON h.CompanyID = t.Counter "
        "WHERE h.DocType IS NULL ORDER BY h.Code"));
    for (; !rows->Eof(); rows->MoveNext()) {
      // The kind number indexes the texts: 3 gives the sale return. Entry 0 is a blank filler, and
      // a number outside 1 to 4 shows an empty kind while its row is still listed.
      const int kind = rows->Int(QStringLiteral("TransType"));
      static const QStringList kinds = {QString(), QStringLiteral("خريد"), QStringLiteral("فروش"),
                                        QStringLiteral("مرجوعي فروش"), QStringLiteral("مرجوعي خريد")};
      data.append({rows->Fields(QStringLiteral("Code")).Value(), kUnmarked, rows->Text(QStringLiteral("DocNo")),
                   kind >= 1 && kind <= 4 ? kinds[kind] : QString(), rows->Text(QStringLiteral("Party")),
                   rows->Text(QStringLiteral("DocDate")), kind, rows->Fields(QStringLiteral("DocumentHID")).Value(),
                   rows->Int(QStringLiteral("DiscountTypeId")), rows->Int(QStringLiteral("CompanyID"))});
    }
  }))
    return;
  Grid1->BindRows(Captions(), data);
  Grid1->SetColCheckBox(colMark, true);
  // Indexed by grid column, in twips. The first entry stands for column 0 and goes unused, since
  // the loop starts at 1.
  const int widths[] = {0, 0, 495, 1500, 1500, 2505, 1500, 1170, 1650, 1380, 960};
  for (int col = 1; col < Grid1->Cols(); ++col) Grid1->SetColWidth(col, platform::TwipsToPixels(widths[col]));
  // Hidden columns keep their text, and cmdDel_Click reads the keys of the deletion back from
  // them.
  for (int col : {colCode, colTransType, colDocumentHID, colDiscountTypeId, colCompanyID}) Grid1->SetColHidden(col, true);
  Yield();
  NumberRows();
}

// The range is tested first, so the header row 0 and rows past the end count as unmarked without
// being read.
bool frmDeleteFactorGroup::IsMarked(int row) const {
  return row >= 1 && row < Grid1->Rows() && Numeric::NumericPrefix(Grid1->TextMatrix(row, colMark)) == -1;
}

void frmDeleteFactorGroup::ToggleMark(int row) {
  if (row < 1 || row >= Grid1->Rows()) return;
  Grid1->SetTextMatrix(row, colMark, IsMarked(row) ? kUnmarked : kMarked);
}

void frmDeleteFactorGroup::SelectAll() {
  for (int row = 1; row < Grid1->Rows(); ++row) Grid1->SetTextMatrix(row, colMark, kMarked);
}

void frmDeleteFactorGroup::DeSelectAll() {
  for (int row = 1; row < Grid1->Rows(); ++row) Grid1->SetTextMatrix(row, colMark, kUnmarked);
}

// Runs the guard and the deletion inside one connection block, and starts the deletion only when
// the guard agrees. The refusal message waits until the block has ended.
bool frmDeleteFactorGroup::DelAnalys(double code, int transType, int documentHID, int discountTypeId,
                                     int companyId) {
  // Starts as true so that an error before the guard has answered is not also reported as a
  // refusal; deleted stays false in that case.
  bool movable = true;
  bool deleted = false;
  WithConnection(this, QStringLiteral("DelAnalys"), [&] {
    movable = salemaint::CanFactorDelete(*gConnection, static_cast<qint64>(code), static_cast<qint16>(transType),
                                         documentHID);
    if (movable)
      deleted = salemaint::DelRoutine(*gConnection, static_cast<qint64>(code), static_cast<qint16>(transType),
                                      documentHID, static_cast<qint16>(discountTypeId), companyId);
  });
  if (!movable)
    Inform(QStringLiteral("رکورد مورد نظر داراي گردش مي باشد .") + QStringLiteral("\r\n") +
           QStringLiteral("ابتدا وابستگي ها را حذف نماييد ."));
  return deleted;
}

void frmDeleteFactorGroup::cmdDel_Click() {
  int marked = 0;
  for (int row = 1; row < Grid1->Rows(); ++row)
    if (IsMarked(row)) ++marked;
  // Nothing has been changed on screen yet, so this exit needs no call to idle.
  if (marked == 0) {
    Inform(QStringLiteral("هيچ موردي براي حذف يافت نشد "));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Yield();
  prgLoad->setMaximum(marked);
  prgLoad->setValue(0);
  prgLoad->show();
  const auto idle = [this] {
    QApplication::restoreOverrideCursor();
    prgLoad->hide();
  };
  // Override cursors form a stack. The arrow lies on top of the wait cursor while the question is
  // open, the restore below it brings the wait cursor back, and idle removes that one.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = MessageBox::MsgBox(QStringLiteral("آيا براي حذف اطمينان داريد؟"),
                                        MessageBox::vbOKCancel | MessageBox::vbInformation |
                                            MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading);
  QApplication::restoreOverrideCursor();
  gMsgResult = answer;
  // Cancelling keeps the marks, so the user can adjust them and try again.
  if (answer != MessageBox::vbOK) {
    idle();
    return;
  }
  // The rows are read before the first deletion: the grid keeps them until the reload.
  int processed = 0;
  for (int row = 1; row < Grid1->Rows(); ++row) {
    // A marked row without a DocumentHID is passed over, because the deletion needs that key.
    if (!IsMarked(row) || Grid1->TextMatrix(row, colDocumentHID).trimmed().isEmpty()) continue;
    // The result is not used here: a refused or failed invoice does not stop the ones after it.
    DelAnalys(Numeric::NumericPrefix(Grid1->TextMatrix(row, colCode)), static_cast<int>(Numeric::NumericPrefix(Grid1->TextMatrix(row, colTransType))),
              static_cast<int>(Numeric::NumericPrefix(Grid1->TextMatrix(row, colDocumentHID))),
              static_cast<int>(Numeric::NumericPrefix(Grid1->TextMatrix(row, colDiscountTypeId))),
              static_cast<int>(Numeric::NumericPrefix(Grid1->TextMatrix(row, colCompanyID))));
    prgLoad->setValue(++processed);
    Yield();
    repaint();
  }
  // The new rows all start unmarked, so an invoice that was refused comes back without its mark.
  FillGrid();
  Yield();
  idle();
}
