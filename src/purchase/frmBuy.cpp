#include "purchase/frmBuy.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "core/mduShellCommand.h"
#include "core/WindowTeardown.h"
#include "platform/ErrObject.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"
#include "purchase/PurchaseWindows.h"

using namespace MainModule;

namespace {

constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

QString Plain(double value) { return platform::Grid::ValueText(QVariant(value)); }
void Yield(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

}  // namespace

frmBuy::frmBuy(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmBuy"));
  setAttribute(Qt::WA_DeleteOnClose);
  BuildUi();
  platform::ScrollContent(this);
}

frmBuy::~frmBuy() { WindowTeardown::DetachControls(this); }

void frmBuy::Form_Load() {
  mLoaded = true;
  setProperty("HelpContextID", mode_ == 1 ? 5002 : 5003);
  MessageBox::FormInit(this);
  FillComboPayType();
  NewFactor();
  FillAccountingGroup(mode_ == 1 ? 1 : 4);
  FillComboWarehouseSelector();
  btnSerial->setVisible(mduPublicMethod::IsSerialEnable());
}

void frmBuy::SetMode(int mode) {
  const bool changed = mode != mode_;
  mode_ = mode;
  if (!mLoaded || !changed) return;
  setProperty("HelpContextID", mode == 1 ? 5002 : 5003);
  // The open window changes its kind: the account and the number follow it.
  FillAccountingGroup(mode == 1 ? 1 : 4);
  mNoTouched = true;
}

void frmBuy::BuildUi() {
  auto* layout = new QGridLayout(this);
  int row = 0;
  auto box = [this](const char* name) {
    auto* b = new QLineEdit(this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  auto labelled = [&](const QString& caption, QWidget* w, int col) {
    layout->addWidget(new QLabel(caption, this), row, col);
    layout->addWidget(w, row, col + 1);
  };
  txtNo = box("txtNo");
  txtDate1 = new platform::MaskedBox(this, "txtDate1", QStringLiteral("0000/00/00;_"));
  txtSearch = box("txtSearch");
  txtSearch->setReadOnly(true);
  txtAccountingGroupName = box("txtAccountingGroupName");
  txtAccountingGroupName->setReadOnly(true);
  cmbWarehouseSelector = new QComboBox(this);
  cmbWarehouseSelector->setObjectName(QStringLiteral("cmbWarehouseSelector"));
  cmbPayType = new QComboBox(this);
  cmbPayType->setObjectName(QStringLiteral("cmbPayType"));
  txtBase = box("txtBase");
  txtBase->setMaxLength(15);
  txtBase->setToolTip(QStringLiteral("شماره فاکتور خريد طبق فاکتور منبع خريد را وارد نمائيد"));
  txtNote = new QPlainTextEdit(this);
  txtNote->setObjectName(QStringLiteral("txtNote"));
  // Three lines of note: the height left goes to the lines grid.
  txtNote->setMaximumHeight(txtNote->fontMetrics().lineSpacing() * 3 + 2 * txtNote->frameWidth() + 8);
  txtDiscount = box("txtDiscount");
  txtOther = box("txtOther");
  txtSum = box("txtSum");
  txtSum->setReadOnly(true);
  txtSumTaxValue = box("txtSumTaxValue");
  txtSumTaxValue->setReadOnly(true);
  lblQty = new QLabel(this);
  lblQty->setObjectName(QStringLiteral("lblQty"));
  // Framed like the totals beside it, so the sum stands beside its own caption.
  lblQty->setFrameShape(QFrame::StyledPanel);
  lblQty->setFrameShadow(QFrame::Sunken);
  lblWait = new QLabel(QStringLiteral("...لطفآ منتظر بمانيد"), this);
  lblWait->setObjectName(QStringLiteral("lblWait"));
  lblWait->hide();
  btnSelectAccout = button("btnSelectAccout", QStringLiteral("..."));
  btnSearchAccount = button("btnSearchAccount", QStringLiteral("..."));

  labelled(QStringLiteral("شماره فاکتور :"), txtNo, 0);
  labelled(QStringLiteral("تاريخ :"), txtDate1, 2);
  labelled(QStringLiteral("انبار :"), cmbWarehouseSelector, 4);
  ++row;
  labelled(QStringLiteral("طرف حساب : بستانکار"), txtSearch, 0);
  layout->addWidget(btnSelectAccout, row, 2);
  labelled(QStringLiteral("کد حسابداري : بدهکار"), txtAccountingGroupName, 3);
  layout->addWidget(btnSearchAccount, row, 5);
  ++row;
  labelled(QStringLiteral("نحوه پرداخت :"), cmbPayType, 0);
  labelled(QStringLiteral("شماره فاکتور مبنا :"), txtBase, 2);
  labelled(QStringLiteral("توضيحات :"), txtNote, 4);
  ++row;

  txtBarcode = box("txtBarcode");
  txtName = box("txtName");
  txtSTOCK = box("txtSTOCK");
  txtUnit = box("txtUnit");
  txtQTY = box("txtQTY");
  txtQTY->setMaxLength(9);
  txtFEE = box("txtFEE");
  txtPRICE = box("txtPRICE");
  txtDiscountPercent = box("txtDiscountPercent");
  txtDiscountPercent->setMaxLength(10);
  txtDiscountFee = box("txtDiscountFee");
  txtTotalAfterDiscount = box("txtTotalAfterDiscount");
  txtTaxPercent = box("txtTaxPercent");
  txtTaxPercent->setMaxLength(5);
  txtTaxFee = box("txtTaxFee");
  txtTotalwithTax = box("txtTotalwithTax");
  txtSellPrice = box("txtSellPrice");
  btnGoodList = button("btnGoodList", QStringLiteral("..."));
  labelled(QStringLiteral("کد کالا :"), txtBarcode, 0);
  layout->addWidget(btnGoodList, row, 2);
  labelled(QStringLiteral("شرح :"), txtName, 3);
  labelled(QStringLiteral("موجود در انبار :"), txtSTOCK, 5);
  labelled(QStringLiteral("واحد کالا :"), txtUnit, 7);
  ++row;
  labelled(QStringLiteral("مقدار|تعداد :"), txtQTY, 0);
  labelled(QStringLiteral("في واحد :"), txtFEE, 2);
  labelled(QStringLiteral("مبلغ کل :"), txtPRICE, 4);
  labelled(QStringLiteral("قيمت فروش :"), txtSellPrice, 6);
  ++row;
  labelled(QStringLiteral("درصد تخفيف :"), txtDiscountPercent, 0);
  labelled(QStringLiteral("مبلغ تخفيف :"), txtDiscountFee, 2);
  labelled(QStringLiteral("مبلغ کل پس از تخفيف :"), txtTotalAfterDiscount, 4);
  ++row;
  labelled(QStringLiteral("درصد ماليات :"), txtTaxPercent, 0);
  labelled(QStringLiteral("مبلغ ماليات :"), txtTaxFee, 2);
  labelled(QStringLiteral("مبلغ کل بعلاوه ماليات :"), txtTotalwithTax, 4);
  cmdOk = button("cmdOk", QStringLiteral("تاييد"));
  cmdDel = button("cmdDel", QStringLiteral("حذف"));
  cmdDel->setToolTip(QStringLiteral("حذف رديف"));
  layout->addWidget(cmdOk, row, 6);
  layout->addWidget(cmdDel, row, 7);
  ++row;

  Grid1 = new platform::Grid(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->SetCols(10);
  Grid1->SetRows(2);
  Grid1->SetFixedRows(1);
  const QStringList headings = {QString(), QStringLiteral("رديف"), QStringLiteral("کد کالا"), QStringLiteral("شرح کالا"),
                                QStringLiteral("تعداد"), QStringLiteral("قيمت واحد"), QStringLiteral("تخفيف"),
                                QStringLiteral("ماليات"), QStringLiteral("قيمت کل"), QStringLiteral("واحد شمارش")};
  const int widths[] = {0, 465, 1590, 2550, 900, 1170, 915, 960, 1725, 1200};
  for (int c = 0; c < 10; ++c) {
    Grid1->SetTextMatrix(0, c, headings[c]);
    Grid1->SetColWidth(c, platform::TwipsToPixels(widths[c]));
  }
  Grid1->SetColHidden(0, true);
  Grid1->SetColSample(2, platform::Grid::kBarcodeSample);
  for (int c : {5, 8}) Grid1->SetColSample(c, platform::Grid::kAmountSample);
  Grid1->SetMinimumRows(3);
  // The lines take the height that is left.
  layout->addWidget(Grid1, row, 0, 1, 9);
  layout->setRowStretch(row, 1);
  ++row;
  layout->addWidget(new QLabel(QStringLiteral("جمع تعداد"), this), row, 0);
  layout->addWidget(lblQty, row, 1);
  labelled(QStringLiteral("تخفيف :"), txtDiscount, 2);
  labelled(QStringLiteral("هزينههاي جانبي :"), txtOther, 4);
  ++row;
  labelled(QStringLiteral("قيمت کل :"), txtSum, 0);
  labelled(QStringLiteral("مبلغ کل ماليات :"), txtSumTaxValue, 2);
  layout->addWidget(lblWait, row, 4);
  ++row;
  btnTemporarySave = button("btnTemporarySave", QStringLiteral("ثبت موقت"));
  btnFinalSave = button("btnFinalSave", QStringLiteral("ثبت نهايي"));
  cmdExit = button("cmdExit", QStringLiteral("خروج"));
  btnPrintBarcode = button("btnPrintBarcode", QStringLiteral("چاپ بارکد"));
  btnCheque = button("btnCheque", QStringLiteral("پرداخت چک"));
  btnCash = button("btnCash", QStringLiteral("پرداخت نقدي"));
  btnSerial = button("btnSerial", QStringLiteral("سريال"));
  btnImportData = button("btnImportData", QStringLiteral("ورود اطلاعات"));
  int col = 0;
  for (QPushButton* b :
       {btnTemporarySave, btnFinalSave, btnImportData, btnPrintBarcode, btnCheque, btnCash, btnSerial, cmdExit})
    layout->addWidget(b, row, col++);

  // Keys and focus.
  KeyFilter::Attach(txtNo, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtSearch, FieldKind::ReadOnly, FieldOption::SelectAllOnFocus | FieldOption::PersianKeyboard);
  KeyFilter::Attach(txtBase, FieldKind::Text);
  for (QLineEdit* b : {txtDiscount, txtOther}) KeyFilter::Attach(b, FieldKind::Numeric, FieldOption::ThousandsOnLeave);
  KeyFilter::Attach(txtBarcode, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::EnglishKeyboard);
  for (QLineEdit* b : {txtQTY, txtFEE, txtDiscountPercent, txtDiscountFee, txtTaxPercent, txtTaxFee})
    KeyFilter::Attach(b, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtSellPrice, FieldKind::Text, FieldOption::ThousandsWhileTyping);
  for (QLineEdit* b : {txtName, txtSTOCK, txtUnit, txtPRICE, txtTotalAfterDiscount, txtTotalwithTax}) {
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  txtSellPrice->setFocusPolicy(Qt::ClickFocus);
  setTabOrder(txtBarcode, txtQTY);
  setTabOrder(txtQTY, txtFEE);
  setTabOrder(txtFEE, txtDiscountPercent);
  setTabOrder(txtDiscountPercent, txtDiscountFee);
  setTabOrder(txtDiscountFee, txtTaxPercent);
  setTabOrder(txtTaxPercent, txtTaxFee);
  setTabOrder(txtTaxFee, cmdOk);
  txtBarcode->installEventFilter(this);
  KeyFilter::Of(txtSellPrice)->SetEnterHandler([this] {
    cmdOk_Click();
    return true;
  });
  auto* okFilter = cmdOk;
  okFilter->installEventFilter(this);

  connect(txtNo, &QLineEdit::textEdited, this, [this] { mNoTouched = false; });
  connect(txtBarcode, &QLineEdit::editingFinished, this, &frmBuy::txtBarcode_Validate);
  connect(txtQTY, &QLineEdit::editingFinished, this, [this] {
    SetBox(txtQTY, BoxValue(txtQTY));
    RecomputeLine();
  });
  connect(txtFEE, &QLineEdit::editingFinished, this, [this] {
    SetBox(txtFEE, BoxValue(txtFEE));
    RecomputeLine();
  });
  mLine = {txtQTY, txtFEE, txtPRICE, txtDiscountPercent, txtDiscountFee, txtTotalAfterDiscount,
           txtTaxPercent, txtTaxFee, txtTotalwithTax};
  mLine.TrackTypedSides(this);
  for (QLineEdit* b : {txtDiscountPercent, txtDiscountFee}) connect(b, &QLineEdit::editingFinished, this, &frmBuy::CalculateDiscount);
  for (QLineEdit* b : {txtTaxPercent, txtTaxFee}) connect(b, &QLineEdit::editingFinished, this, &frmBuy::CalculateTax);
  for (QLineEdit* b : {txtDiscount, txtOther}) connect(b, &QLineEdit::editingFinished, this, &frmBuy::CalculateSum);
  connect(Grid1, &platform::Grid::Click, this, &frmBuy::EditRowRoutine);
  connect(btnSelectAccout, &QPushButton::clicked, this, &frmBuy::btnSelectAccout_Click);
  connect(btnSearchAccount, &QPushButton::clicked, this, &frmBuy::btnSearchAccount_Click);
  connect(btnGoodList, &QPushButton::clicked, this, &frmBuy::btnGoodList_Click);
  connect(cmdOk, &QPushButton::clicked, this, &frmBuy::cmdOk_Click);
  connect(cmdDel, &QPushButton::clicked, this, &frmBuy::cmdDel_Click);
  connect(btnTemporarySave, &QPushButton::clicked, this, [this] {
    mTemporarySave = true;
    btnTemporarySave_Click();
  });
  connect(btnFinalSave, &QPushButton::clicked, this, &frmBuy::btnFinalSave_Click);
  connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
  connect(btnPrintBarcode, &QPushButton::clicked, this, &frmBuy::btnPrintBarcode_Click);
  connect(btnCheque, &QPushButton::clicked, this, &frmBuy::btnCheque_Click);
  connect(btnCash, &QPushButton::clicked, this, &frmBuy::btnCash_Click);
  connect(btnSerial, &QPushButton::clicked, this, &frmBuy::btnSerial_Click);
  connect(btnImportData, &QPushButton::clicked, this, &frmBuy::btnImportData_Click);
}

// ---- boxes ----

void frmBuy::SetBox(QLineEdit* box, double value) { purchase::SetBox(box, value); }

void frmBuy::SetPercentBox(QLineEdit* box, double value) { purchase::SetBox(box, value); }

double frmBuy::BoxValue(const QLineEdit* box) const { return purchase::BoxValue(box); }

void frmBuy::RecomputeLine() { mLine.Recompute(); }

void frmBuy::CalculateDiscount() { mLine.Calculate(); }

void frmBuy::CalculateTax() { mLine.Calculate(); }

double frmBuy::CalculateRowPrice() const { return mLine.RowPrice(); }

// ---- header ----

void frmBuy::FillAccountingGroup(int kind) {
  if (kind == 1) {
    AccountingGroupID = 29;
    txtAccountingGroupName->setText(QStringLiteral("خريد کالا"));
  } else if (kind == 4) {
    AccountingGroupID = 30;
    txtAccountingGroupName->setText(QStringLiteral("برگشت از خريد"));
  }
}

void frmBuy::FillComboWarehouseSelector() { purchase::FillComboWarehouseSelector(cmbWarehouseSelector, this); }

void frmBuy::FillComboPayType() { purchase::FillComboPayType(cmbPayType, this); }

void frmBuy::NewFactor() {
  mEditRow = 0;
  mNewRow = 0;
  Code = 0;
  Barcode.clear();
  lblQty->clear();
  CompanyId = 0;
  gCost = 0;
  mSaved = false;
  mTemporarySave = true;
  mduDate::RefreshToday();
  txtDate1->setText(gToday);
  txtSearch->clear();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(239, 235, 222));
  setPalette(pal);
}

void frmBuy::SetNumberBox(const QString& number) {
  txtNo->setText(number);
  mNoTouched = true;
}

void frmBuy::Activate() {
  if (mActivating) return;
  mActivating = true;
  // Only a number the user has not typed is replaced by a fresh proposal.
  if (mNoTouched) {
    try {
      SetNumberBox(purchase::GetNewDocNo(mode_));
    } catch (const platform::RuntimeError& e) {
      SetNumberBox(QString());
      MessageBox::ReportFormError(e.Err(), this, QStringLiteral("GetNewDocNo"));
    }
  }
  if (mode_ == 1) setWindowTitle(QStringLiteral("خريد"));
  else if (mode_ == 4) setWindowTitle(QStringLiteral("مرجوعي خريد"));
  Barcode = txtBarcode->text().trimmed();
  txtName->setText(Barcode.isEmpty() ? QString() : mduPublicMethod::GetName(Barcode));
  gActiveForm = this;
  Yield(12);
  txtBarcode->setFocus();
  Yield(12);
  if (!txtName->text().isEmpty()) txtQTY->setFocus();
  Yield(12);
  mActivating = false;
}

void frmBuy::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!mLoaded) {
    Form_Load();
    // The window takes the main window's inner area, so its lines take the height left.
    platform::FillMdiArea(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if (!(before & Qt::WindowActive) && (now & Qt::WindowActive)) Activate();
      });
    }
  }
  Activate();
}

