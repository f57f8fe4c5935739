#include "sale/frmSale.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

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
#include "platform/Grid.h"
#include "sale/SaleData.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleState.h"

using namespace MainModule;
using namespace sale;

namespace {

const QString kSaleTitle = QStringLiteral("فاکتور فروش");

template <typename T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

QLineEdit* NewBox(const QString& name) { return Named(new QLineEdit, name); }
QLabel* NewLabel(const QString& name, const QString& text = {}) { return Named(new QLabel(text), name); }
QPushButton* NewButton(const QString& name, const QString& text = {}) { return Named(new QPushButton(text), name); }
QComboBox* NewCombo(const QString& name) { return Named(new QComboBox, name); }

// A caption and its control side by side.
QWidget* Captioned(const QString& caption, QWidget* control, QLabel** label = nullptr) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* text = new QLabel(caption);
  layout->addWidget(text);
  layout->addWidget(control, 1);
  if (label) *label = text;
  return row;
}

// A menu item of the main window (the window this one lives in, or the program's
// main window); nullptr when there is none.
QObject* MainMenuItem(const QWidget* from, const QString& name) {
  const QWidget* mainWindow = from->window();
  if (mainWindow->objectName() != QLatin1String("frmMain")) {
    mainWindow = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == QLatin1String("frmMain")) mainWindow = top;
  }
  return mainWindow ? mainWindow->findChild<QObject*>(name) : nullptr;
}

}  // namespace

frmSale::frmSale(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmSale"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(kSaleTitle);
  BuildLayout();
  AttachFields();
  ConnectTotals();
  ApplyKind(0);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && isAncestorOf(now) && gActiveForm != this) Form_Activate();
  });
}

frmSale::~frmSale() = default;

