#include "branchsend/frmSaleInterList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "branchsend/frmSaleInterUpdate.h"
#include "core/ConnectionScope.h"
#include "core/InternalDocuments.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduShellCommand.h"
#include "database/Dialect.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"

using namespace MainModule;

namespace {

const QString kEmptyDate = QStringLiteral("____/__/__");
const QColor kActive(255, 192, 128);
const QColor kInactive(239, 235, 222);

void Paint(QPushButton* button, const QColor& color) {
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, color);
  button->setPalette(palette);
  button->setAutoFillBackground(true);
}

// A number or name box filters from two characters on; "*" alone shows everything.
bool Counts(const QString& text) { return text.size() >= 2 && text.trimmed() != QLatin1String("*"); }

const QStringList& Captions() {
  static const QStringList captions = {QStringLiteral("شماره فاكتور "), QStringLiteral("تاريخ"),
                                       QStringLiteral("نام شعبه"), QStringLiteral("مبلغ فاکتور"),
                                       QStringLiteral("کد فاکتور")};
  return captions;
}

}  // namespace

frmSaleInterList::frmSaleInterList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmSaleInterList"));
  setWindowTitle(QStringLiteral("ليست فاکتورهاي ارسال و برگشت از ارسال مرکز و شعبه"));
  auto* layout = new QVBoxLayout(this);
  auto* tabs = new QHBoxLayout;
  btnFactorList = platform::NewButton(this, "btnFactorList", QStringLiteral("ليست فاكتورها"));
  btnFactorRList = platform::NewButton(this, "btnFactorRList", QStringLiteral("ليست مرجوعي ها"));
  lblCaption = new QLabel(QStringLiteral("ليست فاكتور ها"), this);
  lblCaption->setObjectName(QStringLiteral("lblCaption"));
  tabs->addWidget(btnFactorList);
  tabs->addWidget(btnFactorRList);
  tabs->addStretch(1);
  tabs->addWidget(lblCaption);
  layout->addLayout(tabs);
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
  auto* buttons = new QHBoxLayout;
  cmdOK = platform::NewButton(this, "cmdOK", QStringLiteral("تاييد"), QStringLiteral("باز کردن فاکتور"));
  cmdPrn = platform::NewButton(this, "cmdPrn", QStringLiteral("چاپ"));
  cmdExit = platform::NewButton(this, "cmdExit", QStringLiteral("خروج"));
  for (QPushButton* button : {cmdOK, cmdPrn, cmdExit}) buttons->addWidget(button);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  platform::ScrollContent(this);

  txtNo->installEventFilter(this);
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
  layout->addWidget(new QLabel(QStringLiteral("در هر بخش براي نمايش تمامي موارد از  علامت * استفاده كنيد"), frame),
                    2, 0, 1, 6);
  grid = new platform::Grid(frame);
  grid->setObjectName(QLatin1String(gridName));
  grid->SetFixedCols(1);
  grid->SetUserSort(true);
  grid->setToolTip(QStringLiteral("باز کردن فاکتور Ctrl + Enter"));
  grid->setMinimumHeight(160);
  grid->installEventFilter(this);
  grid->BindRows(Captions(), {});
  layout->addWidget(grid, 3, 0, 1, 6);
  layout->setRowStretch(3, 1);
  KeyFilter::Attach(number, FieldKind::Text);
  KeyFilter::Attach(name, FieldKind::Text, FieldOption::PersianKeyboard);
  KeyFilter::Attach(date, FieldKind::Numeric);
  platform::Grid* bound = grid;
  connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { cmdOK_Click(); });
  connect(grid, &platform::Grid::AfterSort, this, [bound] {
    for (int row = 1; row < bound->Rows(); ++row) bound->SetTextMatrix(row, 0, QString::number(row));
  });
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

