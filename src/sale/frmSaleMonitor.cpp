/*
 * Builds a display window with two views in one layout cell: the invoice grid with its amount box,
 * and a thank-you message. The constructor creates the controls once; the first showing, and the
 * first after each close, runs Form_Load to empty the grid and refresh the shop text. Others write
 * directly into the public controls, and a move of the grid's current cell makes
 * Grid1_RowColChange stripe the rows again. ShowInvoiceView switches between the views, and
 * closing returns the window to the invoice view.
 */
#include "sale/frmSaleMonitor.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ErrorReport.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;

namespace {

constexpr int kCols = 11;

// An empty header means no minimum width and an empty format means none is set. Both pointers are
// dereferenced, so they must not be null, as they would be in an entry missing from kColumns.
struct Column {
  const char* header;
  int width;  // twips
  Qt::Alignment alignment;
  const char* format;
  bool hidden;
};

// The position is the grid's column number: column 3 stretches, and 0, 8 and 10 are hidden.
// Reordering entries also means changing the stretch column and the cells others write to.
const Column kColumns[kCols] = {
    {"", 0, Qt::AlignCenter, "", true},
    {"رديف", 450, Qt::AlignCenter, "", false},
    {"کد کالا - بارکد", 1605, Qt::AlignCenter, "", false},
    {"شرح کالا", 3300, Qt::AlignCenter, "", false},
    {"تعداد", 795, Qt::AlignCenter, "", false},
    {"في واحد", 1095, Qt::AlignRight | Qt::AlignVCenter, "#,###", false},
    {"ماليات", 600, Qt::AlignCenter, "", false},
    {"قيمت کل", 1395, Qt::AlignRight | Qt::AlignVCenter, "#,###", false},
    {"", 960, Qt::AlignCenter, "", true},
    {"فروشنده", 1200, Qt::AlignRight | Qt::AlignVCenter, "", false},
    {"", 960, Qt::AlignCenter, "", true},
};

const QColor kWhite(255, 255, 255);
const QColor kTint(240, 245, 255);

// Qt tries the families in order, so the Noto fonts can stand in where the first one is not
// installed.
QFont Bold(const QString& family, int pointSize) {
  QFont font;
  font.setFamilies({family, QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic")});
  font.setPointSize(pointSize);
  font.setBold(true);
  return font;
}

void Report(const platform::RuntimeError& error, QWidget* form, const char* routine) {
  MessageBox::ReportFormError(error.Err(), form, QString::fromLatin1(routine));
}

}  // namespace

frmSaleMonitor::frmSaleMonitor(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmSaleMonitor"));
  setWindowTitle(QStringLiteral("نمايشگر مشتري"));
  // The cashier keeps the keyboard when it shows.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  QPalette back = palette();
  back.setColor(QPalette::Window, QColor(239, 235, 222));
  setPalette(back);

  // Invoice view.
  frmMain = new QFrame;
  frmMain->setObjectName(QStringLiteral("frmMain"));
  Grid1 = new platform::Grid;
  Grid1->setObjectName(QStringLiteral("Grid1"));
  // Set before the columns, because the header widths below are measured with this font.
  Grid1->setFont(Bold(QStringLiteral("Tahoma"), 9));
  Grid1->SetCols(kCols);
  Grid1->SetFixedCols(1);
  Grid1->SetFixedRows(1);
  Grid1->setFocusPolicy(Qt::NoFocus);
  Grid1->setToolTip(QStringLiteral("اقلام فاکتور"));
  QStringList headers;
  for (int c = 0; c < kCols; ++c) {
    const Column& column = kColumns[c];
    headers << QString::fromUtf8(column.header);
    // At least as wide as the header.
    const int header = *column.header ? Grid1->fontMetrics().horizontalAdvance(headers.last()) + 16 : 0;
    Grid1->SetColWidth(c, std::max(platform::TwipsToPixels(column.width), header));
    Grid1->SetColAlignment(c, column.alignment);
    if (*column.format) Grid1->SetColFormat(c, QString::fromLatin1(column.format));
    Grid1->SetColHidden(c, column.hidden);
  }
  // The headers of row 0 show in a header that stays in view while the lines scroll.
  Grid1->setHorizontalHeaderLabels(headers);
  Grid1->setRowHidden(0, true);
  QHeaderView* captions = Grid1->horizontalHeader();
  captions->show();
  captions->setDefaultAlignment(Qt::AlignCenter);
  captions->setFixedHeight(platform::TwipsToPixels(600));
  // Column 3 takes the width the other columns leave, so its width in kColumns does not decide its
  // final size.
  captions->setSectionResizeMode(3, QHeaderView::Stretch);
  captions->setMinimumSectionSize(0);

  Label15 = new QLabel(QStringLiteral("مبلغ قابل پرداخت :"));
  Label15->setObjectName(QStringLiteral("Label15"));
  Label15->setFont(Bold(QStringLiteral("B Titr"), 20));
  Label15->setStyleSheet(QStringLiteral("color: blue;"));
  txtSumReceived = new QLineEdit;
  txtSumReceived->setObjectName(QStringLiteral("txtSumReceived"));
  txtSumReceived->setReadOnly(true);
  txtSumReceived->setFocusPolicy(Qt::NoFocus);
  txtSumReceived->setAlignment(Qt::AlignCenter);
  txtSumReceived->setFont(Bold(QStringLiteral("Tahoma"), 28));
  txtSumReceived->setStyleSheet(QStringLiteral("background-color: rgb(213, 226, 255);"));
  Label15->setBuddy(txtSumReceived);
  auto* amount = new QHBoxLayout;
  amount->addStretch(1);
  amount->addWidget(Label15);
  amount->addWidget(txtSumReceived, 2);
  amount->addStretch(1);
  auto* invoice = new QVBoxLayout(frmMain);
  invoice->addWidget(Grid1, 1);
  invoice->addLayout(amount);

  // Thank-you view.
  frmMessage = new QFrame;
  frmMessage->setObjectName(QStringLiteral("frmMessage"));
  frmMessage->setAutoFillBackground(true);
  // The object name keeps the blue on the frame itself; QLabel derives from QFrame, so a plain
  // QFrame rule would match the labels too.
  frmMessage->setStyleSheet(QStringLiteral("QFrame#frmMessage { background-color: rgb(59, 89, 158); }"));
  lblMessage = new QLabel(QStringLiteral("از خريد شما متشکريم"));
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblCompany = new QLabel;
  lblCompany->setObjectName(QStringLiteral("lblCompany"));
  for (QLabel* label : {lblMessage, lblCompany}) {
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("background-color: palette(window); color: palette(window-text);"));
  }
  lblMessage->setFont(Bold(QStringLiteral("B Roya"), 48));
  lblCompany->setFont(Bold(QStringLiteral("B Roya"), 28));
  auto* message = new QVBoxLayout(frmMessage);
  message->setContentsMargins(0, 24, 0, 24);
  message->addStretch(1);
  message->addWidget(lblMessage);
  message->addWidget(lblCompany);
  message->addStretch(1);

  // The layouts give the controls created without a parent their owner. Both views share cell 0,0,
  // so one must be hidden while the other shows.
  auto* layout = new QGridLayout(this);
  layout->addWidget(frmMain, 0, 0);
  layout->addWidget(frmMessage, 0, 0);
  frmMessage->hide();
  connect(Grid1, &platform::Grid::RowColChange, this, &frmSaleMonitor::Grid1_RowColChange);
}

// Show events can come again while the window is open, for example after minimising; loaded_ then
// keeps Form_Load from wiping the lines on display.
void frmSaleMonitor::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Form_Load();
}

