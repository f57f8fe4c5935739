#include "branchsend/frmSaleInterUpdate.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "branchsend/InterRoutines.h"
#include "core/BarcodeLabels.h"
#include "core/ConnectionScope.h"
#include "core/ConnectionTrouble.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowTeardown.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"

using namespace MainModule;
using branchsend::FormatAmountBox;
using branchsend::Plain;
using branchsend::Value;

namespace {

const QString kEmptyDate = QStringLiteral("____/__/__");

void Yield(int times = 1) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

QLabel* Caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

}  // namespace

frmSaleInterUpdate::frmSaleInterUpdate(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSaleInterUpdate"));
  setWindowTitle(QStringLiteral("بروزرساني فاکتور ارسال شعب"));
  setLayoutDirection(Qt::RightToLeft);
  BuildLayout();
  platform::ScrollContent(this);
  Form_Load();
}

frmSaleInterUpdate::~frmSaleInterUpdate() {
  WindowTeardown::DetachControls(this);
  if (gActiveForm == this) gActiveForm = nullptr;
}

void frmSaleInterUpdate::BuildLayout() {
  using platform::NewBox;
  using platform::NewButton;
  auto* layout = new QVBoxLayout(this);
  auto* header = new QGridLayout;
  txtNo = NewBox(this, "txtNo");
  txtCompany = NewBox(this, "txtCompany");
  btnSearch = NewButton(this, "btnSearch", QStringLiteral("..."), QStringLiteral("فهرست شعبه ها"));
  txtDate1 = new platform::MaskedBox(this, "txtDate1", QStringLiteral("9999/99/99;_"));
  header->addWidget(Caption(this, QStringLiteral(": شماره فاكتور")), 0, 0);
  header->addWidget(txtNo, 0, 1);
  header->addWidget(Caption(this, QStringLiteral("شعبه:")), 0, 2);
  header->addWidget(txtCompany, 0, 3);
  header->addWidget(btnSearch, 0, 4);
  header->addWidget(Caption(this, QStringLiteral(": تاريخ")), 0, 5);
  header->addWidget(txtDate1, 0, 6);
  Grid2 = new platform::Grid(this);
  Grid2->setObjectName(QStringLiteral("Grid2"));
  Grid2->SetFixedCols(0);
  Grid2->setMaximumHeight(160);
  Grid2->hide();
  header->addWidget(Grid2, 1, 3, 1, 2);
  layout->addLayout(header);

  auto* entry = new QGridLayout;
  txtBarcode = NewBox(this, "txtBarcode");
  cmdGood = NewButton(this, "cmdGood", QStringLiteral("..."), QStringLiteral("جستجوي كالا"));
  txtName = NewBox(this, "txtName");
  txtQTY = NewBox(this, "txtQTY");
  txtFEE = NewBox(this, "txtFEE");
  txtDiscountPercent = NewBox(this, "txtDiscountPercent");
  txtPRICE = NewBox(this, "txtPRICE");
  txtSTOCK = NewBox(this, "txtSTOCK");
  cmdOK = NewButton(this, "cmdOK", QStringLiteral("تاييد"));
  cmdNew = NewButton(this, "cmdNew", QStringLiteral("جديد"));
  cmdDel = NewButton(this, "cmdDel", QStringLiteral("حذف"));
  entry->addWidget(Caption(this, QStringLiteral(": كد كالا")), 0, 0);
  entry->addWidget(txtBarcode, 0, 1);
  entry->addWidget(cmdGood, 0, 2);
  entry->addWidget(Caption(this, QStringLiteral(": شرح")), 0, 3);
  entry->addWidget(txtName, 0, 4, 1, 3);
  entry->addWidget(Caption(this, QStringLiteral(": تعداد/مقدار ")), 1, 0);
  entry->addWidget(txtQTY, 1, 1);
  entry->addWidget(Caption(this, QStringLiteral(": قيمت واحد")), 1, 3);
  entry->addWidget(txtFEE, 1, 4);
  entry->addWidget(Caption(this, QStringLiteral(":در صد تخفيف")), 1, 5);
  auto* percent = new QHBoxLayout;
  percent->addWidget(txtDiscountPercent);
  percent->addWidget(Caption(this, QStringLiteral("%")));
  entry->addLayout(percent, 1, 6);
  entry->addWidget(Caption(this, QStringLiteral(": مبلغ كل + ماليات")), 2, 0);
  entry->addWidget(txtPRICE, 2, 1);
  entry->addWidget(Caption(this, QStringLiteral(":  موجود در انبار")), 2, 3);
  entry->addWidget(txtSTOCK, 2, 4);
  auto* lineButtons = new QHBoxLayout;
  for (QPushButton* button : {cmdOK, cmdNew, cmdDel}) lineButtons->addWidget(button);
  entry->addLayout(lineButtons, 2, 5, 1, 2);
  layout->addLayout(entry);

  Grid1 = new platform::Grid(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->SetFixedCols(1);
  Grid1->setMinimumHeight(120);
  layout->addWidget(Grid1, 1);
  auto* hint = Caption(this, QStringLiteral("*براي تغيير دوبار كليك كنيد*"));
  layout->addWidget(hint);

  auto* totals = new QGridLayout;
  txtDiscount = NewBox(this, "txtDiscount");
  txtOther = NewBox(this, "txtOther");
  txtTaxValue = NewBox(this, "txtTaxValue");
  txtSum = NewBox(this, "txtSum");
  txtReceivedPrice = NewBox(this, "txtReceivedPrice");
  txtNote = NewBox(this, "txtNote");
  totals->addWidget(Caption(this, QStringLiteral(": تخفيف")), 0, 0);
  totals->addWidget(txtDiscount, 0, 1);
  totals->addWidget(Caption(this, QStringLiteral(": هزينه هاي جانبي")), 0, 2);
  totals->addWidget(txtOther, 0, 3);
  totals->addWidget(Caption(this, QStringLiteral("ماليات ارزش افزوده :")), 0, 4);
  totals->addWidget(txtTaxValue, 0, 5);
  totals->addWidget(Caption(this, QStringLiteral(": قيمت كل")), 1, 0);
  totals->addWidget(txtSum, 1, 1);
  totals->addWidget(Caption(this, QStringLiteral("مبلغ دريافت شده  :")), 1, 2);
  totals->addWidget(txtReceivedPrice, 1, 3);
  totals->addWidget(Caption(this, QStringLiteral(" :توضيحات")), 2, 0);
  totals->addWidget(txtNote, 2, 1, 1, 5);
  layout->addLayout(totals);

  auto* buttons = new QHBoxLayout;
  btnPrintBarcode = NewButton(this, "btnPrintBarcode", QStringLiteral("چاپ بارکد"));
  cmdSave = NewButton(this, "cmdSave", QStringLiteral("ثبت فاکتور"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  buttons->addWidget(btnPrintBarcode);
  buttons->addStretch(1);
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdExit);
  layout->addLayout(buttons);

  // Key filters: the barcode and the name take any key, the numbers digits only.
  KeyFilter::Attach(txtBarcode, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::EnglishKeyboard);
  KeyFilter::Attach(txtName, FieldKind::Text, FieldOption::SelectAllOnFocus);
  for (QLineEdit* box : {txtCompany, txtNo, txtPRICE, txtSTOCK, txtSum, txtDate1, txtQTY, txtFEE, txtDiscount, txtOther,
                         txtDiscountPercent})
    KeyFilter::Attach(box, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtReceivedPrice, FieldKind::Text, FieldOption::SelectAllOnFocus);
  txtBarcode->installEventFilter(this);
  Grid2->installEventFilter(this);

  connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearch_Click(); });
  connect(Grid2, &QTableWidget::cellClicked, this, [this](int row) { Grid2_Click(row); });
  connect(cmdGood, &QPushButton::clicked, this, [this] { cmdGood_Click(); });
  connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
  connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this] { EditRowRoutine(); });
  connect(txtQTY, &QLineEdit::editingFinished, this, [this] { RecomputeLinePrice(); });
  connect(txtFEE, &QLineEdit::editingFinished, this, [this] { RecomputeLinePrice(); });
  for (QLineEdit* box : {txtDiscount, txtOther})
    connect(box, &QLineEdit::editingFinished, this, [this] {
      CalculateSum();
      SetTextFormatting();
    });
  connect(btnPrintBarcode, &QPushButton::clicked, this, [this] { btnPrintBarcode_Click(); });
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
}

