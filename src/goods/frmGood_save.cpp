// Saving the good of the goods window, and the proposed next barcode.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_lookups.h"
#include "goods/ScaleExports.h"
#include "goods/frmGood.h"
#include "platform/Grid.h"
#include "database/WriteLocks.h"

using namespace MainModule;
using MessageBox::MsgBox;

namespace {

constexpr int kRightToLeft = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

double NumberOf(const QLineEdit* box) { return Numeric::NumericPrefix(RemoveCommas(box->text())); }

bool GoodExists(const QString& barcode) {
  gSQL = QStringLiteral("SELECT COUNT(*) FROM Goods WHERE trim(EAN_Code) = ?");
  return gConnection->Scalar(gSQL, {barcode}).toLongLong() > 0;
}

QString NameOfGood(const QString& barcode) {
  gSQL = QStringLiteral("SELECT Name FROM Goods WHERE trim(EAN_Code) = ? ORDER BY ID LIMIT 1");
  return gConnection->Scalar(gSQL, {barcode}).toString().trimmed();
}

// Asks before the fields of the window replace those of a good it did not show.
bool ConfirmOverwrite(const QString& barcode, const QString& name) {
  const QString prompt = QStringLiteral("كالاي \"") + name + QStringLiteral("\" با بارکد ") + barcode +
                         QStringLiteral(" قبلا ثبت شده است.") + QLatin1Char('\n') +
                         QStringLiteral("آيا اطلاعات آن كالا با اطلاعات اين فرم جايگزين شود؟");
  return MsgBox(prompt, MessageBox::vbYesNo | MessageBox::vbInformation | MessageBox::vbDefaultButton2 | kRightToLeft,
                QStringLiteral("توجه!")) == MessageBox::vbYes;
}

// The barcode after number: the first of number, number + 1, ... that no good has,
// written as plain decimal text. Runs under the caller's lock of Goods.
QString FirstFreeBarcode(double number) {
  for (;;) {
    const QString text = platform::Grid::ValueText(QVariant(number));
    if (!GoodExists(text)) return text;
    number += 1;
  }
}

}  // namespace

// The equivalent code is the scales' item number: Takin and Sadr need one they can take.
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
  return true;
}

