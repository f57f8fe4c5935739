// The quick new good from the sale window: a barcode that matches no good, and the
// price of the good entered last (btnGoodDefinition, F2).

#include <QLineEdit>

#include "core/Openers.h"
#include "platform/Grid.h"
#include "sale/frmGoodModal.h"
#include "sale/frmSale.h"

void frmSale::SetGoodModalResult(bool cancelled, double price) {
  goodModalCancelled_ = cancelled;
  goodModalPriceSet_ = true;
  goodModalPrice_ = price;
}

bool frmSale::DefineNewGood(const QString& barcode) {
  // Without the goods right the barcode is simply not found.
  if (!frmGoodModal::MayDefineGoods()) return false;
  goodModalCancelled_ = true;
  goodModalPriceSet_ = false;
  Openers::ShowModal(QStringLiteral("frmGoodModal"), this, {{QStringLiteral("NewBarcode"), barcode.trimmed()}});
  return !goodModalCancelled_;
}

void frmSale::btnGoodDefinition_Click() {
  try {
    goodModalCancelled_ = true;
    goodModalPriceSet_ = false;
    Openers::ShowModal(QStringLiteral("frmGoodModal"), this, {{QStringLiteral("Barcode"), lastBarcode_}});
    // Saved or left with its exit button, the dialog's price goes to the line of the good.
    const int row = goodModalPriceSet_ && !lastBarcode_.isEmpty() ? lines_.Find(lastBarcode_) : 0;
    if (row != 0) {
      lines_.Line(row).fee = goodModalPrice_;
      fillingGrid_ = true;
      ShowLine(row);
      fillingGrid_ = false;
    }
    CalculateSum();
    txtBarcode->setFocus(Qt::OtherFocusReason);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnGoodDefinition_Click"));
  }
}
