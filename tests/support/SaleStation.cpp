/*
 * Lets tests save sales as a sale station does, in this process or in several at once.
 * ReadCashSaleAccounts and CashSale build a paid invoice with its voucher, and SaveAsSaleWindow
 * numbers and saves it on the shared connection. Children runs further copies of the test program
 * and collects the failures.
 */
#include "support/SaleStation.h"

#include "database/WriteLocks.h"

#include <QCoreApplication>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/SaleInvoice.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "sale/SaleData.h"

namespace testsupport {

CashSaleAccounts ReadCashSaleAccounts(db::Connection& connection) {
  const auto id = [&](const QString& name) {
    return connection.Scalar(QStringLiteral("SELECT ID FROM tblAccountingGroup WHERE Name = ?"), {name}).toInt();
  };
  return {id(QStringLiteral("صندوق")), id(QStringLiteral("درآمد فروش کالا"))};
}

sale::Invoice CashSale(const QVector<sale::InvoiceLine>& lines, qint16 station, const CashSaleAccounts& accounts,
                       const QString& note) {
  // Brings gToday up to date before it is copied into the invoice, document and voucher dates.
  mduDate::RefreshToday();
  sale::Invoice invoice;
  invoice.today = MainModule::gToday;
  invoice.voucherDate = invoice.today;
  invoice.voucherTime = QStringLiteral("10:00");
  invoice.voucherUserId = 1;
  invoice.lines = lines;
  sale::InvoiceHeader& h = invoice.header;
  h.transType = 2;
  h.docDate = invoice.today;
  h.docTime = QStringLiteral("10:00:00");
  h.userId = 1;
  h.stationId = station;
  h.warehouseCode = 1;
  h.payType = 1;
  h.note = note;
  // Line prices are added as they stand, without multiplying by a quantity. Lines of 100 and 50
  // give a docSum and a received of 150, and a voucher with 150 on one side for cash and 150 on
  // the other for revenue, so it balances.
  double total = 0;
  for (const sale::InvoiceLine& line : lines) total += line.price;
  h.docSum = total;
  h.received = total;
  invoice.voucher = {{accounts.cash, total, 0}, {accounts.revenue, 0, total}};
  return invoice;
}

// Takes the invoice by value: the number and voucher comment set here stay out of the caller's
// copy, which can be saved again under a new number.
sale::SavedInvoice SaveAsSaleWindow(sale::Invoice invoice) {
  using MainModule::gConnection;
  mduDate::RefreshToday();
  const QString proposed = sale::GetNewDocNo(invoice.header.transType);
  if (proposed.isEmpty())
    throw platform::RuntimeError(platform::errnum::kIllegalOperation, QStringLiteral("No number was proposed."),
                                 QStringLiteral("GetNewDocNo"));
  invoice.header.docNo = proposed.toLongLong();
  invoice.voucherComment = SaleInvoice::VoucherComment(invoice.header.transType, proposed, MainModule::gToday);
  MainModule::ConnectionScope connection;
  // Has to come before gConnection is dereferenced; the scope then lives until SaveInvoice has
  // returned.
  if (!connection.IsOpen())
    throw platform::RuntimeError(platform::errnum::kIllegalOperation, QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي"),
                                 QStringLiteral("SaveRoutine"));
  // One transaction, run again whole after a write conflict, as the sale window saves.
  db::SaveKey key;
  return sale::SaveInvoice(*gConnection, invoice, key);
}

// Ends the children still running when a test leaves without WaitAll, so that none outlives it.
Children::~Children() {
  for (const auto& child : children_) {
    if (child->state() == QProcess::NotRunning) continue;
    child->kill();
    child->waitForFinished(5000);
  }
}

void Children::Start(const QStringList& arguments, const QProcessEnvironment& extra) {
  auto child = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Inserted over the inherited environment, so a variable in both takes the value from extra.
  environment.insert(extra);
  child->setProcessEnvironment(environment);
  child->setProcessChannelMode(QProcess::MergedChannels);
  // Starts this same executable, so the arguments must pick what the child does. The call does not
  // wait, which lets several children run side by side.
  child->start(QCoreApplication::applicationFilePath(), arguments);
  children_.push_back(std::move(child));
}

QStringList Children::WaitAll(int timeoutMs) {
  QStringList failed;
  for (const auto& child : children_) {
    // The timeout counts for each child in turn: three children at 60000 ms may take 180 s in all.
    const bool finished = child->waitForFinished(timeoutMs);
    if (finished && child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0) continue;
    if (!finished) child->kill();
    // Gives a killed child time to end before its output is read; one that has already finished
    // returns at once.
    child->waitForFinished(5000);
    failed << QStringLiteral("%1 %2: %3")
                  .arg(child->arguments().join(u' '))
                  .arg(finished ? QStringLiteral("exit %1").arg(child->exitCode()) : QStringLiteral("timed out"))
                  .arg(QString::fromUtf8(child->readAll().right(2000)));
  }
  // Destroys the finished processes, so the next batch starts from an empty list.
  children_.clear();
  return failed;
}

}  // namespace testsupport
