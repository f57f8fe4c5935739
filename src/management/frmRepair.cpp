/*
 * Builds a repair window whose tool buttons each start one database job on the shared connection.
 * When the window is shown, six account lists are filled from tblAccountingGroup and set to preset
 * entries by name. A click passes the list checks, where a tool needs accounts, then a yes/no
 * question, then RunTool, which locks the window, runs the job and reports the outcome. While
 * busy_ is set, the exit button and closeEvent refuse to close, because the job is still using
 * gConnection. Each list entry carries an ID and a Code, and the two staged tools read different
 * ones.
 */
#include "management/frmRepair.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "management/RepairTools.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/WindowFit.h"

using namespace MainModule;

namespace {

constexpr int kInfo = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
const QString kWarning = QStringLiteral("اخطار!");
const QString kContinue = QStringLiteral(" آيا ادامه مي دهيد؟");

// The label is kept as the tooltip, not shown beside the list. For the four lists of the second
// frame the constructor reads it back through toolTip() to make the visible captions, so changing
// a tooltip there changes the caption too.
QComboBox* NewList(QWidget* parent, const char* name, const QString& label) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setToolTip(label);
  return list;
}

using platform::NewButton;

// The frame is a child of the given parent from the start; the grid built at the end of the
// constructor only places it.
QGroupBox* NewFrame(QWidget* parent, const char* name, const QString& caption) {
  auto* frame = new QGroupBox(caption, parent);
  frame->setObjectName(QString::fromLatin1(name));
  return frame;
}

}  // namespace

