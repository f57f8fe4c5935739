#pragma once

// Counts the Qt messages that contain a text while it lives: it is the message handler
// meanwhile, and the handler before it still gets every message. One at a time.

#include <QString>

namespace testsupport {

class MessageCount {
 public:
  explicit MessageCount(const QString& text);
  ~MessageCount();
  MessageCount(const MessageCount&) = delete;
  MessageCount& operator=(const MessageCount&) = delete;
  int Count() const;
};

}  // namespace testsupport
