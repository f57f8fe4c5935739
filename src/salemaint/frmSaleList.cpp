/*
 * Lists the invoices of one kind, with filters, and opens or prints the selected one. The field
 * transType_ steers the window: it enters the query, is switched between invoices and returns by
 * the mode buttons, and decides which edit window or report is used. The opener sets it before the
 * first showing, which triggers Form_Load; after that, each change of kind has to be followed by a
 * new load. Querying, filtering and row selection are left to DocumentList, which calls back for
 * the kind, the order and the opening of a row.
 */
#include "salemaint/frmSaleList.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/DocumentList.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduShellCommand.h"
#include "platform/Controls.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"
#include "salemaint/frmSaleUpdate.h"

using namespace MainModule;

namespace {

using platform::NewBox;
using platform::NewButton;

}  // namespace

frmSaleList::frmSaleList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmSaleList"));
  setWindowTitle(QStringLiteral("ليست فاکتورها"));
  auto* layout = new QVBoxLayout(this);
  auto* filters = new QGridLayout;
  cmbSelectType = new QComboBox(this);
  cmbSelectType->setObjectName(QStringLiteral("cmbSelectType"));
  txtNo = NewBox(this, "txtNo");
  // The underscore after the semicolon is the blank character of the mask, so an empty date reads
  // ____/__/__.
  txtDate1 = new platform::MaskedBox(this, "txtDate1", QStringLiteral("9999/99/99;_"));
  txtCustomerSearch = NewBox(this, "txtCustomerSearch");
  txtBase = NewBox(this, "txtBase");
  filters->addWidget(new QLabel(QStringLiteral("تعداد نمايش در ليست:"), this), 0, 0);
  filters->addWidget(cmbSelectType, 0, 1);
  filters->addWidget(new QLabel(QStringLiteral(": شماره فاكتور"), this), 0, 2);
  filters->addWidget(txtNo, 0, 3);
  filters->addWidget(new QLabel(QStringLiteral("تاريخ :"), this), 0, 4);
  filters->addWidget(txtDate1, 0, 5);
  filters->addWidget(new QLabel(QStringLiteral("نام خريدار :"), this), 1, 0);
  filters->addWidget(txtCustomerSearch, 1, 1);
  filters->addWidget(new QLabel(QStringLiteral("شماره فاکتور مبنا :"), this), 1, 2);
  filters->addWidget(txtBase, 1, 3);
  cmdSearch = NewButton(this, "cmdSearch", QStringLiteral("تاييد"));
  cmdCancelFilter = NewButton(this, "cmdCancelFilter", QStringLiteral("برداشتن فيلتر"));
  filters->addWidget(cmdSearch, 1, 4);
  filters->addWidget(cmdCancelFilter, 1, 5);
  filters->addWidget(DocumentList::NewHint(this), 2, 0, 1, 6);
  layout->addLayout(filters);
  layout->addLayout(DocumentList::NewModes(this, cmdMode1, "cmdMode1", cmdMode2, "cmdMode2", lblCaption));
  Grid1 = new platform::Grid(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->SetFixedCols(1);
  Grid1->setToolTip(QStringLiteral("باز کردن فاکتور Ctrl + Enter"));
  Grid1->setMinimumWidth(600);
  layout->addWidget(Grid1, 1);
  layout->addLayout(DocumentList::NewCommands(this, cmdOk, "cmdOk", cmdPrn, cmdExit));

  KeyFilter::Attach(cmbSelectType, FieldKind::Text);
  // Each column has a caption, an SQL expression, a width and, for the last three, a flag that
  // hides it. The col constants used for the filters and by the click handlers count on this
  // order. A missing date is given the look of the empty mask. The left joins keep invoices that
  // have no party or accounting document; T.Counter stays null for those without a party, which
  // cmdPrn_Click tests for.
  list_ = new DocumentList(
      this, Grid1,
      {.columns = {{"شماره فاكتور ", "COALESCE(H.DocNo, '')", 1305},
                   {"تاريخ", "COALESCE(H.DocDate, '____/__/__')", 1395},
                   {"طرف حساب", "COALESCE(T.Name, '') || ' ' || COALESCE(T.Value1, '')", 4005},
                   {"مبلغ فاکتور", "H.DocSum", 1500},
                   {"ش مبنا", "COALESCE(H.Base, '')", 1200},
                   {"ش سند حسابداري", "COALESCE(DH.Code, 0)", 1620},
                   {"کد فاکتور", "COALESCE(H.Code, 0)", 960, true},
                   {"کد سند حسابداري", "COALESCE(H.DocumentHID, 0)", 960, true},
                   {"Counter", "T.Counter", 960, true}},
       .from = "Whs_QTYDocH H LEFT JOIN Types T ON H.CompanyID = T.Counter "
               "LEFT OUTER JOIN tblDocumentH DH ON DH.ID = H.DocumentHID",
       .where = "H.TransType = ? AND H.DocType IS NULL",
       .number = {txtNo, colDocNo}, .date = {txtDate1, colDate}, .party = {txtCustomerSearch, colParty},
       .base = {txtBase, colBase}, .sum = colDocSum, .code = colCode, .persianParty = true, .downToList = true});
  // Supplies the value for the placeholder in the where clause. It is read at the time of the
  // call, so a switch of mode takes effect at the next load without rebuilding the list.
  list_->kind = [this] { return QVariant(transType_); };
  // DocNo is text, and as text 10 would sort before 9; the cast makes it sort as a number.
  list_->order = [this](bool) {
    return DocumentList::ChoiceOrder(cmbSelectType->currentData().toInt(), QStringLiteral("CAST(H.DocNo AS BIGINT)"),
                                     QStringLiteral("H.Code"));
  };
  list_->open = [this] { cmdOk_Click(); };

  connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
  connect(cmdCancelFilter, &QPushButton::clicked, this, [this] { FillList(); });
  connect(cmdMode1, &QPushButton::clicked, this, [this] { cmdMode_Click(1); });
  connect(cmdMode2, &QPushButton::clicked, this, [this] { cmdMode_Click(2); });
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdPrn, &QPushButton::clicked, this, [this] { cmdPrn_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
  // The list takes the whole inner area, so its grid shows as many rows and columns as it can.
  platform::FillMdiAreaAtEachShowing(this);
}

// A show event also arrives when a minimised window is restored. The loaded_ flag keeps such an
// event from reloading the list and losing the user's place.
void frmSaleList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window loads when it is shown, after the opener has set TransType.
  if (!loaded_) {
    // Set before loading, so that a further show event during the load does not start a second
    // one.
    loaded_ = true;
    Form_Load();
  }
  gActiveForm = this;
}

