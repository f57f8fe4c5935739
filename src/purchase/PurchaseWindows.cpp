/*
 * Supplies what both purchase windows need: header boxes, filled lists, the date check and the
 * proposal for a chosen good. The list fillers and TakeGood open the connection through
 * WithConnection and then work on gConnection, while ReadGoodDefaults runs on whatever connection
 * it is given. TakeGood is the path from a barcode to a filled entry row: it reads the defaults
 * first and touches the boxes after the read has succeeded.
 */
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
#include "database/Dialect.h"
#include "platform/ErrObject.h"
#include "platform/Controls.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"

using namespace MainModule;

namespace purchase {

namespace {

constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

// With clearOnRows the old items go once the query has returned a row, so a failed or empty read
// leaves the former list in place. Without it the rows are added after the items already there.
void FillCombo(QComboBox* combo, QWidget* window, const QString& sql, const QString& routine, bool clearOnRows) {
  WithConnection(window, routine, [&] {
    db::RecordsetPtr rows = gConnection->Execute(sql);
    if (clearOnRows && !rows->Eof()) combo->clear();
    for (; !rows->Eof(); rows->MoveNext()) combo->addItem(rows->Text(QStringLiteral("Name")), rows->Int(QStringLiteral("Code")));
  });
  // Runs after a failed read as well: a kept list goes back to its first item, and an empty one
  // stays without a selection.
  if (combo->count() > 0) combo->setCurrentIndex(0);
}

}  // namespace

// Stores the new boxes through pointers to the window's own members, so those members can be used
// once this returns. The window is the parent; placing the boxes in a layout is left to the
// caller.
void BuildHeader(QWidget* window, const HeaderMembers& m) {
  *m.no = platform::NewBox(window, "txtNo");
  *m.date = new platform::MaskedBox(window, "txtDate1", QStringLiteral("0000/00/00;_"));
  *m.party = platform::NewBox(window, "txtSearch");
  (*m.party)->setReadOnly(true);
  *m.account = platform::NewBox(window, "txtAccountingGroupName");
  (*m.account)->setReadOnly(true);
  *m.warehouse = new QComboBox(window);
  (*m.warehouse)->setObjectName(QStringLiteral("cmbWarehouseSelector"));
  *m.payType = new QComboBox(window);
  (*m.payType)->setObjectName(QStringLiteral("cmbPayType"));
  *m.base = platform::NewBox(window, "txtBase", 15);
}

void FillComboPayType(QComboBox* combo, QWidget* window) {
  FillCombo(combo, window, QStringLiteral("SELECT Code, COALESCE(Name, '') AS Name FROM tblPaymentType ORDER BY ") +
                db::Dialect::NullsLowest(QStringLiteral("Code")),
            QStringLiteral("FillComboPayType"), false);
}

void FillComboWarehouseSelector(QComboBox* combo, QWidget* window) {
  FillCombo(combo, window,
            QStringLiteral("SELECT Code, COALESCE(Name, '') AS Name FROM tblWarehouse WHERE ISActive = 1 ORDER BY ") +
                db::Dialect::NullsLowest(QStringLiteral("Code")),
            QStringLiteral("FillComboWarehouseSelector"), true);
}

bool DateAccepted(QLineEdit* box) {
  // displayText includes the mask's blanks, so an untouched box reads as the literal compared
  // below, whereas text() would drop the underscores.
  const QString text = box->displayText();
  if (text == QStringLiteral("____/__/__")) {
    MessageBox::MsgBox(QStringLiteral("تاريخ را وارد نمائيد!"), MessageBox::vbInformation | kRight,
                       QStringLiteral("اخطار!"));
    box->setFocus();
    return false;
  }
  // The form of the text is tested first; the Persian calendar check runs just for text that
  // passed.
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

GoodDefaults ReadGoodDefaults(db::Connection& connection, const QString& barcode) {
  // The last purchase line of the barcode, whatever the header's DocType; returns never.
  const QString last = QStringLiteral(
      "(SELECT %1 FROM Whs_QTYDocD d INNER JOIN Whs_QTYDocH h ON h.Code = d.Code "
      "WHERE d.EAN_Code = ? AND h.TransType = 1 ORDER BY d.ID DESC LIMIT 1)");
  // The same subquery is set in three times, for price, discount and tax. All three pick the
  // highest line ID, so the values come from one and the same purchase line. Each copy has its own
  // question mark and the outer WHERE has the fourth, hence the barcode four times. A good never
  // purchased gets 0 for all three.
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

GoodTaken TakeGood(DocumentLines::Body& lines, QString& barcode, bool plainDefaults, QWidget* window) {
  // Set inside the callback, so a false result can be told apart: still false means the connection
  // never opened, true means the read failed. In both cases the row and the barcode stay as they
  // were.
  bool opened = false;
  GoodDefaults good;
  if (!WithConnection(window, QStringLiteral("AfterGoodSelect"), [&] {
        opened = true;
        good = ReadGoodDefaults(*gConnection, barcode);
      }))
    return opened ? GoodTaken::Failed : GoodTaken::NoConnection;
  DocumentLines::LineBoxes& a = lines.amounts;
  // barcode is the caller's own variable, so clearing it also makes the window forget the unknown
  // code.
  if (!good.found) {
    barcode.clear();
    for (QLineEdit* b : {lines.name, lines.stock, a.fee, lines.unit, lines.sellPrice, a.discountPercent, a.discountFee,
                         a.taxPercent, a.taxFee})
      b->clear();
    return GoodTaken::NotFound;
  }
  // Covers the price and the two percents; stock and sale price go through SetBox whatever
  // plainDefaults says.
  const auto show = [plainDefaults](QLineEdit* box, double value) {
    if (plainDefaults) box->setText(platform::Grid::ValueText(QVariant(value)));
    else SetBox(box, value);
  };
  lines.name->setText(good.name);
  SetBox(lines.stock, good.stock);
  show(a.fee, good.mfee);
  lines.unit->setText(good.unit);
  SetBox(lines.sellPrice, good.cost);
  show(a.discountPercent, good.discount);
  show(a.taxPercent, good.tax);
  // The two amounts still belong to the previous good. They are emptied, and the new percents are
  // already in their boxes, before TypedPercents is called.
  a.discountFee->clear();
  a.taxFee->clear();
  a.TypedPercents();
  return GoodTaken::Found;
}

}  // namespace purchase
