/*
 * Shows the goods in a grid, filters them by name and barcode or by low stock, and starts the
 * commands on them. Each listing goes through Search, which builds and runs a query on the shared
 * gConnection and replaces the rows of model_. Deactivating, deleting and grouping work on the
 * ticked rows, while opening a good and changing its barcode use the grid's current row.
 * Deactivating and deleting attach the scale catalogues first and stop if that fails. Closing only
 * hides the window, so its rows and filter texts are still there when it is shown again.
 */
#include "goods/frmGoodList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_settings.h"
#include "core/mduShellCommand.h"
#include "goods/GoodListModel.h"
#include "goods/GoodList_Data.h"
#include "goods/GoodSearch_Query.h"
#include "goods/ScaleExports.h"
#include "goods/frmGood.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;

namespace {

const QColor kWindowColour(239, 235, 222);
// Added to a message's flags so that the Persian text is right-aligned and read from right to
// left.
constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

// Holds the wait cursor for as long as the object lives, so an early return or an exception still
// restores it. Qt keeps override cursors on a stack and each restore pops one, so a copy would pop
// twice; copying is therefore deleted.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  // A default QColor is invalid, so a label made without a colour keeps the palette's own text
  // colour.
  if (colour.isValid()) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
  }
  return label;
}

}  // namespace

