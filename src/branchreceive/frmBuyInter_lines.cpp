#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>

#include "branchreceive/BoxNumbers.h"
#include "branchreceive/frmBuyInter.h"
#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;
using branchreceive::BoxNumber;
using branchreceive::PlainNumber;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
const QString kNotFound = QStringLiteral(" !كالاي مورد نظر يافت نشد ");
const QString kAddToGoods = QStringLiteral("آياميخواهيد به ليست كالاها اضافه كنيد؟");
constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
constexpr int kRowHeight = platform::TwipsToPixels(400);

void Yield(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

double CellNumber(const platform::Grid* grid, int row, int col) {
  return Numeric::NumericPrefix(RemoveCommas(grid->TextMatrix(row, col)));
}

// Shows a window of another subsystem beside this one: in the same MDI area when
// there is one.
void ShowBeside(QWidget* self, QWidget* window) {
  QMdiArea* area = nullptr;
  for (QWidget* w = self->parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QMdiArea*>(w);
  if (area) {
    QMdiSubWindow* sub = nullptr;
    for (QMdiSubWindow* candidate : area->subWindowList())
      if (candidate->widget() == window) sub = candidate;
    if (!sub) sub = area->addSubWindow(window);
    sub->show();
    area->setActiveSubWindow(sub);
  }
  window->show();
  window->activateWindow();
  window->setFocus(Qt::OtherFocusReason);
}

}  // namespace

void frmBuyInter::txtBarcode_KeyPress(int keyAscii) {
  if (keyAscii != 13) return;
  moving_ = true;
  for (QWidget* next = txtBarcode->nextInFocusChain(); next && next != txtBarcode; next = next->nextInFocusChain()) {
    if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) && isAncestorOf(next)) {
      next->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  moving_ = false;
}

void frmBuyInter::txtBarcode_Validate(bool cancel) {
  (void)cancel;
  const QString text = txtBarcode->text().trimmed();
  if (text.isEmpty() || validating_) return;
  validating_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{validating_};
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  qint64 count = 0;
  try {
    count = gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE TRIM(EAN_Code) = ?"), {text}).toLongLong();
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("txtBarcode_Validate"));
    return;
  }
  connection.Close();
  if (count > 0) {
    Barcode = text;
    AfterGoodSelect();
    return;
  }
  const int answer = MessageBox::MsgBox(kNotFound + QLatin1Char('\n') + kAddToGoods,
                                        MessageBox::vbYesNo | MessageBox::vbInformation | kRtl, kWarning);
  if (answer != MessageBox::vbYes) {
    txtBarcode->setFocus(Qt::OtherFocusReason);
    Yield(4);
    return;
  }
  if (QWidget* goods = WindowRegistry::Instance(QStringLiteral("frmGood"))) {
    QMetaObject::invokeMethod(goods, "NewBarcode", Qt::DirectConnection, Q_ARG(QString, text));
    ShowBeside(this, goods);
  }
  Barcode = text;
  Yield(2);
}

void frmBuyInter::AfterGoodSelect() {
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  try {
    gSQL = QStringLiteral(
        "SELECT COALESCE(g.Name, '') AS Name, COALESCE(s.Stock, 0) AS Stock, COALESCE(t.Name, '') AS UnitName, "
        "COALESCE((SELECT d.MFee FROM Whs_QTYDocDInternal d INNER JOIN Whs_QTYDocHInternal h ON h.Code = d.Code "
        "WHERE d.EAN_Code = g.EAN_Code AND h.TransType = 1 ORDER BY d.ID DESC LIMIT 1), 0) AS LastFee "
        "FROM Goods g LEFT JOIN Types t ON g.Unit = t.Counter LEFT JOIN Stock s ON g.EAN_Code = s.Barcode "
        "WHERE g.EAN_Code = ?");
    const db::RecordsetPtr rs = gConnection->Execute(gSQL, {Barcode});
    if (rs->Eof()) {
      Barcode.clear();
      txtName->clear();
    } else {
      txtName->setText(rs->Text(QStringLiteral("Name")).trimmed());
      txtSTOCK->setText(PlainNumber(rs->Double(QStringLiteral("Stock"))));
      txtFEE->setText(PlainNumber(rs->Double(QStringLiteral("LastFee"))));
      txtUnit->setText(rs->Text(QStringLiteral("UnitName")).trimmed());
    }
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("AfterGoodSelect"));
    return;
  }
}

bool frmBuyInter::BarcodeExists() {
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return false;
  bool exists = false;
  try {
    exists = gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ?"), {Barcode.trimmed()})
                 .toLongLong() > 0;
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("BarcodeExists"));
    return false;
  }
  return exists;
}

void frmBuyInter::cmdCustomer_Click() {
  Openers::ShowModal(QStringLiteral("frmGoodSearch"), this);
  txtBarcode->setText(Barcode);
  if (!Barcode.isEmpty()) AfterGoodSelect();
}