frmRepair::frmRepair(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmRepair"));
  setWindowTitle(QStringLiteral("بازسازي"));
  setLayoutDirection(Qt::RightToLeft);

  QGroupBox* first = NewFrame(this, "Frame1", QStringLiteral("مرحله اول  - بازسازي اطلاعات مشتريان و منابع خريد"));
  auto* firstLayout = new QGridLayout(first);
  cmbCustomerAccountingGroup = NewList(first, "cmbCustomerAccountingGroup", QStringLiteral("حسابهاي دريافتني :"));
  cmbSupplierAccountingGroup = NewList(first, "cmbSupplierAccountingGroup", QStringLiteral("حسابهاي پرداختني :"));
  btnRepairAccounting = NewButton(first, "btnRepairAccounting", QStringLiteral("شروع"));
  firstLayout->addWidget(new QLabel(QStringLiteral("حسابهاي دريافتني :")), 0, 0);
  firstLayout->addWidget(cmbCustomerAccountingGroup, 0, 1);
  firstLayout->addWidget(new QLabel(QStringLiteral("حسابهاي پرداختني :")), 1, 0);
  firstLayout->addWidget(cmbSupplierAccountingGroup, 1, 1);
  firstLayout->addWidget(btnRepairAccounting, 2, 1, Qt::AlignLeft);

  QGroupBox* second = NewFrame(this, "Frame2", QStringLiteral("مرحله دوم  - بازسازي اطلاعات فاکتورها"));
  auto* secondLayout = new QGridLayout(second);
  cmbAccountingGroupBuy = NewList(second, "cmbAccountingGroupBuy", QStringLiteral("کد حسابداري خريد کالا :"));
  cmbAccountingGroupBuyReturn =
      NewList(second, "cmbAccountingGroupBuyReturn", QStringLiteral("کد حسابداري برگشت از خريد :"));
  cmbAccountingGroupDebit = NewList(second, "cmbAccountingGroupDebit", QStringLiteral("کد حسابداري فروش بدهکار :"));
  cmbAccountingGroupCredit =
      NewList(second, "cmbAccountingGroupCredit", QStringLiteral("کد حسابداري فروش کالا بستانکار :"));
  int row = 0;
  // Each list takes one row with its caption in column 0. After the four lists, row is 4, which is
  // where the button and the counters go next.
  for (QComboBox* list : {cmbAccountingGroupBuy, cmbAccountingGroupBuyReturn, cmbAccountingGroupDebit,
                          cmbAccountingGroupCredit}) {
    secondLayout->addWidget(new QLabel(list->toolTip()), row, 0);
    secondLayout->addWidget(list, row++, 1);
  }
  btnRepairAccountFactor = NewButton(second, "btnRepairAccountFactor", QStringLiteral("بازسازي اطلاعات فاکتورها"));
  prgLoad = new QProgressBar(second);
  prgLoad->setObjectName(QStringLiteral("prgLoad"));
  prgLoad->setValue(0);
  lblTotal = new QLabel(second);
  lblTotal->setObjectName(QStringLiteral("lblTotal"));
  lblTotal->setToolTip(QStringLiteral("تعداد فاکتورها"));
  lblRecordNo = new QLabel(second);
  lblRecordNo->setObjectName(QStringLiteral("lblRecordNo"));
  lblRecordNo->setToolTip(QStringLiteral("فاکتورهاي بازسازي شده"));
  auto* counts = new QHBoxLayout;
  counts->addWidget(lblRecordNo);
  counts->addWidget(new QLabel(QStringLiteral("/")));
  counts->addWidget(lblTotal);
  counts->addStretch();
  // The start button and the "done / total" counters share row 4, so row moves on only after the
  // counters are added. The progress bar then takes row 5 across both columns.
  secondLayout->addWidget(btnRepairAccountFactor, row, 1, Qt::AlignLeft);
  secondLayout->addLayout(counts, row++, 0);
  secondLayout->addWidget(prgLoad, row++, 0, 1, 2);

  QGroupBox* stock = NewFrame(this, "Frame3", QStringLiteral("بازسازي اطلاعات موجودي"));
  btnRepairStock = NewButton(stock, "btnRepairStock", QStringLiteral("بازسازي اطلاعات موجودي"));
  (new QVBoxLayout(stock))->addWidget(btnRepairStock);
  QGroupBox* letters = NewFrame(this, "Frame4", QStringLiteral("بازسازي حرف ک و حرف ي در سيستم"));
  btnDatabaseCollationRepair = NewButton(letters, "btnDatabaseCollationRepair", QStringLiteral("شروع بازسازي حروف"));
  (new QVBoxLayout(letters))->addWidget(btnDatabaseCollationRepair);
  QGroupBox* update = NewFrame(this, "Frame5", QStringLiteral("بروزرساني بانک اطلاعاتي"));
  btnUpdateTypes = NewButton(update, "btnUpdateTypes", QStringLiteral("فعال کردن طرف حساب ها"));
  btnUpdateDiscount = NewButton(update, "btnUpdateDiscount", QStringLiteral("بروزرساني تخفيف ها"));
  auto* updateLayout = new QVBoxLayout(update);
  updateLayout->addWidget(btnUpdateTypes);
  updateLayout->addWidget(btnUpdateDiscount);
  QGroupBox* warehouse = NewFrame(this, "Frame6", QStringLiteral("بروزرساني انبار"));
  btnBarcodeWarehouse = NewButton(warehouse, "btnBarcodeWarehouse", QStringLiteral("اختصاص همه کالاها به همه انبارها"));
  btnUserWarehouse = NewButton(warehouse, "btnUserWarehouse", QStringLiteral("دسترسي همه کاربران به همه انبارها"));
  auto* warehouseLayout = new QHBoxLayout(warehouse);  // side by side: the window fits 1280×800
  warehouseLayout->addWidget(btnBarcodeWarehouse);
  warehouseLayout->addWidget(btnUserWarehouse);

  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  lblWait = new QLabel(QStringLiteral("...لطفا منتظر بمانيد"), this);
  lblWait->setObjectName(QStringLiteral("lblWait"));
  lblWait->hide();

  auto* grid = new QGridLayout(this);
  grid->addWidget(first, 0, 0);
  // Spans rows 0 and 1, so the tall invoice frame stands beside both the first-stage frame and the
  // stock frame.
  grid->addWidget(second, 0, 1, 2, 1);
  grid->addWidget(stock, 1, 0);
  grid->addWidget(letters, 2, 0);
  grid->addWidget(update, 2, 1);
  grid->addWidget(warehouse, 3, 0, 1, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lblWait);
  bottom->addStretch();
  bottom->addWidget(cmdExit);
  grid->addLayout(bottom, 4, 0, 1, 2);
  grid->setRowStretch(5, 1);
  platform::ScrollContent(this);

  connect(btnRepairAccounting, &QPushButton::clicked, this, &frmRepair::btnRepairAccounting_Click);
  connect(btnRepairAccountFactor, &QPushButton::clicked, this, &frmRepair::btnRepairAccountFactor_Click);
  connect(btnRepairStock, &QPushButton::clicked, this, &frmRepair::btnRepairStock_Click);
  connect(btnDatabaseCollationRepair, &QPushButton::clicked, this, &frmRepair::btnDatabaseCollationRepair_Click);
  connect(btnUpdateDiscount, &QPushButton::clicked, this, &frmRepair::btnUpdateDiscount_Click);
  connect(btnBarcodeWarehouse, &QPushButton::clicked, this, &frmRepair::btnBarcodeWarehouse_Click);
  connect(btnUserWarehouse, &QPushButton::clicked, this, &frmRepair::btnUserWarehouse_Click);
  connect(btnUpdateTypes, &QPushButton::clicked, this, &frmRepair::btnUpdateTypes_Click);
  // Inside an MDI area the surrounding QMdiSubWindow is closed, so the frame goes together with
  // the form; elsewhere the form closes itself. Either way the request still passes through the
  // busy check first.
  connect(cmdExit, &QPushButton::clicked, this, [this] {
    if (busy_) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
  });
}

