/*
 * Lists the parties a caller may choose from and hands the chosen one back to it. SetOpener has to
 * run first: it stores the caller and its kinds and loads the full list, which Search then
 * replaces with a narrowed one. Both take their SQL from PartyListQuery and load it through
 * FillList, which keeps the recordset in mList. cmdOk_Click reads the current grid row and passes
 * it on; leaving by either button forgets the caller.
 */
#include "parties/frmCompanySearch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "parties/PartySearch.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/SearchList.h"

namespace {

// Column 0 holds the row number; 1 to 4 follow the order of the SELECT in PartyListQuery, so a
// change there must be repeated here.
enum Column { kNumber = 0, kCode = 1, kName = 2, kFamily = 3, kCounter = 4 };

}  // namespace

frmCompanySearch::frmCompanySearch(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCompanySearch"));
  setWindowTitle(QStringLiteral("جستجوي طرف حساب"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  lblSearch = new QLabel(QStringLiteral("جستجو :"), this);
  lblSearch->setObjectName(QStringLiteral("lblSearch"));
  txtSearch = new QLineEdit(this);
  txtSearch->setObjectName(QStringLiteral("txtSearch"));
  txtSearch->setToolTip(QStringLiteral("شروع عمليات جستجو با کليد Enter"));
  lblSearch->setBuddy(txtSearch);

  Grid1 = new platform::Grid(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->SetStretchCol(kName);
  Grid1->SetUserSort(true);
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  cmdOk = new QPushButton(QStringLiteral("&تاييد"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdCancel = new QPushButton(QStringLiteral("&خروج"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // Enter belongs to the search box and the list.
  for (QPushButton* button : {cmdOk, cmdCancel}) {
    // QDialog makes its push buttons auto-default, and Enter in the search box would then press
    // one of them.
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  auto* top = new QHBoxLayout;
  top->addWidget(lblSearch);
  top->addWidget(txtSearch, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  auto* layout = new QGridLayout(this);
  layout->addLayout(top, 0, 0);
  layout->addWidget(Grid1, 1, 0);
  layout->addLayout(buttons, 2, 0);
  resize(520, 420);

  KeyFilter::Attach(txtSearch, FieldKind::Text, FieldOption::PersianKeyboard);
  // The first callback reloads the list from the box, the second takes the current row just as the
  // OK button does.
  platform::SearchList::Attach(txtSearch, Grid1, [this] { Search(); }, [this] { cmdOk_Click(); });

  connect(Grid1, &platform::Grid::DblClick, this, &frmCompanySearch::cmdOk_Click);
  connect(Grid1, &platform::Grid::KeyDownEvent, this, [this](int key, Qt::KeyboardModifiers) {
    // Qt reports the main Enter key and the one on the keypad as two different keys.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) cmdOk_Click();
  });
  // A sort moves the rows together with their old numbers, so column 0 is written again from the
  // top.
  connect(Grid1, &platform::Grid::AfterSort, this, [this] { WriteRowNumbers(); });
  connect(cmdOk, &QPushButton::clicked, this, &frmCompanySearch::cmdOk_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmCompanySearch::cmdCancel_Click);
  MessageBox::FormInit(this);
}

void frmCompanySearch::SetOpener(QWidget* opener, const QVariantMap& options) {
  Ofrm = opener;
  // The kinds must be known before frmCompanySearchSetup below, which builds its query from them.
  mKinds = parties::PartyKindsFor(parties::CallerName(opener), options);
  txtSearch->clear();
  // Emptied first, so that when the new query fails no party of the previous caller is left to
  // pick.
  Grid1->BindRows({}, {});
  frmCompanySearchSetup();
  txtSearch->setFocus(Qt::OtherFocusReason);
}

void frmCompanySearch::frmCompanySearchSetup() {
  const parties::ListQuery query = parties::PartyListQuery(mKinds);
  FillList(query.sql, query.params, QStringLiteral("frmCompanySearchSetup"));
}

void frmCompanySearch::Search() {
  const QString text = MainModule::RemoveQuotes(txtSearch->text()).trimmed();
  // The text counts as a filter even when the box is empty; it then has no numeric value, and the
  // search runs on the names.
  const parties::ListQuery query = parties::PartyListQuery(mKinds, text, true);
  FillList(query.sql, query.params, QStringLiteral("Search"));
}

void frmCompanySearch::FillList(const QString& sql, const QVariantList& params, const QString& routine) {
  using namespace MainModule;
  WithConnection(this, routine, [&] {
    // Connection and recordset are kept in a member, not in locals, so they outlive this call.
    mList.Cn = gConnection;
    mList.Rs = gConnection->Execute(sql, params);
    SetDataSource(*Grid1, *mList.Rs);
    // Titles and widths are set after the rows are bound, when the columns exist, and again on
    // each load.
    Grid1->SetTextMatrix(0, kCode, QStringLiteral("کد طرف حساب"));
    Grid1->SetTextMatrix(0, kName, QStringLiteral("نام"));
    Grid1->SetTextMatrix(0, kFamily, QStringLiteral("نام خانوادگي"));
    Grid1->SetTextMatrix(0, kCounter, QStringLiteral("id"));
    Grid1->SetColWidth(kNumber, 40);
    Grid1->SetColWidth(kCode, 110);
    Grid1->SetColWidth(kName, 150);
    Grid1->SetColWidth(kFamily, 170);
    Grid1->SetColWidth(kCounter, 0);
    // The column is out of sight but must stay in the grid: cmdOk_Click reads the party's id from
    // it.
    Grid1->SetColHidden(kCounter, true);
    // Pending events run before the numbering, so WriteRowNumbers counts the rows the grid holds
    // after them.
    QCoreApplication::processEvents();
    WriteRowNumbers();
  });
}

void frmCompanySearch::WriteRowNumbers() {
  for (int row = Grid1->FixedRows(); row < Grid1->Rows(); ++row)
    Grid1->SetTextMatrix(row, kNumber, QString::number(row - Grid1->FixedRows() + 1));
}

// The current row goes to the caller; an empty list hands nothing back.
void frmCompanySearch::cmdOk_Click() {
  // Without a data row or the id column there is nothing to read; the dialog still closes as
  // accepted.
  if (Grid1->Rows() > Grid1->FixedRows() && Grid1->Cols() > kCounter) {
    // The current row can lie in the headings; with one fixed row, row 0 becomes row 1, the first
    // party.
    const int row = std::max(Grid1->Row(), Grid1->FixedRows());
    const qint32 id = Numeric::WholeNumber32(Numeric::NumericPrefix(Grid1->TextMatrix(row, kCounter)));
    const QString name = Grid1->TextMatrix(row, kName).trimmed() + QLatin1Char(' ') + Grid1->TextMatrix(row, kFamily).trimmed();
    const QString code = Grid1->TextMatrix(row, kCode).trimmed();
    // Ofrm turns null by itself when the caller is destroyed; the name is then empty and the cast
    // below gives null, so nothing is handed over.
    QWidget* caller = Ofrm.data();
    // Set before SetParty, so a sale window can already read it inside that call.
    if (parties::CallerName(caller).compare(QStringLiteral("frmSale"), Qt::CaseInsensitive) == 0)
      MainModule::gSelectedCounter = id;
    // QWidget and PartyOpener are unrelated types, so only a run-time cast can find the second in
    // the caller; a caller that does not implement it gets no party.
    if (auto* opener = dynamic_cast<Openers::PartyOpener*>(caller)) opener->SetParty(id, name, code);
  }
  Ofrm = nullptr;
  accept();
}

void frmCompanySearch::cmdCancel_Click() {
  // The caller is forgotten without SetParty, and gSelectedCounter keeps its earlier value.
  Ofrm = nullptr;
  reject();
}

void frmCompanySearch::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Qt sends this event when the window loses activation too; the second test keeps only the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) MainModule::gActiveForm = this;
}
