#include "branchreceive/frmBuyInterList.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "branchreceive/InternalEdit.h"
#include "branchreceive/frmBuyInterUpdate.h"
#include "core/ConnectionScope.h"
#include "core/InternalDocuments.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduShellCommand.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"

using namespace MainModule;
using platform::NewBox;
using platform::NewButton;

namespace {

const QString kEmptyDate = QStringLiteral("____/__/__");
const QColor kActive(255, 192, 128);
const QColor kInactive(239, 235, 222);
constexpr int kInfo = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

const QString kSelect = QStringLiteral(
    "SELECT '' AS Picture, COALESCE(h.DocNo, '') AS DocNo, COALESCE(h.DocDate, '____/__/__') AS DocDate, "
    "COALESCE(c.Name, '') AS Centre, COALESCE(h.Code, 0) AS Code "
    "FROM Whs_QTYDocHInternal h LEFT JOIN tblCenterBranches c ON h.CompanyID = c.ID WHERE h.TransType = ?");

int KindOf(int tab) { return tab == 0 ? 1 : 4; }

void SetBack(QWidget* widget, const QColor& colour) {
  widget->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
}

}  // namespace

frmBuyInterList::frmBuyInterList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmBuyInterList"));
  setWindowTitle(QStringLiteral("ليست فاکتورهاي ارسال و دريافت"));
  setLayoutDirection(Qt::RightToLeft);

  cmdMode1 = NewButton(this, "cmdMode1", QStringLiteral("ليست فاكتورها"));
  cmdMode2 = NewButton(this, "cmdMode2", QStringLiteral("ليست مرجوعي ها"));
  lblCaption = new QLabel(QStringLiteral("ليست فاكتور ها"), this);
  lblCaption->setObjectName(QStringLiteral("lblCaption"));
  cmdOK = NewButton(this, "cmdOK", QStringLiteral("تاييد"));
  cmdPrn = NewButton(this, "cmdPrn", QStringLiteral("چاپ"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));

  auto* layout = new QVBoxLayout(this);
  auto* tabs = new QHBoxLayout;
  tabs->addWidget(cmdMode1);
  tabs->addWidget(cmdMode2);
  tabs->addStretch(1);
  tabs->addWidget(lblCaption);
  layout->addLayout(tabs);
  for (int tab = 0; tab < 2; ++tab) {
    BuildTab(tab);
    layout->addWidget(fraTab[tab], 1);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* button : {cmdOK, cmdPrn, cmdExit}) buttons->addWidget(button);
  layout->addLayout(buttons);
  resize(860, 560);
  platform::ScrollContent(this);

  connect(cmdMode1, &QPushButton::clicked, this, [this] { ShowTab(0); });
  connect(cmdMode2, &QPushButton::clicked, this, [this] { ShowTab(1); });
  connect(cmdOK, &QPushButton::clicked, this, &frmBuyInterList::cmdOK_Click);
  connect(cmdPrn, &QPushButton::clicked, this, &frmBuyInterList::cmdPrn_Click);
  connect(cmdExit, &QPushButton::clicked, this, [this] {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->close();
    else
      close();
  });
}

