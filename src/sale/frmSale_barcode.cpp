// The barcode box: card numbers, scale baskets, pre-invoice numbers, quantities typed
// after a scan, and barcodes (plain, weighed-article labels, item codes).
//
// A keyboard-wedge scanner types its code into the box and ends it with Enter; the box
// itself is the input buffer, so the code is complete when Enter arrives and is handled
// once. The serial reader's codes come from the main window, one at a time: a code
// that arrives while a dialog of this window is open waits in the main window's port
// buffer until the dialog has closed and the entry is done.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/PendingSerials.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/Grid.h"
#include "sale/SaleData.h"
#include "sale/SaleRoutines.h"
#include "sale/frmSale.h"

using namespace MainModule;
using namespace sale;

void frmSale::txtBarcode_KeyDown(int keyCode, int shift) {
  if (keyCode != 13 || shift != 0 || txtBarcode->text().trimmed().isEmpty()) return;
  HandleBarcodeText();
}

void frmSale::HandleBarcodeText() {
  try {
    QString text = txtBarcode->text().trimmed();
    if (text.contains(QLatin1Char('\''))) text = RemoveQuotes(text);
    txtBarcode->setText(text);

    using namespace mduPublicMethod;
    BarcodeSettings settings;
    settings.keyboardRfid = IsKeyboardRFID();
    settings.mizan = IsActiveMizan();
    settings.takin = IsActiveTakin();
    settings.qtyModel = IsQtyModel();

    const auto done = [this] {
      txtBarcode->clear();
      txtBarcode->setFocus(Qt::OtherFocusReason);
    };
    BarcodeKind kind = ClassifyBarcodeText(text, settings);
    for (;;) {
      bool handled = false;
      switch (kind) {
        case BarcodeKind::RfidCard: handled = ReadKeyboardCard(Numeric::NumericPrefix(text)); break;
        case BarcodeKind::MizanBasket: handled = FillFactorDetailMizan(text); break;
        case BarcodeKind::TakinBasket: handled = FillFactorDetailTakin(text); break;
        case BarcodeKind::PreInvoice: handled = FillFactorTotalSale(text); break;
        case BarcodeKind::QuantityAfterScan:
          if (!lastBarcode_.isEmpty()) {
            GetQty2(text);
            done();
          } else {
            MessageBox::MsgBox(
                QStringLiteral("لطفاً ابتدا بارکد مورد نظر خود را وارد کرده سپس تعداد آن را مشخص نماييد"));
          }
          RefreshQtyLabel();
          return;
        case BarcodeKind::Barcode:
          GetBarcode();
          RefreshQtyLabel();
          return;
      }
      if (handled) {
        done();
        return;
      }
      kind = ClassifyBarcodeText(text, settings, kind);
    }
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("txtBarcode_KeyDown"));
  }
}

void frmSale::GetBarcode() {
  try {
    // An item code is converted once; a converted barcode still not found is not found.
    bool converted = false;
    for (;;) {
      editRowNo_ = 0;
      const QString text = txtBarcode->text().trimmed();
      if (!gWeightCode.isEmpty()) {
        const WeighedLabel label = ParseWeighedLabel(text, gWeightCode);
        if (label.isLabel) {
          // A label's weight is taken only within the weight service's bound.
          const double kilograms = label.Kilograms();
          if (!ScaleWeightAccepted(kilograms, std::isnan(kilograms) ? label.grams : PlainNumber(kilograms)))
            return EndEntry(true);
          entryBarcode_ = label.barcode;
          labelGrams_ = label.grams;
        } else {
          entryBarcode_ = text;
          const double typed = CellValue(txtQTY->text());
          labelGrams_ = typed != 0 ? PlainNumber(typed) : QString();
        }
      } else {
        entryBarcode_ = text;
      }

      const std::optional<ActiveGood> good = FindActiveGood(entryBarcode_);
      if (!good) return EndEntry(true);
      if (good->found) {
        goodAskQty_ = good->askQty;
        break;
      }
      if (!converted) {
        QString barcode;
        if (!RunOnConnection([&] { barcode = ConvertSpecCodeToEanCode(text); })) return EndEntry(true);
        if (!barcode.isEmpty()) {
          txtBarcode->setText(barcode);
          converted = true;
          continue;
        }
      }
      if (mduPublicMethod::IsGoodDefinition() && DefineNewGood(text)) continue;

      // Not found (an inactive good too): nothing of this entry is taken by the next one.
      EndEntry(true);
      if (!mduPublicMethod::IsBarcodeExistanceAlarm()) {
        ShowItemNotFound();
        return;
      }
      QApplication::beep();
      break;
    }

    if (!entryBarcode_.isEmpty()) AddFoundGood(goodAskQty_);
    CalculateSum();
    SendToDisPlay(txtSum->text());
  } catch (const platform::RuntimeError& e) {
    // The connection lost in the middle of a look-up comes here, its box shown.
    ReportError(e, QStringLiteral("GetBarcode"));
    EndEntry(true);
  }
}

