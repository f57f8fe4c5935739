/*
 * Carries bytes between the program and PostgreSQL on one thread and breaks a connection at a
 * chosen COMMIT. Each relayed client gets a Pair with a server socket and buffers for both
 * directions; client bytes are cut into protocol messages and looked at before they go on, server
 * bytes pass unread. The test's thread steers through atomics and through State, whose mutex
 * guards the stop, close and recording fields, and a byte in the wake pipe gets the loop out of
 * poll. The sockets and pairs belong to the relay's thread until the destructor has joined it.
 */
#include "support/CommitRelay.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssEncRequest = 80877104;
constexpr size_t kReadChunk = 64 * 1024;

quint32 BigEndian32(const std::string& bytes, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<quint32>(static_cast<unsigned char>(bytes[at + i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// One relayed connection: the program's socket and the server's.
struct Pair {
  int client = -1;
  int server = -1;
  std::string fromClient;  // bytes not yet read as whole messages
  std::string toServer;
  std::string toClient;
  bool started = false;       // the startup packet has passed: typed messages follow
  bool raw = false;           // a length made no sense: the rest passes unread
  bool cut = false;           // a COMMIT was cut: the server's answers are dropped
  bool cutOnAnswer = false;   // a COMMIT went on whole: its answer cuts the pair
  bool serverShut = false;    // our sending side to the server is shut
  bool closeClientWhenFlushed = false;
  bool closeServerWhenFlushed = false;

  bool Done() const { return client < 0 && server < 0; }
};

// Sends what it can of the buffer; false when the socket failed.
bool Flush(int fd, std::string& buffer) {
  while (!buffer.empty()) {
    const ssize_t sent = ::send(fd, buffer.data(), buffer.size(), MSG_NOSIGNAL);
    // A full socket is no failure: what is left stays in the buffer, and the loop asks poll for
    // POLLOUT. MSG_NOSIGNAL turns a closed peer into an error here rather than a SIGPIPE that
    // would end the process.
    if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    buffer.erase(0, static_cast<size_t>(sent));
  }
  return true;
}

// Reads what is there; false at the end of the stream or on a failure.
bool ReadInto(int fd, std::string* buffer) {
  char chunk[kReadChunk];
  for (;;) {
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got > 0) {
      if (buffer) buffer->append(chunk, static_cast<size_t>(got));
      // A short read is taken as the end of what waits; poll reports the socket again if more has
      // come.
      if (static_cast<size_t>(got) < sizeof chunk) return true;
      continue;
    }
    if (got == 0) return false;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  }
}

}  // namespace

struct CommitRelay::State {
  int listener = -1;
  int wake[2] = {-1, -1};
  sockaddr_storage serverAddress{};
  socklen_t serverAddressLength = 0;
  std::list<Pair> pairs;

  std::mutex mutex;
  std::condition_variable changed;
  bool stop = false;
  int closeAllAsked = 0;  // requests made, requests carried out
  int closeAllDone = 0;
  bool recording = false;
  QStringList recorded;

  void Wake() const {
    const char byte = 1;
    // A full pipe fails the write, which does no harm: its unread bytes wake poll anyway.
    [[maybe_unused]] const ssize_t ignored = ::write(wake[1], &byte, 1);
  }
};

bool CommitRelay::WaitForCutServers(int ms) const {
  QElapsedTimer waited;
  waited.start();
  while (cutServersOpen_ > 0) {
    if (waited.elapsed() >= ms) return false;
    QThread::msleep(5);
  }
  return true;
}

bool CommitRelay::IsCommit(const QString& text) {
  // The pattern covers the whole text: "commit work;" matches, "COMMIT PREPARED 'x'" and "SELECT
  // 1; COMMIT" do not.
  static const QRegularExpression commit(QStringLiteral("^\\s*(COMMIT|END)(\\s+(WORK|TRANSACTION))?[\\s;]*$"),
                                         QRegularExpression::CaseInsensitiveOption);
  return commit.match(text).hasMatch();
}

CommitRelay::CommitRelay(const PgAddress& server) : server_(server), state_(std::make_unique<State>()) {
  State& s = *state_;
  const QByteArray host = (server.host.isEmpty() ? QStringLiteral("127.0.0.1") : server.host).toUtf8();
  const QByteArray service = QByteArray::number(server.port > 0 ? server.port : 5432);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.constData(), service.constData(), &hints, &found) != 0 || !found)
    throw std::runtime_error("relay: the server's host is not known: " + host.toStdString());
  // The first address found serves every later connection, so no look-up runs in the relay's
  // thread.
  std::memcpy(&s.serverAddress, found->ai_addr, found->ai_addrlen);
  s.serverAddressLength = found->ai_addrlen;
  ::freeaddrinfo(found);

  s.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the system picks a free one, and getsockname reads it back for port_.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof local;
  if (s.listener < 0 || ::bind(s.listener, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::listen(s.listener, 64) != 0 || ::getsockname(s.listener, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
      ::pipe2(s.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    // Taken before the close, which may change errno. The listener is closed by hand because a
    // throwing constructor runs no destructor.
    const std::string reason = std::strerror(errno);
    CloseFd(s.listener);
    throw std::runtime_error("relay: cannot listen on 127.0.0.1: " + reason);
  }
  SetNonBlocking(s.listener);
  port_ = ntohs(local.sin_port);
  thread_ = std::thread([this] { Run(); });
}

CommitRelay::~CommitRelay() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
  }
  state_->Wake();
  thread_.join();
  for (Pair& pair : state_->pairs) {
    CloseFd(pair.client);
    CloseFd(pair.server);
  }
  CloseFd(state_->listener);
  CloseFd(state_->wake[0]);
  CloseFd(state_->wake[1]);
}

PgAddress CommitRelay::Address() const {
  PgAddress address = server_;
  address.host = QStringLiteral("127.0.0.1");
  address.port = port_;
  return address;
}

QStringList CommitRelay::ProviderValues(const QString& catalogue) const {
  return PgProviderValues(Address(), catalogue);
}

QString CommitRelay::ConnectionString(const QString& catalogue) const {
  return PgConnectionString(Address(), catalogue);
}

void CommitRelay::CloseAll() {
  std::unique_lock lock(state_->mutex);
  // With two callers waiting on tickets 1 and 2, one pass of the loop sets closeAllDone to 2 and
  // frees both.
  const int ticket = ++state_->closeAllAsked;
  state_->Wake();
  state_->changed.wait(lock, [&] { return state_->closeAllDone >= ticket; });
}

void CommitRelay::SetRecording(bool on) {
  std::lock_guard lock(state_->mutex);
  state_->recording = on;
}

QStringList CommitRelay::Recorded() const {
  std::lock_guard lock(state_->mutex);
  return state_->recorded;
}

void CommitRelay::Run() {
  State& s = *state_;

  // Reads the program's whole messages out of pair.fromClient and forwards them.
  const auto readClientMessages = [&](Pair& pair) {
    // A round takes at most one whole message off the front; a part of one stays in fromClient
    // until more bytes come.
    while (!pair.cut && pair.client >= 0) {
      std::string& in = pair.fromClient;
      if (pair.raw) {
        pair.toServer += in;
        in.clear();
        return;
      }
      if (!pair.started) {
        if (in.size() < 8) return;
        const quint32 length = BigEndian32(in, 0);
        const quint32 code = BigEndian32(in, 4);
        if (length < 8 || length > 10000) {
          pair.raw = true;
          continue;
        }
        if (in.size() < length) return;
        if (code == kSslRequest || code == kGssEncRequest) {
          // The pair is not started yet: after the refusal the client sends its real startup
          // packet on the same socket.
          pair.toClient += 'N';
        } else {
          pair.toServer.append(in, 0, length);
          pair.started = true;
        }
        in.erase(0, length);
        continue;
      }
      if (in.size() < 5) return;
      const char type = in[0];
      const quint32 length = BigEndian32(in, 1);
      if (length < 4) {
        pair.raw = true;
        continue;
      }
      // The length counts itself but not the type byte: a query of COMMIT has length 4 + 6 + 1 =
      // 11 and takes 12 bytes, its text at 5 to 10.
      const size_t total = size_t{length} + 1;
      if (in.size() < total) return;
      bool cut = false;
      if (type == 'Q' || type == 'P') {
        // Q: the query text; P: the statement's name, then its text.
        size_t textAt = 5;
        // Skips the statement's name and its zero byte; with an empty name the text starts at 6.
        // The min keeps textAt within the message when a zero byte is missing.
        if (type == 'P') textAt = std::min(in.find('\0', 5), total - 1) + 1;
        const size_t end = std::min(in.find('\0', textAt), total);
        const QString text =
            QString::fromUtf8(in.data() + textAt, static_cast<qsizetype>(end > textAt ? end - textAt : 0));
        {
          std::lock_guard lock(s.mutex);
          if (s.recording) s.recorded << QString(QLatin1Char(type)) + u' ' + text;
        }
        // A COMMIT sent by Parse is recorded but neither counted nor cut.
        if (type == 'Q' && IsCommit(text)) {
          ++commitsSeen_;
          Mode mode = mode_;
          // The exchange uses a one-shot mode up, and does so only if the test has not set another
          // one in the meantime.
          cut = mode == Mode::CutEveryCommit ||
                (mode == Mode::CutNextCommit && mode_.compare_exchange_strong(mode, Mode::PassThrough)) ||
                (mode == Mode::CutNextCommitThenRefuse && mode_.compare_exchange_strong(mode, Mode::Refuse));
          if (mode == Mode::CutNextAnswer && mode_.compare_exchange_strong(mode, Mode::PassThrough)) {
            ++commitsCut_;
            // Nothing closes yet; the next bytes from the server trigger the cut in the loop
            // below.
            pair.cutOnAnswer = true;
          }
        }
      }
      pair.toServer.append(in, 0, total);
      in.erase(0, total);
      if (cut) {
        // The COMMIT goes on; the program's side closes first, the server's answer is dropped.
        ++commitsCut_;
        ++cutServersOpen_;
        pair.cut = true;
        // Tries to get the COMMIT out before the program sees its side close; what the socket does
        // not take is sent by service.
        Flush(pair.server, pair.toServer);
        CloseFd(pair.client);
        pair.fromClient.clear();
        pair.toClient.clear();
      }
    }
  };

  // The server's side closed; a cut pair's server process has ended with it.
  const auto closeServer = [&](Pair& pair) {
    if (pair.server >= 0 && pair.cut) --cutServersOpen_;
    CloseFd(pair.server);
  };

  // Sends what waits in both directions and carries out the closes due.
  const auto service = [&](Pair& pair) {
    if (pair.client >= 0 && !Flush(pair.client, pair.toClient)) CloseFd(pair.client);
    if (pair.server >= 0 && !Flush(pair.server, pair.toServer)) closeServer(pair);
    if (pair.client >= 0 && pair.closeClientWhenFlushed && pair.toClient.empty()) CloseFd(pair.client);
    // After a cut, or once the program went, the server's side is shut when what it is
    // owed is out; its answers are read and dropped until it closes.
    if (pair.server >= 0 && pair.toServer.empty() && !pair.serverShut && (pair.cut || pair.closeServerWhenFlushed)) {
      ::shutdown(pair.server, SHUT_WR);
      // Only the sending half is shut: the socket stays in the poll set, and the server's own
      // close then lowers cutServersOpen_.
      pair.serverShut = true;
    }
  };

  const auto closeAll = [&] {
    for (Pair& pair : s.pairs) {
      CloseFd(pair.client);
      closeServer(pair);
    }
    s.pairs.clear();
  };

  std::vector<pollfd> fds;
  std::vector<Pair*> owners;  // the pair of each entry of fds past the first two
  for (;;) {
    fds.clear();
    owners.clear();
    fds.push_back({s.wake[0], POLLIN, 0});
    fds.push_back({s.listener, POLLIN, 0});
    for (Pair& pair : s.pairs) {
      if (pair.client >= 0) {
        // POLLOUT is asked for only while bytes wait, since an idle socket is nearly always
        // writable and poll would return at once, over and over.
        fds.push_back({pair.client, static_cast<short>(POLLIN | (pair.toClient.empty() ? 0 : POLLOUT)), 0});
        owners.push_back(&pair);
      }
      if (pair.server >= 0) {
        fds.push_back({pair.server, static_cast<short>(POLLIN | (pair.toServer.empty() ? 0 : POLLOUT)), 0});
        owners.push_back(&pair);
      }
    }
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;

    if (fds[0].revents) {
      char drain[64];
      while (::read(s.wake[0], drain, sizeof drain) > 0) {
      }
      std::lock_guard lock(s.mutex);
      if (s.stop) return;
      if (s.closeAllDone < s.closeAllAsked) {
        closeAll();
        s.closeAllDone = s.closeAllAsked;
        s.changed.notify_all();
        continue;  // the pairs of fds are gone
      }
    }

    if (fds[1].revents & POLLIN) {
      for (;;) {
        const int client = ::accept4(s.listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) break;
        ++accepted_;
        // The connection is counted and then closed, so the client gets through its connect and
        // loses the socket after.
        if (mode_ == Mode::Refuse) {
          ::close(client);
          continue;
        }
        // The connect runs while the socket still blocks, so the other pairs wait until the server
        // has answered.
        const int server = ::socket(s.serverAddress.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (server < 0 ||
            ::connect(server, reinterpret_cast<const sockaddr*>(&s.serverAddress), s.serverAddressLength) != 0) {
          if (server >= 0) ::close(server);
          ::close(client);
          continue;
        }
        const int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        SetNonBlocking(client);
        SetNonBlocking(server);
        Pair pair;
        pair.client = client;
        pair.server = server;
        s.pairs.push_back(std::move(pair));
      }
    }

    for (size_t i = 2; i < fds.size(); ++i) {
      // fds has two entries more than owners. The pointers hold while new pairs are added, as a
      // std::list does not move its elements.
      Pair& pair = *owners[i - 2];
      const short events = fds[i].revents;
      if (!(events & (POLLIN | POLLHUP | POLLERR))) {
        if (events) service(pair);
        continue;
      }
      // Work on an earlier entry may have closed this socket; its field is then -1 and the entry
      // is passed over.
      if (fds[i].fd == pair.client && pair.client >= 0) {
        const bool open = ReadInto(pair.client, &pair.fromClient);
        readClientMessages(pair);
        if (!open) {
          // The program went: what it sent goes on, then the server's side is shut.
          CloseFd(pair.client);
          pair.closeServerWhenFlushed = true;
        }
      } else if (fds[i].fd == pair.server && pair.server >= 0) {
        const bool answer = pair.cutOnAnswer && !pair.cut;
        std::string dropped;
        // The awaited answer goes to dropped, where it can be noticed; with the pair cut or the
        // program gone it is read into nothing; else it goes to the program.
        if (!ReadInto(pair.server, answer ? &dropped : pair.cut || pair.client < 0 ? nullptr : &pair.toClient)) {
          closeServer(pair);
          // The server can take nothing more, while the program still gets what the server had
          // said before its side is closed.
          pair.toServer.clear();
          pair.closeClientWhenFlushed = true;
        } else if (answer && !dropped.empty()) {
          // The server has carried out the COMMIT: its answer is dropped, the program's side closed.
          ++cutServersOpen_;
          pair.cut = true;
          CloseFd(pair.client);
          pair.fromClient.clear();
          pair.toClient.clear();
        }
      }
      service(pair);
    }
    // Left to the end of the round, since owners points into the list.
    s.pairs.remove_if([](const Pair& pair) { return pair.Done(); });
  }
}

}  // namespace testsupport
