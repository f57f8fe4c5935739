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
#include "goods/frmGood.h"
#include "platform/Grid.h"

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

// The checks of the equivalent codes by the scale systems that the save asks before it writes; none yet.
bool frmGood::CheckScaleSpecCodes() { return true; }

// The good's row in the item tables of the enabled scale systems; none yet.
void frmGood::ExportToScales(const QString& barcode) { (void)barcode; }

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
    ExportToScales(saved);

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
    const QString description = e.Err().Description;
    if (description.compare(QLatin1String("Invalid object name 'OnlineSales.dbo.Items'."), Qt::CaseInsensitive) == 0 ||
        description.compare(QLatin1String("Invalid object name 'MizanNet.dbo.MizanNetItem'."), Qt::CaseInsensitive) == 0)
      MsgBox(QStringLiteral("بانک اطلاعاتي مربوط به ترازو ديجيتال يافت نشد") + QLatin1Char('\n') +
                 QStringLiteral("تنظيمات ترازو با بررسي فرمائيد"),
             MessageBox::vbInformation | kRightToLeft, QStringLiteral("توجه!"));
    else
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
    gConnection->BeginTrans();
    gConnection->LockTable(QStringLiteral("Goods"));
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
    gConnection->LockTable(QStringLiteral("Goods"));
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