void frmRepair::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Skipping them keeps the user's choices in the lists, since Form_Load would set the
  // presets again.
  if (event->spontaneous()) return;
  // Without this a subwindow marked for deletion on close would take the form with it. Kept alive,
  // the form can be shown again, and that show reloads the lists.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setAttribute(Qt::WA_DeleteOnClose, false);
  Form_Load();
}

void frmRepair::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Records the form as the active one only when its window gains activation; the same event also
  // arrives on losing it, and isActiveWindow() tells the two apart.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

void frmRepair::closeEvent(QCloseEvent* event) {
  // No other work may start on the shared connection while a tool runs.
  if (busy_) event->ignore();
  else QWidget::closeEvent(event);
}

// Each preset is the entry the list should open on. For the two party lists and the two purchase
// lists it is the same text that the click handlers later demand through Checked, so the two
// places must be changed together. Only the purchase-return list asks for three-digit codes.
void frmRepair::Form_Load() {
  FillAccounts(cmbCustomerAccountingGroup, false, QStringLiteral("حسابهاي دريافتني"));
  FillAccounts(cmbSupplierAccountingGroup, false, QStringLiteral("حسابهاي پرداختني"));
  FillAccounts(cmbAccountingGroupBuy, false, QStringLiteral("خريد کالا"));
  FillAccounts(cmbAccountingGroupBuyReturn, true, QStringLiteral("برگشت از خريد"));
  FillAccounts(cmbAccountingGroupDebit, false, QStringLiteral("صندوق"));
  FillAccounts(cmbAccountingGroupCredit, false, QStringLiteral("درآمد فروش کالا"));
}

// Loads one level of the account tree, chosen by the number of digits. With threeDigits false it
// takes one-digit parents with two-digit codes, such as 4 and 41; with true, two-digit parents
// with three-digit codes, such as 41 and 412. If WithConnection returns false the function leaves
// at once, with no selection change.
void frmRepair::FillAccounts(QComboBox* list, bool threeDigits, const QString& preset) {
  if (!WithConnection(this, QStringLiteral("FillComboAccountingGroup"), [&] {
        const db::RecordsetPtr rs = gConnection->Execute(
            QStringLiteral("SELECT ID, Code, ParentCode, Name FROM tblAccountingGroup WHERE length(CAST(ParentCode AS "
                           "VARCHAR(20))) = ? AND length(CAST(Code AS VARCHAR(20))) = ? ORDER BY ParentCode, ID"),
            {threeDigits ? 2 : 1, threeDigits ? 3 : 2});
        // An empty result leaves the earlier entries in place, because the list is cleared only
        // once there are rows to replace them.
        if (rs->Eof()) return;
        list->clear();
        for (; !rs->Eof(); rs->MoveNext()) {
          // The ID goes in the default user role and the Code in the role after it.
          // btnRepairAccounting_Click reads the Code and btnRepairAccountFactor_Click the ID, so
          // swapping the roles would pass wrong account numbers to both tools.
          list->addItem(rs->Text(QStringLiteral("Name")), static_cast<int>(rs->Long(QStringLiteral("ID"))));
          list->setItemData(list->count() - 1, static_cast<int>(rs->Long(QStringLiteral("Code"))), Qt::UserRole + 1);
        }
      }))
    return;
  // Starts from no selection, so a preset that is not among the entries leaves index -1, which
  // Checked refuses. The first match wins when names repeat.
  list->setCurrentIndex(-1);
  for (int i = 0; i < list->count(); ++i) {
    if (list->itemText(i).compare(preset, Qt::CaseInsensitive) == 0) {
      list->setCurrentIndex(i);
      break;
    }
  }
}

// Adds the common "continue?" ending to the question. Only an explicit yes counts; whatever else
// the box returns is a refusal.
bool frmRepair::Agreed(const QString& question) {
  return MessageBox::MsgBox(question + kContinue, MessageBox::vbQuestion | MessageBox::vbYesNo |
                                                      MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                            kWarning) == MessageBox::vbYes;
}

