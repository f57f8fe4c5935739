/*
 * Keeps one process-wide std::function in a function-local static, which SetReceiptPrinter swaps
 * and PrintReceipt calls directly, before returning to its caller.
 */
#include "core/ReceiptPrinter.h"

#include <utility>

namespace mduPublicMethod {

namespace {

ReceiptPrinter& Installed() {
  static ReceiptPrinter printer;
  return printer;
}

}  // namespace

ReceiptPrinter SetReceiptPrinter(ReceiptPrinter printer) { return std::exchange(Installed(), std::move(printer)); }

void PrintReceipt(const ReceiptRequest& request) {
  if (Installed()) Installed()(request);
}

}  // namespace mduPublicMethod