frmGoodList::frmGoodList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmGoodList"));
  setWindowTitle(QStringLiteral("فرم كالاها"));
  setLayoutDirection(Qt::RightToLeft);
  // Without auto-fill a child widget does not paint its own palette background, and the window
  // colour set below would not show inside an MDI frame.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kWindowColour);
  setPalette(palette);

  TabStrip1 = new QTabBar(this);
  TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1->addTab(QStringLiteral("بر اساس نام و باركد    "));
  TabStrip1->addTab(QStringLiteral("بر اساس موجودي     "));
  Label10 = NewLabel(this, "Label10", QStringLiteral(": نام کالا"));
  txtName = platform::NewBox(this, "txtName");
  Label8 = NewLabel(this, "Label8", QStringLiteral(": باركد"));
  txtBarcode = platform::NewBox(this, "txtBarcode");
  Label10->setBuddy(txtName);
  Label8->setBuddy(txtBarcode);
  Label5 = NewLabel(this, "Label5", QStringLiteral(".كالاهايي كه زير سقف موجودي ميباشند"));
  // The first tab became current while no slot was connected yet, so TabStrip1_Click has not run.
  // The label of the second tab is hidden by hand here to match tab 0.
  Label5->hide();
  cmdStart = platform::NewButton(this, "cmdStart", QStringLiteral("شروع"));
  cmdCancelFilter = platform::NewButton(this, "cmdCancelFilter", QStringLiteral("برداشتن فيلتر"));

  Grid1 = new QTableView(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  model_ = new goods::GoodListModel(this);
  Grid1->setModel(model_);
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSortingEnabled(true);
  // Must follow setSortingEnabled, which switches the sort indicator on.
  Grid1->horizontalHeader()->setSortIndicatorShown(false);
  Grid1->verticalHeader()->hide();
  Grid1->verticalHeader()->setDefaultSectionSize(Grid1->fontMetrics().height() + 8);
  Grid1->setToolTip(QStringLiteral("كالاهاي فعال"));
  // Columns as narrow as their texts allow (as the program's grids): where they do not
  // all fit, each keeps only what its texts need and the names take the room left.
  Grid1->horizontalHeader()->setMinimumSectionSize(0);
  static const int kWidths[] = {45, 45, 120, 90, 220, 90, 90, 60, 80, 80, 90, 90, 90, 90, 90};
  // The loop reads one width for each model column, so kListColumns must not exceed the fifteen
  // entries of kWidths. A new column needs a width added there.
  for (int c = 0; c < goods::kListColumns; ++c) Grid1->setColumnWidth(c, kWidths[c]);
  platform::SetStretchColumn(Grid1, goods::kListName);

  Label1 = NewLabel(this, "Label1", QStringLiteral(".كالاهايي كه در حالت عادي به سر ميبرند"), QColor(0, 128, 0));
  Label2 = NewLabel(this, "Label2", QStringLiteral(".كالاهايي كه به سقف موجودي نزديك ميباشند"), QColor(255, 128, 0));
  Label3 = NewLabel(this, "Label3", QStringLiteral(".كالاهايي كه زير سقف موجودي ميباشند"), QColor(255, 0, 0));
  Label4 = NewLabel(this, "Label4", QStringLiteral(" براي ويرايش اطلاعات دوبار کليک کنيد"));
  lblDelete = NewLabel(this, "lblDelete", QString(), QColor(192, 0, 192));
  lblDelete->hide();

  cmdSelectAll = platform::NewButton(this, "cmdSelectAll", QStringLiteral("انتخاب همه"), QStringLiteral("انتخاب همه"));
  cmdDeSelect = platform::NewButton(this, "cmdDeSelect", QStringLiteral("انتخاب مجدد"), QStringLiteral("انتخاب همه"));
  btnISActive = platform::NewButton(this, "btnISActive", QStringLiteral("غير فعال کردن"),
                                    QStringLiteral("کالاهاي منتخب غير فعال شوند"));
  cmdDel = platform::NewButton(this, "cmdDel", QStringLiteral("حذف"), QStringLiteral("حذف"));
  cmdRelatedPara = platform::NewButton(this, "cmdRelatedPara", QStringLiteral("گروه بندي"),
                                       QStringLiteral("گروه بندي همزمان کالاهاي منتخب"));
  cmdOk = platform::NewButton(this, "cmdOk", QStringLiteral("تاييد"), QStringLiteral("مشاهده اطلاعات كالا"));
  cmdChangeBarcode =
      platform::NewButton(this, "cmdChangeBarcode", QStringLiteral("تغيير بارکد"), QStringLiteral("تغيير باركد كالا"));
  cmdPrn = platform::NewButton(this, "cmdPrn", QStringLiteral("چاپ"), QStringLiteral("گزارش موجودي"));
  cmdTransfer = platform::NewButton(this, "cmdTransfer", QStringLiteral("انتقال اطلاعات"),
                                    QStringLiteral("انتقال اطلاعات کالاي منتخب "));
  cmdExit = platform::NewButton(this, "cmdExit", QStringLiteral("خروج"));

  auto* filter = new QHBoxLayout;
  filter->addWidget(Label10);
  filter->addWidget(txtName, 2);
  filter->addWidget(Label8);
  filter->addWidget(txtBarcode, 1);
  filter->addWidget(Label5, 3);
  filter->addWidget(cmdStart);
  filter->addWidget(cmdCancelFilter);
  auto* legend = new QGridLayout;
  legend->addWidget(Label1, 0, 0);
  legend->addWidget(Label2, 0, 1);
  legend->addWidget(Label3, 0, 2);
  legend->addWidget(Label4, 1, 0);
  legend->addWidget(lblDelete, 1, 1, 1, 2);
  auto* buttons = new QGridLayout;
  const QList<QPushButton*> order = {cmdSelectAll, cmdDeSelect,      btnISActive, cmdDel,      cmdRelatedPara, cmdOk,
                                     cmdChangeBarcode, cmdPrn, cmdTransfer, cmdExit};
  // Five buttons to a row: cmdOk, at index 5, lands in row 1, column 0, and cmdExit, at index 9,
  // in row 1, column 4. The right-to-left layout puts column 0 at the right edge.
  for (int i = 0; i < order.size(); ++i) buttons->addWidget(order[i], i / 5, i % 5);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TabStrip1);
  layout->addLayout(filter);
  layout->addWidget(Grid1, 1);
  layout->addLayout(legend);
  layout->addLayout(buttons);
  resize(980, 600);

  KeyFilter::Attach(txtBarcode, FieldKind::Text, FieldOption::SelectAllOnFocus)->SetEnterHandler([this] {
    txtBarcode_KeyPress(13);
    return true;
  });
  KeyFilter::Attach(txtName, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::PersianKeyboard);

  connect(TabStrip1, &QTabBar::currentChanged, this, &frmGoodList::TabStrip1_Click);
  connect(cmdStart, &QPushButton::clicked, this, &frmGoodList::cmdStart_Click);
  connect(cmdCancelFilter, &QPushButton::clicked, this, &frmGoodList::cmdCancelFilter_Click);
  connect(cmdSelectAll, &QPushButton::clicked, this, &frmGoodList::cmdSelectAll_Click);
  connect(cmdDeSelect, &QPushButton::clicked, this, &frmGoodList::cmdDeSelect_Click);
  connect(btnISActive, &QPushButton::clicked, this, &frmGoodList::btnISActive_Click);
  connect(cmdDel, &QPushButton::clicked, this, &frmGoodList::cmdDel_Click);
  connect(cmdRelatedPara, &QPushButton::clicked, this, &frmGoodList::cmdRelatedPara_Click);
  connect(cmdOk, &QPushButton::clicked, this, &frmGoodList::cmdOk_Click);
  connect(cmdChangeBarcode, &QPushButton::clicked, this, &frmGoodList::cmdChangeBarcode_Click);
  connect(cmdPrn, &QPushButton::clicked, this, &frmGoodList::cmdPrn_Click);
  connect(cmdTransfer, &QPushButton::clicked, this, &frmGoodList::cmdTransfer_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmGoodList::cmdExit_Click);
  connect(Grid1, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // A click on the tick box ticks it; a double click elsewhere opens the good.
    if (index.column() != goods::kListTick) cmdOk_Click();
  });

  // Comes last because the first search already needs model_ and the grid.
  Form_Load();
}

