/*
 * Reads a good's price for a sale line and words the voucher comment. CampaignPrice and
 * ReadGoodPrice share one campaign query: the first runs it alone, the second embeds it as a
 * subselect, so both follow the same date and newest-first rule.
 */
#include "core/SaleInvoice.h"

#include <cmath>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "database/Ado.h"

namespace SaleInvoice {

using namespace MainModule;

namespace {

// The newest campaign wins even when its NewCost is NULL: that reads as 0, and no older campaign
// is tried.
const QString kCampaignPrice = QStringLiteral(
    "SELECT COALESCE(d.NewCost, 0) FROM DiscountD d JOIN DiscountH h ON h.Code = d.Code "
    "WHERE d.Ean_Code = ? AND ? BETWEEN h.FDate AND h.SDate ORDER BY d.Code DESC LIMIT 1");

}  // namespace

double CampaignPrice(const QString& barcode, const QString& date) {
  const QVariant price = gConnection->Scalar(kCampaignPrice, {barcode, date});
  return price.isValid() ? price.toDouble() : 0;
}

// One statement per scanned good: on a server every round trip counts at the counter.
std::optional<GoodPrice> ReadGoodPrice(const QString& barcode, bool wholesale, const QString& date) {
  std::optional<GoodPrice> read;
  RunOnConnection([&] {
    GoodPrice good;
    // Parameters bind by position: the embedded query's two placeholders come before the outer
    // WHERE, hence barcode, date, barcode.
    auto rows = wholesale ? gConnection->Execute(QStringLiteral("SELECT Name, Cost, Cost2, TaxValue, GType, 0 AS Campaign "
                                                                "FROM Goods WHERE EAN_Code = ?"),
                                                 {barcode})
                          : gConnection->Execute(QStringLiteral("SELECT Name, Cost, Cost2, TaxValue, GType, (") +
                                                     kCampaignPrice +
                                                     QStringLiteral(") AS Campaign FROM Goods WHERE EAN_Code = ?"),
                                                 {barcode, date, barcode});
    if (!rows->Eof()) {
      good.found = true;
      const double campaign = rows->Double(QStringLiteral("Campaign"));
      good.name = rows->Text(QStringLiteral("Name")).trimmed();
      good.price = campaign != 0 ? campaign : rows->Double(wholesale ? QStringLiteral("Cost2") : QStringLiteral("Cost"));
      // Under the default rounding mode halves go to the even number: 8.5 becomes 8, 9.5 becomes
      // 10.
      good.tax = static_cast<qint16>(std::nearbyint(rows->Double(QStringLiteral("TaxValue"))));
      const db::Field gtype = rows->Fields(QStringLiteral("GType"));
      good.gtype = gtype.IsNull() ? 1 : static_cast<qint16>(gtype.Long());
    }
    // Set only after the query has run, so a missing good gives a value with found false, while
    // nullopt means the lambda did not run.
    read = good;
  });
  return read;
}

QString VoucherComment(qint16 saleMode, const QString& docNoText, const QString& date) {
  const QString kind = saleMode == 3 ? QStringLiteral("فاکتور برگشت از فروش شماره ") : QStringLiteral("فاکتور فروش شماره ");
  return kind + docNoText + QStringLiteral(" ") + QStringLiteral(" مورخ : ") + date;
}

}  // namespace SaleInvoice