void frmSaleList::closeEvent(QCloseEvent* event) {
  // Makes the next showing load afresh, should the same window object be shown again.
  loaded_ = false;
  QWidget::closeEvent(event);
}

// Before the first showing this only stores the kind, and showEvent loads with it later. In a
// window already loaded, the list is renewed at once.
void frmSaleList::SetTransType(int transType) {
  transType_ = static_cast<qint16>(transType);
  if (loaded_) Form_Load();
}

void frmSaleList::Form_Load() {
  // The title names the documents listed, in the words of their menu items.
  setWindowTitle(IsPurchaseKind() ? QStringLiteral("ليست فاكتورهاي خريد") : QStringLiteral("ليست فاکتورهاي فروش"));
  DocumentList::ShowMode(cmdMode1, cmdMode2, lblCaption);
  // Has to follow ShowMode, which is handed the same label.
  lblCaption->setText(QStringLiteral("ليست فاكتور ها"));
  // The choice box is filled before the list, because the order callback reads its current entry.
  FillComboSelectType();
  FillList();
  // Ctrl+Enter opens the first invoice at once.
  list_->FocusFirstRow();
}

void frmSaleList::FillComboSelectType() { DocumentList::FillChoice(cmbSelectType); }

// Loads without the filters, so the button that removes the filter uses it as well.
void frmSaleList::FillList() { list_->Load(false, QStringLiteral("FillList")); }

void frmSaleList::cmdSearch_Click() { list_->Load(true, QStringLiteral("cmdSearch_Click")); }

// Mode 2 shows the returns and mode 1 the invoices they belong to: a sale list goes from 2 to 3
// and back, a purchase list from 1 to 4 and back. Pressing the button of the current mode leaves
// the kind alone, as 3 has no case under mode 2, and merely reloads.
void frmSaleList::cmdMode_Click(int mode) {
  DocumentList::ShowMode(mode == 1 ? cmdMode1 : cmdMode2, mode == 1 ? cmdMode2 : cmdMode1, lblCaption);
  if (mode == 2) {
    if (transType_ == 2) transType_ = 3;
    else if (transType_ == 1) transType_ = 4;
  } else {
    if (transType_ == 3) transType_ = 2;
    else if (transType_ == 4) transType_ = 1;
  }
  FillList();
}

