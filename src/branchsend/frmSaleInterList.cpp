/*
 * Lists the centre's internal documents on two pages, the sends to branches and the returns from
 * them, with one page on view at a time. BuildPage makes both and gives each a DocumentList, which
 * ties that page's filter boxes and grid to a query on Whs_QTYDocHInternal. Form_Load fills only
 * the sends; the returns are queried when their page is chosen. Opening and printing both take the
 * document code from the page on view, so which frame is hidden is state that the commands depend
 * on.
 */
#include "branchsend/frmSaleInterList.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "branchsend/frmSaleInterUpdate.h"
#include "core/DocumentList.h"
#include "core/InternalDocuments.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduShellCommand.h"
#include "platform/Controls.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"

using namespace MainModule;

// Builds the controls without loading a list; that waits for the first show. The connects come
// last because they need the buttons that NewModes, BuildPage and NewCommands put into the
// members.
frmSaleInterList::frmSaleInterList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmSaleInterList"));
  setWindowTitle(QStringLiteral("ليست فاکتورهاي ارسال و برگشت از ارسال مرکز و شعبه"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(
      DocumentList::NewModes(this, btnFactorList, "btnFactorList", btnFactorRList, "btnFactorRList", lblCaption));
  fraTabFactor = BuildPage(true);
  fraTabFactorR = BuildPage(false);
  layout->addWidget(fraTabFactor, 1);
  layout->addWidget(fraTabFactorR, 1);
  fraTabFactorR->hide();
  layout->addLayout(DocumentList::NewCommands(this, cmdOK, "cmdOK", cmdPrn, cmdExit));
  cmdOK->setToolTip(QStringLiteral("باز کردن فاکتور"));
  platform::ScrollContent(this);

  connect(btnFactorList, &QPushButton::clicked, this, [this] { btnFactorList_Click(); });
  connect(btnFactorRList, &QPushButton::clicked, this, [this] { btnFactorRList_Click(); });
  connect(cmdSearchFactor, &QPushButton::clicked, this, [this] { cmdSearchFactor_Click(); });
  connect(cmdSearch2, &QPushButton::clicked, this, [this] { cmdSearch2_Click(); });
  // Dropping a filter is simply an unfiltered reload of the page.
  connect(cmdCancelFilterFactor, &QPushButton::clicked, this, [this] { FillFactorList(); });
  connect(cmdCancelFilter2, &QPushButton::clicked, this, [this] { FillFactorRList(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdPrn, &QPushButton::clicked, this, [this] { cmdPrn_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
}

// The page of the sends (with the choice of rows listed) or of the returns.
QFrame* frmSaleInterList::BuildPage(bool sends) {
  // References to the member pointers, so the assignments below set the members of the chosen
  // page. With plain pointers the members would stay unset and the constructor's connects would
  // have no buttons to work on.
  QLineEdit*& number = sends ? txtNo : txtNo2;
  QLineEdit*& date = sends ? txtDateFactor : txtDateFactorR;
  QLineEdit*& name = sends ? txtCustomerSearch : txtCustomerSearch2;
  QPushButton*& search = sends ? cmdSearchFactor : cmdSearch2;
  QPushButton*& cancel = sends ? cmdCancelFilterFactor : cmdCancelFilter2;
  platform::Grid*& grid = sends ? grdFactor : grdFactorR;
  auto* frame = new QFrame(this);
  frame->setObjectName(sends ? QStringLiteral("fraTabFactor") : QStringLiteral("fraTabFactorR"));
  auto* layout = new QGridLayout(frame);
  number = platform::NewBox(frame, sends ? "txtNo" : "txtNo2");
  date = new platform::MaskedBox(frame, sends ? "txtDateFactor" : "txtDateFactorR", QStringLiteral("####/##/##;_"));
  name = platform::NewBox(frame, sends ? "txtCustomerSearch" : "txtCustomerSearch2");
  search = platform::NewButton(frame, sends ? "cmdSearchFactor" : "cmdSearch2", QStringLiteral("تاييد"));
  cancel = sends ? platform::NewButton(frame, "cmdCancelFilterFactor", QStringLiteral("برداشتن فيلتر"))
                 : platform::NewButton(frame, "cmdCancelFilter2", QStringLiteral("بدون فيلتر"));
  layout->addWidget(new QLabel(QStringLiteral(": شماره فاكتور"), frame), 0, 0);
  layout->addWidget(number, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("تاريخ :"), frame), 0, 2);
  layout->addWidget(date, 0, 3);
  layout->addWidget(new QLabel(QStringLiteral("نام خريدار :"), frame), 1, 0);
  layout->addWidget(name, 1, 1);
  layout->addWidget(search, 1, 2);
  layout->addWidget(cancel, 1, 3);
  // Only the sends page has this box, so code shared by both pages must not touch it for the
  // returns.
  if (sends) {
    cmbSelectType = new QComboBox(frame);
    cmbSelectType->setObjectName(QStringLiteral("cmbSelectType"));
    layout->addWidget(new QLabel(QStringLiteral("تعداد نمايش در ليست:"), frame), 0, 4);
    layout->addWidget(cmbSelectType, 0, 5);
  }
  layout->addWidget(DocumentList::NewHint(frame), 2, 0, 1, 6);
  grid = new platform::Grid(frame);
  grid->setObjectName(sends ? QStringLiteral("grdFactor") : QStringLiteral("grdFactorR"));
  grid->SetFixedCols(1);
  grid->setToolTip(QStringLiteral("باز کردن فاکتور Ctrl + Enter"));
  grid->setMinimumHeight(160);
  layout->addWidget(grid, 3, 0, 1, 6);
  layout->setRowStretch(3, 1);

  const qint16 kind = sends ? InternalDocuments::kSendToBranch : InternalDocuments::kReturnFromBranch;
  // Each column is a heading, an SQL expression and a width. Their order must agree with colDocNo,
  // colDate, colBranch, colDocSum and colCode. The LEFT JOIN keeps a document whose branch has no
  // row in tblCenterBranches, with an empty name.
  auto* list = new DocumentList(this, grid,
                                {.columns = {{"شماره فاكتور ", "COALESCE(H.DocNo, '')", 1305},
                                             {"تاريخ", "COALESCE(H.DocDate, '____/__/__')", 1395},
                                             {"نام شعبه", "COALESCE(B.Name, '')", 3000},
                                             {"مبلغ فاکتور", "H.DocSum", 1500},
                                             {"کد فاکتور", "H.Code", 1200}},
                                 .from = "Whs_QTYDocHInternal H LEFT JOIN tblCenterBranches B ON H.CompanyID = B.ID",
                                 .where = "H.TransType = ?",
                                 .number = {number, colDocNo}, .date = {date, colDate}, .party = {name, colBranch},
                                 .sum = colDocSum, .code = colCode, .persianParty = true, .downToList = sends});
  // Supplies the value for the ? in the where clause, which is all that separates sends from
  // returns in the query.
  list->kind = [kind] { return QVariant(kind); };
  // Only the unfiltered sends follow the choice of cmbSelectType.
  list->order = [this, sends](bool filtered) {
    // Runs at load time, so the box must be filled by then. With 1 as the current data, an
    // unfiltered load of the sends uses 1, while a search uses 3; the returns use 3 either way and
    // never reach the box.
    const int choice = filtered || !sends ? 3 : cmbSelectType->currentData().toInt();
    return DocumentList::ChoiceOrder(choice, InternalDocuments::DocNoNumber(*gConnection), QStringLiteral("H.Code"));
  };
  list->open = [this] { cmdOK_Click(); };
  (sends ? sends_ : returns_) = list;
  return frame;
}

// The flag is set before Form_Load, so a show event arriving during the load cannot start a second
// one. Later shows without a close keep the rows and only make this the active form again.
void frmSaleInterList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  gActiveForm = this;
}

// Clearing the flag makes the next show load afresh. The active form is cleared only if it is
// still this one, since another window may have taken its place.
void frmSaleInterList::closeEvent(QCloseEvent* event) {
  loaded_ = false;
  if (gActiveForm == this) gActiveForm = nullptr;
  QWidget::closeEvent(event);
}

// Returns to the sends page, whichever was on view before. The choice box is filled before the
// list because the unfiltered order reads it.
void frmSaleInterList::Form_Load() {
  fraTabFactor->show();
  fraTabFactorR->hide();
  DocumentList::ShowMode(btnFactorList, btnFactorRList, lblCaption);
  // Must follow ShowMode, which is handed the same label.
  lblCaption->setText(QStringLiteral("ليست فاكتور ها"));
  FillComboSelectType();
  FillFactorList();
}

void frmSaleInterList::FillComboSelectType() { DocumentList::FillChoice(cmbSelectType); }

void frmSaleInterList::FillFactorList() { sends_->Load(false, QStringLiteral("FillFactorList")); }

void frmSaleInterList::FillFactorRList() { returns_->Load(false, QStringLiteral("FillFactorRList")); }

void frmSaleInterList::cmdSearchFactor_Click() { sends_->Load(true, QStringLiteral("cmdSearchFactor_Click")); }

void frmSaleInterList::cmdSearch2_Click() { returns_->Load(true, QStringLiteral("cmdSearch2_Click")); }

// Switching pages queries again without the filter, so an earlier search result on that page is
// not kept.
void frmSaleInterList::btnFactorList_Click() {
  DocumentList::ShowMode(btnFactorList, btnFactorRList, lblCaption);
  fraTabFactor->show();
  fraTabFactorR->hide();
  FillFactorList();
}

void frmSaleInterList::btnFactorRList_Click() {
  DocumentList::ShowMode(btnFactorRList, btnFactorList, lblCaption);
  fraTabFactorR->show();
  fraTabFactor->hide();
  FillFactorRList();
}

// isHidden tells which page was chosen even while the whole window is hidden; isVisible would then
// be false for both pages.
bool frmSaleInterList::SendsShown() const { return !fraTabFactor->isHidden(); }

double frmSaleInterList::CurrentCode() const { return (SendsShown() ? sends_ : returns_)->CurrentCode(); }

void frmSaleInterList::cmdOK_Click() {
  const double code = CurrentCode();
  // Nothing to open on an empty page.
  if (code == 0) return;
  auto* window = qobject_cast<frmSaleInterUpdate*>(WindowRegistry::Instance(QStringLiteral("frmSaleInterUpdate")));
  if (!window) return;
  // The order matters: mode and code are set after Form_Load and before SaleInterUdateSetup, so
  // the setup works with this document's values. The list is not reloaded here once the dialog
  // ends.
  window->Form_Load();
  window->mode = SendsShown() ? InternalDocuments::kSendToBranch : InternalDocuments::kReturnFromBranch;
  window->Code = code;
  window->SaleInterUdateSetup();
  window->exec();
}

// Sends the report command with the code of the current row on the visible page; a code of 0 means
// there is no document to print.
void frmSaleInterList::cmdPrn_Click() {
  const double code = CurrentCode();
  if (code == 0) return;
  mduShellCommand::SendCommand(QStringLiteral("mnuRptSaleFactorInter"), {mduShellCommand::Number(code)});
}
