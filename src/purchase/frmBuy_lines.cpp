#include <QCoreApplication>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "platform/ErrObject.h"
#include "purchase/frmBuy.h"

using namespace MainModule;

namespace {

constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

QString Plain(double value) { return platform::Grid::ValueText(QVariant(value)); }
double Cell(const platform::Grid* grid, int row, int col) {
  return Numeric::NumericPrefix(RemoveCommas(grid->TextMatrix(row, col)).trimmed());
}

}  // namespace

void frmBuy::txtBarcode_KeyPress(int keyAscii) {
  if (keyAscii == 13) txtQTY->setFocus();
}

void frmBuy::txtBarcode_Validate() {
  const QString text = txtBarcode->text().trimmed();
  txtBarcode->setText(text);
  if (text.isEmpty() || text.contains(QLatin1Char('\''))) return;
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
  const int answer = MessageBox::MsgBox(
      QStringLiteral(" !كالاي مورد نظر يافت نشد ") + QStringLiteral("\n") + QStringLiteral("آيا ميخواهيد به ليست كالاها اضافه كنيد؟"),
      MessageBox::vbYesNo | MessageBox::vbInformation | kRight, QStringLiteral("اخطار!"));
  if (answer != MessageBox::vbYes) {
    txtBarcode->setFocus();
    return;
  }
  if (!mduPublicMethod::UserPermisionCheck()) {
    MessageBox::MsgBox(QStringLiteral("دسترسي شما به اين بخش محدود شده است!"), MessageBox::vbInformation | kRight,
                       QStringLiteral("اخطار!"));
    return;
  }
  mLookUpTag = QStringLiteral("frmBuy result");
  QWidget* goods = WindowRegistry::Instance(QStringLiteral("frmGood"));
  if (!goods) return;
  QMetaObject::invokeMethod(goods, "LookUp", Qt::DirectConnection, Q_ARG(QWidget*, this));
  QMetaObject::invokeMethod(goods, "NewBarcode", Qt::DirectConnection, Q_ARG(QString, text));
  if (auto* complex = goods->findChild<QLineEdit*>(QStringLiteral("txtComplexeCode"))) complex->setText(gLastComplexeCode);
  if (auto* name = goods->findChild<QLineEdit*>(QStringLiteral("txtName"))) name->setFocus();
  Barcode = text;
}

void frmBuy::LookUpResult(QString& value) {
  if (mLookUpTag.compare(QStringLiteral("frmBuy result"), Qt::CaseInsensitive) != 0) return;
  txtSellPrice->setText(value);
  AfterGoodSelect();
}

void frmBuy::btnGoodList_Click() {
  Openers::ShowModal(QStringLiteral("frmGoodSearch"), this);
  txtBarcode->setText(Barcode);
  if (!Barcode.isEmpty()) AfterGoodSelect();
  lblQty->setText(GetSumQty());
}