// Guards against running a tool on an account other than the expected one. On a mismatch it shows
// the message and moves the focus to the list, so the user lands on the choice to correct.
bool frmRepair::Checked(QComboBox* list, const QString& name, const QString& message) {
  if (list->currentIndex() >= 0 && list->currentText().compare(name, Qt::CaseInsensitive) == 0) return true;
  MessageBox::MsgBox(message, kInfo, kWarning);
  list->setFocus(Qt::OtherFocusReason);
  return false;
}

// Calls must come in pairs: Qt keeps override cursors on a stack, so every true needs exactly one
// false or the wait cursor stays. findChildren searches the whole tree, so the exit button is
// disabled along with the tool buttons.
void frmRepair::SetBusy(bool busy) {
  busy_ = busy;
  for (QPushButton* button : findChildren<QPushButton*>()) button->setEnabled(!busy);
  lblWait->setVisible(busy);
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
  // Lets the wait label and disabled buttons be painted before the tool occupies this thread.
  // busy_ is already set by then, so a close request handled here is refused.
  QCoreApplication::processEvents();
}

// Runs the tool between SetBusy(true) and one SetBusy(false). On an error the handler releases the
// window before showing the report, so the wait cursor is gone while the box is open, and failed
// then prevents a second release. An empty done text means no success message.
void frmRepair::RunTool(const QString& routine, const QString& done, const std::function<void(db::Connection&)>& tool) {
  SetBusy(true);
  bool failed = false;
  const bool ran = RunOnConnection([&] { tool(*gConnection); },
                                   [&](const platform::RuntimeError& e) {
                                     failed = true;
                                     SetBusy(false);
                                     MessageBox::ReportFormError(e.Err(), this, routine);
                                   });
  if (failed) return;
  SetBusy(false);
  // ran is tested as well as failed, so a run that reports false without raising an error ends
  // without claiming success.
  if (ran && !done.isEmpty()) MessageBox::MsgBox(done, kInfo, kWarning);
}

void frmRepair::btnRepairStock_Click() {
  // As in the other one-step handlers, a refusal returns before RunTool, so neither the busy state
  // nor the tool is started.
  if (!Agreed(QStringLiteral("فاکتورهاي فروش و برگشت از فروش بدون کالا حذف و موجودي همه کالاها دوباره محاسبه مي شود.")))
    return;
  RunTool(QStringLiteral("RepairStock"), QStringLiteral("عمليات بروزرساني موجودي با موفقيت پايان پذيرفت"),
          RepairTools::RepairStock);
}

void frmRepair::btnDatabaseCollationRepair_Click() {
  if (!Agreed(QStringLiteral("حروف ي و ک عربي در نام کالاها، طرف حساب ها، کاربران و حسابها به حروف فارسي تبديل مي شوند.")))
    return;
  RunTool(QStringLiteral("btnDatabaseCollationRepair_Click"), QStringLiteral("عمليات بروزرساني حروف با موفقيت پايان پذيرفت"),
          RepairTools::RepairLetters);
}

void frmRepair::btnUpdateDiscount_Click() {
  if (!Agreed(QStringLiteral("نوع تخفيف فاکتورهاي فروش و برگشت از فروشي که نوع تخفيف ندارند 1 مي شود."))) return;
  RunTool(QStringLiteral("btnUpdateDiscount_Click"), QStringLiteral("تخفيف ها بروزرساني شد"),
          RepairTools::RepairDiscountKinds);
}

void frmRepair::btnBarcodeWarehouse_Click() {
  if (!Agreed(QStringLiteral("اختصاص فعلي کالاها به انبارها حذف و همه کالاها به همه انبارها اختصاص داده مي شوند.")))
    return;
  RunTool(QStringLiteral("btnBarcodeWarehouse_Click"), QStringLiteral("اختصاص همه کالاها به همه انبارها انجام شد."),
          RepairTools::AssignGoodsToWarehouses);
}

void frmRepair::btnUserWarehouse_Click() {
  if (!Agreed(QStringLiteral("دسترسي فعلي کاربران به انبارها حذف و به همه کاربران، حتي کاربران غير فعال، دسترسي به همه "
                             "انبارها داده مي شود.")))
    return;
  RunTool(QStringLiteral("btnUserWarehouse_Click"), QStringLiteral("دسترسي همه کاربران به همه انبارها انجام شد."),
          RepairTools::AssignUsersToWarehouses);
}

void frmRepair::btnUpdateTypes_Click() {
  if (!Agreed(QStringLiteral("همه مشتريان و منابع خريد، حتي آنهايي که غير فعال شده اند، فعال مي شوند."))) return;
  RunTool(QStringLiteral("btnUpdateTypes_Click"), QStringLiteral("عمليات فعالسازي با موفقيت پايان پذيرفت"),
          RepairTools::ActivateParties);
}

