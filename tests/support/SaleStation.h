#pragma once

// A sale station without its window, for the storm test and the many-stations bench:
// the invoice a cashier saves and the save the sale window runs, on the shared
// connection (MainModule::gConnectionString names the catalogue).

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

#include "database/Connection.h"
#include "sale/SaleSave.h"

namespace testsupport {

// The accounts a cash sale books: the cash box (debit) and the sales revenue (credit).
struct CashSaleAccounts {
  qint32 cash = 0;
  qint32 revenue = 0;
};
CashSaleAccounts ReadCashSaleAccounts(db::Connection& connection);

// A sale paid in full in cash at the station, dated today (gToday refreshed), by user 1 in warehouse 1;
// the note is written as the header's Note.
sale::Invoice CashSale(const QVector<sale::InvoiceLine>& lines, qint16 station, const CashSaleAccounts& accounts,
                       const QString& note = {});

// What the sale window's save does after its checks: the number proposed
// (sale::GetNewDocNo), then voucher, header, lines and stock written and committed in
// one transaction on the shared connection. Raises platform::RuntimeError after
// rolling back.
sale::SavedInvoice SaveAsSaleWindow(sale::Invoice invoice);

// Runs this executable again with the arguments and the extra environment (the
// program folder's variables are inherited); the process is started, not waited for.
class Children {
 public:
  Children() = default;
  ~Children();
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;

  void Start(const QStringList& arguments, const QProcessEnvironment& extra);
  // Waits for every child; the description of each that did not exit with 0 (its
  // output's tail included).
  QStringList WaitAll(int timeoutMs);

 private:
  std::vector<std::unique_ptr<QProcess>> children_;
};

}  // namespace testsupport