void frmBuy::AfterGoodSelect() {
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) {
    txtQTY->setFocus();
    return;
  }
  try {
    // The last purchase line of the barcode, whatever the header's DocType; returns never.
    const QString last = QStringLiteral(
        "(SELECT %1 FROM Whs_QTYDocD d INNER JOIN Whs_QTYDocH h ON h.Code = d.Code "
        "WHERE d.EAN_Code = ? AND h.TransType = 1 ORDER BY d.ID DESC LIMIT 1)");
    db::RecordsetPtr rows = gConnection->Execute(
        QStringLiteral("SELECT COALESCE(g.Name, '') AS Name, COALESCE(s.Stock, 0) AS Stock, COALESCE(%1, 0) AS MFee, "
                       "COALESCE(t.Name, '') AS Unit, COALESCE(g.Cost, 0) AS Cost, COALESCE(%2, 0) AS Discount, "
                       "COALESCE(%3, 0) AS TaxValue FROM Goods g LEFT JOIN Types t ON g.Unit = t.Counter "
                       "LEFT JOIN Stock s ON g.EAN_Code = s.Barcode WHERE COALESCE(g.EAN_Code, '') = ? LIMIT 1")
            .arg(last.arg(QStringLiteral("d.MFee")), last.arg(QStringLiteral("d.Discount")),
                 last.arg(QStringLiteral("d.TaxValue"))),
        {Barcode, Barcode, Barcode, Barcode});
    if (rows->Eof()) {
      Barcode.clear();
      for (QLineEdit* b : {txtName, txtSTOCK, txtFEE, txtUnit, txtSellPrice, txtDiscountPercent, txtDiscountFee,
                           txtTaxPercent, txtTaxFee})
        b->clear();
    } else {
      txtName->setText(rows->Text(QStringLiteral("Name")).trimmed());
      SetBox(txtSTOCK, rows->Double(QStringLiteral("Stock")));
      txtFEE->setText(Plain(rows->Double(QStringLiteral("MFee"))));
      txtUnit->setText(rows->Text(QStringLiteral("Unit")).trimmed());
      SetBox(txtSellPrice, rows->Double(QStringLiteral("Cost")));
      txtDiscountPercent->setText(Plain(rows->Double(QStringLiteral("Discount"))));
      txtDiscountFee->clear();
      txtTaxPercent->setText(Plain(rows->Double(QStringLiteral("TaxValue"))));
      txtTaxFee->clear();
      mDiscountSide = purchase::Typed::Percent;
      mTaxSide = purchase::Typed::Percent;
      if (!txtQTY->text().isEmpty()) RecomputeLine();
    }
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("AfterGoodSelect"));
    return;
  }
  connection.Close();
  txtQTY->setFocus();
}

void frmBuy::cmdOk_Click() {
  const QString text = txtBarcode->text();
  if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\''))) {
    txtBarcode->setFocus();
    return;
  }
  if (!mduPublicMethod::BarcodeExists(text.trimmed())) {
    txtBarcode->setFocus();
    return;
  }
  if (Barcode.isEmpty()) Barcode = text.trimmed();
  cmdOk->setEnabled(false);
  RecomputeLine();
  AddToList();
  CalculateSum();
  Grid1->SetRowCol(Grid1->Rows() - 1, 2);
  Grid1->ShowCell(Grid1->Rows() - 1, 2);
  lblQty->setText(GetSumQty());
  cmdOk->setEnabled(true);
  txtBarcode->setFocus();
}

void frmBuy::AddToList() {
  int row = mEditRow;
  if (row == 0) {
    mNewRow = Grid1->Rows() - 1;
    row = mNewRow;
  }
  Grid1->SetTextMatrix(row, 1, QString::number(row));
  Grid1->SetTextMatrix(row, 2, Barcode);
  Grid1->SetTextMatrix(row, 3, txtName->text().trimmed());
  Grid1->SetTextMatrix(row, 4, Plain(BoxValue(txtQTY)));
  Grid1->SetTextMatrix(row, 5, Plain(BoxValue(txtFEE)));
  Grid1->SetTextMatrix(row, 6, Plain(BoxValue(txtDiscountPercent)));
  Grid1->SetTextMatrix(row, 7, Plain(BoxValue(txtTaxPercent)));
  Grid1->SetTextMatrix(row, 8, Plain(CalculateRowPrice()));
  Grid1->SetTextMatrix(row, 9, txtUnit->text().trimmed());
  if (mEditRow == 0) {
    Grid1->SetRows(Grid1->Rows() + 1);
    Grid1->SetRowCol(Grid1->Rows() - 1, 2);
  }
  for (QLineEdit* b : {txtSellPrice, txtBarcode, txtSTOCK, txtName, txtUnit, txtQTY, txtFEE, txtPRICE, txtTaxPercent,
                       txtTaxFee, txtDiscountPercent, txtDiscountFee, txtTotalAfterDiscount, txtTotalwithTax}) {
    b->clear();
    b->setProperty("plainValue", QVariant());
  }
  mDiscountSide = purchase::Typed::Percent;
  mTaxSide = purchase::Typed::Percent;
  Barcode.clear();
  mEditRow = 0;
  mNewRow = 0;
  txtBarcode->setFocus();
}

