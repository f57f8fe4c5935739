/*
 * Forwards TCP bytes between local clients and one server from a single background thread. The
 * constructor opens the loopback port and starts Run, which polls the listener, the ends of the
 * links and a wake-up pipe. Cut sets cut_, writes to the pipe so that the blocked poll returns,
 * and joins the thread before closing the descriptors they share. InFrontOf and Through belong
 * together: one takes the server address out of a connection string, the other puts the relay's
 * address in its place.
 */
#include "support/TcpRelay.h"

#include <QRegularExpression>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testsupport {

namespace {

// The host ends at a colon, slash or semicolon: "Data Source=db:5433/shop" gives db and 5433. A
// source without a port does not match, and Through then returns the string unchanged.
const QRegularExpression kDataSource(QStringLiteral("Data Source=([^:;/]+):(\\d+)"));

int ConnectTo(const QString& host, quint16 port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.toLocal8Bit().constData(), QByteArray::number(port).constData(), &hints, &found) != 0) return -1;
  int fd = socket(found->ai_family, found->ai_socktype, 0);
  if (fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
    close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  return fd;
}

}  // namespace

TcpRelay::TcpRelay(const QString& host, quint16 port) : host_(host), targetPort_(port) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
  listen(listener_, 16);
  // The port was left 0 for bind, so the system picked a free one; getsockname reads it back.
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
  thread_ = std::thread([this] { Run(); });
}

TcpRelay::~TcpRelay() { Cut(); }

std::unique_ptr<TcpRelay> TcpRelay::InFrontOf(const QString& connectionString) {
  const QRegularExpressionMatch match = kDataSource.match(connectionString);
  return std::make_unique<TcpRelay>(match.captured(1), static_cast<quint16>(match.captured(2).toUInt()));
}

QString TcpRelay::Through(const QString& connectionString) const {
  QString led = connectionString;
  return led.replace(kDataSource, QStringLiteral("Data Source=127.0.0.1:%1").arg(port_));
}

void TcpRelay::Cut() {
  // The destructor calls Cut again after an explicit one; the exchange lets the first call alone
  // do the work.
  if (cut_.exchange(true)) return;
  if (wake_[1] >= 0) {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = write(wake_[1], &stop, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (int* fd : {&listener_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void TcpRelay::Run() {
  // Each link is the program's end and the server's end.
  std::vector<std::pair<int, int>> links;
  while (!cut_) {
    std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const auto& [program, server] : links) {
      watched.push_back({program, POLLIN, 0});
      watched.push_back({server, POLLIN, 0});
    }
    // Timeout -1 waits without limit; a failed call, for instance one interrupted by a signal, is
    // simply tried again.
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents) break;
    if (watched[1].revents & POLLIN) {
      const int program = accept(listener_, nullptr, nullptr);
      const int server = program >= 0 ? ConnectTo(host_, targetPort_) : -1;
      if (server >= 0) links.emplace_back(program, server);
      else if (program >= 0) close(program);
    }
    std::vector<std::pair<int, int>> kept;
    for (size_t i = 0; i < links.size(); ++i) {
      const auto [program, server] = links[i];
      bool open = true;
      for (const auto& [from, to, event] : {std::tuple{program, server, watched[2 + 2 * i].revents},
                                            std::tuple{server, program, watched[3 + 2 * i].revents}}) {
        if (!open || !event) continue;
        char buffer[16384];
        const ssize_t got = read(from, buffer, sizeof buffer);
        // End of stream, an error or a short write on either side ends the whole link.
        open = got > 0 && write(to, buffer, static_cast<size_t>(got)) == got;
      }
      if (open) {
        kept.emplace_back(program, server);
      } else {
        close(program);
        close(server);
      }
    }
    links = std::move(kept);
  }
  for (const auto& [program, server] : links) {
    // shutdown ends the connection itself, even if a child process has inherited a copy of the
    // descriptor.
    shutdown(program, SHUT_RDWR);
    close(program);
    close(server);
  }
}

}  // namespace testsupport
