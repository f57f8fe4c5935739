#include "purchase/PurchaseWindows.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "core/mduShellCommand.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;

namespace purchase {

namespace {

constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

void FillCombo(QComboBox* combo, QWidget* window, const QString& sql, const QString& routine, bool clearOnRows) {
  ConnectionScope connection;
  if (connection.OpenOrShowError()) {
    try {
      db::RecordsetPtr rows = gConnection->Execute(sql);
      if (clearOnRows && !rows->Eof()) combo->clear();
      for (; !rows->Eof(); rows->MoveNext()) combo->addItem(rows->Text(QStringLiteral("Name")), rows->Int(QStringLiteral("Code")));
    } catch (const platform::RuntimeError& e) {
      connection.Close();
      MessageBox::ReportFormError(e.Err(), window, routine);
    }
  }
  if (combo->count() > 0) combo->setCurrentIndex(0);
}

}  // namespace

void FillComboPayType(QComboBox* combo, QWidget* window) {
  FillCombo(combo, window, QStringLiteral("SELECT Code, COALESCE(Name, '') AS Name FROM tblPaymentType ORDER BY Code"),
            QStringLiteral("FillComboPayType"), false);
}

void FillComboWarehouseSelector(QComboBox* combo, QWidget* window) {
  FillCombo(combo, window,
            QStringLiteral("SELECT Code, COALESCE(Name, '') AS Name FROM tblWarehouse WHERE ISActive = 1 ORDER BY Code"),
            QStringLiteral("FillComboWarehouseSelector"), true);
}

bool DateAccepted(QLineEdit* box) {
  const QString text = box->displayText();
  if (text == QStringLiteral("____/__/__")) {
    MessageBox::MsgBox(QStringLiteral("تاريخ را وارد نمائيد!"), MessageBox::vbInformation | kRight,
                       QStringLiteral("اخطار!"));
    box->setFocus();
    return false;
  }
  if (!IsValidDateText(text) || !mduDate::IsValidPersianDateString(text)) {
    MessageBox::MsgBox(QStringLiteral("تاريخ وارده را تصحيح نمائيد.") + QStringLiteral("\r\n") +
                           QStringLiteral("تاريخ را با فرمت زير وارد کنيد ") + QStringLiteral("\r\n") +
                           QStringLiteral(" '1390/01/08' يعني 8 فروردين "),
                       MessageBox::vbCritical | kRight, QStringLiteral("اخطار!"));
    box->setFocus();
    return false;
  }
  return true;
}

BarcodeLookUp LookUpBarcode(QWidget* window, QLineEdit* box, const std::function<void()>& onLookUp) {
  const QString text = box->text().trimmed();
  box->setText(text);
  if (text.isEmpty() || text.contains(QLatin1Char('\''))) return BarcodeLookUp::Ignored;
  qint64 count = 0;
  {
    ConnectionScope connection;
    if (!connection.OpenOrShowError()) return BarcodeLookUp::Ignored;
    try {
      count = gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE TRIM(EAN_Code) = ?"), {text}).toLongLong();
    } catch (const platform::RuntimeError& e) {
      connection.Close();
      MessageBox::ReportFormError(e.Err(), window, QStringLiteral("txtBarcode_Validate"));
      return BarcodeLookUp::Ignored;
    }
  }
  if (count > 0) return BarcodeLookUp::Found;
  const int answer = MessageBox::MsgBox(
      QStringLiteral(" !كالاي مورد نظر يافت نشد ") + QStringLiteral("\n") + QStringLiteral("آيا ميخواهيد به ليست كالاها اضافه كنيد؟"),
      MessageBox::vbYesNo | MessageBox::vbInformation | kRight, QStringLiteral("اخطار!"));
  if (answer != MessageBox::vbYes) {
    box->setFocus();
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    return BarcodeLookUp::NotFound;
  }
  if (!mduPublicMethod::UserPermisionCheck()) {
    MessageBox::MsgBox(QStringLiteral("دسترسي شما به اين بخش محدود شده است!"), MessageBox::vbInformation | kRight,
                       QStringLiteral("اخطار!"));
    return BarcodeLookUp::NotFound;
  }
  QWidget* goods = WindowRegistry::Instance(QStringLiteral("frmGood"));
  if (!goods) return BarcodeLookUp::NotFound;
  onLookUp();
  QMetaObject::invokeMethod(goods, "LookUp", Qt::DirectConnection, Q_ARG(QWidget*, window));
  QMetaObject::invokeMethod(goods, "NewBarcode", Qt::DirectConnection, Q_ARG(QString, text));
  if (auto* complex = goods->findChild<QLineEdit*>(QStringLiteral("txtComplexeCode"))) complex->setText(gLastComplexeCode);
  if (auto* name = goods->findChild<QLineEdit*>(QStringLiteral("txtName"))) name->setFocus();
  return BarcodeLookUp::GoodsWindowOpened;
}

GoodDefaults ReadGoodDefaults(db::Connection& connection, const QString& barcode) {
  // The last purchase line of the barcode, whatever the header's DocType; returns never.
  const QString last = QStringLiteral(
      "(SELECT %1 FROM Whs_QTYDocD d INNER JOIN Whs_QTYDocH h ON h.Code = d.Code "
      "WHERE d.EAN_Code = ? AND h.TransType = 1 ORDER BY d.ID DESC LIMIT 1)");
  db::RecordsetPtr rows = connection.Execute(
      QStringLiteral("SELECT COALESCE(g.Name, '') AS Name, COALESCE(s.Stock, 0) AS Stock, COALESCE(%1, 0) AS MFee, "
                     "COALESCE(t.Name, '') AS Unit, COALESCE(g.Cost, 0) AS Cost, COALESCE(%2, 0) AS Discount, "
                     "COALESCE(%3, 0) AS TaxValue FROM Goods g LEFT JOIN Types t ON g.Unit = t.Counter "
                     "LEFT JOIN Stock s ON g.EAN_Code = s.Barcode WHERE COALESCE(g.EAN_Code, '') = ? LIMIT 1")
          .arg(last.arg(QStringLiteral("d.MFee")), last.arg(QStringLiteral("d.Discount")),
               last.arg(QStringLiteral("d.TaxValue"))),
      {barcode, barcode, barcode, barcode});
  GoodDefaults good;
  if (rows->Eof()) return good;
  good.found = true;
  good.name = rows->Text(QStringLiteral("Name")).trimmed();
  good.stock = rows->Double(QStringLiteral("Stock"));
  good.mfee = rows->Double(QStringLiteral("MFee"));
  good.unit = rows->Text(QStringLiteral("Unit")).trimmed();
  good.cost = rows->Double(QStringLiteral("Cost"));
  good.discount = rows->Double(QStringLiteral("Discount"));
  good.tax = rows->Double(QStringLiteral("TaxValue"));
  return good;
}

QString SumQty(const platform::Grid* grid, int qtyCol) {
  double s = 0;
  for (int r = 1; r < grid->Rows(); ++r) s += CellValue(grid, r, qtyCol);
  return platform::Grid::ValueText(QVariant(s)).contains(QLatin1Char('.')) ? GroupThousands(s, 2) : GroupThousands(s, 0);
}

bool HandleWindowKey(QObject* watched, QEvent* event, const QObject* barcodeBox, const QObject* okButton,
                     const WindowKeys& keys) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const std::function<void()>* command = nullptr;
  if (watched == barcodeBox && (key->modifiers() & Qt::ControlModifier)) {
    if (key->key() == Qt::Key_L) command = &keys.goodList;
    else if (key->key() == Qt::Key_S) command = &keys.supplier;
    else if (enter) command = &keys.save;
  } else if (watched == okButton && enter) {
    command = &keys.ok;
  }
  if (!command) return false;
  (*command)();
  return true;
}

