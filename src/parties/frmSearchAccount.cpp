/*
 * Shows a modal dialog that searches accounts by text and hands the picked one to the window that
 * opened it. SetOpener must run first, since it stores the caller in Ofrm and binds an empty list.
 * A search then puts its recordset in mList, from which BindList fills the grid. OK and Cancel
 * both report through Openers::AccountOpener, drop the caller and close the dialog; whether they
 * send anything depends on the grid holding rows.
 */
#include "parties/frmSearchAccount.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "parties/PartySearch.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/SearchList.h"

namespace {

// Grid columns; 1 to 3 follow the field order ID, Code, Name of the bound rows, so the account
// query has to return its fields in that order.
enum Column { kNumber = 0, kId = 1, kCode = 2, kName = 3 };

}  // namespace

frmSearchAccount::frmSearchAccount(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSearchAccount"));
  setWindowTitle(QStringLiteral("جستجوي طرف حساب"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  fraSearch = new QGroupBox(QStringLiteral("جستجو"), this);
  fraSearch->setObjectName(QStringLiteral("fraSearch"));
  txtSearch = new QLineEdit(fraSearch);
  txtSearch->setObjectName(QStringLiteral("txtSearch"));
  cmdSearch = new QPushButton(QStringLiteral("Go"), fraSearch);
  cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
  auto* frame = new QHBoxLayout(fraSearch);
  frame->addWidget(txtSearch, 1);
  frame->addWidget(cmdSearch);

  dgAccount = new platform::Grid(this);
  dgAccount->setObjectName(QStringLiteral("dgAccount"));
  dgAccount->SetStretchCol(kName);
  dgAccount->SetUserSort(true);
  dgAccount->setSelectionBehavior(QAbstractItemView::SelectRows);

  cmdOk = new QPushButton(QStringLiteral("&OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // Qt makes push buttons in a dialog auto-default, so Enter could press one of them besides
  // running the grid's own key handler.
  for (QPushButton* button : {cmdSearch, cmdOk, cmdCancel}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fraSearch);
  layout->addWidget(dgAccount, 1);
  layout->addLayout(buttons);
  resize(460, 400);

  KeyFilter::Attach(txtSearch, FieldKind::Text, FieldOption::PersianKeyboard);
  platform::SearchList::Attach(txtSearch, dgAccount, [this] { cmdSearch_Click(); }, [this] { cmdOk_Click(); });

  connect(cmdSearch, &QPushButton::clicked, this, &frmSearchAccount::cmdSearch_Click);
  connect(dgAccount, &platform::Grid::DblClick, this, &frmSearchAccount::cmdOk_Click);
  connect(dgAccount, &platform::Grid::KeyDownEvent, this, [this](int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) cmdOk_Click();
  });
  connect(dgAccount, &platform::Grid::KeyUpEvent, this, [this](int key, Qt::KeyboardModifiers modifiers) {
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !(modifiers & Qt::ShiftModifier))
      dgAccount->setFocus(Qt::OtherFocusReason);
  });
  // Numbers belong to positions, not accounts, so they are written again after each sort.
  connect(dgAccount, &platform::Grid::AfterSort, this, [this] { WriteRowNumbers(); });
  connect(cmdOk, &QPushButton::clicked, this, &frmSearchAccount::cmdOk_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmSearchAccount::cmdCancel_Click);
  MessageBox::FormInit(this);
}

void frmSearchAccount::SetOpener(QWidget* opener, const QVariantMap& options) {
  (void)options;
  Ofrm = opener;
  txtSearch->clear();
  // Replacing the recordset drops the result of an earlier search, so Cancel straight after
  // opening leaves the caller's account alone.
  mList.Rs = std::make_shared<db::Recordset>();
  BindList();
  txtSearch->setFocus(Qt::OtherFocusReason);
}

void frmSearchAccount::txtSearch_KeyPress(int& keyAscii) {
  if (keyAscii == 13) {
    keyAscii = 0;
    cmdSearch_Click();
    return;
  }
  keyAscii = MainModule::FilterKeyAscii(KeyFilter::KindText(FieldKind::Text), keyAscii);
}

void frmSearchAccount::cmdSearch_Click() {
  using namespace MainModule;
  WithConnection(this, QStringLiteral("cmdSearch_Click"), [&] {
    const parties::ListQuery query = parties::AccountListQuery(txtSearch->text());
    mList.Cn = gConnection;
    mList.Rs = gConnection->Execute(query.sql, query.params);
    BindList();
    QCoreApplication::processEvents();
  });
}

void frmSearchAccount::BindList() {
  // A recordset without fields has no columns to bind, so the headings alone are given and the
  // column settings below still find columns 0 to 3.
  if (mList.Rs->FieldCount() == 0)
    dgAccount->BindRows({QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name")}, {});
  else
    SetDataSource(*dgAccount, *mList.Rs);
  dgAccount->SetTextMatrix(0, kId, QStringLiteral("ID"));
  dgAccount->SetTextMatrix(0, kCode, QStringLiteral("کد حساب"));
  dgAccount->SetTextMatrix(0, kName, QStringLiteral("نام حساب"));
  dgAccount->SetColWidth(kNumber, 40);
  // The id is hidden but stays in the row, because cmdOk_Click reads it from the cell.
  dgAccount->SetColHidden(kId, true);
  dgAccount->SetColWidth(kCode, 110);
  dgAccount->SetColWidth(kName, 240);
  WriteRowNumbers();
}

void frmSearchAccount::WriteRowNumbers() {
  // With one fixed row, grid row 1 gets number 1 and row 5 gets 5; with two, row 2 gets 1.
  for (int row = dgAccount->FixedRows(); row < dgAccount->Rows(); ++row)
    dgAccount->SetTextMatrix(row, kNumber, QString::number(row - dgAccount->FixedRows() + 1));
}

bool frmSearchAccount::HasRows() const { return dgAccount->Rows() > dgAccount->FixedRows(); }

void frmSearchAccount::cmdOk_Click() {
  if (HasRows()) {
    // A current row inside the headings is moved to the first data row: Row 0 with one fixed row
    // gives max(0, 1) = 1, so OK without a choice takes the first account.
    const int row = std::max(dgAccount->Row(), dgAccount->FixedRows());
    const qint32 id = Numeric::WholeNumber32(Numeric::NumericPrefix(dgAccount->TextMatrix(row, kId)));
    const QString name = dgAccount->TextMatrix(row, kName).trimmed();
    // Ofrm is a QPointer and turns null when the caller is destroyed; the cast then yields null,
    // as it does for a caller that is no AccountOpener, and the dialog just closes.
    if (auto* opener = dynamic_cast<Openers::AccountOpener*>(Ofrm.data())) opener->SetAccount(id, name);
  }
  Ofrm = nullptr;
  accept();
}

// After a search that found rows the caller's account is cleared; an empty list
// leaves it alone.
void frmSearchAccount::cmdCancel_Click() {
  QCoreApplication::processEvents();
  if (HasRows())
    if (auto* opener = dynamic_cast<Openers::AccountOpener*>(Ofrm.data())) opener->SetAccount(0, QString());
  Ofrm = nullptr;
  reject();
}

void frmSearchAccount::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) MainModule::gActiveForm = this;
}
