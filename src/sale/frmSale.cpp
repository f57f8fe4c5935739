/*
 * Runs the life of a sale window: set-up, the start of an empty invoice, activation and closing.
 * The first showEvent runs Form_Load, which applies the settings, calls NewFactor to reset the
 * document and then fills the goods grid and the lists. Other dialogs leave their answers in plain
 * members such as the quantity, the barcode or the changed row. The exit button and the window
 * frame both lead through ExitCheck, and exitPassed_ keeps its questions from being asked twice.
 * Errors caught along the way go to ReportError.
 */
#include "sale/frmSale.h"
#include "sale/MifareReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ConnectionScope.h"
#include "core/ConnectionTrouble.h"
#include "core/KeyFilter.h"
#include "core/KeyboardLayout.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_company.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "core/WindowTeardown.h"
#include "platform/Grid.h"
#include "platform/SerialPort.h"
#include "platform/WindowFit.h"
#include "sale/PoleDisplay.h"
#include "sale/SaleData.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleState.h"

using namespace MainModule;
using namespace sale;

namespace {

const QString kSaleTitle = QStringLiteral("فاکتور فروش");

// Scrolls the area as little as needed to show the control that took the focus, by Tab,
// Enter or a shortcut. (QScrollArea's own ensureWidgetVisible scrolls the wrong way
// across in a right-to-left window.)
void ScrollIntoView(QScrollArea* area, const QWidget* control) {
  // A control outside the scrolled content is left alone; mapTo below also requires the viewport
  // to be an ancestor of the control.
  if (!area->widget() || !area->widget()->isAncestorOf(control)) return;
  const QRect view = area->viewport()->rect();
  const QRect rect(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
  QScrollBar* down = area->verticalScrollBar();
  // A control 30 pixels above the view moves the bar back by 30. Below the view the step is
  // limited to rect.top(), so a tall control shows its top: in a view 400 high, a control from 100
  // to 599 overhangs by 200 but scrolls by 100.
  if (rect.top() < view.top()) down->setValue(down->value() - (view.top() - rect.top()));
  else if (rect.bottom() > view.bottom()) down->setValue(down->value() + std::min(rect.bottom() - view.bottom(), rect.top()));
  // How far the content must move to the right (negative: to the left); a larger
  // value moves it right in a right-to-left area, left otherwise.
  int right = 0;
  // The same rule sideways: a left edge at -40 gives 40, and a control wider than the view is
  // never moved so far that its left edge leaves it.
  if (rect.left() < view.left()) right = view.left() - rect.left();
  else if (rect.right() > view.right()) right = -std::min(rect.right() - view.right(), rect.left());
  QScrollBar* across = area->horizontalScrollBar();
  across->setValue(across->value() + (area->isRightToLeft() ? right : -right));
}

}  // namespace

frmSale::frmSale(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmSale"));
  // The window is deleted once a close is accepted, so no pointer to it may be used after that;
  // closeEvent clears gActiveForm for this reason.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(kSaleTitle);
  BuildLayout();
  AttachFields();
  ConnectTotals();
  ApplyKind(0);
  ReturnFocusAfterClicks();
  // focusChanged reports focus moves of the whole application, so moves to nothing or to another
  // window are filtered out first. With this as the context object, the connection ends when the
  // window is destroyed.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!now || !isAncestorOf(now)) return;
    // Sale windows in one MDI area share a top-level window, whose activation does not change when
    // the user goes from one to the other. The focus is what reveals that switch.
    if (gActiveForm != this) Form_Activate();
    ScrollIntoView(saleScroll_, now);
  });
}

frmSale::~frmSale() { WindowTeardown::DetachControls(this); }

// ---- shared members