// Also serves cmdCancelFilter_Click. It lists the goods without a filter but leaves the texts in
// the name and barcode boxes as they are.
void frmGoodList::Form_Load() {
  model_->SetColouring(mduPublicMethod::IsColorGoodList());
  frmGoodListSetup();
}

// The limit setting is read inside the builder, so a changed setting takes effect at the next
// reload.
void frmGoodList::frmGoodListSetup() {
  Search([](db::Connection&) { return goods::GoodListAll(mduPublicMethod::LimitClause()); },
         QStringLiteral("frmGoodListSetup"));
}

// The builder runs inside the WithConnection callback because it may need the open connection to
// form its query. When WithConnection returns false the method leaves early and the rows already
// in the grid stay. The routine name is passed on to WithConnection.
void frmGoodList::Search(const std::function<goods::GoodListQuery(db::Connection&)>& build, const QString& routine) {
  db::RecordsetPtr rs;
  if (!WithConnection(this, routine, [&] {
        const goods::GoodListQuery query = build(*gConnection);
        rs = goods::RunSearch(*gConnection, query.sql, query.params);
      }))
    return;
  // The colour setting is read again for each search and applied before the new rows go in. The
  // rows are taken from the recordset after the callback has ended, so it must still be readable
  // by then.
  model_->SetColouring(mduPublicMethod::IsColorGoodList());
  model_->SetRows(rs->Rows());
}

// Enter (13) starts the search and gives 0, meaning the key is used up. Other keys give back
// whatever the text filter makes of them.
int frmGoodList::txtBarcode_KeyPress(int KeyAscii) {
  if (KeyAscii == 13) {
    cmdStart_Click();
    return 0;
  }
  return FilterKeyAscii(KeyFilter::KindText(FieldKind::Text), KeyAscii);
}

void frmGoodList::cmdStart_Click() {
  const QString name = goods::CleanSearchText(txtName->text());
  // Puts the cleaned name back so that the box shows what is really searched. It is written only
  // when it differs, which spares the box a needless change and cursor move.
  if (txtName->text() != name) txtName->setText(name);
  const bool byName = TabStrip1->currentIndex() == 0;
  const goods::GoodListTab tab = byName ? goods::GoodListTab::NameAndBarcode : goods::GoodListTab::BelowMinimum;
  const QString barcode = txtBarcode->text();
  Search([&](db::Connection& connection) {
    return goods::GoodListFiltered(connection, tab, name, barcode, mduPublicMethod::LimitClause());
  }, QStringLiteral("Search"));
  // Lets pending events, such as the repaint of the new rows, run before the focus moves. Other
  // handlers can run here too.
  QCoreApplication::processEvents();
  // The barcode box is hidden on the second tab, so it takes the focus only on the first.
  if (byName) txtBarcode->setFocus(Qt::OtherFocusReason);
}

void frmGoodList::cmdCancelFilter_Click() { Form_Load(); }

void frmGoodList::cmdSelectAll_Click() { model_->SetAllTicks(true); }

void frmGoodList::cmdDeSelect_Click() { model_->SetAllTicks(false); }

// Swaps the filter boxes for the low-stock label and runs no search: the grid keeps its rows until
// cmdStart_Click, which looks at the current tab to choose the query.
void frmGoodList::TabStrip1_Click(int index) {
  const bool byName = index == 0;
  for (QWidget* w : {static_cast<QWidget*>(Label8), static_cast<QWidget*>(Label10), static_cast<QWidget*>(txtBarcode),
                     static_cast<QWidget*>(txtName)})
    w->setVisible(byName);
  Label5->setVisible(!byName);
}