// Inside the save's transaction, before the good's row is written: the good's item in
// every enabled scale system, the item under its previous equivalent code removed.
void frmGood::ExportToScales(const QString& barcode) {
  const goods::ScaleSystems systems = goods::ScaleSystems::Enabled();
  if (!systems.Any()) return;
  const QVariant previous =
      gConnection->Scalar(QStringLiteral("SELECT Spec_Code FROM Goods WHERE trim(EAN_Code) = ?"), {barcode});
  goods::ScaleItem item;
  item.specCode = txtSpecCode->text().trimmed();
  item.barcode = barcode;
  item.name = txtName->text().trimmed();
  item.price = NumberOf(txtCost);
  item.counted = rdoType0->isChecked();
  goods::ExportScaleItem(*gConnection, systems, item, previous.toString().trimmed());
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
  QString barcode = txtBarcode->text().trimmed();
  bool update = false;
  {
    ConnectionScope connection;
    if (!connection.OpenOrShowError()) return false;
    update = GoodExists(barcode);
    if (update && barcode == proposedBarcode_ && barcode != loadedBarcode_) {
      update = false;  // another station took the proposal: the save takes the next free one
    } else if (update && barcode != loadedBarcode_) {
      const QString name = NameOfGood(barcode);
      connection.Close();
      if (!ConfirmOverwrite(barcode, name)) return false;
    }
  }

  const int unit = cmbUnit->currentIndex() < 0 || cmbUnit->currentText().trimmed().isEmpty()
                       ? 0
                       : cmbUnit->currentData().toInt();
  const int type = rdoType0->isChecked() ? 2 : rdoType1->isChecked() ? 1 : 0;
  const double cost = NumberOf(txtCost);
  QStringList columns;
  QVariantList values;
  const auto add = [&](const char* column, const QVariant& value) {
    columns << QLatin1String(column);
    values << value;
  };
  add("Spec_Code", txtSpecCode->text().trimmed());
  add("Name", txtName->text().trimmed());
  add("C_In_Paket", NumberOf(txtInPocket));
  add("G_Min", NumberOf(txtMin));
  add("G_Max", NumberOf(txtMax));
  add("Note", txtNote->text().trimmed());
  add("Spec_Group", static_cast<qint64>(NodeCh_Code));
  add("Cost", cost);
  add("Cost2", NumberOf(txtTotalPrice));
  add("ComplexCode", txtComplexeCode->text().trimmed());
  for (int level = 1; level <= kLevels; ++level) {
    columns << QStringLiteral("LevelID") + QString::number(level);
    values << static_cast<qint64>(DecodedLevelID[static_cast<size_t>(level)]);
  }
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

  bool renumbered = false;
  for (;;) {
    ConnectionScope connection;
    if (!connection.OpenOrShowError()) return false;
    // A scale system's catalogue that the server does not have: nothing is written.
    if (!goods::AttachScaleCatalogues(*gConnection, goods::ScaleSystems::Enabled()).isEmpty()) {
      connection.Close();
      MsgBox(QStringLiteral("بانک اطلاعاتي مربوط به ترازو ديجيتال يافت نشد") + QLatin1Char('\n') +
                 QStringLiteral("تنظيمات ترازو با بررسي فرمائيد"),
             MessageBox::vbInformation | kRightToLeft, QStringLiteral("توجه!"));
      return false;
    }
    gConnection->BeginTrans();
    db::TakeLock(*gConnection, QStringLiteral("Goods"));
    if (!update && GoodExists(barcode)) {
      if (barcode == proposedBarcode_ && barcode != loadedBarcode_) {
        barcode = FirstFreeBarcode(Numeric::NumericPrefix(barcode) + 1);
        renumbered = true;
      } else {
        // Another station saved this barcode since the window looked.
        const QString name = NameOfGood(barcode);
        gConnection->RollbackTrans();
        connection.Close();
        if (!ConfirmOverwrite(barcode, name)) return false;
        update = true;
        continue;
      }
    }
    ExportToScales(barcode);
    if (update) {
      QStringList assignments;
      for (const QString& column : columns) assignments << column + QStringLiteral(" = ?");
      gSQL = QStringLiteral("UPDATE Goods SET ") + assignments.join(QStringLiteral(", ")) +
             QStringLiteral(", SyncUpdate = 1 WHERE trim(EAN_Code) = ?");
      gConnection->Execute(gSQL, values + QVariantList{barcode});
    } else {
      gSQL = QStringLiteral("INSERT INTO Goods (EAN_Code, ") + columns.join(QStringLiteral(", ")) +
             QStringLiteral(", SyncInsert) VALUES (?") + QStringLiteral(", ?").repeated(columns.size()) +
             QStringLiteral(", 1)");
      gConnection->Execute(gSQL, QVariantList{barcode} + values);
      gSQL = QStringLiteral("SELECT COUNT(*) FROM Stock WHERE trim(Barcode) = ?");
      if (gConnection->Scalar(gSQL, {barcode}).toLongLong() == 0) {
        gSQL = QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES (?, 0, 0, 0)");
        gConnection->Execute(gSQL, {barcode});
      }
    }
    mduPublicMethod::SetPriceHistory(barcode, cost);
    gConnection->CommitTrans();
    break;
  }
  if (renumbered)
    MsgBox(QStringLiteral("بارکد پيشنهادي پيش از ثبت به كالاي ديگري داده شد؛ اين كالا با بارکد ") + barcode +
               QStringLiteral(" ثبت شد"),
           MessageBox::vbInformation | kRightToLeft, QStringLiteral("توجه!"));
  saved = barcode;
  return true;
}

QString frmGood::GenerateNewBarcode() {
  try {
    ConnectionScope connection;
    if (!connection.OpenOrShowError()) return {};
    gConnection->BeginTrans();
    db::TakeLock(*gConnection, QStringLiteral("Goods"));
    gSQL = QStringLiteral("SELECT COALESCE(EAN_Code, '0') FROM Goods ORDER BY ID DESC LIMIT 1");
    const QVariant newest = gConnection->Scalar(gSQL);
    const QString result = newest.isValid() ? FirstFreeBarcode(Numeric::NumericPrefix(newest.toString()) + 1) : QString();
    gConnection->CommitTrans();
    return result;
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("GenerateNewBarcode"));
    return {};
  }
}

void frmGood::btnNewBarcode_Click() {
  const QString barcode = GenerateNewBarcode();
  txtBarcode->setText(barcode);
  proposedBarcode_ = barcode;
  txtName->setFocus(Qt::OtherFocusReason);
}