int frmSale::mode() const { return mode_; }
// Held as a qint16, so values from -32768 to 32767 come back unchanged. UserIDSelect and
// ChangedRowNo are narrowed in the same way.
void frmSale::setMode(int value) { mode_ = static_cast<qint16>(value); }
double frmSale::Qty() const { return entryQty_; }
void frmSale::SetQty(double quantity) { entryQty_ = quantity; }
QString frmSale::Barcode() const { return entryBarcode_; }
void frmSale::SetBarcode(const QString& barcode) { entryBarcode_ = barcode; }
double frmSale::Price() const { return entryPrice_; }
void frmSale::SetPrice(double price) { entryPrice_ = price; }
QString frmSale::userName() const { return entryUserName_; }
void frmSale::SetUserName(const QString& name) { entryUserName_ = name; }
int frmSale::UserIDSelect() const { return entryUserId_; }
void frmSale::SetUserIDSelect(int id) { entryUserId_ = static_cast<qint16>(id); }
int frmSale::ChangedRowNo() const { return changedRowNo_; }
void frmSale::SetChangedRowNo(int rowNo) { changedRowNo_ = static_cast<qint16>(rowNo); }
double frmSale::ChangedRowQTY() const { return changedRowQty_; }
void frmSale::SetChangedRowQTY(double quantity) { changedRowQty_ = quantity; }

// Stores number and quantity as a pair and raises changedRowSet_, which the two single setters do
// not do.
void frmSale::SetChangedRow(int rowNo, double quantity) {
  SetChangedRowNo(rowNo);
  SetChangedRowQTY(quantity);
  changedRowSet_ = true;
}

// Rounded before the cast, which alone would cut the fraction off: 41.9999 gives 42, not 41.
void frmSale::SetCompanyId(double id) { companyId_ = static_cast<qint32>(std::nearbyint(id)); }

void frmSale::SetParty(int id, const QString&, const QString&) {
  // The party search and the new-customer form hand their choice to this window only.
  gSelectedCounter = id;
  SetCompanyId(id);
}

// ---- lifecycle

void frmSale::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window gets a show event each time it reappears; only the first one sets it up.
  if (loaded_) return;
  // The cash desk fills the main window's inner area, and fits it when restored too.
  if (QMdiSubWindow* sub = platform::FillMdiArea(this)) sub->showMaximized();
  Form_Load();
}

void frmSale::Form_Load() {
  if (loaded_) return;
  // Set before the work begins, so neither a show event arriving meanwhile nor an error halfway
  // makes the set-up run again.
  loaded_ = true;
  try {
    gRePassOK = false;
    searchCancel_ = false;
    MessageBox::FormInit(this);
    // NewFactor still writes both boxes, but the user cannot edit them.
    if (gPermissionGroup2) {
      txtNo->setEnabled(false);
      txtDate->setEnabled(false);
    }
    using namespace mduPublicMethod;
    cmdNewSaleForm->setVisible(IsSalesNewForm());
    frmPrint->setVisible(IsPrintFactor());
    lblProfit->setVisible(IsActiveProfit());
    btnImportData->setVisible(IsActiveImportData());
    rdoType[0]->setVisible(IsLockReturnSale());
    rdoType[1]->setVisible(IsLockReturnSale());
    frmSaleOrReturn->setVisible(IsLockReturnSale());
    // isHidden reads the label's own state as set above, whereas isVisible would also depend on
    // the widgets around it.
    btnProfit->setVisible(!lblProfit->isHidden());
    btnOpenCash->setVisible(IsActiveCashDraw());
    btnCashByStation->setVisible(IsDisplayDailySale());
    btnGoodDefinition->setVisible(IsGoodDefinition());
    frmCarSystem->setVisible(true);
    txtSTOCK->setVisible(IsShowStock());
    lblStock->setVisible(IsShowStock());
    DiscountButton->setVisible(IsRounding());
    const bool discount = !IsDisableDiscount();
    cmbDiscountType->setEnabled(discount);
    txtDiscount->setEnabled(discount);
    txtDiscountPercent->setEnabled(discount);

    // The customer buttons follow the main window's customer-list command.
    const QObject* customerList = MainWindowChild(this, QStringLiteral("mnuCustomerList"));
    // Without such a command in the main window the buttons are shown.
    const bool customers = customerList ? customerList->property("enabled").toBool() : true;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdNewCustomer, btnCalculateHesab, btnGiftCardCashier, btnBuyFactor})
      w->setVisible(customers);

    // NewFactor catches its own RuntimeErrors, so the grid and the lists below are filled even
    // when the reset was cut short.
    NewFactor();
    FilldgGoods(1);
    FillComboUser();
    FillComboReturn();
    FillComboPayType();
    FillComboDiscountType();
    FillComboOverheadType();
    FillComboWarehouseSelector();
    if (IsActivePoolDisplay() && GetPoolDisplayLine() == 3) SetMSCommCustomerDisplay();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("Form_Load"));
  }
  // The customer monitor and the held saves are settled whatever an earlier step met.
  try {
    ShowSaleMonitor();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("Form_Load"));
  }
  saveKey_.SettleKept(this);
}

