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

frmSaleInterList::frmSaleInterList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmSaleInterList"));
  setWindowTitle(QStringLiteral("ليست فاکتورهاي ارسال و برگشت از ارسال مرکز و شعبه"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(
      DocumentList::NewModes(this, btnFactorList, "btnFactorList", btnFactorRList, "btnFactorRList", lblCaption));
  fraTabFactor = BuildPage("fraTabFactor", txtNo, "txtNo", txtDateFactor, "txtDateFactor", txtCustomerSearch,
                           "txtCustomerSearch", cmdSearchFactor, "cmdSearchFactor", cmdCancelFilterFactor,
                           "cmdCancelFilterFactor", QStringLiteral("برداشتن فيلتر"), grdFactor, "grdFactor",
                           &cmbSelectType);
  fraTabFactorR = BuildPage("fraTabFactorR", txtNo2, "txtNo2", txtDateFactorR, "txtDateFactorR", txtCustomerSearch2,
                            "txtCustomerSearch2", cmdSearch2, "cmdSearch2", cmdCancelFilter2, "cmdCancelFilter2",
                            QStringLiteral("بدون فيلتر"), grdFactorR, "grdFactorR", nullptr);
  layout->addWidget(fraTabFactor, 1);
  layout->addWidget(fraTabFactorR, 1);
  fraTabFactorR->hide();
  layout->addLayout(DocumentList::NewCommands(this, cmdOK, "cmdOK", cmdPrn, cmdExit));
  cmdOK->setToolTip(QStringLiteral("باز کردن فاکتور"));
  platform::ScrollContent(this);

  const auto page = [this](platform::Grid* grid, QLineEdit* number, QLineEdit* date, QLineEdit* branch, qint16 kind,
                           bool downToList) {
    auto* list = new DocumentList(this, grid,
                                  {.columns = {{"شماره فاكتور ", "COALESCE(H.DocNo, '')", 1305},
                                               {"تاريخ", "COALESCE(H.DocDate, '____/__/__')", 1395},
                                               {"نام شعبه", "COALESCE(B.Name, '')", 3000},
                                               {"مبلغ فاکتور", "H.DocSum", 1500},
                                               {"کد فاکتور", "H.Code", 1200}},
                                   .from = "Whs_QTYDocHInternal H LEFT JOIN tblCenterBranches B ON H.CompanyID = B.ID",
                                   .where = "H.TransType = ?",
                                   .number = {number, colDocNo},
                                   .date = {date, colDate},
                                   .party = {branch, colBranch},
                                   .sum = colDocSum,
                                   .code = colCode,
                                   .persianParty = true,
                                   .downToList = downToList});
    list->kind = [kind] { return QVariant(kind); };
    // Only the unfiltered sends follow the choice of cmbSelectType.
    list->order = [this, kind](bool filtered) {
      const int choice = filtered || kind != InternalDocuments::kSendToBranch ? 3 : cmbSelectType->currentData().toInt();
      return DocumentList::ChoiceOrder(choice, InternalDocuments::DocNoNumber(*gConnection), QStringLiteral("H.Code"));
    };
    list->open = [this] { cmdOK_Click(); };
    return list;
  };
  sends_ = page(grdFactor, txtNo, txtDateFactor, txtCustomerSearch, InternalDocuments::kSendToBranch, true);
  returns_ = page(grdFactorR, txtNo2, txtDateFactorR, txtCustomerSearch2, InternalDocuments::kReturnFromBranch, false);
  connect(btnFactorList, &QPushButton::clicked, this, [this] { btnFactorList_Click(); });
  connect(btnFactorRList, &QPushButton::clicked, this, [this] { btnFactorRList_Click(); });
  connect(cmdSearchFactor, &QPushButton::clicked, this, [this] { cmdSearchFactor_Click(); });
  connect(cmdSearch2, &QPushButton::clicked, this, [this] { cmdSearch2_Click(); });
  connect(cmdCancelFilterFactor, &QPushButton::clicked, this, [this] { FillFactorList(); });
  connect(cmdCancelFilter2, &QPushButton::clicked, this, [this] { FillFactorRList(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdPrn, &QPushButton::clicked, this, [this] { cmdPrn_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
}

QFrame* frmSaleInterList::BuildPage(const char* frameName, QLineEdit*& number, const char* numberName,
                                    QLineEdit*& date, const char* dateName, QLineEdit*& name, const char* nameName,
                                    QPushButton*& search, const char* searchName, QPushButton*& cancel,
                                    const char* cancelName, const QString& cancelCaption, platform::Grid*& grid,
                                    const char* gridName, QComboBox** selectType) {
  auto* frame = new QFrame(this);
  frame->setObjectName(QLatin1String(frameName));
  auto* layout = new QGridLayout(frame);
  number = platform::NewBox(frame, numberName);
  date = new platform::MaskedBox(frame, dateName, QStringLiteral("####/##/##;_"));
  name = platform::NewBox(frame, nameName);
  search = platform::NewButton(frame, searchName, QStringLiteral("تاييد"));
  cancel = platform::NewButton(frame, cancelName, cancelCaption);
  layout->addWidget(new QLabel(QStringLiteral(": شماره فاكتور"), frame), 0, 0);
  layout->addWidget(number, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("تاريخ :"), frame), 0, 2);
  layout->addWidget(date, 0, 3);
  layout->addWidget(new QLabel(QStringLiteral("نام خريدار :"), frame), 1, 0);
  layout->addWidget(name, 1, 1);
  layout->addWidget(search, 1, 2);
  layout->addWidget(cancel, 1, 3);
  if (selectType) {
    *selectType = new QComboBox(frame);
    (*selectType)->setObjectName(QStringLiteral("cmbSelectType"));
    layout->addWidget(new QLabel(QStringLiteral("تعداد نمايش در ليست:"), frame), 0, 4);
    layout->addWidget(*selectType, 0, 5);
  }
  layout->addWidget(DocumentList::NewHint(frame), 2, 0, 1, 6);
  grid = new platform::Grid(frame);
  grid->setObjectName(QLatin1String(gridName));
  grid->SetFixedCols(1);
  grid->setToolTip(QStringLiteral("باز کردن فاکتور Ctrl + Enter"));
  grid->setMinimumHeight(160);
  layout->addWidget(grid, 3, 0, 1, 6);
  layout->setRowStretch(3, 1);
  return frame;
}

void frmSaleInterList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  gActiveForm = this;
}

void frmSaleInterList::closeEvent(QCloseEvent* event) {
  loaded_ = false;
  if (gActiveForm == this) gActiveForm = nullptr;
  QWidget::closeEvent(event);
}

void frmSaleInterList::Form_Load() {
  fraTabFactor->show();
  fraTabFactorR->hide();
  DocumentList::ShowMode(btnFactorList, btnFactorRList, lblCaption);
  lblCaption->setText(QStringLiteral("ليست فاكتور ها"));
  FillComboSelectType();
  FillFactorList();
}

void frmSaleInterList::FillComboSelectType() { DocumentList::FillChoice(cmbSelectType); }

void frmSaleInterList::FillFactorList() { sends_->Load(false, QStringLiteral("FillFactorList")); }

void frmSaleInterList::FillFactorRList() { returns_->Load(false, QStringLiteral("FillFactorRList")); }

void frmSaleInterList::cmdSearchFactor_Click() { sends_->Load(true, QStringLiteral("cmdSearchFactor_Click")); }

void frmSaleInterList::cmdSearch2_Click() { returns_->Load(true, QStringLiteral("cmdSearch2_Click")); }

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

bool frmSaleInterList::SendsShown() const { return !fraTabFactor->isHidden(); }

double frmSaleInterList::CurrentCode() const { return (SendsShown() ? sends_ : returns_)->CurrentCode(); }

void frmSaleInterList::cmdOK_Click() {
  const double code = CurrentCode();
  // Nothing to open on an empty page.
  if (code == 0) return;
  auto* window = qobject_cast<frmSaleInterUpdate*>(WindowRegistry::Instance(QStringLiteral("frmSaleInterUpdate")));
  if (!window) return;
  window->Form_Load();
  window->mode = SendsShown() ? InternalDocuments::kSendToBranch : InternalDocuments::kReturnFromBranch;
  window->Code = code;
  window->SaleInterUdateSetup();
  window->exec();
}

void frmSaleInterList::cmdPrn_Click() {
  const double code = CurrentCode();
  if (code == 0) return;
  mduShellCommand::SendCommand(QStringLiteral("mnuRptSaleFactorInter"), {mduShellCommand::Number(code)});
}
