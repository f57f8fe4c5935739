#pragma once

// What the sale window and the sale invoice edit window share of an invoice: a good's
// name, price and tax as a sale line takes them, and the voucher's comment.

#include <QString>
#include <optional>

namespace SaleInvoice {

// What pricing reads of a good.
struct GoodPrice {
  bool found = false;  // Goods has a row for the barcode
  QString name;        // trimmed
  double price = 0;    // campaign, Cost or Cost2
  qint16 tax = 0;      // whole tax percent
  qint16 gtype = 1;    // a NULL GType counts as 1
};

// The newest campaign price (largest DiscountD.Code, NULL as 0) of the barcode valid on
// the date text (FDate <= date <= SDate as texts); 0 when none. Runs on the open gConnection.
double CampaignPrice(const QString& barcode, const QString& date);

// The name, price, tax and GType of the good, on the shared connection opened for it
// (the connection box and nullopt when it cannot be; errors raised). Ordinary sale: a
// campaign price that is not 0 wins over Cost; wholesale: Cost2, campaigns ignored.
std::optional<GoodPrice> ReadGoodPrice(const QString& barcode, bool wholesale, const QString& date);

// "فاکتور فروش شماره <n>  مورخ : <date>" (or the return's wording, saleMode 3).
QString VoucherComment(qint16 saleMode, const QString& docNoText, const QString& date);

}  // namespace SaleInvoice
