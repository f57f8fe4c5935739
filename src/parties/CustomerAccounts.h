#pragma once

// What customers owe and are owed, from their invoices: sales (TransType 2) and sale
// returns (TransType 3) without a DocType, so warehouse documents never count. Each
// invoice's received amount is its ReceivedPrice plus the OtherPayment rows of its
// Code. Every figure is a number worked out here; windows only show it.

#include <QList>
#include <QString>

#include "database/Connection.h"

namespace parties {

constexpr qint16 kSaleInvoice = 2;
constexpr qint16 kSaleReturn = 3;

struct InvoiceBalance {
  qint64 Code = 0;
  QString DocNo;
  qint16 TransType = 0;
  QString DocDate;
  double Amount = 0;
  double Received = 0;  // received for a sale, paid back for a return
  bool IsSale() const { return TransType == kSaleInvoice; }
  // A sale: what the customer still owes for it; a return: minus what the shop still owes.
  double Remaining() const { return IsSale() ? Amount - Received : Received - Amount; }
};

// The customer's sales and returns, by Code.
QList<InvoiceBalance> CustomerInvoices(db::Connection& connection, qint32 counter);
// The sum of the invoices' Remaining: positive when the customer owes the shop.
double TotalRemaining(const QList<InvoiceBalance>& invoices);

struct AccountStatus {
  qint32 Counter = 0;
  QString Code;
  QString Name;  // family name, one blank, first name
  double Sales = 0;
  double Received = 0;
  double Returns = 0;
  double PaidBack = 0;
  double Balance() const { return (Sales - Received) - (Returns - PaidBack); }
};

// Every party with at least one sale invoice, by name (then Counter).
QList<AccountStatus> CustomersWithSales(db::Connection& connection);

// SQL of the net sales of the party whose Counter the expression gives: its sales less
// its returns, 0 without invoices. Used where a query filters on it.
QString NetSalesSql(const QString& counterExpression);

}  // namespace parties
