// Reading a good into the goods window: by barcode, by position, from the goods list.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "goods/frmGood.h"
#include "platform/Grid.h"

using namespace MainModule;

namespace {

// Shared by each query that feeds ShowGood, which reads the fields by name: a column it reads must
// be listed here. The trailing space lets a WHERE or ORDER BY clause be appended directly.
const QString kGoodColumns = QStringLiteral(
    "SELECT ID, EAN_Code, Spec_Code, Name, C_In_Paket, G_Min, G_Max, Note, Cost, Cost2, Spec_Group, ComplexCode, "
    "Unit, Type, AQIS, ArticlePrice, TaxValue, ISFavorite, FavoriteTab, GType, EnName, Pic, StockNo1 FROM Goods ");

QString NumberText(double value) { return platform::Grid::ValueText(QVariant(value)); }

// The plain number has to be in the box first, because FormatNumberBox works on the box and not on
// a value.
void SetFormatted(QLineEdit* box, double value) {
  box->setText(NumberText(value));
  box->setText(FormatNumberBox(box));
}

// Both prices stay 0 for a good with no purchase lines.
struct PurchasePrices {
  double last = 0;
  double average = 0;
};

// Purchase lines of the good (TransType 1). Read by barcode: invoice lines only
// (DocType NULL), the last line's net price with its tax, the average as the sum of
// prices over the sum of quantities. Browsing: every purchase line, the last Fee and
// the mean Fee.
PurchasePrices ReadPurchasePrices(const QString& ean, bool invoicesOnly) {
  PurchasePrices prices;
  // Ends on the barcode condition, so further conditions or an ORDER BY can follow while the
  // barcode remains the single parameter of all four queries.
  const QString from = QStringLiteral(
      " FROM Whs_QTYDocD d INNER JOIN Whs_QTYDocH h ON h.Code = d.Code WHERE h.TransType = 1 AND d.EAN_Code = ?");
  if (invoicesOnly) {
    const QString lines = from + QStringLiteral(" AND h.DocType IS NULL");
    // The highest document code counts as the latest purchase.
    db::RecordsetPtr rs =
        gConnection->Execute(QStringLiteral("SELECT d.MFee, d.Discount, d.TaxValue") + lines +
                                 QStringLiteral(" ORDER BY h.Code DESC LIMIT 1"),
                             {ean});
    if (!rs->Eof()) {
      const double fee = rs->Double(QStringLiteral("MFee"));
      // Discount and tax are percents, and tax is taken on the discounted price: a fee of 1000
      // with discount 10 gives 900, and tax 9 then makes it 981.
      const double net = fee - fee * rs->Double(QStringLiteral("Discount")) / 100;
      prices.last = net + net * rs->Double(QStringLiteral("TaxValue")) / 100;
    }
    // Weighted by quantity: prices summing to 7000 over 40 units give 175. A sum without GROUP BY
    // returns a row even when no line matches, so Eof does not catch that case, and the divisor of
    // 1 keeps a zero quantity from dividing by zero.
    rs = gConnection->Execute(QStringLiteral("SELECT SUM(d.Price) AS SumPrice, SUM(d.Qty) AS SumQty") + lines, {ean});
    if (!rs->Eof()) {
      const double qty = rs->Double(QStringLiteral("SumQty"));
      prices.average = rs->Double(QStringLiteral("SumPrice")) / (qty == 0 ? 1 : qty);
    }
  } else {
    db::RecordsetPtr rs =
        gConnection->Execute(QStringLiteral("SELECT d.Fee") + from + QStringLiteral(" ORDER BY h.Code DESC LIMIT 1"), {ean});
    if (!rs->Eof()) prices.last = rs->Double(QStringLiteral("Fee"));
    // Each line weighs the same whatever its quantity: fees of 100 and 200 average to 150.
    rs = gConnection->Execute(QStringLiteral("SELECT AVG(d.Fee) AS AveFee") + from, {ean});
    if (!rs->Eof()) prices.average = rs->Double(QStringLiteral("AveFee"));
  }
  return prices;
}

}  // namespace