// Collects the ticked barcodes before asking, so that the question can give their number and
// nothing is asked when no row is ticked.
void frmGoodList::btnISActive_Click() {
  QStringList barcodes;
  for (int r = 0; r < model_->rowCount(); ++r)
    if (model_->Ticked(r)) barcodes << model_->Text(r, goods::kListBarcode);
  if (barcodes.isEmpty()) {
    MessageBox::MsgBox(QStringLiteral("هيچ رکوردي انتخاب نشده است !"), MessageBox::vbInformation,
                       QStringLiteral("اخطار!"));
    return;
  }
  const QString question = QStringLiteral("تعداد : ") + QString::number(barcodes.size()) +
                           QStringLiteral(" رکورد انتخاب شده غير فعال خواهند شد .") + u'\n' +
                           QStringLiteral("آيا عمليات را ادامه مي دهيد ؟");
  if (MessageBox::MsgBox(question, MessageBox::vbYesNo | MessageBox::vbInformation | kRight, gCompanyName) !=
      MessageBox::vbYes)
    return;
  // All or nothing: a failure rolls every good back and is reported, not "saved".
  bool attached = false;
  // Two results are checked because AttachScales handles its own failures and returns false
  // without throwing. WithConnection can then succeed although no good was deactivated, and
  // attached keeps the success message from appearing.
  if (!WithConnection(this, QStringLiteral("DeActiveGoods"), [&] {
        const goods::ScaleSystems scales = goods::ScaleSystems::Enabled();
        attached = AttachScales(scales);
        if (attached) goods::DeactivateGoods(*gConnection, barcodes, scales);
      }) ||
      !attached)
    return;
  MessageBox::MsgBox(QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.") + u'\n' +
                         QStringLiteral("تا بازيابي مجدد اطلاعات منتظر بمانيد!"),
                     MessageBox::vbOKOnly, QStringLiteral("توجه!"));
  // Loads the unfiltered list, so a search that was on screen before is replaced.
  frmGoodListSetup();
}

// Deletes the ticked goods one by one, unlike btnISActive_Click, which hands over all its barcodes
// in one call. Each good ends up skipped, deleted and taken out of the grid, or marked as
// undeletable.
void frmGoodList::cmdDel_Click() {
  if (MessageBox::MsgBox(QStringLiteral("آيا براي حذف اطمينان داريد؟"),
                         MessageBox::vbOKCancel | MessageBox::vbInformation | kRight) != MessageBox::vbOK)
    return;
  // Kept in an optional so that the wait cursor can be dropped and taken again within the method.
  // Whatever way the method is left, the destructor restores a cursor still held.
  std::optional<WaitCursor> wait(std::in_place);
  ConnectionScope connection;
  if (!connection.IsOpen()) return;
  const goods::ScaleSystems scales = goods::ScaleSystems::Enabled();
  // AttachScales may show a message, which should not appear under a wait cursor; it is taken
  // again once the attach has succeeded.
  wait.reset();
  if (!AttachScales(scales)) return;
  wait.emplace();
  // Clears the count left by an earlier run.
  lblDelete->hide();
  int refused = 0;
  // Runs from the last row to the first because RemoveRow shifts the rows below. With rows 0 to 4,
  // removing row 3 moves row 4 to 3, which has already been visited, and the loop goes on with 2.
  for (int r = model_->rowCount() - 1; r >= 0; --r) {
    if (!model_->Ticked(r)) continue;
    bool stockOk = false;
    const double stock = model_->Text(r, goods::kListStock).toDouble(&stockOk);
    // A good with stock left is passed over without being marked or counted. For example "12" and
    // "-3" are skipped, while "0" and an empty text, which is not a number, go on to the check.
    if (stockOk && stock != 0) continue;
    const QString barcode = model_->Text(r, goods::kListBarcode).trimmed();
    bool deletable = false;
    try {
      deletable = goods::YouCanDelete(*gConnection, barcode);
    } catch (const platform::RuntimeError& e) {
      // After a failed check deletable is still false, so once the error is reported the good is
      // kept and handled as a refused one.
      MessageBox::ReportFormError(e.Err(), this, QStringLiteral("YouCanDelete"));
    }
    if (deletable) {
      try {
        goods::DeleteGood(*gConnection, barcode, scales);
      } catch (const platform::RuntimeError& e) {
        // The connection is closed before the message waits for an answer. The run ends here:
        // goods deleted earlier are already out of the grid, and the rows above are not tried.
        connection.Close();
        MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdDel_Click"));
        return;
      }
      model_->RemoveRow(r);
    } else {
      // Counts only goods that YouCanDelete did not clear. With three ticked goods, one with stock
      // 5, one refused and one deleted, the label shows 1.
      ++refused;
      model_->MarkUndeletable(r);
      Grid1->scrollTo(model_->index(r, goods::kListBarcode));
      lblDelete->setText(QStringLiteral("کالاهاي داراي گردش و غير قابل حذف") + u' ' + QString::number(refused) + u' ' +
                         QStringLiteral("رديف"));
      lblDelete->show();
      // The loop holds up the event loop, so the marked row and the new count would otherwise not
      // be painted until it ends.
      QCoreApplication::processEvents();
    }
  }
  connection.Close();
  Grid1->setFocus(Qt::OtherFocusReason);
}

