/*
 * Lists the invoices sent to a chosen branch and writes the ticked ones to a transfer file.
 * frmTransFactorSetup fills the branch box, FillInvoiceGrid loads that branch's invoices into
 * Grid1, and a double click shows the lines of one in Grid2. In Grid1, column 1 holds the tick,
 * column 2 the sent state and hidden column 6 the invoice's Code, which SelectedCodes collects for
 * cmdSave_Click. sending_ blocks a second send while one is running. The list is read again after
 * each write, which also removes the ticks.
 */
#include "branchsend/frmTransFactor.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "branchsend/InterRoutines.h"
#include "branchsend/TransferFile.h"
#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "platform/CodePage.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
const QString kSent = QStringLiteral("ارسال شده");
const QString kNotSent = QStringLiteral("ارسال نشده");
// ToggleRow writes these two texts, but IsTicked accepts any non-empty text other than "0" as a
// tick.
const QString kTicked = QStringLiteral("-1");
const QString kUnticked = QStringLiteral("0");

void Yield() { QCoreApplication::processEvents(); }

// The parent owns the button and deletes it.
QPushButton* NewButton(QWidget* parent, const QString& text, const char* name) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

}  // namespace

// Builds the widgets and connects them without reading the database; frmTransFactorSetup has to be
// called for the branches and invoices to appear. The widgets have this window as parent, so Qt
// deletes them with it.
frmTransFactor::frmTransFactor(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmTransFactor"));
  setWindowTitle(QStringLiteral("ارسال فاکتور"));
  auto* layout = new QGridLayout(this);
  cboCustomer = new QComboBox(this);
  cboCustomer->setObjectName(QStringLiteral("cboCustomer"));
  layout->addWidget(new QLabel(QStringLiteral("انتخاب مشتري(شعبه):"), this), 0, 0);
  layout->addWidget(cboCustomer, 0, 1, 1, 2);
  Grid1 = new platform::Grid(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->SetFixedCols(1);
  // Needed for the Space key, which eventFilter turns into a tick.
  Grid1->installEventFilter(this);
  layout->addWidget(Grid1, 1, 0, 1, 3);
  Grid1->setMinimumWidth(640);  // the window opens wide enough for the invoice columns
  Grid2 = new platform::Grid(this);
  Grid2->setObjectName(QStringLiteral("Grid2"));
  Grid2->SetFixedCols(1);
  layout->addWidget(Grid2, 2, 0, 1, 3);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setMinimum(0);
  ProgressBar1->setValue(0);
  layout->addWidget(ProgressBar1, 3, 0, 1, 3);
  cmdSave = NewButton(this, QStringLiteral("ارسال"), "cmdSave");
  cmdTransfer = NewButton(this, QStringLiteral("انتقال کالاها"), "cmdTransfer");
  cmdExit = NewButton(this, QStringLiteral("خروج"), "cmdExit");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdTransfer);
  buttons->addWidget(cmdExit);
  layout->addLayout(buttons, 4, 0, 1, 3);
  ClearInvoiceGrid();

  // activated fires for a choice by the user but not for setCurrentIndex, which is why
  // FillComboBranch fills the grid by itself.
  connect(cboCustomer, QOverload<int>::of(&QComboBox::activated), this, [this] { FillInvoiceGrid(); });
  connect(Grid1, &QTableWidget::cellClicked, this, [this](int row, int col) {
    // Clicks on other columns just select, so looking through the list changes no tick.
    if (col == 1) ToggleRow(row);
  });
  connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this] {
    // The heading row and an empty grid are left out, as they have no Code to look up.
    if (Grid1->Rows() > 1 && Grid1->Row() >= 1)
      ShowInvoiceLines(branchsend::Value(Grid1->TextMatrix(Grid1->Row(), 6)));
  });
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  connect(cmdTransfer, &QPushButton::clicked, this, [this] { cmdTransfer_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

// Binding no rows leaves the headings alone. The six headings belong to columns 1 to 6, while
// column 0 is kept for the row number.
void frmTransFactor::ClearInvoiceGrid() {
  Grid1->BindRows({QStringLiteral(""), QStringLiteral("وضعيت ارسال"), QStringLiteral("شماره فاکتور"),
                   QStringLiteral("تاريخ فاکتور"), QStringLiteral("مشتري"), QStringLiteral("")},
                  {});
  Grid1->SetColCheckBox(1, true);
  Grid1->SetColWidth(6, 0);
  Grid1->SetColHidden(6, true);
}

// Without a branch, both the box and the grid are emptied so that no older list stays in view.
void frmTransFactor::frmTransFactorSetup() {
  if (CountBranches() == 0) {
    MessageBox::MsgBox(QStringLiteral(" هيچ مشتري يا شعبه اي در سيستم تعريف نشده است"), MessageBox::vbInformation,
                       kWarning);
    cboCustomer->clear();
    ClearInvoiceGrid();
    return;
  }
  FillComboBranch();
  // Also covers a box that is still empty, where FillComboBranch fills nothing and FillInvoiceGrid
  // clears the grid.
  FillInvoiceGrid();
}

// Gives 0 for a failed query too, as count is set just by a successful one.
int frmTransFactor::CountBranches() {
  int count = 0;
  WithConnection(this, QStringLiteral("CountBranches"), [&] {
    count = gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCenterBranches WHERE TypeNo = 2")).toInt();
  });
  return count;
}

void frmTransFactor::FillComboBranch() {
  // A failure is told and the branches read so far are offered all the same.
  bool opened = false;
  WithConnection(this, QStringLiteral("FillComboBranch"), [&] {
    opened = true;
    auto rows = gConnection->Execute(
        QStringLiteral("SELECT ID, COALESCE(Name, '') AS Name FROM tblCenterBranches WHERE TypeNo = 2 ORDER BY ID"));
    // Cleared once the query has succeeded, so a failing query leaves the earlier branches in the
    // box.
    cboCustomer->clear();
    for (; !rows->Eof(); rows->MoveNext())
      cboCustomer->addItem(rows->Text(QStringLiteral("Name")), rows->Int(QStringLiteral("ID")));
  });
  // Without a connection the box was not touched, so its selection is left alone as well.
  if (!opened) return;
  if (cboCustomer->count() > 0) {
    cboCustomer->setCurrentIndex(0);
    FillInvoiceGrid();
  }
}

// Rows are gathered in data first, and the grid is changed after the whole reading has succeeded.
// A failure therefore leaves the previous list in place instead of half a new one.
void frmTransFactor::FillInvoiceGrid() {
  if (cboCustomer->currentIndex() < 0) {
    ClearInvoiceGrid();
    return;
  }
  QVector<QVector<QVariant>> data;
  if (!WithConnection(this, QStringLiteral("FillInvoiceGrid"), [&] {
        // TransType 2 restricts the list to sent documents, so returns do not appear. The left
        // join keeps an invoice whose branch row is missing, with an empty name. An Atf of 1 is
        // shown as sent, and anything else, null included, as not sent.
        auto rows = gConnection->Execute(
            QStringLiteral("SELECT COALESCE(h.Atf, '') AS Atf, COALESCE(h.DocNo, '') AS DocNo, "
                           "COALESCE(h.DocDate, '____/__/__') AS DocDate, COALESCE(b.Name, '') AS Name, "
                           "COALESCE(h.Code, 0) AS Code FROM Whs_QTYDocHInternal h "
                           "LEFT JOIN tblCenterBranches b ON h.CompanyID = b.ID "
                           "WHERE h.TransType = 2 AND h.CompanyID = ? ORDER BY h.Code"),
            {cboCustomer->currentData().toInt()});
        for (; !rows->Eof(); rows->MoveNext())
          data.append({kUnticked, rows->Text(QStringLiteral("Atf")) == QLatin1String("1") ? kSent : kNotSent,
                       rows->Text(QStringLiteral("DocNo")), rows->Text(QStringLiteral("DocDate")),
                       rows->Text(QStringLiteral("Name")), rows->Long(QStringLiteral("Code"))});
      }))
    return;
  ClearInvoiceGrid();
  Grid1->BindRows({QStringLiteral(""), QStringLiteral("وضعيت ارسال"), QStringLiteral("شماره فاکتور"),
                   QStringLiteral("تاريخ فاکتور"), QStringLiteral("مشتري"), QStringLiteral("")},
                  data);
  Grid1->SetColCheckBox(1, true);
  Grid1->SetColHidden(6, true);
  Yield();
  // Numbers the rows in column 0 after binding, since data has no entry for that column.
  for (int row = 1; row < Grid1->Rows(); ++row) Grid1->SetTextMatrix(row, 0, QString::number(row));
}

// Loads the lines of one invoice into Grid2 in the order of their ID. A line whose good is no
// longer in Goods still appears, with an empty name, and a failed query leaves the lines shown
// before.
void frmTransFactor::ShowInvoiceLines(double code) {
  QVector<QVector<QVariant>> data;
  if (!WithConnection(this, QStringLiteral("ShowInvoiceLines"), [&] {
        auto rows = gConnection->Execute(
            QStringLiteral("SELECT d.EAN_Code, COALESCE(g.Name, '') AS Name, d.Qty, d.Fee, d.Price "
                           "FROM Whs_QTYDocDInternal d LEFT JOIN Goods g ON g.EAN_Code = d.EAN_Code "
                           "WHERE d.Code = ? ORDER BY d.ID"),
            {static_cast<qint64>(code)});
        for (; !rows->Eof(); rows->MoveNext())
          data.append({rows->Fields(0).Value(), rows->Fields(1).Value(), rows->Fields(2).Value(),
                       rows->Fields(3).Value(), rows->Fields(4).Value()});
      }))
    return;
  Grid2->BindRows({QStringLiteral("كد كالا"), QStringLiteral("نام"), QStringLiteral("تعداد/مقدار"),
                   QStringLiteral("قيمت واحد"), QStringLiteral("قيمت کل")},
                  data);
  Grid2->SetColFormat(4, QStringLiteral("#,###"));
  for (int row = 1; row < Grid2->Rows(); ++row) Grid2->SetTextMatrix(row, 0, QString::number(row));
}

bool frmTransFactor::IsTicked(int row) const {
  const QString tick = Grid1->TextMatrix(row, 1).trimmed();
  return !tick.isEmpty() && tick != kUnticked;
}

// Row 0 holds the headings, and the current row can be -1 when none is selected; both are ignored.
void frmTransFactor::ToggleRow(int row) {
  if (row < 1 || row >= Grid1->Rows()) return;
  Grid1->SetTextMatrix(row, 1, IsTicked(row) ? kUnticked : kTicked);
}

bool frmTransFactor::eventFilter(QObject* watched, QEvent* event) {
  // The tick box is the only cell the user changes; Space toggles it from the keyboard.
  if (watched == Grid1 && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    // Returning true keeps the grid from handling Space a second time in its own way.
    ToggleRow(Grid1->Row());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Returns the number of ticked rows, of which cmdSave_Click just tests for 0.
int frmTransFactor::AnySelected() const {
  int count = 0;
  for (int row = 1; row < Grid1->Rows(); ++row)
    if (IsTicked(row)) ++count;
  return count;
}

// Compares the text on screen, so it reflects the state at the last FillInvoiceGrid and not a
// later change in the database.
int frmTransFactor::CountSelectedSent() const {
  int count = 0;
  for (int row = 1; row < Grid1->Rows(); ++row)
    if (IsTicked(row) && Grid1->TextMatrix(row, 2) == kSent) ++count;
  return count;
}

// The codes come in grid order, which FillInvoiceGrid sorts by Code.
QList<qint64> frmTransFactor::SelectedCodes() const {
  QList<qint64> codes;
  for (int row = 1; row < Grid1->Rows(); ++row)
    if (IsTicked(row)) codes << static_cast<qint64>(branchsend::Value(Grid1->TextMatrix(row, 6)));
  return codes;
}

// Adds up the lines of the ticked invoices with one query each. The total serves as the range of
// the progress bar, and with no ticks the database is not asked at all.
double frmTransFactor::CountSelectedLines() {
  const QList<qint64> codes = SelectedCodes();
  if (codes.isEmpty()) return 0;
  double total = 0;
  WithConnection(this, QStringLiteral("CountSelectedLines"), [&] {
    for (qint64 code : codes)
      total += gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocDInternal WHERE Code = ?"), {code})
                   .toDouble();
  });
  return total;
}

void frmTransFactor::cmdSave_Click() {
  // One send at a time: the window yields to the event loop while it writes.
  if (sending_) return;
  if (AnySelected() == 0) {
    MessageBox::MsgBox(QStringLiteral("هيچ موردي براي ارسال انتخاب نشده است"),
                       MessageBox::vbQuestion | MessageBox::vbOKOnly, kWarning);
    return;
  }
  // Rows already marked as sent need a confirmation. With 3 ticked and 1 of them sent, the
  // question names 1, and No ends the send before anything has changed.
  const int sentBefore = CountSelectedSent();
  if (sentBefore > 0 &&
      MessageBox::MsgBox(QString::number(sentBefore) +
                             QStringLiteral("مورد از موارد انتخاب شده قبلا ارسال شده است , آيا دوباره ارسال شود؟"),
                         MessageBox::vbQuestion | MessageBox::vbYesNo, kWarning) == MessageBox::vbNo)
    return;
  sending_ = true;
  cmdSave->setEnabled(false);
  const double lines = CountSelectedLines();
  ProgressBar1->setValue(0);
  // The bar takes an int, so the total is capped at the largest int before the cast.
  ProgressBar1->setMaximum(static_cast<int>(qMin(lines, 2147483647.0)));
  const bool written = WithConnection(this, QStringLiteral("WriteTransferFile"), [&] {
    const branchsend::TransferResult result = branchsend::WriteTransferFile(
        *gConnection, SelectedCodes(), branchsend::TransferFilePath(), platform::TransferCodePage());
    // QProgressBar ignores a value above its maximum, so the count is capped to let the bar reach
    // its end.
    ProgressBar1->setValue(qMin(result.lines, ProgressBar1->maximum()));
  });
  Yield();
  // Reads the sent states from the database again after a failed write too. This happens before
  // sending_ is released, so no new send can start on the old rows.
  FillInvoiceGrid();
  // Reached after success and failure alike, because WithConnection hands a failure back as false.
  sending_ = false;
  cmdSave->setEnabled(true);
  // The success message depends on the write alone; refilling the list has no influence on it.
  if (written)
    MessageBox::MsgBox(QStringLiteral("عمليات با موفقيت انجام شد"), MessageBox::vbInformation, kWarning);
}

void frmTransFactor::cmdTransfer_Click() { Openers::ShowModal(QStringLiteral("frmTransfer"), this); }

void frmTransFactor::cmdExit_Click() { close(); }
