#pragma once

// The demo shop of scripts/run.sh: its name, goods with their opening stock, a supplier, a
// customer, a branch and the payment kinds, written into a new catalogue with the
// routines the windows use, so a newcomer can sell, buy and send at once.

namespace app {

enum class DemoSeed {
  Seeded,
  NotNew,  // the catalogue already holds goods, parties, branches or documents: untouched
};

// Seeds the catalogue of the shared connection string (its schema is created when
// new). Everything is written in one transaction: the shop's name, telephone and
// address (a shop row already there only gets a name when it has none), the goods
// with their zero stock rows and price history, the supplier and the customer with
// their ledger accounts, the opening stock as a final purchase from the supplier, the
// branch and the payment kinds the catalogue lacks. The documents are booked to user
// 1, the first administrator of a new catalogue. Raises platform::RuntimeError after
// rolling back.
DemoSeed SeedDemoShop();

}  // namespace app