bool frmSale::AddFoundGood(bool askQty) {
  if (mduPublicMethod::IsAskQty() || askQty) {
    searchCancel_ = false;
    Openers::ShowModal(QStringLiteral("frmAskQty"), this, {{QStringLiteral("eanCode"), entryBarcode_}});
    if (searchCancel_) {
      // The prompt was left with its exit button: the entry is dropped.
      EndEntry(false);
      return false;
    }
  } else {
    entryQty_ = 1.0;
  }
  AfterGoodSelect();
  AddToList();
  return true;
}

void frmSale::btnBarcodeSearch_Click() {
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    btnBarcodeSearch->setEnabled(false);
    txtBarcode->clear();
    // Only the search's choice is added: a code left from a not-found entry is not.
    entryBarcode_.clear();
    Openers::ShowModal(QStringLiteral("frmGoodSearch"), this);
    QApplication::restoreOverrideCursor();
    btnBarcodeSearch->setEnabled(true);
    txtBarcode->setText(entryBarcode_);
    if (!entryBarcode_.isEmpty()) {
      bool askQty = false;
      if (!mduPublicMethod::IsAskQty()) {
        const std::optional<ActiveGood> good = FindActiveGood(entryBarcode_);
        askQty = good && good->askQty;
      }
      AddFoundGood(askQty);
    } else {
      // Left without a choice: the entry ends.
      EndEntry(false);
    }
    CalculateSum();
    SendToDisPlay(txtSum->text());
    RefreshQtyLabel();
  } catch (const platform::RuntimeError& e) {
    QApplication::restoreOverrideCursor();
    btnBarcodeSearch->setEnabled(true);
    ReportError(e, QStringLiteral("btnBarcodeSearch_Click"));
  }
}

void frmSale::btnSerial_Click() {
  try {
    // The line just above the cursor: the last line when the cursor is on the entry row.
    const int lineNo = Grid1->Row() - 1;
    if (lineNo < 1 || lineNo > lines_.Count()) return;
    const SaleLine& line = lines_.Line(lineNo);
    if (line.barcode.trimmed().isEmpty()) return;
    const QString name = txtName->text().isEmpty() ? line.name.trimmed() : txtName->text();
    const QString barcode = txtBarcode->text().isEmpty() ? line.barcode.trimmed() : txtBarcode->text();
    // The rows recorded wait under the placeholder, owned by this window, until its save.
    Openers::ShowModal(QStringLiteral("frmSerial"), this,
                       {{QStringLiteral("GoodName"), name},
                        {QStringLiteral("Ean_Code"), barcode},
                        {QStringLiteral("Code"), PendingSerials::kPlaceholderCode}});
    serialsRecorded_ = true;
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    txtQTY->setFocus(Qt::OtherFocusReason);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnSerial_Click"));
  }
}

QString frmSale::GetQty() {
  return PlainNumber(lines_.Quantity());
}

void frmSale::GetQty2(const QString& quantityText) {
  try {
    const int row = lines_.Find(lastBarcode_);
    if (row != 0) {
      sale::SaleLine& line = lines_.Line(row);
      const double typed = Numeric::NumericPrefix(quantityText);
      line.qty = line.qty == 1 ? typed : line.qty + typed;
      ShowLineQuantity(row);
    }
    CalculateSum();
    SendToDisPlay(txtSum->text());
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("GetQty2"));
  }
}