void frmSale::BuildLayout() {
  auto* root = new QVBoxLayout(this);

  // Invoice header: number, date, kind, price kind, lookup lists.
  auto* header = new QGridLayout;
  txtNo = NewBox(QStringLiteral("txtNo"));
  txtDate = NewBox(QStringLiteral("txtDate"));
  txtNote = NewBox(QStringLiteral("txtNote"));
  txtBase = NewBox(QStringLiteral("txtBase"));
  header->addWidget(txtNo, 0, 0);
  header->addWidget(txtDate, 0, 1);

  frmSaleOrReturn = Named(new QGroupBox(QStringLiteral("نوع فاکتور")), QStringLiteral("frmSaleOrReturn"));
  auto* kindLayout = new QHBoxLayout(frmSaleOrReturn);
  rdoType[0] = Named(new QRadioButton(QStringLiteral("فروش")), QStringLiteral("rdoType(0)"));
  rdoType[1] = Named(new QRadioButton(QStringLiteral("مرجوعي فروش")), QStringLiteral("rdoType(1)"));
  kindLayout->addWidget(rdoType[0]);
  kindLayout->addWidget(rdoType[1]);
  header->addWidget(frmSaleOrReturn, 0, 2);
  lblReturn = NewLabel(QStringLiteral("lblReturn"), QStringLiteral("مرجوعي فروش"));
  header->addWidget(lblReturn, 0, 3);

  frmSalesType = Named(new QGroupBox(QStringLiteral("نوع قيمت")), QStringLiteral("frmSalesType"));
  auto* priceKindLayout = new QHBoxLayout(frmSalesType);
  rdoSalesType[0] = Named(new QRadioButton(QStringLiteral("فروش معمولي")), QStringLiteral("rdoSalesType(0)"));
  rdoSalesType[1] = Named(new QRadioButton(QStringLiteral("فروش عمده")), QStringLiteral("rdoSalesType(1)"));
  priceKindLayout->addWidget(rdoSalesType[0]);
  priceKindLayout->addWidget(rdoSalesType[1]);
  header->addWidget(frmSalesType, 0, 4);

  cmbUser = NewCombo(QStringLiteral("cmbUser"));
  cmbReturnCause = NewCombo(QStringLiteral("cmbReturnCause"));
  cmbPayType = NewCombo(QStringLiteral("cmbPayType"));
  cmbDiscountType = NewCombo(QStringLiteral("cmbDiscountType"));
  cmbOverhead = NewCombo(QStringLiteral("cmbOverhead"));
  cmbWarehouseSelector = NewCombo(QStringLiteral("cmbWarehouseSelector"));
  cmbAccountingGroupDebit = NewCombo(QStringLiteral("cmbAccountingGroupDebit"));
  cmbAccountingGroupCredit = NewCombo(QStringLiteral("cmbAccountingGroupCredit"));
  QWidget* userRow = Captioned(QStringLiteral("فروشنده : پيک :"), cmbUser, &lblUser);
  lblUser->setObjectName(QStringLiteral("lblUser"));
  header->addWidget(userRow, 1, 0);
  header->addWidget(Captioned(QStringLiteral("نوع فروش :"), cmbPayType), 1, 1);
  header->addWidget(Captioned(QStringLiteral("انبار :"), cmbWarehouseSelector), 1, 2);
  header->addWidget(Captioned(QStringLiteral("نوع سربار :"), cmbOverhead), 1, 3);
  root->addLayout(header);

  // Details panel (hidden normally): return cause, note, voucher accounts.
  frmDetail = Named(new QGroupBox, QStringLiteral("frmDetail"));
  auto* detail = new QGridLayout(frmDetail);
  detail->addWidget(Captioned(QStringLiteral("علت برگشت :"), cmbReturnCause), 0, 0);
  detail->addWidget(txtNote, 0, 1);
  detail->addWidget(txtBase, 0, 2);
  detail->addWidget(cmbAccountingGroupDebit, 1, 0);
  detail->addWidget(cmbAccountingGroupCredit, 1, 1);
  frmDetail->hide();
  root->addWidget(frmDetail);

  // Manual line panel.
  frmAddToGrid = Named(new QFrame, QStringLiteral("frmAddToGrid"));
  auto* entry = new QHBoxLayout(frmAddToGrid);
  txtBarcode = NewBox(QStringLiteral("txtBarcode"));
  txtName = NewBox(QStringLiteral("txtName"));
  txtQTY = NewBox(QStringLiteral("txtQTY"));
  txtFEE = NewBox(QStringLiteral("txtFEE"));
  txtPRICE = NewBox(QStringLiteral("txtPRICE"));
  txtSTOCK = NewBox(QStringLiteral("txtSTOCK"));
  entry->addWidget(Captioned(QStringLiteral(": كد كالا"), txtBarcode), 2);
  btnBarcodeSearch = NewButton(QStringLiteral("btnBarcodeSearch"), QStringLiteral("..."));
  entry->addWidget(btnBarcodeSearch);
  entry->addWidget(txtName, 3);
  entry->addWidget(Captioned(QStringLiteral(": تعداد"), txtQTY), 1);
  entry->addWidget(txtFEE, 1);
  entry->addWidget(txtPRICE, 1);
  lblStock = NewLabel(QStringLiteral("lblStock"), QStringLiteral(": تعداد در انبار"));
  entry->addWidget(lblStock);
  entry->addWidget(txtSTOCK, 1);
  cmdOk = NewButton(QStringLiteral("cmdOk"), QStringLiteral("+"));
  cmdDel = NewButton(QStringLiteral("cmdDel"), QStringLiteral("-"));
  entry->addWidget(cmdOk);
  entry->addWidget(cmdDel);
  root->addWidget(frmAddToGrid);

  Grid1 = Named(new platform::Grid, QStringLiteral("Grid1"));
  root->addWidget(Grid1, 1);

  // Totals.
  auto* totals = new QGridLayout;
  txtSum = NewBox(QStringLiteral("txtSum"));
  txtSum->setReadOnly(true);
  txtDiscount = NewBox(QStringLiteral("txtDiscount"));
  txtDiscount->setToolTip(QStringLiteral("تخفيف - Ctrl + J"));
  txtDiscountPercent = NewBox(QStringLiteral("txtDiscountPercent"));
  txtOther = NewBox(QStringLiteral("txtOther"));
  txtOther->setToolTip(QStringLiteral("هزينه هاي جانبي Ctrl + Z"));
  txtSarbarPercent = NewBox(QStringLiteral("txtSarbarPercent"));
  txtSarbarPercent->setToolTip(QStringLiteral("درصد هزينه هاي جانبي"));
  txtTaxValue = NewBox(QStringLiteral("txtTaxValue"));
  txtTaxValue->setReadOnly(true);
  txtSumReceived = NewBox(QStringLiteral("txtSumReceived"));
  txtSumReceived->setToolTip(QStringLiteral("مبلغ دريافت شده Ctrl + B"));
  txtReceivedPrice = NewBox(QStringLiteral("txtReceivedPrice"));
  txtReturn = NewBox(QStringLiteral("txtReturn"));
  txtAccount = NewBox(QStringLiteral("txtAccount"));
  lblReturnCalculator = NewLabel(QStringLiteral("lblReturnCalculator"));
  lblProfit = NewLabel(QStringLiteral("lblProfit"), QStringLiteral("Profit"));
  btnProfit = NewButton(QStringLiteral("btnProfit"));
  DiscountButton = NewButton(QStringLiteral("DiscountButton"), QStringLiteral("رند"));
  totals->addWidget(Captioned(QStringLiteral(": قيمت كل"), txtSum), 0, 0);
  auto* discountRow = new QHBoxLayout;
  discountRow->addWidget(Captioned(QStringLiteral("تخفيف :"), txtDiscount), 2);
  discountRow->addWidget(txtDiscountPercent, 1);
  discountRow->addWidget(Captioned(QStringLiteral("نوع تخفيف :"), cmbDiscountType), 2);
  discountRow->addWidget(DiscountButton);
  totals->addLayout(discountRow, 0, 1);
  auto* otherRow = new QHBoxLayout;
  otherRow->addWidget(Captioned(QStringLiteral("هزينه هاي جانبي :"), txtOther), 2);
  otherRow->addWidget(txtSarbarPercent, 1);
  totals->addLayout(otherRow, 1, 0);
  totals->addWidget(Captioned(QStringLiteral("ماليات ارزش افزوده :"), txtTaxValue), 1, 1);
  totals->addWidget(Captioned(QStringLiteral("مبلغ دريافت شده :"), txtSumReceived, &lblSumReceived), 2, 0);
  lblSumReceived->setObjectName(QStringLiteral("lblSumReceived"));
  totals->addWidget(Captioned(QStringLiteral(": مبلغ دريافت شده جهت محاسبه مبلغ برگشتي "), txtReceivedPrice), 2, 1);
  auto* returnRow = new QHBoxLayout;
  returnRow->addWidget(lblReturnCalculator);
  returnRow->addWidget(txtReturn, 1);
  totals->addLayout(returnRow, 3, 0);
  totals->addWidget(Captioned(QStringLiteral(":  مانده اعتبار"), txtAccount), 3, 1);
  auto* profitRow = new QHBoxLayout;
  profitRow->addWidget(btnProfit);
  profitRow->addWidget(lblProfit, 1);
  totals->addLayout(profitRow, 4, 0);
  lblQtyCaption = NewLabel(QStringLiteral("lblQtyCaption"), QStringLiteral("تعداد کل اقلام"));
  lblQty = NewLabel(QStringLiteral("lblQty"));
  auto* qtyRow = new QHBoxLayout;
  qtyRow->addWidget(lblQtyCaption);
  qtyRow->addWidget(lblQty, 1);
  totals->addLayout(qtyRow, 4, 1);
  root->addLayout(totals);

  // Customer.
  auto* customer = new QHBoxLayout;
  txtAccountSearch = NewBox(QStringLiteral("txtAccountSearch"));
  txtCustomerName = NewBox(QStringLiteral("txtCustomerName"));
  txtCustomerName->setReadOnly(true);
  cmdCustomerSearch = NewButton(QStringLiteral("cmdCustomerSearch"));
  cmdCustomerSearch->setToolTip(QStringLiteral("جستجوي مشتري - Ctrl + S"));
  cmdNewCustomer = NewButton(QStringLiteral("cmdNewCustomer"));
  btnCalculateHesab = NewButton(QStringLiteral("btnCalculateHesab"));
  btnGiftCardCashier = NewButton(QStringLiteral("btnGiftCardCashier"));
  btnBuyFactor = NewButton(QStringLiteral("btnBuyFactor"), QStringLiteral("محاسبه تخفيف"));
  lblCustomerGroup = NewLabel(QStringLiteral("lblCustomerGroup"));
  lblCredit = NewLabel(QStringLiteral("lblCredit"));
  for (QWidget* w : std::initializer_list<QWidget*>{txtAccountSearch, cmdCustomerSearch, txtCustomerName, cmdNewCustomer,
                                                    btnCalculateHesab, btnGiftCardCashier, btnBuyFactor,
                                                    lblCustomerGroup, lblCredit})
    customer->addWidget(w);
  root->addLayout(customer);

  // Vehicle fields and print options.
  auto* lower = new QHBoxLayout;
  frmCarSystem = Named(new QGroupBox, QStringLiteral("frmCarSystem"));
  auto* car = new QHBoxLayout(frmCarSystem);
  txtChassisNo = NewBox(QStringLiteral("txtChassisNo"));
  txtKilometerEntry = NewBox(QStringLiteral("txtKilometerEntry"));
  txtTransporter = NewBox(QStringLiteral("txtTransporter"));
  car->addWidget(txtChassisNo);
  car->addWidget(txtKilometerEntry);
  car->addWidget(txtTransporter);
  lower->addWidget(frmCarSystem, 1);
  frmPrint = Named(new QGroupBox, QStringLiteral("frmPrint"));
  auto* print = new QHBoxLayout(frmPrint);
  chkGiftPrint = Named(new QCheckBox, QStringLiteral("chkGiftPrint"));
  chkPrint = Named(new QCheckBox(QStringLiteral("چاپ نشود")), QStringLiteral("chkPrint"));
  chkPrint->setToolTip(QStringLiteral("Ctrl + F6"));
  chkA4Prn = Named(new QCheckBox, QStringLiteral("chkA4Prn"));
  print->addWidget(chkGiftPrint);
  print->addWidget(chkPrint);
  print->addWidget(chkA4Prn);
  lower->addWidget(frmPrint);
  root->addLayout(lower);

  // Buttons and the previous invoice.
  auto* buttons = new QHBoxLayout;
  cmdSave = NewButton(QStringLiteral("cmdSave"), QStringLiteral("ثبت"));
  cmdExit = NewButton(QStringLiteral("cmdExit"));
  cmdNewSaleForm = NewButton(QStringLiteral("cmdNewSaleForm"));
  btnImportData = NewButton(QStringLiteral("btnImportData"));
  btnOpenCash = NewButton(QStringLiteral("btnOpenCash"));
  btnCashByStation = NewButton(QStringLiteral("btnCashByStation"));
  btnGoodDefinition = NewButton(QStringLiteral("btnGoodDefinition"), QStringLiteral("تغيير قيمت آخرين کالاي وارد شده"));
  btnParsianPos = NewButton(QStringLiteral("btnParsianPos"), QStringLiteral("پوز پارسيان"));
  btnSamanPos = NewButton(QStringLiteral("btnSamanPos"));
  btnMelatPos = NewButton(QStringLiteral("btnMelatPos"));
  lblPrevFactor = NewLabel(QStringLiteral("lblPrevFactor"));
  lblPrevPrice = NewLabel(QStringLiteral("lblPrevPrice"));
  lblDailyPrice = NewLabel(QStringLiteral("lblDailyPrice"));
  lblDailyReceivedPrice = NewLabel(QStringLiteral("lblDailyReceivedPrice"));
  lblDailyPrice->hide();
  lblDailyReceivedPrice->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{cmdSave, cmdExit, cmdNewSaleForm, btnImportData, btnOpenCash,
                                                    btnCashByStation, btnGoodDefinition, btnParsianPos, btnSamanPos,
                                                    btnMelatPos, lblPrevFactor, lblPrevPrice, lblDailyPrice,
                                                    lblDailyReceivedPrice})
    buttons->addWidget(w);
  root->addLayout(buttons);

  // Grid columns: widths in twips, alignment, hidden columns.
  Grid1->SetCols(12);
  Grid1->SetFixedCols(1);
  Grid1->SetFixedRows(1);
  const int widths[12] = {0, 405, 1500, 3495, 780, 945, 495, 1200, 960, 1005, 960, 1020};
  for (int c = 0; c < 12; ++c) Grid1->SetColWidth(c, platform::TwipsToPixels(widths[c]));
  for (int c : {1, 2, 3, 4, 6, 9}) Grid1->SetColAlignment(c, Qt::AlignCenter);
  for (int c : {5, 7}) Grid1->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  for (int c : {8, 10, 11}) Grid1->SetColHidden(c, true);

  // Handlers of the buttons and the kind options.
  connect(cmdOk, &QPushButton::clicked, this, &frmSale::cmdOk_Click);
  connect(cmdDel, &QPushButton::clicked, this, &frmSale::cmdDel_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmSale::cmdExit_Click);
  connect(cmdNewSaleForm, &QPushButton::clicked, this, [this] { cmdNewSaleForm_Click(); });
  connect(cmdSave, &QPushButton::clicked, this, &frmSale::cmdSave_Click);
  connect(btnBarcodeSearch, &QPushButton::clicked, this, &frmSale::btnBarcodeSearch_Click);
  connect(cmdCustomerSearch, &QPushButton::clicked, this, &frmSale::cmdCustomerSearch_Click);
  connect(DiscountButton, &QPushButton::clicked, this, &frmSale::DiscountButton_Click);
  connect(btnProfit, &QPushButton::clicked, this, &frmSale::btnProfit_Click);
  for (int i = 0; i < 2; ++i) {
    connect(rdoType[i], &QRadioButton::clicked, this, [this, i] {
      if (kind_ != i) rdoType_Click(i);
    });
    rdoSalesType[i]->installEventFilter(this);
  }
  connect(Grid1, &platform::Grid::Click, this, &frmSale::EditRowRoutine);
  connect(Grid1, &platform::Grid::RowColChange, this, [this] {
    if (!fillingGrid_) EditRowRoutine();
  });
  const auto toQuantity = [this] {
    txtQTY->setFocus(Qt::OtherFocusReason);
    txtQTY->selectAll();
  };
  connect(Grid1, &platform::Grid::DblClick, this, toQuantity);
  connect(Grid1, &platform::Grid::AfterEdit, this, &frmSale::Grid1_AfterEdit);
  connect(Grid1, &platform::Grid::KeyDownEvent, this, [toQuantity](int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) toQuantity();
  });
}