// Both lists are checked before the question is asked, customers first, so the user agrees only to
// a run whose accounts are already accepted.
void frmRepair::btnRepairAccounting_Click() {
  if (!Checked(cmbCustomerAccountingGroup, QStringLiteral("حسابهاي دريافتني"),
               QStringLiteral("کد حسابداري را روي حسابهاي دريافتني قرار دهيد")))
    return;
  if (!Checked(cmbSupplierAccountingGroup, QStringLiteral("حسابهاي پرداختني"),
               QStringLiteral("کد حسابداري را روي حسابهاي پرداختني قرار دهيد")))
    return;
  if (!Agreed(QStringLiteral("براي مشتريان و منابع خريدي که حساب ندارند حساب ساخته مي شود و فاکتورهاي خريد بدون منبع "
                             "خريد به منبع خريد \"Default Source\" داده مي شوند.")))
    return;
  // Takes the account's Code, stored one role above the ID, not the ID itself.
  const qint32 customers = cmbCustomerAccountingGroup->currentData(Qt::UserRole + 1).toInt();
  const qint32 suppliers = cmbSupplierAccountingGroup->currentData(Qt::UserRole + 1).toInt();
  // The lambda holds customers and suppliers by reference, so it must not be kept beyond this
  // handler. The message is joined from two parts with a line break.
  RunTool(QStringLiteral("RepairAccounting"),
          QStringLiteral("عمليات بازسازي حسابهاي مشتريان و منابع خريد") + QLatin1Char('\n') +
              QStringLiteral("با موفقيت پايان پذيرفت"),
          [&](db::Connection& connection) { RepairTools::RepairPartyLedgers(connection, customers, suppliers); });
}

// Tests in two rounds: first that both purchase lists have a selection, then that each selection
// is the expected account. A missing choice therefore gets its own message before any wrong one is
// mentioned.
void frmRepair::btnRepairAccountFactor_Click() {
  prgLoad->setValue(0);
  if (cmbAccountingGroupBuy->currentIndex() < 0) {
    // With index -1 Checked fails whatever the name, so it is called here just to show the message
    // and move the focus; its result is not needed.
    Checked(cmbAccountingGroupBuy, QString(), QStringLiteral("کد حسابداري خريد کالا را مشخص نمائيد"));
    return;
  }
  if (cmbAccountingGroupBuyReturn->currentIndex() < 0) {
    Checked(cmbAccountingGroupBuyReturn, QString(), QStringLiteral("کد حسابداري برگشت از خريد کالا را مشخص نمائيد"));
    return;
  }
  if (!Checked(cmbAccountingGroupBuy, QStringLiteral("خريد کالا"), QStringLiteral("کد حسابداري را روي خريد کالا قرار دهيد")))
    return;
  if (!Checked(cmbAccountingGroupBuyReturn, QStringLiteral("برگشت از خريد"),
               QStringLiteral("کد حسابداري را روي برگشت از خريد قرار دهيد")))
    return;
  if (!Agreed(QStringLiteral("سند حسابداري همه فاکتورهاي خريد و برگشت از خريد حذف و دوباره ساخته مي شود."))) return;
  // Takes the account's ID from the default role, unlike the party tool, which takes the Code.
  const qint32 buy = cmbAccountingGroupBuy->currentData().toInt();
  const qint32 buyReturn = cmbAccountingGroupBuyReturn->currentData().toInt();
  // Declared outside the lambda so the skipped invoices can be read after RunTool returns. If the
  // tool raises an error, the assignment does not happen and the initial value is what gets
  // tested.
  RepairTools::VoucherRebuild result;
  RunTool(QStringLiteral("RepairAccountFactor"), QString(), [&](db::Connection& connection) {
    // Progress callback. The maximum is set before the value because QProgressBar ignores a value
    // outside its range: with the default maximum of 100, a done of 120 out of 250 would otherwise
    // not register.
    result = RepairTools::RebuildPurchaseVouchers(connection, buy, buyReturn, [this](int done, int total) {
      lblTotal->setText(QString::number(total));
      prgLoad->setMaximum(total);
      prgLoad->setValue(done);
      lblRecordNo->setText(QString::number(done));
      // Repaints the bar and counters while holding back mouse and key input, so no click is
      // handled in the middle of the rebuild.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
  });
  if (!result.skipped.isEmpty())
    MessageBox::MsgBox(QStringLiteral("کد طرف حساب مشخص نيست") + QLatin1Char('\n') +
                           QStringLiteral("فاکتورهاي زير بازسازي نشدند : ") + result.skipped.join(QStringLiteral(" , ")),
                       kInfo, kWarning);
}