void frmBuyInterList::BuildTab(int tab) {
  const QString suffix = tab == 0 ? QString() : QStringLiteral("2");
  const auto name = [&](const char* base) { return QString::fromLatin1(base) + suffix; };
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("fraTab%1").arg(tab));
  fraTab[tab] = frame;
  txtNo[tab] = NewBox(frame, "txtNo");
  txtNo[tab]->setObjectName(name("txtNo"));
  txtCompany[tab] = NewBox(frame, "txtCompany");
  txtCompany[tab]->setObjectName(name("txtCompany"));
  txtDate[tab] = new platform::MaskedBox(frame, tab == 0 ? "txtDate1" : "txtDate2", QStringLiteral("9999/99/99;_"));
  cmdSearch[tab] = NewButton(frame, "cmdSearch", QStringLiteral("شروع جستجو"));
  cmdSearch[tab]->setObjectName(name("cmdSearch"));
  cmdCancelFilter[tab] = NewButton(frame, "cmdCancelFilter", QStringLiteral("برداشتن فيلتر"));
  cmdCancelFilter[tab]->setObjectName(name("cmdCancelFilter"));
  auto* note = new QLabel(QStringLiteral("در هر بخش براي نمايش تمامي موارد از  علامت * استفاده كنيد"), frame);
  note->setObjectName(name("lblNote"));
  List[tab] = new platform::Grid(frame);
  List[tab]->setObjectName(tab == 0 ? QStringLiteral("Grid1") : QStringLiteral("Grid101"));
  List[tab]->setSelectionBehavior(QAbstractItemView::SelectRows);
  List[tab]->SetUserSort(true);
  Detail[tab] = new platform::Grid(frame);
  Detail[tab]->setObjectName(tab == 0 ? QStringLiteral("Grid2") : QStringLiteral("Grid102"));
  Detail[tab]->setMinimumHeight(100);
  Detail[tab]->hide();

  auto* filters = new QHBoxLayout;
  const auto add = [&](const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, frame);
    label->setBuddy(field);
    filters->addWidget(label);
    filters->addWidget(field, 1);
  };
  add(QStringLiteral(": شماره فاكتور"), txtNo[tab]);
  add(QStringLiteral(": فروشنده "), txtCompany[tab]);
  add(QStringLiteral(": تاريخ"), txtDate[tab]);
  filters->addWidget(cmdSearch[tab]);
  filters->addWidget(cmdCancelFilter[tab]);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(filters);
  layout->addWidget(note);
  layout->addWidget(List[tab], 2);
  layout->addWidget(Detail[tab], 1);

  KeyFilter::Attach(txtNo[tab], FieldKind::Text);
  KeyFilter::Attach(txtCompany[tab], FieldKind::Text);
  KeyFilter::Attach(txtDate[tab], FieldKind::Numeric);
  connect(cmdSearch[tab], &QPushButton::clicked, this, [this, tab] { SearchList(tab); });
  connect(cmdCancelFilter[tab], &QPushButton::clicked, this, [this, tab] { LoadList(tab); });
  connect(List[tab], &platform::Grid::Click, this, [this, tab] { ListClick(tab); });
  connect(List[tab], &QTableWidget::cellDoubleClicked, this, [this] { cmdOK_Click(); });
  connect(List[tab], &platform::Grid::KeyDownEvent, this, [this](int key, Qt::KeyboardModifiers modifiers) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers.testFlag(Qt::ControlModifier)) cmdOK_Click();
  });
  connect(List[tab], &platform::Grid::AfterSort, this, [this, tab] { Renumber(List[tab]); });
  connect(List[tab]->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, tab] { Detail[tab]->hide(); });
}

void frmBuyInterList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setAttribute(Qt::WA_DeleteOnClose, false);
  gActiveForm = this;
  Form_Load();
}

void frmBuyInterList::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

void frmBuyInterList::Form_Load() {
  ShowTab(0);
  for (int tab = 0; tab < 2; ++tab) {
    if (txtDate[tab]->text().isEmpty()) txtDate[tab]->setText(kEmptyDate);
    LoadList(tab);
  }
}

void frmBuyInterList::ShowTab(int tab) {
  visibleTab_ = tab;
  fraTab[0]->setVisible(tab == 0);
  fraTab[1]->setVisible(tab == 1);
  SetBack(cmdMode1, tab == 0 ? kActive : kInactive);
  SetBack(cmdMode2, tab == 1 ? kActive : kInactive);
  lblCaption->setText((tab == 0 ? cmdMode1 : cmdMode2)->text());
  Detail[0]->hide();
  Detail[1]->hide();
}

void frmBuyInterList::Renumber(platform::Grid* grid) {
  for (int row = 1; row < grid->Rows(); ++row) grid->SetTextMatrix(row, 0, QString::number(row));
}

void frmBuyInterList::ShowRows(int tab, const QString& sql, const QVariantList& params) {
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  QVector<QVector<QVariant>> rows;
  try {
    const db::RecordsetPtr rs = gConnection->Execute(sql, params);
    for (; !rs->Eof(); rs->MoveNext()) {
      QVector<QVariant> row;
      for (int field = 0; field < 5; ++field) row.append(rs->Fields(field).Value());
      rows.append(row);
    }
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, tab == 0 ? QStringLiteral("cmdSearch_Click") : QStringLiteral("cmdSearch2_Click"));
    return;
  }
  connection.Close();
  platform::Grid* grid = List[tab];
  grid->BindRows({QString(), QStringLiteral("شماره فاكتور"), QStringLiteral("تاريخ"), QStringLiteral("مرکز"),
                  QStringLiteral("کد")},
                 rows);
  QCoreApplication::processEvents();
  const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
  for (int row = 1; row < grid->Rows(); ++row) {
    grid->SetTextMatrix(row, 0, QString::number(row));
    grid->SetTextMatrix(row, colPicture, QString());
    if (QTableWidgetItem* item = grid->item(row, colPicture)) item->setIcon(folder);
  }
}

void frmBuyInterList::LoadList(int tab) {
  ShowRows(tab, kSelect + QStringLiteral(" ORDER BY h.DocDate"), {KindOf(tab)});
}

