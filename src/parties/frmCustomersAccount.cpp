/*
 * Two windows on customers' sales accounts. The first rereads the totals each time the program
 * shows it and lists one row per customer, with the customer's id in a hidden last column. Its
 * history button or a double-click takes that id from the current row, gives the second window its
 * party type, then the id, and shows it alongside. The second lists the parties of that type and
 * selects the one asked for; selecting a party reads its invoices, from which the lower grid and
 * the total balance are both filled. The hidden id columns tie the rows to the database, so they
 * must stay in step with the column order.
 */
#include "parties/frmCustomersAccount.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MyClass.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduShellCommand.h"
#include "parties/CustomerAccounts.h"
#include "parties/PartyWidgets.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;
using namespace parties::ui;

namespace {

const QString kAmount = QStringLiteral("#,###");
// Grid columns of the hidden ids. Column 0 holds the row number, so bound values start at column
// 1: the eighth value of an account row is in column 8, and the seventh field of the party query
// is in column 7.
constexpr int kAccountId = 8;
constexpr int kPartyId = 7;

// Inside an MDI area the window's parent is its QMdiSubWindow frame, and the frame is what gets
// closed. With no such parent the cast gives null and the window closes itself.
void CloseWindow(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
    sub->close();
  else
    window->close();
}

}  // namespace

