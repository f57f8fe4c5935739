#pragma once

// The shared connection held for one routine: opened by the constructor, closed when
// the routine leaves (also by an early return or an exception). Levels nest, so a scope
// is a local variable of the routine and scopes close in the reverse order of opening.

#include <QString>
#include <functional>

#include "core/MainModule.h"
#include "platform/ErrObject.h"

class QWidget;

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

// Runs body on the shared connection, opened for it and closed when it ends. When the
// connection cannot be opened: the connection box, body not run, false. An error
// body raises closes the connection first, then goes to failed (raised on when failed
// is empty); false. True when body ran to its end.
bool RunOnConnection(const std::function<void()>& body,
                     const std::function<void(const platform::RuntimeError&)>& failed = {});

// A window's routine on the shared connection: as RunOnConnection, an error reported
// under the routine's name (MessageBox::ReportFormError) with the window.
bool WithConnection(QWidget* form, const QString& routine, const std::function<void()>& body);

}  // namespace MainModule
