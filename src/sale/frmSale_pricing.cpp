// Pricing a found good: extra price, salesperson, campaign, sale or wholesale price,
// tax, kind and stock of the good in gSaleBarcode.

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>

#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_settings.h"
#include "sale/SaleData.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleState.h"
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
    if (HasExtraPrices(gSaleBarcode) && mduPublicMethod::IsMorePrice()) {
      pickerShown_ = true;
      Openers::ShowModal(QStringLiteral("frmSelectPrice"), this,
                         {{QStringLiteral("Ean_Code"), gSaleBarcode}, {QStringLiteral("CompanyId"), companyId_}});
    }
    if (mduPublicMethod::IsUseUserIDInSale()) {
      pickerShown_ = true;
      Openers::ShowModal(QStringLiteral("frmUserSelect"), this);
    }

    const std::optional<GoodPrice> good = ReadGoodPrice(gSaleBarcode, IsWholesale(), txtDate->text().trimmed());
    if (good) {
      if (!good->found) {
        gSaleBarcode.clear();
        txtName->clear();
        txtSTOCK->clear();
        gSaleUnitPrice = 0;
        gTaxValue = 0;
        gSaleGType = 1;
      } else {
        txtName->setText(good->name);
        gSaleUnitPrice = good->price;
        gTaxValue = good->tax;
        gSaleGType = good->gtype;
      }
    }
    if (!txtSTOCK->isHidden()) txtSTOCK->setText(PlainNumber(GetStock(gSaleBarcode)));
    if (gSalePrice > 0) {
      gSaleUnitPrice = gSalePrice;
      gSalePrice = 0;
    }
    if (gSaleUnitPrice == 0)
      gSaleUnitPrice = CellValue(MessageBox::InputBox(QStringLiteral("قيمت را وارد نمائيد"), gCompanyName));
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("AfterGoodSelect"));
  }
}

double frmSale::GetStock(const QString& barcode) {
  const int warehouse = cmbWarehouseSelector->currentIndex() >= 0 ? cmbWarehouseSelector->currentData().toInt() : -1;
  return GetWarehouseStock(warehouse, barcode);
}
