#pragma once

// A TCP relay on a local port in front of a database server: everything sent either
// way goes through unchanged until Cut(), which closes the port and every link at
// once, as a server out of reach does to the program.

#include <QString>
#include <atomic>
#include <memory>
#include <thread>

namespace testsupport {

class TcpRelay {
 public:
  // Relays to host:port; the local port is chosen by the system.
  TcpRelay(const QString& host, quint16 port);
  ~TcpRelay();
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  quint16 Port() const { return port_; }
  // The connection string with its "Data Source=host:port/..." led through the relay.
  QString Through(const QString& connectionString) const;
  // Closes the port and every link; later connects are refused.
  void Cut();

  // A relay in front of the server a PostgreSQL connection string names.
  static std::unique_ptr<TcpRelay> InFrontOf(const QString& connectionString);

 private:
  void Run();

  QString host_;
  quint16 targetPort_ = 0;
  quint16 port_ = 0;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<bool> cut_{false};
  std::thread thread_;
};

}  // namespace testsupport
