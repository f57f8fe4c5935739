// Pricing a found good: extra price, salesperson, campaign, sale or wholesale price,
// tax, kind and stock of the good in entryBarcode_.

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>

#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/PriceCheck.h"
#include "core/SaleInvoice.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_settings.h"
#include "sale/SaleData.h"
#include "sale/SaleRoutines.h"
#include "sale/frmSale.h"

using namespace MainModule;
using namespace sale;

namespace {

// Asks the goods window whether the barcode has extra prices; false when the goods
// window is not there.
bool HasExtraPrices(QString& barcode) {
  if (!WindowRegistry::IsRegistered(QStringLiteral("frmGood"))) return false;
  QWidget* goods = WindowRegistry::Instance(QStringLiteral("frmGood"));
  if (!goods) return false;
  bool related = false;
  barcode = RemoveQuotes(barcode);
  if (!QMetaObject::invokeMethod(goods, "GetRelatedCode", Qt::DirectConnection, Q_RETURN_ARG(bool, related),
                                 Q_ARG(QString, barcode)))
    return false;
  return related;
}

}  // namespace

void frmSale::AfterGoodSelect() {
  try {
    if (HasExtraPrices(entryBarcode_) && mduPublicMethod::IsMorePrice()) {
      pickerShown_ = true;
      Openers::ShowModal(QStringLiteral("frmSelectPrice"), this,
                         {{QStringLiteral("Ean_Code"), entryBarcode_}, {QStringLiteral("CompanyId"), companyId_}});
    }
    if (mduPublicMethod::IsUseUserIDInSale()) {
      pickerShown_ = true;
      Openers::ShowModal(QStringLiteral("frmUserSelect"), this);
    }

    const std::optional<SaleInvoice::GoodPrice> good = SaleInvoice::ReadGoodPrice(entryBarcode_, IsWholesale(), txtDate->text().trimmed());
    if (good) {
      if (!good->found) {
        entryBarcode_.clear();
        txtName->clear();
        txtSTOCK->clear();
        entryUnitPrice_ = 0;
        entryTax_ = 0;
        entryGType_ = 1;
      } else {
        txtName->setText(good->name);
        entryUnitPrice_ = good->price;
        entryTax_ = good->tax;
        entryGType_ = good->gtype;
      }
    }
    if (!txtSTOCK->isHidden()) txtSTOCK->setText(PlainNumber(GetStock(entryBarcode_)));
    if (entryPrice_ > 0) {
      entryUnitPrice_ = entryPrice_;
      entryPrice_ = 0;
    }
    if (entryUnitPrice_ == 0) {
      const QString typed = MessageBox::InputBox(QStringLiteral("قيمت را وارد نمائيد"), gCompanyName);
      // The prompt left without a price (cancelled) ends the entry: AddToList then adds nothing.
      if (typed.trimmed().isEmpty()) return EndEntry(false);
      entryUnitPrice_ = CellValue(typed);
    }
    // A price no line can store ends the entry too.
    if (!PriceAccepted(entryUnitPrice_)) EndEntry(false);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("AfterGoodSelect"));
  }
}

double frmSale::GetStock(const QString& barcode) {
  const int warehouse = cmbWarehouseSelector->currentIndex() >= 0 ? cmbWarehouseSelector->currentData().toInt() : -1;
  return GetWarehouseStock(warehouse, barcode);
}