void frmSaleInterUpdate::Form_Load() {
  CompanyId = 0;
  oldQty_ = 0;
  rowId_ = 0;
  oldBarcode_.clear();
  Code = 0;
  mode = 0;
  Barcode.clear();
  Grid2->hide();
}

void frmSaleInterUpdate::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  gActiveForm = this;
}

void frmSaleInterUpdate::ReportError(const platform::RuntimeError& error, const QString& routine) {
  if (!MessageBox::ReportConnectionTrouble(error.Err(), this, routine)) MessageBox::ReportFormError(error.Err(), this, routine);
}

bool frmSaleInterUpdate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == txtBarcode && enter && key->modifiers() == Qt::NoModifier) {
      txtBarcode_KeyPress(13);
      return true;
    }
  } else if (event->type() == QEvent::KeyRelease && watched == Grid2) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier)
      Grid2->hide();
    if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right && key->key() != Qt::Key_Up &&
        key->key() != Qt::Key_Down)
      txtCompany->setFocus(Qt::OtherFocusReason);
  }
  return QDialog::eventFilter(watched, event);
}

void frmSaleInterUpdate::txtBarcode_KeyPress(int keyCode) {
  // Enter leaves the box, which looks the barcode up.
  if (keyCode == 13) txtBarcode_Validate();
}

