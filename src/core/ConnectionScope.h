#pragma once

// The shared connection held for one routine: opened by the constructor, closed when
// the routine leaves (also by an early return or an exception). Levels nest, so a scope
// is a local variable of the routine and scopes close in the reverse order of opening.

#include "core/MainModule.h"

namespace MainModule {

// Levels of the shared connection open now: 0 when closed, else 1 + the outer levels kept.
int ConnectionLevels();

class ConnectionScope {
 public:
  ConnectionScope() : open_(OpenConnection()) {}
  ~ConnectionScope() { Close(); }
  ConnectionScope(const ConnectionScope&) = delete;
  ConnectionScope& operator=(const ConnectionScope&) = delete;

  bool IsOpen() const { return open_; }
  // False after the connection box when it could not be opened.
  bool OpenOrShowError() const {
    if (!open_) ShowConnectionError();
    return open_;
  }
  // Closes now (before a message box or another window); later calls and the destructor do nothing.
  void Close() {
    if (open_) CloseConnection();
    open_ = false;
  }

 private:
  bool open_ = false;
};

}  // namespace MainModule