void frmSale::AttachFields() {
  const FieldOptions select = FieldOption::SelectAllOnFocus;
  KeyFilter::Attach(txtBarcode, FieldKind::Text, select | FieldOption::EnglishKeyboard);
  KeyFilter::Attach(txtName, FieldKind::Text, select);
  KeyFilter::Attach(txtQTY, FieldKind::Numeric, select | FieldOption::ThousandsOnLeave)->SetEnterHandler([this] {
    const double quantity = CellValue(txtQTY->text());
    if (quantity != 0) {
      entryQty_ = quantity;
      cmdOk_Click();
    }
    return true;
  });
  KeyFilter::Attach(txtFEE, FieldKind::Text, select);
  KeyFilter::Attach(txtPRICE, FieldKind::Text, select);
  KeyFilter::Attach(txtSTOCK, FieldKind::Text, select);
  KeyFilter::Attach(txtNo, FieldKind::Numeric, select);
  KeyFilter::Attach(txtNote, FieldKind::Text, select | FieldOption::PersianKeyboard);
  KeyFilter::Attach(txtBase, FieldKind::Text);
  KeyFilter::Attach(txtDiscount, FieldKind::Numeric);
  KeyFilter::Attach(txtDiscountPercent, FieldKind::Numeric);
  KeyFilter::Attach(txtOther, FieldKind::Numeric);
  KeyFilter::Attach(txtSarbarPercent, FieldKind::Numeric)->SetEnterHandler([this] {
    txtSarbarPercent_Enter();
    return false;
  });
  KeyFilter::Attach(txtSumReceived, FieldKind::Numeric, select);
  KeyFilter::Attach(txtReceivedPrice, FieldKind::Text, select)->SetEnterHandler([this] {
    txtReceivedPrice_Enter();
    return true;
  });
  KeyFilter::Attach(txtReturn, FieldKind::Numeric);
  KeyFilter::Attach(txtAccount, FieldKind::Numeric, select);
  connect(txtQTY, &QLineEdit::editingFinished, this, &frmSale::txtQTY_Validate);
  connect(txtFEE, &QLineEdit::editingFinished, this, &frmSale::txtQTY_Validate);
  connect(txtNote, &QLineEdit::editingFinished, this, [] { SetKeyboardLanguage(QStringLiteral("2")); });

  // The barcode box handles its own Enter (installed after the key filter, so it sees
  // the key first); the entry controls pass every released key to FormKeys.
  txtBarcode->installEventFilter(this);
  for (QWidget* w : std::initializer_list<QWidget*>{txtBarcode, txtQTY, txtFEE, txtPRICE, txtSTOCK, txtDiscount,
                                                    txtDiscountPercent, txtOther, txtSarbarPercent, txtSumReceived,
                                                    txtReceivedPrice, txtReturn, txtNo, txtNote, cmbUser, rdoType[0],
                                                    rdoType[1], Grid1})
    w->setProperty("dovrinFormKeys", true), w->installEventFilter(this);
}