frmCustomersAccount::frmCustomersAccount(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmCustomersAccount"));
  setWindowTitle(QStringLiteral("وضعيت حساب مشتريان داراي گردش حساب"));
  setLayoutDirection(Qt::RightToLeft);

  auto* heading = new QLabel(QStringLiteral(" مشترياني که داراي گردش ميباشند"), this);
  heading->setAlignment(Qt::AlignCenter);
  heading->setFrameShape(QFrame::Panel);
  heading->setFrameShadow(QFrame::Raised);
  Grid1 = NewList(this, "Grid1");
  Grid1->SetStretchCol(2);  // the customer's name
  cmdCardex = NewButton(this, "cmdCardex", QStringLiteral("گردش حساب"));
  cmdPrint = NewButton(this, "cmdPrint", QStringLiteral("چاپ"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdCardex);
  buttons->addWidget(cmdPrint);
  buttons->addStretch();
  buttons->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(Grid1, 1);
  layout->addLayout(buttons);
  resize(900, 520);

  connect(cmdCardex, &QPushButton::clicked, this, &frmCustomersAccount::cmdCardex_Click);
  connect(Grid1, &platform::Grid::DblClick, this, &frmCustomersAccount::cmdCardex_Click);
  // Sorting moves whole rows, their old numbers included, so column 0 is numbered again from the
  // top.
  connect(Grid1, &platform::Grid::AfterSort, this, [this] { NumberRows(*Grid1); });
  // Printing is done by another program, started with this command; neither the selected row nor
  // the listed figures are passed to it.
  connect(cmdPrint, &QPushButton::clicked, this,
          [] { mduShellCommand::StartDovrinAcc(mduShellCommand::CommandLine(QStringLiteral("mnuRptCustomerAccount"))); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  MessageBox::FormInit(this);
}

// Spontaneous show events come from the window system, for instance on restoring a minimized
// window. Skipping them avoids a database read each time; only a show made by the program
// refreshes the list.
void frmCustomersAccount::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FillList();
}

// Qt sends ActivationChange on losing activation as well as on gaining it, so isActiveWindow() is
// tested to keep a window being left from registering itself.
void frmCustomersAccount::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

void frmCustomersAccount::FillList() {
  // Set as the first step of the body below, so it tells whether the body ran at all. If it never
  // did, the grid is emptied at the end rather than left with rows from an earlier showing.
  bool opened = false;
  WithConnection(this, QStringLiteral("Form_Load"), [&] {
    opened = true;
    QVector<QVector<QVariant>> rows;
    for (const parties::AccountStatus& s : parties::CustomersWithSales(*gConnection))
      rows.append({s.Code, s.Name, s.Sales, s.Received, s.Returns, s.PaidBack, s.Balance(), s.Counter});
    // The captions follow the order of the values appended above; a value added or moved shifts
    // the amount columns 3 to 7 and kAccountId too.
    Grid1->BindRows({QStringLiteral("کد مشتري"), QStringLiteral("نام مشتري"), QStringLiteral("قابل دريافت بابت فروش"),
                     QStringLiteral("دريافت از مشتري"), QStringLiteral("قابل پرداخت بابت مرجوعي"),
                     QStringLiteral("پرداخت به مشتري"), QStringLiteral("مانده"), QStringLiteral("CustomerID")},
                    rows);
    for (int col = 3; col <= 7; ++col) {
      Grid1->SetColFormat(col, kAmount);
      Grid1->SetColWidth(col, 120);
    }
    Grid1->SetColWidth(0, 40);
    Grid1->SetColWidth(2, 200);
    Grid1->SetColHidden(kAccountId, true);
    // A twip is 1/1440 inch, so 400 twips are about 27 pixels at 96 dpi. The loop starts at row 0
    // and so sizes the header as well.
    const int height = platform::TwipsToPixels(400);
    for (int row = 0; row < Grid1->Rows(); ++row) Grid1->SetRowHeight(row, height);
    NumberRows(*Grid1);
  });
  if (!opened) Grid1->BindRows({}, {});
}

// Opens the history of the current row's customer. An id of 0 still opens the window, with its
// party list filled but no party picked.
void frmCustomersAccount::cmdCardex_Click() {
  const qint32 counter = CellCounter(*Grid1, Grid1->Row(), kAccountId);
  auto* history = qobject_cast<frmCustomersBuy*>(WindowRegistry::Instance(QStringLiteral("frmCustomersBuy")));
  if (!history) return;
  // The type has to be set before the setup call, whose query filters on it.
  history->SetTypeNo(11);
  history->frmCustomersBuySetup(counter);
  WindowRegistry::ShowBeside(this, history);
}

frmCustomersBuy::frmCustomersBuy(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmCustomersBuy"));
  setWindowTitle(QStringLiteral("نمايش خريد مشتريان"));
  setLayoutDirection(Qt::RightToLeft);
  // Without this, Qt would not paint the palette's window colour when the widget is a child, as it
  // is inside an MDI frame.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(239, 235, 222));
  setPalette(palette);

  auto* parties = new QGroupBox(QStringLiteral("اشخاص"), this);
  Grid1 = NewList(parties, "Grid1");
  auto* partiesLayout = new QVBoxLayout(parties);
  partiesLayout->addWidget(Grid1);

  lblName = new QLabel(this);
  lblName->setObjectName(QStringLiteral("lblName"));
  lblNameDown = new QLabel(this);
  lblNameDown->setObjectName(QStringLiteral("lblNameDown"));
  Grid2 = NewList(this, "Grid2");
  txtRemaind = NewBox(this, "txtRemaind", QStringLiteral("مانده کل حساب مشتري"));
  txtRemaind->setReadOnly(true);
  auto* buysHead = new QHBoxLayout;
  buysHead->addWidget(new QLabel(QStringLiteral("خريد مشتريان"), this));
  buysHead->addWidget(lblName, 1);
  auto* accountRow = new QHBoxLayout;
  accountRow->addWidget(new QLabel(QStringLiteral("حساب مشتري"), this));
  accountRow->addWidget(lblNameDown, 1);
  accountRow->addWidget(txtRemaind);
  auto* note = new QLabel(
      QStringLiteral("توجه : در مورد ستون مانده + نشان دهنده بدهي و  -  نشان دهنده بستانکاري مشتري است"), this);
  note->setWordWrap(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(parties, 1);
  layout->addLayout(buysHead);
  layout->addWidget(Grid2, 1);
  layout->addLayout(accountRow);
  layout->addWidget(note);
  resize(820, 600);

  // A click forgets the shown row first, so clicking the same party again rereads its invoices.
  // Plain movement keeps it: going from column 2 to column 3 of row 5 raises RowColChange, but row
  // 5 is already shown and nothing is read.
  connect(Grid1, &platform::Grid::Click, this, [this] {
    shownRow_ = -1;
    ShowCustomerInvoices();
  });
  connect(Grid1, &platform::Grid::RowColChange, this, &frmCustomersBuy::ShowCustomerInvoices);
  connect(Grid1, &platform::Grid::AfterSort, this, [this] {
    NumberRows(*Grid1);
    // After a sort the same row number may hold another party. If row 3 was shown, the remembered
    // 3 would otherwise block loading whoever is now in row 3.
    shownRow_ = -1;
  });
  connect(Grid2, &platform::Grid::AfterSort, this, [this] { NumberRows(*Grid2); });
  MessageBox::FormInit(this);
}

void frmCustomersBuy::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

// Empties the details, refills the party list for typeNo_, then selects the party whose id is
// counter. With 0, or an id not in the list, the details stay empty until a party is chosen.
void frmCustomersBuy::frmCustomersBuySetup(int counter) {
  shownRow_ = -1;
  Grid2->BindRows({}, {});
  txtRemaind->clear();
  lblName->clear();
  lblNameDown->clear();
  RunOnConnection([&] {
    const db::RecordsetPtr rs = gConnection->Execute(
        QStringLiteral("SELECT COALESCE(Code, '') AS Code, COALESCE(Name, '') AS Name, COALESCE(Value1, '') AS Value1, "
                       "COALESCE(Value2, '') AS Value2, COALESCE(Value3, '') AS Value3, COALESCE(Value5, '') AS Value5, "
                       "Counter FROM Types WHERE TypeNo = ? ORDER BY COALESCE(Value1, ''), Counter"),
        {typeNo_});
    // Keeps the grid's signals from starting ShowCustomerInvoices while the list is half built.
    // The error handler lifts the block too, otherwise the grid would stay deaf to clicks after a
    // failed read.
    Grid1->blockSignals(true);
    SetDataSource(*Grid1, *rs);
    const QStringList captions{QString(), QStringLiteral("شماره مشتري"), QStringLiteral("نام"),
                               QStringLiteral("نام خانوادگي"), QStringLiteral("تلفن 1"), QStringLiteral("تلفن 2"),
                               QStringLiteral("موبايل"), QStringLiteral("id")};
    for (int col = 0; col < captions.size() && col < Grid1->Cols(); ++col) Grid1->SetTextMatrix(0, col, captions[col]);
    Grid1->SetColHidden(kPartyId, true);
    Grid1->SetColWidth(0, 40);
    NumberRows(*Grid1);
    Grid1->blockSignals(false);
  }, [&](const platform::RuntimeError& e) {
    Grid1->blockSignals(false);
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("frmCustomersBuySetup"));
  });
  if (counter == 0) return;
  for (int row = Grid1->FixedRows(); row < Grid1->Rows(); ++row) {
    if (CellCounter(*Grid1, row, kPartyId) == counter) {
      Grid1->SetRow(row);
      Grid1->ShowCell(row, 1);
      // Called directly so that loading does not depend on SetRow raising a signal. If it did and
      // the invoices were loaded, shownRow_ already equals this row and the call returns at once.
      ShowCustomerInvoices();
      return;
    }
  }
}

// The current party's invoices with what remains of each, and its balance, worked
// out from the amounts themselves.
void frmCustomersBuy::ShowCustomerInvoices() {
  const int row = Grid1->Row();
  // Leaves out the header, a row outside the grid and the party already on display.
  if (row < Grid1->FixedRows() || row >= Grid1->Rows() || row == shownRow_) return;
  const qint32 counter = CellCounter(*Grid1, row, kPartyId);
  QList<parties::InvoiceBalance> invoices;
  if (!WithConnection(this, QStringLiteral("ShowCustomerInvoices"),
                      [&] { invoices = parties::CustomerInvoices(*gConnection, counter); }))
    return;
  // Recorded only after a successful read: a failed one returns earlier, leaving the previous
  // details in place and letting the same row be tried again.
  shownRow_ = row;
  QVector<QVector<QVariant>> rows;
  for (const parties::InvoiceBalance& invoice : invoices)
    rows.append({invoice.DocNo, invoice.IsSale() ? QStringLiteral("فروش") : QStringLiteral("مرجوعي"), invoice.DocDate,
                 invoice.Amount, invoice.Received, invoice.Remaining(), invoice.TransType});
  Grid2->BindRows({QStringLiteral("شماره فاكتور"), QStringLiteral("نوع فاکتور"), QStringLiteral("تاريخ فاكتور"),
                   QStringLiteral("مبلغ   فاكتور"), QStringLiteral("كل مبالغ دريافتي/پرداختي بابت فاكتور"),
                   QStringLiteral("مانده فاكتور"), QString()},
                  rows);
  // The amount, the sum settled and the remainder are the fourth to sixth values, hence columns 4
  // to 6. The seventh, TransType, has no caption and is hidden.
  for (int col = 4; col <= 6; ++col) {
    Grid2->SetColFormat(col, kAmount);
    Grid2->SetColWidth(col, 140);
  }
  Grid2->SetColWidth(0, 40);
  Grid2->SetColHidden(7, true);
  NumberRows(*Grid2);
  const QString name = Grid1->TextMatrix(row, 2) + QLatin1Char(' ') + Grid1->TextMatrix(row, 3);
  lblName->setText(name);
  lblNameDown->setText(name);
  // Worked out from the same invoices the grid shows, without a second query, so the total and the
  // rows come from one reading.
  txtRemaind->setText(GroupThousands(parties::TotalRemaining(invoices), 0));
}