// Needs an open connection, because the purchase prices are queried on gConnection while the
// fields are filled. ReadBarcode passes browsing as false, which leaves the barcode box as the
// user typed it and the statistics page's boxes alone; AfterMove passes true, and those boxes then
// follow the good.
void frmGood::ShowGood(const db::Recordset& rs, bool browsing) {
  const QString ean = rs.Text(QStringLiteral("EAN_Code"));
  txtSpecCode->setText(rs.Text(QStringLiteral("Spec_Code")).trimmed());
  txtName->setText(rs.Text(QStringLiteral("Name")).trimmed());
  if (browsing) txtName2->setText(txtName->text());
  txtInPocket->setText(NumberText(rs.Double(QStringLiteral("C_In_Paket"))));
  txtMin->setText(NumberText(rs.Double(QStringLiteral("G_Min"))));
  txtMax->setText(NumberText(rs.Double(QStringLiteral("G_Max"))));
  txtNote->setText(rs.Text(QStringLiteral("Note")).trimmed());
  SetFormatted(txtCost, rs.Double(QStringLiteral("Cost")));
  const PurchasePrices prices = ReadPurchasePrices(ean, !browsing);
  SetFormatted(txtLastPrice, prices.last);
  SetFormatted(txtAvePrice, prices.average);
  if (browsing) SetFormatted(txtTotalPrice, rs.Double(QStringLiteral("Cost2")));
  else txtTotalPrice->setText(NumberText(rs.Double(QStringLiteral("Cost2"))));
  // WriteGood stores this value as Spec_Group, so without it a save would give this good the group
  // of the one shown before.
  NodeCh_Code = rs.Double(QStringLiteral("Spec_Group"));
  if (browsing) {
    txtBarcode->setText(ean.trimmed());
    txtBarcode2->setText(ean.trimmed());
  }
  txtComplexeCode->setText(rs.Text(QStringLiteral("ComplexCode")).trimmed());
  lastUnit_ = static_cast<int>(rs.Long(QStringLiteral("Unit")));
  SetType(static_cast<int>(rs.Long(QStringLiteral("Type"))));
  chkAQIS->setChecked(rs.Fields(QStringLiteral("AQIS")).Bool());
  SetFormatted(txtArticlePrice, rs.Double(QStringLiteral("ArticlePrice")));
  txtTaxValue->setText(NumberText(rs.Double(QStringLiteral("TaxValue"))));
  chkISFavorite->setChecked(rs.Fields(QStringLiteral("ISFavorite")).Bool());
  // A list or kind outside the combo's entries shows no entry.
  const db::Field favorite = rs.Fields(QStringLiteral("FavoriteTab"));
  // Null is tested apart from the number, so that a good without a list is not taken for one in
  // list 0.
  const qint64 tab = favorite.Long();
  cmbFavoriteTab->setCurrentIndex(!favorite.IsNull() && tab >= 0 && tab <= 5 ? static_cast<int>(tab) : -1);
  const qint64 kind = rs.Long(QStringLiteral("GType"));
  // Kinds count from 1 and entries from 0: kind 3 selects entry 2. Kind 0, which WriteGood stores
  // when nothing is chosen, selects none.
  cmbGType->setCurrentIndex(kind >= 1 && kind <= 3 ? static_cast<int>(kind - 1) : -1);
  txtEnName->setText(rs.Text(QStringLiteral("EnName")).trimmed());
  // Kept beside the displayed picture because WriteGood saves this path, so saving an untouched
  // good keeps its picture.
  picturePath_ = rs.Text(QStringLiteral("Pic")).trimmed();
  SetPicture(picturePath_);
  txtStockNo1->setText(rs.Text(QStringLiteral("StockNo1")).trimmed());
  // The percent is not read from the good; one typed for the previous good must not reach
  // cmdPriceOk_Click.
  txtPercent->clear();
  // WriteGood overwrites the good of this barcode without asking, and asks for any other existing
  // one. It is set last, so an error while the fields are being filled does not mark the good as
  // shown.
  loadedBarcode_ = ean.trimmed();
}

// A barcode no good has: the box keeps it, the other fields as for a new good.
void frmGood::BlankGood() {
  ClearGoodFields();
  // No good is shown now, so WriteGood will ask before it replaces an existing one.
  loadedBarcode_.clear();
  if (!chkComplexeCode->isChecked()) txtComplexeCode->clear();
  else txtComplexeCode_LostFocus();
}

void frmGood::ReadBarcode() {
  try {
    // The cleaned text goes back into the box, so a later save uses the same barcode as this
    // search.
    txtBarcode->setText(RemoveQuotes(txtBarcode->text()));
    const QString key = txtBarcode->text().trimmed();
    RunOnConnection([&] {
      // Both sides are trimmed, so a barcode stored with padding is still found. Should several
      // goods match after trimming, the lowest ID wins.
      gSQL = kGoodColumns + QStringLiteral("WHERE trim(EAN_Code) = ? ORDER BY ID LIMIT 1");
      const db::RecordsetPtr rs = gConnection->Execute(gSQL, {key});
      if (rs->Eof()) BlankGood();
      else ShowGood(*rs, false);
    });
    FirstSetPara(key);
    FillCmbPic();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("ReadBarcode"));
  }
}

// Runs inside the caller's connection scope and reports its own errors, so the caller carries on
// with its remaining steps after a failure here.
void frmGood::AfterMove(const db::Recordset& rs) {
  try {
    ShowGood(rs, true);
    FirstSetPara(txtBarcode->text().trimmed());
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("AfterMove"));
  }
}


void frmGood::AfterBrowse() {
  FillCmbPic();
  // The grid is refilled only while the statistics page is the one showing, as that costs six
  // procedure calls. The year comes from the first four characters of gToday, so moving to another
  // good returns the page to the current year.
  if (fraTab0->isHidden() && !fraTab1->isHidden())
    FillGrid(txtBarcode->text().trimmed(), gToday.left(4).toInt());
}