// ---- shared members

int frmSale::mode() const { return mode_; }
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

void frmSale::SetChangedRow(int rowNo, double quantity) {
  SetChangedRowNo(rowNo);
  SetChangedRowQTY(quantity);
  changedRowSet_ = true;
}

void frmSale::SetCompanyId(double id) { companyId_ = static_cast<qint32>(std::nearbyint(id)); }

void frmSale::SetParty(int id, const QString&, const QString&) {
  gSelectedCounter = id;
  SetCompanyId(id);
}

// ---- lifecycle

void frmSale::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!loaded_) Form_Load();
}

void frmSale::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  try {
    gRePassOK = false;
    searchCancel_ = false;
    MessageBox::FormInit(this);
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
    const QObject* customerList = MainMenuItem(this, QStringLiteral("mnuCustomerList"));
    const bool customers = customerList ? customerList->property("enabled").toBool() : true;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdNewCustomer, btnCalculateHesab, btnGiftCardCashier, btnBuyFactor})
      w->setVisible(customers);

    NewFactor();
    // Favourite goods grid: later work.
    FillComboUser();
    FillComboReturn();
    FillComboPayType();
    FillComboDiscountType();
    FillComboOverheadType();
    FillComboWarehouseSelector();
    if (IsActivePoolDisplay() && GetPoolDisplayLine() == 3) SetMSCommCustomerDisplay();
    // Customer monitor on the second screen: later work.
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("Form_Load"));
  }
}