// Needs gConnection open, so callers connect first. An empty result from AttachScaleCatalogues
// means success; otherwise the user is told that the scale database was not found. Runtime errors
// are caught and reported here, so the caller sees only false and must stop without a further
// message.
bool frmGoodList::AttachScales(const goods::ScaleSystems& scales) {
  try {
    if (goods::AttachScaleCatalogues(*gConnection, scales).isEmpty()) return true;
    MessageBox::MsgBox(QStringLiteral("بانک اطلاعاتي مربوط به ترازو ديجيتال يافت نشد") + u'\n' +
                           QStringLiteral("تنظيمات ترازو با بررسي فرمائيد"),
                       MessageBox::vbInformation | kRight, QStringLiteral("توجه!"));
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdDel_Click"));
  }
  return false;
}

void frmGoodList::cmdRelatedPara_Click() {
  QVariantList goodsTicked;
  {
    WaitCursor wait;
    // Each ticked good becomes one list entry holding barcode, spec code and name in that order,
    // which the receiving window must follow. The inner block ends the wait cursor before the
    // modal window opens. With nothing ticked the window still opens, with an empty list.
    for (int r = 0; r < model_->rowCount(); ++r)
      if (model_->Ticked(r))
        goodsTicked << QVariant(QStringList{model_->Text(r, goods::kListBarcode), model_->Text(r, goods::kListSpecCode),
                                            model_->Text(r, goods::kListName)});
  }
  Openers::ShowModal(QStringLiteral("frmRelatedPara"), this, {{QStringLiteral("Goods"), goodsTicked}});
}

// Gives -1 when the grid has no current row. The current row is independent of the ticks.
int frmGoodList::CurrentRow() const {
  const QModelIndex current = Grid1->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// Passes -1 on to the model when there is no current row and relies on getting an empty text back,
// since the callers take an empty barcode to mean that no good is chosen.
QString frmGoodList::CurrentBarcode() const { return model_->Text(CurrentRow(), goods::kListBarcode).trimmed(); }

void frmGoodList::cmdOk_Click() {
  const QString barcode = CurrentBarcode();
  if (barcode.isEmpty()) return;
  // The good window comes from the registry by name; the cast gives null if there is none or it is
  // of another class, and the command then does nothing.
  auto* good = qobject_cast<frmGood*>(WindowRegistry::Instance(QStringLiteral("frmGood")));
  if (!good) return;
  try {
    // The barcode must be set first because AfterSelect shows the good of SelectedBarcode. The
    // window is brought up only afterwards, so if the reading throws, the error is reported and
    // the window is not raised.
    good->SelectedBarcode = barcode;
    good->AfterSelect();
    WindowRegistry::ShowBeside(this, good);
    good->activateWindow();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdOk_Click"));
  }
}

void frmGoodList::cmdChangeBarcode_Click() {
  const QString barcode = CurrentBarcode();
  if (barcode.isEmpty()) return;
  // The barcode change is not done in this window: the command goes out with the barcode as its
  // argument, and the grid is not reloaded afterwards.
  mduShellCommand::StartDovrinAcc(mduShellCommand::CommandLine(QStringLiteral("mnuChangeBarcode"), {barcode}));
}

void frmGoodList::cmdPrn_Click() { mduShellCommand::StartDovrinAcc(QStringLiteral("mnuRptStock")); }

void frmGoodList::cmdTransfer_Click() { Openers::ShowModal(QStringLiteral("frmTransfer"), this); }

void frmGoodList::cmdExit_Click() { Hide(); }

// Inside an MDI area the sub-window has to be hidden, as hiding only this widget would leave its
// empty frame on screen.
void frmGoodList::Hide() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->hide();
  else
    hide();
}

void frmGoodList::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the widget alive. An MDI sub-window asks its inner widget before
  // closing, so the refusal keeps the frame as well, and Hide then takes both off the screen.
  event->ignore();
  Hide();
}

void frmGoodList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // QMdiArea sets delete-on-close on the sub-windows it creates, which would destroy this window
  // with its frame. It is switched off on showing because the sub-window does not exist yet in the
  // constructor.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setAttribute(Qt::WA_DeleteOnClose, false);
}

void frmGoodList::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt sends this event both on gaining and on losing activation; the isActiveWindow test lets
  // only the gain set gActiveForm.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}
