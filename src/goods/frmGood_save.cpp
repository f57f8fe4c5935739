// Saving the good of the goods window, and the proposed next barcode.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "core/ConnectionScope.h"
#include "core/GoodRows.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/PriceCheck.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_lookups.h"
#include "goods/GoodRecords.h"
#include "goods/ScaleExports.h"
#include "goods/frmGood.h"

using namespace MainModule;
using MessageBox::MsgBox;

namespace {

constexpr int kRightToLeft = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

double NumberOf(const QLineEdit* box) { return Numeric::NumericPrefix(RemoveCommas(box->text())); }

// Asks before the fields of the window replace those of a good it did not show.
bool ConfirmOverwrite(const QString& barcode, const QString& name) {
  const QString prompt = QStringLiteral("كالاي \"") + name + QStringLiteral("\" با بارکد ") + barcode +
                         QStringLiteral(" قبلا ثبت شده است.") + QLatin1Char('\n') +
                         QStringLiteral("آيا اطلاعات آن كالا با اطلاعات اين فرم جايگزين شود؟");
  return MsgBox(prompt, MessageBox::vbYesNo | MessageBox::vbInformation | MessageBox::vbDefaultButton2 | kRightToLeft,
                QStringLiteral("توجه!")) == MessageBox::vbYes;
}

}  // namespace