void frmSale::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmSale::Form_Activate() {
  gActiveForm = this;
  // The customer monitor's copy of the lines: later work.
}

void frmSale::SetGridHeader() {
  fillingGrid_ = true;
  lines_.Clear();
  Grid1->SetRows(1);
  Grid1->Clear();
  Grid1->SetRows(2);
  Grid1->SetRowHeight(0, platform::TwipsToPixels(400));
  Grid1->SetRowHeight(1, platform::TwipsToPixels(400));
  const std::pair<int, QString> headers[] = {
      {1, QStringLiteral("رديف")},   {2, QStringLiteral("کد کالا - بارکد")}, {3, QStringLiteral("شرح کالا")},
      {4, QStringLiteral("تعداد")},  {5, QStringLiteral("في واحد")},         {6, QStringLiteral("ماليات")},
      {7, QStringLiteral("قيمت کل")}, {9, QStringLiteral("فروشنده")},
  };
  for (const auto& [col, text] : headers) Grid1->SetTextMatrix(0, col, text);
  Grid1->SetRowCol(1, 2);
  fillingGrid_ = false;
}

void frmSale::NewFactor() {
  try {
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
    entryBarcode_.clear();
    labelGrams_.clear();
    editRowNo_ = 0;
    newLineNo_ = 0;
    entryTax_ = 0;
    entryPrice_ = 0;
    entryUnitPrice_ = 0;
    docCode_ = 0;
    entryQty_ = 0;
    gRemainAccount = 0;
    selectedCode_ = 0;
    selectedType_ = 0;
    giftCardNo_ = 0;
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

    mode_ = 2;
    txtDate->setText(gToday);
    if (kind_ != 0) rdoType_Click(0);
    rdoType[0]->setChecked(true);
    chkA4Prn->setChecked(false);
    setWindowTitle(kSaleTitle);
    txtNo->setText(GetNewDocNo(mode_));
    FormatNumberBox(txtNo);

    cmbReturnCause->setStyleSheet(QStringLiteral("background-color: rgb(213, 226, 255);"));
    const bool priceKinds = gSaleTypeSit == 2;
    rdoSalesType[0]->setVisible(priceKinds);
    rdoSalesType[1]->setVisible(priceKinds);
    rdoSalesType[gSalesType == 1 ? 0 : 1]->setChecked(true);
    if (cmbPayType->count() > 0) cmbPayType->setCurrentIndex(0);
    if (cmbOverhead->count() > 0) cmbOverhead->setCurrentIndex(0);

    for (QLineEdit* box : {txtCustomerName, txtAccountSearch, txtAccount, txtTaxValue, txtNote, txtDiscount, txtOther,
                           txtSum, txtSumReceived, txtBarcode, txtName, txtQTY, txtFEE, txtPRICE, txtSTOCK, txtReturn,
                           txtReceivedPrice, txtDiscountPercent, txtChassisNo, txtKilometerEntry, txtTransporter,
                           txtBase})
      box->clear();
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
    // The customer monitor's grid: later work.
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("NewFactor"));
  }
}