namespace {
constexpr int kValueRole = Qt::UserRole + 40;
constexpr int kShownRole = Qt::UserRole + 41;
}  // namespace

void KeepCellValue(platform::Grid* grid, int row, int col, double value) {
  QTableWidgetItem* item = grid->item(row, col);
  if (!item) return;
  item->setData(kValueRole, value);
  item->setData(kShownRole, item->text());
}

double CellValue(const platform::Grid* grid, int row, int col) {
  const QTableWidgetItem* item = grid->item(row, col);
  if (item && item->data(kValueRole).isValid() && item->data(kShownRole).toString() == item->text())
    return item->data(kValueRole).toDouble();
  return Numeric::NumericPrefix(RemoveCommas(grid->TextMatrix(row, col)).trimmed());
}

QString Shown(double value) {
  if (value == 0) return QStringLiteral("0");
  return GroupThousands(value, value == std::floor(value) ? 0 : mduPublicMethod::GetQtyDecimals());
}

}  // namespace purchase

namespace purchase {

void SetBox(QLineEdit* box, double value) {
  const QString shown = Shown(value);
  box->setText(shown);
  box->setProperty("plainValue", value);
  box->setProperty("shownText", shown);
}

double BoxValue(const QLineEdit* box) {
  if (box->property("shownText").toString() == box->text() && box->property("plainValue").isValid())
    return box->property("plainValue").toDouble();
  return Numeric::NumericPrefix(RemoveCommas(box->text()).trimmed());
}

void LineBoxes::Recompute() {
  SetBox(price, BoxValue(qty) * BoxValue(fee));
  Calculate();
}

void LineBoxes::Calculate() {
  const double p = BoxValue(price);
  if (p == 0) return;
  const bool percent = discountSide == Typed::Percent;
  const bool byTaxPercent = taxSide == Typed::Percent;
  const LineAmounts a =
      ComputeLine(p, percent ? BoxValue(discountPercent) : BoxValue(discountFee), discountSide,
                  byTaxPercent ? BoxValue(taxPercent) : BoxValue(taxFee), taxSide);
  SetBox(percent ? discountFee : discountPercent, percent ? a.discountFee : a.discountPercent);
  SetBox(afterDiscount, a.afterDiscount);
  SetBox(byTaxPercent ? taxFee : taxPercent, byTaxPercent ? a.taxFee : a.taxPercent);
  SetBox(withTax, a.withTax);
}

double LineBoxes::RowPrice() const {
  return CalculateRowPrice(BoxValue(fee), BoxValue(qty), BoxValue(discountPercent), BoxValue(taxPercent));
}

void LineBoxes::TrackTypedSides(QObject* context) {
  QObject::connect(discountPercent, &QLineEdit::textEdited, context, [this] { discountSide = Typed::Percent; });
  QObject::connect(discountFee, &QLineEdit::textEdited, context, [this] { discountSide = Typed::Amount; });
  QObject::connect(taxPercent, &QLineEdit::textEdited, context, [this] { taxSide = Typed::Percent; });
  QObject::connect(taxFee, &QLineEdit::textEdited, context, [this] { taxSide = Typed::Amount; });
}

}  // namespace purchase