void frmSaleMonitor::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  loaded_ = false;
  ShowInvoiceView(true);
}

void frmSaleMonitor::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  SetGridFormat();
  SetMessageLabel();
}

void frmSaleMonitor::SetGridFormat() {
  // Shrinking to the header row drops the old lines before the one empty row is added. The headers
  // come last, so they stand whatever Clear removes.
  Grid1->SetRows(1);
  Grid1->Clear();
  Grid1->SetRows(2);
  Grid1->setRowHidden(0, true);
  Grid1->SetRowHeight(0, platform::TwipsToPixels(600));
  Grid1->SetRowHeight(1, platform::TwipsToPixels(800));
  for (int c = 0; c < kCols; ++c) Grid1->SetTextMatrix(0, c, QString::fromUtf8(kColumns[c].header));
}

void frmSaleMonitor::Grid1_RowColChange() {
  try {
    const int rows = Grid1->Rows();
    for (int r = 1; r < rows; ++r) {
      // Goes over all the rows each time, since adding or removing one can shift the odd and even
      // rows. With Rows() at 4, rows 1 and 3 are tinted and row 2 is white.
      for (int c = 1; c <= 9; ++c) Grid1->SetCellBackColor(r, c, r % 2 == 1 ? kTint : kWhite);
      Grid1->SetRowHeight(r, platform::TwipsToPixels(1000));
    }
  } catch (const platform::RuntimeError& e) {
    Report(e, this, "SetdgColor");
  }
}

void frmSaleMonitor::SetMessageLabel() {
  // Copies the shared values as they are now; a later change shows only after another load or
  // call. An empty value leaves its line blank.
  lblCompany->setText(gCompanyName + QStringLiteral("\r\n") + gCompanyTel + QStringLiteral("\r\n") + gCompanyAddress);
}

void frmSaleMonitor::ShowInvoiceView(bool show) {
  frmMain->setVisible(show);
  frmMessage->setVisible(!show);
}

// Asks for the frame's own hidden flag rather than isVisible(), which would be false whenever the
// window itself is not on screen.
bool frmSaleMonitor::InvoiceViewShown() const { return !frmMain->isHidden(); }