void frmSale::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event comes for losing activation as well as for gaining it; isActiveWindow picks out the
  // gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// Reached from changeEvent and from the focus handler. A repeated call is harmless to the state:
// it sets the same pointer and refreshes the monitor again.
void frmSale::Form_Activate() {
  gActiveForm = this;
  RefreshSaleMonitor();
}

// Resets what belongs to one document: members, scale baskets, boxes and labels. A new member that
// holds document data must be cleared here too, or its value carries over into the next invoice.
// The steps after the first share one try, so an error skips the rest and is reported.
void frmSale::NewFactor() {
  // Another document: a question held before never answers for it.
  saveKey_.NewDocument();
  try {
    // Comes before txtDate takes gToday below, as a window can stay open past midnight.
    mduDate::RefreshToday();
    for (QPushButton* b : {btnParsianPos, btnSamanPos, btnMelatPos})
      b->setStyleSheet(QStringLiteral("background-color: rgb(139, 157, 195);"));
    btnParsianPos->setStyleSheet(QStringLiteral("background-color: rgb(139, 157, 195); color: rgb(125, 141, 175);"));
    FillComboAccountingGroupDebit(2, 0, true);
    FillComboAccountingGroupCredit(2, 0, true);
    SetGridHeader();

    customerCode_.clear();
    customerName_.clear();
    customerTel_.clear();
    customerMobile_.clear();
    customerAddress_.clear();
    ClearEntryValues();
    editRowNo_ = 0;
    newLineNo_ = 0;
    docCode_ = 0;
    gRemainAccount = 0;
    selectedCode_ = 0;
    selectedType_ = 0;
    giftCardNo_ = 0;
    giftCardPercent_ = false;
    customerNetSales_ = 0;
    payments_.reset();
    loyaltyPurchaseTotal_ = 0;
    voucherAmount_ = 0;
    giftCardCredit_ = 0;
    preFactorCode_ = 0;
    companyId_ = 0;
    carId_ = 0;
    checkLoyaltyGift_ = true;
    giftApplied_ = false;
    pickerShown_ = false;
    printAfterSave_ = true;
    // Assigning a fresh ScaleBasket brings back the initial value of each field, so a field added
    // to the type later needs no extra line here.
    for (ScaleBasket& basket : scaleBaskets_) basket = ScaleBasket{};
    takenBaskets_.clear();

    // Set before GetNewDocNo below, which takes the mode as its argument.
    mode_ = 2;
    txtDate->setText(gToday);
    // setChecked emits no clicked signal, so a return to kind 0 is carried out by calling
    // rdoType_Click directly, and only when the last document had another kind.
    if (kind_ != 0) rdoType_Click(0);
    rdoType[0]->setChecked(true);
    chkA4Prn->setChecked(false);
    setWindowTitle(kSaleTitle);
    txtNo->setText(GetNewDocNo(mode_));
    FormatNumberBox(txtNo);

    cmbReturnCause->setStyleSheet(QStringLiteral("background-color: rgb(213, 226, 255);"));
    // The choice of price kind is shown only when gSaleTypeSit is 2. One of the two buttons is
    // still checked below while they are hidden: the first for a gSalesType of 1, the second for
    // any other value.
    const bool priceKinds = gSaleTypeSit == 2;
    rdoSalesType[0]->setVisible(priceKinds);
    rdoSalesType[1]->setVisible(priceKinds);
    frmSalesType->setVisible(priceKinds);
    rdoSalesType[gSalesType == 1 ? 0 : 1]->setChecked(true);
    // On the first load this runs before Form_Load fills the combos, so there may be no entry to
    // select yet.
    if (cmbPayType->count() > 0) cmbPayType->setCurrentIndex(0);
    if (cmbOverhead->count() > 0) cmbOverhead->setCurrentIndex(0);

    for (QLineEdit* box : {txtCustomerName, txtAccountSearch, txtAccount, txtTaxValue, txtNote, txtDiscount, txtOther,
                           txtSum, txtSumReceived, txtBarcode, txtName, txtQTY, txtFEE, txtPRICE, txtSTOCK, txtReturn,
                           txtReceivedPrice, txtDiscountPercent, txtChassisNo, txtKilometerEntry, txtTransporter,
                           txtBase})
      box->clear();
    // Has to follow the loop, which has just emptied this box.
    txtReceivedPrice->setText(QStringLiteral("0"));
    txtAccountSearch->setStyleSheet(QStringLiteral("background-color: rgb(213, 226, 255);"));
    lblReturnCalculator->clear();
    lblProfit->clear();
    lblQty->clear();
    lblCustomerGroup->hide();
    lblCredit->hide();

    txtReceivedPrice->setEnabled(false);
    txtReturn->setEnabled(false);
    cmdSave->setText(QStringLiteral("ثبت"));
    cmdSave->setEnabled(true);
    btnBarcodeSearch->setEnabled(true);

    ShowPreviousInvoice();
    txtSumReceived->setReadOnly(mduPublicMethod::IsFreezCash());
    mduPublicMethod::SetBuyFactor();
    // Each window keeps its own copy, because another sale window that starts a document calls
    // SetBuyFactor as well.
    buyFactor_ = gBuyFactor;
    amountRebate_ = gAmountRebate;
    btnGiftCard->setEnabled(true);
    btnGiftCard->setText(QStringLiteral("RFID کارت"));
    RefreshSaleMonitor();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("NewFactor"));
  }
}