bool frmSaleInterList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == txtNo && key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
      grdFactor->setFocus(Qt::OtherFocusReason);
      return true;
    }
    if ((watched == grdFactor || watched == grdFactorR) &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers().testFlag(Qt::ControlModifier)) {
      cmdOK_Click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmSaleInterList::Form_Load() {
  fraTabFactor->show();
  fraTabFactorR->hide();
  Paint(btnFactorList, kActive);
  Paint(btnFactorRList, kInactive);
  lblCaption->setText(QStringLiteral("ليست فاكتور ها"));
  FillComboSelectType();
  FillFactorList();
}

void frmSaleInterList::FillComboSelectType() {
  cmbSelectType->clear();
  cmbSelectType->addItem(QStringLiteral("500 فاکتور آخر"), 1);
  cmbSelectType->addItem(QStringLiteral("500 فاکتور اول"), 2);
  cmbSelectType->addItem(QStringLiteral("تمام فاکتورها"), 3);
  cmbSelectType->setCurrentIndex(0);
}

void frmSaleInterList::FillFactorList() {
  Load(grdFactor, InternalDocuments::kSendToBranch, nullptr, QStringLiteral("FillFactorList"));
}

void frmSaleInterList::FillFactorRList() {
  Load(grdFactorR, InternalDocuments::kReturnFromBranch, nullptr, QStringLiteral("FillFactorRList"));
}

void frmSaleInterList::cmdSearchFactor_Click() {
  const Filter filter{txtNo->text(), txtDateFactor->displayText(), txtCustomerSearch->text()};
  Load(grdFactor, InternalDocuments::kSendToBranch, &filter, QStringLiteral("cmdSearchFactor_Click"));
}

void frmSaleInterList::cmdSearch2_Click() {
  const Filter filter{txtNo2->text(), txtDateFactorR->displayText(), txtCustomerSearch2->text()};
  Load(grdFactorR, InternalDocuments::kReturnFromBranch, &filter, QStringLiteral("cmdSearch2_Click"));
}

void frmSaleInterList::Load(platform::Grid* grid, qint16 kind, const Filter* filter, const QString& routine) {
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  QVector<QVector<QVariant>> data;
  try {
    const QString number = InternalDocuments::DocNoNumber(*gConnection);
    QString sql = QStringLiteral(
        "SELECT COALESCE(H.DocNo, '') AS DocNo, COALESCE(H.DocDate, '____/__/__') AS DocDate, "
        "COALESCE(B.Name, '') AS Name, H.DocSum, H.Code FROM Whs_QTYDocHInternal H "
        "LEFT JOIN tblCenterBranches B ON H.CompanyID = B.ID WHERE H.TransType = ?");
    QVariantList values{kind};
    if (filter) {
      if (Counts(filter->docNo)) {
        sql += QStringLiteral(" AND COALESCE(H.DocNo, '') = ?");
        values << filter->docNo.trimmed();
      }
      if (filter->date.trimmed() != kEmptyDate) {
        sql += QStringLiteral(" AND COALESCE(H.DocDate, '____/__/__') = ?");
        values << filter->date.trimmed();
      }
      if (Counts(filter->branch)) {
        sql += QStringLiteral(" AND COALESCE(B.Name, '') LIKE ? ESCAPE '\\'");
        values << db::Dialect::LikeContains(filter->branch.trimmed());
      }
    }
    const int choice = filter || kind != InternalDocuments::kSendToBranch ? 3 : cmbSelectType->currentData().toInt();
    sql += choice == 1 ? QStringLiteral(" ORDER BY %1 DESC, H.Code DESC LIMIT 500").arg(number)
           : choice == 2 ? QStringLiteral(" ORDER BY %1, H.Code LIMIT 500").arg(number)
                         : QStringLiteral(" ORDER BY %1, H.Code").arg(number);
    auto rows = gConnection->Execute(sql, values);
    for (; !rows->Eof(); rows->MoveNext()) {
      QVector<QVariant> row;
      for (int field = 0; field < 5; ++field) row.append(rows->Fields(field).Value());
      data.append(row);
    }
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, routine);
    return;
  }
  connection.Close();
  grid->BindRows(Captions(), data);
  grid->SetColFormat(colDocSum, QStringLiteral("#,###"));
  const int widths[] = {0, 1305, 1395, 3000, 1500, 1200};
  for (int col = 1; col < grid->Cols(); ++col) grid->SetColWidth(col, platform::TwipsToPixels(widths[col]));
  QCoreApplication::processEvents();
  for (int row = 1; row < grid->Rows(); ++row) grid->SetTextMatrix(row, 0, QString::number(row));
}

void frmSaleInterList::btnFactorList_Click() {
  Paint(btnFactorList, kActive);
  Paint(btnFactorRList, kInactive);
  fraTabFactor->show();
  fraTabFactorR->hide();
  lblCaption->setText(btnFactorList->text());
  FillFactorList();
}

void frmSaleInterList::btnFactorRList_Click() {
  Paint(btnFactorRList, kActive);
  Paint(btnFactorList, kInactive);
  fraTabFactorR->show();
  fraTabFactor->hide();
  lblCaption->setText(btnFactorRList->text());
  FillFactorRList();
}

bool frmSaleInterList::SendsShown() const { return !fraTabFactor->isHidden(); }

platform::Grid* frmSaleInterList::VisibleGrid() const { return SendsShown() ? grdFactor : grdFactorR; }

double frmSaleInterList::CurrentCode() const {
  const platform::Grid* grid = VisibleGrid();
  if (grid->Rows() < 2) return 0;
  const int row = qMax(1, grid->Row());
  return Numeric::NumericPrefix(grid->TextMatrix(row, colCode));
}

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