void frmSale::ShowPreviousInvoice() {
  const std::optional<PreviousInvoice> previous = ReadPreviousInvoice(gStationID);
  if (!previous) return;
  lblPrevFactor->setText(FormatNumber(previous->docNo, 0, true));
  const QString received = PlainNumber(previous->received);
  lblPrevPrice->setText(FormatNumber(previous->received, received.contains(QLatin1Char('.')) ? 2 : 0, true));
}

void frmSale::AskPassword() {
  // The prompt clears the flag when it loads; cleared here too, so that a stale answer
  // never counts when the prompt cannot be shown.
  gRePassOK = false;
  mduPublicMethod::ShowRePass();
}

bool frmSale::ExitCheck() {
  if (Grid1->Rows() >= 3) {
    const QString prompt = QStringLiteral("\n\nفاکتور جاري ذخيره نشده است !\n\n\n آيا از اين فرم خارج مي شويد ؟\n\n");
    const int answer = MessageBox::MsgBox(prompt, MessageBox::vbOKCancel | MessageBox::vbDefaultButton2 |
                                                      MessageBox::vbInformation | MessageBox::vbMsgBoxRight |
                                                      MessageBox::vbMsgBoxRtlReading);
    if (answer == MessageBox::vbCancel) {
      txtBarcode->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  // The window's own pole-display port is closed here: later work (SetMSCommCustomerDisplay).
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
    exitPassed_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("cmdExit_Click"));
  }
}

