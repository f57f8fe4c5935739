/*
 * Swaps in a process-wide Qt message handler; its text, count and predecessor are file variables
 * because a handler is a plain function.
 */
#include "support/MessageCount.h"

#include <QtGlobal>
#include <atomic>

namespace testsupport {

namespace {

QString gText;
std::atomic<int> gCount{0};
QtMessageHandler gPrevious = nullptr;

void CountMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(gText)) ++gCount;
  if (gPrevious) gPrevious(type, context, message);
}

}  // namespace

MessageCount::MessageCount(const QString& text) {
  // Set before the handler goes in, which reads it for each message.
  gText = text;
  gCount = 0;
  gPrevious = qInstallMessageHandler(CountMessage);
}

MessageCount::~MessageCount() { qInstallMessageHandler(gPrevious); }

int MessageCount::Count() const { return gCount.load(); }

}  // namespace testsupport