void frmBuy::EditRowRoutine() {
  const int r = Grid1->Row();
  if (r < 1) return;
  mEditRow = static_cast<int>(Cell(Grid1, r, 1));
  Barcode = Grid1->TextMatrix(r, 2);
  txtBarcode->setText(Barcode);
  txtName->setText(Grid1->TextMatrix(r, 3));
  SetBox(txtQTY, Cell(Grid1, r, 4));
  SetBox(txtFEE, Cell(Grid1, r, 5));
  txtDiscountPercent->setText(Grid1->TextMatrix(r, 6));
  txtTaxPercent->setText(Grid1->TextMatrix(r, 7));
  txtDiscountPercent->setProperty("plainValue", QVariant());
  txtTaxPercent->setProperty("plainValue", QVariant());
  mDiscountSide = purchase::Typed::Percent;
  mTaxSide = purchase::Typed::Percent;
  SetBox(txtPRICE, BoxValue(txtQTY) * BoxValue(txtFEE));
  if (BoxValue(txtDiscountPercent) > 0 && BoxValue(txtPRICE) > 0) CalculateDiscount();
  else {
    txtDiscountFee->clear();
    SetBox(txtTotalAfterDiscount, BoxValue(txtPRICE));
    if (BoxValue(txtTaxPercent) > 0) CalculateDiscount();
    else {
      txtTaxFee->clear();
      SetBox(txtTotalwithTax, BoxValue(txtPRICE));
    }
  }
  if (!Barcode.isEmpty()) {
    SetBox(txtSTOCK, mduPublicMethod::GetStock(Barcode));
    mduPublicMethod::GetName(Barcode);
    SetBox(txtSellPrice, mduPublicMethod::GetSellPrice(Barcode));
  }
  txtUnit->setText(Grid1->TextMatrix(r, 9));
}

void frmBuy::cmdDel_Click() {
  const int r = Grid1->Row();
  if (r < 1 || Grid1->TextMatrix(r, 2).isEmpty()) return;
  Grid1->RemoveItem(r);
  for (int i = 1; i < Grid1->Rows() - 1; ++i) Grid1->SetTextMatrix(i, 1, QString::number(i));
  CalculateSum();
  for (QLineEdit* b : {txtBarcode, txtName, txtSellPrice, txtSTOCK}) b->clear();
  Barcode.clear();
  for (QLineEdit* b : {txtQTY, txtFEE, txtPRICE, txtTaxPercent}) {
    b->setText(QStringLiteral("0"));
    b->setProperty("plainValue", QVariant());
  }
  mEditRow = 0;
  mNewRow = 0;
  lblQty->setText(GetSumQty());
  txtBarcode->setFocus();
}

void frmBuy::CalculateSum() {
  double total = 0, tax = 0;
  if (Grid1->Rows() >= 2) {
    for (int r = 1; r < Grid1->Rows(); ++r) {
      total += Cell(Grid1, r, 8);
      tax += purchase::LineTax(Cell(Grid1, r, 5), Cell(Grid1, r, 4), Cell(Grid1, r, 6), Cell(Grid1, r, 7));
    }
  }
  const double sum = total - BoxValue(txtDiscount) + BoxValue(txtOther);
  auto show = [](QLineEdit* box, double value) {
    QString text;
    if (value == std::floor(value)) text = GroupThousands(value, 0);
    else {
      text = GroupThousands(value, 3);
      while (text.endsWith(QLatin1Char('0'))) text.chop(1);
      if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    if (value == 0) text = QStringLiteral("0");
    box->setText(text);
    box->setProperty("plainValue", value);
    box->setProperty("shownText", text);
  };
  show(txtSum, sum);
  show(txtSumTaxValue, tax);
}

QString frmBuy::GetSumQty() const {
  double s = 0;
  for (int r = 1; r < Grid1->Rows(); ++r) s += Cell(Grid1, r, 4);
  return Plain(s).contains(QLatin1Char('.')) ? GroupThousands(s, 2) : GroupThousands(s, 0);
}
