/*
 * Lists the report kinds and starts the chosen one as a command to another program. The table in
 * Kinds is the single source: the setup call turns its rows into list items that carry the key,
 * and confirming an item goes from that key through CommandOf to the command. The button, a double
 * click and the Enter keys all end in cmdOk_Click. The list stays empty until frmListViewSetup has
 * run.
 */
#include "codes/frmListView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "codes/ListWindow.h"
#include "core/SharedState.h"
#include "core/mduShellCommand.h"
#include "platform/Grid.h"

namespace {

// Item data slot for the report key; the command is found from this and not from the visible text,
// so captions can change freely.
constexpr int kKeyRole = Qt::UserRole;

}  // namespace

const QList<frmListView::ReportKind>& frmListView::Kinds() {
  // Built once, on first use, so the returned reference stays valid. Row order is display order.
  // Keys need to be unique but not consecutive: E is followed by G, and K by W.
  static const QList<ReportKind> kinds{
      {"A", u" خريد", "Prn", "mnuRptBuyPara"},
      {"B", u"مرجوعي خريد", "Rpt", "mnuRptBuyGFilterPara"},
      {"C", u"فروش", "Prn", "mnuRptSellPara"},
      {"D", u" مرجوعي فروش", "Rpt", "mnuRptSellReturnPara"},
      {"E", u"صندوق", "Prn", "mnuRptCashierPara"},
      {"G", u"موجودي", "Rpt", "mnuRptStockPara"},
      {"H", u"وضعيت منابع خريد", "Prn", "mnuRepSupplierPara"},
      {"I", u"کاردکس پارامتريک", "Rpt", "mnuRptCardexPara"},
      {"J", u"فروش بر اساس تخفيف", "Prn", "mnuRptDiscountPara"},
      {"K", u"مرجوعي فروش بر اساس تخفيف", "Rpt", "mnuRptDiscountReturnPara"},
      {"W", u"انبار گرداني", "Rpt", "mnuRptWarehousingPara"},
  };
  return kinds;
}

// Takes the first row whose key matches, so "a" and "A" both give mnuRptBuyPara, while "F" matches
// no row and gives an empty string.
QString frmListView::CommandOf(const QString& key) {
  for (const ReportKind& kind : Kinds())
    if (key.compare(QLatin1String(kind.key), Qt::CaseInsensitive) == 0) return QString::fromLatin1(kind.command);
  return {};
}

frmListView::frmListView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmListView"));
  setWindowTitle(QStringLiteral("گزارشات بر اساس گروه بندي کالا"));
  setLayoutDirection(Qt::RightToLeft);

  lvwDB = new QListWidget(this);
  lvwDB->setObjectName(QStringLiteral("lvwDB"));
  lvwDB->setIconSize(QSize(24, 24));
  // Lets eventFilter see the list's key presses before the list handles them.
  lvwDB->installEventFilter(this);
  cmdOk = codes::NewButton(this, "cmdOk", QStringLiteral("تاييد"));
  cmdExit = codes::NewButton(this, "cmdExit", QStringLiteral("خروج"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdOk);
  buttons->addStretch();
  buttons->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lvwDB, 1);
  layout->addLayout(buttons);
  resize(340, 420);
  move(platform::TwipsToPixels(10), platform::TwipsToPixels(10));

  connect(cmdOk, &QPushButton::clicked, this, &frmListView::cmdOk_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmListView::cmdExit_Click);
  connect(lvwDB, &QListWidget::itemDoubleClicked, this, &frmListView::cmdOk_Click);
}

void frmListView::frmListViewSetup() {
  // Clearing first keeps a repeated setup from listing the reports twice.
  lvwDB->clear();
  const QIcon print = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
  const QIcon report = style()->standardIcon(QStyle::SP_FileDialogContentsView);
  for (const ReportKind& kind : Kinds()) {
    // Passing the list as parent both appends the item and hands its ownership to the list.
    auto* item = new QListWidgetItem(QString::fromUtf16(kind.text), lvwDB);
    item->setData(kKeyRole, QString::fromLatin1(kind.key));
    item->setIcon(QLatin1String(kind.icon) == QLatin1String("Prn") ? print : report);
  }
}

void frmListView::cmdOk_Click() {
  const QListWidgetItem* item = lvwDB->currentItem();
  // Qt keeps the current item apart from the selection, so an item can be current without being
  // selected; such an item starts nothing.
  if (!item || !item->isSelected()) return;
  const QString command = CommandOf(item->data(kKeyRole).toString());
  if (!command.isEmpty()) mduShellCommand::StartDovrinAcc(command);
}

void frmListView::cmdExit_Click() { codes::CloseWindow(this); }

bool frmListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lvwDB && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      cmdOk_Click();
      // Returning true ends the event here, so the list does not process the same key again.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmListView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Activation changes arrive on losing focus too; the isActiveWindow test records this window
  // just when it gains it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) MainModule::gActiveForm = this;
}