void frmBuyInter::PreviewPrice() {
  txtPRICE->setText(PlainNumber(BoxNumber(txtQTY) * (100 - BoxNumber(txtDiscountPercent)) * BoxNumber(txtFEE) / 100));
}

void frmBuyInter::cmdOk_Click() {
  if (!BarcodeExists()) {
    MessageBox::MsgBox(kNotFound, MessageBox::vbInformation | kRtl, kWarning);
    txtBarcode->setFocus(Qt::OtherFocusReason);
    return;
  }
  Yield(2);
  AddToList();
  Yield(2);
  CalculateSum();
  Grid1->scrollToBottom();
}

void frmBuyInter::AddToList() {
  const double qty = BoxNumber(txtQTY);
  const double fee = BoxNumber(txtFEE);
  const double percent = BoxNumber(txtDiscountPercent);
  filling_ = true;
  int row = editRow_;
  if (row <= 0 || row >= Grid1->Rows()) row = Grid1->Rows() - 1;
  Grid1->SetTextMatrix(row, 1, QString::number(row));
  Grid1->SetTextMatrix(row, 2, Barcode);
  Grid1->SetTextMatrix(row, 3, txtName->text().trimmed());
  Grid1->SetTextMatrix(row, 4, PlainNumber(qty));
  Grid1->SetTextMatrix(row, 5, PlainNumber(fee));
  Grid1->SetTextMatrix(row, 6, PlainNumber(percent));
  Grid1->SetTextMatrix(row, 7, PlainNumber(qty * fee * (100 - percent) / 100));
  Grid1->SetTextMatrix(row, 8, txtUnit->text().trimmed());
  // The last row stays an empty entry row, also when the entry row itself was filled
  // in place: otherwise the next new line would overwrite this one.
  if (row == Grid1->Rows() - 1) {
    Grid1->SetRows(Grid1->Rows() + 1);
    Grid1->SetRowHeight(Grid1->Rows() - 1, kRowHeight);
  }
  filling_ = false;
  ResetEntryBoxes(true);
  txtBarcode->setFocus(Qt::OtherFocusReason);
  Yield(1);
  editRow_ = 0;
}

void frmBuyInter::ResetEntryBoxes(bool keepBarcode) {
  for (QLineEdit* box : {txtBarcode, txtName, txtSTOCK, txtUnit}) box->clear();
  for (QLineEdit* box : {txtQTY, txtFEE, txtPRICE}) box->setText(QStringLiteral("0"));
  if (!keepBarcode) Barcode.clear();
}

void frmBuyInter::EditRowRoutine() {
  const int row = Grid1->Row();
  if (row < 1 || row >= Grid1->Rows()) return;
  editRow_ = Grid1->TextMatrix(row, 1).trimmed().isEmpty() ? 0 : row;
  const QString barcode = Grid1->TextMatrix(row, 2);
  txtBarcode->setText(barcode);
  Barcode = barcode;
  txtName->setText(Grid1->TextMatrix(row, 3));
  txtQTY->setText(Grid1->TextMatrix(row, 4));
  txtFEE->setText(Grid1->TextMatrix(row, 5));
  txtDiscountPercent->setText(Grid1->TextMatrix(row, 6));
  txtPRICE->setText(Grid1->TextMatrix(row, 7));
  txtSTOCK->setText(barcode.isEmpty() ? QString() : PlainNumber(mduPublicMethod::GetStock(barcode)));
  txtUnit->setText(Grid1->TextMatrix(row, 8));
}

void frmBuyInter::cmdDel_Click() {
  const int row = Grid1->Row();
  if (row < 1 || row >= Grid1->Rows() || Grid1->TextMatrix(row, 2).isEmpty()) return;
  filling_ = true;
  Grid1->RemoveItem(row);
  if (Grid1->Rows() < 2) Grid1->SetRows(2);
  for (int r = 1; r < Grid1->Rows(); ++r) Grid1->SetTextMatrix(r, 1, QString::number(r));
  filling_ = false;
  CalculateSum();
  ResetEntryBoxes(false);
  txtBarcode->setFocus(Qt::OtherFocusReason);
  editRow_ = 0;
}

double frmBuyInter::LineTotalOfGrid() const {
  double sum = 0;
  for (int row = 1; row < Grid1->Rows(); ++row)
    if (!Grid1->TextMatrix(row, 2).trimmed().isEmpty()) sum += CellNumber(Grid1, row, 7);
  return sum;
}

void frmBuyInter::CalculateSum() {
  const double total = LineTotalOfGrid() - BoxNumber(txtDiscount) + BoxNumber(txtOther);
  txtSum->setText(PlainNumber(total));
  FormatNumberBox(txtSum);
  if (txtSum->text().contains(u'.'))
    txtSum->setText(platform::Grid::FormatText(RemoveCommas(txtSum->text()), QStringLiteral("##,###.###")));
}