void frmSale::ShowPreviousInvoice() {
  const std::optional<PreviousInvoice> previous = ReadPreviousInvoice(gStationID);
  // With no previous invoice for this station both labels keep the text they have.
  if (!previous) return;
  lblPrevFactor->setText(FormatNumber(previous->docNo, 0, true));
  // Two decimals are asked for only when the plain number has a decimal point: 1500 is shown
  // without decimals, 1500.5 with two.
  const QString received = PlainNumber(previous->received);
  lblPrevPrice->setText(FormatNumber(previous->received, received.contains(QLatin1Char('.')) ? 2 : 0, true));
}

void frmSale::AskPassword() {
  // The prompt clears the flag when it loads; cleared here too, so that a stale answer
  // never counts when the prompt cannot be shown.
  gRePassOK = false;
  mduPublicMethod::ShowRePass();
}

// Decides whether the window may close. The question about the current invoice comes first, then
// the customer display is released, and the password is asked last, when IsFreezCash is on. False
// keeps the window open.
bool frmSale::ExitCheck() {
  // Three rows or more count as an invoice in progress; with fewer there is no question.
  if (Grid1->Rows() >= 3) {
    // A save of it whose outcome is not known yet: its question is kept and settled later.
    const QString state = saveKey_.HoldsShown()
                              ? QStringLiteral("ثبت شدن فاکتور جاري معلوم نيست و نگه داشته شده است؛ در ثبت بعدي يا باز شدن "
                                               "دوباره فرم معلوم مي شود")
                              : QStringLiteral("فاکتور جاري ذخيره نشده است !");
    const QString prompt = QStringLiteral("\n\n%1\n\n\n آيا از اين فرم خارج مي شويد ؟\n\n").arg(state);
    // Cancel is the default button, so a stray Enter keeps the window open.
    const int answer = MessageBox::MsgBox(prompt, MessageBox::vbOKCancel | MessageBox::vbDefaultButton2 |
                                                      MessageBox::vbInformation | MessageBox::vbMsgBoxRight |
                                                      MessageBox::vbMsgBoxRtlReading);
    if (answer == MessageBox::vbCancel) {
      txtBarcode->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  // The closing text has to go out before the port is closed.
  if (MSCommCustomerDisplay->PortOpen()) {
    MSCommCustomerDisplay->Output(ZqDisplayClosing());
    MSCommCustomerDisplay->SetPortOpen(false);
  }
  // No password is needed here, and gRePassOK is raised so that it agrees with the result.
  if (!mduPublicMethod::IsFreezCash()) {
    gRePassOK = true;
    return true;
  }
  AskPassword();
  return gRePassOK;
}

void frmSale::cmdExit_Click() {
  try {
    if (!ExitCheck()) return;
    // Tells closeEvent, which the close below triggers, that the check has been passed; without it
    // the user would be asked again.
    exitPassed_ = true;
    // Inside an MDI area the frame is closed, and it closes this widget in turn.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("cmdExit_Click"));
  }
}

void frmSale::closeEvent(QCloseEvent* event) {
  if (!exitPassed_) {
    // Stays false when ExitCheck throws, so an error keeps the window open.
    bool pass = false;
    try {
      pass = ExitCheck();
    } catch (const platform::RuntimeError& e) {
      ReportError(e, QStringLiteral("Form_UnLoad"));
    }
    if (!pass) {
      event->ignore();
      return;
    }
  }
  // The pass is good for one close only.
  exitPassed_ = false;
  CloseDevices();
  MifareReader::Shared().Close();
  // Another sale window may have become the active one, and its entry must stay.
  if (gActiveForm == this) gActiveForm = nullptr;
  event->accept();
}

frmSale* frmSale::cmdNewSaleForm_Click() {
  try {
    auto* window = new frmSale;
    QMdiArea* mdi = nullptr;
    // The area is not the direct parent, since the subwindow frame and the viewport lie between,
    // so the search climbs until it meets one. Without an area the new window opens on its own.
    for (QWidget* w = parentWidget(); w && !mdi; w = w->parentWidget()) mdi = qobject_cast<QMdiArea*>(w);
    if (mdi) mdi->addSubWindow(window);
    window->show();
    // The new window was created without a parent and gets a frame only from addSubWindow, so mdi
    // is set whenever sub is found.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) mdi->setActiveSubWindow(sub);
    ++gSaleWindowCount;
    // Added after show, because the first show event runs NewFactor, which sets the plain title.
    window->setWindowTitle(window->windowTitle() + QStringLiteral("  ") + QString::number(gSaleWindowCount));
    window->txtBarcode->setFocus(Qt::OtherFocusReason);
    return window;
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("cmdNewSaleForm_Click"));
  }
  return nullptr;
}

// ReportConnectionTrouble is tried first, and the general form message follows only when it
// returns false, so one error is not shown twice.
void frmSale::ReportError(const platform::RuntimeError& error, const QString& routine) {
  if (!MessageBox::ReportConnectionTrouble(error.Err(), this, routine)) MessageBox::ReportFormError(error.Err(), this, routine);
}

// Runs the body through RunOnConnection and returns its result; an error it passes back is
// reported under the name of the calling routine.
bool frmSale::OnConnection(const QString& routine, const std::function<void()>& body) {
  return MainModule::RunOnConnection(body, [&](const platform::RuntimeError& e) { ReportError(e, routine); });
}

void frmSale::ShowItemNotFound() {
  // The main window's item-not-found notice; the plain message when it is not there.
  QWidget* notice = WindowRegistry::IsRegistered(QStringLiteral("frmMsgModal"))
                        ? WindowRegistry::Instance(QStringLiteral("frmMsgModal"))
                        : nullptr;
  // qobject_cast gives null for an unregistered notice and for one that is not a QDialog, so both
  // cases fall through to the plain message.
  if (auto* dialog = qobject_cast<QDialog*>(notice)) {
    dialog->exec();
    return;
  }
  MessageBox::MsgBox(QStringLiteral("کالاي مورد نظر يافت نشد"),
                     MessageBox::vbCritical | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                     gCompanyName);
}
