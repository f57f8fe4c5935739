#pragma once

// Shop state the window tests share: the signed-in cashier's globals and the check that
// the stock kept by the saves equals its recomputation.

#include <QDateTime>
#include <QString>

namespace testsupport {

// A cashier's day as the sale windows find it after sign-in: the settings read anew,
// the clock fixed at now (the caller's TearDown clears it) and today's date from it,
// station 1, user 1, retail prices, no shift, no weight prefix, no salesperson chosen.
void SetCashierState(const QDateTime& now);

// The Stock rows ("barcode=stock" joined by "/") as the saves left them, and again after
// sp_StockRepairAll recomputed them from every document, on the shared connection.
struct StockRecomputation {
  QString kept;
  QString recomputed;
};
StockRecomputation RecomputeStock();

// The demo shop (app::SeedDemoShop, with its opening purchase) after a day's trade,
// written by the saves' own routines: three cash sales and a sale return to the demo
// customer, a send to the demo branch and a return from it, all dated today.
void SeedDemoShopWithADay();

}  // namespace testsupport