void frmSaleList::cmdOk_Click() {
  const int row = list_->CurrentRow();
  // Row 0 is the header and stands for no selection.
  if (row == 0) return;
  const double code = list_->CurrentCode();
  // Only an invoice still marked updatable opens for editing, of every kind.
  if (!mduPublicMethod::GetIsUpdatableFactor(static_cast<qint32>(code))) {
    MessageBox::MsgBox(QStringLiteral("شما مجاز به ويرايش فاکتور مورد نظر نيستيد") + QStringLiteral("\r\n") +
                           QStringLiteral("براي اطلاعات بيشتر در رابطه با چگونگي ويرايش فاکتور با مدير سيستم تماس "
                                          "حاصل فرمائيد."),
                       MessageBox::vbInformation, QStringLiteral("توجه!"));
    return;
  }
  // Purchases open beside the list and leave it usable, while sales open in a modal window that
  // also needs the DocumentHID from its hidden column.
  if (IsPurchaseKind())
    OpenPurchase(code);
  else
    OpenSale(code, static_cast<int>(Numeric::NumericPrefix(Grid1->TextMatrix(row, colDocumentHID))));
}

// Reaches the purchase window only through its registered name, its properties and its invokable
// methods, so this class needs no header of it. The names in the strings must match that window
// exactly, since the compiler cannot check them.
void frmSaleList::OpenPurchase(double code) {
  const QString name = QStringLiteral("frmBuyUpdate");
  QWidget* window = WindowRegistry::IsRegistered(name) ? WindowRegistry::Instance(name) : nullptr;
  if (!window) {
    MessageBox::MsgBox(QStringLiteral("ويرايش فاکتور خريد در دسترس نيست"), MessageBox::vbInformation,
                       QStringLiteral("توجه!"));
    return;
  }
  // The kind and the code go in first, so that the setup call below already finds them.
  window->setProperty("mode", transType_);
  window->setProperty("Code", code);
  // Direct calls run to their end one after another, so the sum is calculated only after the setup
  // and the accounting groups are done.
  QMetaObject::invokeMethod(window, "frmBuyUdateSetup", Qt::DirectConnection);
  QMetaObject::invokeMethod(window, "FillAccountingGroup", Qt::DirectConnection);
  QMetaObject::invokeMethod(window, "CalculateSum", Qt::DirectConnection);
  // Read after the setup call, with grouping commas removed: 1,205 is stored as 1205.
  if (auto* number = window->findChild<QLineEdit*>(QStringLiteral("txtNo")))
    window->setProperty("LastDocNo", static_cast<qint32>(Numeric::NumericPrefix(RemoveCommas(number->text()))));
  // Modeless, in the main window's inner area beside the list.
  WindowRegistry::ShowBeside(this, window);
}

void frmSaleList::OpenSale(double code, int documentHID) {
  auto* window = qobject_cast<frmSaleUpdate*>(WindowRegistry::Instance(QStringLiteral("frmSaleUpdate")));
  // The cast also gives null when the registered window is of another class, and then nothing
  // opens.
  if (!window) return;
  // Loading comes first, then the three values, then the setup that works with them; exec returns
  // only when the window is closed.
  window->Form_Load();
  window->mode = transType_;
  window->Code = code;
  window->DocumentHID = documentHID;
  window->frmSaleUdateSetup();
  window->exec();
}

// A purchase report takes the code alone, a sale report the code and the balance of the party.
void frmSaleList::cmdPrn_Click() {
  const int row = list_->CurrentRow();
  if (row == 0) return;
  const QString code = mduShellCommand::Number(list_->CurrentCode());
  if (IsPurchaseKind()) {
    mduShellCommand::SendCommand(QStringLiteral("mnuRptBuyFactor"), {code});
    return;
  }
  // GetRemainAccount is called for its effect on this shared value. The reset makes an invoice
  // without a party print 0 and not the balance left by an earlier call.
  gRemainAccount = 0;
  const QString counter = Grid1->TextMatrix(row, colCounter).trimmed();
  if (!counter.isEmpty()) mduPublicMethod::GetRemainAccount(static_cast<qint32>(Numeric::NumericPrefix(counter)));
  mduShellCommand::SendCommand(QStringLiteral("mnuRptSaleFactor"), {code, mduShellCommand::Number(gRemainAccount)});
}