void frmBuy::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && mLoaded && isVisible() &&
      !qobject_cast<QMdiSubWindow*>(parentWidget()))
    Activate();
}

void frmBuy::closeEvent(QCloseEvent* e) {
  if (!mSaved && Grid1->Row() > 1) {
    const int answer = MessageBox::MsgBox(QStringLiteral(" آيا از اين فرم خارج مي شويد ؟"),
                                          MessageBox::vbOKCancel | MessageBox::vbInformation | kRight);
    if (answer != MessageBox::vbOK) {
      e->ignore();
      return;
    }
  }
  if (gActiveForm == this) gActiveForm = nullptr;
  e->accept();
}

bool frmBuy::eventFilter(QObject* watched, QEvent* e) {
  const purchase::WindowKeys keys{[this] { btnGoodList_Click(); }, [this] { btnSelectAccout_Click(); },
                                  [this] {
                                    mTemporarySave = true;
                                    btnTemporarySave_Click();
                                  },
                                  [this] { cmdOk_Click(); }};
  if (purchase::HandleWindowKey(watched, e, txtBarcode, cmdOk, keys)) return true;
  return QWidget::eventFilter(watched, e);
}

void frmBuy::SetParty(int id, const QString& name, const QString& code) {
  CompanyId = id;
  CompanyName = name;
  CompanyNo = Numeric::NumericPrefix(code);
}

void frmBuy::SetAccount(int id, const QString& name) {
  AccountingGroupID = id;
  AccountingGroupName = name;
}

void frmBuy::btnSelectAccout_Click() {
  Openers::ShowModal(QStringLiteral("frmCompanySearch"), this);
  if (CompanyId != 0)
    txtSearch->setText(QStringLiteral(" ") + Plain(CompanyNo) + QStringLiteral(" ") + CompanyName);
  txtBarcode->setFocus();
}

void frmBuy::btnSearchAccount_Click() {
  Openers::ShowModal(QStringLiteral("frmSearchAccount"), this);
  if (!AccountingGroupName.trimmed().isEmpty() && AccountingGroupID != 0)
    txtAccountingGroupName->setText(AccountingGroupName);
}

bool frmBuy::DocNORepeated() {
  ConnectionScope connection;
  if (!connection.IsOpen()) return false;
  bool taken = false;
  try {
    taken = purchase::DocNoTaken(*gConnection, mode_, txtNo->text());
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("DocNORepeated"));
    return false;
  }
  return taken;
}