// Runs a browsing query: shows its good, or when it has none the fallback's good, or clears the window.
void frmGood::Browse(const QString& routine, const QString& where, const QVariantList& params,
                     const QString& fallback) {
  try {
    bool empty = false;
    RunOnConnection([&] {
      gSQL = kGoodColumns + where;
      db::RecordsetPtr rs = gConnection->Execute(gSQL, params);
      // The fallback runs without parameters, so its text must hold no placeholder.
      if (rs->Eof() && !fallback.isEmpty()) rs = gConnection->Execute(kGoodColumns + fallback);
      // Only noted here; the window is cleared once the connection scope has ended. Without a
      // connection this stays false, and the good on screen is kept.
      if (rs->Eof()) empty = true;
      else AfterMove(*rs);
    });
    if (empty) cmdNew_Click();
    AfterBrowse();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, routine);
  }
}

void frmGood::cmdFirst_Click() { Browse(QStringLiteral("cmdFirst_Click"), QStringLiteral("ORDER BY ID LIMIT 1")); }

void frmGood::cmdLast_Click() { Browse(QStringLiteral("cmdLast_Click"), QStringLiteral("ORDER BY ID DESC LIMIT 1")); }

// The ID of the good in the barcode box; 0 when none has it or without a connection.
qint64 frmGood::ShownGoodID(const QString& routine, bool& connected) {
  qint64 id = 0;
  // Tells the two meanings of 0 apart: with a connection, no good has the barcode; without one,
  // nothing is known and the caller must not move.
  connected = WithConnection(this, routine, [&] {
    gSQL = QStringLiteral("SELECT ID FROM Goods WHERE trim(EAN_Code) = ? ORDER BY ID LIMIT 1");
    id = gConnection->Scalar(gSQL, {txtBarcode->text().trimmed()}).toLongLong();
  });
  return id;
}

// With IDs 3, 5 and 9, next from 5 finds 9. From 9 nothing is higher, so the fallback shows 9
// again. A barcode that no good has leads to the last good.
void frmGood::cmdNext_Click() {
  bool connected = false;
  const qint64 id = ShownGoodID(QStringLiteral("cmdNext_Click"), connected);
  if (!connected) return AfterBrowse();
  if (id == 0) return cmdLast_Click();
  Browse(QStringLiteral("cmdNext_Click"), QStringLiteral("WHERE ID > ? ORDER BY ID LIMIT 1"), {id},
         QStringLiteral("ORDER BY ID DESC LIMIT 1"));
}

// The descending order picks the nearest lower ID: with 3, 5 and 9, previous from 9 is 5, where
// ascending order would jump to 3. From 3 the fallback shows 3 again, and an unknown barcode leads
// to the first good.
void frmGood::cmdPrev_Click() {
  bool connected = false;
  const qint64 id = ShownGoodID(QStringLiteral("cmdPrv_Click"), connected);
  if (!connected) return AfterBrowse();
  if (id == 0) return cmdFirst_Click();
  Browse(QStringLiteral("cmdPrv_Click"), QStringLiteral("WHERE ID < ? ORDER BY ID DESC LIMIT 1"), {id},
         QStringLiteral("ORDER BY ID LIMIT 1"));
}

void frmGood::AfterSelect() {
  try {
    // Comes before the query because AfterMove writes straight into the window's boxes.
    EnsureLoaded();
    bool empty = false;
    RunOnConnection([&] {
      gSQL = kGoodColumns + QStringLiteral("WHERE EAN_Code = ? ORDER BY ID LIMIT 1");
      const db::RecordsetPtr rs = gConnection->Execute(gSQL, {SelectedBarcode.trimmed()});
      if (rs->Eof()) empty = true;
      else AfterMove(*rs);
    });
    if (empty) cmdNew_Click();
    FirstSetPara(SelectedBarcode);
    FillCmbPic();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("AfterSelect"));
  }
}

// Compares the barcode exactly as passed. False also covers a query that could not run, so
// btnRelatedCode_Click opens the price window only for a good it has found.
bool frmGood::ISExistEan_Code(const QString& barcode) {
  bool exists = false;
  WithConnection(this, QStringLiteral("ISExistEan_Code"), [&] {
    gSQL = QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ?");
    exists = gConnection->Scalar(gSQL, {barcode}).toLongLong() > 0;
  });
  return exists;
}

bool frmGood::BarcodeExists() {
  bool exists = false;
  WithConnection(this, QStringLiteral("BarcodeExists"), [&] {
    gSQL = QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ?");
    // Reads the barcode box itself and trims it, unlike ISExistEan_Code, which takes its caller's
    // text.
    exists = gConnection->Scalar(gSQL, {txtBarcode->text().trimmed()}).toLongLong() > 0;
  });
  return exists;
}