void frmBuyInterList::SearchList(int tab) {
  Detail[0]->hide();
  Detail[1]->hide();
  QString sql = kSelect;
  QVariantList params{KindOf(tab)};
  const QString number = txtNo[tab]->text().trimmed();
  if (!number.isEmpty() && number != QStringLiteral("*")) {
    sql += QStringLiteral(" AND COALESCE(h.DocNo, '') = ?");
    params << number;
  }
  const QString centre = txtCompany[tab]->text().trimmed();
  if (!centre.isEmpty() && centre != QStringLiteral("*")) {
    sql += QStringLiteral(" AND COALESCE(c.Name, '') LIKE ?");
    params << QStringLiteral("%") + centre + QStringLiteral("%");
  }
  const QString date = txtDate[tab]->displayText().trimmed();  // "____/__/__" when empty
  if (date != kEmptyDate && !date.isEmpty()) {
    sql += QStringLiteral(" AND COALESCE(h.DocDate, '____/__/__') = ?");
    params << date;
  }
  ShowRows(tab, sql, params);
}

void frmBuyInterList::ListClick(int tab) {
  platform::Grid* grid = List[tab];
  const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
  for (int row = 1; row < grid->Rows(); ++row)
    if (QTableWidgetItem* item = grid->item(row, colPicture)) item->setIcon(folder);
  const int row = grid->Row();
  if (row >= 1 && !grid->TextMatrix(row, colDocNo).isEmpty() && grid->Col() == colPicture) {
    if (QTableWidgetItem* item = grid->item(row, colPicture)) item->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    grid->ShowCell(row, 0);
    Detail[tab]->show();
    Detail[tab]->setFocus(Qt::OtherFocusReason);
  } else {
    Detail[tab]->hide();
  }
  LoadDetail(tab);
}

void frmBuyInterList::LoadDetail(int tab) {
  platform::Grid* grid = List[tab];
  const int row = grid->Row();
  const double code = row >= 1 ? Numeric::NumericPrefix(RemoveCommas(grid->TextMatrix(row, colCode))) : 0;
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  QVector<QVector<QVariant>> rows;
  try {
    const db::RecordsetPtr rs = gConnection->Execute(
        QStringLiteral("SELECT d.EAN_Code, g.Name, d.Qty, d.Fee, d.ID FROM Whs_QTYDocDInternal d "
                       "LEFT JOIN Goods g ON d.EAN_Code = g.EAN_Code WHERE d.Code = ? ORDER BY d.ID"),
        {static_cast<qint64>(code)});
    for (; !rs->Eof(); rs->MoveNext()) {
      QVector<QVariant> line;
      for (int field = 0; field < 5; ++field) line.append(rs->Fields(field).Value());
      rows.append(line);
    }
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("Grid1_Click"));
    return;
  }
  connection.Close();
  Detail[tab]->BindRows({QStringLiteral("کد کالا"), QStringLiteral("شرح کالا"), QStringLiteral("تعداد"),
                         QStringLiteral("قيمت واحد"), QStringLiteral("ID")},
                        rows);
  Detail[tab]->SetColHidden(5, true);
  Renumber(Detail[tab]);
}

void frmBuyInterList::cmdOK_Click() {
  const int tab = visibleTab_;
  platform::Grid* grid = List[tab];
  if (grid->Rows() < 2) return;
  const int row = std::max(1, grid->Row());
  const qint64 code = static_cast<qint64>(Numeric::NumericPrefix(RemoveCommas(grid->TextMatrix(row, colCode))));
  bool editable = false;
  {
    ConnectionScope connection;
    if (!connection.OpenOrShowError()) return;
    try {
      editable = InternalDocuments::IsUpdatable(*gConnection, code);
    } catch (const platform::RuntimeError& e) {
      connection.Close();
      MessageBox::ReportFormError(e.Err(), this, QStringLiteral("GetIsUpdatableFactor"));
      return;
    }
  }
  if (!editable) {
    MessageBox::MsgBox(branchreceive::NotEditableMessage(), kInfo, QStringLiteral("توجه!"));
    return;
  }
  auto* window = qobject_cast<frmBuyInterUpdate*>(WindowRegistry::Instance(QStringLiteral("frmBuyInterUpdate")));
  if (!window) return;
  if (window->OpenDocument(static_cast<double>(code), KindOf(tab))) window->exec();
}

void frmBuyInterList::cmdPrn_Click() {
  platform::Grid* grid = List[visibleTab_];
  if (grid->Rows() < 2) return;
  const int row = std::max(1, grid->Row());
  mduShellCommand::SendCommand(QStringLiteral("mnuRptBuyInterFactor"),
                               {mduShellCommand::Number(Numeric::NumericPrefix(RemoveCommas(grid->TextMatrix(row, colCode))))});
}