void frmSale::closeEvent(QCloseEvent* event) {
  if (!exitPassed_) {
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
  exitPassed_ = false;
  // The customer monitor and the card reader are closed here: later work.
  if (gActiveForm == this) gActiveForm = nullptr;
  event->accept();
}

frmSale* frmSale::cmdNewSaleForm_Click() {
  try {
    auto* window = new frmSale;
    QMdiArea* mdi = nullptr;
    for (QWidget* w = parentWidget(); w && !mdi; w = w->parentWidget()) mdi = qobject_cast<QMdiArea*>(w);
    if (mdi) mdi->addSubWindow(window);
    window->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) mdi->setActiveSubWindow(sub);
    ++gSaleWindowCount;
    window->setWindowTitle(window->windowTitle() + QStringLiteral("  ") + QString::number(gSaleWindowCount));
    window->txtBarcode->setFocus(Qt::OtherFocusReason);
    return window;
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("cmdNewSaleForm_Click"));
  }
  return nullptr;
}

void frmSale::ReportError(const platform::RuntimeError& error, const QString& routine) {
  MessageBox::ReportFormError(error.Err(), this, routine);
}

void frmSale::ShowItemNotFound() {
  // The main window's item-not-found notice; the plain message when it is not there.
  QWidget* notice = WindowRegistry::IsRegistered(QStringLiteral("frmMsgModal"))
                        ? WindowRegistry::Instance(QStringLiteral("frmMsgModal"))
                        : nullptr;
  if (auto* dialog = qobject_cast<QDialog*>(notice)) {
    dialog->exec();
    return;
  }
  MessageBox::MsgBox(QStringLiteral("کالاي مورد نظر يافت نشد"),
                     MessageBox::vbCritical | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                     gCompanyName);
}

// ---- hooks of later work

void frmSale::txtAccountSearch_KeyDown(int, int) {
  // The customer look-up by the search text: later work.
}

void frmSale::CalculateHesab() {
  // The customer's account and loyalty gift: later work.
}

void frmSale::SetMSCommCustomerDisplay() {
  // The window's own one-line pole display: later work.
}

void frmSale::SendToDisPlay(const QString&) {
  // The pole display and the customer monitor: later work.
}

void frmSale::cmdSave_Click() {
  // The save checks, SaveRoutine and the after-save sequence (receipt, SMS, NewFactor)
  // are later work; the button does nothing yet.
}

bool frmSale::SaveRoutine() {
  // Writes the voucher, header, lines and stock in one transaction: later work.
  return false;
}

void frmSale::cmdCustomerSearch_Click() {
  // The party search hands the chosen customer back through SetParty; the customer's
  // details, account and loyalty gift that follow are later work.
  Openers::ShowModal(QStringLiteral("frmCompanySearch"), this);
}