// The equivalent code is the scales' item number, and Sadr's items are found by the
// barcode's number: every enabled system needs numbers it can take.
bool frmGood::CheckScaleSpecCodes() {
  const goods::ScaleSystems systems = goods::ScaleSystems::Enabled();
  const QString code = txtSpecCode->text().trimmed();
  const double number = Numeric::NumericPrefix(code);
  const auto refuse = [this](const QString& first, const QString& second) {
    MsgBox(first + QLatin1Char('\n') + second, MessageBox::vbInformation, QStringLiteral("اخطار!"));
    QPalette palette = txtSpecCode->palette();
    palette.setColor(QPalette::Base, QColor(255, 192, 128));
    txtSpecCode->setPalette(palette);
    txtSpecCode->setFocus(Qt::OtherFocusReason);
    return false;
  };
  const QString empty = QStringLiteral("مقدار اين فيلد نمي تواند خالي باشد");
  const QString emptyHint = QStringLiteral("لطفآ مقدار را مشخص نمائيد");
  const QString wrong = QStringLiteral("مقدار اين فيلد به درستي وارد نشده است");
  const QString wrongHint = QStringLiteral("مقدار را مجددا وارد نمائيد");
  if (systems.takin && number == 0) return refuse(empty, emptyHint);
  if (systems.sadr) {
    if (number == 0) return refuse(empty, emptyHint);
    if (code.size() > 10 || number >= 2147483646.0) return refuse(wrong, wrongHint);
  }
  // Every system keeps the number in an integer column: one it cannot hold is refused
  // before anything is written, as Sadr's own bound refuses its own.
  if (systems.Any() && !goods::ScaleNumber(code, goods::kScaleItemLimit)) return refuse(wrong, wrongHint);
  if (systems.sadr && !goods::ScaleNumber(txtBarcode->text().trimmed(), goods::kScaleBarcodeLimit)) {
    MsgBox(wrong + QLatin1Char('\n') + wrongHint, MessageBox::vbInformation, QStringLiteral("اخطار!"));
    txtBarcode->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return true;
}

void frmGood::cmdSave_Click() {
  try {
    if (txtBarcode->text().trimmed().isEmpty()) {
      MsgBox(QStringLiteral("بارکد كالا را وارد نمائيد"), MessageBox::vbExclamation | MessageBox::vbInformation | kRightToLeft);
      txtBarcode->setFocus(Qt::OtherFocusReason);
      return;
    }
    if (txtName->text().trimmed().isEmpty()) {
      MsgBox(QStringLiteral("نام كالا را وارد نمائيد"), MessageBox::vbExclamation | MessageBox::vbInformation | kRightToLeft);
      txtName->setFocus(Qt::OtherFocusReason);
      return;
    }
    for (QLineEdit* price : {txtCost, txtTotalPrice, txtArticlePrice})
      if (!PriceAccepted(NumberOf(price), price)) return;
    if (!CheckScaleSpecCodes()) return;
    if (cmbFavoriteTab->currentIndex() < 0) cmbFavoriteTab->setCurrentIndex(0);
    GetLevelID();
    QString saved;
    if (!WriteGood(saved)) return;

    gCost = NumberOf(txtCost);
    const QString complex = txtComplexeCode->text();
    if (!complex.isEmpty() && Numeric::NumericPrefix(complex) > 0) gLastComplexeCode = complex;
    FillGoodDataGrid();
    cmdNew_Click();
    if (lookUpCaller_) {
      savedInLookUp_ = true;
      cmdExit_Click();
    }
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdSave_Click"));
  }
}

// Writes the good of the barcode box: an update of the good of that barcode, or a new
// good with its zero stock row, each with its price history, in one transaction.
// False when nothing was written (no connection, or the user kept an existing good).
// Errors roll back and go to the caller. saved receives the barcode written.
bool frmGood::WriteGood(QString& saved) {
  goods::GoodWrite write;
  write.barcode = txtBarcode->text().trimmed();
  // Another station may take the proposal: the save then takes the next free one.
  write.proposed = write.barcode == proposedBarcode_ && write.barcode != loadedBarcode_;
  QString name;
  if (!RunOnConnection([&] {
        write.update = GoodRows::Exists(*gConnection, write.barcode) && !write.proposed;
        if (write.update && write.barcode != loadedBarcode_) name = GoodRows::NameOf(*gConnection, write.barcode);
      }))
    return false;
  if (write.update && write.barcode != loadedBarcode_ && !ConfirmOverwrite(write.barcode, name)) return false;

  const int unit = cmbUnit->currentIndex() < 0 || cmbUnit->currentText().trimmed().isEmpty()
                       ? 0
                       : cmbUnit->currentData().toInt();
  const int type = rdoType0->isChecked() ? 2 : rdoType1->isChecked() ? 1 : 0;
  write.cost = NumberOf(txtCost);
  GoodRows::Fields& fields = write.fields;
  const auto add = [&](const char* column, const QVariant& value) { fields.Add(QLatin1String(column), value); };
  add("Spec_Code", txtSpecCode->text().trimmed());
  add("Name", txtName->text().trimmed());
  add("C_In_Paket", NumberOf(txtInPocket));
  add("G_Min", NumberOf(txtMin));
  add("G_Max", NumberOf(txtMax));
  add("Note", txtNote->text().trimmed());
  add("Spec_Group", static_cast<qint64>(NodeCh_Code));
  add("Cost", write.cost);
  add("Cost2", NumberOf(txtTotalPrice));
  add("ComplexCode", txtComplexeCode->text().trimmed());
  for (int level = 1; level <= kLevels; ++level)
    fields.Add(QStringLiteral("LevelID") + QString::number(level),
               static_cast<qint64>(DecodedLevelID[static_cast<size_t>(level)]));
  add("Unit", unit);
  add("Type", type);
  add("Pic", picturePath_);
  add("AQIS", chkAQIS->isChecked() ? 1 : 0);
  add("ArticlePrice", NumberOf(txtArticlePrice));
  add("TaxValue", NumberOf(txtTaxValue));
  add("ISFavorite", chkISFavorite->isChecked() ? 1 : 0);
  add("FavoriteTab", cmbFavoriteTab->currentData().toInt());
  add("GType", cmbGType->currentIndex() < 0 ? 0 : cmbGType->currentData().toInt());
  add("EnName", txtEnName->text().trimmed());
  add("StockNo1", txtStockNo1->text().trimmed());
  write.scales = goods::ScaleSystems::Enabled();
  write.item.specCode = txtSpecCode->text().trimmed();
  write.item.name = txtName->text().trimmed();
  write.item.price = write.cost;
  write.item.counted = rdoType0->isChecked();

  for (;;) {
    goods::GoodWritten written;
    if (!RunOnConnection([&] { written = goods::WriteGood(*gConnection, write); })) return false;
    if (written.outcome == goods::GoodWritten::NoScaleCatalogue) {
      MsgBox(QStringLiteral("بانک اطلاعاتي مربوط به ترازو ديجيتال يافت نشد") + QLatin1Char('\n') +
                 QStringLiteral("تنظيمات ترازو با بررسي فرمائيد"),
             MessageBox::vbInformation | kRightToLeft, QStringLiteral("توجه!"));
      return false;
    }
    if (written.outcome == goods::GoodWritten::Taken) {
      // Another station saved this barcode since the window looked.
      if (!ConfirmOverwrite(write.barcode, written.takenName)) return false;
      write.update = true;
      continue;
    }
    if (written.renumbered)
      MsgBox(QStringLiteral("بارکد پيشنهادي پيش از ثبت به كالاي ديگري داده شد؛ اين كالا با بارکد ") + written.barcode +
                 QStringLiteral(" ثبت شد"),
             MessageBox::vbInformation | kRightToLeft, QStringLiteral("توجه!"));
    saved = written.barcode;
    return true;
  }
}

QString frmGood::GenerateNewBarcode() {
  QString result;
  WithConnection(this, QStringLiteral("GenerateNewBarcode"), [&] { result = goods::ProposeBarcode(*gConnection); });
  return result;
}

void frmGood::btnNewBarcode_Click() {
  const QString barcode = GenerateNewBarcode();
  txtBarcode->setText(barcode);
  proposedBarcode_ = barcode;
  txtName->setFocus(Qt::OtherFocusReason);
}