void frmSaleInterUpdate::SaleInterUdateSetup() {
  if (mode == 2) setWindowTitle(QStringLiteral("ويرايش فاکتور ارسال شده"));
  else if (mode == 3) setWindowTitle(QStringLiteral("ويرايش فاکتور برگشت از ارسال"));
  txtNo->setStyleSheet(mode == 3 ? QStringLiteral("background-color: rgb(255, 192, 128);")
                                 : QStringLiteral("background-color: rgb(128, 169, 255);"));
  try {
    LoadHeader();
    LoadLines();
    SetTextFormatting();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("SaleInterUdateSetup"));
  }
}

void frmSaleInterUpdate::LoadHeader() {
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  auto rows = gConnection->Execute(
      QStringLiteral("SELECT H.DocNo, B.Name AS BranchName, H.DocDate, H.Discount, H.DocSum, H.ReceivedPrice, "
                     "B.ID AS BranchID, H.Sarbar, H.Note FROM Whs_QTYDocHInternal H "
                     "LEFT JOIN tblCenterBranches B ON H.CompanyID = B.ID WHERE H.Code = ?"),
      {Code});
  const auto text = [&](const char* field) { return rows->Text(QLatin1String(field)).trimmed(); };
  const auto number = [&](const char* field) { return Plain(rows->Double(QLatin1String(field))); };
  if (rows->Eof()) {
    txtNo->clear();
    txtCompany->clear();
    txtNote->clear();
    txtDate1->setText(kEmptyDate);
    for (QLineEdit* box : {txtDiscount, txtSum, txtReceivedPrice, txtOther}) box->setText(QStringLiteral("0"));
    CompanyId = 0;
    return;
  }
  txtNo->setText(text("DocNo"));
  txtCompany->setText(text("BranchName"));
  const QString date = text("DocDate");
  txtDate1->setText(date.isEmpty() ? kEmptyDate : date);
  txtDiscount->setText(number("Discount"));
  txtSum->setText(number("DocSum"));
  txtReceivedPrice->setText(number("ReceivedPrice"));
  CompanyId = rows->Double(QStringLiteral("BranchID"));
  txtOther->setText(rows->Fields(QStringLiteral("Sarbar")).Value().isNull() ? QString() : number("Sarbar"));
  txtNote->setText(text("Note"));
}

