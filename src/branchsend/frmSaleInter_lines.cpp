/*
 * Builds and edits the goods lines in Grid1. A scanned or searched barcode passes through the
 * quantity dialog, AfterGoodSelect loads its name, stock and price, and AddToList writes the row;
 * EditRowRoutine loads an existing row for cmdOk_Click to write back. These steps hand over
 * through barcode_, weightText_, qty_, goodPrice_ and editRow_, where an empty barcode_ means no
 * good and an editRow_ of 0 means no edit. Column 2 holds the barcode, 4 the quantity, 5 the unit
 * price and 6 their product. The last grid row stays empty for the next entry, and a change to the
 * lines is followed by CalculateSum and ShowSumQty.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "branchsend/InterRoutines.h"
#include "branchsend/SendDocuments.h"
#include "branchsend/frmSaleInter.h"
#include "core/ConnectionScope.h"
#include "core/DocumentLines.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/PriceCheck.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/Grid.h"

using namespace MainModule;
using branchsend::Plain;
using branchsend::Value;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
const QString kNotFound = QStringLiteral(" !كالاي مورد نظر يافت نشد ");

void Yield(int times = 1) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

}  // namespace

// The beep sounds in either case; the message box appears just when IsBarcodeExistanceAlarm
// returns false.
void frmSaleInter::ShowItemNotFound() {
  QApplication::beep();
  if (!mduPublicMethod::IsBarcodeExistanceAlarm()) MessageBox::MsgBox(kNotFound, MessageBox::vbInformation, kWarning);
}

void frmSaleInter::txtBarcode_KeyPress(int keyCode) { (void)keyCode; }

void frmSaleInter::txtBarcode_KeyDown(int keyCode, int shift) {
  (void)shift;
  if (keyCode != 13 || txtBarcode->text().trimmed().isEmpty()) return;
  // The stripped text goes back into the box, so what is parsed is also what the user sees.
  txtBarcode->setText(RemoveQuotes(txtBarcode->text().trimmed()));
  Yield();
  const branchsend::InterLabel label = branchsend::ParseLabel(txtBarcode->text(), gWeightCode);
  barcode_ = label.barcode;
  // The weight is kept as text in grams; AddToList divides it by 1000.
  if (label.weighed) weightText_ = label.grams;
  else if (!gWeightCode.isEmpty()) weightText_.clear();

  // Not opened: the barcode is taken unchecked.
  bool opened = false;
  // Starting at 1 lets a barcode pass the zero test below when the connection never opened. If it
  // opened and the query then failed, the method returns and leaves the typed text in place.
  qint64 count = 1;
  if (!lines_->Run(
          QStringLiteral("txtBarcode_KeyDown"),
          [&](db::Connection& connection) {
            opened = true;
            count = connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE trim(EAN_Code) = ?"), {barcode_})
                        .toLongLong();
          }) &&
      opened)
    return;
  if (count == 0) {
    ShowItemNotFound();
    // An emptied barcode_ leads to the else branch below, which selects the text so that the next
    // scan overwrites it.
    barcode_.clear();
    weightText_.clear();
    Yield(4);
  }
  if (!barcode_.isEmpty()) {
    // The order matters: the dialog comes first, AfterGoodSelect then sets goodPrice_ or clears
    // barcode_ if no row was found, and AddToList relies on both.
    Openers::ShowModal(QStringLiteral("frmAskQty"), this, {{QStringLiteral("eanCode"), barcode_}});
    AfterGoodSelect();
    AddToList();
  } else {
    Yield();
    txtBarcode->setFocus(Qt::OtherFocusReason);
    txtBarcode->selectAll();
    Yield();
  }
  Yield();
  CalculateSum();
  ShowSumQty();
}

void frmSaleInter::btnGoodSearch_Click() {
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stays disabled while the dialog is open, so the search cannot be started twice.
    btnGoodSearch->setEnabled(false);
    Openers::ShowModal(QStringLiteral("frmGoodSearch"), this);
    QApplication::restoreOverrideCursor();
    btnGoodSearch->setEnabled(true);
    // Whatever barcode_ holds once the dialog has closed is taken as the choice; empty means that
    // nothing is added.
    txtBarcode->setText(barcode_);
    if (!barcode_.isEmpty()) {
      Openers::ShowModal(QStringLiteral("frmAskQty"), this, {{QStringLiteral("eanCode"), barcode_}});
      AfterGoodSelect();
      AddToList();
    }
    Yield();
    CalculateSum();
    ShowSumQty();
  } catch (const platform::RuntimeError&) {
    // The search ends without a message.
  }
}

// Loads the good in barcode_ with a price chosen by rdoFee: option 1 takes Goods.Cost, option 2
// asks GoodAtInternalPrice with the document's date, and otherwise the newest matching line of
// Whs_QTYDocD counts, or 0 if there is none. Finding no row clears barcode_, which keeps AddToList
// from writing a line.
void frmSaleInter::AfterGoodSelect() {
  QString sql;
  QVariantList params;
  if (rdoFee[1]->isChecked()) {
    sql = QStringLiteral(
        "SELECT COALESCE(g.Name, '') AS Name, COALESCE(s.Stock, 0) AS Stock, g.Cost AS Fee, g.TaxValue AS Tax "
        "FROM Goods g LEFT JOIN Stock s ON g.EAN_Code = s.Barcode WHERE COALESCE(g.EAN_Code, '') = ?");
    params = {barcode_};
  } else if (rdoFee[2]->isChecked()) {
    // The price of the newest internal line up to the document's date.
  } else {
    // The plain JOIN needs a Stock row, so a good without one counts as not found here, while the
    // cost query above gives it a stock of 0. The highest d.ID marks the newest line.
    sql = QStringLiteral(
        "SELECT g.Name AS Name, COALESCE(s.Stock, 0) AS Stock, "
        "COALESCE((SELECT d.Fee FROM Whs_QTYDocD d JOIN Whs_QTYDocH h ON h.Code = d.Code "
        "WHERE d.EAN_Code = g.EAN_Code AND h.TransType = 1 AND h.DocType IS NULL ORDER BY d.ID DESC LIMIT 1), 0) AS Fee, "
        "g.TaxValue AS Tax FROM Goods g JOIN Stock s ON g.EAN_Code = s.Barcode WHERE g.EAN_Code = ?");
    params = {barcode_};
  }
  if (!lines_->Run(QStringLiteral("AfterGoodSelect"), [&](db::Connection&) {
        auto rows = rdoFee[2]->isChecked() ? branchsend::GoodAtInternalPrice(*gConnection, barcode_, txtDate1->text())
                                           : gConnection->Execute(sql, params);
        if (rows->Eof()) {
          barcode_.clear();
          txtName->clear();
          txtSTOCK->clear();
          goodPrice_ = 0;
        } else {
          txtName->setText(rows->Text(QStringLiteral("Name")).trimmed());
          txtSTOCK->setText(Plain(rows->Double(QStringLiteral("Stock"))));
          FormatNumberBox(txtSTOCK);
          goodPrice_ = rows->Double(QStringLiteral("Fee"));
        }
      }))
    return;
}

// Overwrites row editRow_ when an edit is open; otherwise it adds to the row with the same barcode
// or fills the entry row. Limits are checked before the grid is touched, and a refusal returns
// without ResetEntry, so the entry stays for correction.
void frmSaleInter::AddToList() {
  if (editRow_ != 0) {
    const double quantity = Value(txtQTY->text());
    const double fee = Value(txtFEE->text());
    if (!MainModule::QuantityAccepted(quantity, txtQTY) || !lines_->LineTotalAccepted(quantity * fee, editRow_)) return;
    Grid1->SetTextMatrix(editRow_, 1, QString::number(editRow_));
    Grid1->SetTextMatrix(editRow_, 2, barcode_);
    Grid1->SetTextMatrix(editRow_, 3, txtName->text().trimmed());
    Grid1->SetTextMatrix(editRow_, 4, Plain(quantity));
    Grid1->SetTextMatrix(editRow_, 5, Plain(fee));
    Grid1->SetTextMatrix(editRow_, 6, Plain(quantity * fee));
  } else {
    entryRow_ = Grid1->Rows() - 1;
    int found = -1;
    for (int row = 1; row < Grid1->Rows(); ++row)
      if (Grid1->TextMatrix(row, 2).trimmed().compare(barcode_, Qt::CaseInsensitive) == 0 && !barcode_.isEmpty()) {
        found = row;
        break;
      }
    // A weighed label counts in thousandths: "1250" grams become 1.25. Without a weight qty_ is
    // used.
    const double added = weightText_.isEmpty() ? qty_ : Value(weightText_) / 1000.0;
    const double quantity = found > 0 ? Value(Grid1->TextMatrix(found, 4)) + added : added;
    // The limits apply to the merged quantity, not just to the part being added. A new line is
    // passed as row 0.
    if (!barcode_.isEmpty() && (!MainModule::QuantityAccepted(quantity, txtQTY) ||
                                !lines_->LineTotalAccepted(quantity * goodPrice_, qMax(found, 0))))
      return;
    if (found > 0) {
      // The whole merged quantity takes the current price: 2 pieces at 1000 plus 3 at 1200 become
      // 5 at 1200, so 6000.
      Grid1->SetTextMatrix(found, 4, Plain(quantity));
      Grid1->SetTextMatrix(found, 5, Plain(goodPrice_));
      Grid1->SetTextMatrix(found, 6, Plain(quantity * goodPrice_));
    } else if (!barcode_.isEmpty()) {
      // A good that was not found (no price row) adds no line.
      Grid1->SetTextMatrix(entryRow_, 1, QString::number(entryRow_));
      Grid1->SetTextMatrix(entryRow_, 2, barcode_);
      Grid1->SetTextMatrix(entryRow_, 3, txtName->text().trimmed());
      Grid1->SetTextMatrix(entryRow_, 4, Plain(added));
      Grid1->SetTextMatrix(entryRow_, 5, Plain(goodPrice_));
      Grid1->SetTextMatrix(entryRow_, 6, Plain(added * goodPrice_));
      // Appends a fresh empty row, since the former entry row is now a line.
      Grid1->SetRows(Grid1->Rows() + 1);
      Grid1->SetRowHeight(Grid1->Rows() - 1, 27);
      Grid1->SetCol(2);
    }
  }
  ResetEntry();
  Yield();
  Grid1->ShowCell(qMax(Grid1->Row(), 0), 2);
  Yield();
  txtBarcode->setFocus(Qt::OtherFocusReason);
  Yield();
}

// Setting editRow_ to 0 also ends an open edit, so the next AddToList adds instead of overwriting.
void frmSaleInter::ResetEntry() {
  barcode_.clear();
  weightText_.clear();
  txtBarcode->clear();
  txtName->clear();
  txtQTY->setText(QStringLiteral("0"));
  txtFEE->setText(QStringLiteral("0"));
  txtPRICE->setText(QStringLiteral("0"));
  txtSTOCK->clear();
  txtBarcode->setFocus(Qt::OtherFocusReason);
  editRow_ = 0;
  entryRow_ = 0;
}

bool frmSaleInter::BarcodeExists() { return lines_->GoodExists(barcode_); }

// An empty barcode, an unknown good and a failed query all give an empty name.
QString frmSaleInter::GetName(const QString& barcode) {
  if (barcode.isEmpty()) return {};
  QString name;
  lines_->Run(QStringLiteral("GetName"), [&](db::Connection& connection) {
    name =
        connection.Scalar(QStringLiteral("SELECT Name FROM Goods WHERE EAN_Code = ?"), {barcode}).toString().trimmed();
  });
  return name;
}

void frmSaleInter::EditRowRoutine() {
  const int row = Grid1->Row();
  if (row < 1 || row >= Grid1->Rows()) return;
  // The number in column 1 must equal the grid row, because AddToList uses editRow_ as a row
  // index. cmdDel_Click renumbers the lines after a removal and so keeps the two equal.
  editRow_ = static_cast<int>(Value(Grid1->TextMatrix(row, 1)));
  barcode_ = Grid1->TextMatrix(row, 2);
  lines_->LoadRowText(row);
  txtPRICE->setText(Grid1->TextMatrix(row, 6));
  txtSTOCK->setText(Plain(mduPublicMethod::GetStock(Grid1->TextMatrix(row, 2))));
  FormatNumberBox(txtSTOCK);
  Yield(3);
}

// The barcode is looked up again and the price is checked before AddToList runs, so a refused
// price leaves the grid as it was.
void frmSaleInter::cmdOk_Click() {
  if (BarcodeExists()) {
    if (!MainModule::PriceAccepted(Value(txtFEE->text()), txtFEE)) return;
    AddToList();
    Yield();
    CalculateSum();
    ShowSumQty();
    btnGoodSearch->setEnabled(true);
  } else {
    ShowItemNotFound();
    txtBarcode->setFocus(Qt::OtherFocusReason);
  }
}

void frmSaleInter::cmdDel_Click() {
  const int row = Grid1->Row();
  // The entry row at the bottom cannot be removed.
  if (row < 1 || row >= Grid1->Rows() - 1 || Grid1->TextMatrix(row, 2).isEmpty()) return;
  Grid1->RemoveItem(row);
  // The lines are renumbered; the entry row stays unnumbered and empty.
  for (int r = 1; r < Grid1->Rows() - 1; ++r) Grid1->SetTextMatrix(r, 1, QString::number(r));
  Yield();
  CalculateSum();
  // Also drops an open edit, whose editRow_ could point at a different line after the removal.
  ResetEntry();
  Yield();
  ShowSumQty();
  btnGoodSearch->setEnabled(true);
}

double frmSaleInter::SumQty() const {
  double sum = 0;
  for (int row = 1; row < Grid1->Rows(); ++row) sum += Value(Grid1->TextMatrix(row, 4));
  return sum;
}

QString frmSaleInter::GetSumQty() { return Plain(SumQty()); }

void frmSaleInter::ShowSumQty() { lblQty->setText(branchsend::Shown(SumQty())); }

// Compares each line with the stock: 5 wanted of 5 passes, 6 does not. The loop ends at the first
// empty barcode, the entry row. A failed stock query gives false as well, so cmdSave_Click stops
// then too.
bool frmSaleInter::ChecKStock() {
  try {
    for (int row = 1; row < Grid1->Rows(); ++row) {
      const QString barcode = Grid1->TextMatrix(row, 2).trimmed();
      if (barcode.isEmpty()) break;
      if (mduPublicMethod::GetStock(barcode) < Value(Grid1->TextMatrix(row, 4))) {
        MessageBox::MsgBox(QStringLiteral("تعداد وارده غير مجاز مي باشد"), MessageBox::vbInformation);
        Grid1->SetRowCol(row, 4);
        return false;
      }
    }
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("ChecKStock"));
    return false;
  }
  return true;
}
