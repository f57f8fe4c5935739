#pragma once

// The receipt of a saved sale or sale-return invoice, handed to the routine that
// builds the receipt command for DovrinAcc. The point of sale installs that routine;
// other windows (the reprint) print through PrintReceipt without linking to it.

#include <QString>
#include <functional>

namespace mduPublicMethod {

struct ReceiptRequest {
  double code = 0;
  int copies = 1;
  QString customerCode;
  QString customerName;
  QString customerTel;
  QString customerMobile;
  QString customerAddress;
  QString cashierName;
  QString layoutName;
  double balance = 0;
  QString textA;
  QString textB;
  QString textC;
};

using ReceiptPrinter = std::function<void(const ReceiptRequest&)>;

// Installs the builder (nullptr removes it); returns the previous one.
ReceiptPrinter SetReceiptPrinter(ReceiptPrinter printer);

// Hands the receipt to the installed builder; nothing happens while none is installed.
void PrintReceipt(const ReceiptRequest& request);

}  // namespace mduPublicMethod