void frmSaleInterUpdate::LoadLines() {
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  // Internal lines carry no tax of their own, and none is added to them.
  auto rows = gConnection->Execute(
      QStringLiteral("SELECT D.EAN_Code, G.Name, D.Qty, D.Fee, 0 AS TaxValue, D.Price, D.ID "
                     "FROM Whs_QTYDocDInternal D LEFT JOIN Goods G ON D.EAN_Code = G.EAN_Code "
                     "WHERE D.Code = ? ORDER BY D.ID"),
      {Code});
  QVector<QVector<QVariant>> data;
  for (; !rows->Eof(); rows->MoveNext()) {
    QVector<QVariant> row;
    for (int field = 0; field < 7; ++field) row.append(rows->Fields(field).Value());
    data.append(row);
  }
  connection.Close();
  Grid1->BindRows({QStringLiteral("EAN_Code"), QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Fee"),
                   QStringLiteral("TaxValue"), QStringLiteral("Price"), QStringLiteral("ID")},
                  data);
  Grid1->SetColWidth(colName, 220);
  for (int col : {colQty, colFee, colPrice}) Grid1->SetColFormat(col, QStringLiteral("#,##0.###"));
  Yield();
  for (int row = 1; row < Grid1->Rows(); ++row) Grid1->SetTextMatrix(row, 0, QString::number(row));
}

void frmSaleInterUpdate::btnSearch_Click() {
  try {
    ConnectionScope connection;
    if (connection.OpenOrShowError()) {
      auto rows = gConnection->Execute(
          QStringLiteral("SELECT COALESCE(ID, 0) AS ID, COALESCE(Name, '') AS Name FROM tblCenterBranches "
                         "WHERE TypeNo = 2 ORDER BY Name"));
      QVector<QVector<QVariant>> data;
      for (; !rows->Eof(); rows->MoveNext()) data.append({rows->Fields(0).Value(), rows->Fields(1).Value()});
      connection.Close();
      Grid2->BindRows({QStringLiteral("ID"), QStringLiteral("Name")}, data);
    }
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnSearch_Click"));
  }
  Grid2->setVisible(!Grid2->isVisible());
}

void frmSaleInterUpdate::Grid2_Click(int row) {
  if (row < Grid2->FixedRows() || row >= Grid2->Rows()) return;
  txtCompany->setText(Grid2->TextMatrix(row, 1).trimmed());
  CompanyId = Value(Grid2->TextMatrix(row, 0));
  Grid2->hide();
}

void frmSaleInterUpdate::cmdGood_Click() {
  try {
    Openers::ShowModal(QStringLiteral("frmGoodSearch"), this);
    txtBarcode->setText(Barcode);
    if (!Barcode.isEmpty()) AfterGoodSelect();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("cmdGood_Click"));
  }
}

void frmSaleInterUpdate::cmdNew_Click() {
  oldQty_ = 0;
  rowId_ = 0;
  oldBarcode_.clear();
  txtBarcode->clear();
  txtName->clear();
  for (QLineEdit* box : {txtQTY, txtFEE, txtPRICE, txtSTOCK}) box->setText(QStringLiteral("0"));
}

void frmSaleInterUpdate::SetTextFormatting() {
  for (QLineEdit* box : {txtDiscount, txtOther, txtTaxValue, txtSum, txtReceivedPrice}) FormatNumberBox(box);
}

void frmSaleInterUpdate::btnPrintBarcode_Click() {
  try {
    BarcodeLabels::Print(Grid1, colBarcode, colName, colQty);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnPrintBarcode_Click"));
  }
}
