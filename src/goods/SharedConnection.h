#pragma once

// The shared connection held for one routine of the goods windows: opened by the
// constructor, closed when the routine leaves (also by an error).

#include "core/MainModule.h"

namespace goods {

class SharedConnection {
 public:
  SharedConnection() : open_(MainModule::OpenConnection()) {}
  ~SharedConnection() { Close(); }
  SharedConnection(const SharedConnection&) = delete;
  SharedConnection& operator=(const SharedConnection&) = delete;

  bool IsOpen() const { return open_; }
  // False after the connection box when it could not be opened.
  bool OpenOrShowError() const {
    if (!open_) MainModule::ShowConnectionError();
    return open_;
  }
  void Close() {
    if (open_) MainModule::CloseConnection();
    open_ = false;
  }

 private:
  bool open_ = false;
};

}  // namespace goods
